// levelmap.cpp - text levels: legend, reading, writing, and the way to and
// from the cave grid.
#include "levelmap.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "cave/cave_legend.h"
#include "common.h"
#include "host/cp850.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "cave/levels.h"
#include "platform/zor_bfnc.h"
#include "host/host.h"

namespace gvtool {

namespace {

// The character for a cell whose byte is written in a "cell" line and has no
// element of its own (codes 1Fh..3Fh).
constexpr char kUnknown = legend_unknown;

// Base 0 lets strtol take 0x81 as well as 129, and a leading zero means octal: 010 is 8. A number
// too big for a long comes back as the largest or smallest long and fails the range test. *v is
// left alone on failure.
bool number(const std::string& s, long lo, long hi, long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  long r = std::strtol(s.c_str(), &end, 0);
  if (*end || r < lo || r > hi) return false;
  *v = r;
  return true;
}

}  // namespace

// A level text holds the legend's elements; a flagged byte is a "cell" line.
char legend_char(uint8_t code) {
  // The answer 0 tells cave_to_text that this byte cannot be shown by a character alone and needs
  // a "cell" line.
  const cave_legend_entry* e = legend_entry_of_byte(code);
  return e && legend_is_element(*e) ? e->c : 0;
}

int legend_code(char c) {
  const cave_legend_entry* e = legend_entry_of_char(c);
  return e && legend_is_element(*e) ? e->byte : -1;
}

std::string legend_text() {
  std::string s;
  char buf[80];
  for (const cave_legend_entry& e : cave_legend) {
    if (!legend_is_element(e)) continue;
    std::snprintf(buf, sizeof buf, "  '%c'  %02Xh  %s\n", e.c, e.byte, e.name);
    s += buf;
  }
  return s;
}

// Lines are read in two states, keywords outside the map and rows inside it. Everything is
// gathered in a local level and copied to *out at the very end, so a failed parse leaves *out as
// it was.
bool parse_level_text(const std::string& text, const std::string& name, LevelText* out,
                      std::string* err) {
  LevelText lt;
  std::istringstream in(text);
  std::string line;
  int lineno = 0;
  bool in_map = false;
  // Returns false so that a caller can set the message and leave in one statement. The lineno at
  // that moment goes into the message; faults of the whole file set it to 0 first.
  auto fail = [&](const std::string& what) {
    *err = name + ":" + std::to_string(lineno) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Inside the map each line is a row until "end", so '#' and keywords have no special meaning
    // here.
    if (in_map) {
      if (line == "end") {
        in_map = false;
        continue;
      }
      // The first row sets the width. text_to_cave indexes every row up to that width, so rows of
      // unequal length must not get past this point.
      if (!lt.rows.empty() && line.size() != lt.rows[0].size())
        return fail("map row of " + std::to_string(line.size()) +
                    " characters; the first row has " + std::to_string(lt.rows[0].size()));
      if (line.empty()) return fail("empty map row (end the map with a line \"end\")");
      for (char c : line)
        if (c != kUnknown && legend_code(c) < 0)
          return fail("the character '" + host::cp850::to_utf8(&c, 1) + "' is not in the legend");
      lt.rows.push_back(line);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    std::vector<std::string> words;
    for (std::string w; ss >> w;) words.push_back(w);
    long a = 0, b = 0;
    if (key == "title") {
      // Cut from the raw line, after the 6 characters of "title ", so that runs of blanks inside
      // the title survive; words would have lost them.
      lt.title = line.size() > 6 ? line.substr(6) : "";
    } else if (key == "diamonds" || key == "diamonds2") {
      if (words.size() != 1 || !number(words[0], 0, 65535, &a))
        return fail(key + " takes one number from 0 to 65535");
      (key == "diamonds" ? lt.nrdiam1 : lt.nrdiam2) = int(a);
    } else if (key == "view") {
      if (words.size() != 2 || !number(words[0], -32768, 32767, &a) ||
          !number(words[1], -32768, 32767, &b))
        return fail("view takes a column and a row");
      lt.has_view = true;
      lt.sx = int(a);
      lt.sy = int(b);
    } else if (key == "pause") {
      if (words.size() != 1 || !number(words[0], -32768, 32767, &a))
        return fail("pause takes a number of frames");
      lt.pause = int(a);
    } else if (key == "marker") {
      if (words.size() != 1 || !number(words[0], 0, 65535, &a))
        return fail("marker takes a number from 0 to 65535");
      lt.marker = int(a);
    } else if (key == "solution") {
      // Several solution lines add up, joined by a blank: "solution U3" and "solution R2" give "U3
      // R2".
      for (const std::string& w : words) lt.solution += (lt.solution.empty() ? "" : " ") + w;
    } else if (key == "solution2") {
      for (const std::string& w : words) lt.solution2 += (lt.solution2.empty() ? "" : " ") + w;
    } else if (key == "map") {
      if (!lt.rows.empty()) return fail("a second map");
      in_map = true;
    } else if (key == "cell") {
      if (words.size() != 3 || !number(words[0], 0, 32767, &a) || !number(words[1], 0, 32767, &b))
        return fail("cell takes a column, a row and a byte (cell 3 4 0x81)");
      long v;
      if (!number(words[2], 0, 255, &v)) return fail("the byte of a cell is 0..255 (0x00..0xff)");
      // Only stored here; whether the cell lies in the map is tested after the loop, because a
      // cell line may come before the map.
      lt.cells.push_back({int(a), int(b), uint8_t(v)});
    } else {
      return fail("unknown keyword \"" + key + "\"");
    }
  }
  if (lt.rows.empty()) {
    lineno = 0;
    return fail("no map (a line \"map\", then one line per row)");
  }
  for (const auto& c : lt.cells)
    if (c.y >= int(lt.rows.size()) || c.x >= int(lt.rows[0].size())) {
      lineno = 0;
      return fail("cell " + std::to_string(c.x) + " " + std::to_string(c.y) +
                  " lies outside the map");
    }
  *out = lt;
  return true;
}

bool read_level_text(const std::string& path, LevelText* out, std::string* err) {
  // The largest real text level (150 x 150 with a "cell" line for every
  // cell) stays well under this size.
  constexpr uint64_t kMaxLevelText = 4u << 20;
  std::string text, decoded, why;
  if (!host::read_regular_file(host_path(path), kMaxLevelText, &text, &why)) {
    *err = path + ": cannot read the file: " + why;
    return false;
  }
  // Saved in UTF-8 or in code page 850: read in code page 850.
  if (host::cp850::decode_if_utf8(text, &decoded)) text = decoded;
  return parse_level_text(text, path, out, err);
}

// Writes what parse_level_text reads back. Lines that would only repeat a default are left out,
// and the cell lines follow the map.
std::string format_level_text(const LevelText& lt) {
  std::string s;
  if (!lt.title.empty()) s += "title " + lt.title + "\n";
  s += "diamonds " + std::to_string(lt.nrdiam1) + "\n";
  // An absent diamonds2 line makes text_to_cave use the first quota for both games, so it is
  // written only when the two differ, as with 10 and 8.
  if (lt.nrdiam2 >= 0 && lt.nrdiam2 != lt.nrdiam1)
    s += "diamonds2 " + std::to_string(lt.nrdiam2) + "\n";
  if (lt.has_view) s += "view " + std::to_string(lt.sx) + " " + std::to_string(lt.sy) + "\n";
  if (lt.pause) s += "pause " + std::to_string(lt.pause) + "\n";
  if (lt.marker) s += "marker " + std::to_string(lt.marker) + "\n";
  if (!lt.solution.empty()) s += "solution " + lt.solution + "\n";
  if (!lt.solution2.empty()) s += "solution2 " + lt.solution2 + "\n";
  s += "map\n";
  for (const auto& r : lt.rows) s += r + "\n";
  s += "end\n";
  for (const auto& c : lt.cells) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "cell %d %d 0x%02x\n", c.x, c.y, c.byte);
    s += buf;
  }
  return s;
}

