// engine_cases.cpp - the runner of the rule scenario tables.
#include "engine_cases.h"

#include "cave/engine.h"
#include "play/rules.h"

namespace gvtest {

// Splits the row-by-row cell index: in a cave 10 wide, index 23 is x 3, y 2.
void FindPlayer1(const Cave& cave, int* x, int* y) {
  LoadCave(cave);
  const int32_t i = find_start_cell(1);
  *x = i < 0 ? 0 : int(i % cave.lx);
  *y = i < 0 ? 0 : int(i / cave.lx);
}

void RunTickCase(const TickCase& c) {
  const Cave before = ParseCave(c.before, c.before_pokes);
  const Cave after = ParseCave(c.after, c.after_pokes);
  // A failed ASSERT returns here, so a picture that gave no cells never reaches the engine.
  ASSERT_FALSE(before.cells.empty());
  ASSERT_FALSE(after.cells.empty());
  LoadCave(before);
  int x = c.j1x, y = c.j1y;
  // Only x is compared with -1; the search loads the before cave again, so the ticks still start
  // from it.
  if (x == -1) FindPlayer1(before, &x, &y);
  J1X = int16_t(x);
  J1Y = int16_t(y);
  IS_FIRE = c.is_fire;
  CANON = c.canon;
  FIRE = 0;
  SND = 0;
  DIE1 = 0;
  DIE2 = 0;
  for (int t = 0; t < c.ticks; ++t) APPLY_RULES();
  EXPECT_CAVE(after) << "before:\n" << RenderCave(before) << "after " << c.ticks << " tick(s)";
  EXPECT_EQ(SND, c.snd) << "SND";
  EXPECT_EQ(DIE1, c.die1) << "DIE1";
  EXPECT_EQ(DIE2, c.die2) << "DIE2";
}

}  // namespace gvtest
