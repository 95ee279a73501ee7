// display.h - the cave views: block view, split view, overview map, and the
// smooth-scrolling state.
//
// Owns: SX, SY (the view's top-left cell), SCX, SCY (the view's size in
// cells), DISPLAY_TYPE and the smooth-scrolling state.
#pragma once

#include <cstdint>

extern int16_t SX, SY;
extern int16_t SCX, SCY;
extern int16_t DISPLAY_TYPE;

void SHOW_CAVE();
void SHOW_CAVE2();
void SHOW_MAP();
