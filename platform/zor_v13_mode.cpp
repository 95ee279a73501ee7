// Entering the 320 x 200 x 256 mode: the screen is cleared, the colour table
// gets the adapter's standard mode-13h palette, and the text font goes back to
// the built-in one.
#include <cstring>

#include "host/host.h"
#include "platform/zor_v13.h"

namespace {
// The standard mode-13h palette: the 16 text colours, 16 greys, then nine
// rings of 24 hues (three intensities, three saturations each), then black.
void standard_palette(uint8_t* dac) {
  static const uint8_t basic[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  static const uint8_t rings[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Level index (0 = low ... 4 = high) of r, g, b for each of the 24 hues.
  static const uint8_t hue[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  std::memset(dac, 0, 768);
  for (int i = 0; i < 16; ++i) std::memcpy(dac + i * 3, basic[i], 3);
  for (int i = 0; i < 16; ++i)
    dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = greys[i];
  for (int ring = 0; ring < 9; ++ring)
    for (int h = 0; h < 24; ++h)
      for (int c = 0; c < 3; ++c) dac[(32 + ring * 24 + h) * 3 + c] = rings[ring][hue[h][c]];
}
}  // namespace

void SETV13() {
  host::video_mode = host::VideoMode::Graphics;
  std::memset(host::VGA, 0, sizeof host::VGA);
  standard_palette(host::DAC);
  SETDEFAULTFONT13();
}
