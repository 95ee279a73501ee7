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

}  // namespace testblocks
