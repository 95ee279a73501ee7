// gvtool's simulation against the real game: the same keys, several games in
// a row (one-player games, then two-player games), and every frame the cave,
// the sound accumulator and both death flags compared. The real frames run under a script in a
// child process (the keys reach them in their retrace wait, as in a replay); the simulation then
// runs from the same starting state in this process, so what the game keeps from one game to the
// next is compared too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "ascii_cave.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "host/host.h"
#include "ingame.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"
#include "simulate.h"
#include "test_blocks.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "game_state.h"

namespace {

using gvtool::kSimExtended;
using gvtool::SimKey;

// Cannons on the top row, a switch, a chaser, rocks over empty cells and a
// diamond the exit waits for.
const char* const kCave = R"(
    ##############
    #1_.*.___<___#
    #__S_________#
    #....._______#
    #____o___C___#
    #_*__.__>____#
    #__________X_#
    ##############)";

constexpr uint16_t kUp = kSimExtended | SC_UP, kDown = kSimExtended | SC_DOWN,
                   kLeft = kSimExtended | SC_LEFT, kRight = kSimExtended | SC_RIGHT;

// Two players: player 2 (E X S D) on the left, a diamond each, the exit
// between them, a rock resting on earth.
const char* const kCave2 = R"(
    ##############
    #2___o____*_1#
    #_*__.____.__#
    #....._______#
    #______X_____#
    #____________#
    #____________#
    ##############)";

struct Game {
  const char* what;
  std::vector<SimKey> keys;
  step_outcome end;  // how the game ends
};

// A key held from frame `from` for `frames` frames.
void hold(std::vector<SimKey>* keys, uint16_t key, int from, int frames) {
  keys->push_back({from, key, true});
  keys->push_back({from + frames, key, false});
}

std::vector<Game> games() {
  std::vector<Game> g(3);
  // Right to the diamond, down onto the switch (the cannons stop), Tab and
  // back, then Escape: the next game starts with the cannon lamp changed.
  g[0].what = "switch, then Escape";
  hold(&g[0].keys, kRight, 1, 6 * 3 - 1);
  hold(&g[0].keys, kDown, 30, 5);
  hold(&g[0].keys, kLeft, 40, 5);
  hold(&g[0].keys, SC_TAB, 50, 2);
  hold(&g[0].keys, SC_TAB, 60, 2);
  hold(&g[0].keys, SC_F4, 64, 2);
  hold(&g[0].keys, kUp, 77, 2);  // its countdown still runs when the game ends
  hold(&g[0].keys, SC_ESC, 80, 2);
  g[0].end = STEP_ESCAPE;
  // The diamond, then down and right to the open exit.
  g[1].what = "diamond and exit";
  hold(&g[1].keys, kRight, 1, 6 * 3 - 1);
  hold(&g[1].keys, kDown, 25, 6 * 5 - 1);
  hold(&g[1].keys, kRight, 61, 6 * 8 - 1);
  // Enter now and then: nothing in the game, the key its completion waits for.
  for (int f = 120; f < 560; f += 40) hold(&g[1].keys, SC_ENTER, f, 2);
  g[1].end = STEP_EXIT1;
  // Straight down under the rock column and into the cannon's row; Escape
  // when it is over.
  g[2].what = "death, then Escape";
  hold(&g[2].keys, kDown, 1, 6 * 4 - 1);
  hold(&g[2].keys, kRight, 31, 6 * 10 - 1);
  hold(&g[2].keys, SC_ESC, 400, 2);
  g[2].end = STEP_ESCAPE;
  return g;
}

std::vector<Game> two_player_games() {
  constexpr uint16_t kDown2 = 0x2d, kRight2 = 0x20;
  std::vector<Game> g(2);
  // Both hold a key from the same frame (player 1 first, player 2 a frame
  // later), each takes a diamond, the exit opens for both, player 1 enters.
  g[0].what = "two players, player 1 enters the exit";
  hold(&g[0].keys, kLeft, 1, 6 * 2 - 1);
  hold(&g[0].keys, kDown2, 1, 6 - 1);
  hold(&g[0].keys, kRight2, 13, 6 - 1);
  hold(&g[0].keys, kDown, 25, 6 * 3 - 1);
  hold(&g[0].keys, kLeft, 49, 6 * 3 - 1);
  for (int f = 120; f < 560; f += 40) hold(&g[0].keys, SC_ENTER, f, 2);
  g[0].end = STEP_EXIT1;
  // Player 1 takes its diamond and stands still; player 2 moves in the
  // frames between player 1's, digs down and walks to the open exit.
  g[1].what = "two players, player 2 enters the exit";
  // Two steps late: player 1's countdown from the exit move of the game
  // before still runs at the start.
  hold(&g[1].keys, kLeft, 13, 6 * 2 - 1);
  hold(&g[1].keys, kDown2, 14, 6 - 1);
  hold(&g[1].keys, kRight2, 25, 6 - 1);
  hold(&g[1].keys, kDown2, 37, 6 * 2 - 1);
  hold(&g[1].keys, kRight2, 55, 6 * 5 - 1);
  for (int f = 160; f < 560; f += 40) hold(&g[1].keys, SC_ENTER, f, 2);
  g[1].end = STEP_EXIT2;
  // The two players' keys in frame order, as the script and the
  // simulation take them.
  for (Game& t : g)
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const SimKey& a, const SimKey& b) { return a.frame < b.frame; });
  return g;
}

