// progress.h - the player's file: what one player has done and chosen, kept
// from one start of the game to the next.
//
// One small text file, progress.txt in the player's directory
// (user_files_dir(): $XDG_DATA_HOME/gravonite; in the browser its persistent
// storage), one fact a line:
//
//   sound off                     the options the player changed (sound,
//   special on                    special mode, number of players, speed);
//   players 2                     an option never changed is not written, so
//   speed 4                       game.cfg's value goes on applying
//   levels /home/me/gravonite/levels/
//   reached 4                     per level set (the levels folder, as a full
//   best 1 frames 1834 moves 61   path): the highest standard level reached,
//   best 2 frames 2210 moves 75   and per finished level the best time in
//                                 frames and the fewest moves
//
// Reading is lenient: a line the game does not know, or cannot use, is kept
// as it stands (in the level set it came in) and written back. Only a file
// that is not text at all (a NUL or another control byte, more than 1 MiB)
// or that cannot be read counts as damaged: the start-up says so once and
// sets it aside under another name, and the game starts as for a new player.
// The file is written whole through the file layer's safe replace, so a
// write cut short leaves the previous file.
//
// Owns: the player's file as read (PROGRESS), whether it may be written, and
// the option values last seen (to tell the player's changes from game.cfg's).
// Whether the extras are on is the configuration's (settings.h:
// PROGRESS_KEPT, OPTIONS_KEPT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct level_best {
  int16_t level = 0;
  uint32_t frames = 0;  // best time, in frames of 1/70 s
  uint32_t moves = 0;   // fewest moves
};

struct level_set_record {
  std::string folder;   // the levels folder, a full path ending in "/"
  int16_t reached = 0;  // highest standard level reached (0: none recorded)
  std::vector<level_best> best;
  std::vector<std::string> unknown;  // lines kept as they were
};

struct player_record {
  // The options the player set: -1 when never changed. speed_set says whether
  // speed holds one (every 16-bit value is a speed).
  int16_t sound = -1, special = -1, players = -1;
  bool speed_set = false;
  int16_t speed = 0;
  std::vector<std::string> unknown;  // lines before the first level set
  std::vector<level_set_record> sets;
};

// ---- the file's text (pure: no files, no globals)
// Reads the file's bytes into *out. False when they are not a player's file
// at all (damaged: a NUL or control byte, or more than kMaxPlayerFile bytes);
// *out then holds nothing.
constexpr size_t kMaxPlayerFile = 1 << 20;
bool parse_player_file(const char* data, size_t size, player_record* out);
// The file's text for a record: what parse_player_file reads back the same.
std::string format_player_file(const player_record& r);
// The level set of folder in r (added when missing).
level_set_record& level_set_of(player_record& r, const std::string& folder);
// The best record of a level in a set, or nullptr.
const level_best* best_of(const level_set_record& s, int16_t level);
// A finished level: reached goes up to level + 1, the best time and the
// fewest moves each kept when better.
void record_finished(level_set_record& s, int16_t level, uint32_t frames, uint32_t moves);
// Adds what from holds and into does not: options into has not set, level
// sets, a higher level reached, better times and fewer moves, lines not yet
// kept.
void merge_player_records(player_record& into, const player_record& from);
// "1:02.50" for a time in frames (70 a second): minutes, seconds and
// hundredths; hours too from an hour on ("1:00:00.00").
std::string time_text(uint32_t frames);

// ---- the game's player (progress.cpp)
extern player_record PROGRESS;

// Start-up, after the configuration: reads the player's file and applies the
// options it holds. A damaged or unreadable file is reported on the text
// screen (DPRINT) and renamed aside. Nothing happens when both extras are off.
void LOAD_PROGRESS();
// The full path of the player's file ("" without a player's directory).
std::string progress_path();
// The level set the configuration's Levels_path names (its full path).
std::string current_level_set();
// The record of the current level set (made when missing).
level_set_record& current_progress();
// Compares the options with those last seen and keeps those the player
// changed (Options, F4), then writes the file if anything changed.
void remember_options();
// Writes the player's file now (safe replace), merged with what is in it
// (another game of the same player may have written it). False when it
// cannot be written; the previous file stays and the game goes on.
bool SAVE_PROGRESS();
