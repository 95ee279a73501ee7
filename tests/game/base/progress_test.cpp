// The player's file: its text read leniently and written back (unknown lines
// kept in their place), what counts as damaged, the records a finished level
// leaves, the start-up's reading (options over game.cfg, a damaged or
// unreadable file set aside) and a write killed before its end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gvtest.h"
#include "base/progress.h"
#include "base/settings.h"
#include "platform/zor_bfnc.h"
#include "game_state.h"

namespace fs = std::filesystem;

namespace {

player_record parsed(const std::string& text) {
  player_record r;
  EXPECT_TRUE(parse_player_file(text.data(), text.size(), &r)) << text;
  return r;
}

const char* const kHeader = "# Gravonite: the player's progress and options (one fact a line)\n";

TEST(PlayerFile, ReadsEveryFactAndWritesItBackInItsPlace) {
  const std::string text = std::string(kHeader) +
                           "sound off\nspecial on\nplayers 2\nspeed -3\n"
                           "colour blue\n"
                           "levels /games/levels/\nreached 4\n"
                           "best 1 frames 1834 moves 61\nbest 3 frames 99 moves 7\n"
                           "trophy gold\n"
                           "levels /other/lv/\nreached 2\n";
  const player_record r = parsed(text);
  EXPECT_EQ(r.sound, 1);  // SOUND is 1 when the sound is off
  EXPECT_EQ(r.special, 1);
  EXPECT_EQ(r.players, 2);
  ASSERT_TRUE(r.speed_set);
  EXPECT_EQ(r.speed, -3);
  ASSERT_EQ(r.sets.size(), 2u);
  EXPECT_EQ(r.sets[0].folder, "/games/levels/");
  EXPECT_EQ(r.sets[0].reached, 4);
  ASSERT_EQ(r.sets[0].best.size(), 2u);
  EXPECT_EQ(r.sets[0].best[0].frames, 1834u);
  EXPECT_EQ(r.sets[0].best[1].moves, 7u);
  EXPECT_EQ(r.sets[1].reached, 2);
  // Unknown lines stay where they were: before the first level set, and in
  // their level set.
  EXPECT_EQ(r.unknown, std::vector<std::string>{"colour blue"});
  EXPECT_EQ(r.sets[0].unknown, std::vector<std::string>{"trophy gold"});
  EXPECT_EQ(format_player_file(r), text);
}

TEST(PlayerFile, LinesItCannotUseAreKeptAsTheyStand) {
  struct Case {
    const char* line;
  } cases[] = {
      {"reached 0"},
      {"reached 40000"},
      {"reached 4x"},
      {"players 3"},
      {"sound maybe"},
      {"speed 99999"},
      {"best 0 frames 1 moves 1"},
      {"best 2 frames -1 moves 1"},
      {"best 2 frames 5"},
      {"reached  4"},
      {""},
      {"# a note of the player's"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("levels /l/\nreached 2\n") + c.line + "\n";
    const player_record r = parsed(text);
    ASSERT_EQ(r.sets.size(), 1u) << c.line;
    EXPECT_EQ(r.sets[0].reached, 2) << c.line;
    EXPECT_TRUE(r.sets[0].best.empty()) << c.line;
    EXPECT_EQ(r.sets[0].unknown, std::vector<std::string>{c.line}) << c.line;
    EXPECT_EQ(format_player_file(r), std::string(kHeader) + text) << c.line;
  }
}

TEST(PlayerFile, WindowsLineEndsAndTwoSetsOfOneFolderReadAsOne) {
  const player_record r = parsed(
      "levels /l/\r\nreached 3\r\nbest 1 frames 50 moves 9\r\n"
      "levels /l/\r\nreached 2\r\nbest 1 frames 70 moves 4\r\n");
  ASSERT_EQ(r.sets.size(), 1u);
  EXPECT_EQ(r.sets[0].reached, 3);
  ASSERT_EQ(r.sets[0].best.size(), 1u);
  EXPECT_EQ(r.sets[0].best[0].frames, 50u);
  EXPECT_EQ(r.sets[0].best[0].moves, 4u);
}

TEST(PlayerFile, OnlyBytesThatAreNoTextMakeItDamaged) {
  struct Case {
    const char* what;
    std::string bytes;
    bool text;
  } cases[] = {
      {"empty", "", true},
      {"no line end at the end", "reached 2", true},
      {"tabs and UTF-8", "levels /jeux/\xc3\xa9t\xc3\xa9/\n\tnote\n", true},
      {"a NUL", std::string("levels /l/\nreached 2\0\n", 22), false},
      {"an escape", "sound off\x1b[2J\n", false},
      {"a delete", "sound off\x7f\n", false},
      {"too long", std::string(kMaxPlayerFile + 1, 'a'), false},
      {"as long as it may be", std::string(kMaxPlayerFile, 'a'), true},
  };
  for (const Case& c : cases) {
    player_record r;
    r.sound = 5;
    EXPECT_EQ(parse_player_file(c.bytes.data(), c.bytes.size(), &r), c.text) << c.what;
    if (!c.text) {
      EXPECT_EQ(r.sound, -1) << c.what;
      EXPECT_TRUE(r.sets.empty()) << c.what;
    }
  }
}

TEST(PlayerFile, AFinishedLevelKeepsTheBestOfEach) {
  level_set_record s;
  s.folder = "/l/";
  record_finished(s, 3, 500, 40);
  EXPECT_EQ(s.reached, 4);
  record_finished(s, 1, 300, 30);
  EXPECT_EQ(s.reached, 4);         // an earlier level never lowers it
  record_finished(s, 3, 450, 52);  // faster, more moves
  record_finished(s, 3, 610, 38);  // slower, fewer moves
  ASSERT_EQ(s.best.size(), 2u);
  EXPECT_EQ(s.best[0].level, 1);  // kept in level order
  const level_best* b = best_of(s, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->frames, 450u);
  EXPECT_EQ(b->moves, 38u);
  EXPECT_EQ(best_of(s, 2), nullptr);
  record_finished(s, 32767, 1, 1);  // the last number a level can have
  EXPECT_EQ(s.reached, 4);
}

TEST(PlayerFile, TimesInMinutesSecondsAndHundredths) {
  struct Case {
    uint32_t frames;
    const char* text;
  } cases[] = {
      {0, "0:00.00"},    {1, "0:00.01"},    {69, "0:00.98"},        {70, "0:01.00"},
      {4200, "1:00.00"}, {4235, "1:00.50"}, {252000, "1:00:00.00"}, {0xffffffffu, "17043:31:15.64"},
  };
  for (const Case& c : cases) EXPECT_EQ(time_text(c.frames), c.text) << c.frames;
}

// ---------------------------------------------------------------- the game's player

class GamesPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = gvtest::make_temp_dir();
    set_user_files_dir_for_tests((home_ + "/gravonite").c_str());
    gvtest::reset_game_state();
  }
  void TearDown() override {
    set_user_files_dir_for_tests(nullptr);
    gvtest::reset_game_state();
    PROGRESS = player_record{};
  }
  std::string file() const { return home_ + "/gravonite/progress.txt"; }
  void write(const std::string& text) {
    fs::create_directories(home_ + "/gravonite");
    gvtest::write_file(file(), text);
  }
  std::string home_;
};

