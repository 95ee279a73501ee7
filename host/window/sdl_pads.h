// sdl_pads.h - game pads in the window backend. The first pad connected
// plays player 1, the second player 2 (a third waits for one of them to be
// pulled out); a pad acts only by pressing and releasing keyboard keys
// through the live input queue, so the keyboard path, the game's key-down
// table, --record and replays see nothing but keys. What the controls mean is
// pad_map.h's table; which table applies (game, menus, text entry) is read
// from the keyboard vector and the text-entry state at every input point.
//
// Owns: the open pads, their controls and player numbers, the keys the pads
// hold, the bindings read from keyboard.dat when a game starts.
#pragma once

#include <SDL.h>

#include "host/backend.h"

namespace host::detail {

// Opens the game-controller subsystem with the window library's mapping
// database and, if the data directory has one, its gamecontrollerdb.txt.
// Does nothing with --no-pads (GV_NO_PADS=1).
void pads_open(const Options& opt);
// Takes a pad's events (connected, pulled out, buttons, axes); others are left.
void pads_event(const SDL_Event& e);
// After the events of an input point: presses and releases the keys that
// changed, from the pads' controls or from a change of mode.
void pads_update();
void pads_close();

// For tests: a function called at the start of every pads_update, in the
// program's thread (a test program drives virtual pads from it).
void set_pad_test_driver(void (*driver)());

}  // namespace host::detail
