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

#include "gvtest.h"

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

// The programs and the data directory as words of a shell command.
const std::string kTool = gvtest::shell_quote(GV_GVTOOL_BIN);
const std::string kGame = gvtest::shell_quote(GV_GRAVONITE_BIN);
const std::string kData = gvtest::shell_quote(GV_DATA_DIR);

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
  // As words of a shell command.
  std::string src() const {
    return gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/" + GetParam());
  }
  std::string shipped() const {
    return gvtest::shell_quote(std::string(GV_DATA_DIR) + "/levels/" + number_of(GetParam()) +
                               ".gvc");
  }
};

TEST_P(StandardLevel, PassesTheChecks) {
  std::string out;
  EXPECT_EQ(run(kTool + " check " + shipped(), &out), 0) << out;
}

TEST_P(StandardLevel, SolutionWinsWithTheGameRules) {
  std::string out;
  EXPECT_EQ(run(kTool + " simulate " + src(), &out), 0) << out;
}

TEST_P(StandardLevel, SolutionWinsInTheRealGame) {
  std::string out;
  EXPECT_EQ(run(kTool + " replay " + src() + " --game " + kGame + " --data " + kData, &out), 0)
      << out;
  EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, StandardLevel, ::testing::ValuesIn(level_sources()),
                         [](const auto& p) { return "level" + number_of(p.param); });

// The levels from 2 on (the first asks for all five of its diamonds).
std::vector<std::string> level_sources_from_two() {
  std::vector<std::string> out;
  for (const std::string& l : level_sources())
    if (std::stoi(number_of(l)) >= 2) out.push_back(l);
  return out;
}

class LaterLevel : public StandardLevel {};

