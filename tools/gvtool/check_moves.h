// check_moves.h - whether moves finish the cave in CAVE, judged exactly as
// gvtool simulate judges them (its key timing, its start and step, its
// frames after the last move).
//
// Owns: no state.
#pragma once

#include <string>

namespace gvtool {

// Plays moves (and player 2's moves2, for the two-player game) at speed on
// the cave in CAVE; true when a player enters the exit. *said gets
// simulate's words for the end ("completed in frame ...").
bool moves_complete_cave(const std::string& moves, const std::string& moves2, int speed,
                         std::string* said);

}  // namespace gvtool
