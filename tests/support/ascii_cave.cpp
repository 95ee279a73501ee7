// ascii_cave.cpp - the legend of the test pictures, parsing and rendering.
#include "ascii_cave.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "cave/cave_legend.h"
#include "cave/engine.h"

namespace gvtest {
namespace {

// Drops blanks, tabs and carriage returns at both ends, so a row ending in CR LF parses like any
// other. The result is a view into the caller's text, not a copy, and blanks between cells stay in
// it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Row 0 fixes the width that the other rows must match. Each failure returns a fresh empty cave,
// never a half-filled one. ADD_FAILURE does not stop the test, and ASSERT_ macros cannot be used
// in a function that returns a value.
Cave parse_rows(const std::vector<std::string_view>& rows, const std::vector<Poke>& pokes) {
  Cave cave;
  if (rows.empty()) {
    ADD_FAILURE() << "cave picture has no rows";
    return {};
  }
  const size_t width = rows[0].size();
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      ADD_FAILURE() << "cave picture row " << y << " is " << rows[y].size()
                    << " cells wide, row 0 is " << width;
      return {};
    }
  }
  cave.lx = int16_t(width);
  cave.ly = int16_t(rows.size());
  cave.cells.assign(width * rows.size(), EMPTY);
  // Kept apart from the cells because a poke may itself write EMPTY, which a look at the cell
  // could not tell from the initial fill.
  std::vector<bool> poked(cave.cells.size(), false);
  for (const Poke& p : pokes) {
    if (p.x < 0 || p.y < 0 || p.x >= cave.lx || p.y >= cave.ly) {
      ADD_FAILURE() << "poke (" << p.x << "," << p.y << ") lies outside the " << cave.lx << "x"
                    << cave.ly << " picture";
      return {};
    }
    // When two pokes name the same cell, the later one wins. In a picture 5 wide, a poke at (2,1)
    // marks index 1 * 5 + 2 = 7.
    cave.at(p.x, p.y) = p.byte;
    poked[size_t(p.y) * width + size_t(p.x)] = true;
  }
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      const char c = rows[y][x];
      const size_t i = y * width + x;
      if (poked[i]) continue;  // a poke gives the byte, whatever the picture shows
      if (c == legend_unknown) {
        ADD_FAILURE() << "cell (" << x << "," << y << ") is '?' but has no poke";
        return {};
      }
      // A blank inside a row ends up here as -1, since trimming takes only the outer ones.
      const int byte = CharCell(c);
      if (byte < 0) {
        ADD_FAILURE() << "cell (" << x << "," << y << ") has '" << c
                      << "', which is not in the legend:\n"
                      << LegendText();
        return {};
      }
      cave.cells[i] = uint8_t(byte);
    }
  }
  return cave;
}

std::string hex(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", b);
  return buf;
}

