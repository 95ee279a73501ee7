// dozoom.h - the zoomed cave view: a grid of scaled cells laid over a screen
// rectangle, in 16.16 fixed point, and the scaled block blit.
//
// Owns: the zoom keys' acceleration counters, the cell size and running
// positions, and the clip rectangle of PUTZBLK. ZOOMFACTOR itself is a
// setting (settings.h).
#pragma once

#include <cstdint>

extern int16_t ZKEYPLUS, ZKEYMINUS;
extern int32_t ZINCX, ZINCY;
extern int32_t ZX, ZY;
extern int32_t _VE_X1, _VE_Y1, _VE_X2, _VE_Y2;  // clip rectangle, edges inclusive

void ZOOM_EFFECT(int16_t bx, int16_t by, int16_t cx, int16_t cy, int16_t x1, int16_t y1, int16_t x2,
                 int16_t y2);
void PUTZBLK(int32_t x, int32_t y, const uint8_t* block, int32_t wid, int32_t hei);
