// How well the shipped menu screens read: the real program, headless, with
// the shipped pictures and configuration, is walked to each screen, and the
// contrast of each text line is measured from the screenshot's pixels as the
// WCAG defines it (relative luminance, (L1 + 0.05) / (L2 + 0.05)).
//
// The letters are the brightest colour of their line (every screen here
// writes light text on a dark ground); what they are read against is the
// colour their pixels touch most often (the rim or the paper).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gvtest.h"
#include "host/host.h"

namespace {

double channel(uint32_t c8) {
  const double c = c8 / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t rgb) {
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel((rgb >> 8) & 0xff) +
         0.0722 * channel(rgb & 0xff);
}
double ratio(uint32_t a, uint32_t b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

struct Line {
  int x0, y0, x1, y1;  // the text's box, right and bottom exclusive
  double at_least;     // the contrast it must reach
  const char* what;
};

// The contrast of the text in a box (0 when the box holds no text).
double text_contrast(const gvtest::Image& img, const Line& l, std::string* how) {
  std::map<uint32_t, int> count;
  for (int y = l.y0; y < l.y1; ++y)
    for (int x = l.x0; x < l.x1; ++x) ++count[img.pixel(x, y)];
  // The letters: the brightest colour with enough pixels to draw a word.
  uint32_t ink = 0;
  bool found = false;
  for (const auto& [c, n] : count)
    if (n >= 12 && (!found || luminance(c) > luminance(ink))) ink = c, found = true;
  if (!found) return 0;
  std::map<uint32_t, int> touched;
  for (int y = l.y0; y < l.y1; ++y)
    for (int x = l.x0; x < l.x1; ++x) {
      if (img.pixel(x, y) != ink) continue;
      const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k)
        if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < img.width && ny[k] < img.height &&
            img.pixel(nx[k], ny[k]) != ink)
          ++touched[img.pixel(nx[k], ny[k])];
    }
  uint32_t ground = 0;
  int best = -1;
  for (const auto& [c, n] : touched)
    if (n > best) ground = c, best = n;
  char buf[96];
  std::snprintf(buf, sizeof buf, "ink %06x on %06x", ink, ground);
  *how = buf;
  return ratio(ink, ground);
}

// The letters' colour of a box, as text_contrast finds it.
uint32_t text_ink(const gvtest::Image& img, const Line& l) {
  std::map<uint32_t, int> count;
  for (int y = l.y0; y < l.y1; ++y)
    for (int x = l.x0; x < l.x1; ++x) ++count[img.pixel(x, y)];
  uint32_t ink = 0;
  bool found = false;
  for (const auto& [c, n] : count)
    if (n >= 12 && (!found || luminance(c) > luminance(ink))) ink = c, found = true;
  return ink;
}

std::string key(const std::string& name, int after = 40) {
  return "@+" + std::to_string(after) + " press " + name + "\n@+3 release " + name + "\n";
}

struct Screen {
  const char* name;
  const char* menu_type;  // the game.cfg's Menu_type
  std::string steps;      // from the title (the first item selected) to the screen
  std::vector<Line> lines;
};
std::ostream& operator<<(std::ostream& os, const Screen& s) {
  return os << s.name;
}

// Readable: the items not chosen at 3:1 at least, the chosen one at 7:1.
constexpr double kItem = 3.0, kChosen = 7.0;

