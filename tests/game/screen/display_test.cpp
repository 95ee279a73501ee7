// The cave views, pixel for pixel: the block view near the cave's edge, the
// split view with its divider, the overview map, the smooth-scrolling view,
// and the player-centred viewport the views leave behind.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/pictures.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "host/host.h"
#include "shell/main.h"
#include "play/rules.h"
#include "test_blocks.h"
#include "game_state.h"

namespace {

using testblocks::expected_block_pixel;
using testblocks::fill_cave;
constexpr uint8_t UNTOUCHED = testblocks::kUntouched;

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    testblocks::install();
    std::memset(host::VGA, UNTOUCHED, sizeof host::VGA);
    gvtest::reset_game_state();
    SCY = 9;
  }
  void TearDown() override {
    testblocks::remove();
    gvtest::reset_game_state();
  }
  static uint8_t at(int x, int y) { return testblocks::screen_at(x, y); }
};

TEST_F(Views, BlockViewAtTheCaveCornerShowsSteelOutside) {
  fill_cave(20, 12);
  // Player 1 in the top-left cell: the viewport starts 7 columns and 3 rows
  // outside the cave.
  SX = -7;
  SY = -3;
  SHOW_CAVE();
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(at(x, y), expected_block_pixel(-7, -3, x, y)) << x << "," << y;
  // The cave's top-left cell is drawn at 140,60 and the steel block left of it.
  EXPECT_EQ(at(140, 60), testblocks::pixel(CAVE[0] & 0x3f, 0, 0));
  EXPECT_EQ(at(139, 60), testblocks::pixel(STEEL_WALL, 19, 0));
  // Nothing below the cave area.
  for (int x = 0; x < 320; ++x) EXPECT_EQ(at(x, 180), UNTOUCHED);
  EXPECT_EQ(SX, -7);
  EXPECT_EQ(SY, -3);
}

TEST_F(Views, BlockViewBeyondTheBottomRightAndFlaggedCells) {
  fill_cave(10, 6);
  CAVE[5 * 10 + 9] = 0x81;  // a falling rock: drawn as a rock
  CAVE[5 * 10 + 8] = 0xd7;  // BLAST ahead of the scan: an EXPLOSION1
  SX = 2;
  SY = 1;
  SHOW_CAVE();
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(at(x, y), expected_block_pixel(2, 1, x, y)) << x << "," << y;
  EXPECT_EQ(at((9 - 2) * 20 + 3, (5 - 1) * 20 + 4), testblocks::pixel(ROCK, 3, 4));
  EXPECT_EQ(at((8 - 2) * 20, (5 - 1) * 20), testblocks::pixel(EXPLOSION1, 0, 0));
}

TEST_F(Views, CodesWithoutAPictureLookLikeSteel) {
  fill_cave(3, 3);
  CAVE[4] = 0x3f;  // no block 63 exists
  CAVE[5] = 0x1f;  // block 31 is not loaded
  SX = -7;
  SY = -3;
  SHOW_CAVE();
  EXPECT_EQ(at(160 + 5, 80 + 5), testblocks::pixel(STEEL_WALL, 5, 5));
  EXPECT_EQ(at(180 + 5, 80 + 5), testblocks::pixel(STEEL_WALL, 5, 5));
}

TEST_F(Views, EditorSizedViewDrawsOnlyItsCells) {
  fill_cave(30, 30);
  SCX = 12;
  SCY = 10;
  SX = 3;
  SY = 4;
  SHOW_CAVE();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t want = x < 240 ? expected_block_pixel(3, 4, x, y) : UNTOUCHED;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
}

TEST_F(Views, SplitViewHalvesAndDivider) {
  fill_cave(40, 30);
  J1X = 30;
  J1Y = 20;
  J2X = 1;  // player 2 near the left edge: steel in its half
  J2Y = 2;
  SHOW_CAVE2();
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint8_t want;
      if (x == 159 || x == 160) {
        want = 1;
      } else if (x < 160) {
        want = expected_block_pixel(1 - 4, 2 - 4, x, y);
      } else {
        want = expected_block_pixel(30 - 4, 20 - 4, x - 160, y);
      }
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  }
  for (int x = 0; x < 320; ++x) EXPECT_EQ(at(x, 180), UNTOUCHED);
  // The viewport is left on player 1's half.
  EXPECT_EQ(SX, 26);
  EXPECT_EQ(SY, 16);
}

