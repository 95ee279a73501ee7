// The zoomed view: the scaled blit's sampling and clipping, the zoom keys'
// acceleration and clamp, and the zoomed views at natural size compared with
// the block view pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/pictures.h"
#include "screen/display.h"
#include "screen/dozoom.h"
#include "cave/engine.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "shell/main.h"
#include "play/rules.h"
#include "test_blocks.h"
#include "platform/zor_v13.h"
#include "game_state.h"

namespace {

using testblocks::expected_block_pixel;
using testblocks::fill_cave;
constexpr uint8_t UNTOUCHED = testblocks::kUntouched;

// A block whose pixel is its own column (or row * width + column).
std::vector<uint8_t> make_block(uint16_t lx, uint16_t ly, bool by_row) {
  std::vector<uint8_t> b(4 + lx * ly);
  SET_BLK_SIZE(b.data(), lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) b[4 + y * lx + x] = uint8_t(by_row ? y * lx + x : x);
  return b;
}

void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  _VE_X1 = x1;
  _VE_Y1 = y1;
  _VE_X2 = x2;
  _VE_Y2 = y2;
}

class Zoom : public ::testing::Test {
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

TEST_F(Zoom, TwentyPixelBlockDrawnSixWideSamplesColumns0369_13_16) {
  auto b = make_block(20, 20, false);
  set_clip(0, 0, 319, 179);
  PUTZBLK(50, 10, b.data(), 6, 3);
  const uint8_t want[6] = {0, 3, 6, 9, 13, 16};
  for (int y = 10; y < 13; ++y)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(at(50 + j, y), want[j]) << j;
  EXPECT_EQ(at(56, 10), UNTOUCHED);
  EXPECT_EQ(at(49, 10), UNTOUCHED);
  EXPECT_EQ(at(50, 13), UNTOUCHED);
}

TEST_F(Zoom, BlockCutByTheClipIsDrawnFromTheMatchingSourceOffset) {
  auto b = make_block(10, 10, true);  // pixel = row * 10 + column
  set_clip(5, 4, 40, 30);
  // Drawn 20 x 20 (each source pixel twice) with its corner 3 left of and 2
  // above the clip rectangle.
  PUTZBLK(2, 2, b.data(), 20, 20);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool in = x >= 5 && x < 22 && y >= 4 && y < 22;
      const uint8_t want = in ? uint8_t(((y - 2) / 2) * 10 + (x - 2) / 2) : UNTOUCHED;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
}

TEST_F(Zoom, BlockCutAtTheRightAndBottomEdgesOfTheClip) {
  auto b = make_block(20, 20, false);
  set_clip(0, 0, 319, 179);
  PUTZBLK(310, 170, b.data(), 20, 20);
  for (int y = 168; y < 182; ++y)
    for (int x = 300; x < 320; ++x) {
      const bool in = x >= 310 && y >= 170 && y < 180;
      ASSERT_EQ(at(x, y), in ? uint8_t(x - 310) : UNTOUCHED) << x << "," << y;
    }
  // Nothing wrapped onto the next row.
  for (int y = 170; y < 182; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x, y), UNTOUCHED);
}

TEST_F(Zoom, EmptyOrOutsideBlocksWriteNothing) {
  auto b = make_block(20, 20, false);
  set_clip(10, 10, 100, 100);
  struct {
    int32_t x, y, w, h;
  } cases[] = {{20, 20, 0, 5}, {20, 20, 5, 0}, {101, 20, 5, 5},    {20, 101, 5, 5},
               {5, 20, 5, 5},  {20, 5, 5, 5},  {-50, -50, 40, 40}, {0, 0, 0, 0}};
  for (const auto& k : cases) PUTZBLK(k.x, k.y, b.data(), k.w, k.h);
  for (int i = 0; i < 65536; ++i) ASSERT_EQ(host::VGA[i], UNTOUCHED) << i;
}

TEST_F(Zoom, AtNaturalSizeTheViewIsTheBlockViewMoved10Right30Down) {
  fill_cave(30, 20);
  SCROLLING_TYPE = 2;
  ZOOMFACTOR = 1024;
  struct {
    int16_t sx, sy;
  } views[] = {{5, 4}, {-7, -3}, {20, 15}};  // inside, top-left corner, bottom-right
  for (const auto& v : views) {
    std::memset(host::VGA, UNTOUCHED, sizeof host::VGA);
    SX = v.sx;
    SY = v.sy;
    SHOW_CAVE();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t want = y < 180 ? expected_block_pixel(v.sx, v.sy, x - 10, y - 30) : UNTOUCHED;
        ASSERT_EQ(at(x, y), want) << v.sx << "," << v.sy << " at " << x << "," << y;
      }
    EXPECT_EQ(ZOOMFACTOR, 1024);
    EXPECT_EQ(ZINCX, 1280 * 1024);
  }
}

