// level_check.h - what a designer should know about the level in the cave
// grid before it is played: the steel frame, the starts, the exit, the quota
// against the diamonds the cave can pay, and cell bytes only play makes.
// gvtool check and the editor's save both read the same findings and word
// them for their own readers.
//
// Owns nothing: check_level reads CAVE, CAVE_LX, CAVE_LY and NRDIAM1.
#pragma once

#include <cstdint>

struct level_findings {
  int frame_holes = 0;  // border cells that are not STEEL_WALL
  int first_hole_x = -1, first_hole_y = -1;
  int starts1 = 0, starts2 = 0;     // START1 / START2 or a player facing
  int exits = 0;                    // EXIT_DOOR, whatever its flag bits
  int diamonds = 0;                 // cells that are exactly DIAMOND
  int chasers = 0, wave_bombs = 0;  // plain CHASER and WAVE_BOMB cells
  int unknown_codes = 0;            // element codes 1Fh..3Fh
  int play_codes = 0;               // explosions and shots
  int flagged = 0;                  // cells with the state or updated bit
  int quota = 0;                    // NRDIAM1
  // The diamonds a player can collect: every diamond, and the chasers when a
  // wave bomb can turn them into diamonds.
  int reachable() const { return diamonds + (wave_bombs ? chasers : 0); }
  bool quota_too_high() const { return quota > reachable(); }
};

level_findings check_level();