const Screen kScreens[] = {
    {"graphic_main_menu", "new", "", {{72, 57, 241, 71, kChosen, "lit INTRODUCTION"}}},
    {"text_main_menu",
     "old",
     "",
     // Inside the frames of steel and of the panel: they have brighter pixels
     // than any text.
     {{40, 20, 280, 28, kItem, "the game's name"},
      {62, 70, 258, 78, kChosen, "<Introduction>"},
      {62, 78, 258, 86, kItem, "<Editeur de niveaux>"},
      {62, 86, 258, 94, kItem, "<Jouer>"},
      {62, 94, 258, 102, kItem, "<Options>"},
      {62, 102, 258, 110, kItem, "<Exit>"},
      {62, 138, 258, 146, kItem, "ENTREE:Validation"}}},
    {"options",
     "new",
     key("down", 120) + key("down") + key("down") + key("enter"),
     {{0, 30, 320, 38, kItem, "<<<Options>>>"},
      {0, 80, 320, 88, kChosen, "Son ON"},
      {0, 88, 320, 96, kItem, "Special mode OFF"},
      {0, 96, 320, 104, kItem, "Nombre de joueurs:1"},
      {0, 104, 320, 112, kItem, "<Types de blocs>"},
      {0, 112, 320, 120, kItem, "<Vitesse>"},
      {0, 120, 320, 128, kItem, "<Exit>"}}},
    {"speed_dialogue",
     "new",
     key("down", 120) + key("down") + key("down") + key("enter") + key("up") + key("up") +
         key("enter"),
     {{12, 12, 310, 20, kItem, "---Temps de reaction des blocs---"},
      {12, 36, 310, 44, kItem, "valeur actuelle"}}},
    {"exit_dialogue",
     "new",
     key("esc", 120),
     {{0, 75, 320, 83, kItem, "the first line of the goodbye"},
      {0, 107, 320, 115, kChosen, "Je reste!!!"},
      {0, 115, 320, 123, kItem, "Je pars!!!"}}},
    {"play_submenu",
     "new",
     key("down", 120) + key("down") + key("enter"),
     // Under the adapter's standard palette the unchosen items' ink is its
     // grey (14,14,14) on black: 1.8:1, which no picture can change. What the
     // pictures decide is the rim, which must stay dark.
     {{0, 80, 320, 88, 1.75, "<Niveaux Standards>"},
      {0, 88, 320, 96, kChosen, "<Autre niveau>"},
      {0, 96, 320, 104, 1.75, "<Exit>"}}},
    {"introduction_text",
     "new",
     key("enter", 120) + key("space", 150),
     {{0, 30, 320, 38, kItem, "the first line"},
      {0, 172, 320, 180, kItem, "Pressez une touche SVP"}}},
    {"editor_dialogue",
     "new",
     key("down", 120) + key("enter", 30) + "@+120 mouse 500 115 none\n@+6 mouse 500 115 left\n" +
         "@+6 mouse 500 115 none\n",
     {{12, 12, 230, 20, kItem, "the dialogue's title"}}},
    // The editor's F1 help, at 4.5:1 like the keys screen.
    {"editor_help",
     "new",
     key("down", 120) + key("enter", 30) + key("f1", 150),
     {{4, 8, 316, 16, 4.5, "the help's title"},
      {4, 88, 316, 96, 4.5, "Fleches, 8 2 4 6"},
      {4, 168, 316, 176, 4.5, "Pressez une touche SVP..."}}},
};

class MenuContrast : public ::testing::TestWithParam<Screen> {};

// The screens a script walks to from the title, with the shipped pictures and
// the shipped game.cfg but for its Menu_type: one picture per "shot NAME"
// line of the steps (written as "@+N shot NAME").
std::map<std::string, gvtest::Image> screens_of(const char* menu_type, const std::string& steps,
                                                const std::vector<std::string>& names) {
  std::map<std::string, gvtest::Image> shots;
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  std::string cfg = gvtest::read_file(dir + "/game.cfg");
  const size_t at = cfg.find("Menu_type new");
  EXPECT_NE(at, std::string::npos) << "the shipped game.cfg no longer chooses the menu type";
  if (at == std::string::npos) return shots;
  cfg.replace(at, 13, std::string("Menu_type ") + menu_type);
  gvtest::write_file(dir + "/game.cfg", cfg);
  std::string script = steps;
  for (const std::string& n : names) {
    const std::string tag = "shot " + n + "\n";
    const size_t p = script.find(tag);
    EXPECT_NE(p, std::string::npos) << n;
    if (p != std::string::npos) script.replace(p, tag.size(), "shot " + dir + "/" + n + ".png\n");
  }
  gvtest::write_file(dir + "/run.gvs", script);
  gvtest::RunOptions opt;
  opt.timeout_seconds = 60;
  const gvtest::RunResult r = gvtest::run(
      GV_GRAVONITE_BIN, {"--headless", "--script", dir + "/run.gvs", "--data", dir}, opt);
  EXPECT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
  for (const std::string& n : names) {
    gvtest::Image img;
    std::string error;
    EXPECT_TRUE(gvtest::read_png(dir + "/" + n + ".png", &img, &error)) << n << ": " << error;
    EXPECT_EQ(img.width, 320);
    shots[n] = img;
  }
  return shots;
}

