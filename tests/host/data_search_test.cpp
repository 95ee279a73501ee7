// Where the programs look for their data when no directory is named: beside
// the program (../share/gravonite), then in each of $XDG_DATA_DIRS, the first
// that holds a whole game winning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/backend.h"
#include "gvtest.h"

namespace {

namespace fs = std::filesystem;

class DataSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("XDG_DATA_DIRS")) saved_ = v, had_ = true;
    dir_ = gvtest::make_temp_dir();
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_DATA_DIRS", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_DIRS");
    }
  }
  std::string beside_program() const {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path().string() +
           "/share/gravonite";
  }
  std::string dir_, saved_;
  bool had_ = false;
};

TEST_F(DataSearch, BesideTheProgramThenEachSystemDataDirectory) {
  setenv("XDG_DATA_DIRS", (dir_ + "/a:relative/b:" + dir_ + "/c:").c_str(), 1);
  const std::vector<std::string> expect = {beside_program(), dir_ + "/a/gravonite",
                                           dir_ + "/c/gravonite"};
  EXPECT_EQ(host::detail::data_dir_candidates(), expect);
  unsetenv("XDG_DATA_DIRS");
  const std::vector<std::string> defaults = {beside_program(), "/usr/local/share/gravonite",
                                             "/usr/share/gravonite"};
  EXPECT_EQ(host::detail::data_dir_candidates(), defaults);
}

// dir/NAME for each entry: "d:NAME" a folder, else a file.
void make_entries(const std::string& dir, const std::vector<std::string>& entries) {
  fs::create_directories(dir);
  for (const std::string& e : entries) {
    if (e.rfind("d:", 0) == 0)
      fs::create_directories(dir + "/" + e.substr(2));
    else
      gvtest::write_file(dir + "/" + e, "Speed 6\n");
  }
}

// A whole game is its configuration, its levels and its pictures; any part
// alone is not (a folder named gfx is common enough).
TEST(WholeGame, NeedsTheConfigurationTheLevelsAndThePictures) {
  const struct {
    const char* what;
    std::vector<std::string> entries;
    bool whole;
  } cases[] = {
      {"the shipped layout", {"game.cfg", "d:levels", "d:gfx", "gfx/p_star.vgi"}, true},
      {"an old data set in capitals", {"GAME.CFG", "d:LEVELS", "d:GFX", "GFX/P_STAR.VGI"}, true},
      {"a gfx folder alone", {"d:gfx", "gfx/p_star.vgi"}, false},
      {"a game.cfg alone", {"game.cfg"}, false},
      {"no levels", {"game.cfg", "d:gfx", "gfx/p_star.vgi"}, false},
      {"pictures without the star", {"game.cfg", "d:levels", "d:gfx", "gfx/p0.vgi"}, false},
      {"game.cfg a folder", {"d:game.cfg", "d:levels", "d:gfx", "gfx/p_star.vgi"}, false},
      {"an empty directory", {}, false},
  };
  for (const auto& c : cases) {
    const std::string dir = gvtest::make_temp_dir();
    make_entries(dir, c.entries);
    EXPECT_EQ(host::holds_whole_game(dir), c.whole) << c.what;
  }
}

TEST_F(DataSearch, TheFirstDirectoryWithAWholeGameWins) {
  setenv("XDG_DATA_DIRS", (dir_ + "/a:" + dir_ + "/b:" + dir_ + "/c").c_str(), 1);
  make_entries(dir_ + "/a/gravonite", {"d:gfx", "game.cfg"});  // no levels, no pictures
  make_entries(dir_ + "/b/gravonite", {"GAME.CFG", "d:LEVELS", "d:GFX", "GFX/P_STAR.VGI"});
  make_entries(dir_ + "/c/gravonite", {"game.cfg", "d:levels", "d:gfx", "gfx/p_star.vgi"});
  EXPECT_EQ(host::detail::find_data_dir(), dir_ + "/b/gravonite");
  EXPECT_EQ(host::installed_data_dir(), dir_ + "/b/gravonite");
  fs::remove_all(dir_ + "/b");
  EXPECT_EQ(host::detail::find_data_dir(), dir_ + "/c/gravonite");
  fs::remove_all(dir_ + "/c");
  EXPECT_EQ(host::detail::find_data_dir(), "");
}

}  // namespace
