// Any bytes as a level file, then ticks of the rule engine on what was read:
// the reader must refuse what does not fit, the ticks must never write a byte
// of CAVE past the grid (the rest is filled with a marker first), and the
// fast pass must agree with the plain one. The first two bytes (before the
// level) choose player 1's position, the cannon switch and the tick count.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cave/engine.h"
#include "cave/levels.h"
#include "play/rules.h"

namespace {

void in_scratch_dir() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/gvfuzz-level-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
}

uint8_t saved[CAVE_SIZE];
uint8_t fast[CAVE_SIZE];

void run(void (*tick)(), int ticks, uint8_t opts, int16_t lx0, int16_t ly0) {
  J1X = int16_t(opts % 7 == 0 ? -1 : (opts * 37) % (lx0 + 2));
  J1Y = int16_t((opts * 11) % (ly0 + 2));
  IS_FIRE = opts & 1;
  CANON = uint16_t(opts >> 5);
  SND = 0;
  DIE1 = DIE2 = 0;
  for (int t = 0; t < ticks; ++t) tick();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  in_scratch_dir();
  if (size < 2) return 0;
  const uint8_t opts = data[0];
  const int ticks = 1 + data[1] % 24;
  FILE* f = std::fopen("l.gvc", "wb");
  if (!f) std::abort();
  std::fwrite(data + 2, 1, size - 2, f);
  std::fclose(f);

  CAVE_LX = 64;
  CAVE_LY = 40;
  std::memset(CAVE, 0xee, CAVE_SIZE);
  const int16_t r = READ_LEVEL("l.gvc", nullptr);
  if (r == -2) {
    // Refused: nothing may have changed.
    if (CAVE_LX != 64 || CAVE_LY != 40) std::abort();
    for (int i = 0; i < CAVE_SIZE; ++i)
      if (CAVE[i] != 0xee) std::abort();
    return 0;
  }
  if (r != 0) std::abort();
  if (CAVE_LX < 1 || CAVE_LY < 1 || int32_t(CAVE_LX) * CAVE_LY > CAVE_SIZE) std::abort();
  const size_t n = size_t(CAVE_LX) * size_t(CAVE_LY);
  std::memset(CAVE + n, 0x5a, CAVE_SIZE - n);  // a marker past the grid
  std::memcpy(saved, CAVE, CAVE_SIZE);
  const int16_t lx0 = CAVE_LX, ly0 = CAVE_LY;

  run(APPLY_RULES, ticks, opts, lx0, ly0);
  for (size_t i = n; i < size_t(CAVE_SIZE); ++i)
    if (CAVE[i] != 0x5a) std::abort();
  std::memcpy(fast, CAVE, CAVE_SIZE);
  const uint16_t snd = SND, canon = CANON;
  const int16_t die1 = DIE1, die2 = DIE2, fire = FIRE;

  std::memcpy(CAVE, saved, CAVE_SIZE);
  run(APPLY_RULES_PLAIN, ticks, opts, lx0, ly0);
  if (std::memcmp(fast, CAVE, CAVE_SIZE) != 0 || snd != SND || canon != CANON || die1 != DIE1 ||
      die2 != DIE2 || fire != FIRE)
    std::abort();

  if (WRITE_LEVEL("out.gvc") != 0) std::abort();
  return 0;
}
