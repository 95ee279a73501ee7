// data_search.cpp - where the game's data is when no directory is named: the
// current directory if it holds a whole game, else the data installed beside
// the program (../share/gravonite from its own directory, so an installed or
// unpacked package works wherever its prefix is), else the system's data
// directories ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share).
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/backend.h"

namespace host::detail {

bool has_entry(const std::string& dir, const char* name, bool directory) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name) != 0) continue;
    struct stat st;
    if (::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) == directory) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

namespace {

// The entry of dir named `name` in any case, as it is spelled on disk (name
// itself when there is none).
std::string entry_name(const std::string& dir, const char* name) {
  std::string found = name;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (::strcasecmp(e->d_name, name) == 0) {
        found = e->d_name;
        break;
      }
    ::closedir(d);
  }
  return found;
}

std::string program_dir() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string exe(buf.data(), size_t(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

bool has_game_data(const std::string& dir) {
  return has_entry(dir, "gfx", true) || has_entry(dir, "game.cfg", false);
}

bool holds_whole_game(const std::string& dir) {
  return has_entry(dir, "game.cfg", false) && has_entry(dir, "levels", true) &&
         has_entry(dir, "gfx", true) &&
         has_entry(dir + "/" + entry_name(dir, "gfx"), "p_star.vgi", false);
}

std::vector<std::string> data_dir_candidates() {
  std::vector<std::string> out;
  std::string here = program_dir();
  // ../share/gravonite from the program's directory, spelled without the
  // "..", as messages show it.
  if (!here.empty()) out.push_back(here.substr(0, here.rfind('/')) + "/share/gravonite");
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::string dirs = xdg != nullptr && *xdg ? xdg : "/usr/local/share:/usr/share";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t colon = dirs.find(':', pos);
    if (colon == std::string::npos) colon = dirs.size();
    std::string d = dirs.substr(pos, colon - pos);
    if (!d.empty() && d[0] == '/') out.push_back(d + "/gravonite");
    pos = colon + 1;
  }
  return out;
}

std::string find_data_dir() {
  for (const std::string& d : data_dir_candidates())
    if (holds_whole_game(d)) return d;
  return "";
}

}  // namespace host::detail

namespace host {

bool holds_whole_game(const std::string& dir) {
  return detail::holds_whole_game(dir);
}

std::string installed_data_dir() {
  return detail::find_data_dir();
}

}  // namespace host
