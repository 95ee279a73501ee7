// ascii_cave.h - caves as small ASCII pictures, for tests.
//
// One character per cell, in the cave legend of the levels
// (game/cave/cave_legend.h): '.' DIRT, 'o' ROCK, '*' DIAMOND, 'X' EXIT_DOOR and so
// on, with its characters for the flagged bytes that occur in play ('0' a
// falling rock, 'c' a chaser with its mode bit set, '!' a BLAST, ...). EMPTY,
// a blank in the levels, is '_' here. Any other byte (an UPDATED bit, an
// unknown code) is written as '?' in the picture and given by a Poke
// {x, y, byte}; rendering does the same and lists those cells under the
// picture, so a difference is always visible.
//
//   Cave before = ParseCave(R"(
//     #####
//     #_o_#
//     #___#
//     #####)");
//   LoadCave(before);  APPLY_RULES();
//   EXPECT_CAVE(ParseCave(...));          // prints both pictures on a mismatch
//
// Leading and trailing blanks of each line and blank lines are ignored, so
// pictures can be indented in raw string literals. ' ' is not a cell.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace gvtest {

struct Poke {
  int x, y;
  uint8_t byte;
};

struct Cave {
  int16_t lx = 0, ly = 0;
  std::vector<uint8_t> cells;  // lx * ly bytes, row-major

  uint8_t at(int x, int y) const { return cells[size_t(y) * size_t(lx) + size_t(x)]; }
  uint8_t& at(int x, int y) { return cells[size_t(y) * size_t(lx) + size_t(x)]; }
  bool operator==(const Cave& o) const = default;
};

// The legend: the character of a byte ('?' if it has none) and the byte of a
// character (-1 if the character is not in the legend).
char CellChar(uint8_t byte);
int CharCell(char c);
// The legend as a readable table, one "c = NAME (0xNN)" per line.
std::string LegendText();

// Parses a picture; rows are separated by newlines. A malformed picture
// (ragged rows, unknown characters, a '?' without a poke, a poke outside the
// grid) is a test failure and yields an empty cave.
Cave ParseCave(std::string_view picture, const std::vector<Poke>& pokes = {});
Cave ParseCave(std::initializer_list<std::string_view> rows, const std::vector<Poke>& pokes = {});

// A cave of lx * ly cells of one byte, and a STEEL_WALL frame around a cave.
Cave FilledCave(int16_t lx, int16_t ly, uint8_t byte);
void Frame(Cave& cave, uint8_t wall = 0x0c);

// Copies the cave into CAVE, CAVE_LX and CAVE_LY (the rest of CAVE is left).
void LoadCave(const Cave& cave);
// The cave as the grid holds it now (CAVE_LX * CAVE_LY cells).
Cave CurrentCave();

// The picture, then one "(x,y)=0xNN" line per cell drawn as '?'.
std::string RenderCave(const Cave& cave);
// Pictures of both side by side, with a '^' under each column that differs
// and the differing cells listed with their bytes.
std::string DiffCaves(const Cave& expected, const Cave& actual);

::testing::AssertionResult CavesMatch(const char* expected_expr, const char* actual_expr,
                                      const Cave& expected, const Cave& actual);

void PrintTo(const Cave& cave, std::ostream* os);

}  // namespace gvtest

// Compares the grid (CAVE, CAVE_LX, CAVE_LY) with an expected cave.
#define EXPECT_CAVE(expected) \
  EXPECT_PRED_FORMAT2(::gvtest::CavesMatch, expected, ::gvtest::CurrentCave())
#define ASSERT_CAVE(expected) \
  ASSERT_PRED_FORMAT2(::gvtest::CavesMatch, expected, ::gvtest::CurrentCave())
#define EXPECT_CAVE_EQ(expected, actual) EXPECT_PRED_FORMAT2(::gvtest::CavesMatch, expected, actual)
