/*
 * Supplies made-up blocks and caves, and predicts the pixels a block view should show from them.
 * install() and the prediction share pixel(), so both agree on each block's content.
 */
#include "test_blocks.h"

#include <cstring>

#include "cave/engine.h"
#include "host/host.h"

#include "screen/pictures.h"
#include "platform/zor_v13.h"

namespace testblocks {

namespace {
uint8_t storage[31][4 + 20 * 20];
}

uint8_t pixel(int code, int x, int y) {
  return uint8_t(code * 8 + ((x * 7 + y * 13 + x * y) % 251) * 31);
}

void install() {
  for (int k = 0; k < 31; ++k) {
    SET_BLK_SIZE(storage[k], 20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) storage[k][4 + y * 20 + x] = pixel(k, x, y);
    SPR[k] = storage[k];
  }
}

void remove() {
  for (auto& s : SPR) s = nullptr;
}

void fill_cave(int16_t w, int16_t h) {
  CAVE_LX = w;
  CAVE_LY = h;
  std::memset(CAVE, 0, sizeof CAVE);
  for (int i = 0; i < w * h; ++i) CAVE[i] = uint8_t((i * 7 + i / w) % 31);
}

uint8_t expected_block_pixel(int sx, int sy, int px, int py) {
  // Rounds down for negative positions too: px = -1 gives column sx - 1 and bx = 19, where plain
  // division would give column sx. Cells outside the cave count as STEEL_WALL.
  const int c = sx + (px >= 0 ? px / 20 : (px - 19) / 20);
  const int r = sy + (py >= 0 ? py / 20 : (py - 19) / 20);
  const int bx = ((px % 20) + 20) % 20, by = ((py % 20) + 20) % 20;
  int code = STEEL_WALL;
  if (r >= 0 && r < CAVE_LY && c >= 0 && c < CAVE_LX) code = CAVE[r * CAVE_LX + c] & 0x3f;
  return pixel(code, bx, by);
}

uint8_t screen_at(int x, int y) {
  return host::VGA[y * 320 + x];
}

}  // namespace testblocks
