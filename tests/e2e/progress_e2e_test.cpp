// The player's file through the real game, headless, on the shipped data: a
// new player's run looks exactly as with the extras off; levels 1 to 3
// finished with their shipped solutions make the next run offer levels 1 to
// 4; a damaged or unreadable file is named once and set aside; two
// configurations with their own levels keep apart; the options come back
// with read-only data, and a new home shows the defaults.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/progress.h"
#include "gvtest.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped data and a player's home, both new.
struct Game {
  std::string data = gvtest::make_temp_dir(GV_DATA_DIR);
  std::string home = gvtest::make_temp_dir();
  std::string file() const { return home + "/gravonite/progress.txt"; }
};

// A script's lines by frame, counted from its start; written in time order
// (lines of one frame in the order they were added).
struct Script {
  std::vector<std::pair<int, std::string>> lines;
  void add(int frame, const std::string& what) { lines.emplace_back(frame, what); }
  void tap(int frame, const std::string& key) {
    add(frame, "press " + key);
    add(frame + 3, "release " + key);
  }
  std::string text() const {
    auto sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [f, what] : sorted) out += "@" + std::to_string(f) + " " + what + "\n";
    return out;
  }
};

gvtest::RunResult play(const std::string& data, const std::string& home, const std::string& script,
                       const std::string& config = "") {
  const std::string path = gvtest::make_temp_dir() + "/script.txt";
  gvtest::write_file(path, script);
  std::vector<std::string> args = {"--headless", "--data", data, "--script", path};
  if (!config.empty()) args.push_back(config);
  gvtest::RunOptions opt;
  opt.env = {{"XDG_DATA_HOME", home}};
  return gvtest::run(GV_GRAVONITE_BIN, args, opt);
}

bool same_picture(const std::string& a, const std::string& b) {
  gvtest::Image ia, ib;
  return gvtest::read_png(a, &ia) && gvtest::read_png(b, &ib) && ia.width == ib.width &&
         ia.height == ib.height && ia.rgb == ib.rgb;
}

// The shipped solution of level n as the moves' key lines of `gvtool
// script`, in frames from the game's first frame; *end is the frame of the
// key that answers its completion message.
struct Moves {
  std::vector<std::pair<int, std::string>> lines;
  int end = 0;
};
Moves solution(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.txt", n);
  const gvtest::RunResult r =
      gvtest::run(GV_GVTOOL_BIN, {"script", std::string(GV_SOURCE_DIR) + "/assets/levels/" + name});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Moves m;
  std::smatch g;
  if (!std::regex_search(r.out, g, std::regex("first frame is frame (\\d+)"))) return m;
  const int first = std::stoi(g[1]);
  const std::regex line("@(\\d+) ((press|release) (up|down|left|right|n))");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line);
       it != std::sregex_iterator(); ++it) {
    const int f = std::stoi((*it)[1]);
    if (f < first) continue;  // the way to the level (and the levels before it)
    if ((*it)[4] == "n") {    // the first n answers the completion: the moves are over
      m.end = f - first;
      break;
    }
    m.lines.emplace_back(f - first, (*it)[2]);
  }
  return m;
}

// From the title to the first "Level 1" screen: the graphic main menu down
// to "<Jouer>", the play submenu up to "<Niveaux Standards>".
constexpr int kSequence = 220;
void to_the_sequence(Script& s) {
  s.tap(100, "down");
  s.tap(110, "down");
  s.tap(120, "enter");
  s.tap(200, "up");
  s.tap(kSequence, "enter");
}