TEST_F(GamesPlayer, OptionsTheyChangedComeBackTheOthersStayGameCfgs) {
  _SPEED_ = 4;  // as game.cfg said
  LOAD_PROGRESS();
  SOUND = 1;  // the options screen
  PLAYERS = 2;
  remember_options();
  EXPECT_EQ(gvtest::read_file(file()), std::string(kHeader) + "sound off\nplayers 2\n");

  // The next start, with game.cfg saying Speed 5 now and special mode on.
  SOUND = 0;
  PLAYERS = 1;
  _SPEED_ = 5;
  SUPER_POWERS = 1;
  LOAD_PROGRESS();
  EXPECT_EQ(SOUND, 1);
  EXPECT_EQ(PLAYERS, 2u);
  EXPECT_EQ(_SPEED_, 5);
  EXPECT_EQ(SUPER_POWERS, 1);
  // Nothing changed: nothing written.
  fs::remove(file());
  remember_options();
  EXPECT_FALSE(gvtest::file_exists(file()));
}

TEST_F(GamesPlayer, NoSavedOptionsNeitherReadsNorWritesThem) {
  write("sound off\nlevels /l/\nreached 3\n");
  OPTIONS_KEPT = 0;
  LOAD_PROGRESS();
  EXPECT_EQ(SOUND, 0);
  SOUND = 1;
  remember_options();
  EXPECT_EQ(gvtest::read_file(file()), "sound off\nlevels /l/\nreached 3\n");
  // Both off: the file is not even read.
  PROGRESS_KEPT = 0;
  LOAD_PROGRESS();
  EXPECT_TRUE(PROGRESS.sets.empty());
}

