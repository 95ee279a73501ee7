// The editor's solver key (r): the search of play/solver.h run on the cave
// being edited, beside the editor, which stays responsive while it runs.
// The search works on the game's globals, so it runs in a background child
// (host/host.h), which starts as a copy of the editor's memory: it
// searches its own copy of the cave and sends its progress and its answer as
// lines, which the editor reads between frames. A second r stops it; a
// change to the cave while it runs stops it too (its answer would be about
// another cave). The last answer is shown over the foot of the view, and in
// the check on save, for as long as the cave is the one it was found for.
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "cave/engine.h"
#include "cave/level_check.h"
#include "cave/levels.h"
#include "editor/editor.h"
#include "host/host.h"
#include "play/solver.h"
#include "screen/text.h"
#include "platform/zor_v13.h"

namespace editor {

namespace {

constexpr double kSolveSeconds = 60;

host::BackgroundJob job;
uint64_t job_cave = 0;  // the fingerprint of the cave being searched

// What is shown over the foot of the view: the progress, the answer or why
// there is none, for the cave of fingerprint shown_cave.
std::string shown;
uint64_t shown_cave = 0;
bool shown_is_answer = false;  // Solvable / No solution found (the check on save)

// The cave as the search sees it: its size, quotas and cells.
uint64_t cave_fingerprint() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (int v : {int(CAVE_LX), int(CAVE_LY), int(NRDIAM1), int(NRDIAM2)})
    for (int i = 0; i < 4; ++i) mix(uint8_t(v >> (8 * i)));
  const long cells = long(CAVE_LX) * CAVE_LY;
  for (long i = 0; i < cells && i < long(CAVE_SIZE); ++i) mix(CAVE[i]);
  return h;
}

void show(const std::string& text, bool answer = false) {
  shown = text;
  shown_cave = job.running() ? job_cave : cave_fingerprint();
  shown_is_answer = answer;
}

// text cut at spaces into lines of at most width characters.
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// In the child: the search, its progress once a second and its answer.
//   P seconds best needed
//   R end seconds best needed moves
void search_in_child(const std::function<void(const std::string&)>& send) {
  PLAYERS = 1;  // the one-player game: player 2's moves are not searched
  SolveOptions o;
  o.seconds = kSolveSeconds;
  o.threads = 1;
  o.progress = [&send](uint64_t, double t, unsigned best, unsigned needed) {
    send("P " + std::to_string(long(t)) + " " + std::to_string(best) + " " +
         std::to_string(needed));
  };
  const SolveResult r = solve_cave(o);
  send("R " + std::to_string(int(r.end)) + " " + std::to_string(long(r.seconds + 0.5)) + " " +
       std::to_string(r.best_diamonds) + " " + std::to_string(r.needed) + " " + r.moves);
}

void take_line(const std::string& line) {
  long seconds = 0;
  unsigned best = 0, needed = 0;
  int end = 0;
  if (line[0] == 'P' && std::sscanf(line.c_str(), "P %ld %u %u", &seconds, &best, &needed) == 3) {
    show("Solving... " + std::to_string(seconds) + " s, best " + std::to_string(best) + " of " +
         std::to_string(needed) + " diamonds (r: stop)");
    return;
  }
  int used = 0;
  if (line[0] != 'R' ||
      std::sscanf(line.c_str(), "R %d %ld %u %u %n", &end, &seconds, &best, &needed, &used) < 4)
    return;
  const std::string found = used > 0 ? line.substr(size_t(used)) : std::string();
  const std::string secs = std::to_string(seconds) + " s";
  switch (SolveEnd(end)) {
    case SolveEnd::FOUND:
      show("Solvable: " + std::to_string(found.size()) + " moves (" + secs + ")", true);
      // The moves, for a solution line or gvtool simulate --moves.
      std::fprintf(stderr, "gravonite: %s: %s\n", shown.c_str(), found.c_str());
      return;
    case SolveEnd::NOT_PLAYABLE:
      show("Not solvable: the cave needs a start (START1) and an exit");
      break;
    case SolveEnd::FAILED:
      show("The solver could not run");
      break;
    default:
      show("No solution found in " + secs + " (" + std::to_string(best) + " of " +
               std::to_string(needed) + " diamonds)" +
               (SolveEnd(end) == SolveEnd::EXHAUSTED ? ": every move was tried" : ""),
           true);
      break;
  }
  std::fprintf(stderr, "gravonite: %s\n", shown.c_str());
}

}  // namespace

void solve_key() {
  if (job.running()) {
    host::background_stop(&job);
    show("Search stopped");
    full_redraw();
    return;
  }
  if (!host::background_available()) {
    show("The solver is not available here");
    full_redraw();
    return;
  }
  end_stroke();
  const level_findings f = check_level();
  if (f.starts1 == 0 || f.exits == 0) {
    show("Not solvable: the cave needs a start (START1) and an exit");
    full_redraw();
    return;
  }
  job_cave = cave_fingerprint();
  if (!host::background_start(&job, search_in_child)) {
    show("The solver could not run");
  } else {
    show("Solving... (r: stop)");
  }
  full_redraw();
}

void solve_poll() {
  if (!job.running()) return;
  std::vector<std::string> lines;
  const bool still = host::background_poll(&job, &lines);
  for (const std::string& l : lines)
    if (!l.empty()) take_line(l);
  if (!still && !shown_is_answer && shown.rfind("Solving", 0) == 0)
    show("The solver stopped without an answer");
  if (!lines.empty() || !still) full_redraw();
}

void solve_draw() {
  if (shown.empty()) return;
  const uint64_t now = cave_fingerprint();
  if (job.running() && now != job_cave) {
    host::background_stop(&job);
    shown = "Search stopped: the cave changed";
    shown_cave = now;
    shown_is_answer = false;
  }
  if (now != shown_cave) return;  // about another cave (undo can bring it back)
  const std::vector<std::string> lines = wrap(shown, 29);
  const int16_t top = int16_t(200 - 8 * int(lines.size()) - 2);
  PUTBAR13(0, top, 240, 200, 0);
  SETCOLOR13(14, 0);
  int16_t y = int16_t(top + 1);
  for (const std::string& l : lines) {
    write_at(2, y, l.c_str());
    y = int16_t(y + 8);
  }
  SETCOLOR13(15, 0);
}

int16_t solve_save_note(int16_t y) {
  if (!shown_is_answer || shown_cave != cave_fingerprint()) return 0;
  const std::vector<std::string> lines = wrap(shown, 27);
  for (size_t i = 0; i < lines.size(); ++i) write_at(12, int16_t(y + 8 * int(i)), lines[i].c_str());
  return int16_t(lines.size());
}

void solve_end() {
  host::background_stop(&job);
  shown.clear();
  shown_is_answer = false;
}

}  // namespace editor
