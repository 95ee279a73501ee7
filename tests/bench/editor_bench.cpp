// The editor's undo history: the time of one step (keeping the level before a
// change and comparing it after) and the memory a full history of 256 steps
// takes, on a plain 64 x 40 level and on a 150 x 150 cave of random blocks,
// the worst case for the run-length coding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "editor/editor_undo.h"
#include "cave/engine.h"
#include "cave/levels.h"

namespace {

void fill_cave(bool random) {
  CAVE_LX = random ? 150 : 64;
  CAVE_LY = random ? 150 : 40;
  std::memset(CAVE, DIRT, sizeof CAVE);
  uint32_t s = 12345;
  if (random)
    for (uint8_t& c : CAVE) {
      s = s * 1664525u + 1013904223u;
      c = uint8_t((s >> 16) % 20);
    }
}

// One undo step: a painted cell between undo_begin and undo_end, the history
// kept full (256 steps).
void BM_UndoStep(benchmark::State& state) {
  fill_cave(state.range(0) != 0);
  undo_clear();
  int i = 0;
  for (auto _ : state) {
    undo_begin();
    CAVE[i % (CAVE_LX * CAVE_LY)] ^= 1;
    undo_end();
    ++i;
  }
  state.counters["history_bytes"] = double(undo_bytes());
  state.counters["steps"] = undo_steps();
  undo_clear();
}
BENCHMARK(BM_UndoStep)->Arg(0)->Arg(1)->ArgNames({"random"});

// Going back and forth through the whole history.
void BM_UndoBackAndForth(benchmark::State& state) {
  fill_cave(state.range(0) != 0);
  undo_clear();
  for (int i = 0; i < UNDO_DEPTH; ++i) {
    undo_begin();
    CAVE[i] ^= 1;
    undo_end();
  }
  for (auto _ : state) {
    while (undo_back()) {
    }
    while (undo_forward()) {
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(double(2 * UNDO_DEPTH), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  undo_clear();
}
BENCHMARK(BM_UndoBackAndForth)->Arg(0)->Arg(1)->ArgNames({"random"});

}  // namespace
