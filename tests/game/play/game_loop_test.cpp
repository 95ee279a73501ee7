// The game loops a frame at a time: what the screen shows against what the
// cave holds, the tick cadence, the sound pitch, the palette, the status
// lines, the command keys and the order of the two players.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/pictures.h"
#include "ascii_cave.h"
#include "screen/display.h"
#include "screen/dozoom.h"
#include "cave/engine.h"
#include "host/host.h"
#include "ingame.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"
#include "test_blocks.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "game_state.h"

namespace {

using gvtest::shows_text;

using gvtest::ParseCave;

// A key typed through the BIOS handler (the key queue), as in menus: the
// loops read one command key a frame from the queue.
void type_key(uint8_t scan) {
  host::feed_keyboard_byte(scan);
  host::feed_keyboard_byte(uint8_t(scan | 0x80));
}

constexpr uint8_t SC_I = 0x17, SC_B = 0x30, SC_SPACE = 0x39;

class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    testblocks::install();
    for (int i = 0; i < 256; ++i) PAL[i] = {uint8_t(i % 64), uint8_t((i / 4) % 64), 7};
    SETV13();
    SETFONTPTR13(FUTURA_FNT);
    gvtest::reset_game_state();
    SOUND = 1;
    std::strcpy(LEVELNAME, "5");
  }
  void TearDown() override {
    testblocks::remove();
    gvtest::reset_game_state();
  }
  void load(const char* picture, uint16_t diamonds) {
    gvtest::LoadCave(ParseCave(picture));
    NRDIAM1 = diamonds;
  }
  // The block drawn at screen cell (col, row) of the block view is code's.
  static bool block_at(int col, int row, uint8_t code) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (host::VGA[(row * 20 + y) * 320 + col * 20 + x] != testblocks::pixel(code, x, y))
          return false;
    return true;
  }
};

const char* const kCorridor = R"(
    ##########
    #1_.*__o_#
    #________#
    #_______X#
    ##########)";

TEST_F(Loop, TheScreenShowsTheCaveBeforeTheFramesMove) {
  load(kCorridor, 3);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  EXPECT_EQ(SX, 1 - 7);
  EXPECT_EQ(SY, 1 - 3);
  KEYSTAT[RT1] = 1;
  EXPECT_EQ(ONE_PLAYER_FRAME(), -1);
  // The move happened after the view was drawn: the cave has the player one
  // cell right, the screen still the start marker under the view's centre.
  EXPECT_EQ(CAVE[10 + 2], PLAYER1_RIGHT);
  EXPECT_EQ(CAVE[10 + 1], EMPTY);
  EXPECT_TRUE(block_at(7, 3, START1));
  EXPECT_TRUE(block_at(8, 3, EMPTY));
  EXPECT_EQ(SX, 2 - 7);  // the viewport follows after the move
  EXPECT_EQ(KEYREP1, 5);
  EXPECT_EQ(ONE_PLAYER_FRAME(), -1);
  EXPECT_TRUE(block_at(7, 3, PLAYER1_RIGHT));
  EXPECT_TRUE(block_at(6, 3, EMPTY));
}

TEST_F(Loop, OneTickEverySpeedFramesAndOneMovePerTick) {
  load(R"(
    #####
    #1o_#
    #___#
    #__X#
    #####)",
       0);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  KEYSTAT[DN1] = 1;
  int moves = 0;
  int16_t last_y = J1Y;
  for (int f = 1; f <= 5; ++f) {
    ONE_PLAYER_FRAME();
    moves += J1Y != last_y;
    last_y = J1Y;
    EXPECT_EQ(CAVE[5 + 2], ROCK) << "no tick before frame 6, frame " << f;
  }
  ONE_PLAYER_FRAME();  // frame 6: the tick, the rock falls into its own column
  EXPECT_EQ(CAVE[10 + 2], ROCK | 0x80);
  EXPECT_EQ(TIME_FLAG, 0);
  EXPECT_EQ(moves, 1);  // the first frame's move; the next one needs the countdown
}

