// The screens between the menu picture and a game, played through the real
// program: a small game directory with generated pictures and levels, a
// headless script per run as a player would type it, and the exit code, the
// files and the screenshots checked afterwards.
//
// Screenshots are compared with the reference pictures in tests/references/menus.
// After a deliberate change of what a screen shows, regenerate them with
//   GV_UPDATE_REFERENCES=1 ctest -R 'MenusE2E'
// and look at every picture before committing it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gvtest.h"

namespace {

// ------------------------------------------------------------ game directory

bool file_exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

void put16(std::vector<uint8_t>& v, int n) {
  v.push_back(uint8_t(n & 0xff));
  v.push_back(uint8_t((n >> 8) & 0xff));
}

struct Rgb {
  uint8_t r, g, b;
};

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_vgi(const std::string& path, int w, int h, const std::vector<Rgb>& pal,
               const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> v;
  v.push_back(1);
  put16(v, w);
  put16(v, h);
  for (int i = 0; i < 256; i++) {
    v.push_back(pal[i].r);
    v.push_back(pal[i].g);
    v.push_back(pal[i].b);
  }
  v.insert(v.end(), pixels.begin(), pixels.end());
  write_file(path, v);
}

// The game palette: the 16 basic colours (14 yellow, as the introduction's
// text wants), 16 greys, then ramps.
std::vector<Rgb> game_palette() {
  static const Rgb basic[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  std::vector<Rgb> p(256);
  for (int i = 0; i < 16; i++) p[i] = basic[i];
  for (int i = 16; i < 32; i++)
    p[i] = {uint8_t((i - 16) * 4), uint8_t((i - 16) * 4), uint8_t((i - 16) * 4)};
  for (int i = 32; i < 256; i++)
    p[i] = {uint8_t((i * 5) % 64), uint8_t((i * 11) % 64), uint8_t((i * 17) % 64)};
  return p;
}

// A picture palette: 64 greys, then a blue and a red ramp of 64 each.
std::vector<Rgb> picture_palette() {
  std::vector<Rgb> p(256);
  for (int i = 0; i < 64; i++) {
    p[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    p[64 + i] = {0, uint8_t(i / 3), uint8_t(i)};
    p[128 + i] = {uint8_t(i), uint8_t(i / 4), 0};
    p[192 + i] = {uint8_t(i / 2), uint8_t(i), uint8_t(i / 2)};
  }
  return p;
}

// A block of the cave: its own colour, a dark frame and a diagonal, so that
// every block of the chart can be told apart.
std::vector<uint8_t> block_pixels(int n) {
  std::vector<uint8_t> px(400);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) {
      uint8_t c = uint8_t(32 + n * 7);
      if (x == 0 || y == 0 || x == 19 || y == 19) c = 16;
      if (x == y || x == 19 - y) c = uint8_t(n % 2 ? 15 : 8);
      px[y * 20 + x] = c;
    }
  return px;
}

std::vector<uint8_t> picture(int base, int stripes) {
  std::vector<uint8_t> px(64000);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) px[y * 320 + x] = uint8_t(base + ((x / stripes + y / 4) % 40));
  return px;
}

// Cell codes used by the generated levels.
constexpr uint8_t STEEL = 0x0c, DIRT_ = 0x02, START = 0x06, EXIT_ = 0x08, LEFT1 = 0x15;

// A 24 x 12 cave framed in steel, the start at (10, 5) and the exit just to
// its right, no diamond required: one step right finishes it.
std::vector<uint8_t> level(int marker, int w, int h, int pause, uint8_t start_code = START,
                           bool with_exit = true) {
  std::vector<uint8_t> v;
  put16(v, marker);
  put16(v, w);
  put16(v, h);
  put16(v, 3);  // first view column
  put16(v, 0);
  put16(v, 0);  // diamonds of player 1
  put16(v, 0);
  put16(v, pause);
  if (w < 1 || h < 1) return v;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t c = DIRT_;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) c = STEEL;
      if (x == 10 && y == 5) c = start_code;
      if (x == 11 && y == 5 && with_exit) c = EXIT_;
      v.push_back(c);
    }
  return v;
}

