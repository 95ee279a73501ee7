// The players' moves: one move attempt per player and frame from the held
// direction keys, and player 1's shot. The players are not elements the rule
// engine moves; they are moved here, in the grid, between ticks.
#include "cave/engine.h"
#include "base/keyhand.h"
#include "base/settings.h"
#include "play/rules.h"

namespace {

// A binding of 128 or more names no key of the table and is never held.
inline bool held(uint8_t binding) {
  return binding < 128 && KEYSTAT[binding] == 1;
}

// Every offset the moves compute lies in the grid while the positions do; the
// check keeps a corrupted position from ever reaching outside the array.
uint8_t scratch_cell;
inline uint8_t& cell_at(uint16_t off) {
  return off < CAVE_SIZE ? CAVE[off] : scratch_cell;
}

inline uint16_t offset_of(int16_t x, int16_t y) {
  return uint16_t(y * CAVE_LX + x);
}

struct player_ref {
  int16_t& x;
  int16_t& y;
  uint16_t& keyrep;
  uint8_t& facing;
  int16_t& die;
  uint8_t& open;
  uint8_t up, dn, lt, rt;
  uint8_t front, left, right;  // codes written when moving up/down, left, right
  bool exit_front;             // player 1 always enters the exit facing front
};

// Directions in the order they are examined, with the facing they record.
enum : uint8_t { DIR_LEFT = 1, DIR_RIGHT = 2, DIR_DOWN = 3, DIR_UP = 4 };

int16_t move_attempt(const player_ref& p) {
  if (p.keyrep != 0) return MOVE_NONE;
  uint8_t dir;
  if (held(p.up)) {
    dir = DIR_UP;
  } else if (held(p.dn)) {
    dir = DIR_DOWN;
  } else if (held(p.lt)) {
    dir = DIR_LEFT;
  } else if (held(p.rt)) {
    dir = DIR_RIGHT;
  } else {
    return MOVE_NONE;
  }
  p.keyrep = uint16_t(_SPEED_);
  p.facing = dir;

  int16_t dx = 0, dy = 0;
  uint8_t c;
  switch (dir) {
    case DIR_UP:
      if (p.y == 0) return MOVE_NONE;
      dy = -1;
      c = p.front;
      break;
    case DIR_DOWN:
      if (p.y == CAVE_LY - 1) return MOVE_NONE;
      dy = 1;
      c = p.front;
      break;
    case DIR_LEFT:
      if (p.x == 0) return MOVE_NONE;
      dx = -1;
      c = p.left;
      break;
    default:
      if (p.x == CAVE_LX - 1) return MOVE_NONE;
      dx = 1;
      c = p.right;
      break;
  }

  const int16_t ox = p.x, oy = p.y;
  p.x = int16_t(p.x + dx);
  p.y = int16_t(p.y + dy);
  const uint16_t origin = offset_of(ox, oy);
  const uint16_t target = offset_of(p.x, p.y);
  const uint8_t e = cell_at(target) & CODE_MASK;

  if (e == DIAMOND) {
    cell_at(target) = c;
    cell_at(origin) = EMPTY;
    DIAM1 = uint16_t(DIAM1 + 1);
    if (DIAM1 == RDIAM1) {
      // The exit opens for both players at once; in the one-player game
      // OPEN2 is never read.
      OPEN1 = 1;
      OPEN2 = 1;
      SND = 20000;
    } else {
      SND = 2000;
    }
    return MOVE_MADE;
  }
  if (e == SHOT_LEFT || e == SHOT_RIGHT || e == EXPLOSION1) {
    BLAST_CELL(target, false);
    cell_at(origin) = EMPTY;
    p.die = 1;
    return MOVE_MADE;
  }
  if (e == EXIT_DOOR && p.open == 1) {
    cell_at(target) = p.exit_front ? p.front : c;
    cell_at(origin) = EMPTY;
    return MOVE_EXIT;
  }
  if (e == SWITCH) {
    IS_FIRE = IS_FIRE == 0 ? 1 : 0;
    p.x = ox;
    p.y = oy;
    return MOVE_MADE;
  }
  if (dx != 0 && (e == ROCK || e == PEBBLE || e == BOMB || e == BALL)) {
    const bool beyond_exists = dx < 0 ? p.x >= 1 : p.x <= CAVE_LX - 2;
    if (beyond_exists) {
      const uint16_t beyond = offset_of(int16_t(p.x + dx), p.y);
      const uint8_t b = cell_at(beyond) & CODE_MASK;
      const bool free =
          b == EMPTY || (e == BALL && (b == EXPLOSION1 || b == EXPLOSION2 || b == EXPLOSION3));
      if (free) {
        cell_at(beyond) = e;
        cell_at(target) = c;
        cell_at(origin) = EMPTY;
        return MOVE_MADE;
      }
    }
  }
  if (e == EMPTY || e == DIRT || e == EXPLOSION2 || e == EXPLOSION3) {
    cell_at(target) = c;
    cell_at(origin) = EMPTY;
    SND = uint16_t(SND + 10);
    return MOVE_MADE;
  }
  p.x = ox;
  p.y = oy;
  return MOVE_MADE;
}

}  // namespace

int16_t MOVE_PLAYER1() {
  const player_ref p{J1X, J1Y, KEYREP1, FACING1,       DIE1,         OPEN1,         UP1,
                     DN1, LT1, RT1,     PLAYER1_FRONT, PLAYER1_LEFT, PLAYER1_RIGHT, true};
  return move_attempt(p);
}

int16_t MOVE_PLAYER2() {
  const player_ref p{J2X, J2Y, KEYREP2, FACING2,       DIE2,         OPEN2,         UP2,
                     DN2, LT2, RT2,     PLAYER2_FRONT, PLAYER2_LEFT, PLAYER2_RIGHT, false};
  return move_attempt(p);
}

void SHOOT_PLAYER1() {
  const uint16_t o = offset_of(J1X, J1Y);
  uint16_t n;
  uint8_t shot;
  if (FACING1 == DIR_LEFT && J1X > 0 && FIRING1 == 0) {
    n = uint16_t(o - 1);
    shot = SHOT_LEFT;
  } else if (FACING1 == DIR_RIGHT && J1X < CAVE_LX - 1 && FIRING1 == 0) {
    n = uint16_t(o + 1);
    shot = SHOT_RIGHT;
  } else {
    return;
  }
  const uint8_t v = cell_at(n);
  if (stops_shot(v)) return;
  if ((v & CODE_MASK) == shot) return;
  cell_at(n) = shot;
  SND = uint16_t(SND + 100);
  FIRING1 = 3;
}
