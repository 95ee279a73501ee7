// engine.h - the cave grid and the rule engine that advances it one tick.
//
// Owns: CAVE, CAVE_LX, CAVE_LY, the tick's scratch state, the cannon cadence
// (FIRE, CANON, CANON_FIRE), the cannon switch IS_FIRE, the sound accumulator
// SND and the death flags DIE1/DIE2. The engine reads J1X/J1Y (players.h).
#pragma once

#include <cstdint>

constexpr int CAVE_SIZE = 22500;
extern uint8_t CAVE[CAVE_SIZE];
extern int16_t CAVE_LX;  // width in cells (64 at start)
extern int16_t CAVE_LY;  // height in cells (40 at start)

// Element codes (bits 0..5 of a cell byte).
enum : uint8_t {
  FRAGILE_WALL = 0x00,
  ROCK = 0x01,
  DIRT = 0x02,
  BRICK_WALL = 0x03,
  EMPTY = 0x04,
  SWITCH = 0x05,
  START1 = 0x06,
  START2 = 0x07,
  EXIT_DOOR = 0x08,
  DIAMOND = 0x09,
  CHASER = 0x0a,
  WANDERER = 0x0b,
  STEEL_WALL = 0x0c,
  PEBBLE = 0x0d,
  WAVE_BOMB = 0x0e,
  BOMB = 0x0f,
  CANNON_LEFT = 0x10,
  CANNON_RIGHT = 0x11,
  DIGGER = 0x12,
  BALL = 0x13,
  PLAYER1_FRONT = 0x14,
  PLAYER1_LEFT = 0x15,
  PLAYER1_RIGHT = 0x16,
  EXPLOSION1 = 0x17,
  EXPLOSION2 = 0x18,
  EXPLOSION3 = 0x19,
  SHOT_LEFT = 0x1a,
  SHOT_RIGHT = 0x1b,
  PLAYER2_FRONT = 0x1c,
  PLAYER2_LEFT = 0x1d,
  PLAYER2_RIGHT = 0x1e,
};
constexpr uint8_t CODE_MASK = 0x3f;
constexpr uint8_t UPDATED = 0x40;
constexpr uint8_t STATE = 0x80;
constexpr uint8_t BLAST = 0x97;
constexpr uint8_t WAVE = 0x98;

// The players' codes: the three pictures of each player (front, left, right).
// The tests take the whole byte, so a flagged byte is no player.
constexpr bool is_player1(uint8_t v) {
  return v >= PLAYER1_FRONT && v <= PLAYER1_RIGHT;
}
constexpr bool is_player2(uint8_t v) {
  return v >= PLAYER2_FRONT && v <= PLAYER2_RIGHT;
}

// A start of player 1 (2): its start marker or one of its codes.
constexpr bool is_start_code(int player, uint8_t code) {
  return player == 2 ? code == START2 || is_player2(code) : code == START1 || is_player1(code);
}

// The bytes a shot stops at (it explodes in its own cell) and a new shot is
// not fired into: only these exact bytes, so a falling DIAMOND is shot.
bool stops_shot(uint8_t v);

// The first cell of the cave (CAVE_LX * CAVE_LY cells, never more than the
// grid holds), in storage order, whose element code is `code`: its offset, or
// -1 when there is none.
int32_t find_cell(uint8_t code);
// Player 1's (player 2's) start: the first cell whose element code is a
// start of that player (is_start_code); its offset, or -1.
int32_t find_start_cell(int player);

extern uint16_t SND;  // sound accumulator (wraps modulo 65536)
extern int16_t DIE1, DIE2;
extern uint8_t IS_FIRE;  // cannons switched on (set by the game loops and the switch)
extern int16_t FIRE;
extern uint16_t CANON;
extern const uint16_t CANON_FIRE;

void APPLY_RULES();
// The same tick, visiting every cell in turn without the fast search for the
// cells with work: the yardstick APPLY_RULES is tested and measured against.
void APPLY_RULES_PLAIN();
void BLAST_CELL(uint16_t offset, bool ahead);
