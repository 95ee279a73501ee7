// The falling and rolling objects: ROCK, DIAMOND, PEBBLE, BOMB and BALL.
#include <gtest/gtest.h>

#include "cave/engine.h"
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
        #o#
        #o#
        #o#
        #_#
        #_#
        ###)", 2, R"(
        ###
        #_#
        #_#
        #0#
        #0#
        #0#
        ###)"},
    {"RockColumnLandsWithSound", R"(
        ###
        #o#
        #o#
        #o#
        #_#
        #_#
        ###)", 3, R"(
        ###
        #_#
        #_#
        #o#
        #o#
        #o#
        ###)", 1500},
    {"RockOnPlayerCrushes", R"(
        #######
        #_____#
        #__0__#
        #__A__#
        #_____#
        #_____#
        #######)", 1, R"(
        #######
        #_____#
        #_xxx_#
        #_x!x_#
        #_xxx_#
        #_____#
        #######)", 800, 1},
    // The player's BLAST explodes again around the player one tick later.
    {"RockOnPlayerSecondBlast", R"(
        #######
        #_____#
        #__0__#
        #__A__#
        #_____#
        #_____#
        #######)", 2, R"(
        #######
        #_____#
        #_xxx_#
        #_xxx_#
        #_xxx_#
        #_____#
        #######)", 1600, 1},
    {"RockResting_OnPlayerDoesNothing", R"(
        #####
        #_o_#
        #_A_#
        #####)", 1, R"(
        #####
        #_o_#
        #_A_#
        #####)"},
    // The DIAMOND tests the cell below whole, the ROCK and BALL masked: a
    // CHASER with its mode bit set is not struck by a DIAMOND.
    {"DiamondLandsOnModeSetChaser", R"(
        #####
        #_+_#
        ##c##
        #####)", 1, R"(
        #####
        #_*_#
        ##c##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"RockStrikesModeSetChaser", R"(
        #####
        #_0_#
        ##c##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"BallStrikesModeSetChaser", R"(
        #####
        #_@_#
        ##c##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"DiamondStrikesChaser", R"(
        #####
        #_+_#
        ##C##
        #####)", 1, R"(
        #####
        #xxx#
        ##x##
        #####)", 300, 0, 0, {}, {}, 2, 2},
    {"PebbleNeverCrushes", R"(
        #####
        #_;_#
        #_A_#
        #####)", 1, R"(
        #####
        #_,_#
        #_A_#
        #####)", 100},
    {"DiamondLandingSound", R"(
        #####
        #_+_#
        #_._#
        #####)", 1, R"(
        #####
        #_*_#
        #_._#
        #####)", 300},
    // The crush blast of a BOMB is centred on what it hit: here a wall row.
    {"FallingBombOnSteelExplodes", R"(
        #####
        #___#
        #_$_#
        #####)", 1, R"(
        #####
        #___#
        #xxx#
        #####)", 200},
    {"FallingBombOnDirtStaysFalling", R"(
        #####
        #_$_#
        #_._#
        #####)", 5, R"(
        #####
        #_$_#
        #_._#
        #####)"},
    {"FallingBombOnDirtFallsOnWhenDug", R"(
        #####
        #_$_#
        #___#
        #_._#
        #####)", 1, R"(
        #####
        #___#
        #_$_#
        #_._#
        #####)"},
    {"FallingBombExplodesOnPlayerInDugDirt", R"(
        #####
        #_$_#
        #_A_#
        #####)", 1, R"(
        #####
        #xxx#
        #x!x#
        #####)", 500, 1},
    {"BombAtRestOnSteelStays", R"(
        #####
        #_b_#
        #####)", 3, R"(
        #####
        #_b_#
        #####)"},
    // No landing for a BOMB, but it rolls off a PEBBLE and loses the state bit.
    {"FallingBombRollsOffPebbleAtRest", R"(
        #####
        #_$_#
        #_,_#
        #####)", 1, R"(
        #####
        #b__#
        #_,_#
        #####)"},
    {"RockRollsLeftThenFalls1", R"(
        #####
        #___#
        #_o_#
        #_o_#
        #####)", 1, R"(
        #####
        #___#
        #o__#
        #_o_#
        #####)"},
    {"RockRollsLeftThenFalls2", R"(
        #####
        #___#
        #_o_#
        #_o_#
        #####)", 2, R"(
        #####
        #___#
        #___#
        #0o_#
        #####)"},
    {"RockRollsRightWhenLeftBlocked", R"(
        #####
        #___#
        #Bo_#
        #_o_#
        #####)", 1, R"(
        #####
        #___#
        #B_o#
        #_o_#
        #####)"},
    {"RockNeedsEmptyBelowTheSideCell", R"(
        #####
        #___#
        #_o_#
        #.o.#
        #####)", 1, R"(
        #####
        #___#
        #_o_#
        #.o.#
        #####)"},
    {"DiamondRollsOffBomb", R"(
        #####
        #_*_#
        #_b_#
        #####)", 1, R"(
        #####
        #*__#
        #_b_#
        #####)"},
    {"RockOnFragileWallDestroysIt", R"(
        #####
        #_o_#
        #_%_#
        #####)", 1, R"(
        #####
        #___#
        #_x_#
        #####)"},
    {"FallingRockLandsThenBreaksFragileWall", R"(
        #####
        #_0_#
        #_%_#
        #####)", 1, R"(
        #####
        #___#
        #_x_#
        #####)", 500},
    // On the bottom row nothing falls, lands or rolls.
    {"BottomRowFallingRockStaysFalling", R"(
        ___
        _o_
        _0_)", 2, R"(
        ___
        ___
        00_)"},
    // The DIAMOND tests the cell below whole: a falling ROCK is not slippery.
    {"DiamondDoesNotRollOffFallingRock", R"(
        ___
        _*_
        _0_)", 2, R"(
        ___
        _*_
        _0_)"},
    // PEBBLE tests its side cells whole, ROCK masked: 0x84 is EMPTY to a ROCK.
    {"PebbleSideTestIsWholeByte", R"(
        #####
        #?,B#
        #?,B#
        #####)", 1, R"(
        #####
        #?,B#
        #?,B#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 1, 0x84}, {1, 2, 0x84}}},
    {"RockSideTestIgnoresStateBit", R"(
        #####
        #?oB#
        #?oB#
        #####)", 1, R"(
        #####
        #o_B#
        #?oB#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    {"PebbleRollsOffRockWholeTests", R"(
        #####
        #_,_#
        #_o_#
        #####)", 1, R"(
        #####
        #,__#
        #_o_#
        #####)"},
    {"BombAtRestRollsOffRock", R"(
        #####
        #_bB#
        #_o_#
        #####)", 1, R"(
        #####
        #b_B#
        #_o_#
        #####)"},
    {"FallingBombOnRockExplodes", R"(
        #####
        #_$_#
        #_o_#
        #####)", 1, R"(
        #####
        #xxx#
        #xxx#
        #####)", 500},
    {"DiamondRollsRightWhenLeftBlocked", R"(
        #####
        #.*_#
        #_*_#
        #####)", 1, R"(
        #####
        #._*#
        #_*_#
        #####)"},
    // Landing and rolling happen in the same tick.
    {"FallingRockLandsAndRollsSameTick", R"(
        #####
        #_0_#
        #_*_#
        #####)", 1, R"(
        #####
        #o__#
        #_*_#
        #####)", 500},
    // A struck BOMB becomes a BLAST behind the pass: it goes off next tick.
    {"RockCrushesBombWhichExplodesNextTick", R"(
        #######
        #_____#
        #__0__#
        #__b__#
        #__.__#
        #######)", 1, R"(
        #######
        #_____#
        #_xxx_#
        #_x!x_#
        #_xxx_#
        #######)", 800},
    {"FallingBallCrushesPlayer2", R"(
        #####
        #_@_#
        #_I_#
        #___#
        #####)", 1, R"(
        #####
        #xxx#
        #x!x#
        #xxx#
        #####)", 800, 0, 1},
    // At the left edge and just above the bottom row the crush is cut short.
    {"CrushAtGridEdge", R"(
        0__
        C__)", 1, R"(
        xx_
        xx_)", 300, 0, 0, {}, {}, 0, 1},
    // Rolling left across a long row, one rock after another.
    {"RocksRollLeftAlongLongRow", R"(
        ####################################
        #__________________________________#
        #___________________o_o_o_o_o_o_o__#
        #___________________o_o_o_o_o_o_o__#
        ####################################)", 1, R"(
        ####################################
        #__________________________________#
        #__________________o_o_o_o_o_o_o___#
        #___________________o_o_o_o_o_o_o__#
        ####################################)"},
    // Every member of the struck set is struck; a creature walled in below
    // flips its mode first, which the masked test of a ROCK ignores.
    {"FallingRockStrikesCreaturesAndPlayers", R"(
        #########################
        #_0_#_0_#_0_#_0_#_0_#_0_#
        ##W###D###E###F###G###H##
        #########################)", 1, R"(
        #########################
        #xxx#xxx#xxx#xxx#xxx#xxx#
        ##x###x###!###!###!###!##
        #########################)", 1800, 1, 1},
    // A BALL is not slippery.
    {"RockDoesNotRollOffBall", R"(
        #####
        #_o_#
        #_O_#
        #B%B#
        #####)", 1, R"(
        #####
        #_o_#
        #_O_#
        #B%B#
        #####)"},
    // The fall test is masked for a ROCK and a BALL, whole for the others:
    // only the ROCK and the BALL fall into 0x84.
    {"FallIntoEmptyWithStateBitMaskedOrWhole", R"(
        ###########
        #o_*_,_b_O#
        #?_?_?_?_?#
        ###########)", 1, R"(
        ###########
        #__*_,_b__#
        #0_?_?_?_@#
        ###########)", 0, 0, 0,
        {{1, 2, 0x84}, {3, 2, 0x84}, {5, 2, 0x84}, {7, 2, 0x84}, {9, 2, 0x84}},
        {{3, 2, 0x84}, {5, 2, 0x84}, {7, 2, 0x84}}},
    // DIAMOND and BOMB test their side cells masked, like the ROCK.
    {"DiamondSideTestIgnoresStateBit", R"(
        #####
        #?*B#
        #?oB#
        #####)", 1, R"(
        #####
        #*_B#
        #?oB#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    {"BombSideTestIgnoresStateBit", R"(
        #####
        #?bB#
        #?oB#
        #####)", 1, R"(
        #####
        #b_B#
        #?oB#
        #####)", 0, 0, 0, {{1, 1, 0x84}, {1, 2, 0x84}}, {{1, 2, 0x84}}},
    // The wall test of a ROCK is masked too: 0x80 breaks like FRAGILE_WALL.
    {"RockBreaksFragileWallWithStateBit", R"(
        #####
        #_o_#
        #_?_#
        #####)", 1, R"(
        #####
        #___#
        #_x_#
        #####)", 0, 0, 0, {{2, 2, 0x80}}},
    // Rolling tests the column first: nothing rolls into the next or the
    // previous row.
    {"RockAtLeftEdgeDoesNotRollIntoRowAbove", R"(
        ___
        o#_
        o#_)", 1, R"(
        ___
        o#_
        o#_)"},
    {"DiamondAtRightEdgeDoesNotRollIntoNextRow", R"(
        _#*
        _#o
        __#)", 1, R"(
        _#*
        _#o
        __#)"},
    // The row below is handled first: a creature that steps out from under
    // a falling rock is missed, one that steps under it is crushed.
    {"CreatureStepsAwayFromFallingRock", R"(
        #####
        #_0_#
        #_C_#
        #___#
        #####)", 1, R"(
        #####
        #___#
        #_0_#
        #_C_#
        #####)", 10, 0, 0, {}, {}, 2, 3},
    {"CreatureStepsUnderFallingRock", R"(
        ######
        #_0__#
        #C___#
        #____#
        ######)", 1, R"(
        ######
        #xxx_#
        #xxx_#
        #xxx_#
        ######)", 810, 0, 0, {}, {}, 4, 2},
};

const TickCase kBallCases[] = {
    {"BallRollsRightAlongFloor", R"(
        #######
        #_O___#
        #######)", 3, R"(
        #######
        #____O#
        #######)"},
    {"BallStepsBackAtObstacle", R"(
        #######
        #_O___#
        #######)", 4, R"(
        #######
        #___O_#
        #######)"},
    {"BallSwingsBetweenLastTwoCells", R"(
        #######
        #_O___#
        #######)", 5, R"(
        #######
        #____O#
        #######)"},
    {"BallOnFragileWallStays", R"(
        #####
        #_O_#
        #_%_#
        #####)", 3, R"(
        #####
        #_O_#
        #_%_#
        #####)"},
    {"BallOnFragileWallDoesNotTryLeft", R"(
        #####
        #_OB#
        #_%_#
        #####)", 1, R"(
        #####
        #_OB#
        #_%_#
        #####)"},
    {"BallLandsThenMovesInSameTick", R"(
        #####
        #_@_#
        #####)", 1, R"(
        #####
        #__O#
        #####)", 500},
    // The cell below is handled first: an EXPLOSION2 there is EXPLOSION3 when
    // the BALL looks, and an EXPLOSION1 written this tick is one.
    {"BallFallsIntoExplosionThree", R"(
        ###
        #O#
        #y#
        ###)", 1, R"(
        ###
        #_#
        #@#
        ###)"},
    {"BallFallsIntoExplosionOne", R"(
        ###
        #O#
        #?#
        ###)", 1, R"(
        ###
        #_#
        #@#
        ###)", 0, 0, 0, {{1, 2, 0x57}}},
    // The sideways test is masked: 0x84 is EMPTY to a BALL.
    {"BallSideTestIgnoresStateBit", R"(
        #########
        #O?#B?OB#
        #########)", 1, R"(
        #########
        #_O#BO_B#
        #########)", 0, 0, 0, {{2, 1, 0x84}, {5, 1, 0x84}}},
    {"BallFallsIntoExplosion", R"(
        ###
        #O#
        #x#
        #_#
        ###)", 1, R"(
        ###
        #_#
        #@#
        #_#
        ###)"},
    // The WAVE below is written in this tick; the BALL overwrites it.
    {"BallFallsIntoPendingWave", R"(
        #####
        #_O_#
        #~__#
        #####)", 1, R"(
        #####
        #~__#
        #x@_#
        #####)", 100},
    // Sideways moves take the row-major neighbour: they wrap between rows.
    {"BallWrapsRightIntoNextRow", R"(
        ___O
        _###
        ####)", 1, R"(
        ____
        O###
        ####)"},
    {"BallWrapsLeftIntoRowAbove", R"(
        ##__
        O###
        ####)", 1, R"(
        ##_O
        _###
        ####)"},
    {"BallWrapsBackAndForth", R"(
        ##__
        O###
        ####)", 2, R"(
        ##__
        O###
        ####)"},
    {"BallOnBottomRowStillMoves", R"(
        ###
        O__)", 1, R"(
        ###
        _O_)"},
    // Nothing lies before the first cell or after the last.
    {"BallInFirstCellHasNoLeft", R"(
        O#
        ##)", 1, R"(
        O#
        ##)"},
    {"BallInLastCellHasNoRight", R"(
        ##
        _O)", 1, R"(
        ##
        O_)"},
    {"FallingBallOnFragileWallLandsAndStays", R"(
        #####
        #_@_#
        #_%_#
        #####)", 1, R"(
        #####
        #_O_#
        #_%_#
        #####)", 500},
    {"BallStepsLeftWhenRightBlocked", R"(
        #####
        #_OB#
        #####)", 1, R"(
        #####
        #O_B#
        #####)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Objects, Falling, ::testing::ValuesIn(kFallCases), gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Ball, Falling, ::testing::ValuesIn(kBallCases), gvtest::TickCaseName());

}  // namespace
