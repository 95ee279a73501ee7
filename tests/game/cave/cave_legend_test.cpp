// The cave legend: one character per byte in the table, and the level texts
// (gvtool, through the real binary) and the tests' pictures both speaking it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ascii_cave.h"
#include "cave/cave_legend.h"
#include "cave/engine.h"
#include "gvtest.h"

namespace {

std::string level_file(const gvtest::Cave& cave) {
  const int16_t words[8] = {0, cave.lx, cave.ly, 0, 0, 1, 1, 0};
  std::string s;
  for (int16_t w : words) {
    s += char(uint16_t(w) & 0xff);
    s += char(uint16_t(w) >> 8);
  }
  return s + std::string(cave.cells.begin(), cave.cells.end());
}

// The map rows of a text level, between "map" and "end".
std::string map_rows(const std::string& text) {
  const size_t start = text.find("\nmap\n");
  const size_t end = text.find("\nend\n");
  if (start == std::string::npos || end == std::string::npos || end < start + 5) return "";
  return text.substr(start + 5, end - start - 4);
}

TEST(CaveLegend, OneCharacterPerByteAndEveryElementNamed) {
  std::set<char> chars;
  std::set<uint8_t> bytes;
  for (const cave_legend_entry& e : cave_legend) {
    EXPECT_TRUE(chars.insert(e.c).second) << "'" << e.c << "' stands for two bytes";
    EXPECT_TRUE(bytes.insert(e.byte).second) << e.name << " has two characters";
    EXPECT_NE(e.c, legend_unknown) << e.name;
    EXPECT_NE(e.c, picture_empty) << e.name;
    EXPECT_EQ(legend_is_element(e), e.byte <= CODE_MASK) << e.name;
  }
  for (int code = FRAGILE_WALL; code <= PLAYER2_RIGHT; ++code)
    EXPECT_TRUE(bytes.count(uint8_t(code))) << "element " << code << " has no character";
  for (uint8_t b :
       {uint8_t(STATE | ROCK), uint8_t(STATE | DIAMOND), uint8_t(STATE | CHASER), BLAST, WAVE})
    EXPECT_TRUE(bytes.count(b)) << "byte " << int(b) << " has no character";
}

// The pictures read and draw each byte with the table's character; only
// EMPTY, a blank in the table, is drawn visibly.
TEST(CaveLegend, PicturesUseTheTable) {
  for (const cave_legend_entry& e : cave_legend) {
    const char c = e.byte == EMPTY ? picture_empty : e.c;
    EXPECT_EQ(gvtest::CellChar(e.byte), c) << e.name;
    EXPECT_EQ(gvtest::CharCell(c), e.byte) << e.name;
  }
  EXPECT_EQ(gvtest::CharCell(' '), -1);
  EXPECT_EQ(gvtest::CharCell(legend_unknown), -1);
  EXPECT_EQ(gvtest::CellChar(0x5f), legend_unknown);
}

// A picture of every element, saved as a level and turned into text by
// gvtool, gives the same characters (EMPTY as a blank); the text turned back
// into a level gives the same bytes. A legend of gvtool's own that differs
// in any character fails here.
TEST(CaveLegend, GvtoolWritesAndReadsThePictureCharacters) {
  std::string row;
  for (int code = FRAGILE_WALL; code <= PLAYER2_RIGHT; ++code)
    row += gvtest::CellChar(uint8_t(code));
  ASSERT_EQ(row, "%o.B_S12X*CW#,Vb<>DOAEFxyz()GHI");
  const gvtest::Cave cave = gvtest::ParseCave({row, row});
  const std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/in.gvc", level_file(cave));

  gvtest::RunResult r = gvtest::run(GV_GVTOOL_BIN, {"gvc2map", dir + "/in.gvc", dir + "/l.txt"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string text_row = row;
  text_row[text_row.find(picture_empty)] = ' ';
  const std::string text = gvtest::read_file(dir + "/l.txt");
  EXPECT_EQ(map_rows(text), text_row + "\n" + text_row + "\n") << text;
  EXPECT_EQ(text.find("\ncell "), std::string::npos) << text;

  r = gvtest::run(GV_GVTOOL_BIN, {"map2gvc", dir + "/l.txt", dir + "/out.gvc"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(gvtest::read_file(dir + "/out.gvc"), level_file(cave));
}

// The flagged bytes' characters belong to the pictures: a level text shows
// the element and keeps the byte in a cell line, and refuses the character.
TEST(CaveLegend, FlaggedBytesStayPicturesOnly) {
  const gvtest::Cave cave = gvtest::ParseCave("#0+c!#");
  const std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/in.gvc", level_file(cave));
  gvtest::RunResult r = gvtest::run(GV_GVTOOL_BIN, {"gvc2map", dir + "/in.gvc", dir + "/l.txt"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string text = gvtest::read_file(dir + "/l.txt");
  EXPECT_EQ(map_rows(text), "#o*Cx#\n") << text;
  EXPECT_NE(text.find("cell 1 0 0x81\ncell 2 0 0x89\ncell 3 0 0x8a\ncell 4 0 0x97\n"),
            std::string::npos)
      << text;

  gvtest::write_file(dir + "/bad.txt", "diamonds 1\nmap\n#0#\nend\n");
  r = gvtest::run(GV_GVTOOL_BIN, {"map2gvc", dir + "/bad.txt", dir + "/bad.gvc"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("'0' is not in the legend"), std::string::npos) << r.err;
}

}  // namespace
