// The solver's costs: the game state's copy, restore and hash on a 64 x 40
// and a 150 x 150 cave, and the search's states a second on a cave whose
// states never run out (a field of earth with its diamond out of reach),
// stopped after a fixed number of states.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/keyhand.h"
#include "cave/engine.h"
#include "cave/levels.h"
#include "play/game_state.h"
#include "play/solver.h"

namespace {

// A cave of earth in a steel frame, a rock every 7th cell, a few creatures,
// player 1's start top left, the exit bottom right and a diamond walled in.
void make_cave(int lx, int ly) {
  CAVE_LX = int16_t(lx);
  CAVE_LY = int16_t(ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      uint8_t c = DIRT;
      const int i = y * lx + x;
      if (x == 0 || y == 0 || x == lx - 1 || y >= ly - 2)
        c = STEEL_WALL;
      else if (i % 7 == 3 && y > 2)
        c = ROCK;
      else if (i % 211 == 5 && y > 3)
        c = WANDERER;
      CAVE[i] = c;
    }
  CAVE[lx + 1] = START1;
  CAVE[(ly - 3) * lx + lx - 2] = EXIT_DOOR;
  CAVE[(ly - 1) * lx - 3] = DIAMOND;
  NRDIAM1 = 500;  // more than the cave can give
}

void BM_StateSaveRestoreHash(benchmark::State& state) {
  make_cave(int(state.range(0)), int(state.range(1)));
  GameState s;
  uint64_t sum = 0;
  for (auto _ : state) {
    save_game_state(&s);
    restore_game_state(s);
    sum += hash_game_state(s);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.cells.size()));
}
BENCHMARK(BM_StateSaveRestoreHash)->Args({64, 40})->Args({150, 150});

void BM_StateHashOnly(benchmark::State& state) {
  make_cave(int(state.range(0)), int(state.range(1)));
  uint64_t sum = 0;
  for (auto _ : state) sum += hash_current_game_state();
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StateHashOnly)->Args({64, 40})->Args({150, 150});

// "states_per_s": the states searched a second.
void BM_SolverStates(benchmark::State& state) {
  make_cave(int(state.range(0)), int(state.range(1)));
  SolveOptions o;
  o.seconds = 0;
  o.max_states = 20000;
  uint64_t states = 0;
  for (auto _ : state) {
    const SolveResult r = solve_cave(o);
    states += r.states;
    if (r.end != SolveEnd::STATE_LIMIT) {
      state.SkipWithError(
          ("the search ended " + std::to_string(int(r.end)) + " after " + std::to_string(r.states))
              .c_str());
      break;
    }
  }
  state.counters["states_per_s"] = benchmark::Counter(double(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverStates)->Args({64, 40})->Args({150, 150})->Unit(benchmark::kMillisecond);

}  // namespace