class GameDir {
 public:
  GameDir() {
    if (!file_exists(GV_GRAVONITE_BIN)) return;
    char tmpl[] = "/tmp/gv_menus_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::mkdir((dir_ + "/gfx").c_str(), 0755);
    ::mkdir((dir_ + "/levels").c_str(), 0755);
    const auto gp = game_palette();
    const auto pp = picture_palette();
    write_vgi(dir_ + "/gfx/p_star.vgi", 20, 20, gp, block_pixels(40));
    write_vgi(dir_ + "/gfx/p_mouse.vgi", 20, 20, gp, block_pixels(41));
    for (int n = 0; n <= 30; n++)
      write_vgi(dir_ + "/gfx/p" + std::to_string(n) + ".vgi", 20, 20, gp, block_pixels(n));
    static const int lx[5] = {169, 159, 65, 105, 63}, ly[5] = {14, 14, 18, 17, 15};
    for (int i = 0; i < 5; i++) {
      std::vector<uint8_t> px(size_t(lx[i] * ly[i]));
      for (size_t k = 0; k < px.size(); k++)
        px[k] = uint8_t((k % lx[i]) % 6 == 0 ? 0 : 160 + i * 8);
      write_vgi(dir_ + "/gfx/p_m" + std::to_string(i) + ".vgi", lx[i], ly[i], pp, px);
    }
    write_vgi(dir_ + "/gfx/p_menu.vgi", 320, 200, pp, picture(70, 16));
    write_vgi(dir_ + "/gfx/p_team.vgi", 320, 200, pp, picture(140, 8));
    write_file(dir_ + "/levels/1.gvc", level(0, 24, 12, 2000));  // a long pause
    write_file(dir_ + "/levels/2.gvc", level(1, 24, 12, 0));     // marker 1: played all the same
    write_file(dir_ + "/levels/monde.gvc", level(0, 24, 12, 0, LEFT1));
    write_file(dir_ + "/levels/marque.gvc", level(1, 24, 12, 0));
    write_file(dir_ + "/levels/plat.gvc", level(0, 0, 12, 0));
    write_file(dir_ + "/levels/geant.gvc", level(0, 151, 150, 0));
    write_file(dir_ + "/levels/sansfin.gvc", level(0, 24, 12, 0, START, false));
    config("game.cfg", "No_startup_waitkey\nNo_level_list\n");
  }
  ~GameDir() {
    if (!dir_.empty() && !::testing::Test::HasFailure())
      std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void config(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name) << text;
  }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

// ------------------------------------------------------------ runs

struct RunResult {
  int code = -1;
  std::string output;
};

RunResult run_game(const GameDir& d, const std::string& name, const std::string& script,
                   const std::string& args = "") {
  const std::string script_path = d.path() + "/" + name + ".txt";
  std::ofstream(script_path) << script;
  const std::string log = d.path() + "/" + name + ".log";
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + GV_GRAVONITE_BIN +
                          "' --headless --data '" + d.path() + "' --script '" + script_path + "' " +
                          args + " >'" + log + "' 2>&1";
  RunResult r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(log);
  std::stringstream ss;
  ss << f.rdbuf();
  r.output = ss.str();
  return r;
}

// ------------------------------------------------------------ pictures

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool ok() const { return w > 0; }
  const uint8_t* at(int x, int y) const { return &rgb[size_t((y * w + x) * 3)]; }
};

Image read_png(const std::string& path) {
  Image img;
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return img;
  p.format = PNG_FORMAT_RGB;
  img.rgb.resize(PNG_IMAGE_SIZE(p));
  if (!png_image_finish_read(&p, nullptr, img.rgb.data(), 0, nullptr)) return Image{};
  img.w = int(p.width);
  img.h = int(p.height);
  return img;
}

