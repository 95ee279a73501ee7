// The game as a package installs it: PREFIX/games/gravonite and gvtool,
// the data in PREFIX/share/gravonite, which may only be read, and a player
// whose own files go to $XDG_DATA_HOME/gravonite. Where the programs take
// their data from, and where what they write goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gvtest.h"

namespace {

namespace fs = std::filesystem;

// A key pressed and released some frames after the last event.
std::string key(const std::string& name, int after = 12) {
  return "@+" + std::to_string(after) + " press " + name + "\n@+2 release " + name + "\n";
}
// A click at screen pixel (x, y) (the driver counts x twice).
std::string click(int x, int y) {
  const std::string at = std::to_string(2 * x) + " " + std::to_string(y);
  return "@+6 mouse " + at + " none\n@+6 mouse " + at + " left\n@+6 mouse " + at + " none\n";
}
// From the title into the editor, SAVE with a name, a picture of the
// dialogue, then out.
std::string save_script(const std::string& name, const std::string& shot) {
  return key("down", 150) + key("enter", 30) + "@+120 mouse 40 20 none\n" + click(250, 115) +
         "@+10 type \"" + name + "\"\n" + key("enter") + "@+8 shot " + shot + "\n" +
         key("space", 20) + "@+30 quit\n";
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = gvtest::make_temp_dir();
    share_ = prefix_ + "/share/gravonite";
    fs::create_directories(prefix_ + "/games");
    fs::create_directories(share_);
    fs::copy_file(GV_GRAVONITE_BIN, prefix_ + "/games/gravonite");
    fs::copy_file(GV_GVTOOL_BIN, prefix_ + "/games/gvtool");
    fs::copy(GV_DATA_DIR, share_, fs::copy_options::recursive);
    home_ = gvtest::make_temp_dir();
    play_ = gvtest::make_temp_dir();
  }
  void TearDown() override { set_writable(true); }
  // The installed data as a package leaves it: nobody may write it (the game
  // takes a directory without write permission as read-only, even for root).
  void set_writable(bool writable) {
    for (const auto& e : fs::recursive_directory_iterator(share_))
      fs::permissions(e.path(), fs::perms::owner_write,
                      writable ? fs::perm_options::add : fs::perm_options::remove);
    fs::permissions(share_, fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  }
  gvtest::RunResult run(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd) {
    gvtest::RunOptions opt;
    opt.cwd = cwd;
    opt.timeout_seconds = 60;
    // Only the data beside the program is installed; the player's directory
    // is a scratch one.
    opt.env = {{"XDG_DATA_DIRS", "/nonexistent"},
               {"XDG_DATA_HOME", home_},
               {"HOME", home_},
               {"SDL_AUDIODRIVER", "dummy"}};
    opt.unset_env = {"GV_DATA"};
    return gvtest::run(prefix_ + "/games/" + program, args, opt);
  }
  gvtest::RunResult play(const std::string& cwd, const std::string& script) {
    gvtest::write_file(home_ + "/run.gvs", script);
    return run("gravonite", {"--headless", "--script", home_ + "/run.gvs"}, cwd);
  }
  std::string prefix_, share_, home_, play_;
};

// Started where there is no whole game, the installed game plays its own
// data (and says why when the directory held some of a game); a directory
// with a whole game is the game's.
TEST_F(Installed, ACurrentDirectoryIsTheGamesOnlyWhenItHoldsAWholeGame) {
  set_writable(false);
  const struct {
    const char* what;
    std::vector<std::string> entries;  // "d:NAME" a folder, else a file
    bool noted;                        // the game says it takes the installed data
  } cases[] = {
      {"an empty directory", {}, false},
      {"a gfx folder of its own", {"d:gfx"}, true},
      {"a game.cfg of its own", {"game.cfg"}, true},
      {"pictures and a game.cfg, no levels", {"game.cfg", "d:gfx", "gfx/p_star.vgi"}, true},
  };
  for (const auto& c : cases) {
    const std::string dir = gvtest::make_temp_dir();
    for (const std::string& e : c.entries) {
      if (e.rfind("d:", 0) == 0)
        fs::create_directory(dir + "/" + e.substr(2));
      else
        gvtest::write_file(dir + "/" + e, "Speed 6\n");
    }
    const gvtest::RunResult r = play(dir, "@400 quit\n");
    EXPECT_EQ(r.exit_code, 4) << c.what << r.out << r.err;
    EXPECT_NE(r.out.find("Chargement...100%"), std::string::npos) << c.what << r.out;
    EXPECT_EQ(r.out.find("Impossible"), std::string::npos) << c.what << r.out;
    EXPECT_EQ(r.err.find("runs on the installed data in " + share_) != std::string::npos, c.noted)
        << c.what << ": " << r.err;
  }
  // A whole game of its own: its game.cfg (here with the start-up key wait)
  // is the one read.
  const std::string own = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_file(own + "/game.cfg", "Menu_type new\n");
  const gvtest::RunResult r = play(own, "@400 quit\n");
  EXPECT_EQ(r.exit_code, 4) << r.out << r.err;
  EXPECT_NE(r.out.find("[Pressez une touche pour continuer"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("installed data"), std::string::npos) << r.err;
}

// Loader mode 2 rewrites the blocks with the game palette. The installed
// data cannot be written: the blocks are adapted in memory, the screen says
// so, and no copy goes to the player's directory, where it would hide the
// blocks of every later version.
TEST_F(Installed, LoaderModeTwoCopiesNoBlockIntoThePlayersDirectory) {
  gvtest::write_file(share_ + "/game.cfg",
                     gvtest::read_file(share_ + "/game.cfg") + "Loader_mode 2\n");
  set_writable(false);
  const gvtest::RunResult r = play(play_, "@400 quit\n");
  EXPECT_EQ(r.exit_code, 4) << r.out << r.err;
  EXPECT_NE(r.out.find("Jeu en lecture seule: blocs adapt"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Impossible"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(home_ + "/gravonite/gfx")) << "blocks copied into the player's directory";
}

// A level saved with the installed data read-only goes to the player's
// directory, and the dialogue says where (the home directory as ~), as does
// the standard error, in full.
TEST_F(Installed, ASaveInThePlayersDirectorySaysWhereItWent) {
  set_writable(false);
  const gvtest::RunResult r = play(play_, save_script("monde", home_ + "/saved.png"));
  ASSERT_EQ(r.exit_code, 4) << r.out << r.err;
  const std::string saved = home_ + "/gravonite/custom/monde.gvc";
  EXPECT_TRUE(fs::exists(saved)) << r.err;
  EXPECT_NE(r.err.find("the level is saved as " + saved), std::string::npos) << r.err;
  EXPECT_TRUE(gvtest::matches_reference(home_ + "/saved.png",
                                        "references/editor/editor_save_elsewhere.png"));
}

// A data directory that may be written but has no custom levels' folder
// (an older data set): SAVE makes the folder and saves there, as usual.
TEST_F(Installed, SaveMakesTheCustomFolderWhenThereIsNone) {
  const std::string data = gvtest::make_temp_dir(GV_DATA_DIR);
  fs::remove_all(data + "/custom");
  gvtest::write_file(home_ + "/run.gvs", save_script("monde", home_ + "/saved.png"));
  const gvtest::RunResult r =
      run("gravonite", {"--headless", "--script", home_ + "/run.gvs"}, data);
  ASSERT_EQ(r.exit_code, 4) << r.out << r.err;
  EXPECT_TRUE(fs::exists(data + "/custom/monde.gvc")) << r.err;
  EXPECT_FALSE(fs::exists(home_ + "/gravonite")) << "a writable data directory was passed over";
}

// gvtool tells its version, the game's, and finds the installed data as the
// game does: from any directory, with no --data.
TEST_F(Installed, GvtoolFindsTheInstalledDataAndTellsItsVersion) {
  set_writable(false);
  const gvtest::RunResult game = run("gravonite", {"--version"}, play_);
  const gvtest::RunResult tool = run("gvtool", {"--version"}, play_);
  ASSERT_EQ(game.exit_code, 0) << game.err;
  EXPECT_EQ(tool.exit_code, 0) << tool.err;
  ASSERT_EQ(game.out.rfind("gravonite ", 0), 0u) << game.out;
  EXPECT_EQ(tool.out, "gvtool " + game.out.substr(10)) << tool.out;
  const gvtest::RunResult render =
      run("gvtool", {"render", share_ + "/levels/1.gvc", play_ + "/1.png"}, play_);
  EXPECT_EQ(render.exit_code, 0) << render.err;
  gvtest::Image img;
  ASSERT_TRUE(gvtest::read_png(play_ + "/1.png", &img));
  EXPECT_GT(img.width, 0);
}

}  // namespace
