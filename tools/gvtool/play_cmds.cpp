// gvtool simulate, script, replay: a level's solution, tried and proven.
//
//   gvtool simulate LEVEL [--moves M] [--moves2 M] [--speed N] [--out FILE.gvc] [--trace]
//       plays the moves with the one-player game's own step (simulate.h), the
//       arrow keys through the keyboard, and says how it ends; with player 2's
//       moves (--moves2 or the level's "solution2") the two-player game's step
//   gvtool script LEVEL [--moves M] [--name NAME] [--speed N] [--shot FILE]
//       prints the headless script that plays the level in the real game
//   gvtool replay LEVEL [--moves M] [--name NAME] [--game BIN] [--data DIR]
//       runs that script through the real game and says whether it won
//
// The moves default to the level's own "solution" line (and "solution2" for
// player 2). Each move is held for one step of _SPEED_ frames: a step starts
// two frames after a tick, so the timing of the keys never falls on the edge
// of a tick. Player 2's move of a step comes one frame after player 1's, as
// the two-player game lets player 2 move only in a frame in which player 1
// made no attempt.
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "common.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "gvtool.h"
#include "base/keyhand.h"
#include "host/host.h"
#include "levelmap.h"
#include "cave/levels.h"
#include "base/settings.h"
#include "play/rules.h"
#include "simulate.h"
#include "check_moves.h"
#include "platform/zor_bfnc.h"

