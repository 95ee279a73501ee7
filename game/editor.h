// editor.h - the level editor's state (the screen itself is EDITOR() in
// main.h).
//
// Owns: the selected block, the mouse cursor, the search position and the
// size kept while a new one is asked; the editor alone writes them.
// main_editor.cpp keeps for itself the drag in progress (a stroke or a
// rectangle), the copied rectangle, and the wait for the buttons to be let go
// after a dialogue.
#pragma once

#include <cstdint>

extern int16_t SELECTED;          // cell code used to paint, fill and search
extern int16_t MOUSEX, MOUSEY;    // cursor image corner (x halved)
extern int16_t LMOUSEX, LMOUSEY;  // its hot spot
extern int16_t OMOUSEX, OMOUSEY;  // where the cursor was last drawn
extern uint16_t OMOUSEB;
extern int16_t LITTLE_FLAG;  // a keyboard scroll still has to be redrawn
extern uint8_t WSEARCH;      // code being searched (255: none yet)
extern int16_t SEARCHX, SEARCHY;
extern uint16_t SEARCHADD;
extern int16_t SAVE_LX, SAVE_LY;
