// Whole games through the real game loops on the headless host: the cave and
// the blocks are put in place as the play submenu would, the keys come from
// a script delivered by the host at its input points through the keyboard
// interrupt and the installed key handler, and the game runs until it returns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "ascii_cave.h"
#include "host/backend.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "gvtest.h"
#include "ingame.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"
#include "host/script.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

using gvtest::ParseCave;

using gvtest::load_shipped_pictures;
using gvtest::play_script;
using gvtest::shows_centred;
using gvtest::shows_text;

class PlayGame : public ::testing::Test {
 protected:
  // The shipped pictures and the game palette, loaded by the game's own
  // loader in the data directory, as at start-up.
  static void SetUpTestSuite() { load_shipped_pictures(); }
  void SetUp() override {
    dir = gvtest::make_temp_dir();
    gvtest::fresh_game_screen();
    SOUND = 1;
  }
  void load(const char* picture, uint16_t diamonds, const char* name) {
    gvtest::LoadCave(ParseCave(picture));
    NRDIAM1 = diamonds;
    std::snprintf(LEVELNAME, sizeof LEVELNAME, "%s", name);
  }

  int16_t run(int players) {
    SETKEYHAND();
    const int16_t r = players == 1 ? ONE_PLAYER() : TWO_PLAYERS();
    REMOVEKEYHAND();
    return r;
  }

  std::string dir;
};

// Two diamonds on the way to the exit: the count goes up, the exit opens, the
// player walks in and the level is done.
TEST_F(PlayGame, CollectTheDiamondsOpenTheExitAndComplete) {
  load(R"(
    ###########
    #1_*_*.__X#
    ###########)",
       2, "7");
  SOUND = 0;  // the falling tone plays before the key wait
  play_script(R"(
    @5 shot start.png
    @10 press right
    @40 shot walking.png
    @70 release right
    @150 shot done.png
    @200 press enter
    @201 release enter)",
              dir);
  const int16_t result = run(1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(DIAM1, 2);
  EXPECT_EQ(OPEN1, 1);
  EXPECT_EQ(J1X, 9);
  EXPECT_EQ(J1Y, 1);
  EXPECT_EQ(CAVE[11 + 9], PLAYER1_FRONT);  // the exit cell
  EXPECT_EQ(SX, -1);                       // the caller's view is put back
  EXPECT_EQ(SY, -1);
  // "<<<Niveau 7 terminé!>>>" centred at row 90, white on blue.
  EXPECT_TRUE(shows_centred(90, 15, 1,
                            "<<<Niveau 7 termin\x82"
                            "!>>>"));
  EXPECT_TRUE(shows_text(0, 181, 2, 0, " \x04 : 2/2               "));
  EXPECT_TRUE(shows_text(0, 189, 7, 0, " Niveau : 7"));
  // The fade has left the working palette black.
  for (const rgb& c : PAL3) EXPECT_EQ(c.r + c.g + c.b, 0);
  EXPECT_TRUE(gvtest::matches_reference(dir + "/start.png", "references/play/play_start.png"));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/walking.png", "references/play/play_walking.png"));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/done.png", "references/play/play_done.png"));
}

// A custom level's name may have 36 characters; the completion message is
// centred in 40, so the name is cut to the 18 that fit with the rest.
TEST_F(PlayGame, ALongNameIsCutInTheCompletionMessage) {
  load(R"(
    #####
    #1X_#
    #####)",
       0, "abcdefghijklmnopqrstuvwxyz0123456789");
  SOUND = 1;
  play_script(R"(
    @10 press right
    @20 release right
    @100 press enter
    @101 release enter)",
              dir);
  EXPECT_EQ(run(1), 1);
  EXPECT_TRUE(shows_centred(90, 15, 1,
                            "<<<Niveau abcdefghijklmnopqr termin\x82"
                            "!>>>"));
}

// The player digs up under a rock and steps back down: the rock follows and
// crushes it. The game goes on showing "!GAME OVER!" until Escape.
TEST_F(PlayGame, DieUnderARockSeeGameOverAndLeaveWithEscape) {
  load(R"(
    #######
    ###o###
    ###.###
    ###1_X#
    #######)",
       0, "3");
  play_script(R"(
    @2 press up
    @4 release up
    @10 press down
    @12 release down
    @30 shot gameover.png
    @80 press esc
    @81 release esc)",
              dir);
  const int16_t result = run(1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(DIE1, 1);
  EXPECT_TRUE(shows_text(160, 189, 7, 0, "!GAME OVER!"));
  EXPECT_TRUE(
      gvtest::matches_reference(dir + "/gameover.png", "references/play/play_gameover.png"));
}

// Player 2 takes the last diamond, which opens the exit for player 1 too,
// and player 1 walks out.
TEST_F(PlayGame, TwoPlayersSecondTakesTheLastDiamondFirstWalksOut) {
  load(R"(
    #########
    #2*._.1X#
    #########)",
       1, "12");
  play_script(R"(
    @3 press d
    @5 release d
    @20 shot split.png
    @30 press right
    @32 release right
    @100 press space
    @101 release space)",
              dir);
  const int16_t result = run(2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(DIAM1, 1);
  EXPECT_EQ(OPEN2, 1);
  EXPECT_EQ(J2X, 2);
  EXPECT_EQ(J1X, 7);
  EXPECT_EQ(CAVE[9 + 2], PLAYER2_RIGHT);
  EXPECT_EQ(CAVE[9 + 7], PLAYER1_FRONT);
  EXPECT_TRUE(shows_centred(90, 15, 1,
                            "<<<Niveau 12 termin\x82"
                            " J.1!>>>"));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/split.png", "references/play/play_split.png"));
}