// From level 2 on a level asks for fewer diamonds than its cave holds (the
// hunters a wave can turn count too), so one missed diamond is not the end;
// the large levels from 15 on leave two or more in their diamonds alone.
TEST_P(LaterLevel, LeavesDiamondsToSpare) {
  const int level = std::stoi(number_of(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Shipped, LaterLevel, ::testing::ValuesIn(level_sources_from_two()),
                         [](const auto& p) { return "level" + number_of(p.param); });

// The large levels are each built around an idea (docs/LEVELS.md). A player
// who does not see it, and only walks and digs from each diamond to the
// nearest next one, never pushing a stone or setting anything off, is stuck
// short of the quota; the shipped solution wins. The walker's moves are those
// of tools/level-planner.py LEVEL --walker, kept here.
struct Walker {
  const char* level;
  const char* moves;
};
std::ostream& operator<<(std::ostream& os, const Walker& w) {
  return os << w.level;
}

const Walker kWalkers[] = {
    // The vault's roof stays shut: the bomb is never pushed into its shaft.
    {"15.txt",
     "R8 D7 L2 D3 R2 D5 R3 L7 R4 U15 R2 U10 R5 L10 R5 D10 R18 D8 R2 D7 R3 L11 R6 U15 R16 D7 L2 "
     "D3 L3 D2 R D3 R7"},
    // The plug beside the start is the nearest diamond: taken first, its rocks
    // seal the west wing.
    {"16.txt",
     "R18 U10 L R10 L U4 L4 U L6 U L3 D L2 D5 R7 D10 R4 D7 R4 D5 R2 L4 D6 L11 U7 R3 U R16 D8"},
    // The bomb never crosses the pit: no rock is pushed into it.
    {"17.txt",
     "R15 U5 R10 L12 U4 L U L3 D R U R5 D10 L15 D19 R10 D3 L3 D2 U R6 D5 R12 L15 U9 R5 U4 L9 "
     "R11 U4 R3 U R2 D R2 D4 L9 D4 L43 D3 R3 D2 L6 D4 L3 R12 L6 U9 L20 U4 R6 L13 U4 R U R3 D "
     "R3 D8 L2 D3 R2 D6 R6 L13"},
    // Every way down the shaft meets a bolt: the walker never crosses.
    {"18.txt",
     "R13 U3 R7 L14 R7 D3 R24 D3 R7 D4 L14 R3 U3 R U R3 U3 R28 U3 L2 U3 L4 U L3 D4 R16 L7 D3 "
     "R18 D3 L5 D4 R11"},
    // The earth under the bomb is never dug: the den stays shut and the gallery too.
    {"19.txt",
     "R13 U3 L7 R14 L7 D3 R3 D5 L2 D8 L8 R18 L8 U13 R19 U3 R9 L U4 L3 U L12 D5 R7 D3 R5 D5 R "
     "D8 R9 L18"},
    // The switch is never touched: every way along the lane meets a bolt.
    {"20.txt",
     "R11 U3 L2 R10 L16 R8 D3 R3 D4 R3 D9 L14 R22 L11 U13 R22 U3 L2 R11 L18 R9 D3 R30 U3 L9 "
     "R18 L9 D3 R25 U3 R8 L16 R8 D3 L6 D4 R4 D9 R6 L20"},
    // The plug is taken first and seals the west; no way down through the lanes is safe.
    {"21.txt", "R23 U3 L2 R10 L16 R8 D3 R27 D3 R2 D5 R9 L26"},
    // The plug is taken first; whichever way the walker turns, the bridge is never built.
    {"22.txt", "R4 L18 D8 R8 L16 R8 U8 L28 D8 R10 L20"},
};

class IdeaLevel : public ::testing::TestWithParam<Walker> {};

TEST_P(IdeaLevel, AWalkerFallsShortWhereTheSolutionWins) {
  const Walker& w = GetParam();
  const std::string src =
      gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/" + w.level);
  std::string out;
  EXPECT_EQ(run(kTool + " simulate " + src, &out), 0) << out;
  ASSERT_EQ(run(kTool + " simulate " + src + " --moves " + gvtest::shell_quote(w.moves), &out), 1)
      << out;
  // "...: not completed after N steps: player at X,Y, G of Q diamonds"
  int got = 0, quota = 0;
  const size_t at = out.rfind(", ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at + 2, "%d of %d diamonds", &got, &quota), 2) << out;
  EXPECT_LT(got, quota) << out;
  EXPECT_EQ(out.find("died"), std::string::npos) << "the walker should be stuck, not dead: " << out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, IdeaLevel, ::testing::ValuesIn(kWalkers),
                         [](const auto& p) { return "level" + number_of(p.param.level); });

// Level 20 is made for two as well: player 2 turns the cannon off at the
// switch by its start while player 1 goes down the lane, and the pair
// finishes it in the two-player game (the real game too); with player 2
// standing still the same moves of player 1 die in the lane.
const char* const kLevel20Player1 =
    "R11 U3 L8 R16 L8 D3 R3 D4 L11 D9 R22 L11 U13 R22 U3 L9 R18 L9 D3 L3 D24 R31 D5 L D8 L9 "
    "U5 R13 D5 R3 L2 U5 R6 D2 L D3 R2";
const char* const kLevel20Player2 =
    "L3 D2 U L11 U3 L8 R16 L8 D3 L6 D4 L10 D9 R20 L7 U5 L U L2 U7 L19 U3 L9 R18";

TEST(ForTwoLevel, PlayerTwoAtTheSwitchOpensTheLaneForPlayerOne) {
  const std::string src = gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/20.txt");
  const std::string moves = " --moves " + gvtest::shell_quote(kLevel20Player1);
  std::string out;
  EXPECT_EQ(
      run(kTool + " simulate " + src + moves + " --moves2 " + gvtest::shell_quote(kLevel20Player2),
          &out),
      0)
      << out;
  EXPECT_NE(out.find("completed by player 1"), std::string::npos) << out;
  EXPECT_EQ(run(kTool + " simulate " + src + moves + " --moves2 .", &out), 1) << out;
  EXPECT_NE(out.find("(dead)"), std::string::npos) << out;
  EXPECT_EQ(run(kTool + " replay " + src + moves + " --moves2 " +
                    gvtest::shell_quote(kLevel20Player2) + " --game " + kGame + " --data " + kData,
                &out),
            0)
      << out;
}

// The two-player cave shipped as custom/duo.gvc: sound, two diamonds to
// spare, won by its two solutions with the two-player game's rules and in
// the real game in a two-player game, and by neither player alone.
const std::string kDuoSrc =
    gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/duo.txt");

TEST(TwoPlayerLevel, PassesTheChecksWithDiamondsToSpare) {
  std::string out;
  ASSERT_EQ(
      run(kTool + " check " + gvtest::shell_quote(std::string(GV_DATA_DIR) + "/custom/duo.gvc"),
          &out),
      0)
      << out;
  int quota = 0, diamonds = 0;
  const size_t at = out.find("quota ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "quota %d of %d diamonds", &quota, &diamonds), 2) << out;
  EXPECT_GE(diamonds - quota, 2) << out;
}

TEST(TwoPlayerLevel, BothSolutionsWinWithTheGameRules) {
  std::string out;
  EXPECT_EQ(run(kTool + " simulate " + kDuoSrc, &out), 0) << out;
  EXPECT_NE(out.find("completed by player 1"), std::string::npos) << out;
}

TEST(TwoPlayerLevel, BothSolutionsWinInTheRealGame) {
  std::string out;
  EXPECT_EQ(
      run(kTool + " replay " + kDuoSrc + " --name duo --game " + kGame + " --data " + kData, &out),
      0)
      << out;
  EXPECT_NE(out.find("two players"), std::string::npos) << out;
  EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
}

// Player 1 alone cannot reach the quota, player 2 alone cannot reach the
// exit: with the other standing still the same moves lose, in both players.
TEST(TwoPlayerLevel, NeitherPlayerWinsAlone) {
  for (const char* alone : {" --moves2 .", " --moves ."}) {
    std::string out;
    EXPECT_EQ(run(kTool + " simulate " + kDuoSrc + alone, &out), 1) << alone << ": " << out;
    EXPECT_NE(out.find("not completed"), std::string::npos) << out;
    EXPECT_EQ(run(kTool + " replay " + kDuoSrc + alone + " --name duo --game " + kGame +
                      " --data " + kData,
                  &out),
              1)
        << alone << ": " << out;
    EXPECT_NE(out.find("NOT completed"), std::string::npos) << out;
  }
}

// At another speed the two players' moves keep their order within the steps:
// the game's rules and the real game agree, and both win.
TEST(TwoPlayerLevel, AnotherSpeedIsPlayedAlikeBySimulationAndGame) {
  for (const char* speed : {"2", "10"}) {
    std::string out;
    EXPECT_EQ(run(kTool + " simulate " + kDuoSrc + " --speed " + speed, &out), 0)
        << "speed " << speed << ": " << out;
    EXPECT_EQ(run(kTool + " replay " + kDuoSrc + " --name duo --speed " + speed + " --game " +
                      kGame + " --data " + kData,
                  &out),
              0)
        << "speed " << speed << ": " << out;
  }
}

// Player 2's moves given empty are refused in words, not taken for a
// one-player game.
TEST(TwoPlayerLevel, EmptyMovesOfPlayerTwoAreRefused) {
  std::string out;
  EXPECT_EQ(run(kTool + " simulate " + kDuoSrc + " --moves2 ''", &out), 2) << out;
  EXPECT_NE(out.find("--moves2 needs player 2's moves"), std::string::npos) << out;
}

// A solution that stops short is reported as a failure by both players.
TEST(StandardLevelReplay, AnUnfinishedSolutionFails) {
  std::string src = gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt"), out;
  EXPECT_EQ(run(kTool + " simulate " + src + " --moves 'D R5'", &out), 1) << out;
  EXPECT_EQ(
      run(kTool + " replay " + src + " --moves 'D R5' --game " + kGame + " --data " + kData, &out),
      1)
      << out;
  EXPECT_NE(out.find("NOT completed"), std::string::npos) << out;
}

// A solution timed for another speed is played by a game that ticks at that
// speed: the game directory's configuration gets the speed asked for.
TEST(StandardLevelReplay, AnotherSpeedIsPlayedAtThatSpeed) {
  std::string src = gvtest::shell_quote(std::string(GV_SOURCE_DIR) + "/assets/levels/02.txt"), out;
  for (const char* speed : {"3", "10"}) {
    EXPECT_EQ(run(kTool + " replay " + src + " --speed " + speed + " --game " + kGame + " --data " +
                      kData,
                  &out),
              0)
        << "speed " << speed << ": " << out;
    EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
  }
}

// Every level's solution at every speed from 1 to 10 frames a tick: the
// moves keep their place between the ticks, so from speed 2 on the solution
// wins with the game's rules and in the real game. At speed 1 every frame
// ticks before its move, so each move follows one tick more: there gvtool's
// two verdicts must still agree with each other, level by level.
class LevelAtSpeed : public ::testing::TestWithParam<int> {};

TEST_P(LevelAtSpeed, EveryLevelIsPlayedAlikeBySimulationAndGame) {
  const std::string speed = std::to_string(GetParam());
  for (const std::string& level : level_sources()) {
    const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/" + level;
    std::string sim, game;
    const int sim_code =
        run(std::string(GV_GVTOOL_BIN) + " simulate " + src + " --speed " + speed, &sim);
    const int game_code = run(std::string(GV_GVTOOL_BIN) + " replay " + src + " --speed " + speed +
                                  " --game " + GV_GRAVONITE_BIN + " --data " + GV_DATA_DIR,
                              &game);
    EXPECT_EQ(sim_code, game_code) << level << " at speed " << speed << ":\n" << sim << game;
    if (GetParam() == 1 && sim_code != 0) {
      EXPECT_NE(sim.find("ticks before every move"), std::string::npos) << sim;
      EXPECT_NE(game.find("ticks before every move"), std::string::npos) << game;
    }
    if (GetParam() >= 2) {
      EXPECT_EQ(sim_code, 0) << level << " at speed " << speed << ": " << sim;
      EXPECT_EQ(game_code, 0) << level << " at speed " << speed << ": " << game;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, LevelAtSpeed, ::testing::Range(1, 11),
                         [](const auto& p) { return "speed" + std::to_string(p.param); });

// The name typed at the custom level prompt: any name the prompt takes (36
// characters) plays the level; a longer one is refused before the game runs.
TEST(StandardLevelReplay, ANameAsLongAsThePromptTakesIsTypedWhole) {
  const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt";
  const std::string name36 = "a_level_name_of_thirty-six_letters.x";
  ASSERT_EQ(name36.size(), 36u);
  std::string out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " replay " + src + " --name " + name36 + " --game " +
                    GV_GRAVONITE_BIN + " --data " + GV_DATA_DIR,
                &out),
            0)
      << out;
  EXPECT_NE(out.find("completed in the game"), std::string::npos) << out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " script " + src + " --name " + name36 + "y", &out), 2)
      << out;
  EXPECT_NE(out.find("has 37 characters; the game's prompt takes 36"), std::string::npos) << out;
  EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + " script " + src + " --name 'a b'", &out), 2) << out;
  EXPECT_NE(out.find("cannot have"), std::string::npos) << out;
}

