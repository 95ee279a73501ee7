// The shared test helpers themselves: running programs, pictures.
#include "gvtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  // The picture is kept in the build directory, never beside the reference.
  EXPECT_NE(std::string(res.message()).find("tests/actual/references/host/fade_mid.png"),
            std::string::npos)
      << res.message();
  EXPECT_FALSE(std::filesystem::exists(std::string(GV_TEST_DIR) +
                                       "/references/host/fade_mid.png.actual.png"));
}

// Sets an environment variable for the life of the object, then puts back
// what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A comparison writes only where it may: a picture that differs goes to the
// actual pictures' place; the reference is rewritten only when a developer
// asks for it outside CI, and under CI asking fails.
TEST(GvTest, AReferenceIsRewrittenOnlyOnRequestOutsideCi) {
  const std::string dir = gvtest::make_temp_dir();
  const gvtest::ReferencePlaces where{dir + "/refs", dir + "/actual"};
  gvtest::Image a, b;
  a.width = b.width = 2;
  a.height = b.height = 1;
  a.rgb = {1, 2, 3, 4, 5, 6};
  b.rgb = {1, 2, 3, 4, 5, 7};
  std::filesystem::create_directories(dir + "/refs/area");
  ASSERT_TRUE(gvtest::write_png(dir + "/refs/area/x.png", a));
  ASSERT_TRUE(gvtest::write_png(dir + "/a.png", a));
  ASSERT_TRUE(gvtest::write_png(dir + "/b.png", b));
  const std::string reference_bytes = gvtest::read_file(dir + "/refs/area/x.png");
  auto refs_hold_only_the_reference = [&]() {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir + "/refs"))
      n += e.is_regular_file();
    return n == 1 && gvtest::read_file(dir + "/refs/area/x.png") == reference_bytes;
  };
  ScopedEnv no_update("GV_UPDATE_REFERENCES", nullptr);

  auto res = gvtest::matches_reference_in(where, dir + "/b.png", "area/x.png");
  EXPECT_FALSE(res);
  EXPECT_NE(std::string(res.message()).find("in 1 of 2 pixels"), std::string::npos)
      << res.message();
  gvtest::Image kept;
  ASSERT_TRUE(gvtest::read_png(dir + "/actual/area/x.png", &kept));
  EXPECT_EQ(kept.rgb, b.rgb);
  EXPECT_TRUE(refs_hold_only_the_reference());
  EXPECT_TRUE(gvtest::matches_reference_in(where, dir + "/a.png", "area/x.png"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/actual/area/x.png")) << "an old picture stayed";

  for (const char* ci : {"true", "1"}) {
    ScopedEnv under_ci("CI", ci);
    ScopedEnv update("GV_UPDATE_REFERENCES", "1");
    res = gvtest::matches_reference_in(where, dir + "/b.png", "area/x.png");
    EXPECT_FALSE(res) << "CI=" << ci;
    EXPECT_NE(std::string(res.message()).find("refused under CI"), std::string::npos)
        << res.message();
    EXPECT_TRUE(refs_hold_only_the_reference()) << "CI=" << ci;
  }

  ScopedEnv not_ci("CI", nullptr);
  ScopedEnv update("GV_UPDATE_REFERENCES", "1");
  EXPECT_TRUE(gvtest::matches_reference_in(where, dir + "/b.png", "area/x.png"));
  gvtest::Image now;
  ASSERT_TRUE(gvtest::read_png(dir + "/refs/area/x.png", &now));
  EXPECT_EQ(now.rgb, b.rgb);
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