namespace gvtool {
namespace {

int fail(const char* cmd, const std::string& msg) {
  std::fprintf(stderr, "gvtool %s: %s\n", cmd, msg.c_str());
  return 2;
}

// The frame (counted from the first frame of the game, 0) in which step i's
// move is made. The engine ticks in frames speed-1, 2*speed-1, ..., before the
// moves of its frame; step i's move comes after i ticks and before the next:
// one frame after a tick from speed 3 on, in the frame after the tick at
// speed 2. At speed 1 every frame ticks first, so a move always follows one
// tick more than at the other speeds.
struct Timing {
  int speed = 6;
  int offset() const { return speed >= 3 ? 1 : 0; }
  int press(size_t i) const { return offset() + int(i) * speed; }
  // The frame after the last step's move.
  int target(size_t i) const { return press(i) + 1; }
  // The step whose move falls in frame f (rounded to the nearest).
  size_t step_of(int f) const {
    return f < offset() ? 0 : size_t((f - offset() + speed / 2) / speed);
  }
};

struct KeyEvent {
  int frame;
  char move;  // U D L R
  bool down;
  int player = 1;
};

// Key events for the moves: a key goes down in the frame of its step's move
// and up in the frame after, or stays down through a run of the same move
// (the key-repeat countdown then makes one move a step). The events are in
// frame order; a release comes before a press of the same frame.
// Player 2's keys (moves2) are a frame later than player 1's.
std::vector<KeyEvent> key_events(const std::string& moves, const Timing& t,
                                 const std::string& moves2 = {}) {
  std::vector<KeyEvent> ev;
  for (int player = 1; player <= 2; ++player) {
    const std::string& ms = player == 1 ? moves : moves2;
    const int late = player - 1;
    for (size_t i = 0; i < ms.size(); ++i) {
      char m = ms[i];
      if (m == '.') continue;
      if (i == 0 || ms[i - 1] != m) ev.push_back({t.press(i) + late, m, true, player});
      if (i + 1 == ms.size() || ms[i + 1] != m)
        ev.push_back({t.press(i) + 1 + late, m, false, player});
    }
  }
  // In frame order; in a frame a release before a press, player 1 first.
  std::stable_sort(ev.begin(), ev.end(), [](const KeyEvent& a, const KeyEvent& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    return !a.down && b.down;
  });
  return ev;
}

// The key that makes a move: player 1's arrow keys, as the script presses
// them, or player 2's bindings (E X S D unless keyboard.dat says otherwise).
uint16_t move_key(char m, int player) {
  if (player == 2) return m == 'U' ? UP2 : m == 'D' ? DN2 : m == 'L' ? LT2 : RT2;
  const uint8_t code = m == 'U' ? SC_UP : m == 'D' ? SC_DOWN : m == 'L' ? SC_LEFT : SC_RIGHT;
  return uint16_t(kSimExtended | code);
}

struct Outcome {
  bool playable = true, completed = false, dead = false;
  int frame = 0;
  size_t step = 0;
  int winner = 1;         // the player who entered the exit
  int death2_frame = -1;  // two players: the frame in which player 2 died
};

// The one-player game's rules on the moves' keys (simulate.h), or the
// two-player game's when player 2 has moves; with trace, a line for every
// frame in which a player moved or took a diamond.
Outcome simulate(const std::string& moves, const std::string& moves2, const Timing& t, bool trace) {
  const bool two = !moves2.empty();
  std::vector<SimKey> keys;
  for (const KeyEvent& e : key_events(moves, t, moves2))
    keys.push_back({e.frame, move_key(e.move, e.player), e.down});
  _SPEED_ = int16_t(t.speed);
  const int last = t.target(std::max(moves.size(), moves2.size())) + (two ? 1 : 0) + 40 * t.speed;
  int16_t ox = 0, oy = 0, ox2 = 0, oy2 = 0;
  uint16_t od = 0;
  bool first = true;
  const SimEnd end = simulate_game(
      keys, last,
      [&](int f, step_outcome) {
        if (first) {
          ox = START1X;
          oy = START1Y;
          ox2 = START2X;
          oy2 = START2Y;
          first = false;
        }
        const bool moved2 = two && (J2X != ox2 || J2Y != oy2);
        if (trace && (J1X != ox || J1Y != oy || (DIAM1 != od && !moved2)))
          std::printf("frame %5d  step %4zu  %s%d,%d -> %d,%d  diamonds %u/%u\n", f, t.step_of(f),
                      two ? "player 1 " : "", ox, oy, J1X, J1Y, DIAM1, RDIAM1);
        if (trace && moved2)
          std::printf("frame %5d  step %4zu  player 2 %d,%d -> %d,%d  diamonds %u/%u\n", f,
                      t.step_of(f - 1), ox2, oy2, J2X, J2Y, DIAM1, RDIAM1);
        ox = J1X;
        oy = J1Y;
        ox2 = J2X;
        oy2 = J2Y;
        od = DIAM1;
      },
      two);
  Outcome o;
  o.playable = end.playable;
  o.death2_frame = end.death2_frame;
  auto step_of = [&](int f) { return t.step_of(f); };
  if (end.end == STEP_EXIT1 || end.end == STEP_EXIT2) {
    o.completed = true;
    o.winner = end.end == STEP_EXIT2 ? 2 : 1;
    o.frame = end.frame;
    o.step = step_of(end.end == STEP_EXIT2 ? end.frame - 1 : end.frame);
  } else if (end.death_frame >= 0 && (!two || end.death2_frame >= 0)) {
    o.dead = true;
    o.frame = std::max(end.death_frame, end.death2_frame);
    o.step = step_of(o.frame);
  } else {
    o.frame = last;
  }
  return o;
}

struct Args {
  std::string level, moves_text, moves2_text, name, game, data, out, shot, keep;
  bool have_moves = false, have_moves2 = false, trace = false;
  long speed = 6;
  long shot_frame = -1;  // the game frame of the screenshot; -1: after the last step
};

bool parse_args(const char* cmd, int argc, char** argv, Args* a, std::string* err) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    auto value = [&](std::string* dst) {
      if (i + 1 >= argc) {
        *err = s + " needs a value";
        return false;
      }
      *dst = argv[++i];
      return true;
    };
    if (s == "--moves") {
      if (!value(&a->moves_text)) return false;
      a->have_moves = true;
    } else if (s == "--moves2") {
      if (!value(&a->moves2_text)) return false;
      a->have_moves2 = true;
    } else if (s == "--name") {
      if (!value(&a->name)) return false;
    } else if (s == "--game") {
      if (!value(&a->game)) return false;
    } else if (s == "--data") {
      if (!value(&a->data)) return false;
    } else if (s == "--out") {
      if (!value(&a->out)) return false;
    } else if (s == "--shot") {
      if (!value(&a->shot)) return false;
    } else if (s == "--keep") {
      if (!value(&a->keep)) return false;
    } else if (s == "--speed") {
      std::string v;
      if (!value(&v)) return false;
      if (!parse_long(v.c_str(), 1, 100, &a->speed)) {
        *err = "--speed takes 1 to 100 frames";
        return false;
      }
    } else if (s == "--shot-frame") {
      std::string v;
      if (!value(&v)) return false;
      if (!parse_long(v.c_str(), 0, 1000000, &a->shot_frame)) {
        *err = "--shot-frame takes a frame of the game (0 or more)";
        return false;
      }
    } else if (s == "--trace") {
      a->trace = true;
    } else if (s.rfind("--", 0) == 0) {
      *err = "unknown option " + s;
      return false;
    } else if (a->level.empty()) {
      a->level = s;
    } else {
      *err = std::string("one level at a time (") + s + "?)";
      return false;
    }
  }
  (void)cmd;
  if (a->level.empty()) {
    *err = "which level?";
    return false;
  }
  return true;
}

