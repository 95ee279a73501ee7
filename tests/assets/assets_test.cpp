// The shipped pictures and configuration, as the build leaves them in the
// data directory: names, sizes, headers, and the palette's promises (map
// colours, cannon lamp, cycled range, menu greys).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Vgi {
  int w = 0, h = 0;
  std::array<uint8_t, 768> pal{};
  std::vector<uint8_t> px;
  bool ok = false;
  uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

std::string data(const std::string& rel) {
  return std::string(GV_DATA_DIR) + "/" + rel;
}

Vgi read_vgi(const std::string& rel) {
  Vgi v;
  std::ifstream in(data(rel), std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 773 || b[0] != 1) return v;
  v.w = b[1] | (b[2] << 8);
  v.h = b[3] | (b[4] << 8);
  if (b.size() != 773 + size_t(v.w) * v.h) return v;
  std::copy(b.begin() + 5, b.begin() + 773, v.pal.begin());
  v.px.assign(b.begin() + 773, b.end());
  v.ok = true;
  return v;
}

std::array<int, 3> entry(const Vgi& v, int i) {
  return {v.pal[i * 3], v.pal[i * 3 + 1], v.pal[i * 3 + 2]};
}

// The configured cycled range [begin, end) of the shipped game.cfg.
void shift_range(int* beg, int* end, int* on) {
  std::ifstream in(data("game.cfg"));
  std::string line;
  *beg = *end = *on = 0;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string key;
    int v = 0;
    ss >> key >> v;
    if (key == "Shift_begin") *beg = v;
    if (key == "Shift_end") *end = v;
    if (key == "Shift") *on = v;
  }
}

bool uses(const Vgi& v, int idx) {
  for (uint8_t p : v.px)
    if (p == idx) return true;
  return false;
}

}  // namespace

TEST(Assets, EveryPictureHasItsNameSizeAndHeader) {
  struct Want {
    std::string name;
    int w, h;
  };
  std::vector<Want> want;
  for (int n = 0; n <= 30; ++n) want.push_back({"gfx/p" + std::to_string(n) + ".vgi", 20, 20});
  want.push_back({"gfx/p_star.vgi", 20, 20});
  want.push_back({"gfx/p_mouse.vgi", 20, 20});
  want.push_back({"gfx/p_menu.vgi", 320, 200});
  want.push_back({"gfx/p_team.vgi", 320, 200});
  const int mw[5] = {169, 159, 65, 105, 63}, mh[5] = {14, 14, 18, 17, 15};
  for (int i = 0; i < 5; ++i)
    want.push_back({"gfx/p_m" + std::to_string(i) + ".vgi", mw[i], mh[i]});
  for (const Want& w : want) {
    Vgi v = read_vgi(w.name);
    ASSERT_TRUE(v.ok) << w.name << " is missing or not a VGI file of the length its header says";
    EXPECT_EQ(v.w, w.w) << w.name;
    EXPECT_EQ(v.h, w.h) << w.name;
    for (uint8_t c : v.pal) EXPECT_LE(c, 63) << w.name;
  }
}

// The blocks and cursors share the game palette; the full-screen pictures
// and the lit menu items share the menus' palette, which is the game palette
// with entry 0 black and the middle greys taken out (docs/CONTENT.md).
TEST(Assets, AllPicturesShareTheGamePalette) {
  Vgi star = read_vgi("gfx/p_star.vgi"), menu = read_vgi("gfx/p_menu.vgi");
  ASSERT_TRUE(star.ok && menu.ok);
  std::vector<std::string> names = {"gfx/p_mouse.vgi"};
  for (int n = 0; n <= 30; ++n) names.push_back("gfx/p" + std::to_string(n) + ".vgi");
  for (const auto& n : names) EXPECT_EQ(read_vgi(n).pal, star.pal) << n;
  std::vector<std::string> menus = {"gfx/p_team.vgi"};
  for (int i = 0; i < 5; ++i) menus.push_back("gfx/p_m" + std::to_string(i) + ".vgi");
  for (const auto& n : menus) EXPECT_EQ(read_vgi(n).pal, menu.pal) << n;
  EXPECT_EQ(entry(menu, 0), entry(star, 4)) << "entry 0 of the menus is the black of EMPTY";
  // The entries the menus keep are the game's own colours (the title's
  // blocks look as in the game); the others are black.
  for (int i = 1; i < 256; ++i)
    if (entry(menu, i) != entry(star, i) && i != 95) {
      EXPECT_EQ(entry(menu, i), entry(star, 4)) << "entry " << i;
    }
}

