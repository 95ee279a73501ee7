// game_state.h - the whole state of a game in progress between two frames,
// copied out and put back, and its hash (for searches that try many moves
// from one state, like gvtool solve).
//
// What a step reads and writes: the cave's cells in use and its size, the
// players (players.h), the engine's cannon cadence, death flags and sound
// accumulator (engine.h), the game's frame counters, command key, view and
// cannon lamp (rules.h), and the key-down table (keyhand.h). The engine's
// per-cell scratch is set before every use within a tick and is not state.
// A state is taken between frames, when the key queue is empty (a frame
// reads one key from it, and a move sends one key a frame at the most).
//
// Owns: no state; a GameState is a plain value.
#pragma once

#include <cstdint>
#include <vector>

// Everything but the cells: plain bytes, to be copied as they are.
struct GameScalars {
  int16_t lx = 0, ly = 0;
  // players.h
  int16_t j1x = 0, j1y = 0, j2x = 0, j2y = 0;
  int16_t start1x = 0, start1y = 0, start2x = 0, start2y = 0;
  uint16_t rdiam1 = 0, diam1 = 0, keyrep1 = 0, keyrep2 = 0;
  uint8_t facing1 = 0, facing2 = 0, open1 = 0, open2 = 0;
  int16_t firing1 = 0;
  // engine.h
  uint16_t snd = 0, canon = 0;
  int16_t die1 = 0, die2 = 0, fire = 0;
  uint8_t is_fire = 0;
  // rules.h and the view
  int16_t time_flag = 0, sx = 0, sy = 0, plx = 0, ply = 0;
  uint8_t o_is_fire = 0, ckey = 0;
  uint16_t key = 0;
  uint32_t game_frames = 0, game_moves = 0;
  // keyhand.h
  uint8_t keystat[128] = {};

  bool operator==(const GameScalars&) const = default;
};

struct GameState : GameScalars {
  std::vector<uint8_t> cells;  // CAVE's first CAVE_LX * CAVE_LY bytes

  bool operator==(const GameState&) const = default;
};

// Copies the game's state into *s (reusing its storage); without_cells
// leaves s->cells empty, for a caller that keeps the cells its own way.
void save_game_state(GameState* s, bool without_cells = false);
// Puts a saved state back: the next step runs as it would have from there
// (a state saved without its cells leaves CAVE as it is).
void restore_game_state(const GameState& s);
// A 64-bit hash of what decides the game's future: the cells, the players,
// the cannon cadence and the key-repeat countdowns, the held keys. The sound
// accumulator, the frame and move counts and the view are left out (no rule
// reads them), and so are the facings, which only the special mode's shot
// reads; cannon_cadence false leaves out the cannon count and FIRE too,
// which only a cannon reads (for a cave without one).
uint64_t hash_game_state(const GameState& s, bool cannon_cadence = true);
// The same hash of the game's state as it stands, without a copy.
uint64_t hash_current_game_state(bool cannon_cadence = true);
