// One present of the window's picture on each presentation path, in a window
// of 960 x 720 (the default) and of 1280 x 1000, in ms. Needs a display: run
// it under Xvfb, with LP_NUM_THREADS=1 to see a small machine's software GL:
//   Xvfb :9 -screen 0 1280x1024x24 & DISPLAY=:9 LP_NUM_THREADS=1 build/tests/present_bench
// Each iteration changes the picture (a scrolled cave-like pattern and a
// rotated palette), so every present draws. BM_PresentCursor: a full text
// screen whose cursor comes and goes, what a wait for a key presents.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "host/backend.h"
#include "host/host.h"
#include "host/window/sdl_present.h"

namespace {

using host::detail::RenderPath;

void fill_picture(int shift) {
  host::video_mode = host::VideoMode::Graphics;
  host::screen_on = true;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++)
      host::VGA[y * 320 + x] = static_cast<uint8_t>(((x + shift) / 20 * 7 + y / 20 * 13) & 255);
  for (int i = 0; i < 256; i++) {
    host::DAC[i * 3] = static_cast<uint8_t>((i + shift) & 63);
    host::DAC[i * 3 + 1] = static_cast<uint8_t>((i * 3) & 63);
    host::DAC[i * 3 + 2] = static_cast<uint8_t>((i * 7) & 63);
  }
}

void BM_Present(benchmark::State& state) {
  const auto path = static_cast<RenderPath>(state.range(0));
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("present_bench", 0, 0, w, h, 0);
  if (window == nullptr) {
    state.SkipWithError("cannot open a window");
    return;
  }
  host::detail::Options opt;
  opt.render = path;
  host::detail::present_open(window, opt);
  fill_picture(0);
  host::detail::present_frame(true);
  int shift = 1;
  for (auto _ : state) {
    fill_picture(shift++);
    host::detail::present_frame(false);
  }
  state.SetLabel(host::detail::render_path_word(host::detail::present_path()));
  host::detail::present_close();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

void Args(benchmark::internal::Benchmark* b) {
  for (RenderPath p : {RenderPath::Sharp, RenderPath::Integer, RenderPath::Nearest})
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 1000}})
      b->Args({static_cast<int64_t>(p), w, h});
  b->ArgNames({"path", "w", "h"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}
BENCHMARK(BM_Present)->Apply(Args);

void BM_PresentCursor(benchmark::State& state) {
  const auto path = static_cast<RenderPath>(state.range(0));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("present_bench", 0, 0, 960, 720, 0);
  if (window == nullptr) {
    state.SkipWithError("cannot open a window");
    return;
  }
  host::detail::Options opt;
  opt.render = path;
  host::detail::present_open(window, opt);
  uint8_t font[2048];
  for (int i = 0; i < 2048; i++) font[i] = static_cast<uint8_t>(i * 37);
  host::set_text_font(font);
  host::video_mode = host::VideoMode::Text;
  host::screen_on = true;
  for (int i = 0; i < 4000; i++) host::TEXTMEM[i] = static_cast<uint8_t>(i * 7 + 1);
  host::cursor_x = 40;
  host::cursor_y = 12;
  host::cursor_visible = true;
  host::detail::present_frame(true);
  for (auto _ : state) {
    host::cursor_visible = !host::cursor_visible;
    host::detail::present_frame(false);
  }
  state.SetLabel(host::detail::render_path_word(host::detail::present_path()));
  host::detail::present_close();
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_PresentCursor)
    ->Arg(static_cast<int64_t>(RenderPath::Sharp))
    ->Arg(static_cast<int64_t>(RenderPath::Integer))
    ->Arg(static_cast<int64_t>(RenderPath::Nearest))
    ->ArgName("path")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
