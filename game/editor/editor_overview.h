// editor_overview.h - the level editor's view of the whole cave (Tab): every
// cell as a small square in its map colour, the part the editor shows
// outlined, the size below; a click picks the cell to look at.
//
// Owns nothing: it draws over the editor's screen, which the editor draws
// again afterwards.
#pragma once

#include <cstdint>

// Shows the overview until Tab or Escape (false) or a left click on a cell
// (true, with the cell in *x, *y).
bool editor_overview(int16_t* x, int16_t* y);
