// Palettes: rotation, copying and loading the colour table.
#include <gtest/gtest.h>

#include <cstring>

#include "host.h"
#include "zor_vgaf.h"

namespace {

TEST(Palette, RotateByOneMovesTheLastEntryToTheFront) {
  palette256 pal = {};
  rgb temp[4];
  for (int i = 0; i < 4; ++i) pal[10 + i] = {uint8_t('A' + i), 0, 0};
  // The end index is exclusive: 10 to 14 turns only entries 10..13, so A B C D becomes D A B C and
  // entry 14 keeps its zero.
  ROTPAL(pal, 10, 14, 1, temp);
  EXPECT_EQ(pal[10].r, 'D');
  EXPECT_EQ(pal[11].r, 'A');
  EXPECT_EQ(pal[12].r, 'B');
  EXPECT_EQ(pal[13].r, 'C');
  EXPECT_EQ(pal[14].r, 0);
}

TEST(Palette, RotateByTheWholeRangeOrNothingLeavesItAlone) {
  palette256 pal, before;
  for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i / 2), uint8_t(i / 3)};
  std::memcpy(before, pal, sizeof pal);
  rgb temp[256];
  // A shift of 4 equals the range's length, so each entry would land where it started.
  ROTPAL(pal, 10, 14, 4, temp);
  ROTPAL(pal, 10, 14, 0, temp);
  ROTPAL(pal, 10, 14, -3, temp);
  ROTPAL(pal, 200, 300, 1, temp);  // a range past the table does nothing
  EXPECT_EQ(std::memcmp(before, pal, sizeof pal), 0);
}

TEST(Palette, ClearedPaletteLoadedMakesTheScreenBlackWithoutTouchingMemory) {
  palette256 pal;
  std::memset(host::VGA, 7, 64000);
  CLEARALLPAL(pal);
  SETALLPAL(pal);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(host::DAC[i], 0);
  EXPECT_EQ(host::VGA[1234], 7);
  palette256 back;
  // 33 differs from the zeros just loaded, so the read back must come from the DAC, up to its last
  // entry.
  std::memset(host::DAC, 33, 768);
  GETALLPAL(back);
  EXPECT_EQ(back[255].b, 33);
}

}  // namespace
