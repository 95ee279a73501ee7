// game_state.h - one reset of the game's state between tests: the settings,
// the players, the game loops' counters, the views, the zoom, the menu inks,
// the key bindings, the sound card's settings and the key-down table go back to the values the
// program starts with, and the BIOS key queue is emptied. The start values are the game's own (its
// *_state.cpp files), read when the test program loads, so they are written in one place.
#pragma once

namespace gvtest {

// What a fixture needs besides, it sets after the reset.
void reset_game_state();

}  // namespace gvtest
