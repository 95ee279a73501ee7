// Creatures, shots and cannons.
#include <gtest/gtest.h>

#include "cave/engine.h"
#include "engine_cases.h"

using gvtest::TickCase;

namespace {

class Creatures : public ::testing::TestWithParam<TickCase> {};
TEST_P(Creatures, Ticks) {
  gvtest::RunTickCase(GetParam());
}

// clang-format off
const TickCase kCreatureCases[] = {
    // A hunter kills a player in the cell it tries, whatever its mode.
    {"ChaserKillsPlayer1OnItsLeft", R"(
        #####
        #AC_#
        #####)", 1, R"(
        #####
        #!C_#
        #####)", 10, 1},
    {"ModeSetChaserKillsPlayer1OnItsLeft", R"(
        #####
        #Ac_#
        #####)", 1, R"(
        #####
        #!c_#
        #####)", 10, 1},
    {"ChaserKillsPlayer2", R"(
        #####
        #HC_#
        #####)", 1, R"(
        #####
        #!C_#
        #####)", 10, 0, 1},
    // Towards the player is left, but a clear mode only allows right or down.
    {"ChaserWithClearModeStepsAway", R"(
        #######
        #A__C_#
        #######)", 1, R"(
        #######
        #A___C#
        #######)", 10},
    {"ModeSetChaserStepsTowardsPlayer", R"(
        #######
        #A__c_#
        #######)", 1, R"(
        #######
        #A_c__#
        #######)", 10},
    {"ChaserStepsUpTowardsPlayer", R"(
        #####
        #___#
        #_c_#
        #___#
        #####)", 1, R"(
        #####
        #_c_#
        #___#
        #___#
        #####)", 10, 0, 0, {}, {}, 2, 1},
    {"ChaserStepsDownTowardsPlayer", R"(
        #####
        #_C_#
        #___#
        #___#
        #####)", 1, R"(
        #####
        #___#
        #_C_#
        #___#
        #####)", 10, 0, 0, {}, {}, 2, 3},
    // Left fails on the mode, right on the wall, up on the mode: down.
    {"ChaserCyclesThroughDirections", R"(
        #####
        #___#
        #_C##
        #___#
        #####)", 1, R"(
        #####
        #___#
        #__##
        #_C_#
        #####)", 10, 0, 0, {}, {}, 1, 2},
    {"ChaserOnPlayerCellDoesNothing", R"(
        ###
        #C#
        ###)", 3, R"(
        ###
        #C#
        ###)", 0, 0, 0, {}, {}, 1, 1},
    {"WalledInChaserFlipsMode", R"(
        ###
        #C#
        ###)", 1, R"(
        ###
        #c#
        ###)"},
    {"WalledInChaserFlipsBack", R"(
        ###
        #C#
        ###)", 2, R"(
        ###
        #C#
        ###)"},
    {"WalledInWandererAndDiggerFlip", R"(
        #####
        #W#D#
        #####)", 1, R"(
        #####
        #w#d#
        #####)"},
    // A creature steps only into EMPTY with the state bit clear.
    {"ChaserDoesNotEnterEmptyWithStateBit", R"(
        #####
        #?C##
        #####)", 1, R"(
        #####
        #?c##
        #####)", 0, 0, 0, {{1, 1, 0x84}}, {{1, 1, 0x84}}},
    {"DiggerDigsTowardsPlayer", R"(
        ######
        #D._A#
        ######)", 1, R"(
        ######
        #_D_A#
        ######)", 10},
    {"ChaserDoesNotDig", R"(
        ######
        #C._A#
        #_####
        ######)", 1, R"(
        ######
        #_._A#
        #C####
        ######)", 10},
    {"DiggerBlastsWanderer", R"(
        #####
        #WD_#
        #####)", 1, R"(
        #####
        #!D_#
        #####)", 10},
    // Behind the pass the BLAST carries no UPDATED bit. The WANDERER, walled
    // in, has just flipped its mode clear.
    {"DiggerBlastsWandererOnItsRight", R"(
        ####
        #Dw#
        ####)", 1, R"(
        ####
        #D!#
        ####)", 10},
    // Only a WANDERER with a clear mode bit is blasted; this one is passed.
    {"DiggerIgnoresModeSetWanderer", R"(
        #####
        #wD_#
        #####)", 1, R"(
        #####
        #W_D#
        #####)", 10},
    // A WANDERER never tests for players: this one finds no way and flips.
    {"WandererIgnoresPlayer", R"(
        #####
        #Aw_#
        #####)", 1, R"(
        #####
        #AW_#
        #####)"},
    {"WandererGoesLeftAlongCorridor", R"(
        #######
        #____w#
        #######)", 4, R"(
        #######
        #w____#
        #######)", 40},
    {"WandererFlipsAtCorridorEnd", R"(
        #######
        #____w#
        #######)", 5, R"(
        #######
        #W____#
        #######)", 40},
    {"WandererComesBack", R"(
        #######
        #____w#
        #######)", 6, R"(
        #######
        #_W___#
        #######)", 50},
    {"WandererWithClearModeGoesDown", R"(
        #####
        #_WB#
        #B_B#
        #####)", 1, R"(
        #####
        #__B#
        #BWB#
        #####)", 10},
    // Stepping left is a write ahead: it carries the UPDATED bit, so the
    // creature does not step again in the same tick.
    {"ModeSetCreatureStepsOnceLeft", R"(
        #######
        #___w_#
        #######)", 1, R"(
        #######
        #__w__#
        #######)", 10},
    // A try past the edge of the grid counts as a failure.
    {"ChaserAtGridCornerSkipsTheEdge", R"(
        C_
        __)", 1, R"(
        _C
        __)", 10, 0, 0, {}, {}, -5, -5},
    // Tries past the left edge or the top row are skipped, not wrapped into
    // the row above: both walled-in WANDERERs just flip.
    {"ModeSetWandererAtLeftEdgeDoesNotWrap", R"(
        #__
        w__)", 1, R"(
        #__
        W__)"},
    {"ModeSetWandererOnTopRowDoesNotWrap", R"(
        #w_
        ___)", 1, R"(
        #W_
        ___)"},
    // The neighbour is tested without its UPDATED bit: 0x44 is EMPTY.
    {"ChaserTestsNeighbourWithoutUpdatedBit", R"(
        ####
        #?c#
        ####)", 1, R"(
        ####
        #c_#
        ####)", 10, 0, 0, {{1, 1, 0x44}}, {}, 0, 0},
    {"DiggerKillsPlayer2Below", R"(
        ###
        #D#
        #G#
        ###)", 1, R"(
        ###
        #D#
        #!#
        ###)", 10, 0, 1, {}, {}, 1, 3},
    {"ModeSetDiggerDigsLeft", R"(
        #####
        #_.d#
        #####)", 1, R"(
        #####
        #_d_#
        #####)", 10},
    // A long corridor: the step written ahead is seen however the row is cut
    // into pieces for the scan.
    {"WandererCrossesLongCorridor", R"(
        ##################################
        #_______________________________w#
        ##################################)", 20, R"(
        ##################################
        #___________w____________________#
        ##################################)", 200},
};

const TickCase kShotCases[] = {
    {"ShotRightFlies", R"(
        #####
        #)__#
        #####)", 1, R"(
        #####
        #_)_#
        #####)"},
    {"ShotLeftFliesOnePerTick", R"(
        #####
        #__(#
        #####)", 1, R"(
        #####
        #_(_#
        #####)"},
    {"ShotRightHitsRock", R"(
        #####
        #)o_#
        #####)", 1, R"(
        #####
        #_x_#
        #####)", 100},
    {"ShotRightStoppedByDiamond", R"(
        #####
        #)*_#
        #####)", 1, R"(
        #####
        #x*_#
        #####)", 100},
    {"ShotStoppedBySteelAfterFlight", R"(
        #####
        #)__#
        #####)", 3, R"(
        #####
        #__x#
        #####)", 100},
    {"ShotLeftInColumnZero", R"(
        (__
        ___)", 1, R"(
        x__
        ___)", 100},
    {"ShotRightInLastColumn", R"(
        __)
        ___)", 1, R"(
        __x
        ___)", 100},
    {"ShotLeftHitsBomb", R"(
        #####
        #b(_#
        #####)", 1, R"(
        #####
        #!__#
        #####)", 100},
    {"ShotLeftKillsPlayer1", R"(
        #####
        #A(_#
        #####)", 1, R"(
        #####
        #!__#
        #####)", 100, 1},
    {"ShotLeftStoppedByStartAndSwitch", R"(
        #######
        #1(S(_#
        #######)", 1, R"(
        #######
        #1xSx_#
        #######)", 200},
    // Only exact EMPTY lets a shot fly on; DIRT is destroyed.
    {"ShotRightDestroysDirt", R"(
        #####
        #)._#
        #####)", 1, R"(
        #####
        #_x_#
        #####)", 100},
    {"ShotRightStoppedByStart2", R"(
        #####
        #)2_#
        #####)", 1, R"(
        #####
        #x2_#
        #####)", 100},
    // Only the exact bytes stop a shot or let it fly on: a falling DIAMOND
    // is destroyed, and 0x84 is not EMPTY to a shot.
    {"ShotLeftDestroysFallingDiamond", R"(
        #####
        #_+(#
        #####)", 1, R"(
        #####
        #_x_#
        #####)", 100},
    {"ShotLeftDestroysEmptyWithStateBit", R"(
        ####
        #?(#
        ####)", 1, R"(
        ####
        #x_#
        ####)", 100, 0, 0, {{1, 1, 0x84}}},
    {"ShotLeftHitsWaveBomb", R"(
        #####
        #V(_#
        #####)", 1, R"(
        #####
        #~__#
        #####)", 100},
};

const TickCase kCannonCases[] = {
    {"CannonRightFiresOnEighthTick", R"(
        ######
        #>___#
        ######)", 8, R"(
        ######
        #>)__#
        ######)", 100, 0, 0, {}, {}, -1, -1, 1},
    {"CannonRightQuietBeforeEighthTick", R"(
        ######
        #>___#
        ######)", 7, R"(
        ######
        #>___#
        ######)", 0, 0, 0, {}, {}, -1, -1, 1},
    {"CannonShotFliesNextTick", R"(
        ######
        #>___#
        ######)", 9, R"(
        ######
        #>_)_#
        ######)", 100, 0, 0, {}, {}, -1, -1, 1},
    {"CannonOffNeverFires", R"(
        ######
        #>___#
        ######)", 40, R"(
        ######
        #>___#
        ######)", 0, 0, 0, {}, {}, -1, -1, 0, 7},
    {"CannonRightBlockedByRock", R"(
        ######
        #>o__#
        ######)", 1, R"(
        ######
        #>o__#
        ######)", 0, 0, 0, {}, {}, -1, -1, 1, 7},
    // The shot replaces FRAGILE_WALL and DIRT; on the left it is written
    // ahead and does not fly in the tick it is fired.
    {"CannonLeftFiresThroughDirtAndFragileWall", R"(
        #######
        #.<_%<#
        #######)", 1, R"(
        #######
        #(<_(<#
        #######)", 200, 0, 0, {}, {}, -1, -1, 1, 7},
    // Only the exact bytes FRAGILE_WALL, DIRT and EMPTY take a shot.
    {"CannonLeftDoesNotFireIntoFlaggedEmpty", R"(
        ####
        #?<#
        ####)", 1, R"(
        ####
        #?<#
        ####)", 0, 0, 0, {{1, 1, 0x84}}, {{1, 1, 0x84}}, -1, -1, 1, 7},
    // The BLAST left in player 1's cell carries no UPDATED bit: it explodes
    // in this same tick, and takes the cannon with it.
    {"CannonLeftKillsPlayerSameTickBlast", R"(
        #####
        #___#
        #A<_#
        #___#
        #####)", 1, R"(
        #####
        #xx_#
        #xx_#
        #xx_#
        #####)", 700, 1, 0, {}, {}, -1, -1, 1, 7},
    {"CannonRightKillsPlayerBlastNextTick", R"(
        #####
        #_>A#
        #####)", 1, R"(
        #####
        #_>!#
        #####)", 200, 1, 0, {}, {}, -1, -1, 1, 7},
    {"CannonRightPlayerBlastExplodes", R"(
        #####
        #_>A#
        #####)", 2, R"(
        #####
        #_xx#
        #####)", 300, 1, 0, {}, {}, -1, -1, 1, 7},
    // The player-2 test only follows a player-1 hit, so it never holds:
    // player 2 just blocks a cannon.
    {"CannonDoesNotShootPlayer2", R"(
        #######
        #G<_>I#
        #######)", 1, R"(
        #######
        #G<_>I#
        #######)", 0, 0, 0, {}, {}, -1, -1, 1, 7},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Hunters, Creatures, ::testing::ValuesIn(kCreatureCases),
                         gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Shots, Creatures, ::testing::ValuesIn(kShotCases), gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Cannons, Creatures, ::testing::ValuesIn(kCannonCases),
                         gvtest::TickCaseName());

}  // namespace
