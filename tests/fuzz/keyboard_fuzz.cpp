// Any bytes as keyboard.dat: the eight bindings are its first eight bytes,
// 255 (a key never held) for each one a short file lacks. The players then
// move with every key of the table held, on a small framed cave, which must
// keep both of them inside it whatever the bindings name.
#include <cstring>

#include "cave/engine.h"
#include "fuzz_support.h"
#include "base/keyhand.h"
#include "play/rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gvfuzz::in_scratch_dir("keyboard");
  gvfuzz::write_file("keyboard.dat", data, size);
  READ_KEYBOARD_DAT();
  const uint8_t got[8] = {UP1, DN1, LT1, RT1, UP2, DN2, LT2, RT2};
  for (size_t i = 0; i < 8; ++i)
    if (got[i] != (i < size ? data[i] : 255)) std::abort();

  // A 6 x 5 room inside steel, the players in it; every key held.
  CAVE_LX = 8;
  CAVE_LY = 7;
  std::memset(CAVE, 0xa5, CAVE_SIZE);
  for (int16_t y = 0; y < CAVE_LY; ++y)
    for (int16_t x = 0; x < CAVE_LX; ++x) {
      const bool edge = x == 0 || y == 0 || x == CAVE_LX - 1 || y == CAVE_LY - 1;
      CAVE[y * CAVE_LX + x] = edge ? STEEL_WALL : DIRT;
    }
  J1X = 2, J1Y = 2, J2X = 5, J2Y = 4;
  CAVE[J1Y * CAVE_LX + J1X] = PLAYER1_FRONT;
  CAVE[J2Y * CAVE_LX + J2X] = PLAYER2_FRONT;
  for (auto& k : KEYSTAT) k = 1;
  for (int frame = 0; frame < 40; ++frame) {
    KEYREP1 = KEYREP2 = 0;
    MOVE_PLAYER1();
    MOVE_PLAYER2();
    if (J1X < 1 || J1X > 6 || J1Y < 1 || J1Y > 5 || J2X < 1 || J2X > 6 || J2Y < 1 || J2Y > 5)
      std::abort();
  }
  for (int i = CAVE_LX * CAVE_LY; i < CAVE_SIZE; ++i)
    if (CAVE[i] != 0xa5) std::abort();
  for (auto& k : KEYSTAT) k = 0;
  return 0;
}
