// The level editor through the real program and the shipped data, driven by
// scripts a level designer could have recorded: the mouse paints, the keys
// scroll and count, the buttons save and load. What the editor leaves in the
// cave is checked in the level files it saves (header and cells), and the
// screen in reference pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gvtest.h"

namespace {

constexpr uint8_t DIRT = 0x02, ROCK = 0x01, EMPTY = 0x04, DIAMOND = 0x09;

// Builds a script step by step, each event some frames after the last.
struct Script {
  std::string text;
  void at(int after, const std::string& event) {
    text += "@+" + std::to_string(after) + " " + event + "\n";
  }
  void key(const std::string& name, int after = 12) {
    at(after, "press " + name);
    at(2, "release " + name);
  }
  void keys(const std::string& name, int times) {
    for (int i = 0; i < times; ++i) key(name, 4);
  }
  void type(const std::string& text_typed) { at(10, "type \"" + text_typed + "\""); }
  // The mouse in screen pixels (the cursor image's corner); the driver counts
  // x twice.
  void mouse(int x, int y, const std::string& buttons = "none", int after = 6) {
    at(after, "mouse " + std::to_string(2 * x) + " " + std::to_string(y) + " " + buttons);
  }
  // Answers to the yes/no questions are clicked over the panel, where a
  // button still held when the dialogue ends paints nothing.
  void click(int x, int y, const std::string& button = "left") {
    mouse(x, y);
    mouse(x, y, button);
    mouse(x, y, "none");
  }
  // The screen position of a cave cell's block for a cursor corner whose hot
  // spot (9 pixels in) falls on it, with the view at SX = SY = -1.
  void paint(int col, int row) { click(20 * (col + 1) + 2, 20 * (row + 1) + 2); }
  // Selects palette block `code` (4 per row from column 240).
  void select(int code) { click(242 + 20 * (code % 4), 2 + 20 * (code / 4)); }
  void enter_editor() {
    at(150, "press down");
    at(2, "release down");
    key("enter", 30);
    at(120, "mouse 20 20 none");  // after the fade into the editor
  }
  void save(const std::string& name) {
    click(250, 115);
    type(name);
    key("enter");
    key("space", 20);
  }
  void load(const std::string& name) {
    click(250, 107);
    type(name);
    key("enter");
    key("space", 20);
  }
  void shot(const std::string& file) { at(8, "shot " + file); }
  void quit() { at(30, "quit"); }
};

struct Level {
  int16_t lx = 0, ly = 0, sx = 0, sy = 0;
  uint16_t diamonds1 = 0, diamonds2 = 0;
  std::string cells;
  bool ok = false;
  uint8_t at(int x, int y) const { return uint8_t(cells[size_t(y) * size_t(lx) + size_t(x)]); }
};

Level parse_level(const std::string& bytes) {
  Level l;
  if (bytes.size() < 16) return l;
  auto word = [&](int i) { return uint16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)); };
  l.lx = int16_t(word(2));
  l.ly = int16_t(word(4));
  l.sx = int16_t(word(6));
  l.sy = int16_t(word(8));
  l.diamonds1 = word(10);
  l.diamonds2 = word(12);
  l.cells = bytes.substr(16);
  l.ok = word(0) == 0 && word(14) == 0 && l.lx > 0 && l.ly > 0 &&
         l.cells.size() == size_t(l.lx) * size_t(l.ly);
  return l;
}

struct Session {
  gvtest::RunResult result;
  std::string dir;
  Level level(const std::string& name) const {
    return parse_level(gvtest::read_file(dir + "/levels/" + name + ".gvc"));
  }
};

// Runs the game on the script in a fresh copy of the data directory; prepare
// may put files there first.
Session run_editor(Script& s, const std::function<void(const std::string&)>& prepare = {}) {
  Session r;
  r.dir = gvtest::make_temp_dir(GV_DATA_DIR);
  if (prepare) prepare(r.dir);
  gvtest::write_file(r.dir + "/input.gvs", s.text);
  gvtest::RunOptions opt;
  opt.cwd = r.dir;
  r.result = gvtest::run(GV_GRAVONITE_BIN, {"--headless", "--script", "input.gvs"}, opt);
  return r;
}

// The cave at start-up: 64 x 40 cells of DIRT.
int count(const Level& l, uint8_t byte) {
  int n = 0;
  for (char c : l.cells) n += uint8_t(c) == byte;
  return n;
}

