// zor_v13.h - the 320 x 200 x 256 drawing surface, its blits, and text on it.
//
// Owns: the graphics text writer's cursor, colours and current font, and the
// game font FUTURA_FNT. It draws into the surface host::VGA (host.h's).
// Offsets are computed in 16-bit unsigned arithmetic exactly as the VGA code
// did, so a row running past column 319 continues on the next row and nothing
// can ever address outside the 64 KiB surface.
#pragma once

#include <cstdint>

// ---- surface and blits
// A block bitmap: uint16 width, uint16 height (little-endian), then the pixels.
void SETV13();
void CLEARSCR13(uint8_t colour);
void SETPIX13(int16_t x, int16_t y, uint8_t colour);
void PUTBAR13(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void HLINE13(int16_t x, int16_t y, int16_t length, uint8_t colour);
void VLINE13(int16_t x, int16_t y, int16_t length, uint8_t colour);
void PUTBLK13(int16_t x, int16_t y, const uint8_t* block);
void F_PUTBLK13(int16_t x, int16_t y, const uint8_t* block);
void SPUTBLK13(int16_t x, int16_t y, const uint8_t* block);
void GETBLK13(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest);
void SCROLLSCRUP13(int16_t lines);

// Width and height of a block bitmap.
inline uint16_t BLK_LX(const uint8_t* b) {
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint16_t BLK_LY(const uint8_t* b) {
  return uint16_t(b[2] | (b[3] << 8));
}
inline void SET_BLK_SIZE(uint8_t* b, uint16_t lx, uint16_t ly) {
  b[0] = uint8_t(lx);
  b[1] = uint8_t(lx >> 8);
  b[2] = uint8_t(ly);
  b[3] = uint8_t(ly >> 8);
}

// ---- graphics text
extern const uint8_t FUTURA_FNT[2048];   // the game's own font (code page 850)
extern const uint8_t DEFAULT_FNT[2048];  // the adapter's built-in 8x8 font

void SETDEFAULTFONT13();
void SETFONTPTR13(const uint8_t* font);
void GOXY13(int16_t x, int16_t y);
int16_t GETX13();
int16_t GETY13();
void SETCOLOR13(uint8_t fg, uint16_t bg);
void AFFC13(uint8_t c);
void AFFT13(const char* s);
void CAFFT13(const char* s);
