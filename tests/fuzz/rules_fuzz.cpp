// Any cave of any size the level files allow (width and height at least 1,
// at most 22500 cells), any cell bytes, any hunter target and cannon state:
// APPLY_RULES runs ticks on it without reaching past the grid. Each trial
// runs twice, with different bytes after the grid; both runs must leave
// those bytes alone and end with the same grid, so nothing past the grid is
// read either.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cave/engine.h"
#include "play/rules.h"

namespace {

struct Result {
  std::vector<uint8_t> cells;
  uint16_t snd, canon;
  int16_t die1, die2, fire;
};

Result run(const uint8_t* cells, size_t n, int16_t lx, int16_t ly, int16_t jx, int16_t jy,
           uint8_t is_fire, uint16_t canon, int ticks, uint8_t sentinel) {
  std::memset(CAVE, sentinel, CAVE_SIZE);
  const size_t total = size_t(lx) * size_t(ly);
  for (size_t i = 0; i < total; ++i) CAVE[i] = n ? cells[i % n] : EMPTY;
  CAVE_LX = lx;
  CAVE_LY = ly;
  J1X = jx;
  J1Y = jy;
  IS_FIRE = is_fire;
  CANON = canon;
  SND = 0;
  DIE1 = DIE2 = 0;
  FIRE = 0;
  for (int t = 0; t < ticks; ++t) APPLY_RULES();
  for (size_t i = total; i < size_t(CAVE_SIZE); ++i)
    if (CAVE[i] != sentinel) std::abort();
  return Result{std::vector<uint8_t>(CAVE, CAVE + total), SND, CANON, DIE1, DIE2, FIRE};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  // Header: width (1..22500), a height that fits, the hunters' target, the
  // cannon switch and cadence, the number of ticks; then the cells, repeated
  // to fill the grid.
  const uint16_t w = uint16_t(data[0] | (data[1] << 8));
  const int16_t lx = int16_t(1 + w % CAVE_SIZE);
  const int16_t max_ly = int16_t(CAVE_SIZE / lx);
  const int16_t ly = int16_t(1 + uint16_t(data[2] | (data[3] << 8)) % max_ly);
  const int16_t jx = int16_t(int8_t(data[4])), jy = int16_t(int8_t(data[5]));
  const uint8_t is_fire = data[6] & 1;
  const uint16_t canon = uint16_t(data[7] | (data[8] << 8));
  const int ticks = 1 + data[9] % 8;
  const Result a = run(data + 10, size - 10, lx, ly, jx, jy, is_fire, canon, ticks, 0x00);
  const Result b = run(data + 10, size - 10, lx, ly, jx, jy, is_fire, canon, ticks, 0xff);
  if (a.cells != b.cells || a.snd != b.snd || a.canon != b.canon || a.die1 != b.die1 ||
      a.die2 != b.die2 || a.fire != b.fire)
    std::abort();  // the grid's outcome depended on bytes past it
  return 0;
}