// Loads the level and its moves, and player 2's (empty for a one-player
// game: no --moves2 and no "solution2" in the level).
bool prepare(const Args& a, LevelText* lt, std::string* moves, std::string* moves2,
             std::string* err) {
  if (!load_level(a.level, lt, err)) return false;
  std::string text = a.have_moves ? a.moves_text : lt->solution;
  if (text.empty()) {
    *err = a.level + ": no solution in the level and no --moves";
    return false;
  }
  if (!expand_solution(text, moves, err)) {
    *err = a.level + ": " + *err;
    return false;
  }
  const std::string text2 = a.have_moves2 ? a.moves2_text : lt->solution2;
  moves2->clear();
  if (a.have_moves2 && text2.empty()) {
    *err = a.level + ": --moves2 needs player 2's moves ('.' for none)";
    return false;
  }
  if (!text2.empty() && !expand_solution(text2, moves2, err)) {
    *err = a.level + ": player 2: " + *err;
    return false;
  }
  return true;
}

}  // namespace

bool moves_complete_cave(const std::string& moves, const std::string& moves2, int speed,
                         std::string* said) {
  Timing t;
  t.speed = speed;
  const Outcome o = simulate(moves, moves2, t, false);
  char text[160];
  if (o.completed)
    std::snprintf(text, sizeof text, "completed in frame %d (step %zu of %zu), %u of %u diamonds",
                  o.frame, o.step + 1, std::max(moves.size(), moves2.size()), DIAM1, RDIAM1);
  else if (o.dead)
    std::snprintf(text, sizeof text, "player 1 died in frame %d, %u of %u diamonds", o.frame, DIAM1,
                  RDIAM1);
  else
    std::snprintf(text, sizeof text, "not completed, %u of %u diamonds", DIAM1, RDIAM1);
  *said = text;
  return o.completed;
}

