// The game's sound heard through a real headless run: the menu's beeps on the
// speaker and on the sound card, captured with --wav and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gvtest.h"
#include "host/host.h"
#include "wav_probe.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

// Two presses of Right in the graphic main menu, each a BEEP; Escape, a
// TWEET before the exit dialogue; then quit.
const char* kMenuSounds =
    "@100 press right\n"
    "@101 release right\n"
    "@140 press right\n"
    "@141 release right\n"
    "@170 press esc\n"
    "@171 release esc\n"
    "@200 quit\n";

struct Heard {
  wav_probe::Wav wav;
  std::vector<wav_probe::Span> spans;
};

Heard run_menu(bool sound_card) {
  Heard h;
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  if (sound_card) {
    std::string cfg = gvtest::read_file(dir + "/game.cfg");
    cfg += "\nSound_Blaster\n";
    gvtest::write_file(dir + "/game.cfg", cfg);
  }
  gvtest::write_file(dir + "/beeps.txt", kMenuSounds);
  const std::string wav = dir + "/heard.wav";
  const gvtest::RunResult r =
      gvtest::run(GV_GRAVONITE_BIN,
                  {"--headless", "--data", dir, "--script", dir + "/beeps.txt", "--wav", wav});
  EXPECT_EQ(r.exit_code, host::kExitScriptQuit) << r.out << r.err;
  std::string why;
  EXPECT_TRUE(wav_probe::read(wav, &h.wav, &why)) << why;
  // What is heard after start-up: the start-up click is in the first frame.
  const long skip = long(h.wav.rate * 10 * kFrame);
  std::vector<int16_t> rest(
      h.wav.samples.begin() + std::min<long>(skip, long(h.wav.samples.size())),
      h.wav.samples.end());
  h.spans = wav_probe::sounding(rest, h.wav.rate, 0.1, 10);
  for (auto& s : h.spans) {
    s.begin += skip;
    s.end += skip;
  }
  return h;
}

double frames(const Heard& h, long samples) {
  return samples / (h.wav.rate * kFrame);
}

TEST(SoundE2E, MenuSoundsOnTheSpeaker) {
  const Heard h = run_menu(false);
  ASSERT_GT(h.wav.rate, 0);
  EXPECT_NEAR(double(h.wav.samples.size()) / h.wav.rate, 200 * kFrame, 0.01)
      << "the capture runs in the virtual time of the run";
  ASSERT_EQ(h.spans.size(), 3u);
  const int start[2] = {100, 140};
  for (int i = 0; i < 2; ++i) {
    const auto& s = h.spans[size_t(i)];
    EXPECT_NEAR(frames(h, s.begin), start[i], 1.0) << "beep " << i;
    EXPECT_NEAR(frames(h, s.length()), 2.0, 1.0) << "BEEP lasts two frames";
    const double hz = wav_probe::pitch(h.wav.samples, s.begin + 100, s.end - 100, h.wav.rate);
    EXPECT_NEAR(hz, 1193182.0 / 2000, 1193182.0 / 2000 * 0.01);
    std::printf("speaker beep %d: frame %.2f, %.2f frames, %.2f Hz\n", i, frames(h, s.begin),
                frames(h, s.length()), hz);
  }
  // TWEET: fifteen frames falling from divisor 200 (5966 Hz) to 5800 (206 Hz).
  const auto& t = h.spans[2];
  EXPECT_NEAR(frames(h, t.begin), 170, 1.0);
  EXPECT_NEAR(frames(h, t.length()), 15, 1.0);
  const long f = long(h.wav.rate * kFrame);
  const double first = wav_probe::pitch(h.wav.samples, t.begin + 60, t.begin + f - 60, h.wav.rate);
  const double last = wav_probe::pitch(h.wav.samples, t.end - f, t.end, h.wav.rate);
  EXPECT_NEAR(first, 1193182.0 / 200, 1193182.0 / 200 * 0.01);
  EXPECT_NEAR(last, 1193182.0 / 5800, 1193182.0 / 5800 * 0.03);
  std::printf("speaker tweet: frame %.2f, %.2f frames, %.1f Hz down to %.1f Hz\n",
              frames(h, t.begin), frames(h, t.length()), first, last);
}

TEST(SoundE2E, MenuSoundsOnTheSoundCard) {
  const Heard h = run_menu(true);
  ASSERT_GT(h.wav.rate, 0);
  ASSERT_EQ(h.spans.size(), 3u);
  const int start[2] = {100, 140};
  for (int i = 0; i < 2; ++i) {
    const auto& s = h.spans[size_t(i)];
    EXPECT_NEAR(frames(h, s.begin), start[i], 1.0) << "beep " << i;
    // s1.raw: 90 ms of a ringing 1320 Hz tone; its loud part is over within
    // about 70 ms, and it is not a speaker blip of two frames.
    EXPECT_GT(s.length(), long(0.05 * h.wav.rate));
    EXPECT_LT(s.length(), long(0.095 * h.wav.rate));
    const double hz = wav_probe::pitch(h.wav.samples, s.begin + 50,
                                       s.begin + long(0.04 * h.wav.rate), h.wav.rate);
    EXPECT_NEAR(hz, 1320.0, 1320.0 * 0.01) << "s1.raw at 10000 samples a second";
    std::printf("card beep %d: frame %.2f, %.1f ms, %.2f Hz\n", i, frames(h, s.begin),
                1000.0 * s.length() / h.wav.rate, hz);
  }
  // TWEET: s2.raw, 200 ms rising from 900 Hz to 3600 Hz.
  const auto& t = h.spans[2];
  EXPECT_NEAR(frames(h, t.begin), 170, 1.0);
  EXPECT_NEAR(double(t.length()) / h.wav.rate, 0.2, 0.02);
  const long ms = h.wav.rate / 1000;
  const double early =
      wav_probe::pitch(h.wav.samples, t.begin + 5 * ms, t.begin + 25 * ms, h.wav.rate);
  const double late =
      wav_probe::pitch(h.wav.samples, t.begin + 160 * ms, t.begin + 180 * ms, h.wav.rate);
  EXPECT_NEAR(early, 900.0 * std::pow(4.0, 0.075), 60.0);
  EXPECT_NEAR(late, 900.0 * std::pow(4.0, 0.85), 150.0);
  std::printf("card tweet: frame %.2f, %.1f ms, %.0f Hz rising to %.0f Hz\n", frames(h, t.begin),
              1000.0 * t.length() / h.wav.rate, early, late);
}

