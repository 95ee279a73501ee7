// level_files.cpp - the page's way for custom levels to leave the browser and
// come into it: the list of custom levels (to export one), and the import of
// a level file, checked as the game reads a custom level before it plays it.
// Called by the page (web/index.html) between two of the game's own steps,
// so whatever the check reads into the cave is put back before the game goes
// on.
//
// Owns: nothing kept between calls.
#include <dirent.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cave/engine.h"
#include "cave/level_check.h"
#include "cave/levels.h"
#include "base/settings.h"
#include "cave/view.h"
#include "platform/zor_bfnc.h"

namespace {

// The custom levels' folder as the machine names it: GVC_PATH with its DOS
// separators turned.
std::string custom_dir() {
  std::string dir = GVC_PATH;
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir;
}

void add_levels(const std::string& dir, std::set<std::string>* names) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > 4 && n[0] != '.' && n.compare(n.size() - 4, 4, ".gvc") == 0)
      names->insert(n.substr(0, n.size() - 4));
  }
  ::closedir(d);
}

// The cave and every field a read fills, kept while a file is checked.
struct CaveState {
  std::vector<uint8_t> cave{CAVE, CAVE + CAVE_SIZE};
  int16_t lx = CAVE_LX, ly = CAVE_LY, sx = SX, sy = SY;
  uint16_t d1 = NRDIAM1, d2 = NRDIAM2;
  uint16_t marker = LEVEL_MARKER, header = LEVEL_HEADER_READ, cells = LEVEL_CELLS_READ;
  int16_t file_lx = LEVEL_FILE_LX, file_ly = LEVEL_FILE_LY;
  uint16_t error = DOS_LASTERROR;
  ~CaveState() {
    std::memcpy(CAVE, cave.data(), CAVE_SIZE);
    CAVE_LX = lx;
    CAVE_LY = ly;
    SX = sx;
    SY = sy;
    NRDIAM1 = d1;
    NRDIAM2 = d2;
    LEVEL_MARKER = marker;
    LEVEL_HEADER_READ = header;
    LEVEL_CELLS_READ = cells;
    LEVEL_FILE_LX = file_lx;
    LEVEL_FILE_LY = file_ly;
    DOS_LASTERROR = error;
  }
};

// Why the level file at path (a name the file layer takes) cannot be played
// as a custom level; "" when it can.
std::string level_refusal(const char* path) {
  CaveState kept;
  uint8_t head[2] = {0xff, 0xff};
  const DOSFILE h = OPENH(path, 0x92);
  if (h == 0) return "it cannot be read";
  const uint16_t got = READH(h, 2, head);
  CLOSEH(h);
  if (got < 2 || head[0] != 0 || head[1] != 0)
    return "it is not a level file (a level starts with the word 0)";
  int16_t pause = 0;
  const int16_t read = READ_LEVEL(path, &pause);
  char why[160];
  if (read == -1) return "it cannot be read";
  if (read == -2 || LEVEL_HEADER_READ < 16) {
    if (LEVEL_HEADER_READ < 16) return "it is shorter than a level's header";
    std::snprintf(why, sizeof why, "its size, %d x %d cells, cannot be a cave (at most %d cells)",
                  LEVEL_FILE_LX, LEVEL_FILE_LY, CAVE_SIZE);
    return why;
  }
  if (LEVEL_CELLS_READ < CAVE_LX * CAVE_LY) {
    std::snprintf(why, sizeof why, "it holds %u of the %d cells of its %d x %d cave",
                  LEVEL_CELLS_READ, CAVE_LX * CAVE_LY, CAVE_LX, CAVE_LY);
    return why;
  }
  const level_findings f = check_level();
  if (f.starts1 == 0) return "it has no start for player 1";
  if (f.exits == 0) return "it has no exit";
  return "";
}

// A name the level can be loaded by: typed into the editor (26 characters
// at most), no folder in it.
std::string name_refusal(const std::string& name) {
  if (name.empty()) return "its name is empty";
  if (name.size() > 26) return "its name is longer than the 26 letters the editor can type";
  if (name[0] == '.') return "its name starts with a dot";
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c >= 0x7F)
      return "its name holds a character the game cannot type (letters, digits, - and _ are fine)";
  return "";
}

std::string g_answer;

}  // namespace

// The custom levels the game can load, by name, one a line (the shipped
// ones and the player's own).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gvweb_custom_levels() {
  std::set<std::string> names;
  const std::string dir = custom_dir();
  add_levels(dir, &names);
  const std::string mine = user_files_dir();
  if (!mine.empty()) add_levels(mine + "/" + dir, &names);
  g_answer.clear();
  for (const std::string& n : names) g_answer += n + "\n";
  return g_answer.c_str();
}

// Where the custom level of that name is read from (the player's own first,
// as the game looks), "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gvweb_custom_level_path(const char* name) {
  const std::string rel = custom_dir() + name + ".gvc";
  const std::string mine = user_files_dir() + "/" + rel;
  g_answer.clear();
  if (FILE* f = std::fopen(mine.c_str(), "rb")) {
    std::fclose(f);
    g_answer = mine;
  } else if (FILE* g = std::fopen(rel.c_str(), "rb")) {
    std::fclose(g);
    g_answer = rel;
  }
  return g_answer.c_str();
}

// The level file at path (written there by the page) as the custom level
// name: "" when it was taken, else why it was refused (and nothing changed).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gvweb_import_level(const char* name, const char* path) {
  g_answer = name_refusal(name);
  if (g_answer.empty() && gvweb_custom_level_path(name)[0] != 0)
    g_answer = "a custom level of that name is already there (rename the file to keep both)";
  if (g_answer.empty()) g_answer = level_refusal(path);
  if (!g_answer.empty()) return g_answer.c_str();
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  std::string dos = std::string(GVC_PATH) + name + ".gvc";
  const DOSFILE h = CREATEH_SAFE(dos.c_str());
  bool ok = h != 0;
  for (size_t at = 0; ok && at < bytes.size(); at += 32768) {
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(32768, bytes.size() - at));
    ok = WRITEH(h, n, bytes.data() + at) == n;
  }
  if (h != 0 && ok)
    ok = COMMITH(h) == 1;
  else if (h != 0)
    ABORTH(h);
  g_answer = ok ? "" : "it could not be written to the custom levels";
  return g_answer.c_str();
}