namespace {

// Said when a solution fails at speed 1, where it can fail by the game's timing.
const char* const kSpeedOneNote =
    "  (at speed 1 the game ticks before every move, so each move follows one tick more than at "
    "the other speeds)\n";

const char* const kSimUsage =
    "LEVEL [--moves M] [--moves2 M] [--speed N] [--out FILE.gvc] [--trace]";

int run_simulate(int argc, char** argv) {
  Args a;
  std::string err, moves, moves2;
  LevelText lt;
  if (!parse_args("simulate", argc, argv, &a, &err))
    return fail("simulate", err + "\nusage: gvtool simulate " + kSimUsage);
  if (!prepare(a, &lt, &moves, &moves2, &err)) return fail("simulate", err);
  Timing t;
  t.speed = int(a.speed);
  int16_t pause = int16_t(lt.pause);
  const bool two = !moves2.empty();
  Outcome o = simulate(moves, moves2, t, a.trace);
  if (!a.out.empty() && !save_level_file(a.out, lt.marker, pause, &err))
    return fail("simulate", err);
  const size_t steps = std::max(moves.size(), moves2.size());
  if (!o.playable) {
    if (two)
      std::printf("%s: not playable: the two-player game needs a start of each player\n",
                  a.level.c_str());
    else
      std::printf("%s: not playable: the level needs a start of player 1 and an exit\n",
                  a.level.c_str());
    return 1;
  }
  if (o.completed) {
    std::printf("%s: completed%s in frame %d (step %zu of %zu), %u of %u diamonds\n",
                a.level.c_str(),
                !two            ? ""
                : o.winner == 1 ? " by player 1"
                                : " by player 2",
                o.frame, o.step + 1, steps, DIAM1, RDIAM1);
    return 0;
  }
  if (o.dead && two)
    std::printf(
        "%s: both players died, the last in frame %d (about step %zu of %zu), %u of %u "
        "diamonds\n",
        a.level.c_str(), o.frame, o.step + 1, steps, DIAM1, RDIAM1);
  else if (o.dead)
    std::printf("%s: player 1 died in frame %d (about step %zu of %zu), %u of %u diamonds\n",
                a.level.c_str(), o.frame, o.step + 1, steps, DIAM1, RDIAM1);
  else if (two)
    std::printf(
        "%s: not completed after %zu steps: player 1 at %d,%d%s, player 2 at %d,%d%s, %u of "
        "%u diamonds%s\n",
        a.level.c_str(), steps, J1X, J1Y, DIE1 ? " (dead)" : "", J2X, J2Y, DIE2 ? " (dead)" : "",
        DIAM1, RDIAM1, OPEN1 ? ", exit open" : "");
  else
    std::printf("%s: not completed after %zu steps: player at %d,%d, %u of %u diamonds%s\n",
                a.level.c_str(), moves.size(), J1X, J1Y, DIAM1, RDIAM1, OPEN1 ? ", exit open" : "");
  if (t.speed == 1) std::printf("%s", kSpeedOneNote);
  return 1;
}

const Command kSimulate{"simulate", kSimUsage,
                        "play a solution with the game's rules and moves, without the screen",
                        run_simulate};

// ---------------------------------------------------------------- script

// The name the play submenu's "Autre niveau" prompt is given: --name, or the
// level's number from a file name like 07.txt or 7.gvc.
std::string level_name(const Args& a) {
  if (!a.name.empty()) return a.name;
  std::string base = a.level.substr(
      a.level.find_last_of('/') == std::string::npos ? 0 : a.level.find_last_of('/') + 1);
  std::string digits;
  for (char c : base) {
    if (c < '0' || c > '9') break;
    digits += c;
  }
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  return digits.empty() ? base.substr(0, base.find('.')) : digits;
}

// The custom level prompt takes 36 characters; the name is typed by the
// script and is the level file's name in the game directory.
constexpr size_t kPromptLength = 36;

bool name_fits(const std::string& name, std::string* err) {
  // The game's own rule first: one file name inside the custom levels' folder.
  switch (custom_name_fault(name.c_str())) {
    case name_fault::empty:
      *err = "the level needs a name (--name NAME)";
      return false;
    case name_fault::separator:
      *err = "the name \"" + name +
             "\" is not a file of the custom levels' folder: it may not hold \\, / or : "
             "(--name NAME)";
      return false;
    case name_fault::dots:
      *err = "the name \"" + name + "\" is not a file of the custom levels' folder (--name NAME)";
      return false;
    case name_fault::control:
      *err =
          "the name holds a control character, which the game refuses in a level's name "
          "(--name NAME)";
      return false;
    case name_fault::none:
      break;
  }
  if (name.size() > kPromptLength) {
    *err = "the name \"" + name + "\" has " + std::to_string(name.size()) +
           " characters; the game's prompt takes " + std::to_string(kPromptLength) +
           " (--name NAME)";
    return false;
  }
  // The script types the name: printable ASCII without blanks or quotes.
  for (unsigned char c : name)
    if (c < 0x21 || c > 0x7e || c == '"') {
      *err = "the name \"" + name +
             "\" holds a character a level file name cannot have here (use letters, digits and "
             "signs like - _ . without blanks or quotes)";
      return false;
    }
  return true;
}

// Frames of the script before the game: the title's fade, two steps down to
// "Jouer", the play submenu's "Autre niveau", the name, then a key at kStart
// on "Pressez une touche SVP...". The game's first frame is kStart + 1.
constexpr int kStart = 400;
// A standard level: the key that cuts level 1's "Get Ready!" pause short
// (it lasts the level's pause, 70 frames, from about frame 222).
constexpr int kStandardStart = 250;
// The shortest "Get Ready!" pause a script can start a game in with a key.
constexpr int kLeastPause = 40;
// A two-player game first goes to "<Options>" and switches "Nombre de
// joueurs:" to 2, which takes this many frames more before the game.
constexpr int kTwoPlayerLead = 300;

// The frame of the game's first frame in the script.
int first_game_frame(bool two) {
  return kStart + 1 + (two ? kTwoPlayerLead : 0);
}

// A word of a script line (docs/SCRIPTS.md): as it is when the script reads
// it so, else in double quotes with the escapes \" \\ \n \t. false for a
// character no script line can hold (a control character but LF and Tab).
// With quote, in quotes always (a type line's text).
bool script_word(const std::string& text, std::string* out, bool quote = false) {
  bool plain = !quote && !text.empty() && text[0] != '"';
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\n' && c != '\t') return false;
    if (c == 0x7f) return false;
    if (c == ' ' || c == '\t' || c == '\n' || c == '#' || c == '"' || c == '\\') plain = false;
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c == '\n'   ? std::string("\\n")
              : c == '\t' ? std::string("\\t")
                          : std::string(1, char(c));
  }
  *out = plain ? text : quoted + "\"";
  return true;
}

// The --shot file as a script word: a .png name any script line can hold.
bool shot_word(const std::string& shot, std::string* word, std::string* err) {
  const std::string tail = shot.size() >= 4 ? shot.substr(shot.size() - 4) : "";
  if (shot.size() < 5 || (tail != ".png" && tail != ".PNG" && tail != ".Png")) {
    *err = "--shot takes a .png file, not \"" + shot + "\"";
    return false;
  }
  if (!script_word(shot, word)) {
    *err = "--shot: the file name holds a control character no script line can hold";
    return false;
  }
  return true;
}