struct Snapshot {
  int game, frame;
  uint8_t cave[14 * 8];
  uint16_t snd;
  int16_t die1, die2;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(int game, int frame) {
  Snapshot s{};
  s.game = game;
  s.frame = frame;
  std::memcpy(s.cave, CAVE, sizeof s.cave);
  s.snd = SND;
  s.die1 = DIE1;
  s.die2 = DIE2;
  return s;
}

void load_game(bool two) {
  gvtest::LoadCave(gvtest::ParseCave(two ? kCave2 : kCave));
  NRDIAM1 = two ? 2 : 1;
}

// The script line's name of a key: a make code in hex, E0h first for a grey key.
std::string key_text(uint16_t key) {
  char b[16];
  std::snprintf(b, sizeof b, (key & kSimExtended) ? "0xe0%02x" : "0x%02x", unsigned(key & 0x7f));
  return b;
}

std::string script_for(const Game& g) {
  std::string s;
  for (const SimKey& k : g.keys) {
    // The game's frame f waits for frame f + 1 of the script's clock.
    s += "@" + std::to_string(k.frame + 1) + (k.down ? " press " : " release ") + key_text(k.key) +
         "\n";
  }
  return s;
}

constexpr int kFrames = 600;

// The one-player games, then the two-player games.
constexpr int kOnePlayerGames = 3;
std::vector<Game> all_games() {
  std::vector<Game> g = games();
  for (Game& t : two_player_games()) g.push_back(t);
  return g;
}

// The real frames of every game in a row; the snapshots go to `path`.
void real_games(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) _exit(10);
  int n = 0;
  for (const Game& g : all_games()) {
    const bool two = n >= kOnePlayerGames;
    load_game(two);
    gvtest::play_script(script_for(g), ".");
    SETKEYHAND();
    if (!(two ? TWO_PLAYERS_BEGIN() : ONE_PLAYER_BEGIN())) _exit(11);
    for (int f = 0; f < kFrames; ++f) {
      const int16_t r = two ? TWO_PLAYERS_FRAME() : ONE_PLAYER_FRAME();
      const Snapshot s = snapshot(n, f);
      std::fwrite(&s, sizeof s, 1, out);
      if (r >= 0) break;
    }
    REMOVEKEYHAND();
    // The rest of the script's keys, outside any game.
    for (int i = 0; i < kFrames; ++i) WAITRETRACE();
    CLEARKEY();
    ++n;
  }
  std::fclose(out);
}

TEST(PlayStep, SimulationAndTheRealFrameAgreeEveryFrameOverGamesInARow) {
  testblocks::install();
  for (int i = 0; i < 256; ++i) PAL[i] = {uint8_t(i % 64), uint8_t((i / 4) % 64), 7};
  SETV13();
  SETFONTPTR13(FUTURA_FNT);
  gvtest::reset_game_state();
  SOUND = 1;
  ISHIFT = 1;
  SHIFT_SPEED = 3;

  char path[] = "/tmp/gv-play-step-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    real_games(path);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<Snapshot> real;
  std::FILE* in = std::fopen(path, "rb");
  ASSERT_NE(in, nullptr);
  Snapshot s;
  while (std::fread(&s, sizeof s, 1, in) == 1) real.push_back(s);
  std::fclose(in);
  std::remove(path);

  std::vector<Snapshot> sim;
  int n = 0;
  for (const Game& g : all_games()) {
    const bool two = n >= kOnePlayerGames;
    load_game(two);
    const gvtool::SimEnd end = gvtool::simulate_game(
        g.keys, kFrames - 1, [&](int f, step_outcome) { sim.push_back(snapshot(n, f)); }, two);
    EXPECT_TRUE(end.playable);
    EXPECT_EQ(end.end, g.end) << g.what;
    if (n == 2) {
      EXPECT_GE(end.death_frame, 0) << g.what;
    }
    // The keys after the end reach the real game while it shows its end
    // (the key that made the exit move comes up during the completion).
    SETKEYHAND();
    for (const SimKey& k : g.keys)
      if (k.frame > end.frame) gvtool::feed_key(k.key, k.down);
    REMOVEKEYHAND();
    CLEARKEY();
    ++n;
  }
  ASSERT_EQ(sim.size(), real.size());
  for (size_t i = 0; i < sim.size(); ++i) {
    if (!(sim[i] == real[i])) {
      for (auto* v : {&sim[i], &real[i]}) {
        gvtest::Cave c;
        c.lx = 14;
        c.ly = 8;
        c.cells.assign(v->cave, v->cave + sizeof v->cave);
        std::cerr << gvtest::RenderCave(c) << "\n";
      }
    }
    ASSERT_TRUE(sim[i] == real[i])
        << "game " << real[i].game << " frame " << real[i].frame << ": simulated SND " << sim[i].snd
        << " DIE1 " << sim[i].die1 << ", real SND " << real[i].snd << " DIE1 " << real[i].die1;
  }
  testblocks::remove();
}

}  // namespace
