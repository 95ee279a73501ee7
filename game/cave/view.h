// view.h - where the cave views look: the top-left cell and the size in cells
// of the view being drawn.
//
// Owns: SX, SY (the view's top-left cell; the game loops, the level reader
// and the editor set them), SCX, SCY (the view's size in cells). The block
// view, the zoomed view and the game loops stand on it; the views themselves
// are display.h's and dozoom.h's.
#pragma once

#include <cstdint>

extern int16_t SX, SY;
extern int16_t SCX, SCY;