TEST_F(GamesPlayer, ADamagedOrUnreadableFileIsSetAsideAndTheGameStartsAfresh) {
  struct Case {
    const char* what;
    bool directory;
    std::string bytes;
  } cases[] = {
      {"binary", false, std::string("reached 4\0\x01\x02", 12)},
      {"a directory in its place", true, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(home_ + "/gravonite");
    if (c.directory)
      fs::create_directories(file());
    else
      write(c.bytes);
    LOAD_PROGRESS();
    EXPECT_TRUE(PROGRESS.sets.empty()) << c.what;
    EXPECT_FALSE(fs::exists(file())) << c.what;
    ASSERT_TRUE(fs::exists(file() + ".damaged")) << c.what;
    if (!c.directory) {
      EXPECT_EQ(gvtest::read_file(file() + ".damaged"), c.bytes) << c.what;
    }
    // The game goes on and keeps what the player does from now on.
    record_finished(current_progress(), 1, 100, 10);
    EXPECT_TRUE(SAVE_PROGRESS()) << c.what;
    LOAD_PROGRESS();
    EXPECT_EQ(current_progress().reached, 2) << c.what;
    // A second damaged file goes beside the first, which is kept.
    write(std::string("\0", 1));
    LOAD_PROGRESS();
    EXPECT_TRUE(fs::exists(file() + ".damaged")) << c.what;
    EXPECT_TRUE(fs::exists(file() + ".damaged2")) << c.what;
  }
}

TEST_F(GamesPlayer, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
  // A directory the player may not write (as the user nobody when the tests
  // run as root, since root renames anywhere).
  const std::string shared = gvtest::make_shared_temp_dir();
  set_user_files_dir_for_tests((shared + "/gravonite").c_str());
  fs::create_directories(shared + "/gravonite");
  const std::string path = shared + "/gravonite/progress.txt";
  gvtest::write_file(path, std::string("x\0", 2));
  fs::permissions(path, fs::perms(0644));
  fs::permissions(shared + "/gravonite", fs::perms(0555));
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
    LOAD_PROGRESS();
    record_finished(current_progress(), 1, 100, 10);
    _exit(SAVE_PROGRESS() ? 1 : 0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  fs::permissions(shared + "/gravonite", fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(gvtest::read_file(path), std::string("x\0", 2));
  EXPECT_FALSE(fs::exists(path + ".damaged"));
}

TEST_F(GamesPlayer, WhatAnotherGameWroteMeanwhileIsKept) {
  LOAD_PROGRESS();
  record_finished(level_set_of(PROGRESS, "/l/"), 1, 500, 50);
  ASSERT_TRUE(SAVE_PROGRESS());
  // A second window of the same player: level 3 finished there, level 1
  // faster, special mode switched on, and a line of another version.
  write(std::string(kHeader) +
        "special on\nlevels /l/\nreached 4\nbest 1 frames 400 moves 60\n"
        "best 3 frames 90 moves 9\nlater\nlevels /m/\nreached 2\n");
  SOUND = 1;
  remember_options();
  EXPECT_EQ(gvtest::read_file(file()),
            std::string(kHeader) +
                "sound off\nspecial on\nlevels /l/\nreached 4\nbest 1 frames 400 moves 50\n"
                "best 3 frames 90 moves 9\nlater\nlevels /m/\nreached 2\n");
  // A file damaged meanwhile is set aside, not written over.
  write(std::string("\0\0", 2));
  record_finished(level_set_of(PROGRESS, "/l/"), 4, 70, 7);
  ASSERT_TRUE(SAVE_PROGRESS());
  EXPECT_EQ(gvtest::read_file(file() + ".damaged"), std::string("\0\0", 2));
  EXPECT_NE(gvtest::read_file(file()).find("reached 5\n"), std::string::npos);
}

TEST_F(GamesPlayer, KilledWhileWritingTheOldFileStaysWhole) {
  const std::string before =
      std::string(kHeader) + "levels /l/\nreached 2\nbest 1 frames 9 moves 3\n";
  write(before);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    LOAD_PROGRESS();
    record_finished(level_set_of(PROGRESS, "/l/"), 2, 400, 20);
    COMMITH_BEFORE_RENAME = [] { ::kill(::getpid(), SIGKILL); };
    SAVE_PROGRESS();
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(gvtest::read_file(file()), before);
  // The next start reads it as before, and the next write replaces it whole.
  LOAD_PROGRESS();
  level_set_record& s = level_set_of(PROGRESS, "/l/");
  EXPECT_EQ(s.reached, 2);
  record_finished(s, 2, 400, 20);
  ASSERT_TRUE(SAVE_PROGRESS());
  EXPECT_EQ(gvtest::read_file(file()),
            std::string(kHeader) +
                "levels /l/\nreached 3\nbest 1 frames 9 moves 3\nbest 2 frames 400 moves 20\n");
}

}  // namespace
