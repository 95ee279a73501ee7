// The level editor through the real program and the shipped data, driven by
// scripts a level designer could have recorded: the mouse paints, the keys
// scroll and count, the buttons save and load. What the editor leaves in the
// cave is checked in the level files it saves (header and cells), and the
// screen in reference pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editor_session.h"
#include "gvtest.h"

namespace {

constexpr uint8_t DIRT = 0x02, ROCK = 0x01, EMPTY = 0x04, DIAMOND = 0x09;

using gvtest::count;
using gvtest::run_editor;
using Level = gvtest::SavedLevel;
using Script = gvtest::EditorScript;
using Session = gvtest::EditorSession;
using Panel = gvtest::EditorPanel;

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
  ASSERT_TRUE(r.ended_by_quit());

  Level first;
  ASSERT_TRUE(r.saved("first", &first));
  EXPECT_EQ(first.lx, 64);
  EXPECT_EQ(first.ly, 40);
  EXPECT_EQ(first.sx, -1);
  EXPECT_EQ(first.sy, -1);
  EXPECT_EQ(first.diamonds1, 3);
  EXPECT_EQ(first.at(2, 1), ROCK);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(first.at(x, 3), DIAMOND) << x;
  EXPECT_EQ(count(first, DIRT), 64 * 40 - 4);

  Level cleared;
  ASSERT_TRUE(r.saved("cleared", &cleared));
  EXPECT_EQ(count(cleared, DIRT), 64 * 40);
  EXPECT_EQ(cleared.diamonds1, 3);  // NEW clears the cells only

  EXPECT_EQ(gvtest::read_file(r.dir + "/custom/again.gvc"),
            gvtest::read_file(r.dir + "/custom/first.gvc"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/editor.png", "references/editor/editor_painted.png"));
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
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("fell", &l));
  EXPECT_EQ(l.at(5, 3), EMPTY);
  EXPECT_EQ(l.at(5, 4), 0x81);
  EXPECT_EQ(l.at(7, 4), 0x89);
  EXPECT_EQ(l.diamonds1, 0);
  Level found;
  ASSERT_TRUE(r.saved("found", &found));
  EXPECT_EQ(found.sx, 5 - 5);
  EXPECT_EQ(found.sy, 4 - 4);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/before.png", "references/editor/editor_tick_before.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/after.png", "references/editor/editor_tick_after.png"));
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
  ASSERT_TRUE(r.ended_by_quit());
  for (const ScrollCase& c : cases) {
    Level l;
    ASSERT_TRUE(r.saved(c.name, &l)) << c.name;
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
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("filled", &l));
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
  ASSERT_TRUE(r.ended_by_quit());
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
  ASSERT_TRUE(r.ended_by_quit());
  const int16_t views[][2] = {{1, 1}, {-3, 3}, {-3, 3}, {1, 1}};  // the end leaves the view
  for (int i = 0; i < 4; ++i) {
    Level l;
    ASSERT_TRUE(r.saved(steps[i], &l)) << steps[i];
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
  ASSERT_TRUE(r.ended_by_quit());
  Level refused, largest;
  ASSERT_TRUE(r.saved("refused", &refused));
  EXPECT_EQ(refused.lx, 64);
  EXPECT_EQ(refused.ly, 40);
  Level wrapped;
  ASSERT_TRUE(r.saved("wrapped", &wrapped));
  EXPECT_EQ(wrapped.lx, 64);
  EXPECT_EQ(wrapped.ly, 40);
  ASSERT_TRUE(r.saved("largest", &largest));
  EXPECT_EQ(largest.lx, 150);
  EXPECT_EQ(largest.ly, 150);
  EXPECT_EQ(largest.sx, -1);
  EXPECT_EQ(largest.sy, -1);
  EXPECT_EQ(count(largest, DIRT), 22500);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/too_big.png", "references/editor/editor_too_big.png"));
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
    gvtest::write_file(dir + "/custom/locked.gvc", "keep me");
    ASSERT_EQ(std::system(("chmod 444 " + dir + "/custom/locked.gvc").c_str()), 0);
  });
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_EQ(gvtest::read_file(r.dir + "/custom/locked.gvc"), "keep me");
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/refused.png",
                                        "references/editor/editor_save_refused.png"));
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
  s.click(250, 107);  // LOAD: the rock is not saved, go on without it
  s.key("n");
  s.key("enter");  // Enter at once
  s.shot("load_empty.png");
  s.key("space", 20);
  s.save("kept");
  s.quit();
  Session r = run_editor(s, [](const std::string& dir) {
    gvtest::write_file(dir + "/levels/.gvc", gvtest::read_file(dir + "/levels/1.gvc"));
  });
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_EQ(gvtest::read_file(r.dir + "/levels/.gvc"), gvtest::read_file(r.dir + "/levels/1.gvc"))
      << "SAVE wrote the hidden .gvc";
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/save_empty.png",
                                        "references/editor/editor_save_empty.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/load_empty.png",
                                        "references/editor/editor_load_empty.png"));
  Level kept;
  ASSERT_TRUE(r.saved("kept", &kept));
  EXPECT_EQ(kept.lx, 64) << "LOAD of the hidden .gvc changed the cave";
  EXPECT_EQ(kept.at(1, 1), ROCK);
}

// A name is one file of the custom levels' folder. SAVE and LOAD refuse a
// name that climbs out of it (back into the standard levels, or above the
// data directory) or holds a control character (a Tab), say why on the reason line, write and
// read nothing, and the cave stays as it is.
TEST(Editor, NamesOutOfTheCustomFolderAreRefusedBySaveAndLoad) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.click(250, 115);  // SAVE over the standard level 1
  s.type("..\\\\levels\\\\1");
  s.key("enter");
  s.shot("save_climbs.png");
  s.key("space", 20);
  s.save("../../fuite");
  s.click(250, 115);  // SAVE with a Tab typed into the name
  s.key("tab");
  s.type("echap");
  s.key("enter");
  s.shot("save_tab.png");
  s.key("space", 20);
  s.click(250, 107);  // LOAD of the standard level 1 (the rock not saved: n)
  s.key("n");
  s.type("..\\\\levels\\\\1");
  s.key("enter");
  s.shot("load_climbs.png");
  s.key("space", 20);
  s.save("kept");
  s.quit();
  std::string standard;
  Session r = run_editor(
      s, [&](const std::string& dir) { standard = gvtest::read_file(dir + "/levels/1.gvc"); });
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_EQ(gvtest::read_file(r.dir + "/levels/1.gvc"), standard) << "SAVE replaced level 1";
  EXPECT_FALSE(gvtest::file_exists(r.dir + "/../fuite.gvc"));
  EXPECT_FALSE(gvtest::file_exists(r.dir + "/custom/\techap.gvc"));
  EXPECT_FALSE(gvtest::file_exists(r.dir + "/custom/echap.gvc"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/save_climbs.png",
                                        "references/editor/editor_save_name_climbs.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/save_tab.png",
                                        "references/editor/editor_save_name_tab.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/load_climbs.png",
                                        "references/editor/editor_load_name_climbs.png"));
  Level kept = r.level("kept");
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.lx, 64) << "LOAD read the standard level";
  EXPECT_EQ(kept.at(1, 1), ROCK);
}

