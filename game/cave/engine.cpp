// engine.cpp - the cave grid and the rule engine.
//
// APPLY_RULES makes one pass over the grid, from the last cell to the first,
// and lets every cell act once. There is no second buffer: a value written
// into a cell the pass has yet to reach (a lower offset, "ahead") carries the
// UPDATED bit, and the pass clears that bit instead of letting the cell act,
// so nothing moves twice in one tick. Values written behind the pass (higher
// offsets) carry no bit. A few writes ahead deliberately carry none and so act
// in the same tick: the WAVE's conversions into DIAMOND, BALL and ROCK, and
// the BLAST a left cannon leaves in a player's cell.
//
// The rules test the row or column before looking past an edge, except the
// BALL's sideways move, which looks at the row-major neighbour (and so wraps
// to the next or previous row). Only the very first and very last cell of the
// grid have no such neighbour; there it counts as not EMPTY. Together with the
// size check at the start of the pass, nothing here touches a byte outside the
// first CAVE_LX * CAVE_LY bytes of CAVE.
#include "cave/engine.h"

#include <initializer_list>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#define GV_ENGINE_SSE2 1
#else
#define GV_ENGINE_SSE2 0
#endif

#include "cave/players.h"

uint8_t CAVE[CAVE_SIZE];
int16_t CAVE_LX = 64;
int16_t CAVE_LY = 40;

uint16_t SND = 0;
int16_t DIE1 = 0, DIE2 = 0;
uint8_t IS_FIRE = 1;
int16_t FIRE = 0;
uint16_t CANON = 0;

namespace {

int32_t cave_cells() {
  if (CAVE_LX < 1 || CAVE_LY < 1) return 0;
  const int32_t n = int32_t(CAVE_LX) * CAVE_LY;
  return n < CAVE_SIZE ? n : CAVE_SIZE;
}

}  // namespace

int32_t find_cell(uint8_t code) {
  const int32_t n = cave_cells();
  for (int32_t i = 0; i < n; ++i)
    if ((CAVE[i] & CODE_MASK) == code) return i;
  return -1;
}

bool stops_shot(uint8_t v) {
  return v == DIAMOND || v == STEEL_WALL || v == SWITCH || v == START1 || v == START2;
}

int32_t find_start_cell(int player) {
  const int32_t n = cave_cells();
  for (int32_t i = 0; i < n; ++i)
    if (is_start_code(player, CAVE[i] & CODE_MASK)) return i;
  return -1;
}
const uint16_t CANON_FIRE = 8;