// Compares a screenshot with its reference picture in references/menus (the one
// comparer of the tests, gvtest::matches_reference, with its update rule).
// Rows skip_y1 to skip_y2 - 1 are left out: they show something of the
// machine (the volume label).
void expect_like_reference(const GameDir& d, const std::string& shot, int skip_y1 = 0,
                           int skip_y2 = 0) {
  EXPECT_TRUE(gvtest::matches_reference(d.path() + "/" + shot, "references/menus/" + shot, skip_y1,
                                        skip_y2));
}

// Counts the pixels of one colour in a rectangle of a screenshot.
int count_colour(const Image& img, int x1, int y1, int x2, int y2, Rgb c6) {
  auto to8 = [](uint8_t v) { return uint8_t(((v & 63) * 255 + 31) / 63); };
  int n = 0;
  for (int y = y1; y < y2; y++)
    for (int x = x1; x < x2; x++) {
      const uint8_t* p = img.at(x, y);
      n += p[0] == to8(c6.r) && p[1] == to8(c6.g) && p[2] == to8(c6.b);
    }
  return n;
}

// A game is on the screen: its status lines at the bottom show text (the
// screens around a game leave those rows black). How the cave itself looks
// belongs to the game's own tests.
void expect_in_game(const GameDir& d, const std::string& shot) {
  const Image img = read_png(d.path() + "/" + shot);
  ASSERT_TRUE(img.ok()) << shot;
  EXPECT_LT(count_colour(img, 0, 181, 320, 197, {0, 0, 0}), 320 * 16) << shot << " shows no game";
}

// A script is written as steps a player takes, each some frames after the
// one before ("@+N"), long enough for fades and sounds to finish.
std::string key(const std::string& name, int after = 40) {
  return "@+" + std::to_string(after) + " press " + name + "\n@+3 release " + name + "\n";
}
std::string shot(const std::string& file, int after = 40) {
  return "@+" + std::to_string(after) + " shot " + file + "\n";
}
std::string typed(const std::string& text, int after = 40) {
  return "@+" + std::to_string(after) + " type \"" + text + "\"\n";
}
// Walks player 1 one cell to the right (into the exit) and waits through the
// completion tune.
std::string walk_right_into_exit() {
  return "@+60 press right\n@+20 release right\n" + key("space", 200);
}
// From the main menu ("<Introduction>" selected at start): down twice to
// "<Jouer>", in the play submenu up to "<Niveaux Standards>".
const std::string TO_PLAY = key("down", 120) + key("down") + key("enter");
const std::string QUIT = key("esc") + key("down", 60) + key("enter");

class MenusE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_exists(GV_GRAVONITE_BIN)) << "no gravonite program at " << GV_GRAVONITE_BIN;
  }
};

TEST_F(MenusE2E, StandardLevelsToTheCongratulations) {
  GameDir d;
  const std::string script = shot(d.path() + "/main_menu.png", 120) + TO_PLAY +
                             shot(d.path() + "/play_menu.png") + key("up") + key("enter") +
                             "@+17 shot " + d.path() + "/get_ready.png\n" + key("space", 20) +
                             shot(d.path() + "/level1.png", 30) + walk_right_into_exit() +
                             shot(d.path() + "/level2.png", 75) + walk_right_into_exit() +
                             shot(d.path() + "/congratulations.png", 120) + key("space") +
                             shot(d.path() + "/back_in_menu.png", 120) + QUIT;
  const RunResult r = run_game(d, "standard", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "main_menu.png");
  expect_like_reference(d, "play_menu.png");
  expect_like_reference(d, "get_ready.png");
  expect_like_reference(d, "congratulations.png");
  expect_like_reference(d, "back_in_menu.png");
  // A key cuts level 1's long pause short; level 2 has none: both games are
  // already on the screen.
  expect_in_game(d, "level1.png");
  expect_in_game(d, "level2.png");
}

TEST_F(MenusE2E, AStandardLevelOfNoPossibleSizeStopsTheSequence) {
  GameDir d;
  write_file(d.path() + "/levels/2.gvc", level(0, 24, 0, 0));
  const std::string script = TO_PLAY + key("up") + key("enter") + key("space") +
                             walk_right_into_exit() + shot(d.path() + "/level2_invalid.png", 120) +
                             key("space") + shot(d.path() + "/after_invalid.png", 60) + QUIT;
  const RunResult r = run_game(d, "invalid2", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "level2_invalid.png");
  expect_like_reference(d, "after_invalid.png");
}

