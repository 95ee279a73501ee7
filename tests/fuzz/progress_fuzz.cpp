// Any bytes as the player's file: the reading never fails but by refusing
// them (damaged), and what it reads is written and read back to the same
// text; merged with itself it stays the same; a finished level recorded on
// top of it stays readable too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  player_record r;
  if (!parse_player_file(reinterpret_cast<const char*>(data), size, &r)) return 0;
  const std::string once = format_player_file(r);
  if (once.size() > kMaxPlayerFile) return 0;  // the game does not write it
  player_record again;
  if (!parse_player_file(once.data(), once.size(), &again)) std::abort();
  if (format_player_file(again) != once) std::abort();
  // Merged with itself it stays what it was.
  player_record self = r;
  merge_player_records(self, r);
  if (format_player_file(self) != once) std::abort();
  // The game's own change to it: a level of the first set finished.
  level_set_record& s = level_set_of(again, r.sets.empty() ? "/l/" : r.sets[0].folder);
  record_finished(s, int16_t(size % 40 + 1), uint32_t(size * 7), uint32_t(size));
  const std::string twice = format_player_file(again);
  if (twice.size() > kMaxPlayerFile) return 0;
  player_record third;
  if (!parse_player_file(twice.data(), twice.size(), &third)) std::abort();
  if (format_player_file(third) != twice) std::abort();
  return 0;
}