TEST(Editor, PaintSaveNewLoadGivesTheSameFile) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(2, 1);
  s.select(DIAMOND);
  // A drag paints every cell the hot spot passes.
  s.mouse(62, 82);
  s.mouse(62, 82, "left");
  s.mouse(82, 82, "left");
  s.mouse(102, 82, "left");
  s.mouse(102, 82, "none");
  s.key("d");
  s.save("first");
  s.click(250, 125);           // NEW
  s.click(300, 170, "right");  // yes, clear it
  s.click(300, 170, "left");   // no, keep the size
  s.save("cleared");
  s.load("first");
  s.save("again");
  s.shot("editor.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;

  Level first = r.level("first");
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.lx, 64);
  EXPECT_EQ(first.ly, 40);
  EXPECT_EQ(first.sx, -1);
  EXPECT_EQ(first.sy, -1);
  EXPECT_EQ(first.diamonds1, 3);
  EXPECT_EQ(first.at(2, 1), ROCK);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(first.at(x, 3), DIAMOND) << x;
  EXPECT_EQ(count(first, DIRT), 64 * 40 - 4);

  Level cleared = r.level("cleared");
  ASSERT_TRUE(cleared.ok);
  EXPECT_EQ(count(cleared, DIRT), 64 * 40);
  EXPECT_EQ(cleared.diamonds1, 3);  // NEW clears the cells only

  EXPECT_EQ(gvtest::read_file(r.dir + "/levels/again.gvc"),
            gvtest::read_file(r.dir + "/levels/first.gvc"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/editor.png", "e2e/ref/editor_painted.png"));
}

TEST(Editor, ATickMakesTheRockFallAndOnlyPlainDiamondsCount) {
  Script s;
  s.enter_editor();
  s.select(EMPTY);
  s.paint(5, 4);
  s.paint(7, 4);
  s.select(ROCK);
  s.paint(5, 3);
  s.select(DIAMOND);
  s.paint(7, 3);
  s.shot("before.png");
  s.key("t");
  s.shot("after.png");
  s.key("d");  // the diamond now falls (state bit set): not counted
  s.save("fell");
  s.select(ROCK);
  s.key("f");  // the search looks at the element code only: the falling rock is found
  s.save("found");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level l = r.level("fell");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.at(5, 3), EMPTY);
  EXPECT_EQ(l.at(5, 4), 0x81);
  EXPECT_EQ(l.at(7, 4), 0x89);
  EXPECT_EQ(l.diamonds1, 0);
  Level found = r.level("found");
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(found.sx, 5 - 5);
  EXPECT_EQ(found.sy, 4 - 4);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/before.png", "e2e/ref/editor_tick_before.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/after.png", "e2e/ref/editor_tick_after.png"));
}

struct ScrollCase {
  const char* name;
  std::vector<std::pair<std::string, int>> keys;
  int16_t sx, sy;
};

TEST(Editor, ScrollingStopsAtItsLimits) {
  const ScrollCase cases[] = {
      {"up", {{"up", 12}}, -1, -9},
      {"down", {{"down", 45}}, -1, 39},
      {"left", {{"left", 13}}, -11, -1},
      {"six", {{"right", 61}, {"6", 1}}, 63, -1},  // 60 + 5 stops at 63
      {"eight", {{"8", 3}}, -1, -9},
      {"two", {{"2", 9}}, -1, 39},
      {"four", {{"4", 3}}, -11, -1},
  };
  // Each case starts from the view the editor opens with, kept in "start"
  // (a load puts the view where the file says).
  Script s;
  s.enter_editor();
  s.save("start");
  for (const ScrollCase& c : cases) {
    for (const auto& [key, times] : c.keys) s.keys(key, times);
    s.save(c.name);
    s.load("start");
  }
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  for (const ScrollCase& c : cases) {
    Level l = r.level(c.name);
    ASSERT_TRUE(l.ok) << c.name;
    EXPECT_EQ(l.sx, c.sx) << c.name;
    EXPECT_EQ(l.sy, c.sy) << c.name;
  }
}

TEST(Editor, PaletteButtonsAndTheGapBetweenThem) {
  Script s;
  s.enter_editor();
  s.click(300, 45);   // palette row 2, column 3: block 11
  s.click(250, 113);  // between LOAD and SAVE: nothing happens, nothing is painted
  s.key("e");         // fill the cave with the selection
  s.save("filled");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level l = r.level("filled");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(count(l, 0x0b), 64 * 40);
}

