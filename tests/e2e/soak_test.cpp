// A long unattended run of the real game, headless: hundreds of random caves
// of every size (framed in steel, one start, one exit), written as custom
// levels into a copy of the game directory and played one after another from
// the play submenu's "<Autre niveau>", each with a few hundred frames of
// random key presses (fixed seed). The run must end cleanly through the exit
// dialogue, and its memory must stay flat: the peak resident size of the long
// run is compared with that of a short one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "cave/engine.h"
#include "gvtest.h"

namespace {

#ifdef GV_SANITIZED
constexpr int kCaves = 120;  // the sanitizers make every frame many times slower
#else
constexpr int kCaves = 300;
#endif
constexpr int kShortCaves = 10;

// The exit needs more diamonds than there are: random keys never end a game
// by completing it, so every game ends the same way (Escape, then "n" to the
// retry question) and the script stays in step with the game.
constexpr uint16_t kDiamondsNeeded = 60000;

std::string random_level(std::mt19937& rng) {
  // Any shape from a corridor to the largest cave the grid holds.
  const int lx = 3 + int(rng() % 148);
  const int max_ly = std::min(150, CAVE_SIZE / lx);
  const int ly = 3 + int(rng() % uint32_t(max_ly - 2));
  static const uint8_t kinds[] = {DIRT,       DIRT,    DIRT,        DIRT,         EMPTY,
                                  EMPTY,      EMPTY,   ROCK,        ROCK,         ROCK,
                                  DIAMOND,    DIAMOND, BRICK_WALL,  FRAGILE_WALL, PEBBLE,
                                  STEEL_WALL, BOMB,    WAVE_BOMB,   CHASER,       WANDERER,
                                  DIGGER,     BALL,    CANNON_LEFT, CANNON_RIGHT, SWITCH};
  std::string cells(size_t(lx * ly), char(DIRT));
  for (int y = 0; y < ly; y++)
    for (int x = 0; x < lx; x++) {
      const bool edge = x == 0 || y == 0 || x == lx - 1 || y == ly - 1;
      cells[size_t(y * lx + x)] =
          char(edge ? uint8_t(STEEL_WALL) : kinds[rng() % std::size(kinds)]);
    }
  const int inner = (lx - 2) * (ly - 2);
  auto interior = [&](int k) { return ((k / (lx - 2)) + 1) * lx + (k % (lx - 2)) + 1; };
  const int start = int(rng() % uint32_t(inner));
  int exit = int(rng() % uint32_t(inner));
  if (exit == start) exit = (start + 1) % inner;
  cells[size_t(interior(start))] = char(START1);
  if (inner > 1) cells[size_t(interior(exit))] = char(EXIT_DOOR);
  auto word = [](int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
  // marker, size, view, diamonds for each player, pause
  return word(0) + word(lx) + word(ly) + word(0) + word(0) + word(kDiamondsNeeded) +
         word(kDiamondsNeeded) + word(0) + cells;
}

struct Script {
  std::string text;
  void key(const char* name, int after = 40) {
    text += "@+" + std::to_string(after) + " press " + name + "\n@+3 release " + name + "\n";
  }
  void typed(const std::string& s) { text += "@+40 type \"" + s + "\"\n"; }
};

struct Soak {
  gvtest::RunResult result;
  std::string dir;
  int frames = 0;
};

// Writes `caves` random levels and plays each of them, then leaves the game.
Soak run_soak(int caves, uint32_t seed) {
  Soak s;
  s.dir = gvtest::make_temp_dir(GV_DATA_DIR);
  std::mt19937 rng(seed);
  Script sc;
  static const char* const moves[] = {"up",   "down", "left",  "right", "up",
                                      "down", "left", "right", "space", "tab"};
  for (int i = 0; i < caves; i++) {
    const std::string name = "s" + std::to_string(i);
    gvtest::write_file(s.dir + "/custom/" + name + ".gvc", random_level(rng));
    // Main menu: "<Jouer>" (the first time two down from "<Introduction>",
    // afterwards it is still selected), then "<Autre niveau>", the name, and
    // a key after "Pressez une touche SVP...".
    if (i == 0) {
      sc.key("down", 120);
      sc.key("down");
    }
    sc.key("enter");
    sc.key("enter");
    sc.typed(name);
    sc.key("enter");
    sc.key("space");
    // A few hundred frames of play: arrows held for a while, a shot, the map.
    const int presses = 10 + int(rng() % 20);
    for (int k = 0; k < presses; k++) {
      const char* m = moves[rng() % std::size(moves)];
      const int hold = 2 + int(rng() % 25);
      sc.text += "@+" + std::to_string(1 + rng() % 10) + " press " + m + "\n";
      sc.text += "@+" + std::to_string(hold) + " release " + m + "\n";
    }
    if (i % 60 == 30) sc.text += "@+1 shot " + s.dir + "/game" + std::to_string(i) + ".png\n";
    sc.key("esc", 20);
    sc.key("n", 100);
  }
  // The exit dialogue: "Je pars!!!".
  sc.key("esc", 60);
  sc.key("down", 60);
  sc.key("enter");
  gvtest::write_file(s.dir + "/soak.gvs", sc.text);
  gvtest::RunOptions opt;
  opt.cwd = s.dir;
  opt.env = {{"SDL_AUDIODRIVER", "dummy"}};
#ifdef GV_SANITIZED
  // The address sanitizer keeps freed memory aside (its quarantine) and the
  // resident size grows with it however flat the game's own use is: without
  // the quarantine the peak is the game's again.
  const char* asan = std::getenv("ASAN_OPTIONS");
  opt.env.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0"});
#endif
  opt.timeout_seconds = 600;
  s.result = gvtest::run(GV_GRAVONITE_BIN, {"--headless", "--script", "soak.gvs"}, opt);
  // The script's last frame, for the report.
  int frame = 0;
  size_t pos = 0;
  while ((pos = sc.text.find("@+", pos)) != std::string::npos)
    frame += std::stoi(sc.text.substr(pos + 2)), pos += 2;
  s.frames = frame;
  return s;
}

TEST(Soak, HundredsOfRandomCavesEndCleanlyWithFlatMemory) {
  const Soak brief = run_soak(kShortCaves, 7);
  ASSERT_EQ(brief.result.exit_code, 1) << brief.result.err << brief.result.out;
  const Soak soak = run_soak(kCaves, 20261222);
  ASSERT_EQ(soak.result.exit_code, 1) << soak.result.err << soak.result.out;
  EXPECT_EQ(soak.result.err, "");
  EXPECT_EQ(soak.result.out.find("Impossible"), std::string::npos) << soak.result.out;

  // The games were on the screen: every picture taken during play shows a
  // different cave, each with the status line.
  std::set<std::vector<uint8_t>> pictures;
  int taken = 0;
  for (int i = 30; i < kCaves; i += 60) {
    gvtest::Image img;
    std::string error;
    ASSERT_TRUE(gvtest::read_png(soak.dir + "/game" + std::to_string(i) + ".png", &img, &error))
        << error;
    ASSERT_EQ(img.width, 320);
    pictures.insert(img.rgb);
    taken++;
  }
  EXPECT_EQ(int(pictures.size()), taken);

  std::printf(
      "soak: %d caves in %d frames (%.1f minutes of game time), peak resident %ld KiB; "
      "%d caves: %ld KiB\n",
      kCaves, soak.frames, soak.frames / 70.0 / 60.0, soak.result.peak_rss_kb, kShortCaves,
      brief.result.peak_rss_kb);
  // Flat: thirty times as many caves cost no more than a little slack.
  EXPECT_LE(soak.result.peak_rss_kb, brief.result.peak_rss_kb + 4096);
}

}  // namespace