namespace {

// The pass's scratch state: the cell being handled and its byte, the cell
// below for the falling rules, the neighbour tried by a creature and its
// failed tries.
uint16_t OFF;
int16_t LX, LY;
uint8_t B, B1, B2;
int16_t UNBUG;

// Set membership over whole bytes, built at compile time.
struct ByteSet {
  bool has[256] = {};
  constexpr ByteSet(std::initializer_list<int> members) {
    for (int m : members) has[m] = true;
  }
  constexpr bool operator()(uint8_t b) const { return has[b]; }
};

// Players, creatures and BOMBs: what a falling ROCK, DIAMOND or BALL strikes.
constexpr ByteSet kStruck{PLAYER1_FRONT, PLAYER1_LEFT, PLAYER1_RIGHT, PLAYER2_FRONT, PLAYER2_LEFT,
                          PLAYER2_RIGHT, WANDERER,     CHASER,        DIGGER,        BOMB};
// What the four rolling objects roll off.
constexpr ByteSet kSlippery{ROCK, DIAMOND, PEBBLE, BOMB};
// What BLAST_CELL leaves alone (tested with the UPDATED bit masked off).
constexpr ByteSet kSurvivesBlast{WAVE, BLAST, STEEL_WALL, SWITCH, START1, START2, DIAMOND};
// Exact bytes that stop the WAVE (besides four element codes, see wave_into).
constexpr ByteSet kStopsWaveExact{STEEL_WALL, SWITCH, START1, START2, BRICK_WALL, DIAMOND};

// Cell bytes the pass has work for: a pending UPDATED bit, or an element with
// a rule. Everything else (walls, dirt, EMPTY, markers...) is skipped fast.
// The element codes with a rule, as ranges (the 16-cell scan tests ranges).
struct CodeRange {
  uint8_t lo, hi;
};
constexpr CodeRange kActingCodes[] = {
    {ROCK, ROCK},              // 0x01
    {DIAMOND, WANDERER},       // 0x09 DIAMOND, CHASER, WANDERER
    {PEBBLE, PEBBLE},          // 0x0d
    {BOMB, BALL},              // 0x0f BOMB, both cannons, DIGGER, BALL
    {EXPLOSION1, SHOT_RIGHT},  // 0x17 the explosion stages, both shots
};
struct ActiveTable {
  bool has[256] = {};
  constexpr ActiveTable() {
    for (int b = 0; b < 256; ++b) {
      if (b & UPDATED) has[b] = true;
      for (CodeRange r : kActingCodes)
        if ((b & CODE_MASK) >= r.lo && (b & CODE_MASK) <= r.hi) has[b] = true;
    }
  }
};
constexpr ActiveTable kActive;

// A ROCK, DIAMOND, PEBBLE or BOMB at rest (the exact byte: no fall, no
// UPDATED bit) does nothing at all when the cell below is "ground": neither
// room to fall into (EMPTY), nor a FRAGILE_WALL it breaks, nor one of the
// four slippery objects it might roll off. Each of the four rules looks at
// the byte below either whole or without its top bit; ground is decided on
// the byte without its top bit, so it is ground for all of them (a byte that
// is not ground here may still be for some rule: those cells simply take
// their turn). On the bottom row the four rules return at once.
constexpr bool is_resting_kind(uint8_t b) {
  return b == ROCK || b == DIAMOND || b == PEBBLE || b == BOMB;
}
constexpr bool is_ground(uint8_t below) {
  const uint8_t g = below & 0x7f;
  return !(g == EMPTY || g == FRAGILE_WALL || is_resting_kind(g));
}
struct GroundTable {
  bool has[256] = {};
  constexpr GroundTable() {
    for (int b = 0; b < 256; ++b) has[b] = is_ground(uint8_t(b));
  }
};
constexpr GroundTable kGround;
static_assert(!is_resting_kind(ROCK | STATE) && !kActive.has[EMPTY] && kActive.has[ROCK]);

// Whether the cell at off has work this tick; below is the offset of the
// cell under it, or 0 on the bottom row.
inline bool has_work(uint16_t off, uint16_t below) {
  const uint8_t b = CAVE[off];
  if (!kActive.has[b]) return false;
  if (!is_resting_kind(b)) return true;
  return below != 0 && !kGround.has[CAVE[below]];
}

// Number of cells in use, or 0 when the dimensions make no grid that fits.
inline uint16_t cells_in_use() {
  if (CAVE_LX < 1 || CAVE_LY < 1) return 0;
  const int32_t n = int32_t(CAVE_LX) * int32_t(CAVE_LY);
  return n > CAVE_SIZE ? 0 : uint16_t(n);
}

// The explosion of one cell; the caller has made sure p lies in the grid.
void blast_cell(uint16_t p, bool ahead) {
  const uint8_t f = ahead ? UPDATED : 0;
  const uint8_t v = CAVE[p];
  const uint8_t no_state = v & 0x7f;
  if (no_state == BOMB) {
    // A BOMB that carries the UPDATED bit is not caught here: the last
    // test destroys it like any other element.
    CAVE[p] = BLAST | f;
    SND += 100;
  } else if (no_state == WAVE_BOMB) {
    CAVE[p] = WAVE | f;
    SND += 100;
  } else if (is_player1(no_state) || is_player2(no_state)) {
    if (is_player1(no_state))
      DIE1 = 1;
    else
      DIE2 = 1;
    CAVE[p] = BLAST | f;
    SND += 100;
  } else if (!kSurvivesBlast(v & 0xbf)) {
    CAVE[p] = EXPLOSION1 | f;
    SND += 100;
  }
}

// ------------------------------------------------------------- explosions

// A BLAST: its own cell becomes EXPLOSION1, then its eight neighbours inside
// the grid are blasted, in this order.
void explode() {
  const uint16_t w = uint16_t(CAVE_LX);
  const bool up = LY > 0, down = LY < CAVE_LY - 1;
  const bool left = LX > 0, right = LX < CAVE_LX - 1;
  CAVE[OFF] = EXPLOSION1;
  if (up) blast_cell(uint16_t(OFF - w), true);
  if (down) blast_cell(uint16_t(OFF + w), false);
  if (up && left) blast_cell(uint16_t(OFF - w - 1), true);
  if (left) blast_cell(uint16_t(OFF - 1), true);
  if (down && left) blast_cell(uint16_t(OFF + w - 1), false);
  if (up && right) blast_cell(uint16_t(OFF - w + 1), true);
  if (right) blast_cell(uint16_t(OFF + 1), false);
  if (down && right) blast_cell(uint16_t(OFF + w + 1), false);
}

// One neighbour of a spreading WAVE. The tests compare the whole byte, so a
// creature with its mode bit set (or a falling BOMB) is not converted but
// swallowed. The conversions carry no UPDATED bit, also ahead of the pass.
void wave_into(uint16_t n, bool ahead) {
  const uint8_t v = CAVE[n];
  if (is_player1(v)) DIE1 = 1;
  if (is_player2(v)) DIE2 = 1;
  const uint8_t code = v & CODE_MASK;
  if (v == CHASER) {
    CAVE[n] = DIAMOND;
  } else if (v == WANDERER) {
    CAVE[n] = BALL;
  } else if (v == DIGGER) {
    CAVE[n] = ROCK;
  } else if (v == BOMB) {
    CAVE[n] = ahead ? (BLAST | UPDATED) : BLAST;
  } else if (code == EXPLOSION3 || code == EXPLOSION1 || code == ROCK || code == BALL ||
             kStopsWaveExact(v)) {
    // the wave stops here
  } else {
    CAVE[n] = ahead ? (WAVE | UPDATED) : WAVE;
  }
}

void wave() {
  CAVE[OFF] = EXPLOSION1;
  SND += 100;
  const uint16_t w = uint16_t(CAVE_LX);
  if (LX > 0) wave_into(uint16_t(OFF - 1), true);
  if (LX < CAVE_LX - 1) wave_into(uint16_t(OFF + 1), false);
  if (LY > 0) wave_into(uint16_t(OFF - w), true);
  if (LY < CAVE_LY - 1) wave_into(uint16_t(OFF + w), false);
}

// ------------------------------------------------------ falling and rolling

// The crush blast of a falling object, centred on the cell below it.
void crush() {
  const uint16_t w = uint16_t(CAVE_LX);
  const uint16_t below = uint16_t(OFF + w);
  const bool two_below = LY + 2 < CAVE_LY;
  blast_cell(below, false);
  CAVE[OFF] = EXPLOSION1;
  if (two_below) blast_cell(uint16_t(below + w), false);
  if (LX > 0) {
    blast_cell(uint16_t(OFF - 1), true);
    blast_cell(uint16_t(below - 1), false);
    if (two_below) blast_cell(uint16_t(below + w - 1), false);
  }
  if (LX < CAVE_LX - 1) {
    blast_cell(uint16_t(OFF + 1), false);
    blast_cell(uint16_t(below + 1), false);
    if (two_below) blast_cell(uint16_t(below + w + 1), false);
  }
}

// Rolling off a slippery object: left first (written ahead, with the UPDATED
// bit), else right. mask is 0x7f where the neighbour tests ignore the state
// bit, 0xff where they compare the whole byte.
void roll(uint8_t code, uint8_t mask) {
  const uint16_t w = uint16_t(CAVE_LX);
  if (LX != 0 && (CAVE[OFF - 1] & mask) == EMPTY && (CAVE[OFF + w - 1] & mask) == EMPTY) {
    CAVE[OFF] = EMPTY;
    CAVE[OFF - 1] = code | UPDATED;
  } else if (LX != CAVE_LX - 1 && (CAVE[OFF + 1] & mask) == EMPTY &&
             (CAVE[OFF + w + 1] & mask) == EMPTY) {
    CAVE[OFF] = EMPTY;
    CAVE[OFF + 1] = code;
  }
}

void rule_rock() {
  if (LY == CAVE_LY - 1) return;
  const uint16_t below = uint16_t(OFF + CAVE_LX);
  B1 = CAVE[below] & 0x7f;
  if (B1 == EMPTY) {
    CAVE[below] = ROCK | STATE;
    CAVE[OFF] = EMPTY;
    return;
  }
  if (CAVE[OFF] & STATE) {
    if (kStruck(B1)) {
      crush();
      return;
    }
    SND += 500;
    CAVE[OFF] = ROCK;
  }
  if (B1 == FRAGILE_WALL) {
    CAVE[below] = EXPLOSION1;
    CAVE[OFF] = EMPTY;
    return;
  }
  if (kSlippery(B1)) roll(ROCK, 0x7f);
}

void rule_diamond() {
  if (LY == CAVE_LY - 1) return;
  const uint16_t below = uint16_t(OFF + CAVE_LX);
  B1 = CAVE[below];
  if (B1 == EMPTY) {
    CAVE[below] = DIAMOND | STATE;
    CAVE[OFF] = EMPTY;
    return;
  }
  if (CAVE[OFF] & STATE) {
    if (kStruck(B1)) {
      crush();
      return;
    }
    SND += 300;
    CAVE[OFF] = DIAMOND;
  }
  if (kSlippery(B1)) roll(DIAMOND, 0x7f);
}

void rule_pebble() {
  if (LY == CAVE_LY - 1) return;
  const uint16_t below = uint16_t(OFF + CAVE_LX);
  B1 = CAVE[below];
  if (B1 == EMPTY) {
    CAVE[below] = PEBBLE | STATE;
    CAVE[OFF] = EMPTY;
    return;
  }
  if (CAVE[OFF] & STATE) {
    SND += 100;
    CAVE[OFF] = PEBBLE;
  }
  if (kSlippery(B1)) roll(PEBBLE, 0xff);
}

// A BOMB never lands: a fall that ends on DIRT or a PEBBLE keeps the state
// bit, so it falls on or explodes as soon as the cell below changes.
void rule_bomb() {
  if (LY == CAVE_LY - 1) return;
  const uint16_t below = uint16_t(OFF + CAVE_LX);
  B1 = CAVE[below];
  if (B1 == EMPTY) {
    CAVE[below] = BOMB | STATE;
    CAVE[OFF] = EMPTY;
    return;
  }
  if ((CAVE[OFF] & STATE) && B1 != DIRT && B1 != PEBBLE) {
    crush();
    return;
  }
  if (kSlippery(B1)) roll(BOMB, 0x7f);
}

// The BALL falls (also into explosions), strikes, lands, and otherwise moves
// one cell sideways into EMPTY: right first, else left. The sideways move
// takes the row-major neighbour, so it wraps at the ends of a row.
void rule_ball() {
  const bool bottom = LY == CAVE_LY - 1;
  const uint16_t below = uint16_t(OFF + CAVE_LX);
  if (!bottom) {
    B1 = CAVE[below] & 0x7f;
    if (B1 == EMPTY || B1 == EXPLOSION1 || B1 == EXPLOSION2 || B1 == EXPLOSION3) {
      CAVE[below] = BALL | STATE;
      CAVE[OFF] = EMPTY;
      return;
    }
    if (CAVE[OFF] & STATE) {
      if (kStruck(B1)) {
        crush();
        return;
      }
      SND += 500;
      CAVE[OFF] = BALL;
    }
  }
  const uint16_t last = uint16_t(cells_in_use() - 1);
  if (OFF < last && (CAVE[OFF + 1] & 0x7f) == EMPTY) {
    if (!bottom && CAVE[below] == FRAGILE_WALL) return;
    CAVE[OFF + 1] = BALL;
    CAVE[OFF] = EMPTY;
  } else if (OFF > 0 && (CAVE[OFF - 1] & 0x7f) == EMPTY) {
    if (!bottom && CAVE[below] == FRAGILE_WALL) return;
    CAVE[OFF - 1] = BALL | UPDATED;
    CAVE[OFF] = EMPTY;
  }
}

// ------------------------------------------------------------- creatures

enum Direction : uint8_t { kLeft, kRight, kUp, kDown };  // the order of the tries

// One try of a creature's turn. Left and up are ahead of the pass and need
// the mode bit set; right and down are behind and need it clear.
bool creature_try(Direction dir, uint8_t kind) {
  const uint16_t w = uint16_t(CAVE_LX);
  uint16_t n;
  switch (dir) {
    case kLeft:
      if (LX == 0) return false;
      n = uint16_t(OFF - 1);
      break;
    case kRight:
      if (LX == CAVE_LX - 1) return false;
      n = uint16_t(OFF + 1);
      break;
    case kUp:
      if (LY == 0) return false;
      n = uint16_t(OFF - w);
      break;
    default:
      if (LY == CAVE_LY - 1) return false;
      n = uint16_t(OFF + w);
      break;
  }
  const bool ahead = dir == kLeft || dir == kUp;
  B2 = CAVE[n] & 0xbf;
  if (kind != WANDERER) {
    if (is_player1(B2) || is_player2(B2)) {
      CAVE[n] = ahead ? (BLAST | UPDATED) : BLAST;
      if (is_player1(B2))
        DIE1 = 1;
      else
        DIE2 = 1;
      SND += 10;
      return true;
    }
    if (kind == DIGGER && B2 == WANDERER) {
      CAVE[n] = ahead ? (BLAST | UPDATED) : BLAST;
      SND += 10;
      return true;
    }
  }
  const bool mode = (CAVE[OFF] & STATE) != 0;
  if (mode != ahead) return false;
  if (B2 == EMPTY || (kind == DIGGER && B2 == DIRT)) {
    CAVE[n] = ahead ? (kind | STATE | UPDATED) : kind;
    CAVE[OFF] = EMPTY;
    SND += 10;
    return true;
  }
  return false;
}

void rule_creature(uint8_t kind) {
  Direction dir;
  if (kind == WANDERER)
    dir = kLeft;
  else if (J1X < LX)
    dir = kLeft;
  else if (J1X > LX)
    dir = kRight;
  else if (J1Y < LY)
    dir = kUp;
  else if (J1Y > LY)
    dir = kDown;
  else
    return;  // on player 1's own cell
  UNBUG = 0;
  for (;;) {
    if (creature_try(dir, kind)) return;
    if (++UNBUG > 4) {
      CAVE[OFF] = uint8_t(CAVE[OFF] + 0x80);  // flip the mode bit
      return;
    }
    dir = Direction((dir + 1) & 3);
  }
}

// ------------------------------------------------------- shots and cannons

void rule_shot_left() {
  if (LX == 0) {
    blast_cell(OFF, false);  // the shot's own cell: EXPLOSION1
    return;
  }
  const uint8_t v = CAVE[OFF - 1];
  if (v == EMPTY) {
    CAVE[OFF - 1] = SHOT_LEFT | UPDATED;
    CAVE[OFF] = EMPTY;
  } else if (stops_shot(v)) {
    blast_cell(OFF, false);
  } else {
    blast_cell(uint16_t(OFF - 1), true);
    CAVE[OFF] = EMPTY;
  }
}

void rule_shot_right() {
  if (LX == CAVE_LX - 1) {
    blast_cell(OFF, false);
    return;
  }
  const uint8_t v = CAVE[OFF + 1];
  if (v == EMPTY) {
    CAVE[OFF + 1] = SHOT_RIGHT;
    CAVE[OFF] = EMPTY;
  } else if (stops_shot(v)) {
    blast_cell(OFF, false);
  } else {
    blast_cell(uint16_t(OFF + 1), false);
    CAVE[OFF] = EMPTY;
  }
}

// A cannon fires into FRAGILE_WALL, DIRT or EMPTY; a player in front of it is
// blasted directly. That BLAST carries no UPDATED bit: on the left (ahead of
// the pass) it explodes in this same tick, on the right in the next.
void cannon_fire(uint16_t n, uint8_t shot) {
  const uint8_t v = CAVE[n];
  if (v == FRAGILE_WALL || v == DIRT || v == EMPTY) {
    CAVE[n] = shot;
    SND += 100;
  } else if (is_player1(v)) {
    blast_cell(n, false);
    SND += 100;
    DIE1 = 1;
    if (is_player2(CAVE[n])) {  // read again: the cell is a BLAST by now
      blast_cell(n, false);
      SND += 100;
      DIE2 = 1;
    }
  }
}

void rule_cannon_left() {
  if (FIRE == 1 && LX > 0) cannon_fire(uint16_t(OFF - 1), SHOT_LEFT | UPDATED);
}

void rule_cannon_right() {
  if (FIRE == 1 && LX < CAVE_LX - 1) cannon_fire(uint16_t(OFF + 1), SHOT_RIGHT);
}

// One cell's turn.
inline void handle_cell(uint16_t off, int16_t lx, int16_t ly) {
  const uint8_t b = CAVE[off];
  if (b & UPDATED) {
    CAVE[off] = b & uint8_t(~UPDATED);
    return;
  }
  OFF = off;
  LX = lx;
  LY = ly;
  B = b;
  if (B == BLAST) {
    explode();
    return;
  }
  if (B == WAVE) {
    wave();
    return;
  }
  B &= CODE_MASK;
  switch (B) {
    case ROCK:
      rule_rock();
      break;
    case DIAMOND:
      rule_diamond();
      break;
    case CHASER:
      rule_creature(CHASER);
      break;
    case WANDERER:
      rule_creature(WANDERER);
      break;
    case PEBBLE:
      rule_pebble();
      break;
    case BOMB:
      rule_bomb();
      break;
    case CANNON_LEFT:
      rule_cannon_left();
      break;
    case CANNON_RIGHT:
      rule_cannon_right();
      break;
    case DIGGER:
      rule_creature(DIGGER);
      break;
    case BALL:
      rule_ball();
      break;
    case EXPLOSION1:
      CAVE[OFF] = EXPLOSION2;
      break;
    case EXPLOSION2:
      CAVE[OFF] = EXPLOSION3;
      break;
    case EXPLOSION3:
      CAVE[OFF] = EMPTY;
      break;
    case SHOT_LEFT:
      rule_shot_left();
      break;
    case SHOT_RIGHT:
      rule_shot_right();
      break;
    default:
      break;
  }
}

#if GV_ENGINE_SSE2
// Bit i set when cell p[i] has work: the 16-cell form of kActive.
inline uint32_t active_mask16(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i code = _mm_and_si128(v, _mm_set1_epi8(CODE_MASK));
  const __m128i updated = _mm_set1_epi8(char(UPDATED));
  __m128i m = _mm_cmpeq_epi8(_mm_and_si128(v, updated), updated);
  const auto in_range = [code](char lo, char span) {
    const __m128i t = _mm_sub_epi8(code, _mm_set1_epi8(lo));
    return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(span)), t);
  };
  static_assert(std::size(kActingCodes) == 5, "one test per range below");
  m = _mm_or_si128(m, in_range(kActingCodes[0].lo, kActingCodes[0].hi - kActingCodes[0].lo));
  m = _mm_or_si128(m, in_range(kActingCodes[1].lo, kActingCodes[1].hi - kActingCodes[1].lo));
  m = _mm_or_si128(m, in_range(kActingCodes[2].lo, kActingCodes[2].hi - kActingCodes[2].lo));
  m = _mm_or_si128(m, in_range(kActingCodes[3].lo, kActingCodes[3].hi - kActingCodes[3].lo));
  m = _mm_or_si128(m, in_range(kActingCodes[4].lo, kActingCodes[4].hi - kActingCodes[4].lo));
  return uint32_t(_mm_movemask_epi8(m));
}

