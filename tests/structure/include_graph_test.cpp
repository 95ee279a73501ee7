// The tree's structure. The layers stand on each other, lowest first:
//
//   host  <  platform  <  game/base, game/cave  <  game/screen  <  game/play
//         <  game/editor  <  game/shell
//
// A file includes only its own layer and the layers below it (game/base and
// game/cave stand side by side and see neither the other), always by its
// qualified path ("host/host.h", "platform/zor_v13.h", "cave/engine.h");
// inside the host, a backend (host/window, host/headless, host/terminal,
// host/browser), the network play (host/network) or the background work
// (host/process) sees what all share and
// its own folder, and the shared part sees none of them. Above the host only
// its interface is seen, and no window library. No module includes a module
// that, directly or through others, includes it back (a module is a header
// with the sources named after it: rules.h, rules.cpp, rules_moves.cpp, ...),
// no folder holds more than two dozen C++ files, and the only names C++
// reserves are the design's own (the list in docs/ARCHITECTURE.md, "Names").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = GV_SOURCE_DIR;

// The source folders of the layers, with their floor (lower is further down).
// host/ itself is the backends' shared part.
const std::map<std::string, int> kFloors = {
    {"host", 0},         {"host/window", 0},  {"host/headless", 0}, {"host/terminal", 0},
    {"host/browser", 0}, {"host/network", 0}, {"host/process", 0},  {"platform", 1},
    {"game/base", 2},    {"game/cave", 2},    {"game/screen", 3},   {"game/play", 4},
    {"game/editor", 5},  {"game/shell", 6},
};

// What the layers above the host may include of it.
const std::set<std::string> kHostInterface = {"host/host.h", "host/cp850.h"};

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_source(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

struct Include {
  std::string from;    // the including file, relative to the source root
  std::string folder;  // its folder
  std::string text;    // what it names
  std::string target;  // the file that names, relative to the source root ("" if none)
};

// Every quoted include of every file of the layers, resolved as the build
// resolves it: from the source root, or from game/ (the game's floors).
// Generated headers ("generated/...") resolve to nothing and are left out.
std::vector<Include> layer_includes() {
  std::vector<Include> all;
  const std::regex include("#include \"([^\"]+)\"");
  for (const auto& [folder, floor] : kFloors) {
    for (const auto& e : fs::directory_iterator(kRoot / folder)) {
      if (!e.is_regular_file() || !is_source(e.path())) continue;
      const std::string s = read_file(e.path());
      for (std::sregex_iterator it(s.begin(), s.end(), include), end; it != end; ++it) {
        Include inc;
        inc.from = fs::relative(e.path(), kRoot).generic_string();
        inc.folder = folder;
        inc.text = (*it)[1];
        if (inc.text.rfind("generated/", 0) == 0) continue;
        if (fs::exists(kRoot / inc.text))
          inc.target = inc.text;
        else if (fs::exists(kRoot / "game" / inc.text))
          inc.target = "game/" + inc.text;
        all.push_back(inc);
      }
    }
  }
  return all;
}

TEST(Layers, EveryIncludeNamesItsLayer) {
  const std::vector<Include> all = layer_includes();
  ASSERT_GT(all.size(), 100u);  // the sources were found
  for (const Include& inc : all) {
    // Resolved from the right root: not "game/cave/engine.h", not a bare
    // "engine.h" found beside the file.
    EXPECT_FALSE(inc.target.empty()) << inc.from << " includes \"" << inc.text
                                     << "\", which is not a qualified path of the tree";
    EXPECT_NE(inc.text.rfind("game/", 0), 0u)
        << inc.from << " names \"" << inc.text << "\": a game header is reached from game/";
  }
}

TEST(Layers, NoArrowRunsBackUp) {
  size_t across = 0;
  for (const Include& inc : layer_includes()) {
    if (inc.target.empty()) continue;
    const std::string to = fs::path(inc.target).parent_path().generic_string();
    if (to == inc.folder) continue;
    ASSERT_TRUE(kFloors.count(to))
        << inc.from << " includes " << inc.target << ", which is outside the layers";
    ++across;
    const int from_floor = kFloors.at(inc.folder), to_floor = kFloors.at(to);
    if (from_floor == 0) {
      // Inside the host: a backend sees the shared part, the shared part no backend.
      EXPECT_EQ(to, "host") << inc.from << " includes " << inc.target
                            << ": a backend is seen by no other part of the host";
      continue;
    }
    EXPECT_LT(to_floor, from_floor)
        << inc.from << " includes " << inc.target << ": " << to << " is not below " << inc.folder;
    if (to_floor == 0) {
      EXPECT_TRUE(kHostInterface.count(inc.target))
          << inc.from << " includes " << inc.target
          << ", which is the host's own (above it, only host/host.h and host/cp850.h)";
    }
  }
  EXPECT_GT(across, 50u);
}

// Nothing above the host names a window library, a picture library or the
// browser's toolchain (the build refuses it too: their include folders are
// the host target's private ones).
TEST(Layers, OnlyTheHostSeesTheWindowLibraries) {
  const std::regex system("#include <(SDL[^>]*|X11/[^>]*|emscripten[^>]*|png\\.h)>");
  size_t files = 0;
  for (const auto& [folder, floor] : kFloors) {
    if (floor == 0) continue;
    for (const auto& e : fs::directory_iterator(kRoot / folder)) {
      if (!e.is_regular_file() || !is_source(e.path())) continue;
      ++files;
      const std::string s = read_file(e.path());
      std::smatch m;
      EXPECT_FALSE(std::regex_search(s, m, system))
          << e.path().generic_string() << " includes <" << m[1] << ">";
    }
  }
  EXPECT_GT(files, 60u);
}

using Graph = std::map<std::string, std::set<std::string>>;

// The modules of every layer and which include which: "cave/engine" ->
// "platform/zor_bfnc", ...
Graph module_graph() {
  std::set<std::string> headers;  // "game/cave/engine", "host/host", ...
  for (const auto& [folder, floor] : kFloors)
    for (const auto& e : fs::directory_iterator(kRoot / folder))
      if (e.path().extension() == ".h") headers.insert(folder + "/" + e.path().stem().string());
  // The longest header of the file's folder the file's name is, or starts
  // with before a '_'. In the host, whose one interface host.h every part
  // of it serves, a source is its own module (host_start.cpp is not host.h).
  auto module_of = [&](const std::string& path) {
    const fs::path p(path);
    const std::string stem = p.parent_path().generic_string() + "/" + p.stem().string();
    if (path.rfind("host/", 0) == 0) return stem;
    std::string best = stem;
    size_t len = 0;
    for (const std::string& h : headers)
      if ((stem == h || stem.rfind(h + "_", 0) == 0) && h.size() > len) {
        best = h;
        len = h.size();
      }
    return best;
  };
  Graph g;
  for (const Include& inc : layer_includes()) {
    if (inc.target.empty() || fs::path(inc.target).extension() != ".h") continue;
    const std::string from = module_of(inc.from);
    const std::string to = module_of(inc.target);
    if (to != from) g[from].insert(to);
  }
  return g;
}

// A path from `to` back to `from`, or empty.
std::vector<std::string> path_back(const Graph& g, const std::string& from, const std::string& to,
                                   std::set<std::string>* seen) {
  if (to == from) return {from};
  if (!seen->insert(to).second) return {};
  auto it = g.find(to);
  if (it == g.end()) return {};
  for (const std::string& next : it->second) {
    std::vector<std::string> p = path_back(g, from, next, seen);
    if (!p.empty()) {
      p.insert(p.begin(), to);
      return p;
    }
  }
  return {};
}

TEST(IncludeGraph, NoModuleIncludesOneThatIncludesItBack) {
  const Graph g = module_graph();
  ASSERT_GT(g.size(), 30u);  // the sources were found
  ASSERT_TRUE(g.count("game/play/rules") && g.at("game/play/rules").count("game/cave/engine"));
  ASSERT_TRUE(g.count("platform/zor_v13") && g.at("platform/zor_v13").count("host/host"));
  for (const auto& [from, tos] : g)
    for (const std::string& to : tos) {
      std::set<std::string> seen;
      const std::vector<std::string> back = path_back(g, from, to, &seen);
      std::string text;
      for (const std::string& m : back) text += " -> " + m;
      EXPECT_TRUE(back.empty()) << from << text;
    }
}

// The tracked folders of the tree (build folders and hidden ones left out).
std::vector<fs::path> source_folders() {
  std::vector<fs::path> found = {kRoot};
  for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator();
       ++it) {
    if (!it->is_directory()) continue;
    const std::string name = it->path().filename().string();
    if (name.rfind('.', 0) == 0 || name.rfind("build", 0) == 0) {
      it.disable_recursion_pending();
      continue;
    }
    found.push_back(it->path());
  }
  return found;
}

