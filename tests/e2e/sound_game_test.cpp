// What a game sounds like: the real one-player loop on the headless host,
// captured in virtual time. On the speaker the loop sounds the divisor SND
// every frame (60 at rest, inaudible); on the card it mixes the empty queue
// every frame (silence).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "add_fncs.h"
#include "ascii_cave.h"
#include "audio.h"
#include "backend.h"
#include "display.h"
#include "engine.h"
#include "gvtest.h"
#include "ingame.h"
#include "host.h"
#include "keyhand.h"
#include "levels.h"
#include "main.h"
#include "rules.h"
#include "sbsound.h"
#include "script.h"
#include "wav_probe.h"
#include "zor_mem.h"
#include "zor_sb.h"
#include "zor_v13.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

using gvtest::load_shipped_pictures;
using gvtest::play_script;

class GameSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_shipped_pictures(); }
  void SetUp() override {
    dir = gvtest::make_temp_dir();
    gvtest::fresh_game_screen();
    SOUND = 0;
    // A diamond three steps to the right through dirt; two are needed, so
    // the level goes on until Escape.
    gvtest::LoadCave(gvtest::ParseCave(R"(
      ############
      #1::d:::::E#
      ############)"));
    NRDIAM1 = 2;
    std::snprintf(LEVELNAME, sizeof LEVELNAME, "%s", "1");
  }
  void TearDown() override { SBLASTER = 0; }

  // Plays the level: Right held from frame 10 to 60, Escape at 150.
  wav_probe::Wav play() {
    const std::string wav = dir + "/game.wav";
    EXPECT_TRUE(host::audio::capture_open(wav.c_str(), 44100));
    play_script(R"(
      @10 press right
      @60 release right
      @150 press esc
      @151 release esc)",
                dir);
    SETKEYHAND();
    EXPECT_EQ(ONE_PLAYER(), 0);
    REMOVEKEYHAND();
    host::audio::capture_close();
    wav_probe::Wav w;
    std::string why;
    EXPECT_TRUE(wav_probe::read(wav, &w, &why)) << why;
    return w;
  }
  std::string dir;
};

TEST_F(GameSound, OnTheSpeakerRestIsQuietAndADiamondChirps) {
  SBLASTER = 0;
  const wav_probe::Wav w = play();
  EXPECT_EQ(DIAM1, 1);
  ASSERT_GT(w.samples.size(), size_t(140 * kFrame * w.rate));
  const auto spans = wav_probe::sounding(w.samples, w.rate, 0.1, 10);
  ASSERT_EQ(spans.size(), 1u) << "only the diamond is heard";
  const auto& s = spans[0];
  const double begin = s.begin / (w.rate * kFrame), length = s.length() / (w.rate * kFrame);
  // Collecting sets SND to 2000 (597 Hz); the loop takes 50 off each frame,
  // so the pitch rises until it passes out of hearing some 38 frames later.
  const long ms = w.rate / 1000;
  const double first = wav_probe::pitch(w.samples, s.begin + ms, s.begin + 13 * ms, w.rate);
  EXPECT_NEAR(first, 1193182.0 / 2000, 1193182.0 / 2000 * 0.015);
  EXPECT_GT(length, 20.0);
  EXPECT_LT(length, 45.0);
  const double peak = wav_probe::rms(w.samples, s.begin, s.end);
  // Walking through dirt (SND 60 + 10 a step) and standing still (60) are
  // above hearing.
  EXPECT_LT(wav_probe::rms(w.samples, long(2 * kFrame * w.rate), s.begin - 5 * ms), peak * 0.01);
  EXPECT_LT(wav_probe::rms(w.samples, s.end + 5 * ms, long(140 * kFrame * w.rate)), peak * 0.01);
  std::printf("diamond chirp from frame %.1f for %.1f frames, starting at %.2f Hz\n", begin, length,
              first);
}

TEST_F(GameSound, OnTheCardTheEmptyQueuePlaysSilence) {
  SBLASTER = 1;
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
  for (auto& slot : SOUNDSTABL) slot = -1;
  SB_DMACOUNT = 0;
  const wav_probe::Wav w = play();
  EXPECT_EQ(DIAM1, 1);
  EXPECT_EQ(SB_DMACOUNT, 8191) << "the loop played its mixes";
  EXPECT_LT(wav_probe::rms(w.samples, 0, long(w.samples.size())), 0.5);
  DOSFREE(SNDBUFFER);
  SNDBUFFER = nullptr;
  SB_EXIT();
}

}  // namespace
