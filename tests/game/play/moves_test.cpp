// The players' moves and player 1's shot, as a table of small caves: the cave
// before, the keys held, the cave after, and what the move did to the
// position, the diamond count, the exit, the sound and the death flag.
#include <gtest/gtest.h>

#include <string>

#include "ascii_cave.h"
#include "cave/engine.h"
#include "base/keyhand.h"
#include "shell/main.h"
#include "play/rules.h"
#include "game_state.h"

namespace {

using gvtest::Cave;
using gvtest::ParseCave;

struct Start {
  uint16_t rdiam = 5, diam = 0;
  uint8_t open = 0;
  uint16_t keyrep = 0;
  uint8_t is_fire = 1;
  uint8_t facing = 0;
};

struct Want {
  int16_t outcome;
  int dx, dy;  // position change
  uint16_t diam, snd;
  uint8_t open;
  int16_t die;
  uint8_t facing;
  uint16_t keyrep;
  uint8_t is_fire = 1;
};

struct MoveCase {
  const char* name;
  int player;
  const char* keys;  // held directions: U D L R
  const char* before;
  const char* after;
  Start start;
  Want want;
};

// The position is that of the first player code of that player in the cave.
void find_player(const Cave& c, int player, int16_t* x, int16_t* y) {
  for (int j = 0; j < c.ly; ++j)
    for (int i = 0; i < c.lx; ++i) {
      const uint8_t e = c.at(i, j) & 0x3f;
      const bool p1 = e >= PLAYER1_FRONT && e <= PLAYER1_RIGHT;
      const bool p2 = e >= PLAYER2_FRONT && e <= PLAYER2_RIGHT;
      if ((player == 1 && p1) || (player == 2 && p2)) {
        *x = int16_t(i);
        *y = int16_t(j);
        return;
      }
    }
  ADD_FAILURE() << "no player " << player << " in the cave";
}

void hold(const char* keys, int player) {
  for (auto& k : KEYSTAT) k = 0;
  for (const char* p = keys; *p; ++p) {
    uint8_t b = 0;
    switch (*p) {
      case 'U':
        b = player == 1 ? UP1 : UP2;
        break;
      case 'D':
        b = player == 1 ? DN1 : DN2;
        break;
      case 'L':
        b = player == 1 ? LT1 : LT2;
        break;
      case 'R':
        b = player == 1 ? RT1 : RT2;
        break;
    }
    KEYSTAT[b] = 1;
  }
}

class Moves : public ::testing::TestWithParam<MoveCase> {
 protected:
  void SetUp() override { gvtest::reset_game_state(); }
  void TearDown() override { gvtest::reset_game_state(); }
};

TEST_P(Moves, OneAttempt) {
  const MoveCase& k = GetParam();
  const Cave before = ParseCave(k.before);
  gvtest::LoadCave(before);
  int16_t x = 0, y = 0;
  find_player(before, k.player, &x, &y);
  J1X = J2X = x;
  J1Y = J2Y = y;
  DIAM1 = k.start.diam;
  RDIAM1 = k.start.rdiam;
  OPEN1 = OPEN2 = k.start.open;
  KEYREP1 = KEYREP2 = k.start.keyrep;
  FACING1 = FACING2 = k.start.facing;
  IS_FIRE = k.start.is_fire;
  SND = 60;
  DIE1 = DIE2 = 0;
  hold(k.keys, k.player);

  const int16_t outcome = k.player == 1 ? MOVE_PLAYER1() : MOVE_PLAYER2();

  EXPECT_CAVE(ParseCave(k.after));
  EXPECT_EQ(outcome, k.want.outcome);
  const int16_t px = k.player == 1 ? J1X : J2X, py = k.player == 1 ? J1Y : J2Y;
  EXPECT_EQ(px, x + k.want.dx);
  EXPECT_EQ(py, y + k.want.dy);
  EXPECT_EQ(DIAM1, k.want.diam);
  EXPECT_EQ(SND, k.want.snd);
  EXPECT_EQ(k.player == 1 ? OPEN1 : OPEN2, k.want.open);
  EXPECT_EQ(k.player == 1 ? DIE1 : DIE2, k.want.die);
  EXPECT_EQ(k.player == 1 ? DIE2 : DIE1, 0);
  EXPECT_EQ(k.player == 1 ? FACING1 : FACING2, k.want.facing);
  EXPECT_EQ(k.player == 1 ? KEYREP1 : KEYREP2, k.want.keyrep);
  EXPECT_EQ(IS_FIRE, k.want.is_fire);
}

constexpr int16_t NONE = MOVE_NONE, MADE = MOVE_MADE, EXIT = MOVE_EXIT;

// clang-format off
const MoveCase kMoves[] = {
  // Walking and digging: the player's code for the direction, EMPTY behind, +10.
  {"dig_right", 1, "R", "#A.#", "#_F#", {}, {MADE, 1, 0, 0, 70, 0, 0, 2, 6}},
  {"walk_left", 1, "L", "#_A#", "#E_#", {}, {MADE, -1, 0, 0, 70, 0, 0, 1, 6}},
  {"walk_up_faces_front", 1, "U", "#_#\n#F#", "#A#\n#_#", {}, {MADE, 0, -1, 0, 70, 0, 0, 4, 6}},
  {"down_into_explosion2", 1, "D", "#E#\n#y#", "#_#\n#A#", {}, {MADE, 0, 1, 0, 70, 0, 0, 3, 6}},
  {"into_explosion3", 1, "R", "#Az#", "#_F#", {}, {MADE, 1, 0, 0, 70, 0, 0, 2, 6}},
  // The first held direction in the order up, down, left, right.
  {"up_before_right", 1, "UR", "#_#\n#A.\n#.#", "#A#\n#_.\n#.#", {}, {MADE, 0, -1, 0, 70, 0, 0, 4, 6}},
  {"down_before_left", 1, "DL", "#_#\n.A#\n#.#", "#_#\n._#\n#A#", {}, {MADE, 0, 1, 0, 70, 0, 0, 3, 6}},
  {"left_before_right", 1, "LR", "#.A.#", "#E_.#", {}, {MADE, -1, 0, 0, 70, 0, 0, 1, 6}},
  // No attempt while the countdown runs.
  {"countdown_running", 1, "R", "#A.#", "#A.#", {.keyrep = 3, .facing = 1}, {NONE, 0, 0, 0, 60, 0, 0, 1, 3}},
  {"no_key", 1, "", "#A.#", "#A.#", {}, {NONE, 0, 0, 0, 60, 0, 0, 0, 0}},
  // The cave's edge: no attempt, but the countdown and the facing are set.
  {"edge_up", 1, "U", ".A.\n...", ".A.\n...", {}, {NONE, 0, 0, 0, 60, 0, 0, 4, 6}},
  {"edge_down", 1, "D", "...\n.A.", "...\n.A.", {}, {NONE, 0, 0, 0, 60, 0, 0, 3, 6}},
  {"edge_left", 1, "L", "A..", "A..", {}, {NONE, 0, 0, 0, 60, 0, 0, 1, 6}},
  {"edge_right", 1, "R", "..A", "..A", {}, {NONE, 0, 0, 0, 60, 0, 0, 2, 6}},
  // Diamonds.
  {"diamond", 1, "R", "#A*#", "#_F#", {.rdiam = 3, .diam = 1}, {MADE, 1, 0, 2, 2000, 0, 0, 2, 6}},
  {"last_diamond_opens", 1, "L", "#*A#", "#E_#", {.rdiam = 3, .diam = 2}, {MADE, -1, 0, 3, 20000, 1, 0, 1, 6}},
  {"falling_diamond", 1, "U", "#+#\n#A#", "#A#\n#_#", {.rdiam = 1}, {MADE, 0, -1, 1, 20000, 1, 0, 4, 6}},
  {"beyond_the_quota", 1, "R", "#A*#", "#_F#", {.rdiam = 2, .diam = 2, .open = 1}, {MADE, 1, 0, 3, 2000, 1, 0, 2, 6}},
  {"quota_zero", 1, "R", "#A*#", "#_F#", {.rdiam = 0, .open = 1}, {MADE, 1, 0, 1, 2000, 1, 0, 2, 6}},
  {"p2_last_diamond", 2, "R", "#G*#", "#_I#", {.rdiam = 1}, {MADE, 1, 0, 1, 20000, 1, 0, 2, 6}},
  // The exit.
  {"closed_exit", 1, "R", "#AX#", "#AX#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"open_exit_p1_front", 1, "R", "#EX#", "#_A#", {.open = 1}, {EXIT, 1, 0, 0, 60, 1, 0, 2, 6}},
  {"open_exit_p1_from_below", 1, "U", "#X#\n#A#", "#A#\n#_#", {.open = 1}, {EXIT, 0, -1, 0, 60, 1, 0, 4, 6}},
  {"open_exit_p2_right", 2, "R", "#GX#", "#_I#", {.open = 1}, {EXIT, 1, 0, 0, 60, 1, 0, 2, 6}},
  {"open_exit_p2_left", 2, "L", "#XG#", "#H_#", {.open = 1}, {EXIT, -1, 0, 0, 60, 1, 0, 1, 6}},
  {"open_exit_p2_down", 2, "D", "#G#\n#X#", "#_#\n#G#", {.open = 1}, {EXIT, 0, 1, 0, 60, 1, 0, 3, 6}},
  // Walking into EXPLOSION1 or a shot kills; the player's code is not written.
  {"into_explosion1", 1, "R", "#Ax#", "#_x#", {}, {MADE, 1, 0, 0, 160, 0, 1, 2, 6}},
  {"into_shot_left", 1, "R", "#A(#", "#_x#", {}, {MADE, 1, 0, 0, 160, 0, 1, 2, 6}},
  {"into_shot_right", 1, "U", "#)#\n#A#", "#x#\n#_#", {}, {MADE, 0, -1, 0, 160, 0, 1, 4, 6}},
  {"into_pending_blast", 1, "L", "#!A#", "#!_#", {}, {MADE, -1, 0, 0, 60, 0, 1, 1, 6}},
  {"p2_into_explosion1", 2, "L", "#xG#", "#x_#", {}, {MADE, -1, 0, 0, 160, 0, 1, 1, 6}},
  // The switch toggles the cannons; the player stays.
  {"switch_off", 1, "R", "#AS#", "#AS#", {.is_fire = 1}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6, 0}},
  {"switch_on", 2, "U", "#S#\n#G#", "#S#\n#G#", {.is_fire = 0}, {MADE, 0, 0, 0, 60, 0, 0, 4, 6, 1}},
  {"switch_odd_value", 1, "L", "#SA#", "#SA#", {.is_fire = 7}, {MADE, 0, 0, 0, 60, 0, 0, 1, 6, 0}},
  // Pushing, sideways only, into an EMPTY cell beyond; no sound.
  {"push_rock_right", 1, "R", "#Ao_#", "#_Fo#", {}, {MADE, 1, 0, 0, 60, 0, 0, 2, 6}},
  {"push_rock_left", 2, "L", "#_oG#", "#oH_#", {}, {MADE, -1, 0, 0, 60, 0, 0, 1, 6}},
  {"push_falling_rock_rests", 1, "R", "#A0_#", "#_Fo#", {}, {MADE, 1, 0, 0, 60, 0, 0, 2, 6}},
  {"push_pebble", 1, "L", "#_,A#", "#,E_#", {}, {MADE, -1, 0, 0, 60, 0, 0, 1, 6}},
  {"push_falling_bomb", 1, "R", "#A$_#", "#_Fb#", {}, {MADE, 1, 0, 0, 60, 0, 0, 2, 6}},
  {"push_ball_into_explosion", 1, "R", "#AOx#", "#_FO#", {}, {MADE, 1, 0, 0, 60, 0, 0, 2, 6}},
  {"push_ball_into_explosion3", 1, "L", "#zOA#", "#OE_#", {}, {MADE, -1, 0, 0, 60, 0, 0, 1, 6}},
  {"rock_not_into_explosion", 1, "R", "#Aoy#", "#Aoy#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"rock_not_into_dirt", 1, "L", "#.oA#", "#.oA#", {}, {MADE, 0, 0, 0, 60, 0, 0, 1, 6}},
  // (the cell "beyond" in storage order would be EMPTY: the row above's last cell, the next row's first)
  {"rock_in_column_0", 1, "L", ".._\noA_", ".._\noA_", {}, {MADE, 0, 0, 0, 60, 0, 0, 1, 6}},
  {"rock_in_last_column", 1, "R", "_Ao\n___", "_Ao\n___", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"no_vertical_push", 1, "U", "#_#\n#o#\n#A#", "#_#\n#o#\n#A#", {}, {MADE, 0, 0, 0, 60, 0, 0, 4, 6}},
  {"diamond_is_not_pushed", 1, "R", "#A*_#", "#_F_#", {.rdiam = 9}, {MADE, 1, 0, 1, 2000, 0, 0, 2, 6}},
  // Everything else blocks.
  {"steel", 1, "R", "#A##", "#A##", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"brick", 1, "R", "#AB#", "#AB#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"fragile", 1, "R", "#A%#", "#A%#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"start_marker", 1, "R", "#A2#", "#A2#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"creature", 1, "R", "#AC#", "#AC#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"other_player", 1, "R", "#AG#", "#AG#", {}, {MADE, 0, 0, 0, 60, 0, 0, 2, 6}},
  {"cannon", 2, "L", "#<G#", "#<G#", {}, {MADE, 0, 0, 0, 60, 0, 0, 1, 6}},
};
// clang-format on

std::string move_name(const ::testing::TestParamInfo<MoveCase>& p) {
  return p.param.name;
}
INSTANTIATE_TEST_SUITE_P(Table, Moves, ::testing::ValuesIn(kMoves), move_name);

TEST(MovesExtra, TheOriginBecomesEmptyWhateverItHolds) {
  gvtest::LoadCave(ParseCave("#o.#"));
  J1X = 1;  // the engine has put a rock where the player stands
  J1Y = 0;
  KEYREP1 = 0;
  for (auto& k : KEYSTAT) k = 0;
  KEYSTAT[RT1] = 1;
  EXPECT_EQ(MOVE_PLAYER1(), MOVE_MADE);
  EXPECT_CAVE(ParseCave("#_F#"));
  KEYSTAT[RT1] = 0;
}

TEST(MovesExtra, TheCountdownIsTheSpeedAndABindingAbove127IsNeverHeld) {
  gvtest::LoadCave(ParseCave("#A..#"));
  J1X = 1;
  J1Y = 0;
  KEYREP1 = 0;
  _SPEED_ = 11;
  const uint8_t saved[4] = {UP1, DN1, LT1, RT1};
  for (auto& k : KEYSTAT) k = 1;  // every key of the table held
  UP1 = DN1 = LT1 = 0xff;         // what a short keyboard.dat leaves
  RT1 = 0xc8;
  EXPECT_EQ(MOVE_PLAYER1(), MOVE_NONE);
  EXPECT_EQ(KEYREP1, 0);
  UP1 = saved[0];
  DN1 = saved[1];
  LT1 = saved[2];
  RT1 = saved[3];
  for (auto& k : KEYSTAT) k = 0;
  KEYSTAT[RT1] = 1;
  EXPECT_EQ(MOVE_PLAYER1(), MOVE_MADE);
  EXPECT_EQ(KEYREP1, 11);
  KEYSTAT[RT1] = 0;
  _SPEED_ = 6;
}

// ---- player 1's shot

// A shot that has just moved carries the UPDATED bit: it still counts as
// the player's own shot, by its element code.
TEST(ShotsExtra, AMovingShotOfTheSameDirectionStopsTheShot) {
  const Cave before = ParseCave("#?E#", {{1, 0, 0x5a}});
  gvtest::LoadCave(before);
  J1X = 2;
  J1Y = 0;
  FACING1 = 1;
  FIRING1 = 0;
  SND = 60;
  SHOOT_PLAYER1();
  EXPECT_CAVE(before);
  EXPECT_EQ(FIRING1, 0);
  EXPECT_EQ(SND, 60);
}

struct ShotCase {
  const char* name;
  const char* before;
  const char* after;
  uint8_t facing;
  int16_t firing;
  uint16_t snd;
  int16_t firing_after;
};

class Shots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Shots, Space) {
  const ShotCase& k = GetParam();
  const Cave before = ParseCave(k.before);
  gvtest::LoadCave(before);
  find_player(before, 1, &J1X, &J1Y);
  FACING1 = k.facing;
  FIRING1 = k.firing;
  SND = 60;
  SHOOT_PLAYER1();
  EXPECT_CAVE(ParseCave(k.after));
  EXPECT_EQ(SND, k.snd);
  EXPECT_EQ(FIRING1, k.firing_after);
}

// clang-format off
const ShotCase kShots[] = {
  {"left_into_dirt", "#.E#", "#(E#", 1, 0, 160, 3},
  {"right_into_rock", "#Fo#", "#F)#", 2, 0, 160, 3},
  {"right_into_empty", "#F_#", "#F)#", 2, 0, 160, 3},
  {"into_the_other_player", "#FG#", "#F)#", 2, 0, 160, 3},
  {"into_the_closed_exit", "#XE#", "#(E#", 1, 0, 160, 3},
  {"falling_diamond_is_shot", "#F+#", "#F)#", 2, 0, 160, 3},
  {"shot_left_faced_right", "#F(#", "#F)#", 2, 0, 160, 3},
  {"diamond_stops", "#F*#", "#F*#", 2, 0, 60, 0},
  {"steel_stops", "#F##", "#F##", 2, 0, 60, 0},
  {"switch_stops", "#SE#", "#SE#", 1, 0, 60, 0},
  {"start1_stops", "#1E#", "#1E#", 1, 0, 60, 0},
  {"start2_stops", "#F2#", "#F2#", 2, 0, 60, 0},
  {"own_shot_stops", "#(E#", "#(E#", 1, 0, 60, 0},
  {"cooling_down", "#F.#", "#F.#", 2, 2, 60, 2},
  {"facing_up", "#A.#", "#A.#", 4, 0, 60, 0},
  {"facing_down", "#A.#", "#A.#", 3, 0, 60, 0},
  {"not_moved_yet", "#A.#", "#A.#", 0, 0, 60, 0},
  {"column_0", "E..", "E..", 1, 0, 60, 0},
  {"last_column", "..F", "..F", 2, 0, 60, 0},
};
// clang-format on

std::string shot_name(const ::testing::TestParamInfo<ShotCase>& p) {
  return p.param.name;
}
INSTANTIATE_TEST_SUITE_P(Table, Shots, ::testing::ValuesIn(kShots), shot_name);

}  // namespace

namespace {

// Moves and shots in caves of one row or one column, at every position and
// in every direction, over any cell bytes: the grid and the position stay in
// bounds (the sanitizer build checks the reads and writes).
TEST(MovesExtra, TinyCavesAnyBytesStayInBounds) {
  uint32_t seed = 99;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const int16_t sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {150, 150}, {150, 1}};
  for (const auto& sz : sizes) {
    CAVE_LX = sz[0];
    CAVE_LY = sz[1];
    for (int round = 0; round < 200; ++round) {
      for (int i = 0; i < CAVE_LX * CAVE_LY; ++i) CAVE[i] = uint8_t(rnd(256));
      J1X = int16_t(rnd(uint32_t(CAVE_LX)));
      J1Y = int16_t(rnd(uint32_t(CAVE_LY)));
      J2X = int16_t(rnd(uint32_t(CAVE_LX)));
      J2Y = int16_t(rnd(uint32_t(CAVE_LY)));
      KEYREP1 = KEYREP2 = 0;
      FACING1 = uint8_t(rnd(5));
      FIRING1 = 0;
      for (auto& k : KEYSTAT) k = uint8_t(rnd(2));
      MOVE_PLAYER1();
      MOVE_PLAYER2();
      SHOOT_PLAYER1();
      ASSERT_GE(J1X, 0);
      ASSERT_LT(J1X, CAVE_LX);
      ASSERT_GE(J1Y, 0);
      ASSERT_LT(J1Y, CAVE_LY);
      ASSERT_GE(J2X, 0);
      ASSERT_LT(J2X, CAVE_LX);
    }
  }
  for (auto& k : KEYSTAT) k = 0;
}

}  // namespace
