// gvtool solve: a search for moves that finish a level, on the game's own
// rules (play/solver.h), checked by gvtool simulate's own judgement before
// they are printed.
//
//   gvtool solve LEVEL [--seconds N] [--states N] [--moves2 M] [--speed N] [--threads N]
//                      [--quiet]
//
// The last line of standard output is the moves, in the syntax of
// gvtool simulate --moves; the lines before it give the search's figures.
// Exit 0: found; 1: not found (the time or state limit, or every state
// reachable searched); 2: bad input or a level that cannot be played.
// The level's own "solution" line is never read.
#include <csignal>
#include <cstdio>
#include <string>

#include "cave/levels.h"
#include "check_moves.h"
#include "common.h"
#include "gvtool.h"
#include "levelmap.h"
#include "play/solver.h"

namespace gvtool {
namespace {

const char* const kUsage = "LEVEL [--seconds N] [--states N] [--moves2 M] [--speed N] [--quiet]";

int fail(const std::string& msg) {
  std::fprintf(stderr, "gvtool solve: %s\nusage: gvtool solve %s\n", msg.c_str(), kUsage);
  return 2;
}

// Moves as simulate --moves takes them, runs of one move counted: "R5 D .3".
std::string compact(const std::string& moves) {
  std::string out;
  for (size_t i = 0; i < moves.size();) {
    size_t j = i;
    while (j < moves.size() && moves[j] == moves[i]) ++j;
    if (!out.empty()) out += ' ';
    out += moves[i];
    if (j - i > 1) out += std::to_string(j - i);
    i = j;
  }
  return out;
}

int run_solve(int argc, char** argv) {
  std::string level, moves2_text;
  bool have_moves2 = false, quiet = false;
  long speed = 6, seconds = 60, states = 0, threads = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    const bool has_value = i + 1 < argc;
    auto number = [&](long lo, long hi, long* out, const char* what) {
      if (!has_value) return s + " needs a value";
      if (!parse_long(argv[++i], lo, hi, out)) return s + " takes " + what;
      return std::string();
    };
    std::string err;
    if (s == "--seconds")
      err = number(1, 86400, &seconds, "a number of seconds from 1 to 86400");
    else if (s == "--states")
      err = number(1, 1000000000, &states, "a number of states from 1 to 1000000000");
    else if (s == "--threads")
      err = number(1, 64, &threads, "1 to 64 (worker processes)");
    else if (s == "--speed")
      err = number(1, 100, &speed, "1 to 100 frames");
    else if (s == "--moves2") {
      if (!has_value)
        err = s + " needs player 2's moves ('.' for none)";
      else {
        moves2_text = argv[++i];
        have_moves2 = true;
      }
    } else if (s == "--quiet")
      quiet = true;
    else if (s.rfind("--", 0) == 0)
      err = "unknown option " + s;
    else if (level.empty())
      level = s;
    else
      err = "one level at a time (" + s + "?)";
    if (!err.empty()) return fail(err);
  }
  if (level.empty()) return fail("which level?");

  LevelText lt;
  std::string err, moves2;
  if (!load_level(level, &lt, &err)) return fail(err);
  if (have_moves2 && !expand_solution(moves2_text, &moves2, &err))
    return fail(level + ": player 2: " + err);
  if (have_moves2 && moves2.empty())
    return fail(level + ": --moves2 needs player 2's moves ('.' for none)");

  SolveOptions o;
  o.speed = int(speed);
  o.moves2 = moves2;
  o.seconds = double(seconds);
  o.max_states = uint64_t(states);
  o.threads = int(threads);
  // A worker that died is reported by the search; its pipe must not kill gvtool.
  if (threads > 1) std::signal(SIGPIPE, SIG_IGN);
  if (!quiet)
    o.progress = [](uint64_t n, double t, unsigned best, unsigned needed) {
      std::fprintf(stderr, "solve: %.0f s, %llu states (%.0f a second), best %u of %u diamonds\n",
                   t, static_cast<unsigned long long>(n), t > 0 ? double(n) / t : 0.0, best,
                   needed);
    };
  const SolveResult r = solve_cave(o);
  const char* name = level.c_str();
  const double rate = r.seconds > 0 ? double(r.states) / r.seconds : 0;
  switch (r.end) {
    case SolveEnd::NOT_PLAYABLE:
      std::fprintf(stderr, "gvtool solve: %s: not playable: the level needs %s\n", name,
                   moves2.empty() ? "a start of player 1 and an exit" : "a start of each player");
      return 2;
    case SolveEnd::FAILED:
      std::fprintf(stderr,
                   "gvtool solve: %s: a worker process could not be started or stopped "
                   "answering (try fewer --threads)\n",
                   name);
      return 1;
    case SolveEnd::FOUND: {
      std::string said;
      if (!moves_complete_cave(r.moves, moves2, int(speed), &said)) {
        std::printf("%s: the moves found do not finish the level when simulated (%s)\n", name,
                    said.c_str());
        return 1;
      }
      std::printf(
          "%s: solved: %zu moves, %llu states searched (%llu new), depth %d, %.1f s (%.0f "
          "states a second)\n",
          name, r.moves.size(), static_cast<unsigned long long>(r.states),
          static_cast<unsigned long long>(r.generated), r.depth, r.seconds, rate);
      std::printf("%s: checked: %s\n", name, said.c_str());
      std::printf("%s\n", compact(r.moves).c_str());
      return 0;
    }
    default: {
      std::string why;
      if (r.end == SolveEnd::EXHAUSTED)
        why = "no solution: every state the player can reach was searched";
      else if (r.end == SolveEnd::TIME_LIMIT)
        why = "no solution found in " + std::to_string(seconds) + " s";
      else
        why = "no solution found in " + std::to_string(states) + " states";
      std::printf(
          "%s: %s (%llu states, depth %d, %.1f s, %.0f states a second); the most "
          "diamonds reached: %u of %u\n",
          name, why.c_str(), static_cast<unsigned long long>(r.states), r.depth, r.seconds, rate,
          r.best_diamonds, r.needed);
      return 1;
    }
  }
}

const Command kSolve{"solve", kUsage, "search for moves that finish a level, and check them",
                     run_solve};

}  // namespace
}  // namespace gvtool
