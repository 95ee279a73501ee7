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
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/refused.png", "e2e/setup_refused.png"));
}

TEST(Setup, TheScreensLookAsTheyShould) {
  Session s = run_setup("@5 shot intro.png\n" + keys({"space"}) + "@20 shot question.png\n" +
                        keys({"w", "s", "a", "d", "up", "down", "left", "right"}, 25) +
                        "@90 shot summary.png\n@95 press esc\n@96 release esc\n");
  EXPECT_EQ(s.result.exit_code, 0) << s.result.err;
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/intro.png", "e2e/setup_intro.png"));
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/question.png", "e2e/setup_question.png"));
  EXPECT_TRUE(gvtest::matches_reference(s.dir + "/summary.png", "e2e/setup_summary.png"));
}

}  // namespace