// Before anything else the start-up gives the speaker a click, a tone
// switched on and off at once; the configuration is read later, so the card
// makes no difference to it.
TEST(SoundE2E, StartUpClicksTheSpeakerOnce) {
  for (bool card : {false, true}) {
    const Heard h = run_menu(card);
    const long ten = long(h.wav.rate * 10 * kFrame);
    ASSERT_GT(long(h.wav.samples.size()), ten);
    const std::vector<int16_t> start(h.wav.samples.begin(), h.wav.samples.begin() + ten);
    const auto clicks = wav_probe::sounding(start, h.wav.rate);
    ASSERT_EQ(clicks.size(), 1u) << (card ? "card" : "speaker");
    EXPECT_LT(clicks[0].begin, long(h.wav.rate * kFrame)) << "in the first frame";
    EXPECT_LT(clicks[0].length(), h.wav.rate / 100) << "shorter than 10 ms";
    EXPECT_GT(wav_probe::rms(start, clicks[0].begin, clicks[0].end), 100.0) << "heard";
    EXPECT_LT(wav_probe::rms(start, clicks[0].end + h.wav.rate / 200, ten), 1.0)
        << "then silence until the menu";
  }
}

// The window backend's real audio path: SDL's device callback rendering into
// SDL's "disk" driver, which writes what the callback produced to a file (no
// display needed with the dummy video driver). Real time, so only the pitch
// and the rough length are held to account.
TEST(SoundE2E, TheWindowsAudioDeviceSoundsTheBeeps) {
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_file(dir + "/beeps.txt", kMenuSounds);
  const std::string raw = dir + "/device.raw";
  gvtest::RunOptions opt;
  opt.env = {{"DISPLAY", ":0"},
             {"SDL_VIDEODRIVER", "dummy"},
             {"SDL_AUDIODRIVER", "disk"},
             {"SDL_DISKAUDIOFILE", raw},
             // The system's D-Bus library, loaded by SDL, keeps a block to the
             // end; that is not ours to report in a sanitizer build.
             {"ASAN_OPTIONS", "detect_leaks=0"}};
  const gvtest::RunResult r =
      gvtest::run(GV_GRAVONITE_BIN, {"--data", dir, "--script", dir + "/beeps.txt"}, opt);
  ASSERT_EQ(r.exit_code, host::kExitScriptQuit) << r.out << r.err;
  const std::string bytes = gvtest::read_file(raw);
  ASSERT_GT(bytes.size(), 44100u) << "the device took at least a second of sound";
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  const int rate = 44100;      // what the backend asks for; the disk driver grants it
  const long skip = rate / 7;  // past the start-up click
  std::vector<int16_t> rest(samples.begin() + skip, samples.end());
  auto spans = wav_probe::sounding(rest, rate, 0.1, 10);
  ASSERT_GE(spans.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& s = spans[size_t(i)];
    // Two retrace waits in real time, seen through 512-sample device blocks.
    EXPECT_GT(s.length() / (rate * kFrame), 0.2) << "beep " << i;
    EXPECT_LT(s.length() / (rate * kFrame), 4.0) << "beep " << i;
    const double hz = wav_probe::pitch(rest, s.begin + 100, s.end - 100, rate);
    EXPECT_NEAR(hz, 1193182.0 / 2000, 1193182.0 / 2000 * 0.01) << "beep " << i;
    std::printf("device beep %d: %.2f frames, %.2f Hz\n", i, s.length() / (rate * kFrame), hz);
  }
}

// A window without any audio output has no sound card: a configuration that
// asks for it ends at start-up with the card's message, and code 1.
TEST(SoundE2E, NoAudioDeviceMeansNoSoundCard) {
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_file(dir + "/game.cfg", gvtest::read_file(dir + "/game.cfg") + "\nSound_Blaster\n");
  gvtest::write_file(dir + "/none.txt", "@300 quit\n");
  gvtest::RunOptions opt;
  opt.env = {{"DISPLAY", ":0"},
             {"SDL_VIDEODRIVER", "dummy"},
             {"SDL_AUDIODRIVER", "no-such-driver"},
             {"ASAN_OPTIONS", "detect_leaks=0"}};
  const gvtest::RunResult r =
      gvtest::run(GV_GRAVONITE_BIN, {"--data", dir, "--script", dir + "/none.txt"}, opt);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("Impossible d'initialiser la carte Sound Blaster (ou compatible)!"),
            std::string::npos)
      << r.out;
}

}  // namespace