TEST(Assets, MapColourOfAnElementIgnoresItsFlagBits) {
  Vgi star = read_vgi("gfx/p_star.vgi");
  ASSERT_TRUE(star.ok);
  for (int code = 0; code <= 0x1e; ++code)
    for (int flags : {0x40, 0x80, 0xc0})
      EXPECT_EQ(entry(star, code | flags), entry(star, code))
          << "code " << code << " flags " << flags;
  // Elements a player tells apart on the map have different colours.
  const int distinct[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0a,
                          0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x12, 0x13, 0x14, 0x1c};
  for (int a : distinct)
    for (int b : distinct)
      if (a < b) {
        EXPECT_NE(entry(star, a), entry(star, b)) << a << " and " << b;
      }
}

// Blocks at 1x: every two differ in a good part of their pixels; the fragile
// wall, the one wall that breaks, shows gaps to the dark behind it and a tone
// of its own among the walls and the rock; the start pads are pads, not
// miners.
TEST(Assets, BlocksAreToldApartAtAGlance) {
  std::vector<std::vector<std::array<int, 3>>> rgb(31);
  for (int n = 0; n <= 30; ++n) {
    Vgi v = read_vgi("gfx/p" + std::to_string(n) + ".vgi");
    ASSERT_TRUE(v.ok && v.px.size() == 400u) << n;
    for (uint8_t p : v.px) rgb[n].push_back(entry(v, p));
  }
  auto differing = [&](int a, int b) {
    int n = 0;
    for (int i = 0; i < 400; ++i) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(rgb[a][i][k] - rgb[b][i][k]);
      n += d >= 12;
    }
    return n;
  };
  auto tone_apart = [&](int a, int b) {  // the blocks' average colours, 0..189
    double d = 0;
    for (int k = 0; k < 3; ++k) {
      double ma = 0, mb = 0;
      for (int i = 0; i < 400; ++i) ma += rgb[a][i][k], mb += rgb[b][i][k];
      d += std::abs(ma - mb) / 400;
    }
    return d;
  };
  for (int a = 0; a <= 30; ++a)
    for (int b = a + 1; b <= 30; ++b) EXPECT_GE(differing(a, b), 60) << a << " and " << b;
  const int FRAGILE = 0x00, ROCK = 0x01, BRICK = 0x03, STEEL = 0x0c, EMPTY = 0x04;
  for (int other : {ROCK, BRICK, STEEL}) EXPECT_GE(tone_apart(FRAGILE, other), 12.0) << other;
  auto dark_gaps = [&](int n) {
    int k = 0;
    for (int i = 0; i < 400; ++i) k += rgb[n][i] == rgb[EMPTY][0];
    return k;
  };
  EXPECT_GE(dark_gaps(FRAGILE), 40);
  EXPECT_EQ(dark_gaps(BRICK), 0);
  EXPECT_EQ(dark_gaps(STEEL), 0);
  const int START1 = 0x06, START2 = 0x07;
  for (int pad : {START1, START2})
    for (int miner : {0x14, 0x15, 0x16, 0x1c, 0x1d, 0x1e})
      EXPECT_GE(differing(pad, miner), 250) << "pad " << pad << " looks like miner " << miner;
}

TEST(Assets, CannonLampShowsOnTheCannonsAndTheSwitch) {
  for (int n : {5, 16, 17}) {
    Vgi v = read_vgi("gfx/p" + std::to_string(n) + ".vgi");
    ASSERT_TRUE(v.ok);
    int lamp = 0;
    for (uint8_t p : v.px) lamp += p == 255;
    EXPECT_GE(lamp, 12) << "block " << n << " has too small a lamp";
  }
  // No other block changes colour with the cannons.
  for (int n = 0; n <= 30; ++n)
    if (n != 5 && n != 16 && n != 17) {
      EXPECT_FALSE(uses(read_vgi("gfx/p" + std::to_string(n) + ".vgi"), 255)) << n;
    }
}