std::string make_script(const std::string& name, const std::string& moves,
                        const std::string& moves2, const Timing& t, const std::string& shot,
                        int* quit_frame, long shot_frame = -1) {
  // The lines are gathered with their frames and written in time order (a
  // screenshot may fall among the moves); lines of one frame keep their order.
  struct Line {
    int frame;
    std::string what;
  };
  std::vector<Line> lines;
  auto add = [&](int frame, const std::string& what) { lines.push_back({frame, what}); };
  auto tap = [&](int frame, const char* key) {
    add(frame, std::string("press ") + key);
    add(frame + 1, std::string("release ") + key);
  };
  const bool two = !moves2.empty();
  int lead = 0;
  if (two) {
    // Down three times to "<Options>"; there down twice to "Nombre de
    // joueurs:" (1 becomes 2), down three times to "<Exit>"; back in the main
    // menu "<Options>" is lit, one up is "<Jouer>".
    tap(100, "down");
    tap(110, "down");
    tap(120, "down");
    tap(130, "enter");
    tap(200, "down");
    tap(210, "down");
    tap(220, "enter");
    tap(260, "down");
    tap(270, "down");
    tap(280, "down");
    tap(290, "enter");
    tap(390, "up");
    lead = kTwoPlayerLead;
  } else {
    tap(100, "down");
    tap(110, "down");
  }
  tap(lead + 120, "enter");
  tap(lead + 220, "enter");  // the submenu preselects "<Autre niveau>"
  std::string typed;
  script_word(name, &typed, true);  // the name rule leaves no control character
  add(lead + 300, "type " + typed);
  tap(lead + 310, "enter");
  tap(lead + kStart, "enter");          // "Pressez une touche SVP..."
  const int g = first_game_frame(two);  // the game's frame 0
  static const char* const names[] = {"up", "down", "left", "right"};
  for (const KeyEvent& e : key_events(moves, t, moves2)) {
    std::string k;
    if (e.player == 2) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02x", unsigned(move_key(e.move, 2)));
      k = code;
    } else {
      k = e.move == 'U' ? names[0] : e.move == 'D' ? names[1] : e.move == 'L' ? names[2] : names[3];
    }
    add(g + e.frame, std::string(e.down ? "press " : "release ") + k);
  }
  // After the last step: the exit's tone (100 frames), a key for the
  // completion, "n" for "Réessayer?", then Escape, the exit dialogue's second
  // item and Enter leave the game with its normal exit code, 1. A level that
  // was not completed never gets there: the run ends with the "quit" below.
  int end = g + t.target(std::max(moves.size(), moves2.size())) + 150;
  std::string shot_text;
  if (!shot.empty() && script_word(shot, &shot_text))
    add(shot_frame >= 0 ? g + int(shot_frame) : end - 40, "shot " + shot_text);
  add(end, "press n");
  add(end + 1, "release n");
  add(end + 150, "press n");
  add(end + 151, "release n");
  add(end + 300, "press esc");
  add(end + 301, "release esc");
  add(end + 400, "press down");
  add(end + 401, "release down");
  add(end + 410, "press enter");
  add(end + 411, "release enter");
  *quit_frame = end + 1000;
  add(*quit_frame, "quit");
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.frame < b.frame; });
  std::string s = "# Plays the level \"" + name + "\" through the play submenu's \"Autre niveau\"" +
                  (two ? ", two players" : "") + ".\n";
  s += "# Made by gvtool script; the game's first frame is frame " + std::to_string(g) + ".\n";
  for (const Line& l : lines) s += "@" + std::to_string(l.frame) + " " + l.what + "\n";
  return s;
}

// A standard level: a file named by its number alone (07.txt, 7.gvc) with
// no --name. *number gets its number, *pauses the "Get Ready!" pause of each
// level before it, read from the files of the same form beside it (01.txt ...
// 06.txt) where they are, else taken as the level's own.
bool standard_level(const Args& a, int own_pause, int* number, std::vector<int>* pauses) {
  if (!a.name.empty()) return false;
  const size_t slash = a.level.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : a.level.substr(0, slash + 1);
  const std::string base = a.level.substr(dir.size());
  size_t digits = 0;
  while (digits < base.size() && base[digits] >= '0' && base[digits] <= '9') ++digits;
  const std::string rest = base.substr(digits);
  if (digits == 0 || digits > 3 ||
      (!rest.empty() && (rest[0] != '.' || rest.find('.', 1) != std::string::npos)))
    return false;
  *number = std::stoi(base.substr(0, digits));
  if (*number < 1) return false;
  pauses->clear();
  for (int k = 1; k < *number; ++k) {
    // Numbered with the same width (07.txt, 01.txt) when such a file is
    // there, else plainly (7.gvc, 1.gvc).
    const std::string n = std::to_string(k);
    const std::string padded = std::string(digits > n.size() ? digits - n.size() : 0, '0') + n;
    LevelText other;
    std::string err;
    if (load_level(dir + padded + rest, &other, &err) || load_level(dir + n + rest, &other, &err))
      pauses->push_back(other.pause);
    else
      pauses->push_back(own_pause);
  }
  return true;
}

