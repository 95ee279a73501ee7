// keys_screen.h - the keys screen, an extra: F1 in the menus and in a game
// shows every key of the game on one screen, in French, until a key is
// pressed, and then the screen as it was; and the readable pair of colours
// that it, the pause's label and the editor's help write with.
//
// Owns: only the copy of the screen it covers. KEY_HELP (base/settings.h)
// says whether F1 opens it; the menu widget, the graphic main menu and the
// game loops (play/pause.h) call it.
#pragma once

#include <cstdint>

#include "platform/zor_vgaf.h"

// The ink and the paper that read best in a palette: the entries nearest to
// white and to black, outside the entries the palette cycling turns.
void readable_colours(const palette256 pal, uint8_t* ink, uint8_t* paper);

// The name the keys screen gives a direction binding's scan code: its
// letter or digit on a US layout, an arrow of the font for the arrow keys,
// the number otherwise. buf holds at least 8 characters.
const char* binding_name(uint8_t scan, char* buf);

// Every key of the menus and of a game on one screen, with the palette on
// screen, until a key is pressed (that key is taken); then the screen as it
// was.
void KEYS_SCREEN();