inline __m128i byte_is(__m128i x, uint8_t c) {
  return _mm_cmpeq_epi8(x, _mm_set1_epi8(char(c)));
}

// The bytes of p[0..15] that are one of the resting kinds (is_resting_kind).
inline __m128i resting_kinds16(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_or_si128(_mm_or_si128(byte_is(v, ROCK), byte_is(v, DIAMOND)),
                      _mm_or_si128(byte_is(v, PEBBLE), byte_is(v, BOMB)));
}

// Bit i set when cell p[i] is a resting kind: on the bottom row, all of
// them rest.
inline uint32_t kind_mask16(const uint8_t* p) {
  return uint32_t(_mm_movemask_epi8(resting_kinds16(p)));
}

// Bit i set when cell p[i] is a resting kind on ground, the cell under it
// being below[i]: the 16-cell form of is_resting_kind and kGround.
inline uint32_t resting_mask16(const uint8_t* p, const uint8_t* below) {
  const __m128i g =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below)), _mm_set1_epi8(0x7f));
  const auto eq = byte_is;
  const __m128i kind = resting_kinds16(p);
  const __m128i not_ground =
      _mm_or_si128(_mm_or_si128(_mm_or_si128(eq(g, EMPTY), eq(g, FRAGILE_WALL)),
                                _mm_or_si128(eq(g, ROCK), eq(g, DIAMOND))),
                   _mm_or_si128(eq(g, PEBBLE), eq(g, BOMB)));
  return uint32_t(_mm_movemask_epi8(_mm_andnot_si128(not_ground, kind)));
}
#endif

}  // namespace

