// The player's file: its text read and written (pure functions, fuzzed), and
// the game's own player loaded at start-up and saved after each change.
#include "base/progress.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/settings.h"
#include "platform/zor_bfnc.h"

player_record PROGRESS;

namespace {

const char* const kHeader = "# Gravonite: the player's progress and options (one fact a line)";

// A decimal number in [lo, hi] that is the whole of text; false otherwise.
bool number(const std::string& text, long long lo, long long hi, long long* out) {
  if (text.empty() || text.size() > 12) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The words of a line, split at single blanks.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t pos = 0;
  // No fact has more than six words: a seventh says the line is none.
  while (pos <= line.size() && out.size() < 7) {
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    out.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

bool on_off(const std::string& w, int16_t* out) {
  if (w == "on") {
    *out = 1;
    return true;
  }
  if (w == "off") {
    *out = 0;
    return true;
  }
  return false;
}

// An option line into r; false when the line is no option the game knows.
bool option_line(const std::vector<std::string>& w, player_record* r) {
  if (w.size() != 2) return false;
  long long v;
  int16_t flag;
  if (w[0] == "sound" && on_off(w[1], &flag)) {
    r->sound = int16_t(flag == 1 ? 0 : 1);  // SOUND is 0 when the sound is on
    return true;
  }
  if (w[0] == "special" && on_off(w[1], &flag)) {
    r->special = flag;
    return true;
  }
  if (w[0] == "players" && number(w[1], 1, 2, &v)) {
    r->players = int16_t(v);
    return true;
  }
  if (w[0] == "speed" && number(w[1], -32768, 32767, &v)) {
    r->speed_set = true;
    r->speed = int16_t(v);
    return true;
  }
  return false;
}

// A line of a level set into s; false when it is no fact the game knows.
// where: the index in s->best of each level read so far.
bool set_line(const std::vector<std::string>& w, level_set_record* s,
              std::unordered_map<int16_t, size_t>* where) {
  long long v, f, m;
  if (w.size() == 2 && w[0] == "reached" && number(w[1], 1, 32767, &v)) {
    if (v > s->reached) s->reached = int16_t(v);
    return true;
  }
  if (w.size() == 6 && w[0] == "best" && w[2] == "frames" && w[4] == "moves" &&
      number(w[1], 1, 32767, &v) && number(w[3], 0, 0xffffffffLL, &f) &&
      number(w[5], 0, 0xffffffffLL, &m)) {
    // Two lines for one level (a file merged by hand) keep the better of each.
    auto [at, added] = where->emplace(int16_t(v), s->best.size());
    if (added) {
      s->best.push_back({int16_t(v), uint32_t(f), uint32_t(m)});
    } else {
      level_best& b = s->best[at->second];
      if (uint32_t(f) < b.frames) b.frames = uint32_t(f);
      if (uint32_t(m) < b.moves) b.moves = uint32_t(m);
    }
    return true;
  }
  return false;
}

}  // namespace

bool parse_player_file(const char* data, size_t size, player_record* out) {
  *out = player_record{};
  if (size > kMaxPlayerFile) return false;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return false;
  }
  // Where each level set and each level's best are, so that a long file
  // reads in one pass.
  std::unordered_map<std::string, size_t> sets;
  std::vector<std::unordered_map<int16_t, size_t>> bests;
  size_t set = SIZE_MAX;
  size_t pos = 0;
  while (pos < size) {
    const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
    const size_t end = nl != nullptr ? size_t(nl - data) : size;
    std::string line(data + pos, end - pos);
    pos = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == kHeader) continue;  // written afresh
    if (line.compare(0, 7, "levels ") == 0 && line.size() > 7) {
      auto [at, added] = sets.emplace(line.substr(7), out->sets.size());
      if (added) {
        out->sets.push_back(level_set_record{});
        out->sets.back().folder = at->first;
        bests.emplace_back();
      }
      set = at->second;
      continue;
    }
    const std::vector<std::string> w = words(line);
    if (option_line(w, out)) continue;
    if (set != SIZE_MAX && set_line(w, &out->sets[set], &bests[set])) continue;
    (set != SIZE_MAX ? out->sets[set].unknown : out->unknown).push_back(std::move(line));
  }
  return true;
}

