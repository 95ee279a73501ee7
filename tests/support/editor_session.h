// editor_session.h - the level editor run through the real program: a script
// of what a designer does (EditorScript), the run in a fresh copy of the data
// directory (run_editor), and the level files it saved, read back
// (SavedLevel).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "gvtest.h"

namespace gvtest {

// Builds a script step by step, each event some frames after the last.
struct EditorScript {
  std::string text;
  void at(int after, const std::string& event);
  void key(const std::string& name, int after = 12);
  void keys(const std::string& name, int times);
  void type(const std::string& text_typed);
  // The mouse in screen pixels (the cursor image's corner); the driver counts
  // x twice.
  void mouse(int x, int y, const std::string& buttons = "none", int after = 6);
  // Answers to the yes/no questions are clicked over the panel, where a
  // button still held when the dialogue ends paints nothing.
  void click(int x, int y, const std::string& button = "left");
  // The screen position of a cave cell's block for a cursor corner whose hot
  // spot (9 pixels in) falls on it, with the view at SX = SY = -1.
  void paint(int col, int row) { click(20 * (col + 1) + 2, 20 * (row + 1) + 2); }
  // Selects palette block `code` (4 per row from column 240).
  void select(int code) { click(242 + 20 * (code % 4), 2 + 20 * (code / 4)); }
  // From the title into the editor (the second item of the main menu).
  void enter_editor();
  // SAVE and LOAD under a name, with the key that closes their message.
  void save(const std::string& name);
  void load(const std::string& name);
  void shot(const std::string& file) { at(8, "shot " + file); }
  void quit() { at(30, "quit"); }
};

// A level file as the editor saves it: the header words and the cells.
struct SavedLevel {
  int16_t lx = 0, ly = 0, sx = 0, sy = 0;
  uint16_t diamonds1 = 0, diamonds2 = 0;
  std::string cells;
  bool ok = false;  // marker and pause 0, and as many cells as the size says
  uint8_t at(int x, int y) const { return uint8_t(cells[size_t(y) * size_t(lx) + size_t(x)]); }
};
SavedLevel parse_saved_level(const std::string& bytes);
// How many cells hold byte.
int count(const SavedLevel& l, uint8_t byte);

struct EditorSession {
  RunResult result;
  std::string dir;
  // The level saved under name (in custom/), whole or not.
  SavedLevel level(const std::string& name) const;
  // The run ended at the script's quit; else its exit code and standard error.
  ::testing::AssertionResult ended_by_quit() const;
  // The level saved under name, read into *out; else what is wrong with it.
  ::testing::AssertionResult saved(const std::string& name, SavedLevel* out) const;
};

// How the editor's panel is: as designed (No_editor_info in game.cfg), or
// with the block's name, the cell and the search's frame.
enum class EditorPanel { Plain, Info };

// Runs the game on the script in a fresh copy of the data directory; prepare
// may put files there first.
EditorSession run_editor(const EditorScript& s,
                         const std::function<void(const std::string&)>& prepare = {},
                         EditorPanel panel = EditorPanel::Plain);

}  // namespace gvtest
