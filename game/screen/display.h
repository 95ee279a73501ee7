// display.h - the cave views: block view, split view, overview map, and the
// smooth-scrolling view.
//
// Owns: DISPLAY_TYPE and the smooth-scrolling state R_SX, R_SY, SCROLL_DX,
// SCROLL_DY. Where the views look (SX, SY, SCX, SCY) is view.h's.
#pragma once

#include <cstdint>

#include "cave/view.h"

extern int16_t DISPLAY_TYPE;          // 1 cave view, 2 overview map
extern int16_t R_SX, R_SY;            // smooth scrolling: cell shown at the top left
extern int16_t SCROLL_DX, SCROLL_DY;  // and how many pixels of it are scrolled off

void SHOW_CAVE();
void SHOW_CAVE2();
void SHOW_MAP();
