// The falling and rolling objects: ROCK, DIAMOND, PEBBLE, BOMB and BALL.
#include <gtest/gtest.h>

#include "engine.h"
#include "engine_cases.h"

using gvtest::TickCase;

namespace {

class Falling : public ::testing::TestWithParam<TickCase> {};
TEST_P(Falling, Ticks) {
  gvtest::RunTickCase(GetParam());
}

// clang-format off
const TickCase kFallCases[] = {
    // A column drops as one: the cell below has always been handled first.
    {"RockColumnDropsTogether", R"(
        ###
        #r#
        #r#
        #r#
        #.#
        #.#
        ###)", 2, R"(
        ###
        #.#
        #.#
        #R#
        #R#
        #R#
        ###)"},
    {"RockColumnLandsWithSound", R"(
        ###
        #r#
        #r#
        #r#
        #.#
        #.#
        ###)", 3, R"(
        ###
        #.#
        #.#
        #r#
        #r#
        #r#
        ###)", 1500},
    {"RockOnPlayerCrushes", R"(
        #######
        #.....#
        #..R..#
        #..P..#
        #.....#
        #.....#
        #######)", 1, R"(
        #######
        #.....#
        #.xxx.#
        #.x*x.#
        #.xxx.#
        #.....#
        #######)", 800, 1},
    // The player's BLAST explodes again around the player one tick later.
    {"RockOnPlayerSecondBlast", R"(
        #######
        #.....#
        #..R..#
        #..P..#
        #.....#
        #.....#
        #######)", 2, R"(
        #######
        #.....#
        #.xxx.#
        #.xxx.#
        #.xxx.#
        #.....#
        #######)", 1600, 1},
    {"RockResting_OnPlayerDoesNothing", R"(
        #####
        #.r.#
        #.P.#
        #####)", 1, R"(
        #####
        #.r.#
        #.P.#
        #####)"},
    // The DIAMOND tests the cell below whole, the ROCK and BALL masked: a
    // CHASER with its mode bit set is not struck by a DIAMOND.
    {"DiamondLandsOnModeSetChaser", R"(
        #####
        #.D.#
        ##c##
        #####)", 1, R"(
        #####
        #.d.#
        ##c##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"RockStrikesModeSetChaser", R"(
        #####
        #.R.#
        ##c##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"BallStrikesModeSetChaser", R"(
        #####
        #.O.#
        ##c##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"DiamondStrikesChaser", R"(
        #####
        #.D.#
        ##C##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"PebbleNeverCrushes", R"(
        #####
        #.;.#
        #.P.#
        #####)", 1, R"(
        #####
        #.,.#
        #.P.#
        #####)", 100},
    {"DiamondLandingSound", R"(
        #####
        #.D.#
        #.:.#
        #####)", 1, R"(
        #####
        #.d.#
        #.:.#
        #####)", 300},
    // The crush blast of a BOMB is centred on what it hit: here a wall row.
    {"FallingBombOnSteelExplodes", R"(
        #####
        #...#
        #.B.#
        #####)", 1, R"(
        #####
        #...#
        #xxx#
        #####)", 200},
    {"FallingBombOnDirtStaysFalling", R"(
        #####
        #.B.#
        #.:.#
        #####)", 5, R"(
        #####
        #.B.#
        #.:.#
        #####)"},
    {"FallingBombOnDirtFallsOnWhenDug", R"(
        #####
        #.B.#
        #...#
        #.:.#
        #####)", 1, R"(
        #####
        #...#
        #.B.#
        #.:.#
        #####)"},
    {"FallingBombExplodesOnPlayerInDugDirt", R"(
        #####
        #.B.#
        #.P.#
        #####)", 1, R"(
        #####
        #xxx#
        #x*x#
        #####)", 500, 1},
    {"BombAtRestOnSteelStays", R"(
        #####
        #.b.#
        #####)", 3, R"(
        #####
        #.b.#
        #####)"},
    // No landing for a BOMB, but it rolls off a PEBBLE and loses the state bit.
    {"FallingBombRollsOffPebbleAtRest", R"(
        #####
        #.B.#
        #.,.#
        #####)", 1, R"(
        #####
        #b..#
        #.,.#
        #####)"},
    {"RockRollsLeftThenFalls1", R"(
        #####
        #...#
        #.r.#
        #.r.#
        #####)", 1, R"(
        #####
        #...#
        #r..#
        #.r.#
        #####)"},
    {"RockRollsLeftThenFalls2", R"(
        #####
        #...#
        #.r.#
        #.r.#
        #####)", 2, R"(
        #####
        #...#
        #...#
        #Rr.#
        #####)"},
    {"RockRollsRightWhenLeftBlocked", R"(
        #####
        #...#
        #=r.#
        #.r.#
        #####)", 1, R"(
        #####
        #...#
        #=.r#
        #.r.#
        #####)"},
    {"RockNeedsEmptyBelowTheSideCell", R"(
        #####
        #...#
        #.r.#
        #:r:#
        #####)", 1, R"(
        #####
        #...#
        #.r.#
        #:r:#
        #####)"},
    {"DiamondRollsOffBomb", R"(
        #####
        #.d.#
        #.b.#
        #####)", 1, R"(
        #####
        #d..#
        #.b.#
        #####)"},
    {"RockOnFragileWallDestroysIt", R"(
        #####
        #.r.#
        #.%.#
        #####)", 1, R"(
        #####
        #...#
        #.x.#
        #####)"},
    {"FallingRockLandsThenBreaksFragileWall", R"(
        #####
        #.R.#
        #.%.#
        #####)", 1, R"(
        #####
        #...#
        #.x.#
        #####)", 500},
    // On the bottom row nothing falls, lands or rolls.
    {"BottomRowFallingRockStaysFalling", R"(
        ...
        .r.
        .R.)", 2, R"(
        ...
        ...
        RR.)"},
    // The DIAMOND tests the cell below whole: a falling ROCK is not slippery.
    {"DiamondDoesNotRollOffFallingRock", R"(
        ...
        .d.
        .R.)", 2, R"(
        ...
        .d.
        .R.)"},
    // PEBBLE tests its side cells whole, ROCK masked: 0x84 is EMPTY to a ROCK.
    {"PebbleSideTestIsWholeByte", R"(
        #####
        #?,=#
        #?,=#
        #####)", 1, R"(
        #####
        #?,=#
        #?,=#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 1, 0x84}, {1, 2, 0x84}}},
    {"RockSideTestIgnoresStateBit", R"(
        #####
        #?r=#
        #?r=#
        #####)", 1, R"(
        #####
        #r.=#
        #?r=#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    {"PebbleRollsOffRockWholeTests", R"(
        #####
        #.,.#
        #.r.#
        #####)", 1, R"(
        #####
        #,..#
        #.r.#
        #####)"},
    {"BombAtRestRollsOffRock", R"(
        #####
        #.b=#
        #.r.#
        #####)", 1, R"(
        #####
        #b.=#
        #.r.#
        #####)"},
    {"FallingBombOnRockExplodes", R"(
        #####
        #.B.#
        #.r.#
        #####)", 1, R"(
        #####
        #xxx#
        #xxx#
        #####)", 500},
    {"DiamondRollsRightWhenLeftBlocked", R"(
        #####
        #:d.#
        #.d.#
        #####)", 1, R"(
        #####
        #:.d#
        #.d.#
        #####)"},
    // Landing and rolling happen in the same tick.
    {"FallingRockLandsAndRollsSameTick", R"(
        #####
        #.R.#
        #.d.#
        #####)", 1, R"(
        #####
        #r..#
        #.d.#
        #####)", 500},
    // A struck BOMB becomes a BLAST behind the pass: it goes off next tick.
    {"RockCrushesBombWhichExplodesNextTick", R"(
        #######
        #.....#
        #..R..#
        #..b..#
        #..:..#
        #######)", 1, R"(
        #######
        #.....#
        #.xxx.#
        #.x*x.#
        #.xxx.#
        #######)", 800},
    {"FallingBallCrushesPlayer2", R"(
        #####
        #.O.#
        #.).#
        #...#
        #####)", 1, R"(
        #####
        #xxx#
        #x*x#
        #xxx#
        #####)", 800, 0, 1},
    // At the left edge and just above the bottom row the crush is cut short.
    {"CrushAtGridEdge", R"(
        R..
        C..)", 1, R"(
        xx.
        xx.)", 300, 0, 0, {}, {}, 0, 1},
    // Rolling left across a long row, one rock after another.
    {"RocksRollLeftAlongLongRow", R"(
        ####################################
        #..................................#
        #...................r.r.r.r.r.r.r..#
        #...................r.r.r.r.r.r.r..#
        ####################################)", 1, R"(
        ####################################
        #..................................#
        #..................r.r.r.r.r.r.r...#
        #...................r.r.r.r.r.r.r..#
        ####################################)"},
    // Every member of the struck set is struck; a creature walled in below
    // flips its mode first, which the masked test of a ROCK ignores.
    {"FallingRockStrikesCreaturesAndPlayers", R"(
        #########################
        #.R.#.R.#.R.#.R.#.R.#.R.#
        ##W###G###[###]###Q###(##
        #########################)", 1, R"(
        #########################
        #xxx#xxx#xxx#xxx#xxx#xxx#
        ##x###x###*###*###*###*##
        #########################)", 1800, 1, 1},
    // A BALL is not slippery.
    {"RockDoesNotRollOffBall", R"(
        #####
        #.r.#
        #.o.#
        #=%=#
        #####)", 1, R"(
        #####
        #.r.#
        #.o.#
        #=%=#
        #####)"},
    // The fall test is masked for a ROCK and a BALL, whole for the others:
    // only the ROCK and the BALL fall into 0x84.
    {"FallIntoEmptyWithStateBitMaskedOrWhole", R"(
        ###########
        #r.d.,.b.o#
        #?.?.?.?.?#
        ###########)", 1, R"(
        ###########
        #..d.,.b..#
        #R.?.?.?.O#
        ###########)", 0, 0, 0,
        {{1, 2, 0x84}, {3, 2, 0x84}, {5, 2, 0x84}, {7, 2, 0x84}, {9, 2, 0x84}},
        {{3, 2, 0x84}, {5, 2, 0x84}, {7, 2, 0x84}}},
    // DIAMOND and BOMB test their side cells masked, like the ROCK.
    {"DiamondSideTestIgnoresStateBit", R"(
        #####
        #?d=#
        #?r=#
        #####)", 1, R"(
        #####
        #d.=#
        #?r=#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    {"BombSideTestIgnoresStateBit", R"(
        #####
        #?b=#
        #?r=#
        #####)", 1, R"(
        #####
        #b.=#
        #?r=#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    // The wall test of a ROCK is masked too: 0x80 breaks like FRAGILE_WALL.
    {"RockBreaksFragileWallWithStateBit", R"(
        #####
        #.r.#
        #.?.#
        #####)", 1, R"(
        #####
        #...#
        #.x.#
        #####)", 0, 0, 0, {{2, 2, 0x80}}},
    // Rolling tests the column first: nothing rolls into the next or the
    // previous row.
    {"RockAtLeftEdgeDoesNotRollIntoRowAbove", R"(
        ...
        r#.
        r#.)", 1, R"(
        ...
        r#.
        r#.)"},
    {"DiamondAtRightEdgeDoesNotRollIntoNextRow", R"(
        .#d
        .#r
        ..#)", 1, R"(
        .#d
        .#r
        ..#)"},
    // The row below is handled first: a creature that steps out from under
    // a falling rock is missed, one that steps under it is crushed.
    {"CreatureStepsAwayFromFallingRock", R"(
        #####
        #.R.#
        #.C.#
        #...#
        #####)", 1, R"(
        #####
        #...#
        #.R.#
        #.C.#
        #####)", 10, 0, 0, {}, {}, 2, 3},
    {"CreatureStepsUnderFallingRock", R"(
        ######
        #.R..#
        #C...#
        #....#
        ######)", 1, R"(
        ######
        #xxx.#
        #xxx.#
        #xxx.#
        ######)", 810, 0, 0, {}, {}, 4, 2},
};

const TickCase kBallCases[] = {
    {"BallRollsRightAlongFloor", R"(
        #######
        #.o...#
        #######)", 3, R"(
        #######
        #....o#
        #######)"},
    {"BallStepsBackAtObstacle", R"(
        #######
        #.o...#
        #######)", 4, R"(
        #######
        #...o.#
        #######)"},
    {"BallSwingsBetweenLastTwoCells", R"(
        #######
        #.o...#
        #######)", 5, R"(
        #######
        #....o#
        #######)"},
    {"BallOnFragileWallStays", R"(
        #####
        #.o.#
        #.%.#
        #####)", 3, R"(
        #####
        #.o.#
        #.%.#
        #####)"},
    {"BallOnFragileWallDoesNotTryLeft", R"(
        #####
        #.o=#
        #.%.#
        #####)", 1, R"(
        #####
        #.o=#
        #.%.#
        #####)"},
    {"BallLandsThenMovesInSameTick", R"(
        #####
        #.O.#
        #####)", 1, R"(
        #####
        #..o#
        #####)", 500},
    // The cell below is handled first: an EXPLOSION2 there is EXPLOSION3 when
    // the BALL looks, and an EXPLOSION1 written this tick is one.
    {"BallFallsIntoExplosionThree", R"(
        ###
        #o#
        #y#
        ###)", 1, R"(
        ###
        #.#
        #O#
        ###)"},
    {"BallFallsIntoExplosionOne", R"(
        ###
        #o#
        #?#
        ###)", 1, R"(
        ###
        #.#
        #O#
        ###)", 0, 0, 0, {{1, 2, 0x57}}},
    // The sideways test is masked: 0x84 is EMPTY to a BALL.
    {"BallSideTestIgnoresStateBit", R"(
        #########
        #o?#=?o=#
        #########)", 1, R"(
        #########
        #.o#=o.=#
        #########)", 0, 0, 0, {{2, 1, 0x84}, {5, 1, 0x84}}},
    {"BallFallsIntoExplosion", R"(
        ###
        #o#
        #x#
        #.#
        ###)", 1, R"(
        ###
        #.#
        #O#
        #.#
        ###)"},
    // The WAVE below is written in this tick; the BALL overwrites it.
    {"BallFallsIntoPendingWave", R"(
        #####
        #.o.#
        #~..#
        #####)", 1, R"(
        #####
        #~..#
        #xO.#
        #####)", 100},
    // Sideways moves take the row-major neighbour: they wrap between rows.
    {"BallWrapsRightIntoNextRow", R"(
        ...o
        .###
        ####)", 1, R"(
        ....
        o###
        ####)"},
    {"BallWrapsLeftIntoRowAbove", R"(
        ##..
        o###
        ####)", 1, R"(
        ##.o
        .###
        ####)"},
    {"BallWrapsBackAndForth", R"(
        ##..
        o###
        ####)", 2, R"(
        ##..
        o###
        ####)"},
    {"BallOnBottomRowStillMoves", R"(
        ###
        o..)", 1, R"(
        ###
        .o.)"},
    // Nothing lies before the first cell or after the last.
    {"BallInFirstCellHasNoLeft", R"(
        o#
        ##)", 1, R"(
        o#
        ##)"},
    {"BallInLastCellHasNoRight", R"(
        ##
        .o)", 1, R"(
        ##
        o.)"},
    {"FallingBallOnFragileWallLandsAndStays", R"(
        #####
        #.O.#
        #.%.#
        #####)", 1, R"(
        #####
        #.o.#
        #.%.#
        #####)", 500},
    {"BallStepsLeftWhenRightBlocked", R"(
        #####
        #.o=#
        #####)", 1, R"(
        #####
        #o.=#
        #####)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Objects, Falling, ::testing::ValuesIn(kFallCases), gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Ball, Falling, ::testing::ValuesIn(kBallCases), gvtest::TickCaseName());

}  // namespace