std::string format_player_file(const player_record& r) {
  std::string s = std::string(kHeader) + "\n";
  if (r.sound >= 0) s += r.sound == 0 ? "sound on\n" : "sound off\n";
  if (r.special >= 0) s += r.special != 0 ? "special on\n" : "special off\n";
  if (r.players >= 1) s += "players " + std::to_string(r.players) + "\n";
  if (r.speed_set) s += "speed " + std::to_string(r.speed) + "\n";
  for (const std::string& u : r.unknown) s += u + "\n";
  for (const level_set_record& set : r.sets) {
    if (set.reached <= 0 && set.best.empty() && set.unknown.empty()) continue;  // nothing of it
    s += "levels " + set.folder + "\n";
    if (set.reached > 0) s += "reached " + std::to_string(set.reached) + "\n";
    for (const level_best& b : set.best)
      s += "best " + std::to_string(b.level) + " frames " + std::to_string(b.frames) + " moves " +
           std::to_string(b.moves) + "\n";
    for (const std::string& u : set.unknown) s += u + "\n";
  }
  return s;
}

level_set_record& level_set_of(player_record& r, const std::string& folder) {
  for (level_set_record& s : r.sets)
    if (s.folder == folder) return s;
  r.sets.push_back(level_set_record{});
  r.sets.back().folder = folder;
  return r.sets.back();
}

const level_best* best_of(const level_set_record& s, int16_t level) {
  for (const level_best& b : s.best)
    if (b.level == level) return &b;
  return nullptr;
}

void record_finished(level_set_record& s, int16_t level, uint32_t frames, uint32_t moves) {
  if (level < 1) return;
  if (level < 32767 && s.reached < level + 1) s.reached = int16_t(level + 1);
  for (level_best& b : s.best) {
    if (b.level != level) continue;
    if (frames < b.frames) b.frames = frames;
    if (moves < b.moves) b.moves = moves;
    return;
  }
  // Kept in level order, so the file reads as a table.
  auto at = s.best.begin();
  while (at != s.best.end() && at->level < level) ++at;
  s.best.insert(at, level_best{level, frames, moves});
}

void merge_player_records(player_record& into, const player_record& from) {
  if (into.sound < 0) into.sound = from.sound;
  if (into.special < 0) into.special = from.special;
  if (into.players < 0) into.players = from.players;
  if (!into.speed_set && from.speed_set) {
    into.speed_set = true;
    into.speed = from.speed;
  }
  auto add_lines = [](std::vector<std::string>& to, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (std::find(to.begin(), to.end(), l) == to.end()) to.push_back(l);
  };
  add_lines(into.unknown, from.unknown);
  for (const level_set_record& f : from.sets) {
    level_set_record& s = level_set_of(into, f.folder);
    if (f.reached > s.reached) s.reached = f.reached;
    for (const level_best& b : f.best) {
      level_best* mine = nullptr;
      for (level_best& e : s.best)
        if (e.level == b.level) mine = &e;
      if (mine == nullptr) {
        auto at = s.best.begin();
        while (at != s.best.end() && at->level < b.level) ++at;
        s.best.insert(at, b);
      } else {
        if (b.frames < mine->frames) mine->frames = b.frames;
        if (b.moves < mine->moves) mine->moves = b.moves;
      }
    }
    add_lines(s.unknown, f.unknown);
  }
}

std::string time_text(uint32_t frames) {
  // Hundredths of a second, rounded down: 70 frames a second.
  const uint64_t hundredths = uint64_t(frames) * 100 / 70;
  const uint64_t seconds = hundredths / 100, minutes = seconds / 60, hours = minutes / 60;
  char text[40];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%02llu", (unsigned long long)hours,
                  (unsigned long long)(minutes % 60), (unsigned long long)(seconds % 60),
                  (unsigned long long)(hundredths % 100));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", (unsigned long long)minutes,
                  (unsigned long long)(seconds % 60), (unsigned long long)(hundredths % 100));
  return text;
}

// ---------------------------------------------------------------- the game's player

namespace {

bool may_write = false;  // false: no player's directory, or a file that could not be set aside
int16_t seen_sound, seen_special, seen_players, seen_speed;

void note_seen() {
  seen_sound = SOUND;
  seen_special = SUPER_POWERS;
  seen_players = int16_t(PLAYERS);
  seen_speed = _SPEED_;
}

// A name beside path that is not taken: path.damaged, path.damaged2, ...
std::string aside_name(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = path + ".damaged" + (n == 1 ? "" : std::to_string(n));
    if (!host_file_exists(name.c_str())) return name;
  }
  return "";
}

