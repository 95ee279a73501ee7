// Ticks of the rule engine on three caves: a 150 x 150 level of a realistic
// mix (mostly dirt and walls, a few hundred moving objects and creatures), a
// 150 x 150 cave crowded with moving things, and a 64 x 40 level; then three
// 150 x 150 caves of mixed objects, most of which soon rest on dirt, walls or
// each other, each beside the floor under any full scan of the grid: a pass
// that loads every cell once and takes one branch on it.
//
// Each iteration restores the cave and runs 64 ticks, so the mix stays what
// it was meant to be; the "per_tick" counter is the time of one tick. Compare
// BM_MixedN with BM_MixedNFloor in the same run: their ratio is the figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cave/engine.h"
#include "play/rules.h"

namespace {

constexpr int kTicksPerIteration = 64;

struct Lcg {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

struct Share {
  uint8_t code;
  int per_mille;
};

std::vector<uint8_t> make_cave(int lx, int ly, const Share* mix, int n, uint32_t seed) {
  std::vector<uint8_t> cells(size_t(lx) * size_t(ly), DIRT);
  Lcg rng{seed};
  for (int y = 0; y < ly; ++y) {
    for (int x = 0; x < lx; ++x) {
      uint8_t& c = cells[size_t(y) * size_t(lx) + size_t(x)];
      if (x == 0 || y == 0 || x == lx - 1 || y == ly - 1) {
        c = STEEL_WALL;
        continue;
      }
      int r = int(rng.next() % 1000);
      for (int i = 0; i < n; ++i) {
        if (r < mix[i].per_mille) {
          c = mix[i].code;
          break;
        }
        r -= mix[i].per_mille;
      }
    }
  }
  cells[size_t(lx) + 1] = START1;
  return cells;
}

// Mostly dirt and walls, with about 2 % of the cells (some 500 on 150 x 150)
// rocks, diamonds, pebbles, bombs, balls, creatures and cannons.
constexpr Share kRealistic[] = {
    {DIRT, 690},      {EMPTY, 130},      {BRICK_WALL, 100}, {STEEL_WALL, 40}, {FRAGILE_WALL, 5},
    {ROCK, 10},       {DIAMOND, 6},      {PEBBLE, 2},       {BOMB, 1},        {WAVE_BOMB, 1},
    {CHASER, 1},      {WANDERER, 1},     {DIGGER, 1},       {BALL, 1},        {EXIT_DOOR, 1},
    {CANNON_LEFT, 1}, {CANNON_RIGHT, 1},
};

// Crowded: everything that moves, with room to move.
constexpr Share kDense[] = {
    {EMPTY, 300},      {ROCK, 120},        {DIAMOND, 100},  {PEBBLE, 60},     {BOMB, 40},
    {BALL, 80},        {CHASER, 60},       {WANDERER, 60},  {DIGGER, 60},     {DIRT, 80},
    {CANNON_LEFT, 10}, {CANNON_RIGHT, 10}, {SHOT_LEFT, 10}, {SHOT_RIGHT, 10},
};

void run(benchmark::State& state, int lx, int ly, const Share* mix, int n,
         void (*tick)() = APPLY_RULES) {
  const std::vector<uint8_t> cave = make_cave(lx, ly, mix, n, 12345);
  CAVE_LX = int16_t(lx);
  CAVE_LY = int16_t(ly);
  J1X = 1;
  J1Y = 1;
  for (auto _ : state) {
    std::memcpy(CAVE, cave.data(), cave.size());
    IS_FIRE = 1;
    CANON = 0;
    SND = 0;
    DIE1 = DIE2 = 0;
    for (int t = 0; t < kTicksPerIteration; ++t) tick();
    benchmark::DoNotOptimize(CAVE);
    benchmark::ClobberMemory();
  }
  state.counters["per_tick"] =
      benchmark::Counter(kTicksPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

void BM_Realistic150(benchmark::State& state) {
  run(state, 150, 150, kRealistic, int(std::size(kRealistic)));
}
void BM_Dense150(benchmark::State& state) {
  run(state, 150, 150, kDense, int(std::size(kDense)));
}
void BM_Realistic64x40(benchmark::State& state) {
  run(state, 64, 40, kRealistic, int(std::size(kRealistic)));
}

// Mixed objects as levels hold them: from 2 % to 25 % of the cave rocks,
// diamonds, pebbles and bombs, most of them soon resting, among dirt, walls,
// a little room and a few creatures. The first is the realistic mix above.
constexpr Share kMixed2[] = {
    {DIRT, 700},  {BRICK_WALL, 100}, {STEEL_WALL, 50}, {EMPTY, 30},   {ROCK, 60},  {DIAMOND, 40},
    {PEBBLE, 10}, {BOMB, 5},         {CHASER, 2},      {WANDERER, 2}, {DIGGER, 1},
};
constexpr Share kMixed3[] = {
    {DIRT, 580}, {BRICK_WALL, 150}, {EMPTY, 20},   {ROCK, 140}, {DIAMOND, 80},    {PEBBLE, 20},
    {BOMB, 4},   {CHASER, 2},       {WANDERER, 2}, {BALL, 1},   {CANNON_LEFT, 1},
};

// The floor: one load and one branch per cell, in the pass's order, on the
// same caves (which it leaves as they are). The branch is on the cells that
// have a rule, the engine's first question; the empty asm keeps it a branch
// the compiler can neither vectorise nor turn into a select.
bool has_rule(uint8_t b) {
  const uint8_t c = b & CODE_MASK;
  return (b & UPDATED) || c == ROCK || (c >= DIAMOND && c <= WANDERER) || c == PEBBLE ||
         (c >= BOMB && c <= BALL) || (c >= EXPLOSION1 && c <= SHOT_RIGHT);
}
struct RuleTable {
  bool has[256];
  RuleTable() {
    for (int b = 0; b < 256; ++b) has[b] = has_rule(uint8_t(b));
  }
};
const RuleTable kRuleTable;

void floor_pass() {
  const int cells = int(CAVE_LX) * int(CAVE_LY);
  int seen = 0;
  for (int i = cells - 1; i >= 0; --i) {
    if (kRuleTable.has[CAVE[i]]) {
      ++seen;
      asm volatile("" : "+r"(seen));
    }
  }
  benchmark::DoNotOptimize(seen);
}

void BM_Mixed1(benchmark::State& state) {
  run(state, 150, 150, kRealistic, int(std::size(kRealistic)));
}
void BM_Mixed1Floor(benchmark::State& state) {
  run(state, 150, 150, kRealistic, int(std::size(kRealistic)), floor_pass);
}
void BM_Mixed2(benchmark::State& state) {
  run(state, 150, 150, kMixed2, int(std::size(kMixed2)));
}
void BM_Mixed2Floor(benchmark::State& state) {
  run(state, 150, 150, kMixed2, int(std::size(kMixed2)), floor_pass);
}
void BM_Mixed3(benchmark::State& state) {
  run(state, 150, 150, kMixed3, int(std::size(kMixed3)));
}
void BM_Mixed3Floor(benchmark::State& state) {
  run(state, 150, 150, kMixed3, int(std::size(kMixed3)), floor_pass);
}

// The yardstick: the same ticks visiting every cell in turn.
void BM_Realistic150Plain(benchmark::State& state) {
  run(state, 150, 150, kRealistic, int(std::size(kRealistic)), APPLY_RULES_PLAIN);
}

BENCHMARK(BM_Realistic150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dense150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Realistic64x40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Realistic150Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed1Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed2Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixed3Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