TEST_F(MenusE2E, EscapeInAGameAndDecliningToContinue) {
  GameDir d;
  // Escape leaves level 1; "N" (upper case) plays it again, "n" gives up.
  // Each time a key cuts the pause before the level short.
  const std::string script = TO_PLAY + key("up") + key("enter") + key("space") + key("esc", 60) +
                             shot(d.path() + "/continue.png", 100) + "@+40 press lshift\n" +
                             key("n", 5) + "@+5 release lshift\n" + key("space") +
                             shot(d.path() + "/replayed.png", 60) + key("esc", 20) + key("n", 100) +
                             shot(d.path() + "/after_decline.png", 60) + QUIT;
  const RunResult r = run_game(d, "continue", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "continue.png");
  expect_in_game(d, "replayed.png");
  expect_like_reference(d, "after_decline.png");
}

TEST_F(MenusE2E, CustomLevelTypedByNamePlayedAndDeclined) {
  GameDir d;
  const std::string script =
      TO_PLAY + key("enter") + shot(d.path() + "/custom_prompt.png") + typed("monde") +
      shot(d.path() + "/custom_typed.png") + key("enter") + shot(d.path() + "/custom_loaded.png") +
      key("space") + walk_right_into_exit() + shot(d.path() + "/retry.png", 100) + key("o") +
      walk_right_into_exit() + key("n", 100) + shot(d.path() + "/custom_done.png", 60) + QUIT;
  const RunResult r = run_game(d, "custom", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "custom_prompt.png");
  expect_like_reference(d, "custom_typed.png");
  expect_like_reference(d, "custom_loaded.png");
  expect_like_reference(d, "retry.png");
  expect_like_reference(d, "custom_done.png");
}

TEST_F(MenusE2E, CustomLevelsThatAreRefused) {
  struct Case {
    const char* name;
    const char* shot;
    const char* after;  // the play submenu again, or the main menu
  } cases[] = {
      {"absent", "custom_missing.png", "play_menu_again.png"},   // no such file
      {"marque", "custom_marker.png", "play_menu_again.png"},    // marker word 1
      {"plat", "custom_invalid.png", "play_menu_again.png"},     // width 0
      {"geant", "custom_too_big.png", "play_menu_again.png"},    // 151 x 150 cells
      {"sansfin", "custom_no_exit.png", "main_menu_again.png"},  // no exit cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDir d;
    const std::string script = TO_PLAY + key("enter") + typed(c.name) + key("enter") +
                               shot(d.path() + "/" + c.shot) + key("space") +
                               shot(d.path() + "/" + c.after, 60) + key("esc") + QUIT;
    const RunResult r = run_game(d, c.name, script);
    EXPECT_EQ(r.code, 1) << r.output;
    expect_like_reference(d, c.shot);
    expect_like_reference(d, c.after);
  }
}

TEST_F(MenusE2E, ACustomLevelGoneAtTheReplayBackToTheMenu) {
  GameDir d;
  // The script removes nothing itself: the level is deleted by a second
  // process while the game waits at "Réessayer?(O/N)", which it does for a
  // quarter of an hour of the logical clock (well over a second of real time
  // headless) before the answer comes.
  const std::string marker = d.path() + "/at_retry.png";
  const std::string script = TO_PLAY + key("enter") + typed("monde") + key("enter") + key("space") +
                             walk_right_into_exit() + "@+100 shot " + marker + "\n" +
                             key("o", 700000) + shot(d.path() + "/replay_missing.png") +
                             key("space") + shot(d.path() + "/replay_missing_after.png", 60) + QUIT;
  const std::string script_path = d.path() + "/gone.txt";
  std::ofstream(script_path) << script;
  pid_t watcher = ::fork();
  if (watcher == 0) {
    for (int i = 0; i < 300000 && !file_exists(marker); i++) ::usleep(200);
    std::remove((d.path() + "/levels/monde.gvc").c_str());
    ::_exit(0);
  }
  const RunResult r = run_game(d, "gone", script);
  int st = 0;
  ::waitpid(watcher, &st, 0);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "replay_missing.png");
  expect_like_reference(d, "replay_missing_after.png");
}

