// Where the programs look for their data when no directory is named: beside
// the program (../share/gravonite), then in each of $XDG_DATA_DIRS, the first
// that holds game data winning.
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
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/../share/gravonite";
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

TEST_F(DataSearch, TheFirstDirectoryWithGameDataWins) {
  setenv("XDG_DATA_DIRS", (dir_ + "/a:" + dir_ + "/b:" + dir_ + "/c").c_str(), 1);
  fs::create_directories(dir_ + "/a/gravonite/levels");  // no pictures, no game.cfg
  fs::create_directories(dir_ + "/b/gravonite/GFX");     // pictures, in capitals
  fs::create_directories(dir_ + "/c/gravonite");
  gvtest::write_file(dir_ + "/c/gravonite/game.cfg", "Speed 6\n");
  EXPECT_EQ(host::detail::find_data_dir(), dir_ + "/b/gravonite");
  fs::remove_all(dir_ + "/b");
  fs::create_directories(dir_ + "/b/gravonite");
  gvtest::write_file(dir_ + "/b/gravonite/gfx", "a file, not the folder");
  EXPECT_EQ(host::detail::find_data_dir(), dir_ + "/c/gravonite");
  fs::remove_all(dir_ + "/c");
  EXPECT_EQ(host::detail::find_data_dir(), "");
}

}  // namespace
