// Palettes: rotation, copying and loading the colour table.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

TEST(Palette, RotateByOneMovesTheLastEntryToTheFront) {
  palette256 pal = {};
  rgb temp[4];
  for (int i = 0; i < 4; ++i) pal[10 + i] = {uint8_t('A' + i), 0, 0};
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
  std::memset(host::DAC, 33, 768);
  GETALLPAL(back);
  EXPECT_EQ(back[255].b, 33);
}

// Every fade step moves each byte one closer and takes one frame, 64 in all,
// however early the palette gets there. A component beyond the DAC's range
// (100) shows the number of steps: it ends 64 away from where it started.
TEST(Palette, FadesTakeSixtyFourFramesOfOneStepEach) {
  struct Case {
    const char* what;
    uint8_t from, to;  // every byte of the palette, and of the target
    uint8_t after;
  } cases[] = {
      {"out of 40: black, and the last 24 frames still wait", 40, 0, 0},
      {"out of 63", 63, 0, 0},
      {"out of 100 stops 64 lower", 100, 0, 36},
      {"to 63 from black, reached at the last step", 0, 63, 63},
      {"to 100 from black stops at 64", 0, 100, 64},
      {"down to 20 from 50", 50, 20, 20},
      {"already there", 17, 17, 17},
  };
  for (const Case& c : cases) {
    palette256 pal, target;
    std::memset(pal, c.from, sizeof pal);
    std::memset(target, c.to, sizeof target);
    pal[3].g = c.to;  // a component already at its target stays there
    std::memset(host::DAC, 99, 768);
    const uint32_t before = host::frame_count();
    if (c.to == 0)
      FADEOUT(pal);
    else
      FADETO(pal, target);
    EXPECT_EQ(host::frame_count() - before, 64u) << c.what;
    for (int i = 0; i < 768; ++i) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(pal);
      const uint8_t want = i == 3 * 3 + 1 ? c.to : c.after;
      ASSERT_EQ(p[i], want) << c.what << " byte " << i;
      ASSERT_EQ(host::DAC[i], want) << c.what << " byte " << i;  // the last step was loaded
    }
    EXPECT_EQ(target[0].r, c.to) << c.what;  // the target is only read
  }
}

// The mode switch loads the adapter's standard colours: 16 text colours, 16
// greys, nine rings of 24 hues, eight blacks.
TEST(Palette, ModeSwitchLoadsTheStandardColours) {
  struct Entry {
    int index;
    uint8_t r, g, b;
  } entries[] = {
      {0, 0, 0, 0},      {1, 0, 0, 42},     {6, 42, 21, 0},    {7, 42, 42, 42},   {8, 21, 21, 21},
      {14, 63, 63, 21},  {15, 63, 63, 63},  {16, 0, 0, 0},     {17, 5, 5, 5},     {23, 24, 24, 24},
      {30, 56, 56, 56},  {31, 63, 63, 63},  {32, 0, 0, 63},    {33, 16, 0, 63},   {37, 63, 0, 47},
      {40, 63, 0, 0},    {44, 63, 63, 0},   {48, 0, 63, 0},    {52, 0, 63, 63},   {55, 0, 16, 63},
      {56, 31, 31, 63},  {57, 39, 31, 63},  {80, 45, 45, 63},  {82, 54, 45, 63},  {104, 0, 0, 28},
      {105, 7, 0, 28},   {128, 14, 14, 28}, {129, 17, 14, 28}, {152, 20, 20, 28}, {153, 22, 20, 28},
      {176, 0, 0, 16},   {177, 4, 0, 16},   {200, 8, 8, 16},   {201, 10, 8, 16},  {224, 11, 11, 16},
      {227, 15, 11, 16}, {247, 11, 12, 16}, {248, 0, 0, 0},    {255, 0, 0, 0},
  };
  std::memset(host::DAC, 63, 768);
  std::memset(host::VGA, 5, sizeof host::VGA);
  SETV13();
  palette256 pal;
  GETALLPAL(pal);
  for (const Entry& e : entries) {
    EXPECT_EQ(pal[e.index].r, e.r) << e.index;
    EXPECT_EQ(pal[e.index].g, e.g) << e.index;
    EXPECT_EQ(pal[e.index].b, e.b) << e.index;
  }
  for (int i = 0; i < 65536; ++i) ASSERT_EQ(host::VGA[i], 0) << i;  // cleared to colour 0
}

}  // namespace