// Saves killed in an earlier run left hidden temporaries of custom levels
// and of rewritten blocks; the game removes them as it starts, and nothing
// else that only looks like them.
TEST(Editor, TheStartRemovesTheTemporariesOfKilledSaves) {
  Script s;
  s.enter_editor();
  s.quit();
  Session r = run_editor(s, [](const std::string& dir) {
    gvtest::write_file(dir + "/custom/.essai.gvc.a1B2c3", "half a level");
    gvtest::write_file(dir + "/gfx/.p3.vgi.ZZZZZZ", "");
    gvtest::write_file(dir + "/custom/.notes.txt.a1B2c3", "mine");
    gvtest::write_file(dir + "/levels/.1.gvc.a1B2c3", "not a folder the game writes");
  });
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_FALSE(gvtest::file_exists(r.dir + "/custom/.essai.gvc.a1B2c3"));
  EXPECT_FALSE(gvtest::file_exists(r.dir + "/gfx/.p3.vgi.ZZZZZZ"));
  EXPECT_TRUE(gvtest::file_exists(r.dir + "/custom/.notes.txt.a1B2c3"));
  EXPECT_TRUE(gvtest::file_exists(r.dir + "/levels/.1.gvc.a1B2c3"));
}

// With a data directory the game cannot write, saves go to the player's own
// directory: a name climbing out of it is refused there too, and nothing is
// written anywhere.
TEST(Editor, NamesOutOfThePlayersFolderAreRefused) {
  Script s;
  s.enter_editor();
  s.save("..\\\\..\\\\..\\\\fuite");
  s.save("gardé");
  s.quit();
  const std::string home = gvtest::make_temp_dir();
  Session r;
  r.dir = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_file(r.dir + "/input.gvs", s.text);
  ASSERT_EQ(std::system(("chmod a-w " + gvtest::shell_quote(r.dir)).c_str()), 0);
  gvtest::RunOptions opt;
  opt.cwd = r.dir;
  opt.env = {{"XDG_DATA_HOME", home + "/xdg"}};
  r.result = gvtest::run(GV_GRAVONITE_BIN, {"--headless", "--script", "input.gvs"}, opt);
  std::system(("chmod u+w " + gvtest::shell_quote(r.dir)).c_str());
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_FALSE(gvtest::file_exists(home + "/fuite.gvc")) << "the save left the player's folder";
  EXPECT_TRUE(gvtest::file_exists(home + "/xdg/gravonite/custom/gard\xc3\xa9.gvc"));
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
    gvtest::write_file(dir + "/custom/huge.gvc", huge);
    std::string marker("\x01\0\x02\0\x02\0\0\0\0\0\0\0\0\0\0\0\x0c\x0c\x0c\x0c", 20);
    gvtest::write_file(dir + "/custom/marker.gvc", marker);
    gvtest::write_file(dir + "/custom/court.gvc", std::string(1, '\0'));
  });
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("after", &l));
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
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/playing.png",
                                        "references/editor/editor_level_playing.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/finished.png",
                                        "references/editor/editor_level_finished.png"));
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
  ASSERT_TRUE(r.ended_by_quit());
  for (const RightClickCase& c : cases) {
    Level l;
    ASSERT_TRUE(r.saved(c.name, &l)) << c.name;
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
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("held", &l));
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
  ASSERT_TRUE(r.ended_by_quit());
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
  ASSERT_TRUE(r.ended_by_quit());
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
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("many", &l));
  EXPECT_EQ(l.diamonds1, 40000);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/count.png", "references/editor/editor_count_40000.png"));
}

}  // namespace

// ---------------------------------------------------------------- mends and extras

namespace {

// Ctrl (or Shift) held around one key.
void with_ctrl(Script& s, const std::string& key) {
  s.at(8, "press lctrl");
  s.key(key, 2);
  s.at(2, "release lctrl");
}

// A left-button drag over the cave from one cell to another (view at -1,
// -1) with a modifier held from before the press to after the release.
void drag_with(Script& s, const std::string& modifier, int c0, int r0, int c1, int r1) {
  const int x0 = 20 * (c0 + 1) + 2, y0 = 20 * (r0 + 1) + 2;
  const int x1 = 20 * (c1 + 1) + 2, y1 = 20 * (r1 + 1) + 2;
  s.mouse(x0, y0);
  if (!modifier.empty()) s.at(4, "press " + modifier);
  s.mouse(x0, y0, "left");
  s.mouse((x0 + x1) / 2, (y0 + y1) / 2, "left");
  s.mouse(x1, y1, "left");
  s.mouse(x1, y1, "none");
  if (!modifier.empty()) s.at(4, "release " + modifier);
}

// The click that answers No to the questions of NEW is made over the cave:
// the button is still held when the editor comes back, and must not paint.
TEST(EditorMends, TheClickThatAnswersADialogueDoesNotPaint) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.click(250, 125);  // NEW
  s.click(100, 100);  // no, keep the level
  s.save("kept");
  s.click(250, 125);           // NEW
  s.click(300, 170, "right");  // yes
  s.click(120, 60);            // no, keep the size: the cave is cleared
  s.save("cleared");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  for (const char* name : {"kept", "cleared"}) {
    Level l;
    ASSERT_TRUE(r.saved(name, &l)) << name;
    EXPECT_EQ(count(l, ROCK), 0) << name;
    EXPECT_EQ(count(l, DIRT), 64 * 40) << name;
  }
}

// The pixels of screen rows y0 to y1 - 1 of a picture.
std::vector<uint32_t> band(const std::string& path, int y0, int y1) {
  Screen screen = read_screen(path);
  std::vector<uint32_t> pixels;
  if (screen.scale == 0) return pixels;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < 320; ++x) pixels.push_back(screen.at(x, y));
  return pixels;
}