// The script of a standard level. The game plays standard levels only in
// their sequence, from level 1, so a level after the first is reached by
// winning the ones before it with the special mode's "w" (the options
// screen's "Special mode ON"): each is won in its first frame, before any
// tick and any move, so the level itself starts as from the menu (the key
// repeat of a level finished by walking into its exit would still run).
// The moves use the arrow keys only, which the special mode leaves as they
// are. Then "<Jouer>", up to "<Niveaux Standards>", a key in each "Get
// Ready!" pause to start the game at once; once the level is completed the
// run ends (the sequence would go on to the next level).
bool make_standard_script(int number, const std::vector<int>& pauses, const std::string& moves,
                          const Timing& t, const std::string& shot, long shot_frame,
                          std::string* script, std::string* err) {
  struct Line {
    int frame;
    std::string what;
  };
  std::vector<Line> lines;
  auto add = [&](int frame, const std::string& what) { lines.push_back({frame, what}); };
  auto tap = [&](int frame, const char* key) {
    add(frame, std::string("press ") + key);
    add(frame + 1, std::string("release ") + key);
  };
  for (size_t k = 0; k < pauses.size(); ++k)
    if (pauses[k] < kLeastPause) {
      *err = "standard level " + std::to_string(k + 1) + " has a \"Get Ready!\" pause of " +
             std::to_string(pauses[k]) + " frames, too short to start its game with a key (" +
             std::to_string(kLeastPause) +
             " at least); --name NAME plays the level as a custom "
             "level instead";
      return false;
    }
  int lead = 0;
  if (number > 1) {
    // Down three times to "<Options>", down once to "Special mode OFF",
    // Enter (ON), down four times to "<Exit>"; back in the main menu
    // "<Options>" is lit, one up is "<Jouer>".
    tap(100, "down");
    tap(110, "down");
    tap(120, "down");
    tap(130, "enter");
    tap(200, "down");
    tap(210, "enter");
    tap(250, "down");
    tap(260, "down");
    tap(270, "down");
    tap(280, "down");
    tap(290, "enter");
    tap(390, "up");
    lead = kTwoPlayerLead;
  } else {
    tap(100, "down");
    tap(110, "down");
  }
  tap(lead + 120, "enter");         // "<Jouer>"
  tap(lead + 200, "up");            // the submenu preselects "<Autre niveau>"
  tap(lead + 220, "enter");         // "<Niveaux Standards>"
  int key = lead + kStandardStart;  // a key in level 1's "Get Ready!" pause
  for (size_t k = 0; k < pauses.size(); ++k) {
    tap(key, "space");
    tap(key + 2, "w");  // read in the game's frame 1, before its first tick
    // The falling tone (100 frames), a key, the fade (64), then the next
    // level's pause.
    tap(key + 152, "n");
    key += 152 + 100;
  }
  tap(key, "space");
  const int g = key + 1;  // the level's frame 0
  static const char* const names[] = {"up", "down", "left", "right"};
  for (const KeyEvent& e : key_events(moves, t)) {
    const char* k = e.move == 'U'   ? names[0]
                    : e.move == 'D' ? names[1]
                    : e.move == 'L' ? names[2]
                                    : names[3];
    add(g + e.frame, std::string(e.down ? "press " : "release ") + k);
  }
  const int end = g + t.target(moves.size()) + 150;
  if (!shot.empty()) add(shot_frame >= 0 ? g + int(shot_frame) : end - 40, "shot " + shot);
  tap(end, "n");  // the completion
  add(end + 40, "quit");
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.frame < b.frame; });
  std::string s = "# Plays the standard level " + std::to_string(number) +
                  " through the play submenu's \"Niveaux Standards\"";
  if (number > 1)
    s += ", levels 1 to " + std::to_string(number - 1) + " won with the special mode's w";
  s += ".\n# Made by gvtool script; the level's first frame is frame " + std::to_string(g) + ".\n";
  // What the sequence shows first, and the options, belong to the player.
  s += "# Play it as a new player (a returning one is offered the level to go on from, and the\n"
       "# game keeps options): XDG_DATA_HOME=$(mktemp -d) gravonite --headless --script FILE\n";
  for (const Line& l : lines) s += "@" + std::to_string(l.frame) + " " + l.what + "\n";
  *script = s;
  return true;
}

const char* const kScriptUsage =
    "LEVEL [--moves M] [--moves2 M] [--name NAME] [--speed N] [--shot FILE.png] [--shot-frame N]";

