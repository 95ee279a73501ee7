// cp850.h - code page 850, the character set of every text the game shows,
// and its conversion to and from Unicode / UTF-8.
//
// Owns: the constant tables of the code page; no other state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host::cp850 {

// The Unicode character a byte stands for in running text: 00h..1Fh and 7Fh
// are the control codes themselves.
uint32_t to_unicode(uint8_t c);
// The symbol the VGA shows for a byte on the text screen (00h..1Fh and 7Fh are
// the PC's graphic symbols, 00h a blank).
uint32_t glyph_unicode(uint8_t c);
// The code page 850 byte of a Unicode character; false when it has none.
bool from_unicode(uint32_t u, uint8_t* c);

// Decodes one UTF-8 character from s[*pos..len); advances *pos. A malformed
// sequence yields U+FFFD and skips one byte.
uint32_t utf8_decode(const char* s, size_t len, size_t* pos);
void utf8_append(std::string* out, uint32_t u);

// A keyboard driver's dead keys: the letter an accent (^ ¨ ` ´ ~, as their
// code page 850 bytes) makes with the character typed after it; 0 when the
// two do not combine into a letter of the code page.
uint8_t compose_accent(uint8_t accent, uint8_t c);
// The plain letter of an accented one (ê -> e, Ç -> C); 0 for any other byte.
uint8_t base_letter(uint8_t c);

// True when s[0..len) is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool valid_utf8(const char* s, size_t len);
// Text of unknown encoding: UTF-8 that holds anything beyond ASCII is decoded
// into *out (characters the code page lacks become '?') and true returned;
// anything else (ASCII, code page 850 bytes) is left as it is: false.
bool decode_if_utf8(const std::string& s, std::string* out);

// Whole strings. Characters code page 850 lacks become `missing`.
std::string to_utf8(const char* s, size_t len);
std::string from_utf8(const std::string& s, char missing = '?');

}  // namespace host::cp850