// The shipped configuration keeps custom levels in a folder of their own: a
// level saved as "1" does not replace the first standard level.
TEST(EditorMends, SavingAsOneLeavesTheStandardLevelAlone) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.save("1");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  const std::string shipped = gvtest::read_file(std::string(GV_DATA_DIR) + "/levels/1.gvc");
  ASSERT_FALSE(shipped.empty());
  EXPECT_TRUE(gvtest::read_file(r.dir + "/levels/1.gvc") == shipped);
  Level mine;
  ASSERT_TRUE(r.saved("1", &mine));
  EXPECT_EQ(mine.at(1, 1), ROCK);
}

// Sizes and quotas the five-character fields read beyond 16 bits.
TEST(EditorMends, SizesAndQuotasAreNotWrappedIn16Bits) {
  Script s;
  s.enter_editor();
  auto new_size = [&s](const std::string& x, const std::string& y) {
    s.click(250, 125);
    s.click(300, 170, "right");
    s.click(300, 170, "right");
    s.type(x);
    s.key("enter");
    s.type(y);
    s.key("enter");
  };
  const char* wrapped[][2] = {{"70000", "1"}, {"65537", "1"}, {"1", "65600"}, {"22501", "1"}};
  int i = 0;
  for (auto& size : wrapped) {
    new_size(size[0], size[1]);
    s.shot("too_big" + std::to_string(i) + ".png");
    s.key("space", 20);
    s.click(300, 170, "left");  // asked again: keep the size
    s.save("size" + std::to_string(i++));
  }
  new_size("22500", "1");
  s.save("widest");
  s.click(250, 143);  // PARAMS
  s.type("-5");
  s.key("enter");
  s.type("70000");  // asked again
  s.key("enter");
  s.shot("quota_again.png");
  s.type("7");  // asked again: a usable count
  s.key("enter");
  s.save("quota");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  for (int k = 0; k < i; ++k) {
    Level l;
    ASSERT_TRUE(r.saved("size" + std::to_string(k), &l)) << k;
    EXPECT_EQ(l.lx, 64) << wrapped[k][0];
    EXPECT_EQ(l.ly, 40) << wrapped[k][0];
    // The refusal's two lines (rows 80 to 95) as for 151 x 150.
    EXPECT_EQ(band(r.dir + "/too_big" + std::to_string(k) + ".png", 80, 96),
              band(std::string(GV_TEST_DIR) + "/references/editor/editor_too_big.png", 80, 96))
        << wrapped[k][0];
  }
  Level widest;
  ASSERT_TRUE(r.saved("widest", &widest));
  EXPECT_EQ(widest.lx, 22500);
  EXPECT_EQ(widest.ly, 1);
  Level quota;
  ASSERT_TRUE(r.saved("quota", &quota));
  EXPECT_EQ(quota.diamonds1, 7);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/quota_again.png",
                                        "references/editor/editor_quota_again.png"));
}

// With the sound on every painted cell beeps for two frames, and a quick
// hand moves the pointer several cells between two looks at the mouse: every
// cell on the way between the positions seen is painted all the same.
TEST(EditorMends, AFastDragPaintsEveryCellOnItsWay) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.mouse(62, 82);
  s.mouse(62, 82, "left", 4);    // cell (2, 3)
  s.mouse(142, 82, "left", 4);   // (6, 3)
  s.mouse(142, 142, "left", 4);  // (6, 6)
  s.mouse(82, 182, "left", 4);   // (3, 8): a slanted line
  s.mouse(82, 182, "none");
  s.save("drag");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("drag", &l));
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(l.at(x, 3), ROCK) << x;
  for (int y = 3; y <= 6; ++y) EXPECT_EQ(l.at(6, y), ROCK) << y;
  const int slant[][2] = {{6, 6}, {5, 7}, {4, 7}, {3, 8}};  // from (6, 6) to (3, 8)
  for (auto& c : slant) EXPECT_EQ(l.at(c[0], c[1]), ROCK) << c[0] << "," << c[1];
  EXPECT_EQ(count(l, ROCK), 5 + 3 + 3);
}

// Every kind of change is one undo step, and a redo puts it back.
TEST(EditorUndo, EachChangeIsOneStepBackAndForth) {
  Script s;
  s.enter_editor();
  s.save("s0");  // 64 x 40 of DIRT
  s.select(ROCK);
  s.mouse(62, 82);
  s.mouse(62, 82, "left");
  s.mouse(102, 82, "left");  // one stroke of three cells
  s.mouse(102, 82, "none");
  s.save("s1");
  s.select(DIAMOND);
  s.key("e");
  s.save("s2");
  s.click(250, 143);  // PARAMS
  s.type("12");
  s.key("enter");
  s.save("s3");
  s.click(250, 125);  // NEW with a size of its own
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.type("20");
  s.key("enter");
  s.type("10");
  s.key("enter");
  s.save("s4");
  s.load("s1");
  s.save("s5");
  s.select(EMPTY);
  s.paint(3, 4);  // a cell under the rock of the stroke
  s.key("t");     // the rock falls
  s.save("s6");
  // Back to the start, then forward again, saving each state: "x" is s6
  // before the tick (the EMPTY painted, the rock not fallen yet).
  const char* const back[] = {"x", "s5", "s4", "s3", "s2", "s1", "s0", "s0"};
  const char* const forward[] = {"s1", "s2", "s3", "s4", "s5", "x", "s6", "s6"};
  for (int k = 0; k < 8; ++k) {
    with_ctrl(s, "z");
    s.save("u" + std::to_string(k));
  }
  for (int k = 0; k < 8; ++k) {
    with_ctrl(s, "y");
    s.save("r" + std::to_string(k));
  }
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  auto state = [&r](const std::string& name) {
    Level l = r.level(name);
    EXPECT_TRUE(l.ok) << name;
    return std::make_tuple(l.lx, l.ly, l.diamonds1, l.cells);
  };
  Level u0;
  ASSERT_TRUE(r.saved("u0", &u0));
  EXPECT_EQ(u0.at(3, 3), ROCK);
  EXPECT_EQ(u0.at(3, 4), EMPTY);
  for (int k = 1; k < 8; ++k) EXPECT_EQ(state("u" + std::to_string(k)), state(back[k])) << k;
  for (int k = 0; k < 8; ++k) {
    if (std::string(forward[k]) == "x")
      EXPECT_EQ(state("r" + std::to_string(k)), state("u0")) << k;
    else
      EXPECT_EQ(state("r" + std::to_string(k)), state(forward[k])) << k;
  }
  Level s3 = r.level("s3"), s4 = r.level("s4");
  EXPECT_EQ(s3.diamonds1, 12);
  EXPECT_EQ(s4.lx, 20);
  EXPECT_EQ(s4.ly, 10);
}