TEST(Editor, SearchMovesTheViewToTheNextMatchOnly) {
  Script s;
  s.enter_editor();
  s.select(0x13);  // BALL: not in the cave
  s.key("f");
  s.save("absent");
  s.paint(6, 5);
  s.key("f");
  s.save("found");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level absent = r.level("absent"), found = r.level("found");
  ASSERT_TRUE(absent.ok && found.ok);
  EXPECT_EQ(absent.sx, -1);
  EXPECT_EQ(absent.sy, -1);
  EXPECT_EQ(found.sx, 6 - 5);
  EXPECT_EQ(found.sy, 5 - 4);
}

TEST(Editor, SearchGoesOnFromTheCellAfterTheLastMatchAndStartsOverAtTheEnd) {
  Script s;
  s.enter_editor();
  s.select(0x13);
  s.paint(6, 5);
  s.paint(2, 7);
  const char* steps[] = {"first", "second", "end", "again"};
  for (const char* name : steps) {
    s.key("f");
    s.save(name);
  }
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  const int16_t views[][2] = {{1, 1}, {-3, 3}, {-3, 3}, {1, 1}};  // the end leaves the view
  for (int i = 0; i < 4; ++i) {
    Level l = r.level(steps[i]);
    ASSERT_TRUE(l.ok) << steps[i];
    EXPECT_EQ(l.sx, views[i][0]) << steps[i];
    EXPECT_EQ(l.sy, views[i][1]) << steps[i];
  }
}

TEST(Editor, NewSizesUpTo22500CellsAreAcceptedAndLargerOnesRefused) {
  Script s;
  s.enter_editor();
  auto new_size = [&s](const std::string& x, const std::string& y) {
    s.click(250, 125);           // NEW
    s.click(300, 170, "right");  // yes
    s.click(300, 170, "right");  // change the dimensions
    s.type(x);
    s.key("enter");
    s.type(y);
    s.key("enter");
  };
  new_size("151", "150");
  s.shot("too_big.png");
  s.key("space", 20);         // " Pressez une touche..."
  s.click(300, 170, "left");  // asked again: keep the size
  s.save("refused");
  // 256 x 256 cells would come to 0 in 16 bits: the true product is refused.
  new_size("256", "256");
  s.key("space", 20);
  s.click(300, 170, "left");
  s.save("wrapped");
  new_size("-5", "0");  // neither is a size: asked again
  s.type("150");
  s.key("enter");
  s.type("150");
  s.key("enter");
  s.save("largest");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level refused = r.level("refused"), largest = r.level("largest");
  ASSERT_TRUE(refused.ok);
  EXPECT_EQ(refused.lx, 64);
  EXPECT_EQ(refused.ly, 40);
  Level wrapped = r.level("wrapped");
  ASSERT_TRUE(wrapped.ok);
  EXPECT_EQ(wrapped.lx, 64);
  EXPECT_EQ(wrapped.ly, 40);
  ASSERT_TRUE(largest.ok);
  EXPECT_EQ(largest.lx, 150);
  EXPECT_EQ(largest.ly, 150);
  EXPECT_EQ(largest.sx, -1);
  EXPECT_EQ(largest.sy, -1);
  EXPECT_EQ(count(largest, DIRT), 22500);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/too_big.png", "e2e/ref/editor_too_big.png"));
}

TEST(Editor, AFailedSaveKeepsThePreviousFileAndSaysSo) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.click(250, 115);
  s.type("locked");
  s.key("enter");
  s.shot("refused.png");
  s.key("space", 20);
  s.quit();
  Session r = run_editor(s, [](const std::string& dir) {
    gvtest::write_file(dir + "/levels/locked.gvc", "keep me");
    ASSERT_EQ(std::system(("chmod 444 " + dir + "/levels/locked.gvc").c_str()), 0);
  });
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_EQ(gvtest::read_file(r.dir + "/levels/locked.gvc"), "keep me");
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/refused.png", "e2e/ref/editor_save_refused.png"));
}