// Player 1 holds left against the cave's edge, which is no attempt, so player
// 2 moves in the same frame: into the open exit. The view is drawn once more
// with player 2 in the exit before the message names player 2.
TEST_F(PlayGame, TwoPlayersSecondWalksOutWhileTheFirstIsAtTheEdge) {
  load("1#2X#", 0, "9");
  play_script(R"(
    @5 press left
    @5 press d
    @6 release left
    @6 release d
    @40 press space
    @41 release space)",
              dir);
  const int16_t result = run(2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(J1X, 0);
  EXPECT_EQ(FACING1, 1);
  EXPECT_EQ(J2X, 3);
  EXPECT_EQ(CAVE[3], PLAYER2_RIGHT);
  EXPECT_EQ(CAVE[2], EMPTY);
  EXPECT_TRUE(shows_centred(90, 15, 1,
                            "<<<Niveau 9 termin\x82"
                            " J.2!>>>"));
  // Player 2's half with the exit cell at its column 4, row 4 (the cave's
  // only row): the player's block, above the message's rows.
  const uint8_t* b = SPR[PLAYER2_RIGHT] + 4;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(host::VGA[(80 + y) * 320 + 80 + x], b[y * 20 + x]) << x << "," << y;
}

// The other views in a running game: the zoomed view, zoomed in with keypad
// plus and back to natural size with F5, and the smooth view gliding after
// the player.
TEST_F(PlayGame, ZoomedAndSmoothViewsInAGame) {
  const char* cave = R"(
    ####################
    #1...*...o....*....#
    #..o...*........o..#
    #..................#
    #...*....o.........#
    #................X.#
    ####################)";
  load(cave, 9, "zoom");
  SCROLLING_TYPE = 2;
  ZOOMFACTOR = 315;
  play_script(R"(
    @5 shot zoom315.png
    @6 press kp+
    @60 release kp+
    @61 shot zoomed_in.png
    @62 press f5
    @64 release f5
    @65 shot zoom1024.png
    @70 press esc
    @71 release esc)",
              dir);
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(ZOOMFACTOR, 1024);
  EXPECT_TRUE(gvtest::matches_reference(dir + "/zoom315.png", "references/play/play_zoom315.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(dir + "/zoomed_in.png", "references/play/play_zoomed_in.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(dir + "/zoom1024.png", "references/play/play_zoom1024.png"));

  load(cave, 9, "glisse");
  SCROLLING_TYPE = 1;
  play_script(R"(
    @3 press right
    @40 shot gliding.png
    @80 release right
    @120 shot settled.png
    @121 press esc
    @122 release esc)",
              dir);
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(R_SX, J1X - 7);  // settled on the player's view
  EXPECT_EQ(SCROLL_DX, 0);
  EXPECT_TRUE(gvtest::matches_reference(dir + "/gliding.png", "references/play/play_gliding.png"));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/settled.png", "references/play/play_settled.png"));
  SCROLLING_TYPE = 0;
}

// Special-mode w completes the level at once, exit closed or not; with the
// sound on the falling tone takes its 100 frames before the key wait, with
// the sound off the key wait comes at once.
TEST_F(PlayGame, SpecialModeWCompletesWithAndWithoutTheTone) {
  struct Case {
    int players;
    int16_t sound;
    int key_at;  // the key that ends the key wait
    uint32_t min_frames, max_frames;
    const char* message;
  } cases[] = {
      {1, 1, 20, 20 + 64, 20 + 64 + 5,
       "<<<Niveau 4 termin\x82"
       "!>>>"},
      {1, 0, 150, 150 + 64, 150 + 64 + 5,
       "<<<Niveau 4 termin\x82"
       "!>>>"},
      {2, 1, 20, 20 + 64, 20 + 64 + 5,
       "<<<Niveau 4 termin\x82"
       " J.1!>>>"},
  };
  for (const Case& k : cases) {
    load("#1*2X#", 1, "4");
    SUPER_POWERS = 1;
    SOUND = k.sound;
    // (a release in the same frame as its press would empty the queue again)
    play_script("@5 press w\n@6 release w\n@" + std::to_string(k.key_at) + " press space\n@" +
                    std::to_string(k.key_at + 1) + " release space\n",
                dir);
    const uint32_t start = host::frame_count();
    EXPECT_EQ(run(k.players), 1);
    const uint32_t frames = host::frame_count() - start;
    EXPECT_GE(frames, k.min_frames) << k.players << " " << k.sound;
    EXPECT_LE(frames, k.max_frames) << k.players << " " << k.sound;
    EXPECT_EQ(J1X, 1);  // nobody moved
    EXPECT_EQ(OPEN1, 0);
    EXPECT_TRUE(shows_centred(90, 15, 1, k.message));
  }
  SUPER_POWERS = 0;
}

// A cave without an exit, or without a start, is not played: nothing is
// drawn and the view stays where the caller had it.
TEST_F(PlayGame, UnplayableCavesReturnAtOnce) {
  struct Case {
    int players;
    const char* cave;
  } cases[] = {
      {1, "#1__#"},  // no exit
      {1, "#__X#"},  // no start
      {2, "#1_X#"},  // no start for player 2
      {2, "#__2#"},  // none for player 1
  };
  for (const Case& k : cases) {
    load(k.cave, 0, "x");
    std::memset(host::VGA, 0x33, 64000);
    SX = 5;
    SY = 6;
    EXPECT_EQ(run(k.players), 1) << k.cave;
    EXPECT_EQ(SX, 5);
    EXPECT_EQ(SY, 6);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(host::VGA[i], 0x33) << k.cave;
  }
}

}  // namespace