TEST(Layout, NoFolderHoldsMoreThanTwoDozenSources) {
  size_t folders = 0;
  for (const fs::path& dir : source_folders()) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
        ++n;
    if (n > 0) ++folders;
    EXPECT_LE(n, 24u) << fs::relative(dir, kRoot).generic_string() << " holds " << n
                      << " C++ files";
  }
  EXPECT_GT(folders, 15u);
}

// Identifiers with a leading underscore and a capital, or with two
// underscores, in the sources of the layers and of gvtool.
TEST(Names, TheReservedOnesAreTheDesignsOwn) {
  const std::set<std::string> allowed = {"_SPEED_", "_ARGS", "_ABS", "_DIV", "_IDIV", "_IMOD",
                                         "_MUL", "_VE_X1", "_VE_Y1", "_VE_X2", "_VE_Y2", "SB__INIT",
                                         // the compiler's own
                                         "__m128i", "__builtin_clz", "__SSE2__", "__attribute__",
                                         "__EMSCRIPTEN__", "__sanitizer_set_death_callback"};
  const std::regex reserved("\\b(_[A-Z][A-Za-z0-9_]*|[A-Za-z0-9]*__[A-Za-z0-9_]*)\\b");
  std::set<std::string> found;
  size_t files = 0;
  std::vector<std::string> folders = {"tools/gvtool"};
  for (const auto& [folder, floor] : kFloors) folders.push_back(folder);
  for (const std::string& sub : folders) {
    for (const auto& e : fs::directory_iterator(kRoot / sub)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      const std::string s = read_file(e.path());
      for (std::sregex_iterator it(s.begin(), s.end(), reserved), end; it != end; ++it)
        if (!allowed.count((*it)[1])) found.insert((*it)[1].str() + " in " + e.path().string());
    }
  }
  EXPECT_GT(files, 100u);
  for (const std::string& f : found) ADD_FAILURE() << "a reserved name: " << f;
}

}  // namespace
