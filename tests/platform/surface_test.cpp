// The drawing surface: clipping only where the operations clip, row wrap
// everywhere else, and nothing written outside the 64 KiB surface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "platform/zor_v13.h"

namespace {

// Runs drawing operations on host::VGA, a flat array of 65536 bytes in rows of 320, and reads the
// bytes back. The fixture clears the whole array before each test, so a count of nonzero bytes
// shows how much was written, strays past the 64000 visible ones included.
uint8_t px(int x, int y) {
  return host::VGA[y * 320 + x];
}

std::vector<uint8_t> block(uint16_t w, uint16_t h, uint8_t fill) {
  // Four header bytes hold the size, so the pixels start at index 4, row after row.
  std::vector<uint8_t> b(4 + w * h, fill);
  SET_BLK_SIZE(b.data(), w, h);
  return b;
}

class Surface : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(host::VGA, 0, sizeof host::VGA); }
  int count_not(uint8_t v) {
    int n = 0;
    for (int i = 0; i < 65536; ++i) n += host::VGA[i] != v;
    return n;
  }
};

TEST_F(Surface, SetPixelIgnoresEverythingOffTheScreen) {
  struct Case {
    int16_t x, y;
    bool drawn;
  } cases[] = {{319, 199, true}, {0, 0, true},   {320, 0, false},   {0, 200, false},
               {-1, 5, false},   {5, -1, false}, {-32768, 0, false}};
  for (auto c : cases) {
    std::memset(host::VGA, 0, sizeof host::VGA);
    SETPIX13(c.x, c.y, 9);
    EXPECT_EQ(count_not(0), c.drawn ? 1 : 0) << c.x << "," << c.y;
  }
  SETPIX13(319, 199, 9);
  EXPECT_EQ(px(319, 199), 9);
}

TEST_F(Surface, BarFillsRightAndBottomExclusive) {
  PUTBAR13(3, 6, 6, 9, 5);
  EXPECT_EQ(count_not(0), 9);
  for (int y = 6; y < 9; ++y)
    for (int x = 3; x < 6; ++x) EXPECT_EQ(px(x, y), 5);
}

TEST_F(Surface, LinesGoBothWays) {
  // The start pixel is included and the sign of the length gives the direction: 100 with length -5
  // covers columns 96 to 100.
  HLINE13(100, 10, -5, 3);
  for (int x = 96; x <= 100; ++x) EXPECT_EQ(px(x, 10), 3);
  EXPECT_EQ(count_not(0), 5);
  std::memset(host::VGA, 0, sizeof host::VGA);
  VLINE13(7, 50, -3, 4);
  EXPECT_EQ(px(7, 50), 4);
  EXPECT_EQ(px(7, 48), 4);
  EXPECT_EQ(count_not(0), 3);
  std::memset(host::VGA, 0, sizeof host::VGA);
  HLINE13(0, 0, 0, 1);
  VLINE13(0, 0, 0, 1);
  EXPECT_EQ(count_not(0), 0);
}

TEST_F(Surface, CaptureAndRestoreAtTheRightEdgeWrapAlike) {
  for (int i = 0; i < 64000; ++i) host::VGA[i] = uint8_t(i * 7);
  std::vector<uint8_t> before(host::VGA, host::VGA + 65536);
  for (int16_t x : {0, 150, 300, 310, 319}) {
    // Four header bytes plus 20 * 20 pixels.
    std::vector<uint8_t> saved(404);
    GETBLK13(x, 100, int16_t(x + 20), 120, saved.data());
    EXPECT_EQ(BLK_LX(saved.data()), 20);
    EXPECT_EQ(BLK_LY(saved.data()), 20);
    // Blanking the area first proves that the restore rewrites it. At x=319, 19 of the 20 columns
    // wrap, so capture, bar and restore must all wrap alike for the full comparison to hold.
    PUTBAR13(x, 100, int16_t(x + 20), 120, 0);
    F_PUTBLK13(x, 100, saved.data());
    EXPECT_EQ(std::memcmp(before.data(), host::VGA, 65536), 0) << "x=" << x;
  }
}

TEST_F(Surface, TransparentBlitClipsRightAndBottomAndSkipsZero) {
  auto b = block(20, 20, 6);
  b[4] = 0;  // top-left pixel transparent
  SPUTBLK13(310, 0, b.data());
  EXPECT_EQ(px(310, 0), 0);
  EXPECT_EQ(px(311, 0), 6);
  EXPECT_EQ(px(319, 19), 6);
  EXPECT_EQ(px(0, 1), 0);  // nothing wrapped onto the next row
  // From x=310 only 10 columns fit, over 20 rows, less the one transparent pixel: 199 bytes.
  EXPECT_EQ(count_not(0), 10 * 20 - 1);
  std::memset(host::VGA, 0, sizeof host::VGA);
  SPUTBLK13(0, 190, b.data());
  EXPECT_EQ(count_not(0), 20 * 10 - 1);
  EXPECT_EQ(px(5, 199), 6);
}

TEST_F(Surface, OpaqueBlitsDrawZeroAndWrapRows) {
  std::memset(host::VGA, 9, sizeof host::VGA);
  auto b = block(8, 2, 0);
  PUTBLK13(316, 0, b.data());
  EXPECT_EQ(px(316, 0), 0);
  EXPECT_EQ(px(3, 1), 0);  // wrapped onto the next row
  EXPECT_EQ(px(4, 1), 9);
  F_PUTBLK13(0, 50, b.data());
  EXPECT_EQ(px(7, 51), 0);
}

TEST_F(Surface, WritesPastTheVisibleScreenWrapInsideTheSurface) {
  auto b = block(300, 200, 1);  // far past the bottom: wraps inside 64 KiB
  PUTBLK13(100, 150, b.data());
  // The first pixel of the block's last row has offset 111780; the cast takes off 65536 and gives
  // 46244, where the wrapped write must land.
  EXPECT_EQ(host::VGA[uint16_t(150 * 320 + 100 + 199 * 320)], 1);
  PUTBAR13(0, 190, 320, 400, 2);
  HLINE13(0, 199, 30000, 3);
  EXPECT_EQ(host::VGA[65535], 3);  // the run ended in unseen memory, not past it
}

TEST_F(Surface, ScrollMovesRowsUpAndClearsTheBottom) {
  // Filling each row with its own number lets a single pixel tell which row it came from after the
  // scroll.
  for (int y = 0; y < 200; ++y) HLINE13(0, int16_t(y), 320, uint8_t(y));
  SCROLLSCRUP13(8);
  EXPECT_EQ(px(0, 0), 8);
  EXPECT_EQ(px(319, 191), 199);
  for (int y = 192; y < 200; ++y) EXPECT_EQ(px(10, y), 0);
}

}  // namespace