// Plays the standard levels 1 to `last` with their solutions, a key cutting
// each "Get Ready!" pause short, and takes pictures (in dir) of each level's
// "Get Ready!" screen, of its game under way and of its completion; then of
// the next level's "Get Ready!" screen, and quits there.
std::string levels_script(int last, const std::string& dir) {
  Script s;
  to_the_sequence(s);
  s.add(kSequence + 20, "shot " + dir + "/ready1.png");
  int start = kSequence + 31;  // the game's first frame, after the key in the pause
  s.tap(start - 1, "space");
  for (int n = 1; n <= last; ++n) {
    const Moves m = solution(n);
    // The key-repeat countdown of the last level's exit step runs down in
    // the next game's first ticks: its moves come one tick later.
    const int late = n == 1 ? 0 : 6;
    for (const auto& [f, what] : m.lines) s.add(start + late + f, what);
    const int end = start + late + m.end;
    s.add(start + 200, "shot " + dir + "/play" + std::to_string(n) + ".png");
    s.add(end - 40, "shot " + dir + "/done" + std::to_string(n) + ".png");
    s.tap(end, "space");
    // The fade (64 frames), then the next level's 70-frame pause.
    s.add(end + 90, "shot " + dir + "/ready" + std::to_string(n + 1) + ".png");
    s.tap(end + 100, "space");
    start = end + 101;
  }
  s.add(start + 60, "quit");
  return s.text();
}

const char* const kExtrasOff = "\r\nNo_progress\r\nNo_saved_options\r\n";

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gvtest::file_exists(GV_GRAVONITE_BIN));
    ASSERT_TRUE(gvtest::file_exists(GV_GVTOOL_BIN));
  }
};

TEST_F(Progress, ANewPlayersRunIsTheDesignedGameAndTheNextOffersLevelsOneToFour) {
  Game on, off;
  gvtest::write_file(off.data + "/game.cfg",
                     gvtest::read_file(off.data + "/game.cfg") + kExtrasOff);
  const std::string shots_on = gvtest::make_temp_dir(), shots_off = gvtest::make_temp_dir();
  EXPECT_EQ(play(on.data, on.home, levels_script(3, shots_on)).exit_code, 4);
  EXPECT_EQ(play(off.data, off.home, levels_script(3, shots_off)).exit_code, 4);

  // Every screen of the new player's run is the one of the game without
  // the extras, pixel for pixel: the "Level N" screens, the games with
  // their status lines, the completions.
  for (const char* shot : {"ready1", "play1", "done1", "ready2", "play2", "done2", "ready3",
                           "play3", "done3", "ready4"}) {
    const std::string name = std::string(shot) + ".png";
    EXPECT_TRUE(same_picture(shots_on + "/" + name, shots_off + "/" + name)) << shot;
  }
  // The levels were won (their completion message is on the screen).
  EXPECT_TRUE(
      gvtest::matches_reference(shots_on + "/ready4.png", "references/progress/ready4.png"));
  EXPECT_FALSE(fs::exists(off.home + "/gravonite"));

  // Levels 1 to 3 finished: level 4 reached, a time and moves for each.
  const std::string text = gvtest::read_file(on.file());
  const std::string levels = fs::canonical(on.data + "/levels").string() + "/";
  EXPECT_NE(text.find("\nlevels " + levels + "\nreached 4\n"), std::string::npos) << text;
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(std::regex_search(text, std::regex("\nbest " + std::to_string(n) +
                                                   " frames [1-9][0-9]* moves [1-9][0-9]*\n")))
        << text;
  EXPECT_EQ(text.find("sound"), std::string::npos) << "no option was changed";

  // The next run: the first "Level" screen offers 1 to 4, from 4; the right
  // arrow goes no further, left goes down to 1 and no further; Escape goes
  // back to the play submenu.
  const std::string next = gvtest::make_temp_dir();
  Script s;
  to_the_sequence(s);
  s.add(190, "shot " + next + "/play_menu.png");
  s.add(260, "shot " + next + "/choice4.png");
  s.tap(270, "right");
  s.add(300, "shot " + next + "/still4.png");
  s.tap(310, "left");
  s.add(340, "shot " + next + "/choice3.png");
  s.tap(350, "left");
  s.tap(360, "left");
  s.tap(370, "left");
  s.add(400, "shot " + next + "/choice1.png");
  s.tap(410, "esc");
  s.add(450, "shot " + next + "/back.png");
  s.tap(460, "up");  // "<Niveaux Standards>" again: the choice again, at 4
  s.tap(470, "enter");
  s.add(510, "shot " + next + "/again4.png");
  // The mouse: the right button steps round from 4 to 1, the left plays.
  s.add(520, "mouse 320 100 right");
  s.add(525, "mouse 320 100 none");
  s.add(540, "shot " + next + "/round1.png");
  s.add(545, "mouse 320 100 left");
  s.add(550, "mouse 320 100 none");  // level 1 at once, without the pause
  s.add(600, "shot " + next + "/play1.png");
  s.add(660, "quit");
  EXPECT_EQ(play(on.data, on.home, s.text()).exit_code, 4);
  for (const char* shot : {"choice4", "choice3", "choice1"})
    EXPECT_TRUE(gvtest::matches_reference(next + "/" + shot + ".png",
                                          std::string("references/progress/") + shot + ".png"));
  EXPECT_TRUE(same_picture(next + "/still4.png", next + "/choice4.png"));
  EXPECT_TRUE(same_picture(next + "/again4.png", next + "/choice4.png"));
  EXPECT_TRUE(same_picture(next + "/round1.png", next + "/choice1.png"));
  // A returning player's game shows its time at the right of the status line.
  EXPECT_TRUE(gvtest::matches_reference(next + "/play1.png", "references/progress/play1_time.png"));
  EXPECT_TRUE(same_picture(next + "/back.png", next + "/play_menu.png"));
  EXPECT_EQ(gvtest::read_file(on.file()), text) << "choosing changes nothing";

  // With the extras off the same player sees the designed "Level 1" screen.
  const std::string plain = gvtest::make_temp_dir();
  gvtest::write_file(on.data + "/off.cfg", gvtest::read_file(on.data + "/game.cfg") + kExtrasOff);
  Script p;
  to_the_sequence(p);
  p.add(kSequence + 20, "shot " + plain + "/ready1.png");
  p.add(kSequence + 60, "quit");
  EXPECT_EQ(play(on.data, on.home, p.text(), "off").exit_code, 4);
  EXPECT_TRUE(same_picture(plain + "/ready1.png", shots_off + "/ready1.png"));

  // gvtool prints the player's file as a table.
  const gvtest::RunResult table = gvtest::run(GV_GVTOOL_BIN, {"progress", on.file()});
  EXPECT_EQ(table.exit_code, 0) << table.err;
  EXPECT_NE(table.out.find("Reached level 4"), std::string::npos) << table.out;
  EXPECT_TRUE(std::regex_search(table.out, std::regex("\n +1 +0:0[0-9]\\.[0-9]{2} +[0-9]+ +[0-9]+ "
                                                      " Premiers pas\n")))
      << table.out;
  EXPECT_NE(table.out.find("Cailloux"), std::string::npos) << table.out;
}

