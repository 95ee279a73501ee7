// display.h - the cave views: block view, split view, overview map, and the
// smooth-scrolling view.
//
// Owns: SX, SY (the view's top-left cell; the level reader and the editor set
// them too), SCX, SCY (the view's size in cells), DISPLAY_TYPE and the
// smooth-scrolling state R_SX, R_SY, SCROLL_DX, SCROLL_DY.
#pragma once

#include <cstdint>

extern int16_t SX, SY;
extern int16_t SCX, SCY;
extern int16_t DISPLAY_TYPE;          // 1 cave view, 2 overview map
extern int16_t R_SX, R_SY;            // smooth scrolling: cell shown at the top left
extern int16_t SCROLL_DX, SCROLL_DY;  // and how many pixels of it are scrolled off

void SHOW_CAVE();
void SHOW_CAVE2();
void SHOW_MAP();

// The block that draws a cell byte: SPR by element code; a code without a
// picture of its own gets STEEL_WALL's, as positions outside the cave do.
const uint8_t* CELL_BLOCK(uint8_t cell);
