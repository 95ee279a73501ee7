// The tick pass itself, BLAST_CELL, the BLAST, the WAVE and the cannon cadence.
#include <gtest/gtest.h>

#include "engine.h"
#include "engine_cases.h"
#include "rules.h"

using gvtest::TickCase;

namespace {

// Carries one TickCase row per test. The three tables of this file share this fixture, so a new
// case needs only a new row, not a new test body.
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
        #...#
        #####)", 1, R"(
        #####
        #rx{#
        #...#
        #####)", 0, 0, 0, {{1, 1, 0x41}, {2, 1, 0x57}, {3, 1, 0x5a}}},
    {"ExplosionStages", R"(
        #####
        #xyz#
        #####)", 1, R"(
        #####
        #yz.#
        #####)"},
    {"ExplosionThreeWithStateBitEnds", R"(
        ###
        #?#
        ###)", 1, R"(
        ###
        #.#
        ###)", 0, 0, 0, {{1, 1, 0x99}}},
    {"InertElementsStay", R"(
        ########
        #%:=S12#
        #E#&.QP#
        ########)", 10, R"(
        ########
        #%:=S12#
        #E#&.QP#
        ########)"},
};

// After the expected drawing come the expected SND, the deaths of player 1 and of player 2, and
// {column, row, byte} patches for cells drawn as '?'. Each neighbour a BLAST changes adds 100 and
// its own cell adds nothing, so an open 3x3 block gives 800 and a grid corner 300. The pass runs
// from right to left and from the bottom row up. In BombBlastExplodesNextTick, tick 1 leaves *xx
// with 200; in tick 2 both x cells first age to y, then the BLAST on the left rewrites the middle
// one to x, giving xxy and 300.
const TickCase kBlastCases[] = {
    {"BlastFillsItsBlock", R"(
        #####
        #...#
        #.*.#
        #...#
        #####)", 1, R"(
        #####
        #xxx#
        #xxx#
        #xxx#
        #####)", 800},
    {"BlastBlockFadesInThreeTicks", R"(
        #####
        #...#
        #.*.#
        #...#
        #####)", 3, R"(
        #####
        #zzz#
        #zzz#
        #zzz#
        #####)", 800},
    {"BlastBlockEmptyAfterFourTicks", R"(
        #####
        #...#
        #.*.#
        #...#
        #####)", 4, R"(
        #####
        #...#
        #...#
        #...#
        #####)", 800},
    {"BlastInTopLeftCell", R"(
        *...
        ....
        ....)", 1, R"(
        xx..
        xx..
        ....)", 300},
    {"BlastInBottomRightCell", R"(
        ....
        ....
        ...*)", 1, R"(
        ....
        ..xx
        ..xx)", 300},
    {"BlastSparesRestingDiamondNotFallingOne", R"(
        #####
        #D*d#
        #####)", 1, R"(
        #####
        #xxd#
        #####)", 100},
    {"BlastTurnsBombIntoBlast", R"(
        #####
        #b*.#
        #####)", 1, R"(
        #####
        #*xx#
        #####)", 200},
    {"BombBlastExplodesNextTick", R"(
        #####
        #b*.#
        #####)", 2, R"(
        #####
        #xxy#
        #####)", 300},
    {"BlastCatchesFallingBomb", R"(
        #####
        #B*.#
        #####)", 1, R"(
        #####
        #*xx#
        #####)", 200},
    // A BOMB carrying the UPDATED bit is not caught by the BOMB test.
    {"BlastDestroysUpdatedBomb", R"(
        #####
        #?*.#
        #####)", 1, R"(
        #####
        #xxx#
        #####)", 200, 0, 0, {{1, 1, 0x4f}}},
    {"BlastTurnsWaveBombIntoWave", R"(
        #####
        #&*.#
        #####)", 1, R"(
        #####
        #~xx#
        #####)", 200},
    {"BlastKillsPlayer1", R"(
        #####
        #P*.#
        #####)", 1, R"(
        #####
        #*xx#
        #####)", 200, 1},
    {"BlastKillsPlayer2", R"(
        #####
        #.*)#
        #####)", 1, R"(
        #####
        #xx*#
        #####)", 200, 0, 1},
    {"BlastSparesIndestructibles", R"(
        #####
        #S1##
        #2*E#
        #:%=#
        #####)", 1, R"(
        #####
        #S1##
        #2xx#
        #xxx#
        #####)", 400},
    // One ring per tick: a BOMB beside the BLAST carries it on.
    {"BlastChainThroughBombs", R"(
        #######
        #.bbb*#
        #######)", 3, R"(
        #######
        #.*xxy#
        #######)", 500},
};

// A WAVE reaches only its four orthogonal neighbours and adds 100 for itself, whatever it swallows
// or kills. The closed room shows the count: one WAVE in tick 1, then five in tick 2 and five in
// tick 3, so SND reads 100, 500 and 1000. Other sounds add to it: in WaveStoppedByFlaggedCodes the
// 600 is 100 for the WAVE plus 500 for the falling ROCK that lands on steel. The cell patched to
// 0xd7 there only loses its UPDATED bit and shows as a BLAST.
const TickCase kWaveCases[] = {
    {"WaveConvertsChaserAndSwallowsModeSetOne", R"(
        #####
        #.c.#
        #C~.#
        #####)", 1, R"(
        #####
        #.~.#
        #dx~#
        #####)", 100},
    {"WaveSwallowsModeSetWandererAndFallingBomb", R"(
        #####
        #.B.#
        #w~.#
        #####)", 1, R"(
        #####
        #.~.#
        #~x~#
        #####)", 100},
    {"WaveSwallowsModeSetDigger", R"(
        #####
        #...#
        #g~.#
        #####)", 1, R"(
        #####
        #.~.#
        #~x~#
        #####)", 100},
    // The conversions carry no UPDATED bit: ahead of the pass they act in
    // the same tick. The BALL made from a WANDERER falls into the explosion.
    {"WaveBallFromWandererFallsSameTick", R"(
        #####
        #.W.#
        #.~.#
        #####)", 1, R"(
        #####
        #...#
        #~O~#
        #####)", 100},
    {"WaveRockFromDiggerFallsSameTick", R"(
        ######
        #....#
        #.G~.#
        #....#
        ######)", 1, R"(
        ######
        #..~.#
        #..x~#
        #.R~.#
        ######)", 100},
    {"WaveTurnsBombIntoBlast", R"(
        #####
        #b~b#
        #####)", 1, R"(
        #####
        #*x*#
        #####)", 100},
    {"WaveKillsBothPlayers", R"(
        #####
        #P~Q#
        #####)", 1, R"(
        #####
        #~x~#
        #####)", 100, 1, 1},
    {"WaveStoppedByWallsAndExplosionThree", R"(
        #####
        #.d.#
        #z~S#
        ##=##
        #####)", 1, R"(
        #####
        #.d.#
        #.xS#
        ##=##
        #####)", 100},
    {"WaveStoppedByStart1", R"(
        #####
        #1~.#
        #####)", 1, R"(
        #####
        #1x~#
        #####)", 100},
    // The player tests compare the whole byte: a player cell with its state
    // bit is swallowed without a death.
    {"WaveSwallowsFlaggedPlayerAlive", R"(
        #####
        #?~.#
        #####)", 1, R"(
        #####
        #~x~#
        #####)", 100, 0, 0, {{1, 1, 0x94}}},
    // The left neighbour is tested only inside the row.
    {"WaveAtLeftEdgeDoesNotWrap", R"(
        ...
        ~..
        ...)", 1, R"(
        ~..
        x~.
        ~..)", 100},
    // ROCK, BALL, EXPLOSION1 and EXPLOSION3 stop it whatever their flag bits.
    {"WaveStoppedByFlaggedCodes", R"(
        #####
        #.?.#
        #R~2#
        #####)", 1, R"(
        #####
        #.*.#
        #rx2#
        #####)", 600, 0, 0, {{2, 1, 0xd7}}},
    {"WaveStoppedByBall", R"(
        #####
        #o~.#
        #####)", 1, R"(
        #####
        #ox~#
        #####)", 100},
    {"WaveEatsDirtAndFragileWall", R"(
        #####
        #.:.#
        #%~:#
        #####)", 1, R"(
        #####
        #.~.#
        #~x~#
        #####)", 100},
    // Only the exact DIAMOND stops the WAVE: a falling one is swallowed.
    {"WaveSwallowsFallingDiamond", R"(
        #####
        #.D.#
        #.~.#
        #####)", 1, R"(
        #####
        #.~.#
        #~x~#
        #####)", 100},
    {"WaveAtGridEdgeSkipsMissingNeighbours", R"(
        ~.
        ..)", 1, R"(
        x~
        ~.)", 100},
    // A closed room: a checkerboard of WAVE and EXPLOSION1 spreads and turns
    // over, then the room drains from its upper-left corner.
    {"WaveRoomAfterOneTick", R"(
        #####
        #...#
        #.~.#
        #...#
        #####)", 1, R"(
        #####
        #.~.#
        #~x~#
        #.~.#
        #####)", 100},
    {"WaveRoomFilledAfterTwoTicks", R"(
        #####
        #...#
        #.~.#
        #...#
        #####)", 2, R"(
        #####
        #~x~#
        #x~x#
        #~x~#
        #####)", 500},
    {"WaveRoomTurnsOverAfterThreeTicks", R"(
        #####
        #...#
        #.~.#
        #...#
        #####)", 3, R"(
        #####
        #x~x#
        #~x~#
        #x~x#
        #####)", 1000},
    {"WaveRoomDrainsFromUpperLeft", R"(
        #####
        #...#
        #.~.#
        #...#
        #####)", 6, R"(
        #####
        #.zy#
        #zyx#
        #yx~#
        #####)", 2000},
    {"WaveRoomEndsEmpty", R"(
        #####
        #...#
        #.~.#
        #...#
        #####)", 10, R"(
        #####
        #...#
        #...#
        #...#
        #####)", 2100},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Pass, Explosions, ::testing::ValuesIn(kPassCases), gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Blast, Explosions, ::testing::ValuesIn(kBlastCases),
                         gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Wave, Explosions, ::testing::ValuesIn(kWaveCases), gvtest::TickCaseName());

// The cave holds one EMPTY cell inside steel, so nothing in it moves or makes a sound and only the
// cadence state matters. The parts of this test build on each other: each one starts from the
// count the previous one left in CANON.
TEST(CannonCadence, FiresEveryEighthTickAndPausesWhileOff) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#.#\n###"));
  IS_FIRE = 1;
  CANON = 0;
  std::string fired;
  // FIRE is read after each tick, so the character at index t - 1 records tick t.
  for (int t = 1; t <= 16; ++t) {
    APPLY_RULES();
    fired += FIRE ? '1' : '0';
  }
  // From 0 the count reaches 8 on tick 8, which raises FIRE for that tick alone and puts CANON
  // back to 0; tick 16 repeats this.
  EXPECT_EQ(fired, "0000000100000001");
  // Two more ticks leave the count part way, at 2, so that a pause can be told apart from a reset
  // to 0.
  APPLY_RULES();
  APPLY_RULES();
  EXPECT_EQ(CANON, 2);
  IS_FIRE = 0;
  // Twenty ticks are more than two full periods, so a count that kept running while the cannons
  // are off would show up here.
  for (int t = 0; t < 20; ++t) {
    APPLY_RULES();
    EXPECT_EQ(FIRE, 0);
  }
  EXPECT_EQ(CANON, 2) << "the count waits while the cannons are off";
  IS_FIRE = 1;
  fired.clear();
  // Resuming at 2, the six ticks count 3, 4, 5, 6, 7, 8 and the last one fires. A count restarted
  // at 0 would need eight ticks and leave no '1' in the string.
  for (int t = 0; t < 6; ++t) {
    APPLY_RULES();
    fired += FIRE ? '1' : '0';
  }
  EXPECT_EQ(fired, "000001");
}

// CANON starts at 7, one tick short of firing, so IS_FIRE at 1 would fire at once. With 2 the tick
// neither fires nor advances the count, which shows that IS_FIRE is compared with 1 and not tested
// for being nonzero.
TEST(CannonCadence, OnlyTheValueOneSwitchesOn) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#.#\n###"));
  IS_FIRE = 2;
  CANON = 7;
  APPLY_RULES();
  EXPECT_EQ(FIRE, 0);
  EXPECT_EQ(CANON, 7);
}

// The period test has to be "at least", not "equal": a count already past 8 would otherwise climb
// on without firing. The count restarts at 0 and does not keep the excess.
TEST(CannonCadence, CountBeyondThePeriodFiresAtOnce) {
  gvtest::LoadCave(gvtest::ParseCave("###\n#.#\n###"));
  IS_FIRE = 1;
  CANON = 500;
  APPLY_RULES();
  EXPECT_EQ(FIRE, 1);
  EXPECT_EQ(CANON, 0);
}

// BLAST_CELL as the player moves call it: between ticks, flag clear.
TEST(BlastCell, FromTheGameLoops) {
  // Each row gives the byte in the cell, the byte expected after the call, and the expected SND
  // and death counts. The flag bits decide several rows: STATE does not hide a BOMB or a player,
  // but UPDATED makes a BOMB or WAVE_BOMB an ordinary destroyed cell. A DIAMOND is spared with
  // UPDATED but destroyed with STATE. An EXPLOSION1 keeps its byte yet still adds 100, so SND
  // counts hits, not changed bytes.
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
    // Names the failing row by its byte in hex, since all rows share the same assertions.
    SCOPED_TRACE(testing::Message() << "cell 0x" << std::hex << int(c.before));
    gvtest::LoadCave(gvtest::ParseCave("...\n...\n..."));
    // Index 4 is the centre of the 3x3 grid, row 1 * width 3 + column 1. The byte is written
    // directly so that a row can use flag combinations such as 0xff.
    CAVE[4] = c.before;
    SND = 0;
    // SND and the death counters are running totals, so they start from zero for each row.
    DIE1 = DIE2 = 0;
    BLAST_CELL(4, false);
    EXPECT_EQ(CAVE[4], c.after);
    EXPECT_EQ(SND, c.snd);
    EXPECT_EQ(DIE1, c.die1);
    EXPECT_EQ(DIE2, c.die2);
  }
}

// The BLAST destroys the EMPTY cells on its left and right, adding 200. 65500 + 200 is 65700,
// which wraps to 164 in 16 bits. The cast is needed because the sum is computed as int and would
// otherwise stay 65700.
TEST(Sound, AccumulatorWrapsAround) {
  gvtest::LoadCave(gvtest::ParseCave("#####\n#.*.#\n#####"));
  IS_FIRE = 0;
  SND = 65500;
  APPLY_RULES();
  EXPECT_EQ(SND, uint16_t(65500 + 200));
}

// With the flag true, the written byte carries UPDATED, so when the pass reaches that cell in the
// same tick it only clears the bit and the new element waits until the next tick. The bit is set
// on both kinds of result, BLAST and EXPLOSION1.
TEST(BlastCell, AheadFlagMarksTheWrite) {
  gvtest::LoadCave(gvtest::ParseCave("b.P"));
  BLAST_CELL(0, true);
  BLAST_CELL(1, true);
  BLAST_CELL(2, true);
  EXPECT_EQ(CAVE[0], BLAST | UPDATED);
  EXPECT_EQ(CAVE[1], EXPLOSION1 | UPDATED);
  EXPECT_EQ(CAVE[2], BLAST | UPDATED);
}

// A 2x2 grid has the cells 0 to 3, so 4 is the first index past it.
TEST(BlastCell, OutsideTheGridDoesNothing) {
  gvtest::LoadCave(gvtest::ParseCave("..\n.."));
  CAVE[4] = BOMB;
  // The BOMB sits where 60000 would land if the index were wrapped by CAVE_SIZE. Such a wrap would
  // hit it and add 100 to SND, which the last check would catch.
  CAVE[60000 % CAVE_SIZE] = BOMB;
  SND = 0;
  BLAST_CELL(4, false);
  BLAST_CELL(60000, false);
  EXPECT_EQ(CAVE[4], BOMB);
  EXPECT_EQ(SND, 0);
}

}  // namespace