TEST_F(MenusE2E, ACustomLevelBrokenAtTheReplayBackToTheMenu) {
  GameDir d;
  // While the game waits at "Réessayer?(O/N)" the level file is overwritten
  // (by a screenshot, through a link): at the replay its header gives a size
  // no cave has.
  write_file(d.path() + "/levels/bris.png", level(0, 24, 12, 0));
  ASSERT_EQ(::symlink("bris.png", (d.path() + "/levels/bris.gvc").c_str()), 0);
  const std::string script = TO_PLAY + key("enter") + typed("bris") + key("enter") + key("space") +
                             walk_right_into_exit() + "@+100 shot " + d.path() +
                             "/levels/bris.png\n" + key("o") +
                             shot(d.path() + "/replay_broken.png") + key("space") +
                             shot(d.path() + "/replay_missing_after.png", 60) + QUIT;
  const RunResult r = run_game(d, "broken", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "replay_broken.png");
  expect_like_reference(d, "replay_missing_after.png");
}

// Leftmost column of the completion message (colour 15 on paper 1) in row y.
int message_left(const Image& img, int y) {
  for (int x = 0; x < 320; x++)
    if (count_colour(img, x, y, x + 1, y + 1, {0, 0, 42}) == 1) return x;
  return -1;
}

TEST_F(MenusE2E, TheNumberOfPlayersChoosesTheGame) {
  GameDir d;
  // Player 2 starts at (5, 5); player 1 walks into the exit. The completion
  // message names the player only in the two-player game.
  write_file(d.path() + "/levels/duo.gvc", [] {
    auto v = level(0, 24, 12, 0);
    v[16 + 5 * 24 + 5] = 0x07;  // START2
    return v;
  }());
  for (int players = 1; players <= 2; players++) {
    SCOPED_TRACE(players);
    std::string script;
    if (players == 2)  // "Nombre de joueurs:" is the third option; then up to "<Jouer>"
      script += key("down", 120) + key("down") + key("down") + key("enter") + key("down") +
                key("down") + key("enter") + key("esc") + key("up", 60) + key("enter");
    else
      script += TO_PLAY;
    const std::string done = d.path() + "/done" + std::to_string(players) + ".png";
    script += key("enter") + typed("duo") + key("enter") + key("space") +
              "@+60 press right\n@+20 release right\n@+30 shot " + done + "\n" + key("space", 200) +
              key("n", 100) + QUIT;
    const RunResult r = run_game(d, "players" + std::to_string(players), script);
    EXPECT_EQ(r.code, 1) << r.output;
    const Image img = read_png(done);
    ASSERT_TRUE(img.ok());
    // "<<<Niveau duo terminé!>>>" is 25 characters, with " J.1" 29.
    EXPECT_EQ(message_left(img, 90), players == 1 ? 60 : 44);
  }
}

TEST_F(MenusE2E, OptionsToggledAndSeen) {
  GameDir d;
  // Down three times to "<Options>"; toggle the sound, the special mode and
  // the players; an empty speed answer; the block chart.
  const std::string script =
      key("down", 120) + key("down") + key("down") + key("enter") +
      shot(d.path() + "/options.png") + key("enter") + key("down") + key("enter") + key("down") +
      key("enter") + shot(d.path() + "/options_toggled.png") + key("down") + key("down") +
      key("enter") + shot(d.path() + "/speed.png") + key("enter") + key("enter", 60) +
      shot(d.path() + "/speed_zero.png") + key("enter") + key("up", 60) + key("enter") +
      shot(d.path() + "/blocks.png") + key("space") + key("esc", 60) +
      shot(d.path() + "/menu_again.png", 60) + QUIT;
  const RunResult r = run_game(d, "options", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "options.png");
  expect_like_reference(d, "options_toggled.png");
  expect_like_reference(d, "speed.png");
  expect_like_reference(d, "speed_zero.png");
  expect_like_reference(d, "blocks.png");
  expect_like_reference(d, "menu_again.png");
}

