// Creatures, shots and cannons.
#include <gtest/gtest.h>

#include "engine.h"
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
        #PC.#
        #####)", 1, R"(
        #####
        #*C.#
        #####)", 10, 1},
    {"ModeSetChaserKillsPlayer1OnItsLeft", R"(
        #####
        #Pc.#
        #####)", 1, R"(
        #####
        #*c.#
        #####)", 10, 1},
    {"ChaserKillsPlayer2", R"(
        #####
        #(C.#
        #####)", 1, R"(
        #####
        #*C.#
        #####)", 10, 0, 1},
    // Towards the player is left, but a clear mode only allows right or down.
    {"ChaserWithClearModeStepsAway", R"(
        #######
        #P..C.#
        #######)", 1, R"(
        #######
        #P...C#
        #######)", 10},
    {"ModeSetChaserStepsTowardsPlayer", R"(
        #######
        #P..c.#
        #######)", 1, R"(
        #######
        #P.c..#
        #######)", 10},
    {"ChaserStepsUpTowardsPlayer", R"(
        #####
        #...#
        #.c.#
        #...#
        #####)", 1, R"(
        #####
        #.c.#
        #...#
        #...#
        #####)", 10, 0, 0, {}, {}, 2, 1},
    {"ChaserStepsDownTowardsPlayer", R"(
        #####
        #.C.#
        #...#
        #...#
        #####)", 1, R"(
        #####
        #...#
        #.C.#
        #...#
        #####)", 10, 0, 0, {}, {}, 2, 3},
    // Left fails on the mode, right on the wall, up on the mode: down.
    {"ChaserCyclesThroughDirections", R"(
        #####
        #...#
        #.C##
        #...#
        #####)", 1, R"(
        #####
        #...#
        #..##
        #.C.#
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
        #W#G#
        #####)", 1, R"(
        #####
        #w#g#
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
        #G:.P#
        ######)", 1, R"(
        ######
        #.G.P#
        ######)", 10},
    {"ChaserDoesNotDig", R"(
        ######
        #C:.P#
        #.####
        ######)", 1, R"(
        ######
        #.:.P#
        #C####
        ######)", 10},
    {"DiggerBlastsWanderer", R"(
        #####
        #WG.#
        #####)", 1, R"(
        #####
        #*G.#
        #####)", 10},
    // Behind the pass the BLAST carries no UPDATED bit. The WANDERER, walled
    // in, has just flipped its mode clear.
    {"DiggerBlastsWandererOnItsRight", R"(
        ####
        #Gw#
        ####)", 1, R"(
        ####
        #G*#
        ####)", 10},
    // Only a WANDERER with a clear mode bit is blasted; this one is passed.
    {"DiggerIgnoresModeSetWanderer", R"(
        #####
        #wG.#
        #####)", 1, R"(
        #####
        #W.G#
        #####)", 10},
    // A WANDERER never tests for players: this one finds no way and flips.
    {"WandererIgnoresPlayer", R"(
        #####
        #Pw.#
        #####)", 1, R"(
        #####
        #PW.#
        #####)"},
    {"WandererGoesLeftAlongCorridor", R"(
        #######
        #....w#
        #######)", 4, R"(
        #######
        #w....#
        #######)", 40},
    {"WandererFlipsAtCorridorEnd", R"(
        #######
        #....w#
        #######)", 5, R"(
        #######
        #W....#
        #######)", 40},
    {"WandererComesBack", R"(
        #######
        #....w#
        #######)", 6, R"(
        #######
        #.W...#
        #######)", 50},
    {"WandererWithClearModeGoesDown", R"(
        #####
        #.W=#
        #=.=#
        #####)", 1, R"(
        #####
        #..=#
        #=W=#
        #####)", 10},
    // Stepping left is a write ahead: it carries the UPDATED bit, so the
    // creature does not step again in the same tick.
    {"ModeSetCreatureStepsOnceLeft", R"(
        #######
        #...w.#
        #######)", 1, R"(
        #######
        #..w..#
        #######)", 10},
    // A try past the edge of the grid counts as a failure.
    {"ChaserAtGridCornerSkipsTheEdge", R"(
        C.
        ..)", 1, R"(
        .C
        ..)", 10, 0, 0, {}, {}, -5, -5},
    // Tries past the left edge or the top row are skipped, not wrapped into
    // the row above: both walled-in WANDERERs just flip.
    {"ModeSetWandererAtLeftEdgeDoesNotWrap", R"(
        #..
        w..)", 1, R"(
        #..
        W..)"},
    {"ModeSetWandererOnTopRowDoesNotWrap", R"(
        #w.
        ...)", 1, R"(
        #W.
        ...)"},
    // The neighbour is tested without its UPDATED bit: 0x44 is EMPTY.
    {"ChaserTestsNeighbourWithoutUpdatedBit", R"(
        ####
        #?c#
        ####)", 1, R"(
        ####
        #c.#
        ####)", 10, 0, 0, {{1, 1, 0x44}}, {}, 0, 0},
    {"DiggerKillsPlayer2Below", R"(
        ###
        #G#
        #Q#
        ###)", 1, R"(
        ###
        #G#
        #*#
        ###)", 10, 0, 1, {}, {}, 1, 3},
    {"ModeSetDiggerDigsLeft", R"(
        #####
        #.:g#
        #####)", 1, R"(
        #####
        #.g.#
        #####)", 10},
    // A long corridor: the step written ahead is seen however the row is cut
    // into pieces for the scan.
    {"WandererCrossesLongCorridor", R"(
        ##################################
        #...............................w#
        ##################################)", 20, R"(
        ##################################
        #...........w....................#
        ##################################)", 200},
};

const TickCase kShotCases[] = {
    {"ShotRightFlies", R"(
        #####
        #}..#
        #####)", 1, R"(
        #####
        #.}.#
        #####)"},
    {"ShotLeftFliesOnePerTick", R"(
        #####
        #..{#
        #####)", 1, R"(
        #####
        #.{.#
        #####)"},
    {"ShotRightHitsRock", R"(
        #####
        #}r.#
        #####)", 1, R"(
        #####
        #.x.#
        #####)", 100},
    {"ShotRightStoppedByDiamond", R"(
        #####
        #}d.#
        #####)", 1, R"(
        #####
        #xd.#
        #####)", 100},
    {"ShotStoppedBySteelAfterFlight", R"(
        #####
        #}..#
        #####)", 3, R"(
        #####
        #..x#
        #####)", 100},
    {"ShotLeftInColumnZero", R"(
        {..
        ...)", 1, R"(
        x..
        ...)", 100},
    {"ShotRightInLastColumn", R"(
        ..}
        ...)", 1, R"(
        ..x
        ...)", 100},
    {"ShotLeftHitsBomb", R"(
        #####
        #b{.#
        #####)", 1, R"(
        #####
        #*..#
        #####)", 100},
    {"ShotLeftKillsPlayer1", R"(
        #####
        #P{.#
        #####)", 1, R"(
        #####
        #*..#
        #####)", 100, 1},
    {"ShotLeftStoppedByStartAndSwitch", R"(
        #######
        #1{S{.#
        #######)", 1, R"(
        #######
        #1xSx.#
        #######)", 200},
    // Only exact EMPTY lets a shot fly on; DIRT is destroyed.
    {"ShotRightDestroysDirt", R"(
        #####
        #}:.#
        #####)", 1, R"(
        #####
        #.x.#
        #####)", 100},
    {"ShotRightStoppedByStart2", R"(
        #####
        #}2.#
        #####)", 1, R"(
        #####
        #x2.#
        #####)", 100},
    // Only the exact bytes stop a shot or let it fly on: a falling DIAMOND
    // is destroyed, and 0x84 is not EMPTY to a shot.
    {"ShotLeftDestroysFallingDiamond", R"(
        #####
        #.D{#
        #####)", 1, R"(
        #####
        #.x.#
        #####)", 100},
    {"ShotLeftDestroysEmptyWithStateBit", R"(
        ####
        #?{#
        ####)", 1, R"(
        ####
        #x.#
        ####)", 100, 0, 0, {{1, 1, 0x84}}},
    {"ShotLeftHitsWaveBomb", R"(
        #####
        #&{.#
        #####)", 1, R"(
        #####
        #~..#
        #####)", 100},
};

const TickCase kCannonCases[] = {
    {"CannonRightFiresOnEighthTick", R"(
        ######
        #>...#
        ######)", 8, R"(
        ######
        #>}..#
        ######)", 100, 0, 0, {}, {}, -1, -1, 1},
    {"CannonRightQuietBeforeEighthTick", R"(
        ######
        #>...#
        ######)", 7, R"(
        ######
        #>...#
        ######)", 0, 0, 0, {}, {}, -1, -1, 1},
    {"CannonShotFliesNextTick", R"(
        ######
        #>...#
        ######)", 9, R"(
        ######
        #>.}.#
        ######)", 100, 0, 0, {}, {}, -1, -1, 1},
    {"CannonOffNeverFires", R"(
        ######
        #>...#
        ######)", 40, R"(
        ######
        #>...#
        ######)", 0, 0, 0, {}, {}, -1, -1, 0, 7},
    {"CannonRightBlockedByRock", R"(
        ######
        #>r..#
        ######)", 1, R"(
        ######
        #>r..#
        ######)", 0, 0, 0, {}, {}, -1, -1, 1, 7},
    // The shot replaces FRAGILE_WALL and DIRT; on the left it is written
    // ahead and does not fly in the tick it is fired.
    {"CannonLeftFiresThroughDirtAndFragileWall", R"(
        #######
        #:<.%<#
        #######)", 1, R"(
        #######
        #{<.{<#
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
        #...#
        #P<.#
        #...#
        #####)", 1, R"(
        #####
        #xx.#
        #xx.#
        #xx.#
        #####)", 700, 1, 0, {}, {}, -1, -1, 1, 7},
    {"CannonRightKillsPlayerBlastNextTick", R"(
        #####
        #.>P#
        #####)", 1, R"(
        #####
        #.>*#
        #####)", 200, 1, 0, {}, {}, -1, -1, 1, 7},
    {"CannonRightPlayerBlastExplodes", R"(
        #####
        #.>P#
        #####)", 2, R"(
        #####
        #.xx#
        #####)", 300, 1, 0, {}, {}, -1, -1, 1, 7},
    // The player-2 test only follows a player-1 hit, so it never holds:
    // player 2 just blocks a cannon.
    {"CannonDoesNotShootPlayer2", R"(
        #######
        #Q<.>)#
        #######)", 1, R"(
        #######
        #Q<.>)#
        #######)", 0, 0, 0, {}, {}, -1, -1, 1, 7},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Hunters, Creatures, ::testing::ValuesIn(kCreatureCases),
                         gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Shots, Creatures, ::testing::ValuesIn(kShotCases), gvtest::TickCaseName());
INSTANTIATE_TEST_SUITE_P(Cannons, Creatures, ::testing::ValuesIn(kCannonCases),
                         gvtest::TickCaseName());

}  // namespace