// An empty name in SAVE or LOAD names no level: ".gvc" alone would be a
// hidden file. SAVE says "Impossible de cr\x82er / ce fichier!" and writes
// nothing; LOAD says "Impossible d'ouvrir / ce fichier!", even when a ".gvc"
// is there, and the cave stays as it is.
TEST(Editor, AnEmptyNameIsRefusedBySaveAndLoad) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.click(250, 115);  // SAVE, Enter at once
  s.key("enter");
  s.shot("save_empty.png");
  s.key("space", 20);
  s.click(250, 107);  // LOAD, Enter at once
  s.key("enter");
  s.shot("load_empty.png");
  s.key("space", 20);
  s.save("kept");
  s.quit();
  Session r = run_editor(s, [](const std::string& dir) {
    gvtest::write_file(dir + "/levels/.gvc", gvtest::read_file(dir + "/levels/1.gvc"));
  });
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_EQ(gvtest::read_file(r.dir + "/levels/.gvc"), gvtest::read_file(r.dir + "/levels/1.gvc"))
      << "SAVE wrote the hidden .gvc";
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/save_empty.png", "e2e/ref/editor_save_empty.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/load_empty.png", "e2e/ref/editor_load_empty.png"));
  Level kept = r.level("kept");
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.lx, 64) << "LOAD of the hidden .gvc changed the cave";
  EXPECT_EQ(kept.at(1, 1), ROCK);
}

// Each refused load says "Impossible d'ouvrir / ce fichier!" (the same
// message rows every time, unlike the "OK.Niveau charg\x82..." of a load that
// works) and leaves the cave being edited as it was.
TEST(Editor, LoadRefusesFilesTheCaveCannotHold) {
  const char* const refused[] = {
      "huge",    // 200 x 200
      "marker",  // marker 1
      "absent",  // no such file
      "court",   // one byte, too short for its marker
  };
  Script s;
  s.enter_editor();
  auto load_and_shoot = [&s](const std::string& name) {
    s.click(250, 107);
    s.type(name);
    s.key("enter");
    s.shot(name + ".png");
    s.key("space", 20);
  };
  for (const char* name : refused) load_and_shoot(name);
  s.save("after");
  load_and_shoot("after");  // a level that loads
  s.quit();
  Session r = run_editor(s, [](const std::string& dir) {
    std::string huge("\0\0\xc8\0\xc8\0\0\0\0\0\0\0\0\0\0\0", 16);
    huge += std::string(200 * 200, '\x0c');
    gvtest::write_file(dir + "/levels/huge.gvc", huge);
    std::string marker("\x01\0\x02\0\x02\0\0\0\0\0\0\0\0\0\0\0\x0c\x0c\x0c\x0c", 20);
    gvtest::write_file(dir + "/levels/marker.gvc", marker);
    gvtest::write_file(dir + "/levels/court.gvc", std::string(1, '\0'));
  });
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level l = r.level("after");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.lx, 64);
  EXPECT_EQ(l.ly, 40);
  EXPECT_EQ(count(l, DIRT), 64 * 40);
  // The three message rows (y 44 to 67) of each shot.
  auto message_rows = [&r](const std::string& name) {
    gvtest::Image img;
    std::string error;
    EXPECT_TRUE(gvtest::read_png(r.dir + "/" + name + ".png", &img, &error)) << error;
    std::vector<uint32_t> rows;
    if (img.width == 0) return rows;
    const int scale = img.width / 320;
    for (int y = 44; y < 68; ++y)
      for (int x = 0; x < 320; ++x) rows.push_back(img.pixel(x * scale, y * scale));
    return rows;
  };
  const std::vector<uint32_t> first = message_rows(refused[0]);
  for (const char* name : refused) EXPECT_EQ(message_rows(name), first) << name;
  EXPECT_NE(message_rows("after"), first) << "a load that works says so";
}

TEST(Editor, ASavedLevelIsPlayedFromTheOtherLevelItem) {
  Script s;
  s.enter_editor();
  s.select(0x06);  // START1
  s.paint(2, 2);
  s.select(0x08);  // EXIT_DOOR: open at once, the level asks for no diamond
  s.paint(3, 2);
  s.save("mine");
  s.key("esc");
  // Main menu: "<Jouer>" is one below the editor; the play submenu opens on
  // "<Autre niveau>".
  s.key("down", 120);
  s.key("enter");
  s.key("enter", 40);
  s.type("mine");
  s.key("enter");
  s.key("space", 20);  // "OK.Niveau charg\x82..."
  s.shot("playing.png");
  s.at(60, "press right");
  s.at(20, "release right");
  s.shot("finished.png");
  s.key("space", 100);
  s.key("n", 60);  // "R\x82essayer?(O/N)": no
  s.shot("back.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/playing.png", "e2e/ref/editor_level_playing.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/finished.png", "e2e/ref/editor_level_finished.png"));
}

}  // namespace