TEST(Assets, CycledRangeIsTurnedOnAndHoldsNoMapColour) {
  int beg, end, on;
  shift_range(&beg, &end, &on);
  EXPECT_EQ(on, 1);
  ASSERT_GT(end - beg, 1);
  for (int i = beg; i < end; ++i) {
    EXPECT_GT(i & 0x3f, 0x1e) << "entry " << i << " is an element's map colour";
    EXPECT_NE(i, 255);
  }
  // The diamond and the exit use the glowing entries.
  for (int n : {8, 9}) {
    Vgi v = read_vgi("gfx/p" + std::to_string(n) + ".vgi");
    bool glows = false;
    for (int i = beg; i < end; ++i) glows = glows || uses(v, i);
    EXPECT_TRUE(glows) << "block " << n;
  }
}

// The greys the menus search for: the outline's (2,2,2) finds entry 0, black
// under the menus' palette and under the adapter's standard one; (15,15,15)
// finds a grey light enough to read on black; the title's and the selection's
// greys are there.
TEST(Assets, MenuGreysExist) {
  Vgi menu = read_vgi("gfx/p_menu.vgi");
  ASSERT_TRUE(menu.ok);
  auto nearest = [&](int g) {
    int best = 1000, at = 0;
    for (int i = 0; i < 256; ++i) {
      auto e = entry(menu, i);
      int d = std::abs(e[0] - g) + std::abs(e[1] - g) + std::abs(e[2] - g);
      if (d < best) best = d, at = i;
    }
    return at;
  };
  EXPECT_EQ(nearest(2), 0);
  auto normal = entry(menu, nearest(15));
  EXPECT_TRUE(normal[0] == normal[1] && normal[1] == normal[2]) << "the normal ink is no grey";
  EXPECT_GE(normal[0], 23) << "the normal ink reads at less than 3:1 on black";
  for (int g : {40, 50}) {
    auto e = entry(menu, nearest(g));
    EXPECT_LE(std::abs(e[0] - g) + std::abs(e[1] - g) + std::abs(e[2] - g), 3) << g;
  }
}

TEST(Assets, CursorsAreTransparentAroundTheirHotSpots) {
  Vgi star = read_vgi("gfx/p_star.vgi"), arrow = read_vgi("gfx/p_mouse.vgi");
  ASSERT_TRUE(star.ok && arrow.ok);
  EXPECT_NE(star.at(9, 9), 0);   // the editor paints the cell under (9, 9)
  EXPECT_NE(arrow.at(0, 0), 0);  // the panel's buttons answer to the corner
  EXPECT_EQ(star.at(0, 0), 0);
  EXPECT_EQ(arrow.at(19, 19), 0);
}

TEST(Assets, LitMenuItemsCoverTheirPlainLook) {
  Vgi menu = read_vgi("gfx/p_menu.vgi");
  const int mx[5] = {72, 78, 127, 106, 127}, my[5] = {57, 81, 105, 129, 153};
  for (int i = 0; i < 5; ++i) {
    Vgi it = read_vgi("gfx/p_m" + std::to_string(i) + ".vgi");
    ASSERT_TRUE(it.ok);
    // Inside its rounded corners every pixel of the lit item is opaque, so
    // nothing of the carved label shows through.
    for (int y = 2; y < it.h - 2; ++y)
      for (int x = 2; x < it.w - 2; ++x) EXPECT_NE(it.at(x, y), 0) << i << " at " << x << "," << y;
    // And the plain look is there to be covered: the item differs from the
    // tablet around it.
    int differs = 0;
    for (int y = 0; y < it.h; ++y)
      for (int x = 0; x < it.w; ++x) differs += menu.at(mx[i] + x, my[i] + y) != it.at(x, y);
    EXPECT_GT(differs, 100) << i;
  }
}

TEST(Assets, ConfigurationPointsAtTheDataDirectory) {
  std::ifstream in(data("game.cfg"));
  ASSERT_TRUE(in.good());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nGraphics_path gfx\\\n"), std::string::npos);
  EXPECT_NE(text.find("\nLevels_path levels\\\n"), std::string::npos);
  EXPECT_NE(text.find("\nMenu_type new\n"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '\n');  // a keyword on a last line without its end is not applied
}
