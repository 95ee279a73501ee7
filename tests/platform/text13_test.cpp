// Text on the graphics screen and the two fonts: centring, line feeds and
// their scrolling, transparent and opaque paper, 16-bit pixel addressing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/zor_v13.h"

namespace {

// The cast wraps the offset modulo 65536, so coordinates below the picture still index the 64 KiB
// surface. The reference lets tests plant pixels as well as read them.
uint8_t& px(int x, int y) {
  return host::VGA[uint16_t(y * 320 + x)];
}

// Compares all 65536 bytes, not just the 64000 visible ones, so a stray write below the picture
// counts too. A pixel rewritten with its old value does not count, so the background must differ
// from the ink.
int count_changed(const std::vector<uint8_t>& before) {
  int n = 0;
  for (int i = 0; i < 65536; ++i) n += host::VGA[i] != before[i];
  return n;
}

std::vector<uint8_t> snapshot() {
  return std::vector<uint8_t>(host::VGA, host::VGA + 65536);
}

// A glyph is eight bytes, one per row, so the sum of set bits is its ink in pixels, from 0 to 64.
int ink_bits(const uint8_t* font, int code) {
  int n = 0;
  for (int r = 0; r < 8; ++r) n += __builtin_popcount(font[code * 8 + r]);
  return n;
}

class Text13 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(host::VGA, 0, sizeof host::VGA);
    SETFONTPTR13(FUTURA_FNT);
    // Paper 0x100 lies outside the byte range of colours and means transparent; tests that need
    // opaque paper set paper 1 themselves.
    SETCOLOR13(15, 0x100);
    GOXY13(0, 0);
  }
  // The font pointer is global and outlives the fixture, so it goes back to the default for
  // whatever test runs next.
  void TearDown() override { SETDEFAULTFONT13(); }
};

TEST_F(Text13, GivenGlyphsOfTheGameFont) {
  const uint8_t A[8] = {0x18, 0x3C, 0x66, 0x46, 0x7E, 0x46, 0x46, 0x00};
  const uint8_t a[8] = {0x00, 0x00, 0x10, 0x28, 0x44, 0x7C, 0x4C, 0x00};
  EXPECT_EQ(std::memcmp(FUTURA_FNT + 0x41 * 8, A, 8), 0);
  EXPECT_EQ(std::memcmp(FUTURA_FNT + 0x61 * 8, a, 8), 0);
}

TEST_F(Text13, TransparentPaperChangesOnlyTheInk) {
  // Values 100 to 106 never equal ink 15, so every ink pixel shows up as a change, and the uneven
  // pattern would betray any flat paper fill.
  for (int i = 0; i < 64000; ++i) host::VGA[i] = uint8_t(100 + i % 7);
  const auto before = snapshot();
  GOXY13(40, 30);
  AFFC13('A');
  // The rows of 'A' hold 2 + 4 + 4 + 3 + 6 + 3 + 3 + 0 = 25 set bits.
  EXPECT_EQ(count_changed(before), 25);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // Bit 0x80 is the leftmost column: 0x18 in row 0 inks columns 3 and 4.
      const bool ink = FUTURA_FNT['A' * 8 + r] & (0x80 >> c);
      EXPECT_EQ(px(40 + c, 30 + r), ink ? 15 : before[(30 + r) * 320 + 40 + c]) << r << "," << c;
    }
  EXPECT_EQ(GETX13(), 48);
  EXPECT_EQ(GETY13(), 30);
}

TEST_F(Text13, OpaquePaperWritesTheWholeCell) {
  struct Case {
    uint8_t code;
    int ink;
  } cases[] = {{'A', 25}, {0, 0}, {32, 0}, {255, 0}, {219, 64}};
  for (auto c : cases) {
    // 200 is neither ink nor paper, so ink + paper == 64 holds only if all pixels of the cell were
    // written, blank glyphs included.
    std::memset(host::VGA, 200, sizeof host::VGA);
    SETCOLOR13(15, 1);
    GOXY13(8, 8);
    AFFC13(c.code);
    int ink = 0, paper = 0;
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 8; ++col) {
        ink += px(8 + col, 8 + r) == 15;
        paper += px(8 + col, 8 + r) == 1;
      }
    EXPECT_EQ(ink, c.ink) << int(c.code);
    EXPECT_EQ(ink + paper, 64) << int(c.code);
    EXPECT_EQ(px(7, 8), 200);
    EXPECT_EQ(px(16, 8), 200);
    EXPECT_EQ(GETX13(), 16) << int(c.code);
  }
}

TEST_F(Text13, CentresGameOverAt116AndMovesToTheNextLine) {
  std::memset(host::VGA, 200, sizeof host::VGA);
  SETCOLOR13(15, 1);
  GOXY13(50, 100);
  // Eleven characters are 88 pixels wide, so x = (320 - 88) / 2 = 116. The 50 given to GOXY13 is
  // ignored and only its row is kept.
  CAFFT13("!GAME OVER!");
  EXPECT_EQ(px(115, 100), 200);
  for (int x = 116; x < 116 + 88; ++x) EXPECT_NE(px(x, 100), 200) << x;
  EXPECT_EQ(px(204, 100), 200);
  EXPECT_EQ(GETX13(), 0);
  EXPECT_EQ(GETY13(), 108);
}

