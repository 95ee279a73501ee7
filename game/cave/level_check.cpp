// The level check shared by gvtool check and the editor's save.
#include "cave/level_check.h"

#include "cave/engine.h"
#include "cave/levels.h"

level_findings check_level() {
  level_findings f;
  const int w = CAVE_LX, h = CAVE_LY;
  f.quota = NRDIAM1;
  // On a bad size only quota is filled in, so zero frame_holes here does not mean an intact frame.
  if (w < 1 || h < 1 || w * h > CAVE_SIZE) return f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
      // The old count is zero only at the first hole, so the coordinates keep the topmost, then
      // leftmost one.
      if (CAVE[y * w + x] != STEEL_WALL && !f.frame_holes++) {
        f.first_hole_x = x;
        f.first_hole_y = y;
      }
    }
  for (int i = 0; i < w * h; ++i) {
    const uint8_t b = CAVE[i], code = b & CODE_MASK;
    if (b & (UPDATED | STATE)) ++f.flagged;
    // Above BALL, leaving out the player codes leaves 0x17 to 0x1b for play_codes.
    if (code > PLAYER2_RIGHT)
      ++f.unknown_codes;
    else if (code > BALL && !is_start_code(1, code) && !is_start_code(2, code))
      ++f.play_codes;
    if (is_start_code(1, code)) ++f.starts1;
    if (is_start_code(2, code)) ++f.starts2;
    if (code == EXIT_DOOR) ++f.exits;
    // Whole-byte tests: a falling DIAMOND (0x89) adds to flagged, not to diamonds.
    if (b == DIAMOND) ++f.diamonds;
    if (b == CHASER) ++f.chasers;
    if (b == WAVE_BOMB) ++f.wave_bombs;
  }
  return f;
}
