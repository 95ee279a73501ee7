// The text console: window, cursor, attribute, wrapping and scrolling, the
// DOS-style message output at the hardware cursor, and the text screen as a
// person sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gvtest.h"
#include "host/host.h"
#include "platform/zor_bfnc.h"

namespace {

uint8_t ch_at(int x, int y) {
  return host::TEXTMEM[(y * 80 + x) * 2];
}
uint8_t attr_at(int x, int y) {
  return host::TEXTMEM[(y * 80 + x) * 2 + 1];
}

std::string row(int y, int x1 = 0, int x2 = 79) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += char(ch_at(x, y));
  return s;
}

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    TSETSCROLL(1);
    TSETWIN(0, 0, 79, 24);
    TSETCOLOR(7, 0);
    TCLRWIN();
    host::cursor_x = 0;
    host::cursor_y = 0;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(Console, GotoAppliesEachCoordinateOnlyInsideTheWindow) {
  TSETWIN(11, 6, 69, 19);
  struct Case {
    int16_t x, y;
    int16_t want_x, want_y;  // window-relative, after the move
  } cases[] = {
      {0, 0, 0, 0},   {70, 2, 0, 2}, {58, 13, 58, 13}, {59, 14, 58, 13},
      {-1, 3, 58, 3}, {4, -1, 4, 3}, {-11, -6, 4, 3},  {32767, 32767, 4, 3},
  };
  for (auto c : cases) {
    TGOXY(c.x, c.y);
    EXPECT_EQ(TGETX(), c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(TGETY(), c.want_y) << c.x << "," << c.y;
  }
  TGOXY(0, 0);
  AFFC('*');
  EXPECT_EQ(ch_at(11, 6), '*');
  EXPECT_EQ(TGETWINLX(), 58);
}

TEST_F(Console, ColourIsBackgroundTimesSixteenPlusForeground) {
  struct Case {
    uint8_t fg, bg, attr;
  } cases[] = {{15, 1, 0x1F}, {14, 1, 0x1E}, {0, 7, 0x70}, {1, 7, 0x71}, {15, 15, 0xFF}};
  for (auto c : cases) {
    TSETCOLOR(c.fg, c.bg);
    TGOXY(0, 0);
    AFFC('x');
    EXPECT_EQ(attr_at(0, 0), c.attr) << int(c.fg) << "," << int(c.bg);
  }
}

TEST_F(Console, WritingWrapsAtTheWindowsRightEdge) {
  TSETWIN(10, 5, 68, 12);  // 59 columns
  TSETCOLOR(14, 1);
  AFFT(std::string(59, 'a').c_str());
  EXPECT_EQ(TGETX(), 0);
  EXPECT_EQ(TGETY(), 1);  // the 59th character wrapped the cursor
  AFFC('b');
  EXPECT_EQ(ch_at(10, 6), 'b');
  EXPECT_EQ(ch_at(68, 5), 'a');
  EXPECT_EQ(ch_at(69, 5), ' ');  // nothing outside the window
  EXPECT_EQ(attr_at(69, 5), 0x07);
}

TEST_F(Console, LineFeedKeepsTheColumnCarriageReturnGoesToTheEdge) {
  TSETWIN(5, 5, 30, 10);
  AFFT("abc\ndef\rg");
  EXPECT_EQ(row(5, 5, 10), "abc   ");
  EXPECT_EQ(row(6, 5, 10), "g  def");
  EXPECT_EQ(TGETX(), 1);
  EXPECT_EQ(TGETY(), 1);
}

TEST_F(Console, PastTheLastRowScrollsOrOverwrites) {
  struct Case {
    uint8_t scroll;
    // The window's rows after writing 1, 2, 3 and 4 into a window one column
    // wide and three rows high: with scrolling, writing the last cell already
    // scrolls, so the bottom row ends up empty.
    const char* row0;
    const char* row1;
    const char* row2;
  } cases[] = {{1, "3", "4", " "}, {0, "1", "2", "4"}};
  for (auto c : cases) {
    SetUp();
    TSETWIN(20, 10, 20, 12);  // one column, three rows: each character wraps
    TSETSCROLL(c.scroll);
    TSETCOLOR(15, 4);
    AFFT("1234");
    EXPECT_EQ(ch_at(20, 10), c.row0[0]) << int(c.scroll);
    EXPECT_EQ(ch_at(20, 11), c.row1[0]) << int(c.scroll);
    EXPECT_EQ(ch_at(20, 12), c.row2[0]) << int(c.scroll);
    EXPECT_EQ(TGETY(), 2);
    EXPECT_EQ(ch_at(20, 9), ' ');  // the rows around the window are left alone
    EXPECT_EQ(ch_at(21, 10), ' ');
  }
}

TEST_F(Console, ScrollMovesOnlyTheWindowAndClearsTheNewRowInTheAttribute) {
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) host::TEXTMEM[(y * 80 + x) * 2] = uint8_t('A' + y);
  TSETWIN(10, 3, 19, 5);
  TSETCOLOR(14, 1);
  TGOXY(0, 2);
  AFFC(10);
  EXPECT_EQ(row(3, 10, 19), std::string(10, 'E'));
  EXPECT_EQ(row(4, 10, 19), std::string(10, 'F'));
  EXPECT_EQ(row(5, 10, 19), std::string(10, ' '));
  EXPECT_EQ(attr_at(12, 5), 0x1E);
  EXPECT_EQ(ch_at(9, 3), 'D');  // outside the window's columns
  EXPECT_EQ(ch_at(20, 4), 'E');
  EXPECT_EQ(ch_at(10, 6), 'G');
  // A window of one row never scrolls, even with scrolling on.
  TSETWIN(0, 20, 79, 20);
  AFFC(10);
  EXPECT_EQ(ch_at(0, 20), 'U');
  EXPECT_EQ(ch_at(0, 19), 'T');
}

