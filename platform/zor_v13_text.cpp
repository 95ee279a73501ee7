// Text on the graphics screen: an 8x8 font drawn at a pixel cursor.
//
// Pixel offsets are 16-bit (y * 320 + x, wrapping), exactly as on the VGA
// segment, so a cursor left past the edge draws into the next rows or the
// unseen memory after the picture, never outside the 64 KiB surface.
#include <cstddef>

#include "host/host.h"
#include "platform/zor_v13.h"

namespace {
const uint8_t* font13 = DEFAULT_FNT;
int16_t cursor_x13 = 0;
int16_t cursor_y13 = 0;
uint8_t fore13 = 7;
uint16_t back13 = 0x100;  // bit 8: leave the cell's other pixels alone
}  // namespace

void SETDEFAULTFONT13() {
  font13 = DEFAULT_FNT;
}

void SETFONTPTR13(const uint8_t* font) {
  font13 = font;
}

void GOXY13(int16_t x, int16_t y) {
  cursor_x13 = x;
  cursor_y13 = y;
}

int16_t GETX13() {
  return cursor_x13;
}
int16_t GETY13() {
  return cursor_y13;
}

void SETCOLOR13(uint8_t fg, uint16_t bg) {
  fore13 = fg;
  back13 = bg;
}

void AFFC13(uint8_t c) {
  if (c == 13) {
    cursor_x13 = 0;
    return;
  }
  if (c == 10) {
    cursor_y13 = int16_t(cursor_y13 + 8);
    if (cursor_y13 > 192) {
      SCROLLSCRUP13(8);
      cursor_y13 = int16_t(cursor_y13 - 8);
    }
    return;
  }
  const uint8_t* glyph = font13 + c * 8;
  const bool transparent = (back13 & 0x100) != 0;
  const uint8_t paper = uint8_t(back13);
  uint16_t row = uint16_t(uint16_t(cursor_y13) * 320u + uint16_t(cursor_x13));
  for (int r = 0; r < 8; ++r) {
    uint8_t bits = glyph[r];
    for (int col = 0; col < 8; ++col) {
      uint16_t at = uint16_t(row + col);
      if (bits & (0x80 >> col)) {
        host::VGA[at] = fore13;
      } else if (!transparent) {
        host::VGA[at] = paper;
      }
    }
    row = uint16_t(row + 320);
  }
  cursor_x13 = int16_t(cursor_x13 + 8);
}

void AFFT13(const char* s) {
  while (*s != 0) AFFC13(uint8_t(*s++));
}

// Centres on the current line for up to 40 characters. The width is worked
// out in 16-bit unsigned arithmetic, so a longer string starts far to the
// right of the screen (and its glyphs land on the following rows).
void CAFFT13(const char* s) {
  size_t len = 0;
  while (s[len] != 0) ++len;
  const uint16_t n = uint16_t(len);
  cursor_x13 = int16_t(uint16_t(uint16_t(320u - 8u * n) / 2u));
  AFFT13(s);
  AFFC13(10);
  AFFC13(13);
}