TEST_F(Views, SplitViewWithAnOddWidthAndTheSmoothSetting) {
  fill_cave(40, 30);
  SCROLLING_TYPE = 1;  // the split view draws blocks for it
  SCX = 15;            // halves of 7 cells, lines at 139 and 140
  SCY = 9;
  J1X = 10;
  J1Y = 10;
  J2X = 20;
  J2Y = 20;
  SHOW_CAVE2();
  for (int y = 0; y < 180; ++y) {
    EXPECT_EQ(at(139, y), 1);
    EXPECT_EQ(at(140, y), 1);
    EXPECT_EQ(at(138, y), expected_block_pixel(20 - 3, 20 - 4, 138, y));
    EXPECT_EQ(at(141, y), expected_block_pixel(10 - 3, 10 - 4, 1, y));
    EXPECT_EQ(at(280, y), UNTOUCHED);
  }
}

TEST_F(Views, MapUsesTheWholeCellByteAsColour) {
  fill_cave(64, 40);
  CAVE[0] = 0x81;
  CAVE[1] = 0xc9;
  CAVE[64 * 39 + 63] = 0x57;
  DISPLAY_TYPE = 2;
  SCROLLING_TYPE = 2;  // the map wins over the zoom
  SHOW_CAVE();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t want = x < 192 && y < 120 ? CAVE[(y / 3) * 64 + x / 3] : UNTOUCHED;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(at(2, 2), 0x81);
  EXPECT_EQ(at(3, 0), 0xc9);
  EXPECT_EQ(at(191, 119), 0x57);
}

TEST_F(Views, MapOfTheSplitView) {
  fill_cave(5, 4);
  DISPLAY_TYPE = 2;
  J1X = J2X = 1;
  J1Y = J2Y = 1;
  SX = 99;
  SHOW_CAVE2();
  EXPECT_EQ(at(14, 11), CAVE[3 * 5 + 4]);
  EXPECT_EQ(at(15, 0), UNTOUCHED);
  EXPECT_EQ(SX, 99);  // the map leaves the viewport alone
}

// A cave larger than the screen holds at 3 pixels per cell: the map shows
// the 106 x 66 cells around player 1 and never writes past the screen.
TEST_F(Views, MapOfALargeCaveFollowsPlayerOneInsideTheScreen) {
  struct Case {
    int16_t w, h, j1x, j1y;
    int c0, r0;  // first cell shown
  } cases[] = {
      {150, 150, 75, 75, 75 - 53, 75 - 33},
      {150, 150, 0, 0, 0, 0},
      {150, 150, 149, 149, 150 - 106, 150 - 66},
      {107, 40, 100, 10, 1, 0},
      {40, 200, 5, 100, 0, 100 - 33},
  };
  for (const Case& k : cases) {
    fill_cave(k.w, k.h);
    std::memset(host::VGA, UNTOUCHED, sizeof host::VGA);
    DISPLAY_TYPE = 2;
    J1X = k.j1x;
    J1Y = k.j1y;
    SHOW_CAVE();
    const int nc = k.w < 106 ? k.w : 106, nr = k.h < 66 ? k.h : 66;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool in = x < 3 * nc && y < 3 * nr;
        const uint8_t want = in ? CAVE[(k.r0 + y / 3) * k.w + k.c0 + x / 3] : UNTOUCHED;
        ASSERT_EQ(at(x, y), want) << k.w << "x" << k.h << " at " << x << "," << y;
      }
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(host::VGA[i], UNTOUCHED);
  }
}