namespace {

struct RightClickCase {
  const char* name;
  int x, y;        // cursor corner
  int16_t sx, sy;  // the view afterwards, from -1, -1
};

TEST(Editor, TheRightButtonBringsTheCellUnderTheHotSpotToColumnAndRowFive) {
  const RightClickCase cases[] = {
      {"centre", 100, 60, -1, -3},  // hot spot cell (4, 2) of the cave
      {"far", 200, 170, 4, 2},      // hot spot cell (9, 7)
      {"outside", 2, 2, -1, -1},    // hot spot on cell (-1, -1): the view stays
  };
  Script s;
  s.enter_editor();
  s.save("start");
  for (const RightClickCase& c : cases) {
    s.click(c.x, c.y, "right");
    s.mouse(300, 170);
    s.save(c.name);
    s.load("start");
  }
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  for (const RightClickCase& c : cases) {
    Level l = r.level(c.name);
    ASSERT_TRUE(l.ok) << c.name;
    EXPECT_EQ(l.sx, c.sx) << c.name;
    EXPECT_EQ(l.sy, c.sy) << c.name;
    EXPECT_EQ(count(l, DIRT), 64 * 40) << c.name;  // a right click paints nothing
  }
}

TEST(Editor, AButtonHeldWhileTheKeysScrollPaintsUnderTheCursor) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.mouse(62, 82);
  s.mouse(62, 82, "left");  // hot spot on view column 3, row 4: cell (2, 3)
  s.keys("right", 3);       // the view moves under the held button
  s.mouse(62, 82, "none");
  s.save("held");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level l = r.level("held");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.sx, 2);
  for (int x = 2; x <= 5; ++x) EXPECT_EQ(l.at(x, 3), ROCK) << x;
  EXPECT_EQ(count(l, ROCK), 4);
}

// The screen in 320 x 200 pixels, whatever the scale of the picture.
struct Screen {
  gvtest::Image image;
  int scale = 1;
  uint32_t at(int x, int y) const { return image.pixel(x * scale, y * scale); }
};

Screen read_screen(const std::string& path) {
  Screen s;
  std::string error;
  EXPECT_TRUE(gvtest::read_png(path, &s.image, &error)) << error;
  s.scale = s.image.width / 320;
  return s;
}

TEST(Editor, TheCursorAtTheRightEdgeIsClippedAndWhatItCoveredComesBack) {
  Script s;
  s.enter_editor();
  s.mouse(150, 150);
  s.shot("plain.png");
  s.mouse(319, 50);  // the saved area runs on into the next rows' first columns
  s.shot("edge.png");
  s.mouse(150, 150);
  s.shot("back.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Screen plain = read_screen(r.dir + "/plain.png"), edge = read_screen(r.dir + "/edge.png"),
         back = read_screen(r.dir + "/back.png");
  ASSERT_GT(plain.scale, 0);
  // At the edge only the arrow's first column is drawn: the cave view's left
  // columns, where the saved area wraps to, are untouched.
  int wrapped_changes = 0;
  for (int y = 50; y < 71; ++y)
    for (int x = 0; x < 20; ++x) wrapped_changes += edge.at(x, y) != plain.at(x, y);
  EXPECT_EQ(wrapped_changes, 0);
  int restored_changes = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) restored_changes += back.at(x, y) != plain.at(x, y);
  EXPECT_EQ(restored_changes, 0);
}

// The view is drawn as soon as the editor opens, before anything asks for a
// redraw: no pixel of it keeps the colour 0 the mode switch left (seen in the
// panel's empty corner right of the status lines).
TEST(Editor, TheViewIsDrawnOnEntry) {
  Script s;
  s.enter_editor();
  s.shot("entry.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Screen entry = read_screen(r.dir + "/entry.png");
  ASSERT_GT(entry.scale, 0);
  const uint32_t cleared = entry.at(316, 175);
  int left_cleared = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 240; ++x) left_cleared += entry.at(x, y) == cleared;
  EXPECT_EQ(left_cleared, 0);
}

TEST(Editor, TheDiamondCountShowsAboveThirtyTwoThousand) {
  Script s;
  s.enter_editor();
  s.click(250, 143);  // PARAMS
  s.type("40000");
  s.key("enter");
  s.mouse(150, 150);
  s.shot("count.png");
  s.save("many");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level l = r.level("many");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.diamonds1, 40000);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/count.png", "e2e/ref/editor_count_40000.png"));
}

}  // namespace