// The history holds 256 steps: after a fill and 297 strokes, 256 undos leave
// the fill and the first 41 strokes, and one more undo changes nothing.
TEST(EditorUndo, TheHistoryHolds256Steps) {
  constexpr uint8_t STEEL = 0x0c;
  const uint8_t passes[] = {EMPTY, DIAMOND, ROCK};
  Script s;
  s.enter_editor();
  s.select(STEEL);
  s.key("e");
  // 99 cells of the view (cave columns 0..10, rows 0..8), painted three
  // times over with another block: each stroke changes one cell.
  for (int i = 0; i < 297; ++i) {
    if (i % 99 == 0) s.select(passes[i / 99]);
    s.paint(i % 99 % 11, i % 99 / 11);
  }
  s.save("all");
  for (int i = 0; i < 256; ++i) with_ctrl(s, "z");
  s.save("undone");
  with_ctrl(s, "z");
  s.save("more");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  Level all = r.level("all"), undone = r.level("undone"), more = r.level("more");
  ASSERT_TRUE(all.ok && undone.ok && more.ok);
  EXPECT_EQ(all.at(10, 8), ROCK);
  for (int i = 0; i < 99; ++i) EXPECT_EQ(undone.at(i % 11, i / 11), i <= 40 ? EMPTY : STEEL) << i;
  EXPECT_EQ(count(undone, STEEL), 64 * 40 - 41);
  EXPECT_EQ(more.cells, undone.cells);
}

// Shift and a drag fill the rectangle from the press to the release (one
// undo step); Ctrl and a drag copy it, and v pastes it at the cell under the
// pointer, cut where the cave ends.
TEST(EditorAreas, FillCopyAndPasteRectangles) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.mouse(62, 62);
  s.at(4, "press lshift");
  s.mouse(62, 62, "left");    // cell (2, 2)
  s.mouse(122, 102, "left");  // (5, 4)
  s.shot("marking.png");
  s.mouse(122, 102, "none");
  s.at(4, "release lshift");
  s.save("filled");
  s.select(DIAMOND);
  s.paint(2, 2);                      // the copy holds a diamond in its corner
  drag_with(s, "lctrl", 4, 3, 2, 2);  // 3 x 2 cells, marked from the other corner
  s.save("copied");                   // copying changes nothing
  s.mouse(182, 162);                  // cell (8, 7)
  s.key("v");
  s.mouse(2, 2);  // cell (-1, -1): not in the cave, nothing pasted
  s.key("v");
  s.save("pasted");
  with_ctrl(s, "z");
  s.save("unpasted");
  with_ctrl(s, "z");  // the diamond
  with_ctrl(s, "z");  // the fill, at once
  s.save("unfilled");
  // Pasting at the last column keeps only what the cave holds.
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);
  s.key("6", 4);   // SX = 63: the cave's last column is the view's first
  s.mouse(2, 42);  // hot spot on view column 0, row 2: cell (63, 1)
  s.key("v");
  s.save("edge");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  Level filled;
  ASSERT_TRUE(r.saved("filled", &filled));
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 5; ++x) EXPECT_EQ(filled.at(x, y), ROCK) << x << "," << y;
  EXPECT_EQ(count(filled, ROCK), 12);
  Level copied = r.level("copied"), pasted = r.level("pasted");
  ASSERT_TRUE(copied.ok && pasted.ok);
  EXPECT_EQ(count(copied, ROCK), 11);
  EXPECT_EQ(count(copied, DIAMOND), 1);
  const uint8_t block[2][3] = {{DIAMOND, ROCK, ROCK}, {ROCK, ROCK, ROCK}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pasted.at(8 + x, 7 + y), block[y][x]) << x << "," << y;
  EXPECT_EQ(count(pasted, ROCK), 11 + 5);
  EXPECT_EQ(r.level("unpasted").cells, copied.cells);
  EXPECT_EQ(count(r.level("unfilled"), DIRT), 64 * 40);
  Level edge;
  ASSERT_TRUE(r.saved("edge", &edge));
  EXPECT_EQ(edge.at(63, 1), DIAMOND);
  EXPECT_EQ(edge.at(63, 2), ROCK);
  EXPECT_EQ(edge.at(0, 2), DIRT);  // nothing runs on into the next row
  EXPECT_EQ(count(edge, DIRT), 64 * 40 - 2);
  // While marking, the rectangle's outline shows over the view.
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/marking.png", "references/editor/editor_marking.png"));
}

// p plays the cave as it is being edited; the game's end or Escape brings
// back the editor with the cave, its counts and the view as they were.
TEST(EditorTestPlay, PlaysTheCaveAndGivesItBackUnchanged) {
  Script s;
  s.enter_editor();
  s.select(0x06);  // START1
  s.paint(2, 2);
  s.select(0x08);  // EXIT_DOOR, open at once: the level asks for no diamond
  s.paint(4, 2);
  s.save("before");  // the game digs (3, 2) and takes the start away
  s.key("p");
  s.shot("playing.png");
  s.at(60, "press right");  // dig (3, 2), then walk into the exit
  s.at(40, "release right");
  s.shot("finished.png");
  s.key("space", 100);
  s.at(120, "mouse 20 20 none");
  s.shot("back.png");
  s.save("after_end");
  s.key("p");
  s.at(60, "press right");
  s.at(7, "release right");
  s.key("esc", 40);  // Escape during the game
  s.at(120, "mouse 20 20 none");
  s.save("after_escape");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  const std::string before = gvtest::read_file(r.dir + "/custom/before.gvc");
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(gvtest::read_file(r.dir + "/custom/after_end.gvc") == before);
  EXPECT_TRUE(gvtest::read_file(r.dir + "/custom/after_escape.gvc") == before);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/playing.png", "references/editor/editor_test_play.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/finished.png",
                                        "references/editor/editor_test_finished.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/back.png", "references/editor/editor_test_back.png"));
}