TEST_F(Loop, WithSpeedZeroThePlayerMovesEveryFrameAndTheEngineNeverTicks) {
  load(R"(
    ##########
    #1_______#
    #o_______#
    #_______X#
    ##########)",
       0);
  _SPEED_ = 0;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  KEYSTAT[RT1] = 1;
  for (int f = 0; f < 7; ++f) ONE_PLAYER_FRAME();
  EXPECT_EQ(J1X, 8);
  EXPECT_EQ(CAVE[20 + 1], ROCK);  // never fell
  EXPECT_EQ(TIME_FLAG, 7);
}

TEST_F(Loop, PitchDecaysBy50PerFrameDownTo60) {
  load(kCorridor, 3);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  EXPECT_EQ(SND, 60);
  SND = 205;
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SND, 155);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SND, 105);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SND, 60);  // 55 is raised to 60
  SND = 30;            // below rest: raised at once
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SND, 60);
}

TEST_F(Loop, CannonIndicatorFollowsTheSwitch) {
  load(R"(
    ######
    #1S_X#
    ######)",
       0);
  O_IS_FIRE = 0;  // the last game ended with the cannons off
  PAL[255] = {1, 2, 3};
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  EXPECT_EQ(IS_FIRE, 1);
  CANON = 3;
  ONE_PLAYER_FRAME();  // first frame: red, and the cannons fire at the next tick
  EXPECT_EQ(PAL3[255].r, 40);
  EXPECT_EQ(PAL3[255].g, 0);
  EXPECT_EQ(O_IS_FIRE, 1);
  EXPECT_EQ(CANON, CANON_FIRE - 1);
  EXPECT_EQ(host::DAC[255 * 3], 40);
  KEYSTAT[RT1] = 1;
  ONE_PLAYER_FRAME();  // walks against the switch: cannons off
  EXPECT_EQ(IS_FIRE, 0);
  EXPECT_EQ(J1X, 1);
  KEYSTAT[RT1] = 0;
  ONE_PLAYER_FRAME();
  EXPECT_EQ(PAL3[255].r, 0);
  EXPECT_EQ(PAL3[255].g, 40);

  // A new game with the cannons already shown on keeps the level's colour.
  O_IS_FIRE = 1;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  ONE_PLAYER_FRAME();
  EXPECT_EQ(PAL3[255].r, 1);
  EXPECT_EQ(PAL3[255].g, 2);
}

TEST_F(Loop, PaletteTurnsOnceEveryShiftSpeedPlusOneFrames) {
  load(kCorridor, 3);
  ISHIFT = 1;
  SHIFTBEG = 10;
  SHIFTEND = 14;
  SHIFT_SPEED = 2;
  SHIFT_CNT = 0;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  const rgb a = PAL[10], d = PAL[13];
  ONE_PLAYER_FRAME();
  ONE_PLAYER_FRAME();
  EXPECT_EQ(PAL3[10].r, a.r);
  ONE_PLAYER_FRAME();  // third frame: the count exceeds 2
  EXPECT_EQ(PAL3[10].r, d.r);
  EXPECT_EQ(PAL3[11].r, a.r);
  EXPECT_EQ(SHIFT_CNT, 0);
}

TEST_F(Loop, StatusLinesAndGameOver) {
  load(kCorridor, 3);
  std::strcpy(LEVELNAME, "grotte");
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  DIAM1 = 12;
  ONE_PLAYER_FRAME();
  EXPECT_TRUE(shows_text(0, 181, 2, 0, " \x04 : 12/3               "));
  EXPECT_TRUE(shows_text(0, 189, 7, 0, " Niveau : grotte"));
  EXPECT_FALSE(shows_text(160, 189, 7, 0, "!GAME OVER!"));
  DIE1 = 1;
  ONE_PLAYER_FRAME();
  EXPECT_TRUE(shows_text(160, 189, 7, 0, "!GAME OVER!"));
}

