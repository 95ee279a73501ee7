// What a game sounds like: the real one-player loop on the headless host,
// captured in virtual time. On the speaker the loop sounds the divisor SND
// every frame (60 at rest, inaudible); on the card it mixes the empty queue
// every frame (silence).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "ascii_cave.h"
#include "host/audio.h"
#include "host/backend.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "gvtest.h"
#include "ingame.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"
#include "base/sbsound.h"
#include "host/script.h"
#include "wav_probe.h"
#include "platform/zor_mem.h"
#include "platform/zor_sb.h"
#include "platform/zor_v13.h"
#include "game_state.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

using gvtest::load_shipped_pictures;
using gvtest::play_script;

// The level heard in one frame of a capture (1/70 s), or in the part of it
// between the fractions lo and hi.
double frame_rms(const wav_probe::Wav& w, int frame, double lo = 0.0, double hi = 1.0) {
  const double f = w.rate * kFrame;
  return wav_probe::rms(w.samples, long((frame + lo) * f), long((frame + hi) * f));
}
int frames_in(const wav_probe::Wav& w) {
  return int(double(w.samples.size()) / (w.rate * kFrame));
}
// The pitch heard in one frame, away from its edges (where the previous
// frame's pitch still rings).
double frame_pitch(const wav_probe::Wav& w, int frame) {
  const double f = w.rate * kFrame;
  return wav_probe::pitch(w.samples, long((frame + 0.15) * f), long((frame + 0.95) * f), w.rate);
}

// What is heard in frames [from, to): to = 0 means to the end of the capture.
struct Heard {
  int from, to;
  bool loud;
};
// The pitch heard in one frame.
struct PitchAt {
  int frame;
  double hz;
};
constexpr double kLoud = 3000.0;  // a tone of the speaker is about 8800
constexpr double kQuiet = 50.0;   // the rest tone, above hearing, is below 30

void expect_heard(const wav_probe::Wav& w, const std::vector<Heard>& heard,
                  const std::vector<PitchAt>& pitches, const char* what) {
  for (const Heard& h : heard) {
    const int to = h.to > 0 ? h.to : frames_in(w);
    ASSERT_LE(to, frames_in(w)) << what;
    for (int f = h.from; f < to; ++f) {
      if (h.loud)
        EXPECT_GT(frame_rms(w, f), kLoud) << what << ": frame " << f << " should sound";
      else
        EXPECT_LT(frame_rms(w, f), kQuiet) << what << ": frame " << f << " should be silent";
    }
  }
  for (const PitchAt& p : pitches)
    EXPECT_NEAR(frame_pitch(w, p.frame), p.hz, p.hz * 0.015) << what << ": frame " << p.frame;
}

class GameSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_shipped_pictures(); }
  void SetUp() override {
    dir = gvtest::make_temp_dir();
    fresh_level();
  }
  // The screen and the level as a game starts, with the sound on.
  void fresh_level() {
    gvtest::fresh_game_screen();
    // A diamond three steps to the right through dirt; two are needed, so
    // the level goes on until Escape.
    gvtest::LoadCave(gvtest::ParseCave(R"(
      ############
      #1..*.....X#
      ############)"));
    NRDIAM1 = 2;
    std::snprintf(LEVELNAME, sizeof LEVELNAME, "%s", "1");
  }
  void TearDown() override { gvtest::reset_game_state(); }

  // Plays the level with the script (frames counted from the start of the
  // game), expects the loop's result, then listens `after` frames more.
  wav_probe::Wav play(const std::string& script = kWalkAndLeave, int16_t result = 0,
                      int after = 0) {
    const std::string wav = dir + "/game.wav";
    WAITRETRACE();  // the capture's frames are the game's frames
    EXPECT_TRUE(host::audio::capture_open(wav.c_str(), 44100));
    play_script(script, dir);
    SETKEYHAND();
    EXPECT_EQ(ONE_PLAYER(), result);
    REMOVEKEYHAND();
    for (int i = 0; i < after; ++i) WAITRETRACE();
    host::audio::capture_close();
    wav_probe::Wav w;
    std::string why;
    EXPECT_TRUE(wav_probe::read(wav, &w, &why)) << why;
    return w;
  }
  // Right held from frame 10 to 60 (the diamond is taken in frame 23),
  // Escape at 150.
  static constexpr const char* kWalkAndLeave = R"(
      @10 press right
      @60 release right
      @150 press esc
      @151 release esc)";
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

// Walking through dirt moves the speaker between divisors 60 and 70 (19.9
// and 17 kHz) twice a step; standing still keeps it at 60. None of it may be
// heard, not even as a click at a change: the loudest sample of the whole
// walk stays below -70 dBFS.
TEST_F(GameSound, WalkingOnTheSpeakerMakesNoClick) {
  SBLASTER = 0;
  gvtest::LoadCave(gvtest::ParseCave(R"(
      ##########################
      #1.....................X.#
      ##########################)"));
  NRDIAM1 = 1;
  const wav_probe::Wav w = play(R"(
      @10 press right
      @130 release right
      @150 press esc
      @151 release esc)");
  EXPECT_GE(J1X, 15) << "the miner did not walk";
  ASSERT_GT(w.samples.size(), size_t(140 * kFrame * w.rate));
  int peak = 0;
  for (long i = 0; i < long(148 * kFrame * w.rate); ++i)
    peak = std::max(peak, std::abs(int(w.samples[size_t(i)])));
  const double dbfs = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
  EXPECT_LT(dbfs, -70.0) << "the loudest sample is " << peak;
  std::printf("walking on the speaker: peak %d (%.1f dBFS)\n", peak, dbfs);
}

// The pause silences the speaker at once, in the middle of the diamond's
// chirp, and the chirp goes on when the game does.
TEST_F(GameSound, ThePauseSilencesTheSpeaker) {
  SBLASTER = 0;
  const wav_probe::Wav w = play(R"(
      @10 press right
      @24 release right
      @30 press p
      @31 release p
      @130 press p
      @131 release p
      @200 press esc
      @201 release esc)");
  EXPECT_EQ(DIAM1, 1);
  EXPECT_GT(frame_rms(w, 28), kLoud) << "the chirp before the pause";
  for (int f = 32; f < 130; ++f) EXPECT_LT(frame_rms(w, f), kQuiet) << "frame " << f;
  EXPECT_GT(frame_rms(w, 133), kLoud) << "the chirp after the pause";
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

// The speaker follows the sound switch and the command keys: Escape silences
// it on the way out, F4 silences it at once and, switched on again, the loop
// sounds the pitch the accumulator has decayed to meanwhile. The diamond is
// taken in frame 23, which sets SND to 2000, and Right is let go at once;
// frame f then sounds the divisor 2000 - 50 (f - 23).
TEST_F(GameSound, TheSoundSwitchAndTheCommandKeysGovernTheSpeaker) {
  auto hz = [](int frame) { return 1193182.0 / (2000 - 50 * (frame - 23)); };
  struct Case {
    const char* what;
    int16_t sound;
    const char* script;
    int after;  // frames listened to after the loop returned
    std::vector<Heard> heard;
    std::vector<PitchAt> pitches;
  } cases[] = {
      {"the chirp as it is",
       0,
       "@10 press right\n@24 release right\n@150 press esc\n@151 release esc\n",
       0,
       {{2, 22, false}, {23, 58, true}, {64, 150, false}},
       {{24, hz(24)}, {45, hz(45)}}},
      {"Escape in the chirp silences the speaker for good",
       0,
       "@10 press right\n@24 release right\n@33 press esc\n@34 release esc\n",
       30,
       {{23, 33, true}, {34, 0, false}},
       {{32, hz(32)}}},
      {"F4 in the chirp silences it; F4 again brings back the decayed pitch",
       0,
       "@10 press right\n@24 release right\n@30 press f4\n@31 release f4\n@40 press f4\n"
       "@41 release f4\n@100 press esc\n@101 release esc\n",
       0,
       {{23, 30, true}, {31, 40, false}, {41, 58, true}, {64, 0, false}},
       {{29, hz(29)}, {41, hz(41)}, {50, hz(50)}}},
      {"with the sound off nothing sounds until F4 turns it on",
       1,
       "@10 press right\n@24 release right\n@30 press f4\n@31 release f4\n@100 press esc\n"
       "@101 release esc\n",
       0,
       {{0, 31, false}, {31, 58, true}, {64, 0, false}},
       {{31, hz(31)}, {50, hz(50)}}},
  };
  for (const Case& c : cases) {
    fresh_level();
    SOUND = c.sound;
    const wav_probe::Wav w = play(c.script, 0, c.after);
    EXPECT_EQ(DIAM1, 1) << c.what;
    expect_heard(w, c.heard, c.pitches, c.what);
  }
}

// With a sample queued in every slot, the card plays what the loop mixes:
// a mix every frame while the sound is on (the sample's first 5 ms, so a
// burst at the start of each frame and silence after it), none while it is
// off.
TEST_F(GameSound, TheLoopMixesForTheCardEveryFrameWhileTheSoundIsOn) {
  struct Case {
    const char* what;
    int16_t sound;
    const char* script;
    std::vector<Heard> bursts;  // loud: a burst opens each frame; else silence
  } cases[] = {
      {"sound on", 0, kWalkAndLeave, {{1, 150, true}}},
      {"sound off", 1, kWalkAndLeave, {{0, 0, false}}},
      {"F4 stops the mixes and F4 starts them again",
       0,
       "@10 press right\n@30 press f4\n@31 release f4\n@60 release right\n@70 press f4\n"
       "@71 release f4\n@150 press esc\n@151 release esc\n",
       {{1, 31, true}, {31, 71, false}, {71, 150, true}}},
  };
  // 5 ms of 1000 Hz, then silence to the end of the mix.
  std::vector<uint8_t> burst(SNDBUFFER_MIX, 128);
  for (int i = 0; i < 50; ++i)
    burst[size_t(i)] = uint8_t(128 + 100 * std::sin(2 * M_PI * i / 10.0));
  SBLASTER = 1;
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
  SOUNDS[0].data = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_MIX / 16 + 1));
  SOUNDS[0].len = SNDBUFFER_MIX;
  std::copy(burst.begin(), burst.end(), SOUNDS[0].data);
  for (uint16_t i = 0; i < SOUNDSTABL_SLOTS; ++i) ADDSOUND(0);
  for (const Case& c : cases) {
    fresh_level();
    SBLASTER = 1;
    SOUND = c.sound;
    SB_DMACOUNT = 1234;
    const wav_probe::Wav w = play(c.script);
    EXPECT_EQ(SB_DMACOUNT, c.sound == 0 ? 8191 : 1234) << c.what;
    for (const Heard& h : c.bursts) {
      const int to = h.to > 0 ? h.to : frames_in(w);
      for (int f = h.from; f < to; ++f) {
        if (h.loud) {
          EXPECT_GT(frame_rms(w, f, 0.05, 0.3), kLoud) << c.what << ": frame " << f;
          EXPECT_LT(frame_rms(w, f, 0.55, 1.0), kQuiet) << c.what << ": frame " << f;
        } else {
          EXPECT_LT(frame_rms(w, f), kQuiet) << c.what << ": frame " << f;
        }
      }
    }
  }
  for (auto& slot : SOUNDSTABL) slot = -1;
  FREESOUNDS();
  SB_EXIT();
}

// The pause silences the card too: the frame's mix is a long one (a tone
// filling the whole buffer here), and it must not play on through the pause.
TEST_F(GameSound, ThePauseSilencesTheCard) {
  std::vector<uint8_t> tone(SNDBUFFER_MIX);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = uint8_t(128 + 100 * std::sin(2 * M_PI * double(i) / 10.0));
  SBLASTER = 1;
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
  SOUNDS[0].data = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_MIX / 16 + 1));
  SOUNDS[0].len = SNDBUFFER_MIX;
  std::copy(tone.begin(), tone.end(), SOUNDS[0].data);
  for (uint16_t i = 0; i < SOUNDSTABL_SLOTS; ++i) ADDSOUND(0);
  SOUND = 0;
  const wav_probe::Wav w = play(R"(
      @30 press p
      @31 release p
      @130 press p
      @131 release p
      @150 press esc
      @151 release esc)");
  EXPECT_GT(frame_rms(w, 20), kLoud) << "the card before the pause";
  for (int f = 33; f < 130; ++f) EXPECT_LT(frame_rms(w, f), kQuiet) << "frame " << f;
  EXPECT_GT(frame_rms(w, 140), kLoud) << "the card after the pause";
  for (auto& slot : SOUNDSTABL) slot = -1;
  FREESOUNDS();
  SB_EXIT();
}