TEST_F(Progress, AReturningPlayersLastLevelEndsWithTheRunsTime) {
  // A level set of one level, which the player finished before, slowly.
  Game g;
  for (int n = 2; fs::exists(g.data + "/levels/" + std::to_string(n) + ".gvc"); ++n)
    fs::remove(g.data + "/levels/" + std::to_string(n) + ".gvc");
  const std::string levels = fs::canonical(g.data + "/levels").string() + "/";
  fs::create_directories(g.home + "/gravonite");
  gvtest::write_file(g.file(), "levels " + levels + "\nbest 1 frames 9999 moves 999\n");
  const std::string shots = gvtest::make_temp_dir();
  EXPECT_EQ(play(g.data, g.home, levels_script(1, shots)).exit_code, 4);
  // No choice (only level 1 reached); the time in the status line; after
  // the last level the congratulations with the time of the whole run.
  EXPECT_TRUE(gvtest::matches_reference(shots + "/play1.png", "references/progress/play1_run.png"));
  EXPECT_TRUE(gvtest::matches_reference(shots + "/ready2.png",
                                        "references/progress/congratulations_time.png"));
  const std::string text = gvtest::read_file(g.file());
  EXPECT_TRUE(std::regex_search(text, std::regex("\nreached 2\nbest 1 frames [1-9][0-9]{2} moves "
                                                 "[1-9][0-9]\n")))
      << text;
}