TEST_F(Text13, CarriageReturnAndLineFeedMoveOneCoordinateEach) {
  const auto before = snapshot();
  GOXY13(64, 40);
  AFFC13(13);
  EXPECT_EQ(GETX13(), 0);
  EXPECT_EQ(GETY13(), 40);
  GOXY13(64, 40);
  AFFC13(10);
  EXPECT_EQ(GETX13(), 64);
  EXPECT_EQ(GETY13(), 48);
  // Both codes have ink in the font, so an unchanged surface proves that they act as controls and
  // draw no glyph.
  EXPECT_EQ(count_changed(before), 0);
}

TEST_F(Text13, LineFeedScrollsOnlyBelowTheLastTextLine) {
  for (int x = 0; x < 320; ++x) px(x, 8) = 5, px(x, 199) = 6;
  // From 184 the line feed reaches 192, whose cell fills rows 192 to 199, so nothing scrolls yet.
  // The next one would reach 200, so the picture moves up 8 rows instead and y stays at 192.
  GOXY13(0, 184);
  AFFC13(10);
  EXPECT_EQ(GETY13(), 192);
  EXPECT_EQ(px(0, 8), 5);
  EXPECT_EQ(px(0, 0), 0);
  AFFC13(10);
  EXPECT_EQ(GETY13(), 192);
  EXPECT_EQ(px(10, 0), 5);    // row 8 moved to row 0
  EXPECT_EQ(px(10, 191), 6);  // row 199 moved to row 191
  for (int x = 0; x < 320; ++x) EXPECT_EQ(px(x, 199), 0);
}

TEST_F(Text13, NoWrapAtTheRightEdgeTheGlyphRunsOntoTheNextRows) {
  SETCOLOR13(15, 1);
  GOXY13(316, 0);
  AFFC13(219);
  for (int x = 316; x < 320; ++x) EXPECT_EQ(px(x, 0), 15);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 1), 15);  // columns 320..323 of row 0
  // The cursor is neither clamped nor wrapped at the edge: 316 + 8 = 324.
  EXPECT_EQ(GETX13(), 324);
}

TEST_F(Text13, PixelAddressesStayInsideTheSurface) {
  // Far below the picture: offsets wrap round the 64 KiB segment.
  SETCOLOR13(15, 1);
  GOXY13(0, 204);  // 204 * 320 = 65280; the second glyph row starts at 65600 = 64
  AFFC13(219);
  EXPECT_EQ(host::VGA[65280], 15);
  EXPECT_EQ(host::VGA[64], 15);
  // No pixel is checked at these extremes. By the same wrap, 32768 * 320 is a multiple of 65536,
  // so the first cell starts at offset 32768; the second starts at 32767 * 321 mod 65536 = 32447.
  GOXY13(-32768, -32768);
  AFFC13(219);
  GOXY13(32767, 32767);
  AFFC13(219);
}

// Over 40 characters the centring subtraction wraps: x = (320 - 8n) mod 65536 / 2.
TEST_F(Text13, CentringOfMoreThanFortyCharactersStartsFarRight) {
  // 41 * 8 = 328, and 320 - 328 = -8 wraps to 65528. The solid glyph 0xDB (219) makes the very
  // first pixel of the text ink.
  const std::string s(41, '\xDB');
  GOXY13(0, 0);
  SETCOLOR13(15, 1);
  CAFFT13(s.c_str());
  // x = 65528 / 2 = 32764, so the first cell starts at offset 32764: row 102, column 124.
  EXPECT_EQ(px(124, 102), 15);
  EXPECT_EQ(px(123, 102), 0);
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(GETX13(), 0);
  EXPECT_EQ(GETY13(), 8);
}

TEST_F(Text13, ModeSwitchResetsTheFontOnly) {
  SETFONTPTR13(FUTURA_FNT);
  SETCOLOR13(9, 0x100);
  GOXY13(16, 24);
  SETV13();
  AFFC13('A');
  EXPECT_EQ(GETX13(), 24);
  EXPECT_EQ(GETY13(), 24);
  // Counting pixels of colour 9 checks two things at once: the ink colour survived SETV13, and the
  // shape drawn has the default font's ink count.
  int ink = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) ink += px(16 + c, 24 + r) == 9;
  EXPECT_EQ(ink, ink_bits(DEFAULT_FNT, 'A'));
}

struct FontCase {
  const char* name;
  const uint8_t* font;
};

class Fonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(Fonts, BlankOnlyWhereBlankIsMeant) {
  const uint8_t* f = GetParam().font;
  for (int c = 0; c < 256; ++c) {
    const bool blank = c == 0 || c == 32 || c == 255;
    EXPECT_EQ(ink_bits(f, c) == 0, blank) << std::hex << c;
  }
  // The drawing tests rely on 219 being solid when they probe single pixels of its cell.
  EXPECT_EQ(ink_bits(f, 219), 64);
}