int run_script(int argc, char** argv) {
  Args a;
  std::string err, moves, moves2;
  LevelText lt;
  if (!parse_args("script", argc, argv, &a, &err))
    return fail("script", err + "\nusage: gvtool script " + kScriptUsage);
  if (!prepare(a, &lt, &moves, &moves2, &err)) return fail("script", err);
  Timing t;
  t.speed = int(a.speed);
  const std::string name = level_name(a);
  if (!name_fits(name, &err)) return fail("script", err);
  std::string shot_text;
  if (!a.shot.empty() && !shot_word(a.shot, &shot_text, &err)) return fail("script", err);
  int number = 0;
  std::vector<int> pauses;
  if (standard_level(a, lt.pause, &number, &pauses)) {
    // Played in its sequence: the shipped Custom_path keeps custom levels
    // apart, so a standard level is no custom level to load by name.
    if (!moves2.empty())
      return fail("script", a.level +
                                ": a standard level is played by one player in the sequence; "
                                "--name NAME plays it as a custom level with two");
    std::string script;
    if (!make_standard_script(number, pauses, moves, t, shot_text, a.shot_frame, &script, &err))
      return fail("script", a.level + ": " + err);
    std::fputs(script.c_str(), stdout);
    return 0;
  }
  int quit;
  std::fputs(make_script(name, moves, moves2, t, a.shot, &quit, a.shot_frame).c_str(), stdout);
  return 0;
}

const Command kScript{"script", kScriptUsage,
                      "print the headless script that plays a level's solution in the game",
                      run_script};

const char* const kReplayUsage =
    "LEVEL [--moves M] [--moves2 M] [--name NAME] [--speed N] [--game BIN] [--data DIR] "
    "[--shot FILE.png] [--keep SCRIPT]";

// A game directory of its own for one replay: the shipped pictures, sounds
// and configuration, and the level, written from the source just read, as
// levels/NAME.gvc. So the replay plays exactly this level.
// The configuration's text with its "Speed" and "Custom_path" lines taken
// out and "Speed N" and "Custom_path levels\" added at the end (after a line
// end, so that the reader does not skip it): the game then ticks at the speed
// the script was timed for, and finds the level where it was written.
std::string with_speed(const std::string& cfg, int speed) {
  auto is_keyword = [](const std::string& line, const std::string& word) {
    const size_t n = word.size();
    return line.compare(0, n, word) == 0 && (line.size() == n || line[n] == ' ' ||
                                             line[n] == '\t' || line[n] == '\r' || line[n] == '\n');
  };
  std::string out;
  size_t pos = 0;
  while (pos < cfg.size()) {
    size_t end = cfg.find('\n', pos);
    end = end == std::string::npos ? cfg.size() : end + 1;
    std::string line = cfg.substr(pos, end - pos);
    if (!is_keyword(line, "Speed") && !is_keyword(line, "Custom_path")) out += line;
    pos = end;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out + "Speed " + std::to_string(speed) + "\r\nCustom_path levels\\\r\n";
}

bool make_game_dir(const std::string& data, const std::string& name, const LevelText& lt, int speed,
                   std::string* dir, std::string* err) {
  char tmpl[] = "/tmp/gvtool-replay-XXXXXX";
  if (!mkdtemp(tmpl)) {
    *err = std::string("cannot make a directory in /tmp: ") + std::strerror(errno);
    return false;
  }
  *dir = tmpl;
  std::string abs = data;
  if (abs.empty() || abs[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) abs = std::string(cwd) + "/" + data;
  }
  for (const char* f : {"gfx", "s1.raw", "s2.raw", "keyboard.dat"}) {
    std::string from = abs + "/" + f;
    if (access(from.c_str(), F_OK) == 0 && symlink(from.c_str(), (*dir + "/" + f).c_str()) != 0) {
      *err = "cannot link " + from;
      return false;
    }
  }
  std::string text, why;
  if (!host::read_regular_file(abs + "/game.cfg", 1u << 20, &text, &why)) {
    *err =
        abs + "/game.cfg: no configuration to use in the data directory (" + why + "; --data DIR)";
    return false;
  }
  if (!write_file(*dir + "/game.cfg", with_speed(text, speed)) ||
      mkdir((*dir + "/levels").c_str(), 0755) != 0) {
    *err = "cannot write into " + *dir + ": " + write_reason();
    return false;
  }
  if (!text_to_cave(lt, err)) return false;
  return save_level_file(*dir + "/levels/" + name + ".gvc", lt.marker, lt.pause, err);
}

void remove_game_dir(const std::string& dir) {
  for (const char* f : {"gfx", "s1.raw", "s2.raw", "keyboard.dat", "game.cfg", "shot.png",
                        "script.txt", "home/gravonite/progress.txt", "home/gravonite", "home"})
    std::remove((dir + "/" + f).c_str());
  rmdir(dir.c_str());
}

// The completion message ("<<<Niveau ... terminé!>>>", ink 15 on paper 1)
// on a screenshot: many pixels of palette entry 1 in one line of text. It is
// centred across row 90; with a level name too long for one line the text
// writer goes on where its cursor wraps to, so every eight-row band counts.
bool shows_completion(const std::string& png_path, const palette256 pal) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, png_path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return false;
  if (img.width != 320 || img.height != 200) return false;
  auto near = [](int a, int b6) { return std::abs(a - (b6 * 255 + 31) / 63) <= 4; };
  std::vector<int> paper_in_row(200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* p = &px[(size_t(y) * 320 + x) * 3];
      if (near(p[0], pal[1].r) && near(p[1], pal[1].g) && near(p[2], pal[1].b)) ++paper_in_row[y];
    }
  for (int y = 0; y + 8 <= 200; ++y) {
    int band = 0;
    for (int r = y; r < y + 8; ++r) band += paper_in_row[r];
    if (band >= 400) return true;
  }
  return false;
}