// A custom level's name may have 36 characters; the line has room for 30
// after " Niveau : ". The rest is cut: written on, the letters past the right
// edge would land on the next pixel rows over the line's start.
TEST_F(Loop, ALongLevelNameIsCutAtTheEdgeOfTheStatusLine) {
  load(kCorridor, 3);
  std::strcpy(LEVELNAME, "abcdefghijklmnopqrstuvwxyz0123456789");
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  ONE_PLAYER_FRAME();
  ONE_PLAYER_FRAME();
  EXPECT_TRUE(shows_text(0, 189, 7, 0, " Niveau : abcdefghijklmnopqrstuvwxyz0123"));
  EXPECT_STREQ(LEVELNAME, "abcdefghijklmnopqrstuvwxyz0123456789");  // only the picture is cut
}

TEST_F(Loop, ADeadPlayerIsFrozenUntilSpecialModeRevivesIt) {
  load(kCorridor, 3);
  SUPER_POWERS = 1;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  DIE1 = 1;
  KEYSTAT[RT1] = 1;
  for (int f = 0; f < 8; ++f) ONE_PLAYER_FRAME();
  EXPECT_EQ(J1X, 1);
  type_key(SC_TAB);  // the command keys still work
  ONE_PLAYER_FRAME();
  EXPECT_EQ(DISPLAY_TYPE, 2);
  type_key(SC_I);
  ONE_PLAYER_FRAME();  // revived, and moves in the same frame
  EXPECT_EQ(DIE1, 0);
  EXPECT_EQ(J1X, 2);
}

TEST_F(Loop, F4TogglesTheSoundAndTabTheMap) {
  load(kCorridor, 3);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  SOUND = 1;
  type_key(SC_F4);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SOUND, 0);
  ONE_PLAYER_FRAME();  // one press, one toggle
  EXPECT_EQ(SOUND, 0);
  type_key(SC_F4);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(SOUND, 1);
  type_key(SC_TAB);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(DISPLAY_TYPE, 2);
  // The map is drawn from the next frame: cell (0, 0) is a 3 x 3 square.
  ONE_PLAYER_FRAME();
  EXPECT_EQ(host::VGA[0], STEEL_WALL);
  EXPECT_EQ(host::VGA[2 * 320 + 2], STEEL_WALL);
  type_key(SC_TAB);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(DISPLAY_TYPE, 1);
}

TEST_F(Loop, EscapeFadesOutAndGivesTheViewBack) {
  load(kCorridor, 3);
  SX = 33;
  SY = -4;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  ONE_PLAYER_FRAME();
  type_key(SC_ESC);
  const uint32_t before = host::frame_count();
  EXPECT_EQ(ONE_PLAYER_FRAME(), 0);
  EXPECT_GE(host::frame_count() - before, 64u);  // the fade's 64 frames
  EXPECT_EQ(SX, 33);
  EXPECT_EQ(SY, -4);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(host::DAC[i], 0);
}

// Escape is told by its character alone: Ctrl+[ gives the same 1Bh.
TEST_F(Loop, AnyKeyWithTheEscapeCharacterQuits) {
  load(kCorridor, 3);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  host::feed_key_char(0x1b);
  host::feed_keyboard_byte(0x1a);  // the [ key
  host::feed_keyboard_byte(0x9a);
  uint16_t code = 0;
  ASSERT_TRUE(host::key_queue_peek(&code));
  EXPECT_EQ(code, 0x1a1b);
  EXPECT_EQ(ONE_PLAYER_FRAME(), 0);
}