TEST_F(Console, PaperAndClearFillTheWindowAndHomeTheCursor) {
  TSETWIN(2, 2, 5, 3);
  TSETCOLOR(15, 1);
  TGOXY(3, 1);
  TDRAWPAPER(0xB0, 0x71);
  EXPECT_EQ(TGETX(), 0);
  EXPECT_EQ(TGETY(), 0);
  EXPECT_EQ(ch_at(2, 2), 0xB0);
  EXPECT_EQ(attr_at(5, 3), 0x71);
  EXPECT_EQ(ch_at(6, 3), ' ');
  AFFC('x');
  EXPECT_EQ(attr_at(2, 2), 0x1F);  // the paper did not change the attribute
  TCLRWIN();
  EXPECT_EQ(ch_at(5, 3), ' ');
  EXPECT_EQ(attr_at(5, 3), 0x1F);
}

TEST_F(Console, ConsoleCursorAndHardwareCursorAreCopiedOnRequestOnly) {
  TSETWIN(4, 1, 70, 20);
  TGOXY(10, 3);
  AFFT("hello");
  EXPECT_EQ(host::cursor_x, 0);
  EXPECT_EQ(host::cursor_y, 0);
  TCURS();
  EXPECT_EQ(host::cursor_x, 19);
  EXPECT_EQ(host::cursor_y, 4);
  DPRINT("abc");
  EXPECT_EQ(TGETX(), 15);  // DOS output moved only the hardware cursor
  EXPECT_EQ(host::cursor_x, 22);
  TGOTOCURS();  // 22, 4 taken as window-relative: absolute 26, 5
  EXPECT_EQ(TGETX(), 22);
  EXPECT_EQ(TGETY(), 4);
  host::cursor_x = 75;  // 4 + 75 is past the window: x stays
  host::cursor_y = 2;
  TGOTOCURS();
  EXPECT_EQ(TGETX(), 22);
  EXPECT_EQ(TGETY(), 2);
}

TEST_F(Console, DosOutputStopsAtTheDollar) {
  RESETTEXTMODE();
  testing::internal::CaptureStdout();
  DPRINT("\n\rPrix: 10$ seulement");
  EXPECT_EQ(row(1).substr(0, 12), "Prix: 10    ");
  EXPECT_EQ(host::cursor_x, 8);
  EXPECT_EQ(host::cursor_y, 1);
  DPRINT("\n\r");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nPrix: 10\n");
}

// Standard output gets each row as the screen shows it when the cursor leaves
// it: the processor line's warning, written over by the answer, never shows.
TEST_F(Console, DosOutputIsMirroredRowByRowAsTheScreenShowsIt) {
  RESETTEXTMODE();
  testing::internal::CaptureStdout();
  DPRINT("\n\rCPU:");
  TGOTOCURS();
  DPRINT(
      "Erreur fatale! Red\x82"
      "marrez l'ordinateur...");
  TCURS();
  DPRINT(
      "486 ou sup\x82"
      "rieur");
  DPRINT(std::string(56, ' ').c_str());
  DPRINT("\n\rSouris \x85 3 boutons");
  RESETTEXTMODE();  // the mode set clears the screen: the open row goes out first
  DPRINT("---Bye!---");
  TCURS();  // moving the cursor to another row finishes this one
  host::cursor_y = 3;
  DPRINT("x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nCPU:486 ou sup\xC3\xA9rieur\nSouris \xC3\xA0 3 boutons\n---Bye!---\n");
  RESETTEXTMODE();
}

