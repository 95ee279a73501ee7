// terminal_input.h - what an ANSI terminal sends (characters, control codes,
// escape sequences, UTF-8), read as the PC key presses that would give it.
// The terminal backend feeds it what arrives; it touches no terminal itself.
//
// A terminal reports characters, not keys: each maps to the key that types it
// on the user's layout (keyboard_layout.h; the US keys when that is unknown),
// and the keypad cannot be told from the
// arrow block (both give the same scan codes anyway). Key releases are never
// reported, so each key is pressed and released at once.
//
// Owns: no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/script.h"

namespace host::detail {

// An escape sequence longer than this without its final byte is no key: it is
// dropped, so that nothing a terminal sends can hold input back for ever.
constexpr size_t kMaxEscapeSequence = 32;
// The same for the strings a terminal sends as replies (a colour, a
// clipboard, a capability): longer than this, what came is dropped.
constexpr size_t kMaxReplyString = 4096;

// Reads the bytes at the start of `in`, appending the key presses and
// releases they stand for to *out (frame 0, line 0), and returns how many
// bytes it used. Without `timed_out` it stops before what may still be the
// start of something longer (an Escape, an unfinished escape sequence or
// UTF-8 character): the caller keeps those bytes and calls again when more
// arrive. With `timed_out` (nothing more came for a while) it uses every
// byte: a lone Escape is the Escape key. What the terminal sends as a reply
// (cursor position and device attribute reports, OSC and DCS strings) is
// read whole and is never a key.
size_t parse_terminal_input(const std::string& in, bool timed_out, std::vector<ScriptEvent>* out);

}  // namespace host::detail
