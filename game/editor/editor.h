// editor.h - the level editor: its screen EDITOR() and its state.
//
// Owns: the selected block, the mouse cursor, the search position and the
// size kept while a new one is asked; the editor alone writes them.
// editor.cpp keeps for itself the drag in progress (a stroke or a
// rectangle), the copied rectangle, and the wait for the buttons to be let go
// after a dialogue.
#pragma once

#include <cstdint>

// The level editor, a screen of the main menu (which redraws the menu
// screen when it returns).
void EDITOR();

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
