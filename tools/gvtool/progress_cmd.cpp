// gvtool progress: a player's file as a table.
//
//   gvtool progress [FILE]
//       the options the player changed, then per level set the level reached
//       and each finished level's best time and fewest moves (with its title
//       when the level set has titles.txt); FILE defaults to the player's
//       own file, $XDG_DATA_HOME/gravonite/progress.txt
#include <cstdio>
#include <map>
#include <string>

#include "gvtool.h"
#include "base/progress.h"
#include "platform/zor_bfnc.h"

namespace gvtool {
namespace {

// "N Title" lines of a level set's titles.txt, by level.
std::map<int, std::string> titles_of(const std::string& folder) {
  std::map<int, std::string> out;
  std::string text;
  // Titles are optional: any result but 1 gives an empty map, and the table then prints blank
  // titles. The folder is joined as it stands, so it must already end in its separator.
  if (read_host_file((folder + "titles.txt").c_str(), 1 << 20, &text) != 1) return out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline still counts; pos then lands past the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t digits = 0;
    // Stopping at five digits keeps std::stoi below within int. A six-digit number fails the next
    // test, because its sixth character is a digit and not a space.
    while (digits < line.size() && digits < 5 && line[digits] >= '0' && line[digits] <= '9')
      ++digits;
    if (digits == 0 || digits >= line.size() || line[digits] != ' ') continue;
    // "12 The Well" has digits = 2 and gives level 12 the title "The Well". emplace doesn't
    // overwrite, so the first line for a level wins over later duplicates.
    out.emplace(std::stoi(line.substr(0, digits)), line.substr(digits + 1));
  }
  return out;
}

const char* on_off(int16_t v, bool sound) {
  // A negative value means the player's file leaves the option alone. Sound is stored the other
  // way round from the other switch: 0 gives "on" with sound true and "off" with it false.
  if (v < 0) return "as game.cfg says";
  return (sound ? v == 0 : v != 0) ? "on" : "off";
}

int run_progress(int argc, char** argv) {
  // A lone "-" passes as a file name; an argument with more after the dash gets the usage text.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] != 0)) {
    std::fprintf(stderr, "usage: gvtool progress [FILE]\n");
    return 2;
  }
  const bool named = argc == 2;
  const std::string path = named ? argv[1] : progress_path();
  if (path.empty()) {
    std::fprintf(stderr, "gvtool progress: no player's directory (HOME and XDG_DATA_HOME unset)\n");
    return 2;
  }
  std::string bytes;
  const int got = read_host_file(path.c_str(), kMaxPlayerFile + 1, &bytes);
  // A missing file is an error only when it was named on the command line. For the default path it
  // is the normal state of a new player, so the exit code is 0.
  if (got == 0) {
    if (named) {
      std::fprintf(stderr, "gvtool progress: %s: no such file\n", path.c_str());
      return 2;
    }
    std::printf("%s: no player's file yet (a new player)\n", path.c_str());
    return 0;
  }
  player_record r;
  if (got < 0) {
    std::fprintf(stderr, "gvtool progress: %s: cannot be read\n", path.c_str());
    return 2;
  }
  if (!parse_player_file(bytes.data(), bytes.size(), &r)) {
    std::fprintf(stderr,
                 "gvtool progress: %s: not a player's file (a control byte or more than %zu "
                 "bytes); the game would set it aside\n",
                 path.c_str(), kMaxPlayerFile);
    return 2;
  }
  std::printf("Player's file %s\n\n", path.c_str());
  // The std::to_string temporaries live until the whole printf call ends, so their c_str()
  // pointers stay valid while it prints.
  std::printf("Options: sound %s, special mode %s, players %s, speed %s\n", on_off(r.sound, true),
              on_off(r.special, false),
              r.players >= 1 ? std::to_string(r.players).c_str() : "as game.cfg says",
              r.speed_set ? std::to_string(r.speed).c_str() : "as game.cfg says");
  if (r.sets.empty()) std::printf("\nNo level played to its end yet.\n");
  for (const level_set_record& s : r.sets) {
    std::printf("\nLevels %s\n", s.folder.c_str());
    if (s.reached > 0) std::printf("Reached level %d\n", s.reached);
    // A set can have a reached level but no finished one; skipping here also saves reading its
    // titles.
    if (s.best.empty()) continue;
    const std::map<int, std::string> titles = titles_of(s.folder);
    std::printf("%6s  %12s  %10s  %6s  %s\n", "level", "best time", "frames", "moves", "title");
    for (const level_best& b : s.best) {
      auto t = titles.find(b.level);
      std::printf("%6d  %12s  %10u  %6u  %s\n", b.level, time_text(b.frames).c_str(), b.frames,
                  b.moves, t != titles.end() ? t->second.c_str() : "");
    }
  }
  // Unrecognised lines are held in two places, at the top of the record and inside each level set,
  // so both are added up.
  const size_t kept = r.unknown.size() + [&] {
    size_t n = 0;
    for (const level_set_record& s : r.sets) n += s.unknown.size();
    return n;
  }();
  if (kept > 0) std::printf("\n%zu other line(s), kept as they are\n", kept);
  return 0;
}

}  // namespace

const Command kProgress{"progress", "[FILE]",
                        "a player's file as a table: options, levels reached, best times and moves",
                        run_progress};

}  // namespace gvtool