// Fills the cave, its size, the quotas and the view in the game's globals. lt must have at least
// one row, which parse_level_text guarantees.
bool text_to_cave(const LevelText& lt, std::string* err) {
  const long w = long(lt.rows[0].size()), h = long(lt.rows.size());
  // Tested before any global changes, so a map that is too large leaves the previous cave in
  // place. The sides are limited to 32767 because CAVE_LX and CAVE_LY are set as 16-bit signed
  // values.
  if (w * h > CAVE_SIZE || w > 32767 || h > 32767) {
    *err = "the map has " + std::to_string(w) + " x " + std::to_string(h) + " = " +
           std::to_string(w * h) + " cells, more than the " + std::to_string(CAVE_SIZE) +
           " a cave holds";
    return false;
  }
  CAVE_LX = int16_t(w);
  CAVE_LY = int16_t(h);
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      char c = lt.rows[y][x];
      // The unknown mark has no code, so the cell is EMPTY until a cell line gives its byte.
      int code = c == kUnknown ? EMPTY : legend_code(c);
      CAVE[y * w + x] = uint8_t(code);
    }
  // The view is centred on player 1's start as the picture shows it.
  const int32_t start = find_start_cell(1);
  // The start is an index counted row by row: in a cave 40 wide, 125 is column 5, row 3. Without a
  // start, column 0 and row 0 are used.
  const int start_x = start < 0 ? 0 : int(start % w), start_y = start < 0 ? 0 : int(start / w);
  // Must follow the filling of the map, since these bytes replace what the characters put there.
  // If two lines name one cell, the later one stays.
  for (const auto& c : lt.cells) CAVE[c.y * w + c.x] = c.byte;
  NRDIAM1 = uint16_t(lt.nrdiam1);
  NRDIAM2 = uint16_t(lt.nrdiam2 >= 0 ? lt.nrdiam2 : lt.nrdiam1);
  // A start in column 5 gives SX = -2; the view may begin outside the cave.
  SX = int16_t(lt.has_view ? lt.sx : start_x - 7);
  SY = int16_t(lt.has_view ? lt.sy : start_y - 3);
  return true;
}