// --name follows the game's own rule for a custom level's name: one file of
// the custom levels' folder. A name leading out of it is refused before
// anything is written or run.
TEST(StandardLevelReplay, ANameOutOfTheCustomFolderIsRefused) {
  const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt";
  for (const char* name : {"../levels/1", "'..\\levels\\1'", "..", "C:un"}) {
    SCOPED_TRACE(name);
    for (const char* cmd : {" script ", " replay "}) {
      std::string out;
      EXPECT_EQ(run(std::string(GV_GVTOOL_BIN) + cmd + src + " --name " + name + " --game " +
                        GV_GRAVONITE_BIN + " --data " + GV_DATA_DIR,
                    &out),
                2)
          << cmd << out;
      EXPECT_NE(out.find("is not a file of the custom levels' folder"), std::string::npos)
          << cmd << out;
    }
  }
}

// The screenshot's file name goes into the script as one word whatever it
// holds: blanks, '#', quotes and a line break are quoted, so the game takes
// the shot under that very name; a name no script line can hold (another
// control character) or no .png is refused.
TEST(StandardLevelReplay, AShotNameIsQuotedIntoTheScript) {
  const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt";
  const std::string dir = gvtest::make_temp_dir();
  const std::string shot = dir + "/un \"vrai\"\n#1.png";
  std::string script;
  ASSERT_EQ(run(kTool + " script " + src + " --shot " + gvtest::shell_quote(shot) +
                    " --shot-frame 0 2>/dev/null",
                &script),
            0)
      << script;
  gvtest::write_file(dir + "/s.gvs", script);
  std::string out;
  run(kGame + " --headless --script " + gvtest::shell_quote(dir + "/s.gvs") + " --data " + kData +
          " > /dev/null",
      &out);
  EXPECT_TRUE(gvtest::file_exists(shot)) << script.substr(0, 2000) << out;
  for (const char* bad : {"a\rb.png", "a\x01.png", "shot.txt"}) {
    EXPECT_EQ(run(kTool + " script " + src + " --shot " + gvtest::shell_quote(bad), &out), 2)
        << bad;
    EXPECT_EQ(out.find("@"), std::string::npos) << out;
  }
}

