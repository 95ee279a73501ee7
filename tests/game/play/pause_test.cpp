// The pause of a game: the real one-player loop with the shipped pictures on
// the headless host, the keys coming from a script in virtual time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/keys_screen.h"
#include "screen/pictures.h"
#include "ascii_cave.h"
#include "cave/engine.h"
#include "gvtest.h"
#include "host/host.h"
#include "ingame.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/pause.h"
#include "play/rules.h"
#include "platform/zor_vgaf.h"
#include "game_state.h"

namespace {

// The miner stands still; in the closed room below a moth flutters, one move
// a tick, so the cave tells how many ticks have run.
constexpr const char* kCave = R"(
    ############
    #1........X#
    ############
    #__________#
    #____W_____#
    #__________#
    ############)";

struct PauseCase {
  const char* what;
  const char* key;  // the script's name of the key pressed twice
  bool p_bound;     // player 2 walks right with P (as keyboard.dat may say)
  bool pauses;
};
std::ostream& operator<<(std::ostream& os, const PauseCase& c) {
  return os << c.what;
}

class Pause : public ::testing::TestWithParam<PauseCase> {
 protected:
  static void SetUpTestSuite() { gvtest::load_shipped_pictures(); }
  void SetUp() override { dir = gvtest::make_temp_dir(); }
  void TearDown() override { gvtest::reset_game_state(); }
  // rt2: player 2's right key (the pause key P may be bound to it).
  void fresh(uint8_t rt2 = 0x20) {
    gvtest::fresh_game_screen();
    RT2 = rt2;
    SOUND = 1;
    gvtest::LoadCave(gvtest::ParseCave(kCave));
    NRDIAM1 = 1;
    std::strcpy(LEVELNAME, "p");
    ASSERT_TRUE(ONE_PLAYER_BEGIN());
  }
  std::vector<uint8_t> cave() const { return {CAVE, CAVE + CAVE_LX * CAVE_LY}; }
  std::string dir;
};

TEST_P(Pause, StopsTheGameUntilTheKeyComesAgain) {
  const PauseCase& c = GetParam();
  fresh(c.p_bound ? 0x19 : 0x20);
  const std::string shot = dir + "/paused.png";
  gvtest::play_script(std::string("@3 press ") + c.key + "\n@4 release " + c.key + "\n@40 shot " +
                          shot + "\n@80 press " + c.key + "\n@81 release " + c.key +
                          // The script goes on past both runs (a script that has run out
                          // ends a program that polls for input).
                          "\n@300 shot " + dir + "/end.png\n",
                      dir);
  SETKEYHAND();
  const uint32_t start = host::frame_count();
  int frames = 0;
  while (host::frame_count() - start < 100) {
    ASSERT_LT(ONE_PLAYER_FRAME(), 0) << "the game ended";
    ++frames;
  }
  REMOVEKEYHAND();
  const std::vector<uint8_t> after = cave();
  const int16_t time_flag = TIME_FLAG;
  if (c.pauses) {
    EXPECT_LE(frames, 100 - 70) << "the game went on while paused";
  } else {
    EXPECT_GE(frames, 99) << "the game stood still";
  }
  // The same number of frames without any key leave the cave just so: the
  // pause ran no tick and moved nothing.
  fresh();
  for (int f = 0; f < frames; ++f) ASSERT_LT(ONE_PLAYER_FRAME(), 0);
  EXPECT_EQ(after, cave());
  EXPECT_EQ(time_flag, TIME_FLAG);
  while (host::frame_count() - start <= 300) WAITRETRACE();  // the script's last line
  // "PAUSE" is over the view's middle, in the palette's white.
  gvtest::Image img;
  std::string error;
  ASSERT_TRUE(gvtest::read_png(shot, &img, &error)) << error;
  uint8_t white, black;
  readable_colours(PAL, &white, &black);
  const uint32_t ink = (uint32_t(PAL[white].r) * 255 / 63) << 16 |
                       (uint32_t(PAL[white].g) * 255 / 63) << 8 | uint32_t(PAL[white].b) * 255 / 63;
  int inked = 0;
  for (int y = 86; y < 94; ++y)
    for (int x = 140; x < 180; ++x) {
      const uint32_t p = img.pixel(x, y);
      const int dr = int(p >> 16) - int(ink >> 16),
                dg = int((p >> 8) & 0xff) - int((ink >> 8) & 0xff),
                db = int(p & 0xff) - int(ink & 0xff);
      inked += dr * dr + dg * dg + db * db < 48;
    }
  if (c.pauses)
    EXPECT_GT(inked, 20) << "no PAUSE on the screen";
  else
    EXPECT_EQ(inked, 0);
}

// The Pause key is only seen while a game's handler is in: one pressed over
// the last game's completion message is forgotten when the next game starts.
TEST(PauseKey, IsSeenByTheGameHandlerAndForgottenAtTheNextGame) {
  SETKEYHAND();
  for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) host::feed_keyboard_byte(b);
  EXPECT_EQ(PAUSE_KEY_SEEN, 1);
  EXPECT_EQ(KEYSTAT[0x45], 0);
  REMOVEKEYHAND();
  SETKEYHAND();
  EXPECT_EQ(PAUSE_KEY_SEEN, 0);
  // Ctrl and NumLock alone are no Pause.
  for (uint8_t b : {0x1D, 0x45, 0xC5, 0x9D}) host::feed_keyboard_byte(b);
  EXPECT_EQ(PAUSE_KEY_SEEN, 0);
  REMOVEKEYHAND();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pause,
    ::testing::Values(PauseCase{"p pauses while no binding uses it", "p", false, true},
                      PauseCase{"the Pause key pauses", "pause", false, true},
                      PauseCase{"the Pause key pauses even with P bound", "pause", true, true},
                      PauseCase{"p is player 2's key and does not pause", "p", true, false}),
    gvtest::NameFromWhat());

}  // namespace