TEST_P(Fonts, BoxLinesMeetAcrossCells) {
  const uint8_t* f = GetParam().font;
  // Within each family (single, double) horizontal pieces join left to right
  // and vertical pieces top to bottom.
  const std::vector<std::vector<int>> horiz = {{0xC4, 0xC5, 0xC1, 0xC2, 0xDA, 0xC0, 0xBF, 0xD9},
                                               {0xCD, 0xCE, 0xCA, 0xCB, 0xC9, 0xC8, 0xBB, 0xBC}};
  const std::vector<std::vector<int>> vert = {{0xB3, 0xB4, 0xC3, 0xC5, 0xDA, 0xBF, 0xC0, 0xD9},
                                              {0xBA, 0xB9, 0xCC, 0xCE, 0xC9, 0xBB, 0xC8, 0xBC}};
  // Right-hand corners have no stroke leaving to the right, and left-hand corners none to the
  // left, so pairs that need one are skipped.
  auto joins_right = [&](int a) { return a != 0xBF && a != 0xD9 && a != 0xBB && a != 0xBC; };
  auto joins_left = [&](int b) { return b != 0xDA && b != 0xC0 && b != 0xC9 && b != 0xC8; };
  for (const auto& fam : horiz)
    for (int a : fam)
      for (int b : fam) {
        if (!joins_right(a) || !joins_left(b)) continue;
        bool joined = false;
        // Bit 0x01 is the last column of the left cell and 0x80 the first of the right one; one
        // shared row with both set is enough to join them.
        for (int r = 0; r < 8; ++r) joined |= (f[a * 8 + r] & 0x01) && (f[b * 8 + r] & 0x80);
        EXPECT_TRUE(joined) << std::hex << a << " " << b;
      }
  auto joins_down = [&](int a) { return a != 0xC0 && a != 0xD9 && a != 0xC8 && a != 0xBC; };
  auto joins_up = [&](int b) { return b != 0xDA && b != 0xBF && b != 0xC9 && b != 0xBB; };
  for (const auto& fam : vert)
    for (int a : fam)
      for (int b : fam) {
        if (!joins_down(a) || !joins_up(b)) continue;
        // Row 7 of the upper cell and row 0 of the lower one must share at least one inked column.
        EXPECT_NE(f[a * 8 + 7] & f[b * 8 + 0], 0) << std::hex << a << " " << b;
      }
}

INSTANTIATE_TEST_SUITE_P(Both, Fonts,
                         ::testing::Values(FontCase{"FUTURA_FNT", FUTURA_FNT},
                                           FontCase{"DEFAULT_FNT", DEFAULT_FNT}),
                         [](const auto& p) { return std::string(p.param.name); });

// The game font's letters: capitals on rows 0-6, small capitals on rows 2-6,
// column 0 and row 7 left free as spacing.
TEST(FuturaFont, LettersKeepTheirRowsAndSpacing) {
  for (int c = 'A'; c <= 'Z'; ++c) {
    const uint8_t* g = FUTURA_FNT + c * 8;
    EXPECT_EQ(g[7], 0) << char(c);
    EXPECT_NE(g[0], 0) << char(c);
    EXPECT_NE(g[6], 0) << char(c);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(g[r] & 0x80, 0) << char(c);
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    const uint8_t* g = FUTURA_FNT + c * 8;
    // The OR is zero only if all three rows are blank.
    EXPECT_EQ(g[0] | g[1] | g[7], 0) << char(c);
    EXPECT_NE(g[2], 0) << char(c);
    EXPECT_NE(g[6], 0) << char(c);
    // 0x81 covers columns 0 and 7, so small capitals are at most six pixels wide, while capitals
    // may use column 7.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(g[r] & 0x81, 0) << char(c);
  }
}

// Each accented letter is its plain letter with a mark: its small-capital
// body in rows 2-6 keeps the width limit, and the marked letters the game's
// messages use differ from one another.
TEST(FuturaFont, AccentedLettersOfTheMessagesAreDistinct) {
  const uint8_t accented[] = {0x82, 0x85, 0x87, 0x88, 0x8A, 0x93, 0x96, 0x97, 0x8C,
                              0x83, 0x90, 0x81, 0x89, 0x8B, 0x84, 0x94, 0x80};
  for (uint8_t a : accented) {
    // All eight rows are tested, so the mark must respect the width limit as well as the body.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(FUTURA_FNT[a * 8 + r] & 0x81, 0) << std::hex << int(a);
    for (uint8_t b : accented)
      if (a != b) {
        EXPECT_NE(std::memcmp(FUTURA_FNT + a * 8, FUTURA_FNT + b * 8, 8), 0);
      }
    // An accented e that lost its mark would be identical to plain 'e'; the comparison among
    // accented codes alone would not notice that.
    EXPECT_NE(std::memcmp(FUTURA_FNT + a * 8, FUTURA_FNT + 'e' * 8, 8), 0);
  }
}

}  // namespace
