// The tick pass itself, BLAST_CELL, the BLAST, the WAVE and the cannon cadence.
#include <gtest/gtest.h>

#include "cave/engine.h"
#include "engine_cases.h"
#include "play/rules.h"

using gvtest::TickCase;

namespace {

// One empty fixture serves the three tables of this file, so a rule checked by drawing a cave
// before and after needs only a new row and no new test body. After the second picture a row gives
// the expected sound, then the deaths of player 1 and of player 2, then {x, y, byte} entries for
// cells drawn as '?', whose flag bits no picture character shows: {1, 1, 0x41} puts a ROCK with
// the UPDATED bit in column 1 of row 1.
class Explosions : public ::testing::TestWithParam<TickCase> {};
TEST_P(Explosions, Ticks) {
  gvtest::RunTickCase(GetParam());
}

// clang-format off
const TickCase kPassCases[] = {
    // A cell reached with the UPDATED bit only loses the bit.
    {"UpdatedBitIsClearedAndCellWaits", R"(
        #####
        #???#
        #___#
        #####)", 1, R"(
        #####
        #ox(#
        #___#
        #####)", 0, 0, 0, {{1, 1, 0x41}, {2, 1, 0x57}, {3, 1, 0x5a}}},
    {"ExplosionStages", R"(
        #####
        #xyz#
        #####)", 1, R"(
        #####
        #yz_#
        #####)"},
    {"ExplosionThreeWithStateBitEnds", R"(
        ###
        #?#
        ###)", 1, R"(
        ###
        #_#
        ###)", 0, 0, 0, {{1, 1, 0x99}}},
    {"InertElementsStay", R"(
        ########
        #%.BS12#
        #X#V_GA#
        ########)", 10, R"(
        ########
        #%.BS12#
        #X#V_GA#
        ########)"},
};

// The sound counts 100 for each cell a BLAST changes; its own cell and spared cells add nothing,
// so an open block gives 800 and a corner 300. The pass runs from the last cell back to the first,
// which explains the uneven fading. In BombBlastExplodesNextTick the first tick leaves "!xx" and
// 200. In the second, the two right cells turn to EXPLOSION2 first, then the BLAST in column 1
// writes EXPLOSION1 over its neighbour: "xxy" and 300.
const TickCase kBlastCases[] = {
    {"BlastFillsItsBlock", R"(
        #####
        #___#
        #_!_#
        #___#
        #####)", 1, R"(
        #####
        #xxx#
        #xxx#
        #xxx#
        #####)", 800},
    {"BlastBlockFadesInThreeTicks", R"(
        #####
        #___#
        #_!_#
        #___#
        #####)", 3, R"(
        #####
        #zzz#
        #zzz#
        #zzz#
        #####)", 800},
    {"BlastBlockEmptyAfterFourTicks", R"(
        #####
        #___#
        #_!_#
        #___#
        #####)", 4, R"(
        #####
        #___#
        #___#
        #___#
        #####)", 800},
    {"BlastInTopLeftCell", R"(
        !___
        ____
        ____)", 1, R"(
        xx__
        xx__
        ____)", 300},
    {"BlastInBottomRightCell", R"(
        ____
        ____
        ___!)", 1, R"(
        ____
        __xx
        __xx)", 300},
    {"BlastSparesRestingDiamondNotFallingOne", R"(
        #####
        #+!*#
        #####)", 1, R"(
        #####
        #xx*#
        #####)", 100},
    {"BlastTurnsBombIntoBlast", R"(
        #####
        #b!_#
        #####)", 1, R"(
        #####
        #!xx#
        #####)", 200},
    {"BombBlastExplodesNextTick", R"(
        #####
        #b!_#
        #####)", 2, R"(
        #####
        #xxy#
        #####)", 300},
    {"BlastCatchesFallingBomb", R"(
        #####
        #$!_#
        #####)", 1, R"(
        #####
        #!xx#
        #####)", 200},
    // A BOMB carrying the UPDATED bit is not caught by the BOMB test.
    {"BlastDestroysUpdatedBomb", R"(
        #####
        #?!_#
        #####)", 1, R"(
        #####
        #xxx#
        #####)", 200, 0, 0, {{1, 1, 0x4f}}},
    {"BlastTurnsWaveBombIntoWave", R"(
        #####
        #V!_#
        #####)", 1, R"(
        #####
        #~xx#
        #####)", 200},
    {"BlastKillsPlayer1", R"(
        #####
        #A!_#
        #####)", 1, R"(
        #####
        #!xx#
        #####)", 200, 1},
    {"BlastKillsPlayer2", R"(
        #####
        #_!I#
        #####)", 1, R"(
        #####
        #xx!#
        #####)", 200, 0, 1},
    {"BlastSparesIndestructibles", R"(
        #####
        #S1##
        #2!X#
        #.%B#
        #####)", 1, R"(
        #####
        #S1##
        #2xx#
        #xxx#
        #####)", 400},
    // One ring per tick: a BOMB beside the BLAST carries it on.
    {"BlastChainThroughBombs", R"(
        #######
        #_bbb!#
        #######)", 3, R"(
        #######
        #_!xxy#
        #######)", 500},
};

// A WAVE lasts one tick: it becomes EXPLOSION1, adds 100 once, and spreads to the four cells
// beside, above and below it, never diagonally. What it swallows or converts adds no sound, so the
// totals count the WAVEs that went off. In the closed room one goes off in the first tick, four in
// the second and five in the third, which gives 100, 500 and 1000.
const TickCase kWaveCases[] = {
    {"WaveConvertsChaserAndSwallowsModeSetOne", R"(
        #####
        #_c_#
        #C~_#
        #####)", 1, R"(
        #####
        #_~_#
        #*x~#
        #####)", 100},
    {"WaveSwallowsModeSetWandererAndFallingBomb", R"(
        #####
        #_$_#
        #w~_#
        #####)", 1, R"(
        #####
        #_~_#
        #~x~#
        #####)", 100},
    {"WaveSwallowsModeSetDigger", R"(
        #####
        #___#
        #d~_#
        #####)", 1, R"(
        #####
        #_~_#
        #~x~#
        #####)", 100},
    // The conversions carry no UPDATED bit: ahead of the pass they act in
    // the same tick. The BALL made from a WANDERER falls into the explosion.
    {"WaveBallFromWandererFallsSameTick", R"(
        #####
        #_W_#
        #_~_#
        #####)", 1, R"(
        #####
        #___#
        #~@~#
        #####)", 100},
    {"WaveRockFromDiggerFallsSameTick", R"(
        ######
        #____#
        #_D~_#
        #____#
        ######)", 1, R"(
        ######
        #__~_#
        #__x~#
        #_0~_#
        ######)", 100},
    {"WaveTurnsBombIntoBlast", R"(
        #####
        #b~b#
        #####)", 1, R"(
        #####
        #!x!#
        #####)", 100},
    {"WaveKillsBothPlayers", R"(
        #####
        #A~G#
        #####)", 1, R"(
        #####
        #~x~#
        #####)", 100, 1, 1},
    {"WaveStoppedByWallsAndExplosionThree", R"(
        #####
        #_*_#
        #z~S#
        ##B##
        #####)", 1, R"(
        #####
        #_*_#
        #_xS#
        ##B##
        #####)", 100},
    {"WaveStoppedByStart1", R"(
        #####
        #1~_#
        #####)", 1, R"(
        #####
        #1x~#
        #####)", 100},
    // The player tests compare the whole byte: a player cell with its state
    // bit is swallowed without a death.
    {"WaveSwallowsFlaggedPlayerAlive", R"(
        #####
        #?~_#
        #####)", 1, R"(
        #####
        #~x~#
        #####)", 100, 0, 0, {{1, 1, 0x94}}},
    // The left neighbour is tested only inside the row.
    {"WaveAtLeftEdgeDoesNotWrap", R"(
        ___
        ~__
        ___)", 1, R"(
        ~__
        x~_
        ~__)", 100},
    // ROCK, BALL, EXPLOSION1 and EXPLOSION3 stop it whatever their flag bits.
    {"WaveStoppedByFlaggedCodes", R"(
        #####
        #_?_#
        #0~2#
        #####)", 1, R"(
        #####
        #_!_#
        #ox2#
        #####)", 600, 0, 0, {{2, 1, 0xd7}}},
    {"WaveStoppedByBall", R"(
        #####
        #O~_#
        #####)", 1, R"(
        #####
        #Ox~#
        #####)", 100},
    {"WaveEatsDirtAndFragileWall", R"(
        #####
        #_._#
        #%~.#
        #####)", 1, R"(
        #####
        #_~_#
        #~x~#
        #####)", 100},
    // Only the exact DIAMOND stops the WAVE: a falling one is swallowed.
    {"WaveSwallowsFallingDiamond", R"(
        #####
        #_+_#
        #_~_#
        #####)", 1, R"(
        #####
        #_~_#
        #~x~#
        #####)", 100},
    {"WaveAtGridEdgeSkipsMissingNeighbours", R"(
        ~_
        __)", 1, R"(
        x~
        ~_)", 100},
    // A closed room: a checkerboard of WAVE and EXPLOSION1 spreads and turns
    // over, then the room drains from its upper-left corner.
    {"WaveRoomAfterOneTick", R"(
        #####
        #___#
        #_~_#
        #___#
        #####)", 1, R"(
        #####
        #_~_#
        #~x~#
        #_~_#
        #####)", 100},
    {"WaveRoomFilledAfterTwoTicks", R"(
        #####
        #___#
        #_~_#
        #___#
        #####)", 2, R"(
        #####
        #~x~#
        #x~x#
        #~x~#
        #####)", 500},
    {"WaveRoomTurnsOverAfterThreeTicks", R"(
        #####
        #___#
        #_~_#
        #___#
        #####)", 3, R"(
        #####
        #x~x#
        #~x~#
        #x~x#
        #####)", 1000},
    {"WaveRoomDrainsFromUpperLeft", R"(
        #####
        #___#
        #_~_#
        #___#
        #####)", 6, R"(
        #####
        #_zy#
        #zyx#
        #yx~#
        #####)", 2000},
    {"WaveRoomEndsEmpty", R"(
        #####
        #___#
        #_~_#
        #___#
        #####)", 10, R"(
        #####
        #___#
        #___#
        #___#
        #####)", 2100},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Pass, Explosions, ::testing::ValuesIn(kPassCases), gvtest::TickCaseName());
// The prefix keeps the tables apart within the one fixture, and must differ for each of them. It
// also lets a single table be run with a filter such as Blast/Explosions.*.
INSTANTIATE_TEST_SUITE_P(Blast, Explosions, ::testing::ValuesIn(kBlastCases),
                         gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Wave, Explosions, ::testing::ValuesIn(kWaveCases), gvtest::TickCaseName());

// Watches FIRE directly in a cave without cannons, so the cadence is tested apart from what a shot
// does. CANON goes up by one each tick while IS_FIRE is 1; the tick that brings it to 8 sets FIRE
// and returns CANON to 0.
TEST(CannonCadence, FiresEveryEighthTickAndPausesWhileOff) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#_#\n###"));
  IS_FIRE = 1;
  CANON = 0;
  std::string fired;
  // One character per tick, so a failure shows which tick fired and not just how many did.
  for (int t = 1; t <= 16; ++t) {
    APPLY_RULES();
    fired += FIRE ? '1' : '0';
  }
  EXPECT_EQ(fired, "0000000100000001");
  // Ticks 17 and 18 leave the count in the middle of a period. Stopping at 0 would not tell a
  // paused count from one that is reset.
  APPLY_RULES();
  APPLY_RULES();
  EXPECT_EQ(CANON, 2);
  IS_FIRE = 0;
  for (int t = 0; t < 20; ++t) {
    APPLY_RULES();
    EXPECT_EQ(FIRE, 0);
  }
  EXPECT_EQ(CANON, 2) << "the count waits while the cannons are off";
  // The count goes on from 2, so the sixth tick reaches 8 and fires. Had the pause cleared it,
  // these six ticks would all be quiet.
  IS_FIRE = 1;
  fired.clear();
  for (int t = 0; t < 6; ++t) {
    APPLY_RULES();
    fired += FIRE ? '1' : '0';
  }
  EXPECT_EQ(fired, "000001");
}

TEST(CannonCadence, OnlyTheValueOneSwitchesOn) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#_#\n###"));
  IS_FIRE = 2;
  // One tick short of firing, so a single tick decides: if any nonzero IS_FIRE counted as on, FIRE
  // would be 1 and CANON back at 0.
  CANON = 7;
  APPLY_RULES();
  EXPECT_EQ(FIRE, 0);
  EXPECT_EQ(CANON, 7);
}

TEST(CannonCadence, CountBeyondThePeriodFiresAtOnce) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#_#\n###"));
  IS_FIRE = 1;
  // Far past the period: the rule has to be "8 or more". A test for exactly 8 would leave FIRE at
  // 0 here and let the count run on.
  CANON = 500;
  APPLY_RULES();
  EXPECT_EQ(FIRE, 1);
  EXPECT_EQ(CANON, 0);
}

// BLAST_CELL as the player moves call it: between ticks, flag clear.
TEST(BlastCell, FromTheGameLoops) {
  // The flag bits count differently from group to group. A BOMB or WAVE_BOMB is recognised with
  // STATE set but not with UPDATED, and then burns like any other cell. A DIAMOND is the reverse:
  // it is spared with UPDATED set but destroyed with STATE set, which means falling. EXPLOSION1
  // keeps its byte yet adds 100, so it is hit again and not spared, and 0xff shows that an unknown
  // code simply burns.
  struct Case {
    uint8_t before, after;
    uint16_t snd;
    int16_t die1, die2;
  } cases[] = {
      {BOMB, BLAST, 100, 0, 0},
      {BOMB | STATE, BLAST, 100, 0, 0},
      {BOMB | UPDATED, EXPLOSION1, 100, 0, 0},
      {WAVE_BOMB, WAVE, 100, 0, 0},
      {WAVE_BOMB | STATE, WAVE, 100, 0, 0},
      {WAVE_BOMB | UPDATED, EXPLOSION1, 100, 0, 0},
      {PLAYER1_LEFT, BLAST, 100, 1, 0},
      {PLAYER2_RIGHT, BLAST, 100, 0, 1},
      {PLAYER1_FRONT | STATE, BLAST, 100, 1, 0},
      {DIAMOND, DIAMOND, 0, 0, 0},
      {DIAMOND | STATE, EXPLOSION1, 100, 0, 0},
      {DIAMOND | UPDATED, DIAMOND | UPDATED, 0, 0, 0},
      {BLAST | UPDATED, BLAST | UPDATED, 0, 0, 0},
      {WAVE, WAVE, 0, 0, 0},
      {STEEL_WALL, STEEL_WALL, 0, 0, 0},
      {SWITCH, SWITCH, 0, 0, 0},
      {START1, START1, 0, 0, 0},
      {START2, START2, 0, 0, 0},
      {EXIT_DOOR, EXPLOSION1, 100, 0, 0},
      {SHOT_LEFT, EXPLOSION1, 100, 0, 0},
      {EXPLOSION1, EXPLOSION1, 100, 0, 0},
      {0xff, EXPLOSION1, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // Names the starting byte in each failure of this round. The cast to int is needed because a
    // uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "cell 0x" << std::hex << int(c.before));
    // A fresh cave for each case; index 4 is the centre of the 3 by 3 grid, row 1 times width 3
    // plus column 1.
    gvtest::LoadCave(gvtest::ParseCave("___\n___\n___"));
    CAVE[4] = c.before;
    // SND and the death counts accumulate, so without this reset a case would also see the results
    // of those before it.
    SND = 0;
    DIE1 = DIE2 = 0;
    BLAST_CELL(4, false);
    EXPECT_EQ(CAVE[4], c.after);
    EXPECT_EQ(SND, c.snd);
    EXPECT_EQ(DIE1, c.die1);
    EXPECT_EQ(DIE2, c.die2);
  }
}

// The BLAST burns the two EMPTY cells beside it for 200, while the walls add nothing. 65500 + 200
// is 65700, which wraps to 164 in 16 bits. The cast in the check is needed because the sum itself
// is an int and stays 65700.
TEST(Sound, AccumulatorWrapsAround) {
  gvtest::LoadCave(gvtest::ParseCave("#####\n#_!_#\n#####"));
  IS_FIRE = 0;
  SND = 65500;
  APPLY_RULES();
  EXPECT_EQ(SND, uint16_t(65500 + 200));
}

// With the flag set, whatever is written carries UPDATED. The pass, which has yet to reach such a
// cell, then only clears the bit. Without it a new BLAST would go off, and a new EXPLOSION1 would
// age to EXPLOSION2, in the very tick that wrote it.
TEST(BlastCell, AheadFlagMarksTheWrite) {
  gvtest::LoadCave(gvtest::ParseCave("b_A"));
  BLAST_CELL(0, true);
  BLAST_CELL(1, true);
  BLAST_CELL(2, true);
  EXPECT_EQ(CAVE[0], BLAST | UPDATED);
  EXPECT_EQ(CAVE[1], EXPLOSION1 | UPDATED);
  EXPECT_EQ(CAVE[2], BLAST | UPDATED);
}

TEST(BlastCell, OutsideTheGridDoesNothing) {
  gvtest::LoadCave(gvtest::ParseCave("__\n__"));
  // The 2 by 2 grid ends at index 3, so 4 is the first index past it though still inside the
  // array. The BOMB makes a stray hit visible, as it would turn into a BLAST and add 100.
  CAVE[4] = BOMB;
  // The remainder keeps this write inside the array whatever its size, while the call below passes
  // the full 60000.
  CAVE[60000 % CAVE_SIZE] = BOMB;
  SND = 0;
  BLAST_CELL(4, false);
  BLAST_CELL(60000, false);
  EXPECT_EQ(CAVE[4], BOMB);
  // Covers both calls, since striking either BOMB would have added sound.
  EXPECT_EQ(SND, 0);
}

}  // namespace
