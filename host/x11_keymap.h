// x11_keymap.h - what the X server's keyboard map says a physical key types,
// for the window's dead keys and for setup in a terminal while a display is
// reachable (the physical key of a character the terminal sent).
//
// Owns: the display connection it opened itself, if any (the window's own
// connection is SDL's and only borrowed).
#pragma once

#include <cstdint>

namespace host::detail {

// Uses the window's connection (an X Display*), or opens one of its own when
// display is null. False when there is no X display (or no X support built).
bool x11_keymap_open(void* display);
void x11_keymap_close();

// What a key (set-1 make code of the main block) types with these modifiers:
// a dead key's accent (code page 850 ^ ¨ ` ´ ~) or the character. False when
// the map gives neither or no display is open.
bool x11_key_char(uint16_t key, bool shift, bool altgr, uint8_t* dead_accent, uint8_t* ch);

// The physical key that types a character (code page 850), and with which
// modifiers; false when no key of the main block types it.
bool x11_key_for_char(uint8_t cp850, uint16_t* key, bool* shift, bool* altgr);

}  // namespace host::detail
