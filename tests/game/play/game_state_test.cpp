// The game's state copied out and put back: a restored state plays on
// exactly as the game did from there, and the hash tells apart what decides
// the game's future and nothing else.
#include <gtest/gtest.h>

#include <cstring>

#include "ascii_cave.h"
#include "base/keyhand.h"
#include "base/settings.h"
#include "cave/engine.h"
#include "cave/levels.h"
#include "play/game_state.h"
#include "play/rules.h"
#include "platform/zor_bfnc.h"

namespace {

// Something moves everywhere: cannons on a switch's power, a chaser and a
// wanderer, rocks and a bomb over empty cells, a diamond that falls.
const char* const kBusy = R"(
    ################
    #1_.*.___<_____#
    #__S___o_______#
    #....._____W___#
    #____o___C_____#
    #_*__.__>__b___#
    #_____+____.X__#
    ################)";

// Plays frames of the one-player game with player 1 holding `key` (a scan
// code, 0 for none).
void play(int frames, uint8_t key) {
  for (int f = 0; f < frames; ++f) {
    if (key) KEYSTAT[key] = 1;
    one_player_step();
  }
}

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(const_cast<uint8_t*>(KEYSTAT), 0, sizeof KEYSTAT);
    _SPEED_ = 3;
    SUPER_POWERS = 0;
    gvtest::LoadCave(gvtest::ParseCave(kBusy));
    NRDIAM1 = 2;
    KEYREP1 = 0;
    ASSERT_TRUE(one_player_start());
  }
  void TearDown() override { std::memset(const_cast<uint8_t*>(KEYSTAT), 0, sizeof KEYSTAT); }
};

TEST_F(GameStateTest, RestoredStatePlaysOnAsTheGameDid) {
  play(7, SC_RIGHT);
  KEYSTAT[SC_RIGHT] = 0;
  play(1, SC_DOWN);
  GameState middle;
  save_game_state(&middle);
  // The game goes on: moves, ticks, shots, falls.
  play(40, SC_DOWN);
  GameState end_played;
  save_game_state(&end_played);
  ASSERT_NE(end_played.cells, middle.cells) << "the cave should have changed";

  // Another cave and other counters in between, then the state put back.
  gvtest::LoadCave(gvtest::ParseCave(R"(
    ####
    #1X#
    ####)"));
  J1X = 1;
  DIAM1 = 9;
  CANON = 5;
  TIME_FLAG = 2;
  KEYREP1 = 4;
  IS_FIRE ^= 1;
  OPEN1 = 1;
  FIRE = 1;
  std::memset(const_cast<uint8_t*>(KEYSTAT), 1, sizeof KEYSTAT);
  restore_game_state(middle);
  GameState again;
  save_game_state(&again);
  EXPECT_TRUE(again == middle);

  play(40, SC_DOWN);
  GameState end_replayed;
  save_game_state(&end_replayed);
  EXPECT_TRUE(end_replayed == end_played);
  EXPECT_EQ(hash_game_state(end_replayed), hash_game_state(end_played));
  EXPECT_EQ(hash_current_game_state(), hash_game_state(end_played));
}

TEST_F(GameStateTest, StateWithoutCellsLeavesTheCave) {
  GameState scalars;
  save_game_state(&scalars, true);
  EXPECT_TRUE(scalars.cells.empty());
  CAVE[20] = DIAMOND;
  J1X = 5;
  restore_game_state(scalars);
  EXPECT_EQ(CAVE[20], DIAMOND);
  EXPECT_EQ(J1X, scalars.j1x);
}

// What the hash sees: each change that decides the future changes it, and
// what no rule reads leaves it.
TEST_F(GameStateTest, HashTellsApartWhatDecidesTheFuture) {
  GameState s;
  save_game_state(&s);
  const uint64_t h = hash_game_state(s);
  struct Change {
    const char* what;
    void (*apply)(GameState&);
    bool changes;
  };
  const Change changes[] = {
      {"a cell", [](GameState& g) { g.cells[40] ^= 1; }, true},
      {"the last cell", [](GameState& g) { g.cells.back() ^= 1; }, true},
      {"player 1's column", [](GameState& g) { g.j1x++; }, true},
      {"player 2's row", [](GameState& g) { g.j2y++; }, true},
      {"diamonds collected", [](GameState& g) { g.diam1++; }, true},
      {"exit open", [](GameState& g) { g.open1 ^= 1; }, true},
      {"key-repeat countdown", [](GameState& g) { g.keyrep1++; }, true},
      {"cannon count", [](GameState& g) { g.canon++; }, true},
      {"frames to the tick", [](GameState& g) { g.time_flag++; }, true},
      {"a key held", [](GameState& g) { g.keystat[SC_LEFT] ^= 1; }, true},
      {"death", [](GameState& g) { g.die1 ^= 1; }, true},
      {"sound accumulator", [](GameState& g) { g.snd += 100; }, false},
      {"frames played", [](GameState& g) { g.game_frames += 7; }, false},
      {"moves made", [](GameState& g) { g.game_moves += 1; }, false},
      {"view", [](GameState& g) { g.sx += 3; }, false},
      {"facing", [](GameState& g) { g.facing1 = 2; }, false},
  };
  for (const Change& c : changes) {
    GameState t = s;
    c.apply(t);
    EXPECT_EQ(hash_game_state(t) != h, c.changes) << c.what;
  }
  GameState t = s;
  t.canon++;
  t.fire ^= 1;
  EXPECT_EQ(hash_game_state(t, false), hash_game_state(s, false))
      << "without cannons the cadence is no state";
}

}  // namespace