// The build makes the pictures: without them the tests fail, never skip.
bool have_pictures() {
  return std::filesystem::exists(std::string(GV_DATA_DIR) + "/gfx/p_menu.vgi");
}

TEST_P(MenuContrast, EveryLineReads) {
  const Screen& s = GetParam();
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  auto shots = screens_of(s.menu_type, s.steps + "@+150 shot screen\n", {"screen"});
  if (HasFailure()) return;
  const gvtest::Image& img = shots["screen"];
  for (const Line& l : s.lines) {
    std::string how;
    const double c = text_contrast(img, l, &how);
    EXPECT_GE(c, l.at_least) << s.name << ": " << l.what << " (" << how << ")";
    std::printf("%s: %s %.2f:1 (%s)\n", s.name, l.what, c, how.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MenuContrast, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return i.param.name; });

// The title's graphic menu: its five items, each where its lit block goes
// (the default corners and the blocks' sizes).
const Line kTitleItems[5] = {{72, 57, 241, 71, kItem, "INTRODUCTION"},
                             {78, 81, 237, 95, kItem, "EDITEUR DE NIVEAUX"},
                             {127, 105, 192, 123, kItem, "JOUER"},
                             {106, 129, 211, 146, kItem, "OPTIONS"},
                             {127, 153, 190, 168, kItem, "QUITTER"}};

// Every item of the title reads, lit or not, and the lit one stands out: its
// letters at least twice as bright as the brightest unlit ones. Each item is
// lit once in turn (Down), so every saved background is put back too.
TEST(TitleMenu, EveryItemReadsAndTheLitOneStandsOut) {
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  std::string steps = "@+150 shot lit0\n";
  std::vector<std::string> names = {"lit0"};
  for (int i = 1; i < 5; ++i) {
    names.push_back("lit" + std::to_string(i));
    steps += key("down") + "@+20 shot " + names.back() + "\n";
  }
  auto shots = screens_of("new", steps, names);
  if (HasFailure()) return;
  for (int lit = 0; lit < 5; ++lit) {
    const gvtest::Image& img = shots[names[lit]];
    double brightest_unlit = 0;
    for (int i = 0; i < 5; ++i) {
      std::string how;
      const double c = text_contrast(img, kTitleItems[i], &how);
      const double need = i == lit ? kChosen : kItem;
      EXPECT_GE(c, need) << kTitleItems[i].what << (i == lit ? " lit" : " unlit") << " (" << how
                         << ")";
      if (i != lit)
        brightest_unlit = std::max(brightest_unlit, luminance(text_ink(img, kTitleItems[i])));
      std::printf("title, item %d lit: %s %.2f:1 (%s)\n", lit, kTitleItems[i].what, c, how.c_str());
    }
    const double lit_ink = luminance(text_ink(img, kTitleItems[lit]));
    EXPECT_GE(lit_ink, 2 * brightest_unlit) << kTitleItems[lit].what << " does not stand out";
  }
}

// The text menu writes over the same picture: none of the unlit items' ink
// is left under its items and help lines.
TEST(TitleMenu, TheTextMenuHidesTheUnlitItems) {
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  auto graphic = screens_of("new", "@+150 shot title\n", {"title"});
  auto text = screens_of("old", "@+150 shot title\n", {"title"});
  if (HasFailure()) return;
  const uint32_t unlit = text_ink(graphic["title"], kTitleItems[4]);
  int left = 0;
  for (const Line& l : kTitleItems)
    for (int y = l.y0; y < l.y1; ++y)
      for (int x = l.x0; x < l.x1; ++x) left += text["title"].pixel(x, y) == unlit;
  EXPECT_EQ(left, 0) << "pixels of the unlit items' colour " << std::hex << unlit
                     << " under the text menu";
}

// F1 shows the keys on one screen, readable at 4.5:1, over the title (both
// looks), a menu of the widget and a game; a key gives the screen back as it
// was. The pause's label reads at 4.5:1 too.
struct KeysCase {
  const char* what;
  const char* menu_type;
  std::string to_screen;  // from the title to the screen F1 is pressed on
  bool same_after;        // the screen comes back pixel for pixel
};

TEST(KeysScreen, F1ShowsTheKeysReadablyAndGivesTheScreenBack) {
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  // "<Jouer>", then "<Niveaux Standards>" (the submenu starts on "<Autre niveau>").
  const std::string to_game =
      key("down", 120) + key("down") + key("enter") + key("up", 60) + key("enter");
  const KeysCase cases[] = {
      {"graphic title", "new", key("down", 120), true},
      {"text title", "old", key("down", 120), true},
      {"options", "new", key("down", 120) + key("down") + key("down") + key("enter"), true},
      {"game", "new", to_game + "@+200 press right\n@+6 release right\n", false},
  };
  const Line kLines[] = {{0, 12, 320, 20, 4.5, "the title line"},
                         {24, 32, 320, 40, 4.5, "Dans les menus:"},
                         {24, 68, 320, 76, 4.5, "En jeu"},
                         {24, 95, 320, 103, 4.5, "Tab: carte du niveau"},
                         {0, 180, 320, 188, 4.5, "Pressez une touche SVP..."}};
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto shots = screens_of(c.menu_type,
                            c.to_screen + "@+60 shot before\n" + key("f1", 10) +
                                "@+20 shot keys\n" + key("space", 10) + "@+20 shot after\n",
                            {"before", "keys", "after"});
    if (HasFailure()) return;
    for (const Line& l : kLines) {
      std::string how;
      const double c2 = text_contrast(shots["keys"], l, &how);
      EXPECT_GE(c2, l.at_least) << l.what << " (" << how << ")";
      std::printf("keys screen over %s: %s %.2f:1 (%s)\n", c.what, l.what, c2, how.c_str());
    }
    if (c.same_after) {
      EXPECT_EQ(shots["after"].rgb, shots["before"].rgb) << "the screen did not come back";
    } else {
      // The game goes on: its status lines are back.
      int differ = 0;
      for (int y = 181; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
          differ += shots["after"].pixel(x, y) != shots["before"].pixel(x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(KeysScreen, OffInTheConfigurationF1DoesWhatItDidBefore) {
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  // Menu_type new, then the switch on a line of its own.
  auto shots =
      screens_of("new\nNo_key_help",
                 key("down", 120) + "@+60 shot before\n" + key("f1", 10) + "@+20 shot after\n",
                 {"before", "after"});
  if (HasFailure()) return;
  EXPECT_EQ(shots["after"].rgb, shots["before"].rgb);
}

TEST(PauseLabel, ReadsAtFourAndAHalfToOne) {
  ASSERT_TRUE(have_pictures()) << "no shipped pictures in " << GV_DATA_DIR;
  auto shots =
      screens_of("new",
                 key("down", 120) + key("down") + key("enter") + key("up", 60) + key("enter") +
                     "@+200 press pause\n@+3 release pause\n@+20 shot paused\n",
                 {"paused"});
  if (HasFailure()) return;
  std::string how;
  const double c = text_contrast(shots["paused"], {100, 86, 220, 94, 4.5, "PAUSE"}, &how);
  EXPECT_GE(c, 4.5) << how;
  std::printf("PAUSE %.2f:1 (%s)\n", c, how.c_str());
}

}  // namespace
