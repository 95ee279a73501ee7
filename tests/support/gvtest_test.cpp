// The shared test helpers themselves: running programs, pictures.
#include "gvtest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GvTest, RunPassesInputAndEnvironmentAndCollectsOutput) {
  gvtest::RunOptions o;
  o.stdin_text = std::string(1 << 20, 'x') + "end";  // more than a pipe holds
  auto r = gvtest::run("/bin/cat", {}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, o.stdin_text);

  setenv("GVTEST_GONE", "1", 1);
  o = {};
  o.cwd = "/";
  o.env = {{"GVTEST_X", "a b"}};
  o.unset_env = {"GVTEST_GONE"};
  r = gvtest::run("/bin/sh",
                  {"-c", "pwd; echo \"$GVTEST_X|${GVTEST_GONE:-unset}\"; echo e >&2; exit 7"}, o);
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_EQ(r.out, "/\na b|unset\n");
  EXPECT_EQ(r.err, "e\n");
}

TEST(GvTest, RunKillsAProgramThatOverstays) {
  gvtest::RunOptions o;
  o.timeout_seconds = 1;
  auto r = gvtest::run("/bin/sh", {"-c", "sleep 30"}, o);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, 128 + 9);
  r = gvtest::run("/no/such/program", {});
  EXPECT_EQ(r.exit_code, 127);
}

TEST(GvTest, PicturesAndReferences) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::Image img;
  img.width = 3;
  img.height = 2;
  img.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  ASSERT_TRUE(gvtest::write_png(dir + "/a.png", img));
  gvtest::Image back;
  ASSERT_TRUE(gvtest::read_png(dir + "/a.png", &back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.rgb, img.rgb);
  EXPECT_EQ(back.pixel(2, 1), 0x101112u);
  std::string err;
  EXPECT_FALSE(gvtest::read_png(dir + "/missing.png", &back, &err));
  EXPECT_FALSE(err.empty());
  // The reference of the host's fade test differs from this picture: the
  // message says so in numbers.
  auto res = gvtest::matches_reference(dir + "/a.png", "references/host/fade_mid.png");
  EXPECT_FALSE(res);
  EXPECT_NE(std::string(res.message()).find("is 3x2"), std::string::npos) << res.message();
  std::remove((std::string(GV_TEST_DIR) + "/references/host/fade_mid.png.actual.png").c_str());
}

}  // namespace

// Case names for the test list: letters and digits kept, each run of anything
// else one "_", none at either end.
TEST(GvTest, CaseNameKeepsLettersAndDigits) {
  const struct {
    const char* what;
    const char* name;
  } cases[] = {
      {"one slot of 200: (200 + 15 * 128) / 16", "one_slot_of_200_200_15_128_16"},
      {"F1 F10 F11 F12", "F1_F10_F11_F12"},
      {"  (a)  ", "a"},
      {"s2.raw missing", "s2_raw_missing"},
      {"\xc3\xa9t\xc3\xa9", "t"},
  };
  for (const auto& c : cases) EXPECT_EQ(gvtest::case_name(c.what), c.name) << c.what;
}
