// The game's state copied out, put back and hashed.
#include "play/game_state.h"

#include <cstring>

#include "base/keyhand.h"
#include "cave/engine.h"
#include "play/rules.h"
#include "cave/view.h"

namespace {

// The count is also the length that save and hash read from CAVE, so a size below 1, or one whose
// product exceeds CAVE_SIZE, gives 0 rather than a read past the array.
size_t cells_in_use() {
  if (CAVE_LX < 1 || CAVE_LY < 1) return 0;
  const long n = long(CAVE_LX) * long(CAVE_LY);
  return n > CAVE_SIZE ? 0 : size_t(n);
}

// Four lanes of multiply-and-mix over 32 bytes at a time (the lanes do not
// wait on each other), the tail a byte at a time, then a final mix: a few
// bytes a cycle, and well spread for a hash table.
struct Hasher {
  uint64_t h = 0xcbf29ce484222325ull;
  static uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    return x ^ (x >> 29);
  }
  void bytes(const uint8_t* p, size_t n) {
    // Each lane starts from a different value, so equal 8-byte words in different lanes do not
    // leave equal lanes.
    uint64_t lane[4] = {h, h ^ 0x9e3779b97f4a7c15ull, h ^ 0xc2b2ae3d27d4eb4full,
                        h ^ 0x165667b19e3779f9ull};
    size_t i = 0;
    // With n = 100, three rounds take 96 bytes and the tail loop the last 4; below 32 bytes the
    // tail does all the work.
    for (; i + 32 <= n; i += 32)
      for (int k = 0; k < 4; ++k) {
        uint64_t w;
        // memcpy reads the word at any alignment. Its value follows the machine's byte order, so
        // hashes compare only between machines of the same order.
        std::memcpy(&w, p + i + 8 * size_t(k), 8);
        lane[k] = (lane[k] ^ w) * 0x100000001b3ull;
        lane[k] ^= lane[k] >> 29;
      }
    // The different addends and factors keep two equal lanes from cancelling out under the XOR,
    // and make it matter which lane held what.
    h = mix(lane[0]) ^ mix(lane[1] + 1) * 3 ^ mix(lane[2] + 2) * 5 ^ mix(lane[3] + 3) * 7;
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    // The length goes in last, so that runs of different lengths are told apart beyond their bytes
    // alone.
    h ^= n;
  }
  void value(uint64_t v) { h = mix((h ^ v) * 0x100000001b3ull); }
  // Works on a copy of h. The right shifts bring high bits down and the multiplications carry low
  // bits up, so a table may index by any part of the result.
  uint64_t done() const {
    uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
  }
};

// Both hash functions fill this by position. Neighbours often share a type, so a swapped pair
// would still compile; change the order here and in both lists together.
struct Future {
  int16_t lx, ly, j1x, j1y, j2x, j2y;
  uint16_t rdiam1, diam1, keyrep1, keyrep2, canon;
  uint8_t facing1, facing2, open1, open2, is_fire, o_is_fire;
  int16_t firing1, die1, die2, fire, time_flag;
};

uint64_t hash_parts(const uint8_t* cells, size_t n, Future f, const volatile uint8_t* keys,
                    bool cannon_cadence) {
  // f is a by-value copy, so clearing fields leaves the game untouched. Cleared fields keep their
  // place in the words, and states differing only in them hash alike.
  f.facing1 = f.facing2 = 0;
  if (!cannon_cadence) {
    f.canon = 0;
    f.fire = 0;
  }
  Hasher h;
  h.bytes(cells, n);
  // Signed fields pass through uint16_t first: -1 becomes 0xffff and fills its own 16 bits, where
  // a direct widening would set all the bits above too.
  const uint64_t words[] = {
      uint64_t(uint16_t(f.lx)) | uint64_t(uint16_t(f.ly)) << 16 | uint64_t(uint16_t(f.j1x)) << 32 |
          uint64_t(uint16_t(f.j1y)) << 48,
      uint64_t(uint16_t(f.j2x)) | uint64_t(uint16_t(f.j2y)) << 16 | uint64_t(f.rdiam1) << 32 |
          uint64_t(f.diam1) << 48,
      uint64_t(f.keyrep1) | uint64_t(f.keyrep2) << 16 | uint64_t(f.canon) << 32 |
          uint64_t(f.facing1) << 48 | uint64_t(f.facing2) << 56,
      uint64_t(f.open1) | uint64_t(f.open2) << 8 | uint64_t(f.is_fire) << 16 |
          uint64_t(f.o_is_fire) << 24 | uint64_t(uint16_t(f.firing1)) << 32 |
          uint64_t(uint16_t(f.die1)) << 48,
      uint64_t(uint16_t(f.die2)) | uint64_t(uint16_t(f.fire)) << 16 |
          uint64_t(uint16_t(f.time_flag)) << 32,
  };
  for (uint64_t w : words) h.value(w);
  uint8_t held[128];
  // The key table may be the live volatile one, which memcpy does not accept, so it is copied byte
  // by byte.
  for (int i = 0; i < 128; ++i) held[i] = keys[i];
  h.bytes(held, sizeof held);
  return h.done();
}

}  // namespace

