// gvtool solve: it finds moves that gvtool simulate accepts, proves a level
// without a way to its diamonds unsolvable, stops at its time and state
// limits, refuses bad input, and finds the same moves at every run and
// with any number of worker processes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "gvtest.h"

namespace {

int run(const std::string& cmd, std::string* out) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  out->clear();
  while (std::fgets(buf, sizeof buf, p)) *out += buf;
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string last_line(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  const size_t nl = s.find_last_of('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

// A rock that falls out of the way at the first tick, two
// diamonds, and a "solution" line that goes nowhere: the solver must not
// take it.
const char* const kSolvable =
    "diamonds 2\n"
    "solution L\n"
    "map\n"
    "#########\n"
    "#1...o..#\n"
    "#.##. .*#\n"
    "#..*#...#\n"
    "#######X#\n"
    "#########\n";

// The only diamond is behind steel.
const char* const kWalledIn =
    "diamonds 1\n"
    "map\n"
    "########\n"
    "#1..#*##\n"
    "#...####\n"
    "#....X.#\n"
    "########\n";

// A wide field of earth with its diamond out of reach: every cell dug or not
// is another state, far more than any limit.
std::string field() {
  std::string s = "diamonds 1\nmap\n" + std::string(40, '#') + "\n";
  for (int y = 0; y < 18; ++y) s += "#" + std::string(38, '.') + "#\n";
  s[s.find('.')] = '1';
  s += "#" + std::string(36, '.') + "#X#\n";
  s += std::string(37, '#') + "*##\n" + std::string(40, '#') + "\n";
  return s;
}

class Solve : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gvtool-solve-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string o;
    run("rm -rf " + dir_, &o);
  }
  std::string level(const std::string& name, const std::string& text) const {
    const std::string p = dir_ + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return gvtest::shell_quote(p);
  }
  std::string solve(const std::string& args) const {
    return gvtest::shell_quote(GV_GVTOOL_BIN) + " solve " + args;
  }
  std::string dir_;
};

TEST_F(Solve, FindsMovesThatSimulateCompletes) {
  const std::string lv = level("a.txt", kSolvable);
  std::string out;
  ASSERT_EQ(run(solve(lv + " --quiet"), &out), 0) << out;
  EXPECT_NE(out.find("solved: "), std::string::npos) << out;
  EXPECT_NE(out.find("states searched"), std::string::npos) << out;
  const std::string moves = last_line(out);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.find_first_not_of("UDLR.0123456789 "), std::string::npos) << moves;
  std::string sim;
  EXPECT_EQ(run(gvtest::shell_quote(GV_GVTOOL_BIN) + " simulate " + lv + " --moves '" + moves + "'",
                &sim),
            0)
      << sim;
  EXPECT_NE(sim.find("completed"), std::string::npos) << sim;
  // At another speed the timing differs; the moves found there hold there.
  ASSERT_EQ(run(solve(lv + " --quiet --speed 2"), &out), 0) << out;
  EXPECT_EQ(run(gvtest::shell_quote(GV_GVTOOL_BIN) + " simulate " + lv + " --speed 2 --moves '" +
                    last_line(out) + "'",
                &sim),
            0)
      << sim;
}

TEST_F(Solve, ProvesALevelUnsolvableWhenEveryStateIsSearched) {
  std::string out;
  EXPECT_EQ(run(solve(level("w.txt", kWalledIn) + " --quiet"), &out), 1) << out;
  EXPECT_NE(out.find("every state the player can reach was searched"), std::string::npos) << out;
  EXPECT_NE(out.find("the most diamonds reached: 0 of 1"), std::string::npos) << out;
}

TEST_F(Solve, StopsAtItsTimeLimitAndSaysHowFarItGot) {
  std::string out;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(run(solve(level("f.txt", field()) + " --seconds 1"), &out), 1) << out;
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(took, 30) << "a limit of 1 s";
  EXPECT_NE(out.find("no solution found in 1 s"), std::string::npos) << out;
  EXPECT_NE(out.find("the most diamonds reached: 0 of 1"), std::string::npos) << out;
}

TEST_F(Solve, ShowsProgressUnlessQuiet) {
  const std::string lv = level("f.txt", field());
  std::string out;
  EXPECT_EQ(run(solve(lv + " --seconds 3"), &out), 1) << out;
  EXPECT_NE(out.find("states ("), std::string::npos) << out;
  EXPECT_NE(out.find("best 0 of 1 diamonds"), std::string::npos) << out;
  EXPECT_EQ(run(solve(lv + " --seconds 2 --quiet"), &out), 1) << out;
  EXPECT_EQ(out.find("best 0 of 1"), std::string::npos) << out;
}

TEST_F(Solve, SameLimitInStatesSameResultForAnyThreadCount) {
  const std::string lv = level("f.txt", field());
  std::string a, b;
  EXPECT_EQ(run(solve(lv + " --states 3000 --quiet"), &a), 1) << a;
  EXPECT_EQ(run(solve(lv + " --states 3000 --quiet"), &b), 1) << b;
  EXPECT_NE(a.find("no solution found in 3000 states (3000 states, depth"), std::string::npos) << a;
  // All but the time and the rate.
  auto figures = [](const std::string& s) {
    return std::regex_replace(s, std::regex("[0-9.]+ s(, | \\()[0-9]+ states a second"), "");
  };
  EXPECT_EQ(figures(a), figures(b));
  // Worker processes search the same states in the same order.
  EXPECT_EQ(run(solve(lv + " --states 3000 --quiet --threads 3"), &b), 1) << b;
  EXPECT_EQ(figures(a), figures(b));
  const std::string solvable = level("a.txt", kSolvable);
  EXPECT_EQ(run(solve(solvable + " --quiet --states 100000"), &a), 0) << a;
  EXPECT_EQ(run(solve(solvable + " --quiet --states 100000 --threads 4"), &b), 0) << b;
  EXPECT_EQ(figures(a), figures(b));
  ASSERT_EQ(run(solve(solvable + " --quiet --threads 2"), &b), 0) << b;
  EXPECT_EQ(last_line(a), last_line(b));
}

TEST_F(Solve, RefusesBadInput) {
  const std::string lv = level("a.txt", kSolvable);
  struct Case {
    std::string args, says;
  };
  const Case cases[] = {
      {"", "which level?"},
      {gvtest::shell_quote(dir_ + "/none.txt"), "none.txt"},
      {lv + " --speed 0", "--speed takes 1 to 100 frames"},
      {lv + " --seconds", "--seconds needs a value"},
      {lv + " --seconds soon", "--seconds takes a number of seconds"},
      {lv + " --states 0", "--states takes a number of states"},
      {lv + " --moves2 R2x", "player 2"},
      {lv + " --fast", "unknown option --fast"},
      {lv + " --threads 0", "--threads takes 1 to 64"},
      {lv + " " + lv, "one level at a time"},
      {level("n.txt", "diamonds 0\nmap\n#####\n#..X#\n#####\n"), "not playable"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(solve(c.args), &out), 2) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
