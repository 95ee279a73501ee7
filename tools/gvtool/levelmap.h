// levelmap.h - levels as text: one character per cell, with the header fields
// as keyword lines, and the level's solution. The form the standard levels
// are kept in (assets/levels/*.txt) and that gvtool converts to and from
// level files. docs/GVTOOL.md describes it with the legend.
//
// Owns: no state; a LevelText is a plain value, moved to and from CAVE and
// the header globals only when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gvtool {

struct LevelText {
  std::string title;      // "title ..." (for people; the game shows the number)
  int nrdiam1 = 0;        // "diamonds N"
  int nrdiam2 = -1;       // "diamonds2 N" (-1: same as diamonds)
  bool has_view = false;  // "view X Y" (else the start minus 7, 3)
  int sx = 0, sy = 0;
  int pause = 0;                  // "pause FRAMES"
  int marker = 0;                 // "marker N" (only for files that had another)
  std::string solution;           // "solution ..." lines, joined with spaces
  std::string solution2;          // "solution2 ...": player 2's moves (two-player levels)
  std::vector<std::string> rows;  // the map
  struct Cell {
    int x, y;
    uint8_t byte;
  };
  std::vector<Cell> cells;  // "cell X Y HEX": bytes the legend cannot show
};

// The legend's elements (game/cave/cave_legend.h): the character of a cell
// byte's element, and back. Bytes with flag bits or without a character of
// their own are kept as "cell" lines.
char legend_char(uint8_t code);  // 0 when the code has no character
int legend_code(char c);         // -1 when the character means nothing
// The legend as text, one "c  code  NAME" line per character, for the help.
std::string legend_text();

// Reads a text level; false and *err (with the line) on a fault.
bool read_level_text(const std::string& path, LevelText* out, std::string* err);
bool parse_level_text(const std::string& text, const std::string& name, LevelText* out,
                      std::string* err);
std::string format_level_text(const LevelText& lt);

// Between a text level and the game's globals (CAVE, CAVE_LX, CAVE_LY, SX,
// SY, NRDIAM1, NRDIAM2). to_cave refuses a map that does not fit the grid.
bool text_to_cave(const LevelText& lt, std::string* err);
LevelText cave_to_text(int pause, int marker);

// Loads a level from a file: a level file (.gvc, with the game's reader) or
// a text level (anything else). Fills the globals; *lt gets the text form
// (with the solution when the file is a text level).
bool load_level(const std::string& path, LevelText* lt, std::string* err);
// The same for a level file whatever its name.
bool load_level_file(const std::string& path, LevelText* lt, std::string* err);

// Writes the globals as a level file with the given marker and pause.
bool save_level_file(const std::string& path, int marker, int pause, std::string* err);

// A solution's moves: 'U', 'D', 'L', 'R' (one step each) and '.' (one step
// of waiting). Written with optional repeat counts ("R3 .2 U"); spaces
// and line breaks do not matter.
bool expand_solution(const std::string& text, std::string* moves, std::string* err);

}  // namespace gvtool
