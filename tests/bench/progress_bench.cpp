// The player's file read and written: a player of every shipped level in a
// few level sets (what a real file holds), and a file at the largest size
// the game reads (1 MiB of level sets and records), which is what the
// start-up costs at worst. A save also reads the file again to merge it.
#include <benchmark/benchmark.h>

#include <string>

#include "base/progress.h"

namespace {

std::string player_file(int sets, int levels) {
  player_record r;
  r.sound = 1;
  r.players = 2;
  for (int s = 0; s < sets; ++s) {
    level_set_record& set = level_set_of(r, "/home/player/games/set" + std::to_string(s) + "/");
    for (int n = 1; n <= levels; ++n)
      record_finished(set, int16_t(n), uint32_t(700 + 37 * n), uint32_t(60 + n));
  }
  return format_player_file(r);
}

void read_file(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    player_record r;
    benchmark::DoNotOptimize(parse_player_file(text.data(), text.size(), &r));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["bytes"] = double(text.size());
}

void BM_ReadATypicalFile(benchmark::State& state) {
  read_file(state, player_file(3, 22));
}

void BM_ReadTheLargestFile(benchmark::State& state) {
  std::string text = player_file(1, 1);
  int s = 0;
  while (text.size() < kMaxPlayerFile - 200) {
    const std::string more = player_file(1, 30);
    text += "levels /x" + std::to_string(s++) + "/\n" + more.substr(more.find("reached"));
  }
  read_file(state, text);
}

void BM_SaveATypicalFile(benchmark::State& state) {
  // What a save does besides the disk: merge what was read, write it out.
  const std::string text = player_file(3, 22);
  player_record mine;
  parse_player_file(text.data(), text.size(), &mine);
  for (auto _ : state) {
    player_record disk;
    parse_player_file(text.data(), text.size(), &disk);
    merge_player_records(mine, disk);
    benchmark::DoNotOptimize(format_player_file(mine));
  }
}

}  // namespace

BENCHMARK(BM_ReadATypicalFile);
BENCHMARK(BM_ReadTheLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveATypicalFile);