int run_replay(int argc, char** argv) {
  Args a;
  std::string err, moves, moves2;
  LevelText lt;
  if (!parse_args("replay", argc, argv, &a, &err))
    return fail("replay", err + "\nusage: gvtool replay " + kReplayUsage);
  if (!prepare(a, &lt, &moves, &moves2, &err)) return fail("replay", err);
  if (!text_to_cave(lt, &err)) return fail("replay", err);
  Timing t;
  t.speed = int(a.speed);
  std::string game = a.game.empty() ? self_dir() + "/gravonite" : a.game;
  std::string data = a.data.empty() ? default_data_dir() : a.data;
  if (access(game.c_str(), X_OK) != 0)
    return fail("replay", game + ": no game to run (--game BIN)");
  // The game palette, to recognise the completion message on the screen.
  palette256 pal;
  static uint8_t star[404];
  if (LOAD_BLOCK13((data + "/gfx/p_star.vgi").c_str(), 20, 20, star, pal) != 0)
    return fail("replay", data + "/gfx/p_star.vgi: cannot load the game palette (--data DIR)");
  std::string name = level_name(a), dir, shot_text;
  if (!name_fits(name, &err)) return fail("replay", err);
  if (!a.shot.empty() && !shot_word(a.shot, &shot_text, &err)) return fail("replay", err);
  if (!make_game_dir(data, name, lt, t.speed, &dir, &err)) return fail("replay", err);
  std::string shot = a.shot.empty() ? dir + "/shot.png" : a.shot;
  int quit;
  std::string script = make_script(name, moves, moves2, t, shot, &quit);
  std::string path = a.keep.empty() ? dir + "/script.txt" : a.keep;
  if (!write_file(path, script))
    return fail("replay", path + ": cannot write the script: " + write_reason());
  std::printf("%s: playing \"%s\" in %s (%zu steps%s)...\n", a.level.c_str(), name.c_str(),
              game.c_str(), std::max(moves.size(), moves2.size()),
              moves2.empty() ? "" : ", two players");
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return fail("replay", "cannot start the game");
  if (pid == 0) {
    // The game's console text is not wanted here; its verdict is.
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    // A new player of its own: the designer's player's file (progress and
    // options) is neither read nor changed by a replay.
    setenv("XDG_DATA_HOME", (dir + "/home").c_str(), 1);
    execl(game.c_str(), game.c_str(), "--headless", "--script", path.c_str(), "--data", dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  bool message = shows_completion(shot, pal);
  if (a.keep.empty()) std::remove(path.c_str());
  std::remove((dir + "/levels/" + name + ".gvc").c_str());
  rmdir((dir + "/levels").c_str());
  remove_game_dir(dir);
  // Won: the completion message was on the screen, and the keys after it
  // took the game through "Réessayer?" and the exit dialogue to its normal
  // end (code 1), which a game still running never reaches.
  if (code == 1 && message) {
    std::printf("%s: completed in the game\n", a.level.c_str());
    return 0;
  }
  std::printf("%s: NOT completed in the game (%s, the game ended with code %d%s)\n",
              a.level.c_str(),
              message ? "the completion message was shown" : "no completion message", code,
              code == 4 ? ": still playing when the script ended" : "");
  if (t.speed == 1) std::printf("%s", kSpeedOneNote);
  return 1;
}

const Command kReplay{"replay", kReplayUsage,
                      "play a level's solution through the real game, headless, and say if it won",
                      run_replay};

}  // namespace
}  // namespace gvtool