TEST_F(Zoom, SplitZoomAtNaturalSizeHalvesDividerAndClip) {
  fill_cave(40, 30);
  SCROLLING_TYPE = 2;
  ZOOMFACTOR = 1024;
  J1X = 30;
  J1Y = 20;
  J2X = 2;
  J2Y = 1;
  SHOW_CAVE2();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t want;
      if (y >= 180) {
        want = UNTOUCHED;
      } else if (x == 159 || x == 160) {
        want = 1;
      } else if (x < 159) {
        // centre cell's middle at (80, 90): column SX's edge at x = -70
        want = expected_block_pixel(2 - 7, 1 - 3, x + 70, y - 20);
      } else {
        // origin 161, centre (240, 90): column SX's edge at x = 90
        want = expected_block_pixel(30 - 7, 20 - 3, x - 90, y - 20);
      }
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(SX, 23);
  EXPECT_EQ(SY, 17);
  // The clip rectangle stays as the right half left it.
  EXPECT_EQ(_VE_X1, 161);
  EXPECT_EQ(_VE_X2, 319);
}

// The centre cell's middle sits at the centre point at any factor, and the
// scaled cells tile the clip rectangle without gaps.
TEST_F(Zoom, CellsTileTheAreaAndTheCentreStaysPut) {
  fill_cave(64, 40);
  static uint8_t flat[31][4 + 400];
  for (int k = 0; k < 31; ++k) {
    SET_BLK_SIZE(flat[k], 20, 20);
    std::memset(flat[k] + 4, k + 1, 400);
    SPR[k] = flat[k];
  }
  SCROLLING_TYPE = 2;
  SX = 20;
  SY = 15;
  CAVE[18 * 64 + 27] = DIAMOND;  // the centre cell (SX + 7, SY + 3)
  for (int32_t factor : {25, 100, 315, 700, 1024, 2048, 5000, 32767}) {
    std::memset(host::VGA, UNTOUCHED, sizeof host::VGA);
    ZOOMFACTOR = factor;
    SHOW_CAVE();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        if (y < 180) {
          ASSERT_NE(at(x, y), UNTOUCHED) << factor << " gap at " << x << "," << y;
        } else {
          ASSERT_EQ(at(x, y), UNTOUCHED) << factor << " below the clip at " << x << "," << y;
        }
      }
    if (factor >= 100) {
      EXPECT_EQ(at(160, 100), DIAMOND + 1) << factor;
    }
  }
}

TEST_F(Zoom, KeysAccelerateClampAndF5) {
  fill_cave(10, 10);
  SX = 0;
  SY = 0;
  struct Case {
    const char* what;
    int32_t start;
    uint8_t plus, minus, f5;
    int calls;
    int32_t want;
  } cases[] = {
      {"below the floor", 10, 0, 0, 0, 1, 25},
      {"above the ceiling", 40000, 0, 0, 0, 1, 32767},
      {"a tap of 8 calls", 500, 1, 0, 0, 8, 500},
      {"9 calls", 500, 1, 0, 0, 9, 501},
      {"16 calls", 500, 1, 0, 0, 16, 508},
      {"24 calls", 500, 1, 0, 0, 24, 524},
      {"minus, 16 calls", 500, 0, 1, 0, 16, 492},
      {"minus to the floor", 30, 0, 1, 0, 40, 25},
      {"plus to the ceiling", 32760, 1, 0, 0, 40, 32767},
      {"F5 with plus", 500, 1, 0, 1, 30, 1024},
      {"plus and minus cancel", 500, 1, 1, 0, 30, 500},
      // 8 calls each of +1 .. +24, then +25 (the counter stops at 200)
      {"201 calls", 1000, 1, 0, 0, 201, 1000 + 8 * 300 + 25},
  };
  for (const Case& k : cases) {
    ZOOMFACTOR = k.start;
    ZKEYPLUS = ZKEYMINUS = 0;
    KEYSTAT[0x4e] = k.plus;
    KEYSTAT[0x4a] = k.minus;
    KEYSTAT[0x3f] = k.f5;
    for (int i = 0; i < k.calls; ++i) ZOOM_EFFECT(0, 0, 160, 100, 0, 0, 319, 179);
    EXPECT_EQ(ZOOMFACTOR, k.want) << k.what;
  }
  // Call 201 reaches 25 per call, and the counter stops at 200.
  ZOOMFACTOR = 1000;
  ZKEYPLUS = 200;
  KEYSTAT[0x4e] = 1;
  KEYSTAT[0x4a] = 0;
  KEYSTAT[0x3f] = 0;
  ZOOM_EFFECT(0, 0, 160, 100, 0, 0, 319, 179);
  EXPECT_EQ(ZOOMFACTOR, 1025);
  EXPECT_EQ(ZKEYPLUS, 200);
  // Letting go resets the counter: the next press starts slow again.
  KEYSTAT[0x4e] = 0;
  ZOOM_EFFECT(0, 0, 160, 100, 0, 0, 319, 179);
  EXPECT_EQ(ZKEYPLUS, 0);
}

}  // namespace
