// Every standard level is sound and its solution wins it: gvtool check on the
// shipped file, the solution played with the game's rules (gvtool simulate),
// and the same solution played through the real game, headless, from the
// main menu (gvtool replay).
#include <dirent.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> level_sources() {
  std::vector<std::string> out;
  std::string dir = std::string(GV_SOURCE_DIR) + "/assets/levels";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".txt" && n[0] >= '0' && n[0] <= '9')
        out.push_back(n);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Runs a command; its exit code, and its output in *text.
int run(const std::string& cmd, std::string* text) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  text->clear();
  while (std::fgets(buf, sizeof buf, p)) *text += buf;
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string number_of(const std::string& file) {
  std::string n = file.substr(0, file.find('.'));
  while (n.size() > 1 && n[0] == '0') n.erase(0, 1);
  return n;
}

class StandardLevel : public ::testing::TestWithParam<std::string> {
 protected:
  std::string src() const { return std::string(GV_SOURCE_DIR) + "/assets/levels/" + GetParam(); }
  std::string shipped() const {
    return std::string(GV_DATA_DIR) + "/levels/" + number_of(GetParam()) + ".gvc";
  }
};

TEST_P(StandardLevel, PassesTheChecks) {
  std::string out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " check " + shipped(), &out), 0) << out;
}

TEST_P(StandardLevel, SolutionWinsWithTheGameRules) {
  std::string out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " simulate " + src(), &out), 0) << out;
}

TEST_P(StandardLevel, SolutionWinsInTheRealGame) {
  std::string out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " replay " + src() + " --game " + GV_GRAVONITE_BIN +
                    " --data " + GV_DATA_DIR,
                &out),
            0)
      << out;
  EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
}

// From level 2 on a level asks for fewer diamonds than its cave holds (the
// hunters a wave can turn count too), so one missed diamond is not the end;
// the large levels from 15 on leave two or more in their diamonds alone.
TEST_P(StandardLevel, LeavesDiamondsToSpare) {
  const int level = std::stoi(number_of(GetParam()));
  if (level < 2) GTEST_SKIP() << "the first level asks for all five";
  std::string out;
  ASSERT_EQ(run(std::string(GV_GVTOOL_BIN) + " check " + shipped(), &out), 0) << out;
  int quota = 0, diamonds = 0, chasers = 0;
  const size_t at = out.find("quota ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_GE(
      std::sscanf(out.c_str() + at, "quota %d of %d diamonds + %d", &quota, &diamonds, &chasers), 2)
      << out;
  EXPECT_LT(quota, diamonds + chasers) << out;
  if (level >= 15) {
    EXPECT_GE(diamonds - quota, 2) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, StandardLevel, ::testing::ValuesIn(level_sources()),
                         [](const auto& p) { return "level" + number_of(p.param); });

// A solution that stops short is reported as a failure by both players.
TEST(StandardLevelReplay, AnUnfinishedSolutionFails) {
  std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt", out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " simulate " + src + " --moves 'D R5'", &out), 1)
      << out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " replay " + src + " --moves 'D R5' --game " +
                    GV_GRAVONITE_BIN + " --data " + GV_DATA_DIR,
                &out),
            1)
      << out;
  EXPECT_NE(out.find("NOT completed"), std::string::npos) << out;
}

// A solution timed for another speed is played by a game that ticks at that
// speed: the game directory's configuration gets the speed asked for.
TEST(StandardLevelReplay, AnotherSpeedIsPlayedAtThatSpeed) {
  std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/02.txt", out;
  for (const char* speed : {"3", "10"}) {
    EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " replay " + src + " --speed " + speed + " --game " +
                      GV_GRAVONITE_BIN + " --data " + GV_DATA_DIR,
                  &out),
              0)
        << "speed " << speed << ": " << out;
    EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
  }
}

}  // namespace
