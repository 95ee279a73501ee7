// Loading a custom level by name: which files are refused, what a refusal
// leaves in the cave, and the start and exit cells the check records. Each
// case runs in a child process that starts the host in a scratch game
// directory with a script typing the name, runs CUSTOM_LEVEL and checks the
// state itself, reporting through its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cave/engine.h"
#include "gvtest.h"
#include "host/host.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "play/rules.h"
#include "screen/display.h"

namespace {

std::string level_bytes(int marker, int w, int h, const std::vector<std::pair<int, uint8_t>>& cells,
                        size_t cut = std::string::npos) {
  std::string v;
  auto put16 = [&](int n) {
    v.push_back(char(n & 0xff));
    v.push_back(char((n >> 8) & 0xff));
  };
  put16(marker);
  put16(w);
  put16(h);
  put16(1);
  put16(2);
  put16(7);
  put16(8);
  put16(0);
  if (w > 0 && h > 0 && int64_t(w) * h <= 22500) {
    std::string c(size_t(w * h), char(DIRT));
    for (auto [i, code] : cells) c[size_t(i)] = char(code);
    v += c;
  }
  return v.substr(0, cut);
}

// What the program holds before the load: a recognisable cave and header.
void fill_before() {
  for (int i = 0; i < CAVE_SIZE; i++) CAVE[i] = uint8_t(i % 7);
  CAVE_LX = 64;
  CAVE_LY = 40;
  SX = 11;
  SY = 12;
  NRDIAM1 = 13;
  NRDIAM2 = 14;
}

bool unchanged() {
  for (int i = 0; i < CAVE_SIZE; i++)
    if (CAVE[i] != uint8_t(i % 7)) return false;
  return CAVE_LX == 64 && CAVE_LY == 40 && SX == 11 && SY == 12 && NRDIAM1 == 13 && NRDIAM2 == 14;
}

struct Case {
  const char* what;
  std::string file;  // "" = no file at all
  bool back_to_submenu;
  bool keeps_everything;
  int16_t start_x, start_y;  // -1: not checked
};

constexpr int W = 10;

void start_in(const std::string& dir) {
  std::string s = dir + "/script.txt", data = dir;
  char a0[] = "custom", a1[] = "--headless", a2[] = "--script", a3[] = "--data";
  char* argv[] = {a0, a1, a2, s.data(), a3, data.data(), nullptr};
  host::start(6, argv, {"custom", "custom level tests", host::Backend::Headless});
  SOUND = 1;
}

[[noreturn]] void run_case(const std::string& dir, const Case& c) {
  start_in(dir);
  fill_before();
  START1X = START1Y = -7;
  const bool back = CUSTOM_LEVEL();
  if (back != c.back_to_submenu) host::exit_process(21);
  if (std::strcmp(LEVELNAME, "essai") != 0) host::exit_process(22);
  if (c.keeps_everything && !unchanged()) host::exit_process(23);
  if (!c.keeps_everything && (CAVE_LX != W || CAVE_LY != 5 || NRDIAM1 != 7)) host::exit_process(24);
  if (c.start_x >= 0 && (START1X != c.start_x || START1Y != c.start_y)) host::exit_process(25);
  host::exit_process(0);
}

[[noreturn]] void run_named(const std::string& dir) {
  start_in(dir);
  std::strcpy(GVC_PATH, "niveaux\\");
  fill_before();
  CUSTOM_LEVEL();
  host::exit_process(std::strcmp(LOADNAME, "niveaux\\monde.gvc") == 0 && CAVE_LX == W ? 0 : 1);
}

TEST(CustomLevel, RefusalsAndChecks) {
  const Case cases[] = {
      {"no such file", "", true, true, -1, -1},
      {"marker word 1", level_bytes(1, W, 5, {{12, START1}, {13, EXIT_DOOR}}), true, true, -1, -1},
      {"a file too short for its marker", std::string(1, '\0'), true, true, -1, -1},
      {"width 0", level_bytes(0, 0, 5, {}), true, true, -1, -1},
      {"negative height", level_bytes(0, W, -3, {}), true, true, -1, -1},
      {"151 x 150 cells", level_bytes(0, 151, 150, {}), true, true, -1, -1},
      {"-1 x -1 (their product is positive)", level_bytes(0, -1, -1, {}), true, true, -1, -1},
      {"no start: the cells stay loaded", level_bytes(0, W, 5, {{13, EXIT_DOOR}}), false, false, -1,
       -1},
      {"no exit: the first start cell in storage order is recorded",
       level_bytes(0, W, 5, {{25, START1}, {23, PLAYER1_LEFT}}), false, false, 3, 2},
      {"a player-1 code facing right counts as a start",
       level_bytes(0, W, 5, {{41, PLAYER1_RIGHT | STATE}}), false, false, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = gvtest::make_temp_dir();
    std::filesystem::create_directories(dir + "/levels");
    if (!c.file.empty()) gvtest::write_file(dir + "/levels/essai.gvc", c.file);
    gvtest::write_file(dir + "/script.txt",
                       "@1 type \"essai\"\n@2 press enter\n@2 release enter\n"
                       "@5 press space\n@5 release space\n");
    EXPECT_EXIT(run_case(dir, c), ::testing::ExitedWithCode(0), "");
  }
}

TEST(CustomLevel, TheNameIsUsedAsTypedWithThePathAndExtension) {
  const std::string dir = gvtest::make_temp_dir();
  std::filesystem::create_directories(dir + "/niveaux");
  gvtest::write_file(dir + "/niveaux/monde.gvc",
                     level_bytes(0, W, 5, {{12, START1}}));  // no exit: back at once
  gvtest::write_file(dir + "/script.txt",
                     "@1 type \"monde\"\n@2 press enter\n@2 release enter\n"
                     "@5 press space\n@5 release space\n");
  EXPECT_EXIT(run_named(dir), ::testing::ExitedWithCode(0), "");
}

// After a game "Réessayer?(O/N)" asks whether to play the level again: only a
// lower-case "n" declines; "N" (with Shift) reads the level again and plays
// it. Each game is left with Escape (and its 64-frame fade); the child reports
// when CUSTOM_LEVEL returned, which tells whether the second game and its
// question came.
TEST(CustomLevel, OnlyALowerCaseNDeclinesTheRetry) {
  struct Retry {
    const char* what;
    const char* answer;  // the script lines answering the first question
    bool played_again;
  } cases[] = {
      {"n declines", "@250 press n\n@251 release n\n", false},
      {"N plays the level again",
       "@250 press lshift\n@251 press n\n@252 release n\n@253 release lshift\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = gvtest::make_temp_dir();
    std::filesystem::create_directories(dir + "/levels");
    gvtest::write_file(dir + "/levels/essai.gvc",
                       level_bytes(0, W, 5, {{12, START1}, {17, EXIT_DOOR}}));
    gvtest::write_file(dir + "/script.txt",
                       std::string("@1 type \"essai\"\n@2 press enter\n@2 release enter\n"
                                   "@5 press space\n@5 release space\n"
                                   "@100 press esc\n@104 release esc\n") +
                           c.answer +
                           "@400 press esc\n@404 release esc\n"
                           "@550 press n\n@551 release n\n@650 press space\n");
    EXPECT_EXIT(
        {
          start_in(dir);
          const bool back = CUSTOM_LEVEL();
          const uint32_t at = host::frame_count();
          // Declined at the first question: back before the second game's
          // Escape; played again: back only after the second question.
          const bool in_time = c.played_again ? (at >= 550 && at < 650) : (at >= 250 && at < 400);
          host::exit_process(!back && in_time ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace

namespace {

// Names that name something the game cannot read as a level: each is
// refused like a missing file (back to the submenu, nothing loaded).
TEST(CustomLevel, UnreadableNamesAreRefusedLikeMissingFiles) {
  struct Unreadable {
    const char* what;
    std::function<void(const std::string& levels)> make;
  } cases[] = {
      {"a directory of that name",
       [](const std::string& levels) {
         std::filesystem::create_directories(levels + "/essai.gvc");
       }},
      {"a link to nowhere",
       [](const std::string& levels) {
         std::filesystem::create_symlink(levels + "/gone.gvc", levels + "/essai.gvc");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = gvtest::make_temp_dir();
    std::filesystem::create_directories(dir + "/levels");
    c.make(dir + "/levels");
    gvtest::write_file(dir + "/script.txt",
                       "@1 type \"essai\"\n@2 press enter\n@2 release enter\n"
                       "@5 press space\n@5 release space\n");
    EXPECT_EXIT(run_case(dir, Case{c.what, "", true, true, -1, -1}), ::testing::ExitedWithCode(0),
                "");
  }
}

}  // namespace
