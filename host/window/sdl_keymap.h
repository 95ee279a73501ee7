// sdl_keymap.h - how the window backend turns SDL's key events into what the
// PC keyboard would have sent. Separate so the translation can be tested.
//
// Owns: no state; the keyboard's shift states are the BIOS handler's
// (host_keyboard.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host::detail {

// The set-1 make code of a physical key (kExtended set for the grey keys that
// come with an E0h prefix); false for keys the PC keyboard does not have.
bool sdl_scancode_to_set1(SDL_Scancode sc, uint16_t* key);
// The code page 850 character of an SDL text-input event holding exactly one
// character; 0 when it is none or has no code page 850 form.
uint8_t sdl_text_to_cp850(const char* utf8);
// What the window system's keyboard map says a press types, beside its text
// (x11_keymap.h): the accent of a dead key, else the key's own character;
// both 0 when it is not known.
struct KeyMapChar {
  uint8_t dead_accent = 0;  // code page 850: ^ ¨ ` ´ ~
  uint8_t ch = 0;
  bool ctrl = false;  // Ctrl is held (and AltGr is not)
};
// Delivers one key event as the keyboard would: the layout's character (from
// the text-input event that came with a press, or null), then the bytes.
// Goes through the live input queue, so it is due at the next frame.
// A dead key (a press with no text that the map calls one) types nothing and
// its accent waits: the next character key types the letter the input method
// composed (or, without one, the letter composed here), the accent itself
// after a space, and the accent then its own character when the two do not
// combine. Modifier keys in between keep the accent waiting; any other key
// drops it.
void sdl_key_event(SDL_Scancode sc, bool down, const char* text, KeyMapChar map = {});
// Forgets a waiting dead key (the window lost the keyboard).
void sdl_dead_key_reset();

}  // namespace host::detail
