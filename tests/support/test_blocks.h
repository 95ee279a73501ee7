// Synthetic cave blocks for view tests and benchmarks: every element code
// gets its own 20 x 20 picture whose pixels tell the code and the position
// inside the block apart, so a block drawn at the wrong place, from the wrong
// code or from the wrong source pixel shows up in a pixel comparison.
#pragma once

#include <cstdint>

namespace testblocks {

// The pixel of code k's block at column x, row y.
uint8_t pixel(int code, int x, int y);

// Fills SPR[0..30] with the synthetic blocks (SPR[31..39] stay null).
void install();
// Puts SPR back to null.
void remove();

// What the view tests fill the screen with first: where no view draws, it
// stays.
constexpr uint8_t kUntouched = 0xee;
// A cave of w x h whose every cell holds a different-looking code.
void fill_cave(int16_t w, int16_t h);
// What the block view shows at screen pixel (px, py) for a viewport whose top
// left cell is (sx, sy): worked out per pixel, independently of the view.
uint8_t expected_block_pixel(int sx, int sy, int px, int py);
// The screen's pixel at (x, y).
uint8_t screen_at(int x, int y);

}  // namespace testblocks
