// engine_cases.h - table-driven rule scenarios: a cave before, a number of
// ticks, the cave after and the sound and death flags the ticks leave.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ascii_cave.h"

namespace gvtest {

struct TickCase {
  const char* name;  // a gtest name: letters, digits, underscores
  const char* before;
  int ticks;
  const char* after;
  uint16_t snd = 0;
  int16_t die1 = 0, die2 = 0;
  std::vector<Poke> before_pokes = {};
  std::vector<Poke> after_pokes = {};
  // Player 1's position for the hunting creatures; j1x -1: the first cell of
  // the before picture holding START1 or a player-1 code (0,0 if none).
  int j1x = -1, j1y = -1;
  uint8_t is_fire = 0;  // cannons off unless a case says so
  uint16_t canon = 0;
};

// Loads the before cave, clears SND, DIE1 and DIE2, sets J1X/J1Y, IS_FIRE and
// CANON, runs the ticks and checks the cave, SND, DIE1 and DIE2.
void RunTickCase(const TickCase& c);

// Player 1's default position in a cave, as gvtool tick finds it (the cave is
// loaded into CAVE and searched with find_start_cell).
void FindPlayer1(const Cave& cave, int* x, int* y);

inline void PrintTo(const TickCase& c, std::ostream* os) {
  *os << c.name;
}
struct TickCaseName {
  std::string operator()(const ::testing::TestParamInfo<TickCase>& info) const {
    return info.param.name;
  }
};

}  // namespace gvtest
