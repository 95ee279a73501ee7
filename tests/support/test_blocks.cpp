#include "test_blocks.h"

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

}  // namespace testblocks