// With two players in the options, p plays the split screen and asks for a
// start for each player.
TEST(EditorTestPlay, TwoPlayersAsTheOptionsSay) {
  Script s;
  // Main menu: "<Options>" is the fourth item, "Nombre de joueurs:" the third
  // option; Escape goes back to the menu on "<Options>", two above the editor.
  s.key("down", 150);
  s.key("down");
  s.key("down");
  s.key("enter");
  s.key("down", 120);
  s.key("down");
  s.key("enter");
  s.key("esc", 30);
  s.key("up", 120);
  s.key("up");
  s.key("enter");
  s.at(120, "mouse 20 20 none");
  s.select(0x06);  // START1
  s.paint(2, 2);
  s.key("p");
  s.shot("no_start2.png");
  s.key("space", 20);
  s.select(0x07);  // START2
  s.paint(2, 5);
  s.save("duo");
  s.key("p");
  s.at(200, "shot split.png");
  s.key("esc", 10);
  s.at(120, "mouse 20 20 none");
  s.save("duo_after");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  const std::string before = gvtest::read_file(r.dir + "/custom/duo.gvc");
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(gvtest::read_file(r.dir + "/custom/duo_after.gvc") == before);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/no_start2.png",
                                        "references/editor/editor_no_start2.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/split.png", "references/editor/editor_test_split.png"));
}

// A cave the game cannot start gets a beep and a message, and stays.
TEST(EditorTestPlay, ACaveWithoutAStartIsNotPlayed) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(3, 3);
  s.key("p");
  s.shot("no_start.png");
  s.key("space", 20);
  s.save("stays");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  Level l;
  ASSERT_TRUE(r.saved("stays", &l));
  EXPECT_EQ(l.at(3, 3), ROCK);
  EXPECT_EQ(count(l, DIRT), 64 * 40 - 1);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/no_start.png", "references/editor/editor_no_start.png"));
}

// After "OK.Niveau sauvegard\x82..." a save lists what the level lacks, one
// line per problem; the file is written all the same.
TEST(EditorSave, TheSavedLevelIsCheckedAndSavedAllTheSame) {
  Script s;
  s.enter_editor();
  auto save_and_shoot = [&s](const std::string& name) {
    s.click(250, 115);
    s.type(name);
    s.key("enter");
    s.shot(name + ".png");
    s.key("space", 20);
  };
  s.click(250, 143);  // PARAMS: one diamond, none in the cave
  s.type("1");
  s.key("enter");
  save_and_shoot("lacking");  // no start, no exit, quota, open edge
  // A level with nothing to say: a steel frame, a start, an exit, the quota.
  s.click(250, 125);  // NEW, 5 x 4
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.type("5");
  s.key("enter");
  s.type("4");
  s.key("enter");
  s.select(0x0c);
  s.key("e");
  s.select(0x06);
  s.paint(1, 1);
  s.select(0x08);
  s.paint(2, 1);
  s.select(DIAMOND);
  s.paint(3, 2);
  save_and_shoot("sound");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_TRUE(r.level("lacking").ok);
  Level sound;
  ASSERT_TRUE(r.saved("sound", &sound));
  EXPECT_EQ(sound.lx, 5);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/lacking.png", "references/editor/editor_save_warns.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/sound.png", "references/editor/editor_save_clean.png"));
}

// F1 shows the keys and the mouse on one screen; any key brings the editor
// back as it was.
TEST(EditorHelp, F1ShowsTheKeysAndAnyKeyReturns) {
  Script s;
  s.enter_editor();
  s.mouse(150, 150);
  s.shot("editor.png");
  s.key("f1");
  s.shot("help.png");
  s.key("space", 20);
  s.mouse(150, 150);
  s.shot("again.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/help.png", "references/editor/editor_help.png"));
  EXPECT_EQ(gvtest::read_file(r.dir + "/again.png"), gvtest::read_file(r.dir + "/editor.png"));
}

}  // namespace

// ---------------------------------------------------------------- prompts that can be left

namespace {

// The level files of the custom folder (a name that ends in .gvc, whatever
// comes before it), sorted.
std::vector<std::string> custom_files(const Session& r) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(r.dir + "/custom"))
    if (e.path().extension() == ".gvc") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Escape at every question of SAVE, LOAD, PARAMS and NEW leaves it and
// changes nothing (no file, no count, no cell, no size); an empty count
// keeps the old one. The level saved before and after is the same file.
TEST(EditorPrompts, EscapeLeavesEveryQuestionAndChangesNothing) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.click(250, 143);  // PARAMS: 5
  s.type("5");
  s.key("enter");
  s.save("base");
  s.click(250, 115);  // SAVE, Escape, then Enter in the editor
  s.key("esc");
  s.key("enter");
  s.click(250, 107);  // LOAD, Escape
  s.key("esc");
  s.click(250, 143);  // PARAMS, Escape
  s.key("esc");
  s.click(250, 143);  // PARAMS, Enter at once: the count stays
  s.key("enter");
  s.click(250, 125);  // NEW, yes, Escape at the dimensions question
  s.click(300, 170, "right");
  s.key("esc");
  s.click(250, 125);  // NEW, yes, yes, Escape at the width
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.key("esc");
  s.click(250, 125);  // NEW, yes, yes, 10, Escape at the height
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.type("10");
  s.key("enter");
  s.key("esc");
  s.click(250, 125);  // NEW, Escape at "Etes vous certain"
  s.key("esc");
  s.save("after");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level base = r.level("base");
  ASSERT_TRUE(base.ok);
  EXPECT_EQ(base.diamonds1, 5);
  EXPECT_EQ(base.at(1, 1), ROCK);
  EXPECT_EQ(gvtest::read_file(r.dir + "/custom/after.gvc"),
            gvtest::read_file(r.dir + "/custom/base.gvc"));
  EXPECT_EQ(custom_files(r), (std::vector<std::string>{"after.gvc", "base.gvc", "duo.gvc"}));
}

