// The tree's structure: the game's modules stand on each other in layers (no
// module includes a module that, directly or through others, includes it
// back; a module is a header of game/ with the sources named after it:
// rules.h, rules.cpp, rules_moves.cpp, ...), and the only names C++ reserves
// are the design's own (the list in docs/ARCHITECTURE.md, "Names").
#include <gtest/gtest.h>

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

using Graph = std::map<std::string, std::set<std::string>>;

Graph module_graph() {
  const fs::path dir = fs::path(GV_SOURCE_DIR) / "game";
  std::set<std::string> headers;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".h") headers.insert(e.path().stem().string());
  // The longest header name the file's name is, or starts with before a '_'.
  auto module_of = [&](const std::string& stem) {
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
  const std::regex include("#include \"([a-z0-9_]+)\\.h\"");
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string from = module_of(e.path().stem().string());
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), include), end; it != end; ++it) {
      const std::string to = (*it)[1];
      if (headers.count(to) && to != from) g[from].insert(to);
    }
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
  ASSERT_GT(g.size(), 5u);  // the sources were found
  ASSERT_TRUE(g.count("rules") && g.at("rules").count("engine"));
  for (const auto& [from, tos] : g)
    for (const std::string& to : tos) {
      std::set<std::string> seen;
      const std::vector<std::string> back = path_back(g, from, to, &seen);
      std::string text;
      for (const std::string& m : back) text += " -> " + m;
      EXPECT_TRUE(back.empty()) << from << text;
    }
}

// Identifiers with a leading underscore and a capital, or with two
// underscores, in the sources of game/, lib/ and tools/gvtool/.
TEST(Names, TheReservedOnesAreTheDesignsOwn) {
  const std::set<std::string> allowed = {"_SPEED_", "_ARGS", "_ABS", "_DIV", "_IDIV", "_IMOD",
                                         "_MUL", "_VE_X1", "_VE_Y1", "_VE_X2", "_VE_Y2", "SB__INIT",
                                         // the compiler's own
                                         "__m128i", "__builtin_clz", "__SSE2__"};
  const std::regex reserved("\\b(_[A-Z][A-Za-z0-9_]*|[A-Za-z0-9]*__[A-Za-z0-9_]*)\\b");
  std::set<std::string> found;
  size_t files = 0;
  for (const char* sub : {"game", "lib", "tools/gvtool"}) {
    for (const auto& e : fs::directory_iterator(fs::path(GV_SOURCE_DIR) / sub)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), reserved), end; it != end; ++it)
        if (!allowed.count((*it)[1])) found.insert((*it)[1].str() + " in " + e.path().string());
    }
  }
  EXPECT_GT(files, 40u);
  for (const std::string& f : found) ADD_FAILURE() << "a reserved name: " << f;
}

}  // namespace
