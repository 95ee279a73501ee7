// solver.h - a search for moves that finish the cave in CAVE, on the game's
// own start and step (gvtool solve).
//
// A move is one step of _SPEED_ frames, as gvtool simulate plays a move
// string: player 1's arrow key goes down in the step's first frame (after
// the frames before the first move) and up in the next, '.' presses nothing.
// The search is best first over the states after each step: a state is the
// whole game state (game_state.h), hashed, and a state seen before is not
// searched again; a player 1 that died, or a cave whose last exit was
// destroyed, ends its branch. Two orders take turns, batch by batch. The
// first: the states where player 1 stands on a cell it never stood on with
// that many diamonds, then those new but for which earth is dug, then those
// where it stands on a cell with a new layout of diamonds and walls, then
// the rest; the second puts the new layouts before the new caves. Within
// each, the
// diamonds still needed, the walking distance (through everything but
// steel and brick walls and cannons) to the nearest diamond or, once the
// exit is open, to the exit, and the moves so far. States are taken from
// the queue in batches of a fixed size and their children merged in the
// batch's order, so the search, and the moves it finds, depend only on its
// limits, whatever the number of worker processes that search a batch's
// states (threads): the game's state is its globals, which one process can
// hold only once.
//
// Owns: no state. It works on the game's globals and puts back the cave and
// everything else the step changes before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SolveOptions {
  int speed = 6;            // frames per step (_SPEED_)
  std::string moves2;       // player 2's moves (U D L R .): the two-player game
  double seconds = 60;      // the time limit (0: none)
  uint64_t max_states = 0;  // states searched at the most (0: no limit)
  int threads = 1;          // above 1: that many worker processes search the batches
  // Called about every progress_seconds while the search runs.
  double progress_seconds = 1;
  std::function<void(uint64_t states, double seconds, unsigned best_diamonds, unsigned needed)>
      progress;
};

// FAILED: a worker process could not be started or stopped answering.
enum class SolveEnd { FOUND, EXHAUSTED, TIME_LIMIT, STATE_LIMIT, NOT_PLAYABLE, FAILED };

struct SolveResult {
  SolveEnd end = SolveEnd::EXHAUSTED;
  std::string moves;           // the moves when FOUND (U D L R .)
  uint64_t states = 0;         // states searched (taken from the queue)
  uint64_t generated = 0;      // new states found
  int depth = 0;               // the most moves of a state searched
  unsigned best_diamonds = 0;  // the most diamonds any state reached
  unsigned needed = 0;         // the diamonds the exit needs
  double seconds = 0;
};

SolveResult solve_cave(const SolveOptions& options);
