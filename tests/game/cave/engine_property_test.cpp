// Properties over many random caves (fixed seed): the pass never writes or
// reads outside the first CAVE_LX * CAVE_LY cells of CAVE, and an empty room
// never changes. Run under the sanitizer build too: with caves of exactly
// 22500 cells any step past the grid leaves the array.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ascii_cave.h"
#include "cave/engine.h"
#include "play/rules.h"

namespace {

struct Outcome {
  std::vector<uint8_t> cells;
  uint16_t snd, canon;
  int16_t die1, die2, fire;
  bool operator==(const Outcome&) const = default;
};

struct Trial {
  gvtest::Cave cave;
  int16_t j1x, j1y;
  uint8_t is_fire;
  uint16_t canon;
  int ticks;
};

// Runs the ticks with every byte after the grid set to the sentinel, and
// checks that those bytes are still the sentinel afterwards.
Outcome run_with_sentinel(const Trial& s, uint8_t sentinel) {
  std::memset(CAVE, sentinel, CAVE_SIZE);
  gvtest::LoadCave(s.cave);
  J1X = s.j1x;
  J1Y = s.j1y;
  IS_FIRE = s.is_fire;
  CANON = s.canon;
  SND = 0;
  DIE1 = DIE2 = 0;
  FIRE = 0;
  for (int t = 0; t < s.ticks; ++t) APPLY_RULES();
  const size_t n = s.cave.cells.size();
  for (size_t i = n; i < size_t(CAVE_SIZE); ++i) {
    if (CAVE[i] != sentinel) {
      ADD_FAILURE() << "byte " << i << " after a " << s.cave.lx << "x" << s.cave.ly
                    << " grid was written: 0x" << std::hex << int(CAVE[i]);
      break;
    }
  }
  return Outcome{std::vector<uint8_t>(CAVE, CAVE + n), SND, CANON, DIE1, DIE2, FIRE};
}

gvtest::Cave random_cave(std::mt19937& rng, int16_t lx, int16_t ly, bool any_bytes, bool framed) {
  gvtest::Cave cave = gvtest::FilledCave(lx, ly, EMPTY);
  for (uint8_t& b : cave.cells) {
    const uint32_t r = rng();
    if (any_bytes) {
      b = uint8_t(r);
    } else {
      // Mostly the codes the game produces, some with their flag bits.
      b = uint8_t((r >> 8) % 0x1f);
      if ((r & 7) == 0) b |= STATE;
      if ((r & 0x38) == 0) b |= UPDATED;
      if ((r & 0x3c0) == 0) b = (r & 0x400) ? BLAST : WAVE;
    }
  }
  if (framed && lx > 2 && ly > 2) gvtest::Frame(cave);
  return cave;
}

TEST(EngineProperty, NeverTouchesBytesOutsideTheGrid) {
  std::mt19937 rng(20261222);
  const int16_t exact_shapes[][2] = {{150, 150}, {1, 22500}, {22500, 1}, {2, 11250},
                                     {11250, 2}, {90, 250},  {250, 90}};
  for (int iter = 0; iter < 160; ++iter) {
    int16_t lx, ly;
    if (iter < int(std::size(exact_shapes)) * 2) {
      lx = exact_shapes[iter / 2][0];
      ly = exact_shapes[iter / 2][1];
    } else if (iter % 4 == 0) {
      lx = int16_t(1 + rng() % 3);  // the narrowest grids
      ly = int16_t(1 + rng() % 40);
    } else {
      lx = int16_t(1 + rng() % 200);
      ly = int16_t(1 + rng() % (22500 / lx < 200 ? 22500 / lx : 200));
    }
    Trial s;
    const bool any_bytes = iter % 2 == 1;
    const bool framed = iter % 3 != 0;
    s.cave = random_cave(rng, lx, ly, any_bytes, framed);
    s.j1x = int16_t(int(rng() % (lx + 4)) - 2);
    s.j1y = int16_t(int(rng() % (ly + 4)) - 2);
    s.is_fire = uint8_t(rng() % 2);
    s.canon = uint16_t(rng() % 10);
    s.ticks = 12;
    SCOPED_TRACE(testing::Message()
                 << "cave " << iter << ": " << lx << "x" << ly
                 << (any_bytes ? " any bytes" : " game codes") << (framed ? " framed" : " open"));
    // Very different neighbours for the grid: EMPTY invites every mover, a
    // player invites every hunter, FRAGILE_WALL holds a BALL. Reads outside
    // would make them differ.
    const Outcome a = run_with_sentinel(s, EMPTY);
    const Outcome b = run_with_sentinel(s, PLAYER1_FRONT);
    const Outcome c = run_with_sentinel(s, FRAGILE_WALL);
    EXPECT_TRUE(a == b) << "the result depends on bytes outside the grid";
    EXPECT_TRUE(a == c) << "the result depends on bytes outside the grid";
  }
}

// The pass finds the cells with work sixteen at a time; it must give exactly
// what visiting every cell in turn gives.
TEST(EngineProperty, FastPassEqualsPlainPass) {
  std::mt19937 rng(4242);
  for (int iter = 0; iter < 60; ++iter) {
    const int16_t lx = int16_t(iter < 20 ? 150 : 1 + rng() % 160);
    const int16_t ly = int16_t(1 + rng() % (22500 / lx < 150 ? 22500 / lx : 150));
    const bool any_bytes = iter % 3 == 2;
    const gvtest::Cave cave = random_cave(rng, lx, ly, any_bytes, iter % 2 == 0);
    const int16_t j1x = int16_t(rng() % lx), j1y = int16_t(rng() % ly);
    Outcome result[2];
    for (int plain = 0; plain < 2; ++plain) {
      gvtest::LoadCave(cave);
      J1X = j1x;
      J1Y = j1y;
      IS_FIRE = 1;
      CANON = 0;
      SND = 0;
      DIE1 = DIE2 = 0;
      for (int t = 0; t < 30; ++t) plain ? APPLY_RULES_PLAIN() : APPLY_RULES();
      result[plain] = Outcome{
          std::vector<uint8_t>(CAVE, CAVE + cave.cells.size()), SND, CANON, DIE1, DIE2, FIRE};
    }
    ASSERT_TRUE(result[0] == result[1]) << "cave " << iter << ": " << lx << "x" << ly;
  }
}

// The pass leaves out rocks, diamonds, pebbles and bombs resting on ground
// and looks again at what a turn may have changed under its left neighbour.
// Caves crowded with those four, with balls that wrap from the end of a row
// to the start of the next, crushes and explosions writing down-left, at
// every width around the blocks of sixteen the pass reads at once.
TEST(EngineProperty, FastPassEqualsPlainPassWhereObjectsRest) {
  std::mt19937 rng(777);
  const uint8_t kinds[] = {ROCK,         DIAMOND, PEBBLE,   BOMB,   ROCK,        DIAMOND, DIRT,
                           DIRT,         EMPTY,   BALL,     BLAST,  BRICK_WALL,  WAVE,    CHASER,
                           FRAGILE_WALL, DIGGER,  WANDERER, PEBBLE, ROCK | STATE};
  for (int16_t lx = 1; lx <= 50; ++lx) {
    for (int rep = 0; rep < 6; ++rep) {
      const int16_t ly = int16_t(2 + rng() % 40);
      gvtest::Cave cave = gvtest::FilledCave(lx, ly, EMPTY);
      const int resting_share = 40 + int(rng() % 55);  // percent
      for (uint8_t& b : cave.cells) {
        const int r = int(rng() % 100);
        b = r < resting_share ? kinds[rng() % 4] : kinds[rng() % std::size(kinds)];
      }
      // Balls at the right end of rows, with room at the start of the next.
      for (int16_t y = 0; y + 1 < ly; ++y) {
        if (rng() % 2) {
          cave.cells[size_t(y) * size_t(lx) + size_t(lx - 1)] = BALL;
          cave.cells[size_t(y + 1) * size_t(lx)] = EMPTY;
        }
      }
      Outcome result[2];
      for (int plain = 0; plain < 2; ++plain) {
        gvtest::LoadCave(cave);
        J1X = int16_t(lx / 2);
        J1Y = int16_t(ly / 2);
        IS_FIRE = 1;
        CANON = 0;
        SND = 0;
        DIE1 = DIE2 = 0;
        for (int t = 0; t < 24; ++t) plain ? APPLY_RULES_PLAIN() : APPLY_RULES();
        result[plain] = Outcome{
            std::vector<uint8_t>(CAVE, CAVE + cave.cells.size()), SND, CANON, DIE1, DIE2, FIRE};
      }
      ASSERT_TRUE(result[0] == result[1]) << lx << "x" << ly << ", try " << rep;
    }
  }
}

TEST(EngineProperty, InvalidDimensionsTouchNothing) {
  std::memset(CAVE, BOMB | STATE, CAVE_SIZE);
  const int16_t dims[][2] = {{0, 10}, {10, 0}, {-3, -4}, {151, 150}, {32767, 2}};
  for (const auto& d : dims) {
    CAVE_LX = d[0];
    CAVE_LY = d[1];
    APPLY_RULES();
    BLAST_CELL(0, false);
  }
  for (int i = 0; i < CAVE_SIZE; ++i) ASSERT_EQ(CAVE[i], BOMB | STATE) << i;
  CAVE_LX = 64;
  CAVE_LY = 40;
}

TEST(EngineProperty, EmptyFramedRoomNeverChanges) {
  const int16_t sizes[][2] = {{3, 3}, {4, 7}, {64, 40}, {150, 150}, {2, 2}, {1, 1}, {150, 3}};
  for (const auto& sz : sizes) {
    SCOPED_TRACE(testing::Message() << sz[0] << "x" << sz[1]);
    gvtest::Cave cave = gvtest::FilledCave(sz[0], sz[1], EMPTY);
    gvtest::Frame(cave);
    gvtest::LoadCave(cave);
    J1X = 1;
    J1Y = 1;
    IS_FIRE = 1;
    CANON = 0;
    SND = 0;
    DIE1 = DIE2 = 0;
    for (int t = 0; t < 100; ++t) APPLY_RULES();
    EXPECT_CAVE(cave);
    EXPECT_EQ(SND, 0);
    EXPECT_EQ(DIE1, 0);
    EXPECT_EQ(DIE2, 0);
  }
}

// The pass keeps no state of its own between ticks beyond the cannon count:
// two runs from the same start agree.
TEST(EngineProperty, TicksAreDeterministic) {
  std::mt19937 rng(7);
  Trial s{random_cave(rng, 150, 150, false, true), 75, 75, 1, 0, 50};
  const Outcome a = run_with_sentinel(s, EMPTY);
  const Outcome b = run_with_sentinel(s, EMPTY);
  EXPECT_TRUE(a == b);
}

}  // namespace