// The game killed at any moment while it keeps switching the sound in the
// options (each switch writes the player's file): the file is always whole,
// with everything it held before, and the sound either way.
TEST_F(Progress, KilledAtAnyMomentThePlayersFileLosesNothing) {
  Game g;
  Script s;
  s.tap(100, "down");
  s.tap(110, "down");
  s.tap(120, "down");
  s.tap(130, "enter");
  for (int i = 0; i < 60; ++i) s.tap(190 + 8 * i, "enter");
  s.add(190 + 8 * 60 + 50, "quit");
  const std::string script = gvtest::make_temp_dir() + "/script.txt";
  gvtest::write_file(script, s.text());
  const std::string before =
      "keep this line\nlevels /somewhere/\nreached 7\n"
      "best 3 frames 321 moves 45\n";
  // How long a whole run takes here: the kills fall all over it.
  fs::create_directories(g.home + "/gravonite");
  gvtest::write_file(g.file(), before);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(play(g.data, g.home, s.text()).exit_code, 4);
  const auto run = std::chrono::steady_clock::now() - t0;
  int written = 0, whole = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    fs::remove_all(g.home + "/gravonite");
    fs::create_directories(g.home + "/gravonite");
    gvtest::write_file(g.file(), before);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_DATA_HOME", g.home.c_str(), 1);
      if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
      execl(GV_GRAVONITE_BIN, GV_GRAVONITE_BIN, "--headless", "--data", g.data.c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(run * attempt / 30);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = gvtest::read_file(g.file());
    player_record r;
    ASSERT_TRUE(parse_player_file(now.data(), now.size(), &r)) << attempt << ": " << now;
    ASSERT_EQ(r.sets.size(), 1u) << attempt << ": " << now;
    EXPECT_EQ(r.sets[0].reached, 7) << attempt;
    ASSERT_NE(best_of(r.sets[0], 3), nullptr) << attempt;
    EXPECT_EQ(best_of(r.sets[0], 3)->frames, 321u) << attempt;
    EXPECT_EQ(r.unknown, std::vector<std::string>{"keep this line"}) << attempt;
    if (now != before) ++written;
    if (!WIFSIGNALED(status)) ++whole;  // the run ended before the kill
  }
  std::printf("killed 30 times: %d times after a write, %d runs ended before the kill\n", written,
              whole);
  EXPECT_GT(written, 0) << "no kill came after a write: the test proves nothing";
}

// Through the title into the graphic main menu and out through the exit
// dialogue ("Je pars!!!": exit code 1), with a picture of the menu.
std::string to_the_menu_and_out(const std::string& shot) {
  Script s;
  s.add(100, "shot " + shot);
  s.tap(110, "esc");
  s.tap(160, "down");
  s.tap(200, "enter");
  s.add(400, "quit");
  return s.text();
}

TEST_F(Progress, ADamagedOrUnreadableFileIsNamedOnceSetAsideAndTheGameStarts) {
  Game fresh;
  const std::string shots = gvtest::make_temp_dir();
  ASSERT_EQ(play(fresh.data, fresh.home, to_the_menu_and_out(shots + "/menu.png")).exit_code, 1);
  struct Case {
    const char* what;
    std::string bytes;  // "" for a directory in the file's place
    const char* said;
  } cases[] = {
      {"binary", std::string("levels /x/\nreached 9\0\0\xff", 23),
       "=> Fichier du joueur ab\xc3\xaem\xc3\xa9 "},
      {"unreadable", "", "=> Fichier du joueur illisible "},
  };
  for (const Case& c : cases) {
    Game g;
    fs::create_directories(g.home + "/gravonite");
    if (c.bytes.empty())
      fs::create_directories(g.file());
    else
      gvtest::write_file(g.file(), c.bytes);
    const gvtest::RunResult first = play(g.data, g.home, to_the_menu_and_out(shots + "/m.png"));
    EXPECT_EQ(first.exit_code, 1) << c.what << first.err;
    EXPECT_NE(
        first.out.find(std::string(c.said) + "(progress.txt), mis de c\xc3\xb4t\xc3\xa9:\n   " +
                       g.file() + ".damaged\n   La progression repart de z\xc3\xa9ro.\n"),
        std::string::npos)
        << c.what << first.out;
    EXPECT_TRUE(same_picture(shots + "/m.png", shots + "/menu.png")) << c.what;
    ASSERT_TRUE(fs::exists(g.file() + ".damaged")) << c.what;
    if (!c.bytes.empty()) {
      EXPECT_EQ(gvtest::read_file(g.file() + ".damaged"), c.bytes) << c.what;
    }
    // Named once: the next start says nothing of it.
    const gvtest::RunResult second = play(g.data, g.home, to_the_menu_and_out(shots + "/m.png"));
    EXPECT_EQ(second.exit_code, 1) << c.what;
    EXPECT_EQ(second.out.find("Fichier du joueur"), std::string::npos) << c.what << second.out;
    EXPECT_EQ(second.out, play(fresh.data, fresh.home, to_the_menu_and_out(shots + "/m.png")).out)
        << c.what;
  }
}

