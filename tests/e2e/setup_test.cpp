// The key setup program driven by scripts, as a player would use it.
#include <gtest/gtest.h>

#include <string>

#include "gvtest.h"

namespace {

struct Session {
  gvtest::RunResult result;
  std::string dir;
};

// Runs setup headless in a fresh directory (optionally holding a keyboard.dat)
// with the given script lines.
Session run_setup(const std::string& script, const std::string& existing = "") {
  Session s;
  s.dir = gvtest::make_temp_dir();
  if (!existing.empty()) gvtest::write_file(s.dir + "/keyboard.dat", existing);
  gvtest::write_file(s.dir + "/input.gvs", script);
  gvtest::RunOptions opt;
  opt.cwd = s.dir;
  s.result = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "input.gvs"}, opt);
  return s;
}

// One key pressed and released every five frames, from the given frame on.
std::string keys(std::initializer_list<const char*> names, int frame = 10) {
  std::string out;
  for (const char* n : names) {
    out += "@" + std::to_string(frame) + " press " + n + "\n";
    out += "@" + std::to_string(frame + 1) + " release " + n + "\n";
    frame += 5;
  }
  return out;
}

TEST(Setup, EscapeAtTheFirstScreenLeavesKeyboardDatUntouched) {
  Session s = run_setup(keys({"esc"}), "ABCDEFGH");
  EXPECT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"), "ABCDEFGH");
  EXPECT_NE(s.result.out.find("---Bye!---"), std::string::npos);
}

TEST(Setup, EightKeysConfirmedWriteExactlyThoseEightBytes) {
  Session s = run_setup(
      keys({"space", "w", "s", "a", "d", "up", "down", "left", "right", "enter", "enter"}));
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"),
            std::string("\x11\x1f\x1e\x20\x48\x50\x4b\x4d", 8));
}

TEST(Setup, DuplicatesAndEscapeRepeatTheQuestion) {
  // The second key repeats the first, then Escape: both refused. The keypad's
  // arrows count as the same keys as the arrow block's.
  Session s = run_setup(keys({"space", "up", "up", "esc", "down", "kp8", "kp2", "left", "right",
                              "e", "x", "s", "d", "enter", "enter"}));
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"),
            std::string("\x48\x50\x4b\x4d\x12\x2d\x1f\x20", 8));
}

// A character typed with Alt and the keypad has no key: its scan byte is 0,
// which the questions still unanswered hold too. It is refused until the last
// question, where nothing else is 0 any more.
TEST(Setup, AKeyWithoutAScanByteIsOnlyTakenForTheLastQuestion) {
  Session s = run_setup(keys({"space"}) + "@20 type \"\xc2\xb0\"\n" +
                        keys({"w", "s", "a", "d", "up", "down", "left"}, 40) +
                        "@80 type \"\xc2\xb0\"\n" + keys({"enter", "enter"}, 100));
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"),
            std::string("\x11\x1f\x1e\x20\x48\x50\x4b\x00", 8));
}

// F11 and F12 come as 8500h and 8600h (Shift, Ctrl, Alt: up to 8Ch): no key
// held down ever shows those codes to the game, so they are asked again.
TEST(Setup, KeysTheGameCouldNeverSeeHeldAreAskedAgain) {
  Session s = run_setup(keys({"space", "f11", "w", "f12", "s", "a", "d", "up", "down", "left",
                              "right", "enter", "enter"}));
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"),
            std::string("\x11\x1f\x1e\x20\x48\x50\x4b\x4d", 8));
}

// With Shift, Ctrl or Alt the BIOS gives some keys a number of its own
// instead of their scan code (Shift+F4 is 5700h, the code F11 sends when
// pressed; Ctrl+Left 7300h; Alt+1 7800h): the game would never see the key
// held, or see another one. Each is asked again. The extra key left of Z
// (56h with a character) is a real key and is taken, while Shift+F3 (5600h)
// is not.
TEST(Setup, KeysWithTheBiosOwnNumbersAreAskedAgain) {
  struct Combo {
    const char* modifier;
    const char* key;
  };
  const Combo refused[] = {{"lshift", "f1"},  {"lshift", "f3"},  {"lshift", "f4"},
                           {"lshift", "f10"}, {"lctrl", "f1"},   {"lalt", "f10"},
                           {"lctrl", "left"}, {"lctrl", "home"}, {"lctrl", "pgup"},
                           {"lalt", "1"},     {"lalt", "equals"}};
  std::string script = keys({"space"});
  int frame = 20;
  for (const Combo& c : refused) {
    script += "@" + std::to_string(frame) + " press " + c.modifier + "\n";
    script += "@" + std::to_string(frame + 1) + " press " + c.key + "\n";
    script += "@" + std::to_string(frame + 2) + " release " + c.key + "\n";
    script += "@" + std::to_string(frame + 3) + " release " + c.modifier + "\n";
    frame += 6;
  }
  script += keys({"less", "s", "a", "d", "up", "down", "left", "right", "enter", "enter"}, frame);
  Session s = run_setup(script);
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"),
            std::string("\x56\x1f\x1e\x20\x48\x50\x4b\x4d", 8));
}

