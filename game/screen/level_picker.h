// level_picker.h - a level asked for by name with the levels there are
// listed under the name being typed: the custom levels, then the standard
// ones (marked *), each with its title (from the folder's titles.txt, when
// it names the level), its size and the diamonds to collect. Typing narrows
// the list to the names that begin so; the arrows or the pointer pick one,
// Enter takes it (or the name as typed when none is picked: a name not in the
// list still works), Escape leaves.
//
// Owns nothing beyond the call: the list is read afresh each time.
#pragma once

#include <cstdint>

struct picked_level {
  char name[40];  // as typed or as listed, without path or ".gvc"
  bool standard;  // picked among the standard levels (LEV_PATH)
};

// Draws in the blue box that ends at column right - 1 (the caller has drawn
// it with its title): the name at (12, 36), at most len characters, the list
// from row 48. False when Escape left it.
bool pick_level(int16_t right, uint16_t len, picked_level* picked);