TEST_F(Progress, TwoConfigurationsWithTheirOwnLevelsKeepApart) {
  Game g;
  fs::create_directories(g.data + "/autres");
  fs::copy_file(g.data + "/levels/1.gvc", g.data + "/autres/1.gvc");
  fs::copy_file(g.data + "/levels/2.gvc", g.data + "/autres/2.gvc");
  gvtest::write_file(g.data + "/autres.cfg",
                     gvtest::read_file(g.data + "/game.cfg") + "\r\nLevels_path autres\\\r\n");
  const std::string levels = fs::canonical(g.data + "/levels").string() + "/";
  const std::string autres = fs::canonical(g.data + "/autres").string() + "/";
  fs::create_directories(g.home + "/gravonite");
  const std::string before =
      "a line of another version\nlevels " + levels + "\nreached 4\nkept too\n";
  gvtest::write_file(g.file(), before);

  // Level 1 of the other set, as a new player of it: no choice.
  const std::string shots = gvtest::make_temp_dir();
  EXPECT_EQ(play(g.data, g.home, levels_script(1, shots), "autres").exit_code, 4);
  const std::string after = gvtest::read_file(g.file());
  EXPECT_NE(after.find("\na line of another version\nlevels " + levels + "\nreached 4\nkept too\n"),
            std::string::npos)
      << after;
  EXPECT_TRUE(std::regex_search(
      after, std::regex("\nlevels " + autres + "\nreached 2\nbest 1 frames [0-9]+ moves [0-9]+\n")))
      << after;

  // Each configuration offers its own levels.
  for (const auto& [config, reference] :
       {std::pair<std::string, std::string>{"", "choice4"}, {"autres", "choice2_other"}}) {
    const std::string dir = gvtest::make_temp_dir();
    Script s;
    to_the_sequence(s);
    s.add(260, "shot " + dir + "/choice.png");
    s.add(300, "quit");
    EXPECT_EQ(play(g.data, g.home, s.text(), config).exit_code, 4);
    EXPECT_TRUE(
        gvtest::matches_reference(dir + "/choice.png", "references/progress/" + reference + ".png"))
        << config;
  }
}

// From the graphic main menu into the options: the picture of the options
// screen (options.png), then for each of toggles (0 sound, 1 special mode, 2
// players) its item chosen, then the selection moved down to cursor, the
// picture again (toggled.png), the speed
// dialogue (speed.png) answered with speed, and back to the menu and out.
std::string options_script(const std::string& dir, const std::vector<int>& toggles,
                           const std::string& speed, int cursor = 0) {
  Script s;
  s.tap(100, "down");
  s.tap(110, "down");
  s.tap(120, "down");
  s.tap(130, "enter");
  s.add(180, "shot " + dir + "/options.png");
  int f = 190, at = 0;
  for (int t : toggles) {
    for (; at < t; ++at, f += 10) s.tap(f, "down");
    s.tap(f, "enter");
    f += 30;
  }
  for (; at < cursor; ++at, f += 10) s.tap(f, "down");
  s.add(f + 20, "shot " + dir + "/toggled.png");
  f += 20;
  for (f += 10; at < 4; ++at, f += 10) s.tap(f, "down");
  s.tap(f, "enter");
  s.add(f + 30, "shot " + dir + "/speed.png");
  s.add(f + 40, "type \"" + speed + "\"");
  s.tap(f + 50, "enter");
  s.tap(f + 90, "down");  // "<Exit>"
  s.tap(f + 100, "enter");
  s.tap(f + 160, "esc");
  s.tap(f + 200, "down");
  s.tap(f + 240, "enter");
  s.add(f + 500, "quit");
  return s.text();
}

