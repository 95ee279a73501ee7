// cp850.cpp - code page 850 tables.
#include "host/cp850.h"

namespace host::cp850 {

namespace {

// Converts between code page 850 bytes, Unicode code points and UTF-8, one character at a time,
// with whole-string functions looping over the single steps. Two constant tables run from byte to
// code point, and the reverse direction searches the same tables, so there is no second mapping to
// keep in step. Accent handling also goes through code points, using a small table of letters
// written in UTF-8. No state changes between calls.
const uint16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Indexed by the byte itself. Entries 14h and 15h (U+00B6, U+00A7) also occur in kHigh, at F4h and
// F5h, which matters for the way back.
const uint16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

}  // namespace

// The high table starts at byte 80h: 0x82 reads kHigh[2], U+00E9.
uint32_t to_unicode(uint8_t c) {
  return c < 0x80 ? c : kHigh[c - 0x80];
}

uint32_t glyph_unicode(uint8_t c) {
  if (c < 0x20) return kLowGlyphs[c];
  if (c == 0x7F) return 0x2302;
  return to_unicode(c);
}

// On false *c is left unset. Control codes below 20h map to themselves.
bool from_unicode(uint32_t u, uint8_t* c) {
  if (u < 0x80) {
    *c = static_cast<uint8_t>(u);
    return true;
  }
  // Searched before the low glyphs, so U+00B6 comes back as F4h, the byte that means it in running
  // text, and not as 14h.
  for (int i = 0; i < 128; i++) {
    if (kHigh[i] == u) {
      *c = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  // The screen symbols of the low codes, so text copied off the screen maps back.
  for (int i = 1; i < 32; i++) {
    // The loop skips entry 0 because it is a plain space, already handled as ASCII.
    if (kLowGlyphs[i] == u && u >= 0x100) {
      *c = static_cast<uint8_t>(i);
      return true;
    }
  }
  if (u == 0x2302) {
    *c = 0x7F;
    return true;
  }
  return false;
}

// *pos must be below len, as the lead byte is read before any check. Each call moves *pos on by at
// least one, so a loop over a string ends even on bad input. E2 96 88 gives 0x02, then 0x96, then
// 0x2588.
uint32_t utf8_decode(const char* s, size_t len, size_t* pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  size_t i = *pos;
  unsigned char b = p[i];
  int extra;
  uint32_t u;
  if (b < 0x80) {
    *pos = i + 1;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    u = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    u = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    u = b & 0x07;
  } else {
    *pos = i + 1;
    return 0xFFFD;
  }
  if (i + extra >= len) {
    *pos = i + 1;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; k++) {
    // Skipping just the lead byte keeps what follows: C3 41 yields U+FFFD, then "A" on the next
    // call.
    if ((p[i + k] & 0xC0) != 0x80) {
      *pos = i + 1;
      return 0xFFFD;
    }
    u = (u << 6) | (p[i + k] & 0x3F);
  }
  // Smallest value allowed for each count of extra bytes. C0 AF decodes to 0x2F, below 0x80, and
  // is refused as overlong.
  static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (u < kMin[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    *pos = i + 1;
    return 0xFFFD;
  }
  *pos = i + 1 + extra;
  return u;
}

// The value is not checked, so the caller must pass a valid code point. U+00E9 becomes C3 A9: the
// top bits 3 go into the lead, the low six (0x29) into the second byte.
void utf8_append(std::string* out, uint32_t u) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (u >> 18)));
    out->push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// Works by length, so zero bytes are carried through; control bytes stay control codes and do not
// become their screen symbols.
std::string to_utf8(const char* s, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; i++) utf8_append(&out, to_unicode(static_cast<uint8_t>(s[i])));
  return out;
}

// U+FFFD is in neither table, so each malformed step also yields one `missing`.
std::string from_utf8(const std::string& s, char missing) {
  std::string out;
  size_t pos = 0;
  while (pos < s.size()) {
    uint32_t u = utf8_decode(s.data(), s.size(), &pos);
    uint8_t c;
    out.push_back(from_unicode(u, &c) ? static_cast<char>(c) : missing);
  }
  return out;
}

bool valid_utf8(const char* s, size_t len) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  size_t i = 0;
  while (i < len) {
    unsigned char b = p[i];
    if (b < 0x80) {
      i++;
      continue;
    }
    int extra;
    uint32_t u, min;
    // C0 and C1 could only start overlong forms, so they are refused here as leads.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, u = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, u = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, u = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // i is below len, so the subtraction cannot wrap; the sequence needs extra + 1 bytes.
    if (len - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; k++) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      u = (u << 6) | (p[i + k] & 0x3F);
    }
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// *out is untouched on false. "caf" followed by a lone 82h is not valid UTF-8 and is left alone;
// followed by C3 A9 it is decoded to end in 82h.
bool decode_if_utf8(const std::string& s, std::string* out) {
  bool beyond_ascii = false;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) beyond_ascii = true;
  if (!beyond_ascii || !valid_utf8(s.data(), s.size())) return false;
  *out = from_utf8(s, '?');
  return true;
}

namespace {

// Each accent with the letters it takes and what they become (UTF-8).
const struct {
  // A Unicode code point, not the code page byte: the acute accent is 0xB4 here but byte EFh in
  // the code page.
  uint32_t accent;
  const char* bases;
  // Must hold as many characters as bases, in the same order, since the two are walked in
  // parallel.
  const char* letters;
} kAccents[] = {
    {0x5E, "aeiouAEIOU", "âêîôûÂÊÎÔÛ"}, {0xA8, "aeiouyAEIOU", "äëïöüÿÄËÏÖÜ"},
    {0x60, "aeiouAEIOU", "àèìòùÀÈÌÒÙ"}, {0xB4, "aeiouyAEIOUY", "áéíóúýÁÉÍÓÚÝ"},
    {0x7E, "aonAON", "ãõñÃÕÑ"},
};

}  // namespace

// Accent EFh with "e" selects the 0xB4 row; the second letter there is é, giving 82h.
uint8_t compose_accent(uint8_t accent, uint8_t c) {
  const uint32_t a = to_unicode(accent);
  for (const auto& k : kAccents) {
    if (k.accent != a) continue;
    size_t pos = 0, len = std::string(k.letters).size();
    for (const char* b = k.bases; *b != 0; ++b) {
      // Decoded even when the base does not match, to keep pos level with b.
      uint32_t u = utf8_decode(k.letters, len, &pos);
      uint8_t out;
      if (static_cast<uint8_t>(*b) == c && from_unicode(u, &out)) return out;
    }
  }
  return 0;
}

uint8_t base_letter(uint8_t c) {
  const uint32_t u = to_unicode(c);
  // The cedilla has no row in kAccents, so its two letters are handled apart.
  if (u == 0xE7) return 'c';  // ç
  if (u == 0xC7) return 'C';
  for (const auto& k : kAccents) {
    size_t pos = 0, len = std::string(k.letters).size();
    for (const char* b = k.bases; *b != 0; ++b)
      if (utf8_decode(k.letters, len, &pos) == u) return static_cast<uint8_t>(*b);
  }
  return 0;
}

}  // namespace host::cp850