TEST_F(Loop, SpecialModeShotAndRocks) {
  load(kCorridor, 3);
  SUPER_POWERS = 1;
  CAVE[CAVE_SIZE - 1] = ROCK | 0x80;  // outside the cave too
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  KEYSTAT[RT1] = 1;
  ONE_PLAYER_FRAME();  // facing right now, at column 2
  KEYSTAT[RT1] = 0;
  type_key(SC_SPACE);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(CAVE[10 + 3], SHOT_RIGHT);  // the dirt became a shot
  EXPECT_EQ(FIRING1, 3);
  type_key(SC_B);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(CAVE[10 + 7], EXPLOSION1);
  EXPECT_EQ(CAVE[CAVE_SIZE - 1], EXPLOSION1);
}

TEST_F(Loop, WithoutSpecialModeTheKeysDoNothing) {
  load(kCorridor, 3);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  FACING1 = 2;
  DIE1 = 1;
  type_key(SC_I);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(DIE1, 1);
  DIE1 = 0;
  type_key(SC_SPACE);
  ONE_PLAYER_FRAME();
  type_key(SC_B);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(CAVE[10 + 2], EMPTY);
  EXPECT_EQ(CAVE[10 + 7], ROCK);
}

TEST_F(Loop, StartIsTheFirstInStorageOrderAndAnEmptyQuotaOpensTheExit) {
  load(R"(
    #######
    #__F__#
    #1___X#
    #######)",
       0);
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  EXPECT_EQ(START1X, 3);
  EXPECT_EQ(START1Y, 1);
  EXPECT_EQ(J1X, 3);
  EXPECT_EQ(OPEN1, 1);
  EXPECT_EQ(CAVE[7 + 3], PLAYER1_RIGHT);  // the start cell is left as it is
}

TEST_F(Loop, TheCountdownCarriesOverFromTheLastGame) {
  load(kCorridor, 3);
  KEYREP1 = 4;
  ASSERT_TRUE(ONE_PLAYER_BEGIN());
  KEYSTAT[RT1] = 1;
  for (int f = 0; f < 4; ++f) ONE_PLAYER_FRAME();
  EXPECT_EQ(J1X, 1);
  ONE_PLAYER_FRAME();
  EXPECT_EQ(J1X, 2);
}

// ---- two players

const char* const kTwo = R"(
    ############
    #2...__...1#
    #__________#
    #_________X#
    ############)";

TEST_F(Loop, TwoPlayersPlayerOneWinsTiesAndPlayerTwoMovesNextFrame) {
  load(kTwo, 2);
  ASSERT_TRUE(TWO_PLAYERS_BEGIN());
  KEYSTAT[LT1] = 1;
  KEYSTAT[RT2] = 1;
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(J1X, 9);
  EXPECT_EQ(J2X, 1);
  EXPECT_EQ(KEYREP2, 0);
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(J1X, 9);  // counting down
  EXPECT_EQ(J2X, 2);
  EXPECT_EQ(FACING2, 2);
  EXPECT_EQ(FACING1, 1);
  // The view leaves SX/SY on player 1's half.
  EXPECT_EQ(SX, 9 - 4);
  EXPECT_EQ(SY, 1 - 4);
}

// Player 1 walking into the steel frame moves nowhere, but it was an attempt:
// player 2 waits for the next frame all the same.
TEST_F(Loop, TwoPlayersARefusedAttemptOfPlayerOneStillMakesPlayerTwoWait) {
  load(kTwo, 2);
  ASSERT_TRUE(TWO_PLAYERS_BEGIN());
  KEYSTAT[RT1] = 1;  // into the steel at column 11
  KEYSTAT[RT2] = 1;
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(J1X, 10);
  EXPECT_EQ(FACING1, 2);
  EXPECT_EQ(J2X, 1);
  TWO_PLAYERS_FRAME();  // player 1 counts down: player 2's turn
  EXPECT_EQ(J1X, 10);
  EXPECT_EQ(J2X, 2);
}

