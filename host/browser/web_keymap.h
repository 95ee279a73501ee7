// web_keymap.h - how the browser backend turns the page's key events into
// what the PC keyboard would have sent: KeyboardEvent.code (the physical
// key) to its set-1 make code, KeyboardEvent.key (the layout's text) to the
// code page 850 character. Plain C++ with no browser in it, so that the
// translation is built and tested with the rest of the host.
//
// Owns: no state.
#pragma once

#include <cstdint>
#include <vector>

#include "host/pad_map.h"

namespace host::detail {

// The set-1 make code of a physical key by its KeyboardEvent.code name
// ("KeyA", "ArrowUp", "NumpadEnter"; kExtended set for the grey keys sent
// with an E0h prefix); false for keys the PC keyboard does not have.
bool web_code_to_set1(const char* code, uint16_t* key);
// The code page 850 character of a KeyboardEvent.key holding exactly one
// printable character (UTF-8); 0 for names such as "Enter", "Dead" or
// "Shift", and for characters code page 850 lacks.
uint8_t web_key_to_cp850(const char* utf8);
// Every make code some KeyboardEvent.code gives (so a test can hold the
// page's keys against the window's).
std::vector<uint16_t> web_known_keys();

// Whether a key press goes to the browser rather than the game: F11 and F12,
// shortcuts with the Meta key, and the browser's reload and zoom keys (F5,
// Ctrl+R, Ctrl with =, -, 0 or the keypad's + and -) unless a game is played
// (mode Game) and the key is one it plays with: F5 (the zoom's natural
// size), the keypad's zoom keys or a direction binding of keyboard.dat.
bool web_browser_keeps(const char* code, bool ctrl, bool meta, PadMode mode, const Bindings& b);

// One pad as the browser's Gamepad API gives it in its "standard" layout:
// buttons 0..16 pressed (A, B, X, Y, the shoulders, the triggers, Back,
// Start, the sticks, the d-pad's up, down, left, right, Guide), the left
// stick's axes and the triggers' travel, each -1..1 (triggers 0..1).
struct WebPad {
  bool button[17] = {};
  double axis_x = 0, axis_y = 0, trigger_left = 0, trigger_right = 0;
};
// The pad's controls after the dead zone (pad_map.h), given the ones it had.
PadControls web_pad_controls(const WebPad& pad, const PadControls& previous);

}  // namespace host::detail
