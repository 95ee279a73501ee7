// The game's modules stand on each other in layers: no module includes a
// module that, directly or through others, includes it back. A module is a
// header of game/ with the sources named after it (rules.h, rules.cpp,
// rules_moves.cpp, ...).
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

}  // namespace