// A size that cannot be one says why and is asked again; an empty answer
// keeps the width or height the level has.
TEST(EditorPrompts, BadSizesSayWhyAndAnEmptyAnswerKeepsTheSize) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.click(250, 125);  // NEW: the rock is not saved, go on; yes, yes
  s.key("n");
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.type("0");
  s.key("enter");
  s.shot("zero.png");
  s.type("-5");
  s.key("enter");
  s.shot("negative.png");
  s.type("abc");
  s.key("enter");
  s.shot("letters.png");
  s.key("enter");  // the width stays 64
  s.type("x");
  s.key("enter");
  s.shot("height_letters.png");
  s.type("25");
  s.key("enter");
  s.save("wide");
  s.click(250, 125);  // NEW, yes, yes: the width 20, the height as it is
  s.click(300, 170, "right");
  s.click(300, 170, "right");
  s.type("20");
  s.key("enter");
  s.key("enter");
  s.save("narrow");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level wide = r.level("wide");
  ASSERT_TRUE(wide.ok);
  EXPECT_EQ(wide.lx, 64);
  EXPECT_EQ(wide.ly, 25);
  EXPECT_EQ(count(wide, DIRT), 64 * 25);
  Level narrow = r.level("narrow");
  ASSERT_TRUE(narrow.ok);
  EXPECT_EQ(narrow.lx, 20);
  EXPECT_EQ(narrow.ly, 25);
  EXPECT_TRUE(gvtest::read_file(r.dir + "/negative.png") == gvtest::read_file(r.dir + "/zero.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/zero.png", "references/editor/editor_size_zero.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/letters.png",
                                        "references/editor/editor_size_letters.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/height_letters.png",
                                        "references/editor/editor_height_letters.png"));
}

// Escape at "<Autre niveau>"'s name goes back to the play submenu, as it was.
TEST(EditorPrompts, EscapeAtTheOtherLevelsNameGoesBackToThePlaySubmenu) {
  Script s;
  s.key("down", 150);
  s.key("down");
  s.key("enter", 30);  // <Jouer>
  s.at(60, "shot submenu.png");
  s.key("enter", 30);  // <Autre niveau>
  s.type("duo");
  s.key("esc");
  s.shot("back.png");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  const std::string submenu = gvtest::read_file(r.dir + "/submenu.png");
  ASSERT_FALSE(submenu.empty());
  EXPECT_TRUE(gvtest::read_file(r.dir + "/back.png") == submenu);
}

// ---------------------------------------------------------------- no work lost without a question

namespace {

// Back in the editor from the main menu (after the editor's fade), where the
// menu keeps the editor's item.
void leave_and_come_back(Script& s) {
  s.at(80, "press enter");
  s.at(2, "release enter");
  s.at(120, "mouse 20 20 none");
}

}  // namespace

// Escape and EXIT ask about changes not saved: Escape stays, n leaves them
// unsaved, o saves them (asking a name the level does not have yet). The
// history stays with the cave: back in the editor, Ctrl+Z takes the last
// change back.
TEST(EditorQuestions, LeavingAsksAndTheHistoryStays) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.key("esc");
  s.shot("question.png");
  s.key("esc");  // stay
  s.mouse(150, 150);
  s.shot("stayed.png");
  s.key("esc");
  s.key("n", 12);  // leave it unsaved
  leave_and_come_back(s);
  s.paint(2, 2);
  with_ctrl(s, "z");  // the second rock
  with_ctrl(s, "z");  // the first, from before the visit
  with_ctrl(s, "y");
  s.click(250, 134);  // EXIT: o, a name, saved
  s.key("o");
  s.type("mine");
  s.key("enter");
  s.key("space", 20);
  leave_and_come_back(s);
  s.key("esc");  // nothing new: no question
  leave_and_come_back(s);
  s.select(DIAMOND);
  s.paint(3, 3);
  s.click(250, 107);  // LOAD asks: o saves under the level's own name
  s.key("o");
  s.shot("saved_by_name.png");
  s.key("space", 20);
  s.key("esc");  // the load itself is left
  s.paint(4, 4);
  s.click(250, 125);  // NEW asks too: n, then the NEW of the design
  s.key("n");
  s.click(300, 170, "right");
  s.click(300, 170, "left");
  s.save("cleared");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/question.png",
                                        "references/editor/editor_unsaved_question.png"));
  Level mine = r.level("mine");
  ASSERT_TRUE(mine.ok);
  EXPECT_EQ(mine.at(1, 1), ROCK) << "the redo of the first rock";
  EXPECT_EQ(mine.at(2, 2), DIRT) << "the undo of the second";
  EXPECT_EQ(mine.at(3, 3), DIAMOND) << "LOAD's save under the name";
  EXPECT_EQ(mine.at(4, 4), DIRT);
  Level cleared = r.level("cleared");
  ASSERT_TRUE(cleared.ok);
  EXPECT_EQ(count(cleared, DIRT), 64 * 40);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/saved_by_name.png",
                                        "references/editor/editor_saved_by_name.png"));
}

// "Je pars!!!" asks when the editor still holds changes not saved: Escape
// goes back to the menu, o saves (and the game ends), n ends without.
TEST(EditorQuestions, TheExitDialogueAsksForTheEditorsWork) {
  struct Case {
    const char* what;
    const char* answer;
    int exit_code;
    bool saved;
  } cases[] = {
      {"Escape stays", "esc", 4, false},
      {"o saves", "o", 1, true},
      {"n quits without", "n", 1, false},
  };
  for (const Case& c : cases) {
    Script s;
    s.enter_editor();
    s.select(ROCK);
    s.paint(1, 1);
    s.key("esc");
    s.key("n", 12);
    s.key("down", 80);  // the editor, the play submenu, the options, the exit
    s.key("down");
    s.key("down");
    s.key("enter");
    s.key("down", 30);  // "Je pars!!!"
    s.key("enter");
    s.at(30, "shot question.png");
    s.key(c.answer);
    s.type("quit");
    s.key("enter");
    s.key("space", 20);
    s.at(300, "quit");  // after the fade of the end
    Session r = run_editor(s);
    EXPECT_EQ(r.result.exit_code, c.exit_code) << c.what << r.result.err;
    Level l = r.level("quit");
    EXPECT_EQ(l.ok, c.saved) << c.what;
    if (c.saved) {
      EXPECT_EQ(l.at(1, 1), ROCK) << c.what;
    }
    EXPECT_TRUE(gvtest::matches_reference(r.dir + "/question.png",
                                          "references/editor/editor_quit_question.png"))
        << c.what;
  }
}

// A game from the play submenu puts its own cave in the editor: the work not
// saved is asked about first; then the history of the cave before is gone,
// and Ctrl+Z does not bring it back.
TEST(EditorQuestions, AGamePlayedInBetweenStartsAFreshHistory) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.key("esc");
  s.key("n", 12);
  s.key("down", 80);  // <Jouer>, <Niveaux Standards>
  s.key("enter");
  s.key("up", 40);
  s.key("enter", 20);
  s.at(30, "shot asked.png");  // the rock is not saved: asked again, n
  s.key("n");
  s.key("esc", 310);  // leave the game, and "Continuer(O/N)?"
  s.key("n", 70);
  s.key("up", 90);  // the editor
  s.key("enter");
  s.at(120, "mouse 20 20 none");
  s.save("played");
  with_ctrl(s, "z");
  s.save("undone");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  const std::string played = gvtest::read_file(r.dir + "/custom/played.gvc");
  ASSERT_FALSE(played.empty());
  EXPECT_NE(gvtest::parse_saved_level(played).at(1, 1), ROCK)
      << "the editor did not show the played cave";
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/asked.png",
                                        "references/editor/editor_quit_question.png"));
  EXPECT_EQ(gvtest::read_file(r.dir + "/custom/undone.gvc"), played);
}