// gvtool script for a standard level plays that level in the game as
// shipped (custom levels in a folder of their own): through "<Niveaux
// Standards>", the levels before it won with the special mode's w. The shot
// after the last step shows the level's own completion message.
TEST(StandardLevelScript, PlaysTheStandardLevelItNames) {
  for (const char* level : {"01", "07"}) {
    SCOPED_TRACE(level);
    const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/" + level + ".txt";
    const std::string dir = gvtest::make_temp_dir();
    std::string script, out;
    ASSERT_EQ(run(kTool + " script " + src + " --shot " + dir + "/end.png 2>/dev/null", &script), 0)
        << script;
    EXPECT_EQ(script.find("type "), std::string::npos) << "no name typed at \"<Autre niveau>\"";
    gvtest::write_file(dir + "/s.gvs", script);
    EXPECT_EQ(
        run(kGame + " --headless --script " + dir + "/s.gvs --data " + kData + " >/dev/null", &out),
        4)
        << out;
    EXPECT_TRUE(gvtest::matches_reference(
        dir + "/end.png", std::string("references/play/standard_script_") + level + ".png"));
  }
}

// A screenshot in the middle of the solution: the script stays in time order
// and the game accepts it.
TEST(StandardLevelReplay, AShotAmongTheMovesKeepsTheScriptInTimeOrder) {
  const std::string src = std::string(GV_SOURCE_DIR) + "/assets/levels/01.txt";
  const std::string dir = testing::TempDir();
  std::string script;
  ASSERT_EQ(run(std::string(GV_GVTOOL_BIN) + " script " + src + " --shot " + dir +
                    "/mid.png --shot-frame 100",
                &script),
            0)
      << script;
  // The level's first frame, as the script's second comment line says.
  const size_t said = script.find("first frame is frame ");
  ASSERT_NE(said, std::string::npos) << script;
  const long first = std::stol(script.substr(said + 21));
  long last = -1;
  bool shot = false;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] != '@') continue;
    const long frame = std::stol(line.substr(1));
    EXPECT_GE(frame, last) << line;
    last = frame;
    if (line.find(" shot ") != std::string::npos) {
      EXPECT_EQ(frame, first + 100) << line;
      shot = true;
    }
  }
  EXPECT_TRUE(shot) << script;
  std::FILE* f = std::fopen((dir + "/mid.gvs").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::string out;
  // The game plays it to the end (the script's quit after the completion,
  // code 4) and takes the shot.
  EXPECT_EQ(run(std::string(GV_GRAVONITE_BIN) + " --headless --script " + dir + "/mid.gvs --data " +
                    GV_DATA_DIR + " > /dev/null",
                &out),
            4)
      << out;
  std::FILE* png = std::fopen((dir + "/mid.png").c_str(), "rb");
  EXPECT_NE(png, nullptr);
  if (png) std::fclose(png);
}

}  // namespace
