// Games played through the real program with the shipped pictures and
// configuration: a custom level is written into a copy of the data
// directory, chosen by name in the play submenu, and played by a headless
// script as a player would, one held key after another.
//
// The screenshots are compared with tests/references/play/play_bin_*.png; after a
// deliberate change regenerate them with GV_UPDATE_REFERENCES=1 and look at
// every picture before committing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gvtest.h"

namespace {

using gvtest::file_exists;

void put16(std::string& s, int v) {
  s += char(v & 0xff);
  s += char((v >> 8) & 0xff);
}

// A level file: the eight header words, then the cells row by row, from a
// picture in the legend below.
std::string level_file(const std::vector<std::string>& rows, int diamonds) {
  std::string s;
  const int w = int(rows[0].size()), h = int(rows.size());
  put16(s, 0);  // marker
  put16(s, w);
  put16(s, h);
  put16(s, 0);  // first view column and row
  put16(s, 0);
  put16(s, diamonds);
  put16(s, 0);
  put16(s, 0);  // no pause
  for (const std::string& r : rows)
    for (char c : r) {
      uint8_t b = 0x04;
      switch (c) {
        case '#':
          b = 0x0c;
          break;
        case ':':
          b = 0x02;
          break;
        case 'd':
          b = 0x09;
          break;
        case 'r':
          b = 0x01;
          break;
        case '1':
          b = 0x06;
          break;
        case '2':
          b = 0x07;
          break;
        case 'E':
          b = 0x08;
          break;
        case 'C':
          b = 0x0a;
          break;
        default:
          break;
      }
      s += char(b);
    }
  return s;
}

std::string key(const std::string& name, int after = 40, int held = 3) {
  return "@+" + std::to_string(after) + " press " + name + "\n@+" + std::to_string(held) +
         " release " + name + "\n";
}
// Screenshots go to the directory the test sets (the game's copy).
std::string shot_dir;
std::string shot(const std::string& file, int after = 1) {
  return "@+" + std::to_string(after) + " shot " + shot_dir + "/" + file + "\n";
}

// From the title to the custom level prompt: down twice to "<Jouer>", then
// "<Autre niveau>" (selected at first) in the play submenu.
const std::string TO_CUSTOM = key("down", 150) + key("down") + key("enter") + key("enter", 60);
// Back in the main menu: the exit dialogue and "Je pars!!!".
const std::string QUIT = key("esc", 100) + key("down", 60) + key("enter");

class PlayBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_exists(GV_GRAVONITE_BIN)) << "no gravonite program at " << GV_GRAVONITE_BIN;
    dir = gvtest::make_temp_dir(GV_DATA_DIR);
    shot_dir = dir;
  }
  gvtest::RunResult play(const std::string& name, const std::string& script) {
    gvtest::write_file(dir + "/" + name + ".txt", script);
    gvtest::RunOptions opt;
    opt.env = {{"SDL_AUDIODRIVER", "dummy"}};
    return gvtest::run(GV_GRAVONITE_BIN,
                       {"--headless", "--data", dir, "--script", dir + "/" + name + ".txt"}, opt);
  }
  void expect_shot(const std::string& shot_name) {
    EXPECT_TRUE(
        gvtest::matches_reference(dir + "/" + shot_name, "references/play/play_bin_" + shot_name));
  }
  std::string dir;
};

// Along a corridor of dirt with two diamonds, down past a rock and into the
// exit: the diamond count, the open exit and the completion message on the
// way, then "Réessayer?(O/N)" declined and the program left.
TEST_F(PlayBinary, OnePlayerCollectsOpensAndCompletes) {
  gvtest::write_file(dir + "/custom/couloir.gvc", level_file(
                                                      {
                                                          "##############",
                                                          "#1:d::d:::::.#",
                                                          "###########:r#",
                                                          "###########:.#",
                                                          "###########E:#",
                                                          "##############",
                                                      },
                                                      2));
  const std::string s = TO_CUSTOM + "@+40 type \"couloir\"\n" + key("enter") + key("space", 60) +
                        shot("start.png", 30) +
                        // right along the corridor: ten moves, six frames each
                        "@+5 press right\n" + shot("corridor.png", 20) + "@+50 release right\n" +
                        // down (the rock falls in front), left, down into the exit
                        "@+5 press down\n@+14 release down\n" + shot("down.png", 10) +
                        "@+5 press left\n@+4 release left\n" +
                        "@+5 press down\n@+14 release down\n" + shot("done.png", 30) +
                        key("space", 150) + shot("retry.png", 80) + key("n", 10) + QUIT;
  const gvtest::RunResult r = play("one", s);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  for (const char* s2 : {"start.png", "corridor.png", "down.png", "done.png", "retry.png"})
    expect_shot(s2);
}

// The rock above the corridor falls when the player digs out the dirt under
// it and steps back: "!GAME OVER!", then Escape and the retry declined.
TEST_F(PlayBinary, OnePlayerCrushedByARock) {
  gvtest::write_file(dir + "/custom/chute.gvc", level_file(
                                                    {
                                                        "#######",
                                                        "###r###",
                                                        "###:###",
                                                        "#1...E#",
                                                        "#######",
                                                    },
                                                    1));
  const std::string s = TO_CUSTOM + "@+40 type \"chute\"\n" + key("enter") + key("space", 60) +
                        "@+30 press right\n@+8 release right\n" +  // two cells right
                        key("up", 5) + key("down", 10) + shot("crushed.png", 16) +
                        shot("over.png", 60) + key("esc", 10) + key("n", 120) + QUIT;
  const gvtest::RunResult r = play("crush", s);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  expect_shot("crushed.png");
  expect_shot("over.png");
}

// Two players on the split screen: player 2 (keys E X S D) takes the last
// diamond, which opens the exit for player 1, who walks out.
TEST_F(PlayBinary, TwoPlayersSecondTakesTheDiamondFirstWalksOut) {
  gvtest::write_file(dir + "/custom/duo.gvc", level_file(
                                                  {
                                                      "############",
                                                      "#2:d....:1E#",
                                                      "############",
                                                  },
                                                  1));
  // "<Options>", "Nombre de joueurs:" toggled to 2, back to the title, up to
  // "<Jouer>" and "<Autre niveau>".
  const std::string to_custom_2p = key("down", 150) + key("down") + key("down") + key("enter") +
                                   key("down", 60) + key("down") + key("enter") +
                                   shot("duo_options.png", 20) + key("esc") + key("up", 100) +
                                   key("enter") + key("enter", 60);
  const std::string s = to_custom_2p + "@+40 type \"duo\"\n" + key("enter") + key("space", 60) +
                        shot("duo_start.png", 30) + "@+5 press d\n@+10 release d\n" +
                        shot("duo_open.png", 10) + key("right", 10) + shot("duo_done.png", 30) +
                        key("space", 150) + key("n", 80) + QUIT;
  const gvtest::RunResult r = play("duo", s);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  for (const char* s2 : {"duo_options.png", "duo_start.png", "duo_open.png", "duo_done.png"})
    expect_shot(s2);
}

}  // namespace
