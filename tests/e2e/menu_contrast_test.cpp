// How well the shipped menu screens read: the real program, headless, with
// the shipped pictures and configuration, is walked to each screen, and the
// contrast of each text line is measured from the screenshot's pixels as the
// WCAG defines it (relative luminance, (L1 + 0.05) / (L2 + 0.05)).
//
// The letters are the brightest colour of their line (every screen here
// writes light text on a dark ground); what they are read against is the
// colour their pixels touch most often (the rim or the paper).
#include <gtest/gtest.h>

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
};

class MenuContrast : public ::testing::TestWithParam<Screen> {};

TEST_P(MenuContrast, EveryLineReads) {
  const Screen& s = GetParam();
  if (!std::filesystem::exists(std::string(GV_DATA_DIR) + "/gfx/p_menu.vgi"))
    GTEST_SKIP() << "no shipped pictures in " << GV_DATA_DIR;
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  std::string cfg = gvtest::read_file(dir + "/game.cfg");
  const size_t at = cfg.find("Menu_type new");
  ASSERT_NE(at, std::string::npos) << "the shipped game.cfg no longer chooses the menu type";
  cfg.replace(at, 13, std::string("Menu_type ") + s.menu_type);
  gvtest::write_file(dir + "/game.cfg", cfg);
  const std::string shot = dir + "/screen.png";
  gvtest::write_file(dir + "/run.gvs", s.steps + "@+150 shot " + shot + "\n");
  gvtest::RunOptions opt;
  opt.timeout_seconds = 60;
  const gvtest::RunResult r = gvtest::run(
      GV_GRAVONITE_BIN, {"--headless", "--script", dir + "/run.gvs", "--data", dir}, opt);
  ASSERT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
  gvtest::Image img;
  std::string error;
  ASSERT_TRUE(gvtest::read_png(shot, &img, &error)) << error;
  ASSERT_EQ(img.width, 320);
  for (const Line& l : s.lines) {
    std::string how;
    const double c = text_contrast(img, l, &how);
    EXPECT_GE(c, l.at_least) << s.name << ": " << l.what << " (" << how << ")";
    std::printf("%s: %s %.2f:1 (%s)\n", s.name, l.what, c, how.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MenuContrast, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return i.param.name; });

}  // namespace