TEST_F(Progress, OptionsComeBackWithReadOnlyDataAndANewHomeShowsTheDefaults) {
  Game g;
  // game.cfg says Speed 4; the data may only be read, as an installed game's.
  const std::string cfg = gvtest::read_file(g.data + "/game.cfg") + "\r\nSpeed 4\r\n";
  gvtest::write_file(g.data + "/game.cfg", cfg);
  ASSERT_EQ(std::system(("chmod -R a-w " + gvtest::shell_quote(g.data)).c_str()), 0);
  const std::string first = gvtest::make_temp_dir(), second = gvtest::make_temp_dir(),
                    fresh = gvtest::make_temp_dir(), sound_only = gvtest::make_temp_dir();

  EXPECT_EQ(play(g.data, g.home, options_script(first, {0, 1, 2}, "3")).exit_code, 1);
  EXPECT_EQ(gvtest::read_file(g.file()),
            "# Gravonite: the player's progress and options (one fact a line)\n"
            "sound off\nspecial on\nplayers 2\nspeed 3\n");
  // The next start shows them so; only the speed dialogue's value differs
  // from the first visit.
  EXPECT_EQ(play(g.data, g.home, options_script(second, {}, "3", 2)).exit_code, 1);
  EXPECT_TRUE(same_picture(second + "/toggled.png", first + "/toggled.png"));
  EXPECT_FALSE(same_picture(second + "/options.png", first + "/options.png"));
  EXPECT_FALSE(same_picture(second + "/speed.png", first + "/speed.png"));

  // A new home: the defaults, and game.cfg's speed.
  const std::string other_home = gvtest::make_temp_dir();
  EXPECT_EQ(play(g.data, other_home, options_script(fresh, {}, "4")).exit_code, 1);
  EXPECT_TRUE(same_picture(fresh + "/options.png", first + "/options.png"));
  EXPECT_TRUE(same_picture(fresh + "/speed.png", first + "/speed.png"));
  EXPECT_FALSE(fs::exists(other_home + "/gravonite/progress.txt")) << "nothing changed";

  // Only the sound changed: game.cfg's speed still applies at the next start.
  const std::string home3 = gvtest::make_temp_dir();
  EXPECT_EQ(play(g.data, home3, options_script(sound_only, {0}, "4")).exit_code, 1);
  EXPECT_EQ(play(g.data, home3, options_script(sound_only, {}, "4")).exit_code, 1);
  EXPECT_TRUE(same_picture(sound_only + "/speed.png", first + "/speed.png"));

  // F4 in the graphic main menu switches the sound off: kept too.
  const std::string home4 = gvtest::make_temp_dir();
  Script f4;
  f4.tap(100, "f4");
  f4.add(160, "quit");
  EXPECT_EQ(play(g.data, home4, f4.text()).exit_code, 4);
  EXPECT_EQ(gvtest::read_file(home4 + "/gravonite/progress.txt"),
            "# Gravonite: the player's progress and options (one fact a line)\nsound off\n");

  // F4 in a game, too: kept once the game is over.
  const std::string home5 = gvtest::make_temp_dir();
  Script game;
  to_the_sequence(game);
  game.tap(250, "space");  // the pause cut short
  game.tap(300, "f4");
  game.tap(320, "esc");
  game.tap(420, "n");  // "Continuer(O/N)?"
  game.add(500, "quit");
  EXPECT_EQ(play(g.data, home5, game.text()).exit_code, 4);
  EXPECT_EQ(gvtest::read_file(home5 + "/gravonite/progress.txt"),
            "# Gravonite: the player's progress and options (one fact a line)\nsound off\n");

  // The shipped configuration was never written.
  EXPECT_EQ(gvtest::read_file(g.data + "/game.cfg"), cfg);
  ASSERT_EQ(std::system(("chmod -R u+w " + gvtest::shell_quote(g.data)).c_str()), 0);
}

}  // namespace