TEST(Setup, EscapeAtTheSummaryWritesNothing) {
  Session s = run_setup(keys({"space", "w", "s", "a", "d", "up", "down", "left", "right", "esc"}));
  EXPECT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_FALSE(gvtest::file_exists(s.dir + "/keyboard.dat"));
}

TEST(Setup, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  Session s;
  s.dir = gvtest::make_temp_dir();
  gvtest::write_file(s.dir + "/keyboard.dat", "ABCDEFGH");
  ASSERT_EQ(std::system(("chmod 444 " + s.dir + "/keyboard.dat").c_str()), 0);
  std::string script = keys({"space", "w", "s", "a", "d", "up", "down", "left", "right", "enter"}) +
                       "@70 shot refused.png\n@75 press enter\n@76 release enter\n";
  gvtest::write_file(s.dir + "/input.gvs", script);
  gvtest::RunOptions opt;
  opt.cwd = s.dir;
  s.result = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "input.gvs"}, opt);
  EXPECT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_EQ(gvtest::read_file(s.dir + "/keyboard.dat"), "ABCDEFGH");
  EXPECT_TRUE(
      gvtest::matches_reference(s.dir + "/refused.png", "references/setup/setup_refused.png"));
}

TEST(Setup, TheScreensLookAsTheyShould) {
  Session s = run_setup("@5 shot intro.png\n" + keys({"space"}) + "@20 shot question.png\n" +
                        keys({"w", "s", "a", "d", "up", "down", "left", "right"}, 25) +
                        "@90 shot summary.png\n@95 press esc\n@96 release esc\n");
  EXPECT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/intro.png", "references/setup/setup_intro.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(s.dir + "/question.png", "references/setup/setup_question.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(s.dir + "/summary.png", "references/setup/setup_summary.png"));
}

// A tiny level: START1 with the open exit on its right (no diamond asked).
std::string exit_level() {
  std::string s("\0\0\x05\0\x05\0\0\0\0\0\0\0\0\0\0\0", 16);
  const char* rows[] = {"#####", "#:::#", "#:SE#", "#:::#", "#####"};
  for (const char* r : rows)
    for (const char* c = r; *c; ++c)
      s += *c == '#' ? '\x0c' : *c == 'S' ? '\x06' : *c == 'E' ? '\x08' : '\x02';
  return s;
}

TEST(Setup, TheGameSteersWithTheKeysSetupWrote) {
  Session s;
  s.dir = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_file(s.dir + "/custom/door.gvc", exit_level());
  gvtest::write_file(s.dir + "/setup.gvs", keys({"space", "w", "s", "a", "d", "up", "down", "left",
                                                 "right", "enter", "enter"}));
  gvtest::RunOptions opt;
  opt.cwd = s.dir;
  s.result = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "setup.gvs"}, opt);
  ASSERT_EQ(s.result.exit_code, 0) << s.result.err;

  // Into the play submenu's "<Autre niveau>", the level typed by name, then
  // one key held: with the new bindings D walks player 1 right into the exit
  // and the arrow does nothing.
  auto play_with = [&](const std::string& key) {
    std::string script =
        "@150 press down\n@+2 release down\n@+30 press down\n@+2 release down\n"
        "@+30 press enter\n@+2 release enter\n@+40 press enter\n@+2 release enter\n"
        "@+10 type \"door\"\n@+12 press enter\n@+2 release enter\n"
        "@+20 press space\n@+2 release space\n"
        "@+60 press " +
        key + "\n@+20 release " + key + "\n@+8 shot moved.png\n@+10 quit\n";
    gvtest::write_file(s.dir + "/play.gvs", script);
    return gvtest::run(GV_GRAVONITE_BIN, {"--headless", "--script", "play.gvs"}, opt);
  };
  gvtest::RunResult with_d = play_with("d");
  ASSERT_EQ(with_d.exit_code, 4) << with_d.err;
  EXPECT_NE(with_d.out.find("=> Chargement de KEYBOARD.DAT"), std::string::npos) << with_d.out;
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/moved.png", "references/setup/setup_keys_d.png"));
  gvtest::RunResult with_arrow = play_with("right");
  ASSERT_EQ(with_arrow.exit_code, 4) << with_arrow.err;
  EXPECT_TRUE(
      gvtest::matches_reference(s.dir + "/moved.png", "references/setup/setup_keys_arrow.png"));
}

}  // namespace