void BLAST_CELL(uint16_t offset, bool ahead) {
  if (offset >= cells_in_use()) return;
  blast_cell(offset, ahead);
}

namespace {

// The cannon cadence: every CANON_FIRE-th tick while the cannons are on.
void cannon_cadence() {
  if (IS_FIRE == 1) {
    ++CANON;
    if (CANON >= CANON_FIRE) {
      FIRE = 1;
      CANON = 0;
    } else {
      FIRE = 0;
    }
  } else {
    FIRE = 0;
  }
}

}  // namespace

void APPLY_RULES() {
  cannon_cadence();
  const uint16_t cells = cells_in_use();
  if (cells == 0) return;

  // Row by row from the bottom, each row from its right end. A cell's turn
  // can change, among the cells of its row still to come, only its left
  // neighbour (every other write ahead goes to the row above); in the row
  // below, under those cells, it writes only under that same neighbour (the
  // down-left of a crush or an explosion) or, for a BALL leaving the end of
  // the row to the right, at the start of the row. So which cells of the
  // rest of a row have work can be worked out in advance, the objects
  // resting on ground left out, and kept right by looking again at that one
  // neighbour and the cell under it. The BALL's landing needs no second look:
  // it lands only in EMPTY, and a BALL is ground, so it can only make a cell
  // above it rest, and a resting object that takes its turn does nothing.
  const uint16_t w = uint16_t(CAVE_LX);
  for (int16_t ly = int16_t(CAVE_LY - 1); ly >= 0; --ly) {
    const uint16_t row = uint16_t(uint16_t(ly) * w);
    const bool bottom = ly == CAVE_LY - 1;
    // The offset from a cell to the cell under it, 0 on the bottom row.
    const uint16_t down = bottom ? 0 : w;
    int16_t lx = int16_t(w - 1);
#if GV_ENGINE_SSE2
    for (; lx >= 15; lx = int16_t(lx - 16)) {
      const int16_t first = int16_t(lx - 15);
      const uint16_t base = uint16_t(row + first);
      uint32_t mask = active_mask16(CAVE + base);
      if (mask)
        mask &= ~(bottom ? kind_mask16(CAVE + base) : resting_mask16(CAVE + base, CAVE + base + w));
      while (mask) {
        const int bit = 31 - __builtin_clz(mask);
        mask &= ~(1u << bit);
        handle_cell(uint16_t(base + bit), int16_t(first + bit), ly);
        if (bit > 0) {
          const uint32_t left = 1u << (bit - 1);
          const uint16_t l = uint16_t(base + bit - 1);
          mask = has_work(l, down ? uint16_t(l + down) : 0) ? (mask | left) : (mask & ~left);
        }
      }
    }
#endif
    for (; lx >= 0; --lx) {
      const uint16_t off = uint16_t(row + lx);
      if (has_work(off, down ? uint16_t(off + down) : 0)) handle_cell(off, lx, ly);
    }
  }
}

void APPLY_RULES_PLAIN() {
  cannon_cadence();
  const uint16_t cells = cells_in_use();
  if (cells == 0) return;
  uint16_t off = uint16_t(cells - 1);
  for (int16_t ly = int16_t(CAVE_LY - 1); ly >= 0; --ly)
    for (int16_t lx = int16_t(CAVE_LX - 1); lx >= 0; --lx, --off) handle_cell(off, lx, ly);
}
