// What a frame of play costs, drawing included, on the headless host (the
// retrace wait does not sleep there), and the zoomed view at its smallest
// factor, where a quarter of a million cells are laid over the screen.
#include <benchmark/benchmark.h>

#include <cstring>

#include "screen/pictures.h"
#include "screen/display.h"
#include "screen/dozoom.h"
#include "cave/engine.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"

namespace {

uint8_t blocks[31][4 + 400];

void install_blocks() {
  for (int k = 0; k < 31; ++k) {
    blocks[k][0] = 20;
    blocks[k][1] = 0;
    blocks[k][2] = 20;
    blocks[k][3] = 0;
    for (int i = 0; i < 400; ++i) blocks[k][4 + i] = uint8_t(k * 8 + i % 7);
    SPR[k] = blocks[k];
  }
}

// A 64 x 40 cave framed by steel, dirt with rocks, diamonds and a few
// creatures, a corridor the player walks along, and an exit.
void build_cave() {
  CAVE_LX = 64;
  CAVE_LY = 40;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t c = DIRT;
      if (x == 0 || y == 0 || x == 63 || y == 39) {
        c = STEEL_WALL;
      } else if (y == 20) {
        c = EMPTY;
      } else if ((x * 7 + y * 3) % 11 == 0) {
        c = ROCK;
      } else if ((x * 5 + y) % 13 == 0) {
        c = DIAMOND;
      } else if ((x + y * 7) % 29 == 0) {
        c = EMPTY;
      }
      CAVE[y * 64 + x] = c;
    }
  CAVE[19 * 64 + 10] = WANDERER;
  CAVE[25 * 64 + 40] = CHASER;
  CAVE[20 * 64 + 2] = START1;
  CAVE[20 * 64 + 60] = START2;
  CAVE[38 * 64 + 62] = EXIT_DOOR;
  NRDIAM1 = 500;
}

// One frame of the one-player game: the player runs to and fro along the
// corridor, the engine ticks every sixth frame.
void BM_OnePlayerFrame(benchmark::State& state) {
  install_blocks();
  build_cave();
  SCROLLING_TYPE = int16_t(state.range(0));
  ZOOMFACTOR = 315;
  DISPLAY_TYPE = 1;
  SOUND = 1;
  _SPEED_ = 6;
  ONE_PLAYER_BEGIN();
  int frame = 0;
  for (auto _ : state) {
    const bool right = (frame / 300) % 2 == 0;
    KEYSTAT[RT1] = right ? 1 : 0;
    KEYSTAT[LT1] = right ? 0 : 1;
    benchmark::DoNotOptimize(ONE_PLAYER_FRAME());
    ++frame;
    if (DIE1 != 0) {
      state.PauseTiming();
      build_cave();
      ONE_PLAYER_BEGIN();
      state.ResumeTiming();
    }
  }
  KEYSTAT[RT1] = 0;
  KEYSTAT[LT1] = 0;
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnePlayerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("scrolling")
    ->Unit(benchmark::kMicrosecond);

// The one-player game's step alone (what gvtool simulate runs a frame): the
// same walk without the picture.
void BM_OnePlayerStep(benchmark::State& state) {
  build_cave();
  SOUND = 1;
  _SPEED_ = 6;
  one_player_start();
  int frame = 0;
  for (auto _ : state) {
    const bool right = (frame / 300) % 2 == 0;
    KEYSTAT[RT1] = right ? 1 : 0;
    KEYSTAT[LT1] = right ? 0 : 1;
    benchmark::DoNotOptimize(one_player_step());
    ++frame;
    if (DIE1 != 0) {
      state.PauseTiming();
      build_cave();
      one_player_start();
      state.ResumeTiming();
    }
  }
  KEYSTAT[RT1] = 0;
  KEYSTAT[LT1] = 0;
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnePlayerStep)->Unit(benchmark::kMicrosecond);

void BM_TwoPlayersFrame(benchmark::State& state) {
  install_blocks();
  build_cave();
  SCROLLING_TYPE = 0;
  DISPLAY_TYPE = 1;
  SOUND = 1;
  _SPEED_ = 6;
  TWO_PLAYERS_BEGIN();
  for (auto _ : state) benchmark::DoNotOptimize(TWO_PLAYERS_FRAME());
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoPlayersFrame)->Unit(benchmark::kMicrosecond);

// The cells ZOOM_EFFECT visits (one PUTZBLK call each) at the current factor.
long zoom_cells() {
  const int32_t inc = 1280 * ZOOMFACTOR;
  const int32_t dx = 160 - (((7 * inc) >> 16) + inc / 131072);
  const int32_t dy = 100 - (((3 * inc) >> 16) + inc / 131072);
  long cols = 0, rows = 0;
  for (int32_t z = int32_t(uint32_t(dx) * 65536u) % inc - inc; (z >> 16) < 320; z += inc) ++cols;
  for (int32_t z = int32_t(uint32_t(dy) * 65536u) % inc - inc; (z >> 16) < 200; z += inc) ++rows;
  return cols * rows;
}

void BM_ZoomView(benchmark::State& state) {
  install_blocks();
  build_cave();
  SX = 25;
  SY = 17;
  for (auto _ : state) {
    ZOOMFACTOR = state.range(0);
    ZOOM_EFFECT(0, 0, 160, 100, 0, 0, 319, 179);
  }
  state.counters["PUTZBLK calls"] = double(zoom_cells());
}
BENCHMARK(BM_ZoomView)
    ->Arg(25)
    ->Arg(315)
    ->Arg(1024)
    ->Arg(32767)
    ->ArgName("factor")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