// The zoomed view reads keypad plus on every ZOOM_EFFECT call, and the split
// view makes two calls a frame: held for 8 frames the key is a tap that
// changes nothing in the one-player game (8 calls) and zooms in the
// two-player game (16 calls, as 16 frames of one player).
TEST_F(Loop, TheSplitZoomedViewReadsTheZoomKeysTwiceAFrame) {
  const struct {
    int players;
    int frames;
    int32_t zoom;
  } cases[] = {{1, 8, 500}, {1, 16, 508}, {2, 8, 508}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, " << c.frames << " frames");
    SCROLLING_TYPE = 2;
    load(c.players == 1 ? kCorridor : kTwo, 2);
    ASSERT_TRUE(c.players == 1 ? ONE_PLAYER_BEGIN() : TWO_PLAYERS_BEGIN());
    ZOOMFACTOR = 500;
    ZKEYPLUS = ZKEYMINUS = 0;
    KEYSTAT[0x4e] = 1;  // keypad plus
    for (int f = 0; f < c.frames; ++f) {
      if (c.players == 1)
        ONE_PLAYER_FRAME();
      else
        TWO_PLAYERS_FRAME();
    }
    KEYSTAT[0x4e] = 0;
    EXPECT_EQ(ZOOMFACTOR, c.zoom);
  }
  ZOOMFACTOR = 315;
}

TEST_F(Loop, TwoPlayersWithPlayerOneDeadPlayerTwoGoesOn) {
  load(kTwo, 2);
  SUPER_POWERS = 1;
  ASSERT_TRUE(TWO_PLAYERS_BEGIN());
  DIE1 = 1;
  FACING1 = 1;
  KEYSTAT[LT1] = 1;
  KEYSTAT[RT2] = 1;
  type_key(SC_SPACE);
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(J1X, 10);
  EXPECT_EQ(J2X, 2);
  EXPECT_EQ(CAVE[12 + 9], DIRT);  // no shot from a dead player
  EXPECT_TRUE(shows_text(156, 189, 7, 0, "P.1 Dead!"));
  type_key(SC_I);
  TWO_PLAYERS_FRAME();  // player 1 revived: it moves, player 2 waits
  EXPECT_EQ(DIE1, 0);
  EXPECT_EQ(J1X, 9);
  DIE2 = 1;
  TWO_PLAYERS_FRAME();
  type_key(SC_I);  // player 2 is not revived
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(DIE2, 1);
  EXPECT_TRUE(shows_text(248, 189, 7, 0, "P.2 Dead!"));
}

// Two players need no exit to play; with player 1 dead the special-mode
// rocks and completion keys do nothing either.
TEST_F(Loop, TwoPlayersPlayWithoutAnExitAndADeadPlayerOneHasNoSpecialKeys) {
  load(R"(
    #######
    #2_o_1#
    #######)",
       1);
  SUPER_POWERS = 1;
  ASSERT_TRUE(TWO_PLAYERS_BEGIN());
  DIE1 = 1;
  type_key(SC_B);
  EXPECT_EQ(TWO_PLAYERS_FRAME(), -1);
  EXPECT_EQ(CAVE[7 + 3], ROCK);
  type_key(0x11);  // w
  EXPECT_EQ(TWO_PLAYERS_FRAME(), -1);
  type_key(SC_ESC);
  EXPECT_EQ(TWO_PLAYERS_FRAME(), 0);
}

TEST_F(Loop, TwoPlayersDiamondsAreCommonAndPlayerTwoOpensTheExitForBoth) {
  load(R"(
    ########
    #2*_*1X#
    ########)",
       2);
  ASSERT_TRUE(TWO_PLAYERS_BEGIN());
  KEYSTAT[RT2] = 1;
  TWO_PLAYERS_FRAME();
  EXPECT_EQ(DIAM1, 1);
  KEYSTAT[RT2] = 0;
  KEYSTAT[LT1] = 1;
  for (int f = 0; f < 6; ++f) TWO_PLAYERS_FRAME();
  EXPECT_EQ(DIAM1, 2);
  EXPECT_EQ(OPEN1, 1);
  EXPECT_EQ(OPEN2, 1);
  EXPECT_EQ(J1X, 4);
}

}  // namespace