// ---------------------------------------------------------------- where you are in the cave

// The panel names the selected block and the cell under the hot spot, or
// gives the cave's size while the pointer is over the panel.
TEST(EditorInfo, ThePanelNamesTheBlockTheCellAndTheSize) {
  Script s;
  s.enter_editor();
  s.select(DIAMOND);
  s.mouse(20 * 4 + 2, 20 * 3 + 2);  // cell (3, 2)
  s.shot("cell.png");
  s.mouse(290, 170);
  s.shot("size.png");
  s.quit();
  Session r = run_editor(s, {}, Panel::Info);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/cell.png", "references/editor/editor_info_cell.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/size.png", "references/editor/editor_info_size.png"));
}

// f frames the cell it found; past the last one the panel says "Fin!" and
// the next f starts from the first again; a block not in the cave gives
// "Absent!". g lays a grid over the view and takes it away again.
TEST(EditorInfo, TheSearchFramesWhatItFindsAndSaysWhenItStartsOver) {
  Script s;
  s.enter_editor();
  s.select(DIAMOND);
  s.paint(2, 2);
  s.paint(6, 5);
  s.mouse(290, 170);
  s.shot("before.png");
  s.key("f");
  s.shot("found.png");
  s.save("first");
  s.key("f");
  s.key("f");  // no third diamond
  s.shot("end.png");
  s.save("end");
  s.key("f");
  s.save("again");
  s.select(0x13);  // BALL: none in the cave
  s.key("f");
  s.shot("absent.png");
  s.key("g");
  s.shot("grid.png");
  s.key("g");
  s.shot("no_grid.png");
  s.quit();
  Session r = run_editor(s, {}, Panel::Info);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level first = r.level("first"), end = r.level("end"), again = r.level("again");
  ASSERT_TRUE(first.ok && end.ok && again.ok);
  EXPECT_EQ(std::make_pair(first.sx, first.sy), std::make_pair(int16_t(-3), int16_t(-2)));
  EXPECT_EQ(std::make_pair(end.sx, end.sy), std::make_pair(int16_t(1), int16_t(1)));
  EXPECT_EQ(std::make_pair(again.sx, again.sy), std::make_pair(int16_t(-3), int16_t(-2)));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/found.png", "references/editor/editor_found.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/end.png", "references/editor/editor_found_end.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/absent.png", "references/editor/editor_absent.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/grid.png", "references/editor/editor_grid.png"));
  EXPECT_FALSE(gvtest::read_file(r.dir + "/no_grid.png") == gvtest::read_file(r.dir + "/grid.png"));
}

// Tab shows the whole cave; a click there brings that cell to the middle of
// the view; Tab or Escape go back with the view as it was.
TEST(EditorInfo, TheOverviewShowsTheWholeCaveAndAClickGoesThere) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(2, 2);
  s.key("tab");
  s.shot("overview.png");
  s.key("tab");
  s.save("tab_back");
  s.key("tab");
  s.key("esc");
  s.save("esc_back");
  s.key("tab");
  s.mouse(4 * 50 + 1, 4 * 30 + 1);  // 4 pixels a cell: cell (50, 30)
  s.mouse(4 * 50 + 1, 4 * 30 + 1, "left");
  s.mouse(4 * 50 + 1, 4 * 30 + 1, "none");
  s.save("jumped");
  s.key("tab");
  s.mouse(4 * 63 + 1, 4 * 39 + 1);  // the last cell: the view as far as it goes
  s.mouse(4 * 63 + 1, 4 * 39 + 1, "left");
  s.mouse(4 * 63 + 1, 4 * 39 + 1, "none");
  s.save("corner");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  for (const char* name : {"tab_back", "esc_back"}) {
    Level l = r.level(name);
    ASSERT_TRUE(l.ok) << name;
    EXPECT_EQ(std::make_pair(l.sx, l.sy), std::make_pair(int16_t(-1), int16_t(-1))) << name;
    EXPECT_EQ(l.at(2, 2), ROCK) << name;
  }
  Level jumped = r.level("jumped"), corner = r.level("corner");
  ASSERT_TRUE(jumped.ok && corner.ok);
  EXPECT_EQ(std::make_pair(jumped.sx, jumped.sy), std::make_pair(int16_t(44), int16_t(25)));
  EXPECT_EQ(std::make_pair(corner.sx, corner.sy), std::make_pair(int16_t(57), int16_t(34)));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/overview.png", "references/editor/editor_overview.png"));
}

// ---------------------------------------------------------------- keys on any keyboard

// Ctrl and the key that types z on the player's layout undoes (on AZERTY it
// is the key a US keyboard has w on: the press carries the layout's "z");
// the top-row keys of 8 2 4 6 scroll by five whatever they type there.
TEST(EditorKeys, CtrlFollowsTheLayoutsLetterAndTheTopRowScrolls) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(2, 2);
  s.at(8, "press lctrl");
  s.at(2, "press w 0x7a");  // AZERTY: Z
  s.at(2, "release w");
  s.at(2, "release lctrl");
  s.save("undone");
  s.at(8, "press lctrl");
  s.at(2, "press y 0x79");
  s.at(2, "release y");
  s.at(2, "release lctrl");
  s.save("redone");
  s.at(8, "press lctrl");
  s.at(2, "press z 0x77");  // AZERTY: W, no undo
  s.at(2, "release z");
  s.at(2, "release lctrl");
  s.save("kept");
  s.at(8, "press 8 0x5f");  // AZERTY's _ 8 key, unshifted
  s.at(2, "release 8");
  s.at(8, "press 6 0x2d");  // - 6
  s.at(2, "release 6");
  s.save("scrolled");
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level undone = r.level("undone"), redone = r.level("redone"), kept = r.level("kept");
  Level scrolled = r.level("scrolled");
  ASSERT_TRUE(undone.ok && redone.ok && kept.ok && scrolled.ok);
  EXPECT_EQ(undone.at(2, 2), DIRT);
  EXPECT_EQ(redone.at(2, 2), ROCK);
  EXPECT_EQ(kept.at(2, 2), ROCK);
  EXPECT_EQ(scrolled.sx, 4);
  EXPECT_EQ(scrolled.sy, -6) << "8 scrolls up by five";
}