void report_damaged(const std::string& path, bool unreadable) {
  const std::string aside = aside_name(path);
  DPRINT(unreadable ? "\n\r=> Fichier du joueur illisible (progress.txt)"
                    : "\n\r=> Fichier du joueur ab\x8cm\x82 (progress.txt)");
  if (!aside.empty() && rename_host_file(path.c_str(), aside.c_str())) {
    DPRINT(
        ", mis de c\x93t\x82"
        ":\n\r   ");
    DPRINT(aside.c_str());
    DPRINT(
        "\n\r   La progression repart de z\x82"
        "ro.");
    may_write = true;
  } else {
    // It stays where it is, and is never written over.
    DPRINT(":\n\r   ");
    DPRINT(path.c_str());
    DPRINT(
        "\n\r   ne peut \x88tre mis de c\x93t\x82"
        ": la progression ne sera pas gard\x82"
        "e.");
    may_write = false;
  }
}

}  // namespace

std::string progress_path() {
  const std::string dir = user_files_dir();
  return dir.empty() ? "" : dir + "/progress.txt";
}

std::string current_level_set() {
  // One line of the file: a control character of the path is written as "?".
  std::string folder = host_full_path(LEV_PATH);
  for (char& c : folder)
    if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7f) c = '?';
  return folder;
}

level_set_record& current_progress() {
  return level_set_of(PROGRESS, current_level_set());
}

void LOAD_PROGRESS() {
  PROGRESS = player_record{};
  may_write = false;
  note_seen();
  if (PROGRESS_KEPT == 0 && OPTIONS_KEPT == 0) return;
  const std::string path = progress_path();
  if (path.empty()) return;
  may_write = true;
  std::string bytes;
  const int read = read_host_file(path.c_str(), kMaxPlayerFile + 1, &bytes);
  if (read == 0) return;  // no file yet: a new player
  if (read < 0) {
    report_damaged(path, true);
    return;
  }
  if (!parse_player_file(bytes.data(), bytes.size(), &PROGRESS)) {
    PROGRESS = player_record{};
    report_damaged(path, false);
    return;
  }
  if (OPTIONS_KEPT != 0) {
    if (PROGRESS.sound >= 0) SOUND = PROGRESS.sound;
    if (PROGRESS.special >= 0) SUPER_POWERS = PROGRESS.special;
    if (PROGRESS.players >= 1) PLAYERS = uint16_t(PROGRESS.players);
    if (PROGRESS.speed_set) _SPEED_ = PROGRESS.speed;
  }
  note_seen();
}

void remember_options() {
  if (OPTIONS_KEPT == 0) return;
  bool changed = false;
  if (SOUND != seen_sound) {
    PROGRESS.sound = SOUND;
    changed = true;
  }
  if (SUPER_POWERS != seen_special) {
    PROGRESS.special = SUPER_POWERS;
    changed = true;
  }
  if (int16_t(PLAYERS) != seen_players) {
    PROGRESS.players = int16_t(PLAYERS);
    changed = true;
  }
  if (_SPEED_ != seen_speed) {
    PROGRESS.speed_set = true;
    PROGRESS.speed = _SPEED_;
    changed = true;
  }
  note_seen();
  if (changed) SAVE_PROGRESS();
}

bool SAVE_PROGRESS() {
  if (!may_write) return false;
  const std::string path = progress_path();
  if (!make_host_dirs(user_files_dir().c_str())) return false;
  // What another game of the same player (a second window) wrote meanwhile
  // is kept: the file is read again and merged into ours. One that has
  // become damaged since the start is set aside, never written over.
  std::string bytes;
  const int read = read_host_file(path.c_str(), kMaxPlayerFile + 1, &bytes);
  player_record disk;
  if (read > 0 && parse_player_file(bytes.data(), bytes.size(), &disk)) {
    merge_player_records(PROGRESS, disk);
  } else if (read != 0) {
    const std::string aside = aside_name(path);
    if (aside.empty() || !rename_host_file(path.c_str(), aside.c_str())) return false;
  }
  const std::string text = format_player_file(PROGRESS);
  if (text.size() > kMaxPlayerFile) return false;  // would read back as damaged
  const DOSFILE h = CREATEH_SAFE(path.c_str());
  if (h == 0) return false;
  bool ok = true;
  for (size_t pos = 0; pos < text.size() && ok;) {
    const uint16_t n = uint16_t(std::min<size_t>(text.size() - pos, 32768));
    ok = WRITEH(h, n, text.data() + pos) == n;
    pos += n;
  }
  if (!ok) {
    ABORTH(h);
    return false;
  }
  return COMMITH(h) == 1;
}