// Reads the cave from the globals; pause and marker are parameters because they are not taken from
// there. The view is always marked as given, so writing the level back keeps SX and SY and does
// not derive them from the start.
LevelText cave_to_text(int pause, int marker) {
  LevelText lt;
  lt.nrdiam1 = NRDIAM1;
  lt.nrdiam2 = NRDIAM2;
  lt.has_view = true;
  lt.sx = SX;
  lt.sy = SY;
  lt.pause = pause;
  lt.marker = marker;
  for (int y = 0; y < CAVE_LY; ++y) {
    std::string row;
    for (int x = 0; x < CAVE_LX; ++x) {
      uint8_t b = CAVE[y * CAVE_LX + x];
      char c = legend_char(b);
      if (!c) {
        // Flag bits, or a code without an element: the map shows the
        // element (or '?') and a cell line keeps the byte.
        char base = legend_char(b & CODE_MASK);
        c = base ? base : kUnknown;
        lt.cells.push_back({x, y, b});
      }
      row += c;
    }
    lt.rows.push_back(row);
  }
  return lt;
}

// Only s is folded to lower case, so tail must be given in lower case: "CAVE.GVC" ends with
// ".gvc".
static bool ends_with(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
      return false;
  return true;
}

// On success the level is in the game's globals as well as in *lt, whichever kind of file it was.
// Any name that does not end in .gvc is read as text.
bool load_level(const std::string& path, LevelText* lt, std::string* err) {
  if (ends_with(path, ".gvc")) return load_level_file(path, lt, err);
  if (!read_level_text(path, lt, err)) return false;
  // text_to_cave does not know the file, so its message gets the path here; the other two loaders
  // have already put it in theirs.
  if (!text_to_cave(*lt, err)) {
    *err = path + ": " + *err;
    return false;
  }
  return true;
}

bool load_level_file(const std::string& path, LevelText* lt, std::string* err) {
  {
    int16_t pause = 0;
    int16_t r = READ_LEVEL(dos_name(path).c_str(), &pause);
    if (r == -1) {
      *err = path + ": cannot open the level file";
      return false;
    }
    // Comes before the size test: with an incomplete header the width and height mean nothing, and
    // the short file is the better message.
    if (LEVEL_HEADER_READ < 16) {
      *err = path + ": file too short for the 16-byte header";
      return false;
    }
    if (r == -2) {
      *err = path + ": invalid size " + std::to_string(LEVEL_FILE_LX) + " x " +
             std::to_string(LEVEL_FILE_LY);
      return false;
    }
    // A cave of 40 x 22 needs 880 cell bytes; with 879 the level is refused and *lt is not filled.
    if (long(LEVEL_CELLS_READ) < long(CAVE_LX) * CAVE_LY) {
      *err = path + ": file too short: " + std::to_string(CAVE_LX) + " x " +
             std::to_string(CAVE_LY) + " needs " + std::to_string(long(CAVE_LX) * CAVE_LY) +
             " cell bytes, it has " + std::to_string(LEVEL_CELLS_READ);
      return false;
    }
    *lt = cave_to_text(pause, LEVEL_MARKER);
    return true;
  }
}

bool save_level_file(const std::string& path, int marker, int pause, std::string* err) {
  // Cleared so that write_reason does not report an older error; if errno stays 0, it goes by the
  // DOS error code.
  errno = 0;
  if (WRITE_LEVEL_AS(dos_name(path).c_str(), uint16_t(marker), int16_t(pause)) != 0) {
    *err = path + ": cannot write the level file: " + write_reason();
    return false;
  }
  return true;
}

// Turns the short form into one character per move: "U3 r." becomes "UUUR.". Small letters are
// accepted and *moves is set only when the whole text was good.
bool expand_solution(const std::string& text, std::string* moves, std::string* err) {
  std::string m;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    char u = char(std::toupper(static_cast<unsigned char>(c)));
    if (u != 'U' && u != 'D' && u != 'L' && u != 'R' && u != '.') {
      *err = std::string("the solution holds '") + c + "'; moves are U D L R and . (wait)";
      return false;
    }
    ++i;
    long count = 1;
    // The count must follow its letter directly, so in "U 3" the 3 is refused as a move. No digits
    // mean 1, and "U0" adds nothing.
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      count = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        count = count * 10 + (text[i] - '0');
        // Tested after each digit, so count stops growing just past 100000 and cannot overflow
        // however many digits follow.
        if (count > 100000) {
          *err = "a repeat count in the solution is too large";
          return false;
        }
        ++i;
      }
    }
    m.append(size_t(count), u);
  }
  *moves = m;
  return true;
}

}  // namespace gvtool
