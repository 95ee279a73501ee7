// The editor's undo history: the time of one step (keeping the level before a
// change and comparing it after) and the memory a full history of 256 steps
// takes, on a plain 64 x 40 level and on a 150 x 150 cave of random blocks,
// the worst case for the run-length coding. Also the check for changes not
// saved (a whole cave compared) and the listing of a folder of levels that
// the level list makes each time it opens.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor_undo.h"
#include "cave/engine.h"
#include "cave/levels.h"
#include "editor/editor_session.h"
#include "platform/zor_bfnc.h"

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

// "Niveau modifi\x82?": the cave against the state on disk, the last cell
// changed so the whole cave is compared.
void BM_UnsavedCheck(benchmark::State& state) {
  fill_cave(state.range(0) != 0);
  session_mark_clean();
  CAVE[CAVE_LX * CAVE_LY - 1] ^= 1;
  for (auto _ : state) benchmark::DoNotOptimize(session_modified());
}
BENCHMARK(BM_UnsavedCheck)->Arg(0)->Arg(1)->ArgNames({"random"});

// The names of a folder of N levels (and as many other files), as the level
// list reads them.
void BM_ListLevels(benchmark::State& state) {
  char tmpl[] = "/tmp/gv_bench_list_XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  for (int i = 0; i < state.range(0); ++i)
    for (const char* ext : {".gvc", ".txt"}) {
      FILE* f = std::fopen((dir + "/level" + std::to_string(i) + ext).c_str(), "w");
      if (f) std::fclose(f);
    }
  const std::string dos = dir + "/";
  size_t n = 0;
  for (auto _ : state) n = list_files(dos.c_str(), ".gvc").size();
  state.counters["levels"] = double(n);
  std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_ListLevels)->Arg(30)->Arg(1000)->ArgNames({"levels"});

}  // namespace