std::vector<std::string> picture_rows(const Cave& cave) {
  std::vector<std::string> rows;
  for (int y = 0; y < cave.ly; ++y) {
    std::string row;
    for (int x = 0; x < cave.lx; ++x) row += CellChar(cave.at(x, y));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The cave legend, with EMPTY drawn as picture_empty: a blank around a row
// is not a cell.
char CellChar(uint8_t byte) {
  if (byte == EMPTY) return picture_empty;
  const cave_legend_entry* e = legend_entry_of_byte(byte);
  return e ? e->c : legend_unknown;
}

// Returns int so that -1 stays distinct from all 256 byte values.
int CharCell(char c) {
  if (c == picture_empty) return EMPTY;
  // Refused before the lookup, because the levels' legend draws EMPTY as a blank and would accept
  // it.
  if (c == ' ' || c == legend_unknown) return -1;
  const cave_legend_entry* e = legend_entry_of_char(c);
  return e ? e->byte : -1;
}

std::string LegendText() {
  std::string s;
  for (const cave_legend_entry& e : cave_legend) {
    s += "  ";
    s += CellChar(e.byte);
    s += " = ";
    s += e.name;
    s += " (" + hex(e.byte) + ")\n";
  }
  s += "  ? = any other byte, given by a poke\n";
  return s;
}

Cave ParseCave(std::string_view picture, const std::vector<Poke>& pokes) {
  std::vector<std::string_view> rows;
  size_t start = 0;
  // The bound includes size() so that text after the last newline is read too. For "ab\ncd" start
  // goes 0, 3, 6, and 6 is past the size of 5, which ends the loop.
  while (start <= picture.size()) {
    size_t end = picture.find('\n', start);
    if (end == std::string_view::npos) end = picture.size();
    const std::string_view line = trim(picture.substr(start, end - start));
    if (!line.empty()) rows.push_back(line);
    start = end + 1;
  }
  return parse_rows(rows, pokes);
}

Cave ParseCave(std::initializer_list<std::string_view> rows, const std::vector<Poke>& pokes) {
  std::vector<std::string_view> trimmed;
  // Unlike the one-string form, this keeps blank entries: one among wider rows is reported as a
  // ragged picture.
  for (std::string_view r : rows) trimmed.push_back(trim(r));
  return parse_rows(trimmed, pokes);
}

Cave FilledCave(int16_t lx, int16_t ly, uint8_t byte) {
  Cave cave;
  cave.lx = lx;
  cave.ly = ly;
  cave.cells.assign(size_t(lx) * size_t(ly), byte);
  return cave;
}

// The corners are written by both loops, with the same byte.
void Frame(Cave& cave, uint8_t wall) {
  for (int x = 0; x < cave.lx; ++x) {
    cave.at(x, 0) = wall;
    cave.at(x, cave.ly - 1) = wall;
  }
  for (int y = 0; y < cave.ly; ++y) {
    cave.at(0, y) = wall;
    cave.at(cave.lx - 1, y) = wall;
  }
}

void LoadCave(const Cave& cave) {
  // Checked before anything is written, so a refused cave leaves the grid as it was. The empty
  // cave of a failed parse passes and sets a 0x0 grid.
  if (cave.cells.size() > size_t(CAVE_SIZE) ||
      cave.cells.size() != size_t(cave.lx) * size_t(cave.ly)) {
    ADD_FAILURE() << "cave " << cave.lx << "x" << cave.ly << " does not fit the grid";
    return;
  }
  CAVE_LX = cave.lx;
  CAVE_LY = cave.ly;
  // Rows lie packed at a stride of lx, not at a fixed width; CurrentCave reads them back the same
  // way.
  std::memcpy(CAVE, cave.cells.data(), cave.cells.size());
}

Cave CurrentCave() {
  Cave cave;
  cave.lx = CAVE_LX;
  cave.ly = CAVE_LY;
  const long n = long(CAVE_LX) * long(CAVE_LY);
  if (CAVE_LX < 1 || CAVE_LY < 1 || n > CAVE_SIZE) return cave;  // no grid: no cells
  cave.cells.assign(CAVE, CAVE + n);
  return cave;
}

std::string RenderCave(const Cave& cave) {
  std::string s;
  for (const std::string& row : picture_rows(cave)) s += row + "\n";
  for (int y = 0; y < cave.ly; ++y)
    for (int x = 0; x < cave.lx; ++x)
      if (CellChar(cave.at(x, y)) == legend_unknown)
        s += "(" + std::to_string(x) + "," + std::to_string(y) + ")=" + hex(cave.at(x, y)) + "\n";
  return s;
}

std::string DiffCaves(const Cave& expected, const Cave& actual) {
  std::ostringstream os;
  // Cells of differently sized caves cannot be paired, so both are shown whole instead.
  if (expected.lx != actual.lx || expected.ly != actual.ly) {
    os << "size differs: expected " << expected.lx << "x" << expected.ly << ", actual " << actual.lx
       << "x" << actual.ly << "\nexpected:\n"
       << RenderCave(expected) << "actual:\n"
       << RenderCave(actual);
    return os.str();
  }
  const std::vector<std::string> e = picture_rows(expected), a = picture_rows(actual);
  const size_t w = size_t(expected.lx);
  std::string head = "expected";
  // The left column is as wide as the picture or its heading, plus 3: width 5 gives 8 + 3 = 11,
  // width 20 gives 23.
  head.resize(std::max(w, head.size()) + 3, ' ');
  os << head << "actual\n";
  std::string cells;
  for (int y = 0; y < expected.ly; ++y) {
    std::string left = e[size_t(y)], marks(w, ' ');
    bool any = false;
    for (int x = 0; x < expected.lx; ++x) {
      // Compares bytes, not characters, so two different bytes both drawn as '?' are still marked.
      if (expected.at(x, y) != actual.at(x, y)) {
        marks[size_t(x)] = '^';
        any = true;
        cells += "  (" + std::to_string(x) + "," + std::to_string(y) + "): expected " +
                 hex(expected.at(x, y)) + " '" + CellChar(expected.at(x, y)) + "', actual " +
                 hex(actual.at(x, y)) + " '" + CellChar(actual.at(x, y)) + "'\n";
      }
    }
    left.resize(head.size(), ' ');
    os << left << a[size_t(y)] << "\n";
    if (any) {
      // Shifts the marks under the right-hand picture: at width 5, a difference at x = 2 follows
      // 11 + 2 blanks.
      std::string pad(head.size(), ' ');
      os << pad << marks << "\n";
    }
  }
  os << "differing cells:\n" << cells;
  return os.str();
}

::testing::AssertionResult CavesMatch(const char* expected_expr, const char* actual_expr,
                                      const Cave& expected, const Cave& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "caves differ (" << expected_expr << " vs " << actual_expr << ")\n"
         << DiffCaves(expected, actual);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Cave's namespace.
void PrintTo(const Cave& cave, std::ostream* os) {
  *os << cave.lx << "x" << cave.ly << " cave\n" << RenderCave(cave);
}

}  // namespace gvtest