TEST_F(MenusE2E, ExitDialogueTextsComeInTurnAndJeParsEndsWithCodeOne) {
  GameDir d;
  std::string script = "@+120 shot " + d.path() + "/start.png\n";
  for (int visit = 1; visit <= 6; visit++)
    script += key("esc") + shot(d.path() + "/bye" + std::to_string(visit) + ".png") +
              key("enter");  // "Je reste!!!"
  script += shot(d.path() + "/stayed.png") + key("esc") + key("down") + key("enter") +
            "@+200 shot " + d.path() + "/after_quit.png\n";
  const RunResult r = run_game(d, "bye", script);
  EXPECT_EQ(r.code, 1) << r.output;
  for (int visit = 1; visit <= 5; visit++)
    if (visit != 4) expect_like_reference(d, "bye" + std::to_string(visit) + ".png");
  // The fourth text's second line names the medium, which differs between
  // machines: it is left out of the comparison but must be there, centred.
  expect_like_reference(d, "bye4.png", 83, 91);
  const Image bye4 = read_png(d.path() + "/bye4.png");
  ASSERT_TRUE(bye4.ok());
  int left = 320, right = -1;
  for (int y = 83; y < 91; y++)
    for (int x = 0; x < 320; x++)
      if (std::memcmp(bye4.at(x, y), bye4.at(0, 0), 3) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "the volume label line is empty";
  EXPECT_LE(std::abs((left + right) - 319), 16) << "the label line is centred";
  // The sixth visit shows the first text again.
  const Image first = read_png(d.path() + "/bye1.png"), sixth = read_png(d.path() + "/bye6.png");
  ASSERT_TRUE(first.ok() && sixth.ok());
  EXPECT_EQ(first.rgb, sixth.rgb);
  // "Je reste!!!" keeps "<Exit>" selected in the main menu.
  expect_like_reference(d, "stayed.png");
  // The game ended before the last screenshot was due.
  EXPECT_FALSE(file_exists(d.path() + "/after_quit.png"));
}

TEST_F(MenusE2E, AnyLetterInTheExitDialogueEndsTheGame) {
  GameDir d;
  const RunResult r = run_game(d, "letter", key("esc", 120) + key("q"));
  EXPECT_EQ(r.code, 1) << r.output;
}

TEST_F(MenusE2E, IntroductionThenBackToTheMenuWithAFade) {
  GameDir d;
  const std::string script = key("enter", 120) + shot(d.path() + "/team.png", 120) + key("space") +
                             shot(d.path() + "/intro_text.png", 160) + key("space") +
                             shot(d.path() + "/after_intro.png", 140) + QUIT;
  const RunResult r = run_game(d, "intro", script);
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "team.png");
  expect_like_reference(d, "intro_text.png");
  expect_like_reference(d, "after_intro.png");
}

TEST_F(MenusE2E, GraphicMenuF4SilencesTheSoundSeenInTheOptions) {
  GameDir d;
  d.config("new.cfg", "No_startup_waitkey\nMenu_type new\n");
  const std::string script = shot(d.path() + "/gfx_menu.png", 120) + key("down") +
                             shot(d.path() + "/gfx_menu_moved.png") + key("f4") + key("down") +
                             key("down") + key("enter") + shot(d.path() + "/gfx_options.png") +
                             key("esc") + key("esc", 60) + key("down", 60) + key("enter");
  const RunResult r = run_game(d, "gfxmenu", script, "-- new");
  EXPECT_EQ(r.code, 1) << r.output;
  expect_like_reference(d, "gfx_menu.png");
  expect_like_reference(d, "gfx_menu_moved.png");
  expect_like_reference(d, "gfx_options.png");
}

}  // namespace