void save_game_state(GameState* s, bool without_cells) {
  if (without_cells)
    s->cells.clear();
  else
    s->cells.assign(CAVE, CAVE + cells_in_use());
  s->lx = CAVE_LX;
  s->ly = CAVE_LY;
  s->j1x = J1X;
  s->j1y = J1Y;
  s->j2x = J2X;
  s->j2y = J2Y;
  s->start1x = START1X;
  s->start1y = START1Y;
  s->start2x = START2X;
  s->start2y = START2Y;
  s->rdiam1 = RDIAM1;
  s->diam1 = DIAM1;
  s->keyrep1 = KEYREP1;
  s->keyrep2 = KEYREP2;
  s->facing1 = FACING1;
  s->facing2 = FACING2;
  s->open1 = OPEN1;
  s->open2 = OPEN2;
  s->firing1 = FIRING1;
  s->snd = SND;
  s->canon = CANON;
  s->die1 = DIE1;
  s->die2 = DIE2;
  s->fire = FIRE;
  s->is_fire = IS_FIRE;
  s->time_flag = TIME_FLAG;
  s->sx = SX;
  s->sy = SY;
  s->plx = PLX;
  s->ply = PLY;
  s->o_is_fire = O_IS_FIRE;
  s->ckey = CKEY;
  s->key = KEY;
  s->game_frames = GAME_FRAMES;
  s->game_moves = GAME_MOVES;
  for (int i = 0; i < 128; ++i) s->keystat[i] = KEYSTAT[i];
}

void restore_game_state(const GameState& s) {
  // The length comes from the saved vector, since CAVE_LX and CAVE_LY still hold the size being
  // replaced. Cells of CAVE beyond it keep their contents.
  if (!s.cells.empty()) std::memcpy(CAVE, s.cells.data(), s.cells.size());
  CAVE_LX = s.lx;
  CAVE_LY = s.ly;
  J1X = s.j1x;
  J1Y = s.j1y;
  J2X = s.j2x;
  J2Y = s.j2y;
  START1X = s.start1x;
  START1Y = s.start1y;
  START2X = s.start2x;
  START2Y = s.start2y;
  RDIAM1 = s.rdiam1;
  DIAM1 = s.diam1;
  KEYREP1 = s.keyrep1;
  KEYREP2 = s.keyrep2;
  FACING1 = s.facing1;
  FACING2 = s.facing2;
  OPEN1 = s.open1;
  OPEN2 = s.open2;
  FIRING1 = s.firing1;
  SND = s.snd;
  CANON = s.canon;
  DIE1 = s.die1;
  DIE2 = s.die2;
  FIRE = s.fire;
  IS_FIRE = s.is_fire;
  TIME_FLAG = s.time_flag;
  SX = s.sx;
  SY = s.sy;
  PLX = s.plx;
  PLY = s.ply;
  O_IS_FIRE = s.o_is_fire;
  CKEY = s.ckey;
  KEY = s.key;
  GAME_FRAMES = s.game_frames;
  GAME_MOVES = s.game_moves;
  for (int i = 0; i < 128; ++i) KEYSTAT[i] = s.keystat[i];
}

// A state saved without its cells hashes as a cave of length 0, so its hash is not comparable with
// that of the live game.
uint64_t hash_game_state(const GameState& s, bool cannon_cadence) {
  const Future f{s.lx,      s.ly,    s.j1x,     s.j1y,      s.j2x,       s.j2y,
                 s.rdiam1,  s.diam1, s.keyrep1, s.keyrep2,  s.canon,     s.facing1,
                 s.facing2, s.open1, s.open2,   s.is_fire,  s.o_is_fire, s.firing1,
                 s.die1,    s.die2,  s.fire,    s.time_flag};
  return hash_parts(s.cells.data(), s.cells.size(), f, s.keystat, cannon_cadence);
}

// Must list the same fields in the same order as hash_game_state, or a saved state and the live
// game it came from would hash differently.
uint64_t hash_current_game_state(bool cannon_cadence) {
  const Future f{CAVE_LX,   CAVE_LY, J1X,   J1Y,     J2X,     J2Y,      RDIAM1, DIAM1,
                 KEYREP1,   KEYREP2, CANON, FACING1, FACING2, OPEN1,    OPEN2,  IS_FIRE,
                 O_IS_FIRE, FIRING1, DIE1,  DIE2,    FIRE,    TIME_FLAG};
  return hash_parts(CAVE, cells_in_use(), f, KEYSTAT, cannon_cadence);
}