// The smooth view glides towards (SX, SY) one pixel at a time, a few pixels
// per frame, and every frame shows the block view shifted by the pixels
// scrolled so far.
TEST_F(Views, SmoothScrollingGlidesPixelByPixelAfterThePlayer) {
  fill_cave(60, 40);
  SCROLLING_TYPE = 1;
  SX = 10;
  SY = 10;
  R_SX = 10;
  R_SY = 10;
  SCROLL_DX = SCROLL_DY = 0;
  SHOW_CAVE();
  EXPECT_EQ(R_SX, 10);
  EXPECT_EQ(SCROLL_DX, 0);

  SX = 11;  // the player stepped right
  SY = 9;   // and the view goes up as well
  int last_x = 10 * 20, last_y = 10 * 20;
  int frames = 0;
  while ((R_SX != SX || SCROLL_DX != 0 || R_SY != SY || SCROLL_DY != 0) && frames < 100) {
    std::memset(host::VGA, UNTOUCHED, sizeof host::VGA);
    SHOW_CAVE();
    ++frames;
    const int px = R_SX * 20 + SCROLL_DX, py = R_SY * 20 + SCROLL_DY;
    ASSERT_GE(SCROLL_DX, 0);
    ASSERT_LT(SCROLL_DX, 20);
    ASSERT_GE(SCROLL_DY, 0);
    ASSERT_LT(SCROLL_DY, 20);
    // Progress every frame, never past the target, a few pixels at a time.
    ASSERT_GE(px, last_x);
    ASSERT_LE(py, last_y);
    ASSERT_TRUE(px > last_x || py < last_y);
    ASSERT_LE(px, 11 * 20);
    ASSERT_GE(py, 9 * 20);
    ASSERT_LE(px - last_x, 4);
    ASSERT_LE(last_y - py, 4);
    last_x = px;
    last_y = py;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) {
        const int vx = x + SCROLL_DX, vy = y + SCROLL_DY;
        ASSERT_EQ(at(x, y), expected_block_pixel(R_SX, R_SY, vx, vy))
            << frames << ": " << x << "," << y;
      }
    for (int x = 0; x < 320; ++x) ASSERT_EQ(at(x, 180), UNTOUCHED);
  }
  EXPECT_GT(frames, 5);  // a glide, not a jump
  EXPECT_LT(frames, 40);
  EXPECT_EQ(R_SX, 11);
  EXPECT_EQ(R_SY, 9);
}

TEST_F(Views, SmoothScrollingJumpsWhenTheViewIsFarAway) {
  fill_cave(60, 40);
  SCROLLING_TYPE = 1;
  R_SX = R_SY = 0;
  SCROLL_DX = SCROLL_DY = 7;
  SX = 40;  // a new level: the player starts far from the old view
  SY = 30;
  SHOW_CAVE();
  EXPECT_EQ(R_SX, 40);
  EXPECT_EQ(R_SY, 30);
  EXPECT_EQ(SCROLL_DX, 0);
  EXPECT_EQ(SCROLL_DY, 0);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(at(x, y), expected_block_pixel(40, 30, x, y));
}

TEST_F(Views, SmoothScrollingGlidesLeftThroughTheWrap) {
  fill_cave(60, 40);
  SCROLLING_TYPE = 1;
  R_SX = 12;
  R_SY = 5;
  SCROLL_DX = SCROLL_DY = 0;
  SX = 11;
  SY = 5;
  SHOW_CAVE();
  // The first step left wraps the pixel offset and carries into the cell.
  EXPECT_EQ(R_SX, 11);
  EXPECT_GT(SCROLL_DX, 10);
  for (int i = 0; i < 50; ++i) SHOW_CAVE();
  EXPECT_EQ(R_SX, 11);
  EXPECT_EQ(SCROLL_DX, 0);
}

}  // namespace

namespace {

// Any cell byte, any cave size, any viewport and player position, every kind
// of view: nothing is drawn outside the 64 KiB surface and nothing is read
// outside the grid or the block table (the sanitizer build checks).
TEST_F(Views, AnyCellBytesAnyViewportEveryView) {
  uint32_t seed = 12345;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const int16_t extremes[] = {-32768, -300, -8, 0, 3, 149, 400, 32767};
  for (int round = 0; round < 60; ++round) {
    const int16_t w = int16_t(1 + rnd(150)),
                  h = int16_t(1 + rnd(22500 / w > 150 ? 150 : 22500 / w));
    CAVE_LX = w;
    CAVE_LY = h;
    for (int i = 0; i < CAVE_SIZE; ++i) CAVE[i] = uint8_t(rnd(256));
    SX = extremes[rnd(8)];
    SY = extremes[rnd(8)];
    J1X = int16_t(rnd(uint32_t(w)));
    J1Y = int16_t(rnd(uint32_t(h)));
    J2X = int16_t(rnd(uint32_t(w)));
    J2Y = int16_t(rnd(uint32_t(h)));
    DISPLAY_TYPE = int16_t(1 + rnd(2));
    SCROLLING_TYPE = int16_t(rnd(4));
    R_SX = extremes[rnd(8)];
    R_SY = extremes[rnd(8)];
    SCROLL_DX = int16_t(rnd(40)) - 10;
    SCROLL_DY = int16_t(rnd(40)) - 10;
    ZOOMFACTOR = int32_t(rnd(40000));
    SHOW_CAVE();
    SHOW_CAVE2();
  }
  SUCCEED();
}

}  // namespace
