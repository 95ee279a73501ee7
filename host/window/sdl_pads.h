// sdl_pads.h - game pads in the window backend: the window library's
// game-controller devices, their events and mapping database. What the pads
// press and release is pads.h's (shared with the browser's pads).
//
// Owns: the opened game controllers.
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
