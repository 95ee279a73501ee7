// simulate.h - a one- or two-player game without its picture and sound, for
// gvtool simulate and the tests that hold it against the real game.
//
// The game's own start and step run frame by frame (one_player_start and
// one_player_step, or two_players_start and two_players_step); the keys go through the keyboard
// path with KEYBOARD_HANDLER installed, as the game under a script gets them at the start of their
// frame. State the game keeps between games (the cannon count, the countdowns, the cannon lamp) is
// kept here too.
//
// Owns: no state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "play/rules.h"

namespace gvtool {

// A key going down or up in a frame of the game (0 = its first frame): its
// make code, with kSimExtended for a grey key sent after an E0h byte.
constexpr uint16_t kSimExtended = 0x100;
struct SimKey {
  int frame;
  uint16_t key;
  bool down;
};

struct SimEnd {
  bool playable = false;          // the cave has a start and an exit
  step_outcome end = STEP_GO_ON;  // the outcome that ended the game
  int frame = 0;                  // its frame, or the last frame run
  int death_frame = -1;           // the frame in which player 1 died
  int death2_frame = -1;          // the frame in which player 2 died (two players)
};

// Sends one key event through the keyboard (E0h first for a grey key).
void feed_key(uint16_t key, bool down);

// Plays the cave in CAVE from frame 0 to last_frame at most, the keys in
// frame order, in the one-player game or with two_players in the two-player
// game; each_frame (when given) sees every frame after its step.
SimEnd simulate_game(const std::vector<SimKey>& keys, int last_frame,
                     const std::function<void(int frame, step_outcome step)>& each_frame = {},
                     bool two_players = false);

}  // namespace gvtool