// ---------------------------------------------------------------- levels found by picking them

namespace {

// A standard folder of three levels with titles of their own (copies of the
// shipped 1, 2 and 10), so the lists do not follow the shipped levels.
void three_standard_levels(const std::string& dir) {
  std::filesystem::create_directory(dir + "/std");
  for (const char* n : {"1", "2", "10"})
    gvtest::write_file(dir + "/std/" + n + ".gvc",
                       gvtest::read_file(dir + "/levels/" + n + ".gvc"));
  gvtest::write_file(dir + "/std/titles.txt", "1 Un\n2 Deux\n10 Dix\n");
  gvtest::write_file(dir + "/game.cfg",
                     gvtest::read_file(dir + "/game.cfg") + "\nLevels_path std\\\n");
}

}  // namespace

// LOAD lists the custom levels and the standard ones (marked *) with their
// size and diamonds; typing narrows the list, the arrows and Enter or a
// click pick; a name not in the list is opened as typed.
TEST(EditorPick, LoadListsTheLevelsAndTypingNarrowsThem) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.save("alpha");
  s.click(250, 107);  // LOAD
  s.shot("list.png");
  s.type("d");
  s.shot("narrowed.png");
  s.key("down");
  s.key("enter");  // duo
  s.key("space", 20);
  s.save("got_duo");
  s.click(250, 107);  // LOAD, the first row with the pointer: alpha
  s.mouse(100, 49);
  s.mouse(100, 49, "left");
  s.mouse(100, 49, "none");
  s.key("space", 20);
  s.save("got_alpha");
  s.click(250, 107);  // a name in no list
  s.type("nulle");
  s.key("enter");
  s.shot("absent.png");
  s.key("space", 20);
  s.quit();
  Session r = run_editor(s, three_standard_levels);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  Level duo = r.level("duo"), got_duo = r.level("got_duo"), got_alpha = r.level("got_alpha");
  ASSERT_TRUE(duo.ok && got_duo.ok && got_alpha.ok);
  EXPECT_EQ(got_duo.lx, duo.lx);
  EXPECT_TRUE(got_duo.cells == duo.cells);
  EXPECT_EQ(got_alpha.at(1, 1), ROCK);
  EXPECT_EQ(got_alpha.lx, 64);
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/list.png", "references/editor/editor_pick_list.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/narrowed.png",
                                        "references/editor/editor_pick_narrowed.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/absent.png", "references/editor/editor_load_absent.png"));
}

// A standard level picked in LOAD is read from the standard folder and kept
// read-only: saving it asks for a name and writes into the custom folder.
TEST(EditorPick, AStandardLevelIsReadOnly) {
  Script s;
  s.enter_editor();
  s.click(250, 107);  // LOAD: "1" narrows to *1 and *10; the first
  s.type("1");
  s.key("down");
  s.shot("standard_list.png");
  s.key("enter");
  s.shot("standard.png");
  s.key("space", 20);
  s.select(ROCK);
  s.paint(1, 1);
  s.key("esc");  // the question: o asks for a name
  s.key("o");
  s.type("mine1");
  s.key("enter");
  s.key("space", 20);
  s.at(60, "quit");
  Session r = run_editor(s, three_standard_levels);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  const std::string standard = gvtest::read_file(std::string(GV_DATA_DIR) + "/levels/1.gvc");
  EXPECT_TRUE(gvtest::read_file(r.dir + "/std/1.gvc") == standard);
  Level mine = r.level("mine1"), one = gvtest::parse_saved_level(standard);
  ASSERT_TRUE(mine.ok);
  EXPECT_EQ(mine.lx, one.lx);
  EXPECT_EQ(mine.ly, one.ly);
  EXPECT_EQ(count(mine, ROCK), count(one, ROCK) + 1) << "the rock painted on level 1";
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/standard_list.png",
                                        "references/editor/editor_pick_ones.png"));
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/standard.png",
                                        "references/editor/editor_pick_standard.png"));
}

// "<Autre niveau>" offers the same list: a standard level picked there is
// played from the standard folder.
TEST(EditorPick, TheOtherLevelPromptListsTheLevelsToo) {
  Script s;
  s.key("down", 150);
  s.key("down");
  s.key("enter", 30);  // <Jouer>
  s.key("enter", 60);  // <Autre niveau>
  s.at(40, "shot list.png");
  s.type("2");
  s.key("down");
  s.key("enter");
  s.shot("loaded.png");
  s.quit();
  Session r = run_editor(s, three_standard_levels);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/list.png", "references/editor/play_pick_list.png"));
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/loaded.png", "references/editor/play_pick_loaded.png"));
}

// Escape at the play submenu's question about the editor's work goes back to
// the submenu, and the work stays: back in the editor it is still there.
TEST(EditorQuestions, EscapeAtThePlaySubmenusQuestionKeepsTheWork) {
  Script s;
  s.enter_editor();
  s.select(ROCK);
  s.paint(1, 1);
  s.key("esc");
  s.key("n", 12);
  s.key("down", 80);  // <Jouer>
  s.key("enter");
  s.at(60, "shot submenu.png");
  s.key("enter", 12);  // <Autre niveau>: asked first
  s.at(30, "shot asked.png");
  s.key("esc");
  s.at(30, "shot back.png");
  s.key("down");  // <Exit>, then the editor again
  s.key("enter");
  s.key("up", 80);
  s.key("enter");
  s.at(120, "mouse 20 20 none");
  s.key("esc");  // still not saved: asked, o, a name
  s.key("o");
  s.type("kept");
  s.key("enter");
  s.key("space", 20);
  s.quit();
  Session r = run_editor(s);
  ASSERT_EQ(r.result.exit_code, 4) << r.result.err;
  const std::string submenu = gvtest::read_file(r.dir + "/submenu.png");
  ASSERT_FALSE(submenu.empty());
  EXPECT_TRUE(gvtest::read_file(r.dir + "/back.png") == submenu);
  EXPECT_TRUE(gvtest::matches_reference(r.dir + "/asked.png",
                                        "references/editor/editor_quit_question.png"));
  Level kept = r.level("kept");
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.at(1, 1), ROCK);
}