// The completion: on the speaker a hundred frames falling from divisor 0,
// 300 at the next frame, 600, ... 29700, then silence through the key wait;
// on the card the same hundred frames in silence. A key pressed during them
// and still held is dropped: only the next press ends the wait.
TEST_F(GameSound, TheCompletionFallsThroughAHundredFramesThenWaitsInSilence) {
  std::vector<PitchAt> falling;
  for (int k : {1, 2, 3, 5, 8, 12}) falling.push_back({5 + k, 1193182.0 / (300 * k)});
  struct Case {
    const char* what;
    int16_t sblaster;
    std::vector<Heard> heard;
    std::vector<PitchAt> pitches;
  } cases[] = {
      {"speaker", 0, {{1, 5, false}, {5, 105, true}, {106, 0, false}}, falling},
      {"card", 1, {{0, 0, false}}, {}},
  };
  for (const Case& c : cases) {
    fresh_level();
    gvtest::LoadCave(gvtest::ParseCave("#1X#"));
    NRDIAM1 = 0;  // the exit is open: one step right completes the level
    SBLASTER = c.sblaster;
    if (SBLASTER) {
      ASSERT_NE(SB_INIT(), 0);
      SB_SETFREQ(10000);
      SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
      for (auto& slot : SOUNDSTABL) slot = -1;
    }
    const uint32_t start = host::frame_count();
    const wav_probe::Wav w = play(
        "@5 press right\n@6 release right\n@100 press space\n@150 release space\n"
        "@160 press space\n@161 release space\n",
        1, 10);
    // The second press at 160, then the fade of 64 frames, then the 10 listened.
    EXPECT_GE(host::frame_count() - start, 160u + 64 + 10) << c.what;
    EXPECT_LE(host::frame_count() - start, 160u + 64 + 10 + 5) << c.what;
    expect_heard(w, c.heard, c.pitches, c.what);
    if (SBLASTER) {
      FREESOUNDS();
      SB_EXIT();
    }
  }
}

}  // namespace
