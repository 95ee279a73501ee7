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

}  // namespace host::detail