TEST_F(Console, DosOutputKeepsTheCellsAttributeWrapsAndScrollsTheScreen) {
  TSETCOLOR(14, 1);
  TCLRWIN();
  for (int x = 0; x < 80; ++x) host::TEXTMEM[(0 * 80 + x) * 2] = 'T';
  host::cursor_x = 78;
  host::cursor_y = 24;
  DPRINT("ab");  // fills the last row: the screen scrolls, the cursor goes to 0, 24
  EXPECT_EQ(host::cursor_x, 0);
  EXPECT_EQ(host::cursor_y, 24);
  EXPECT_EQ(ch_at(78, 23), 'a');
  EXPECT_EQ(attr_at(78, 23), 0x1E);
  EXPECT_EQ(ch_at(0, 0), ' ');  // row 1 moved up over the title row
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(attr_at(5, 24), 0x1E);
  DPRINT("x\n\ry\tz\bw");
  EXPECT_EQ(ch_at(0, 23), 'x');
  EXPECT_EQ(row(24).substr(0, 10), "y       w ");  // tab to column 8, then w over z
}

TEST_F(Console, ModeSetClearsAndChoosesBlinkOrBrightBackground) {
  AFFT("text");
  host::cursor_x = 7;
  SETTEXTMODE();
  EXPECT_FALSE(host::text_blink);
  EXPECT_EQ(host::video_mode, host::VideoMode::Text);
  EXPECT_EQ(ch_at(0, 0), ' ');
  EXPECT_EQ(attr_at(0, 0), 0x07);
  EXPECT_EQ(host::cursor_x, 0);
  HIDECURS();
  EXPECT_FALSE(host::cursor_visible);
  SHOWCURS();
  EXPECT_TRUE(host::cursor_visible);
  RESETTEXTMODE();
  EXPECT_TRUE(host::text_blink);
  EXPECT_EQ(TGETX(), 4);  // the console state outlives mode switches
}

// The start-up screen and a framed box of the setup dialogue, as the player
// sees them.
TEST_F(Console, TextScreenLooksRight) {
  RESETTEXTMODE();
  TSETCOLOR(14, 1);
  TGOXY(0, 0);
  AFFT(" Gravonite  -  Enhanced version  -  1998                                 ");
  TSETCOLOR(7, 0);
  TGOXY(4, 1);
  TCURS();
  DPRINT("\n\rGRAVONITE --- Enhanced version");
  DPRINT(
      "\n\rSouris \x85 3 boutons trouv\x82"
      "e...");
  DPRINT("\n\r=> Chargement de KEYBOARD.DAT");
  TSETWIN(0, 8, 79, 24);
  TDRAWPAPER(0xB0, 0x71);
  TSETWIN(10, 11, 69, 19);
  TSETSCROLL(0);
  TSETCOLOR(0, 7);
  TCLRWIN();
  AFFC(0xDA);
  for (int i = 0; i < 58; ++i) AFFC(0xC4);
  AFFC(0xBF);
  for (int r = 1; r < 8; ++r) {
    TGOXY(0, int16_t(r));
    AFFC(0xB3);
    TGOXY(59, int16_t(r));
    AFFC(0xB3);
  }
  TGOXY(0, 8);
  AFFC(0xC0);
  for (int i = 0; i < 58; ++i) AFFC(0xC4);
  AFFC(0xD9);
  TSETWIN(11, 12, 68, 18);
  TSETSCROLL(1);
  TGOXY(8, 1);
  AFFT("Pressez sur la touche qui correspondra \x85:");
  TGOXY(20, 3);
  AFFT("Joueur 1 => HAUT");
  TGOXY(6, 5);
  AFFT(
      "\xC9\xCD\xCB\xCD\xBB \xB0\xB1\xB2\xDB\xDC\xDF\xFE \x80\x87\x82\x8A\x88\x83\x85\x93\x96\x97");
  const std::string dir = gvtest::make_temp_dir();
  ASSERT_TRUE(host::save_screenshot((dir + "/console.png").c_str()));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/console.png", "references/text/console.png"));
}

}  // namespace
