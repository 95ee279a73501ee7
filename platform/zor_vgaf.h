// zor_vgaf.h - the colour table (DAC), palettes, fades, rotation, the vertical
// retrace that paces the whole game, and display blanking.
//
// Owns: nothing but the operations; palettes belong to their callers.
#pragma once

#include <cstdint>

struct rgb {
  uint8_t r, g, b;  // 0..63 each
};
typedef rgb palette256[256];

void SETALLPAL(const palette256 pal);
void GETALLPAL(palette256 pal);
void CLEARALLPAL(palette256 pal);
void COPYALLPAL(const palette256 src, palette256 dest);
void FADEOUT(palette256 pal);
void FADETO(palette256 pal, const palette256 target);
void ROTPAL(palette256 pal, int16_t beg, int16_t end, int16_t n, rgb* temp);
void WAITRETRACE();
void SCREENOFF();
void SCREENON();
