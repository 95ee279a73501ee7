// pads.h - the game pads' keys, whichever backend finds the pads: each pad's
// controls, which player it plays, and the keys the pads hold, pressed and
// released through the live input queue. The first pad connected plays
// player 1, the second player 2 (a third waits for one of them to be pulled
// out). What the controls mean is pad_map.h's table; which table applies
// (game, menus, text entry) is read from the keyboard vector and the
// text-entry state at every update. A backend tells of pads coming and going
// and of their controls (the window's in sdl_pads.cpp, the page's in
// host_web.cpp) and calls pad_keys_update() at its input points.
//
// Owns: the known pads, their controls and player numbers, the keys the pads
// hold, the bindings read from keyboard.dat when a game starts.
#pragma once

#include "host/pad_map.h"

namespace host::detail {

// A pad came in (id: the backend's own number for it), with what is held on
// it now; told twice about one pad, the second is ignored.
void pad_added(int id, const PadControls& now);
// A pad went: the keys it held are let go at the next update.
void pad_removed(int id);
// The controls of a known pad, for the backend to change; null for others.
PadControls* pad_controls(int id);
// Presses and releases the keys that changed since the last update, from the
// pads' controls or from a change of mode.
void pad_keys_update();
// Forgets every pad and the keys they held (nothing is released).
void pads_forget();

// Which table applies now: a game while the game's keyboard handler is
// installed, text entry while a line is typed, menus otherwise.
PadMode pad_mode_now();
// The direction bindings the game plays with (read from keyboard.dat when a
// game starts).
const Bindings& pad_bindings();

}  // namespace host::detail
