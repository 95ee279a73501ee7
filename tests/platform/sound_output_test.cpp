// The two sound outputs as a player hears them: the speaker's tones and the
// card's transfers, captured in virtual time and measured.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "host/audio.h"
#include "host/host.h"
#include "sound_capture.h"
#include "wav_probe.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_sb.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

int g_ends = 0;
void count_end() {
  ++g_ends;
}

// A sine of `hz` at 10000 samples a second, 8-bit unsigned, fading in and out
// over 2 ms so it starts and ends at the middle.
std::vector<uint8_t> sine_sample(double hz, int count) {
  std::vector<uint8_t> s(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    double env = std::min(1.0, std::min(i, count - 1 - i) / 20.0);
    s[size_t(i)] = uint8_t(std::lrint(128.0 + 100.0 * env * std::sin(2 * M_PI * hz * i / 10000.0)));
  }
  return s;
}

struct ToneCase {
  uint16_t divisor;
  int frames;
  int rate;
};

class SpeakerTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SpeakerTone, HoldsItsPitchForItsFrames) {
  const ToneCase c = GetParam();
  Listening ear(c.rate);
  ear.frames(5);
  HPSOUND(c.divisor);
  // The game calls HPSOUND again every frame with the same divisor: the tone
  // must carry on as one tone.
  for (int i = 0; i < c.frames; ++i) {
    HPSOUND(c.divisor);
    ear.frames(1);
  }
  HPNOSOUND();
  ear.frames(10);
  const wav_probe::Wav w = ear.finish();
  ASSERT_EQ(w.rate, c.rate);

  const auto spans = wav_probe::sounding(w.samples, w.rate);
  ASSERT_EQ(spans.size(), 1u) << "one tone, no gaps";
  const double frames = spans[0].length() / (w.rate * kFrame);
  EXPECT_NEAR(frames, c.frames, 1.0) << "tone length in frames";
  const double start = spans[0].begin / (w.rate * kFrame);
  EXPECT_NEAR(start, 5.0, 0.5) << "tone starts when HPSOUND is called";

  const double want = 1193182.0 / c.divisor;
  const long margin = w.rate / 100;
  const double got =
      wav_probe::pitch(w.samples, spans[0].begin + margin, spans[0].end - margin, w.rate);
  EXPECT_NEAR(got, want, want * 0.01) << "pitch of divisor " << c.divisor;
  RecordProperty("measured_hz", std::to_string(got));
  RecordProperty("measured_frames", std::to_string(frames));
  std::printf("divisor %u at %d Hz: %.3f Hz (want %.3f, error %+.4f %%), %.3f frames (want %d)\n",
              c.divisor, c.rate, got, want, 100.0 * (got - want) / want, frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Divisors, SpeakerTone,
                         ::testing::Values(ToneCase{2000, 20, 48000}, ToneCase{2000, 7, 44100},
                                           ToneCase{5800, 15, 48000}, ToneCase{600, 30, 22050},
                                           ToneCase{200, 10, 48000}),
                         [](const ::testing::TestParamInfo<ToneCase>& p) {
                           return "divisor_" + std::to_string(p.param.divisor) + "_for_" +
                                  std::to_string(p.param.frames) + "_frames_at_" +
                                  std::to_string(p.param.rate) + "_Hz";
                         });

TEST(Speaker, StartsAndStopsWithoutAClick) {
  Listening ear;
  ear.frames(2);
  HPSOUND(2000);
  ear.frames(10);
  HPNOSOUND();
  ear.frames(5);
  const wav_probe::Wav w = ear.finish();
  const long ms = w.rate / 1000;
  const double steady = wav_probe::rms(w.samples, w.rate / 10, w.rate / 7);
  ASSERT_GT(steady, 1000.0);
  // The first and the last sample that can be heard at all...
  long onset = 0, offset = long(w.samples.size());
  while (onset < offset && std::abs(w.samples[size_t(onset)]) < steady / 100) ++onset;
  while (offset > onset && std::abs(w.samples[size_t(offset - 1)]) < steady / 100) --offset;
  ASSERT_LT(onset, offset);
  // ...open and close a ramp: the half millisecond after the onset and before
  // the offset is well below the steady level, where a bare square wave would
  // jump to full level at once.
  EXPECT_LT(wav_probe::rms(w.samples, onset, onset + ms / 2), steady * 0.4);
  EXPECT_LT(wav_probe::rms(w.samples, offset - ms / 2, offset), steady * 0.4);
  EXPECT_NEAR(double(offset - onset) / w.rate, 10 * kFrame, 0.004);
}

TEST(Speaker, RetunesInPlace) {
  Listening ear;
  HPSOUND(2000);
  ear.frames(14);
  HPSOUND(1000);
  ear.frames(14);
  HPNOSOUND();
  ear.frames(3);
  const wav_probe::Wav w = ear.finish();
  const auto spans = wav_probe::sounding(w.samples, w.rate, 0.5);
  ASSERT_EQ(spans.size(), 1u) << "the change of pitch leaves no gap";
  const long f = long(w.rate * kFrame);
  EXPECT_NEAR(wav_probe::pitch(w.samples, 2 * f, 12 * f, w.rate), 596.591, 3.0);
  EXPECT_NEAR(wav_probe::pitch(w.samples, 16 * f, 26 * f, w.rate), 1193.182, 6.0);
  // No sample jumps further than the tone itself does.
  int worst = 0;
  for (long i = 2 * f; i < 26 * f; ++i)
    worst = std::max(worst, std::abs(w.samples[size_t(i)] - w.samples[size_t(i - 1)]));
  int steady = 0;
  for (long i = 2 * f; i < 12 * f; ++i)
    steady = std::max(steady, std::abs(w.samples[size_t(i)] - w.samples[size_t(i - 1)]));
  EXPECT_LE(worst, steady * 11 / 10);
}

TEST(Speaker, RestingDivisorIsInaudible) {
  // During play the loop sounds divisor 60 (about 19886 Hz) whenever nothing
  // happens: it must be as quiet as the old speaker, which could not follow.
  Listening ear;
  HPSOUND(2000);
  ear.frames(10);
  HPSOUND(60);
  ear.frames(20);
  HPNOSOUND();
  ear.frames(2);
  const wav_probe::Wav w = ear.finish();
  const long f = long(w.rate * kFrame);
  const double loud = wav_probe::rms(w.samples, 2 * f, 9 * f);
  const double rest = wav_probe::rms(w.samples, 12 * f, 29 * f);
  EXPECT_GT(loud, 1000.0);
  EXPECT_LT(rest, loud * 0.003);
}

TEST(Speaker, AToneStartedAndStoppedAtOnceStillClicks) {
  Listening ear;
  ear.frames(2);
  HPSOUND(100);
  HPNOSOUND();
  ear.frames(3);
  const wav_probe::Wav w = ear.finish();
  const auto spans = wav_probe::sounding(w.samples, w.rate);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_LT(spans[0].length(), w.rate / 100) << "shorter than 10 ms";
  EXPECT_GT(wav_probe::rms(w.samples, spans[0].begin, spans[0].end), 100.0);
}

TEST(SoundCard, ProbingFindsTheOutputAt220h) {
  host::audio::device_opened(48000);
  SB_ADR = 0x240;  // a configured port is replaced by the probe
  EXPECT_NE(SB_INIT(), 0);
  EXPECT_EQ(SB_ADR, 0x220);
  SB_EXIT();
}

TEST(SoundCard, NoOutputNoCardAndExitIsHarmless) {
  host::audio::device_opened(0);  // the backend could not open an output
  EXPECT_FALSE(host::audio_present());
  g_ends = 0;
  host::set_pcm_end_handler(count_end);
  SB_ADR = 0x260;
  EXPECT_EQ(SB_INIT(), 0);
  EXPECT_EQ(SB_ADR, 0x220);
  SB_EXIT();  // must not take away a handler it never installed
  host::audio::device_opened(48000);
  EXPECT_TRUE(host::audio_present());
  const uint8_t bytes[100] = {128};
  host::pcm_play(bytes, 100, 10000);
  host::audio::capture_advance(20000);
  host::audio::pump_events();
  EXPECT_EQ(g_ends, 1);
  host::set_pcm_end_handler(nullptr);
}

struct RateCase {
  uint16_t rate;
  uint8_t constant;
  uint32_t plays_at;
};

class TimeConstant : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimeConstant, IsComputedAsTheCardWantsIt) {
  const RateCase c = GetParam();
  SB_SETFREQ(c.rate);
  EXPECT_EQ(SB_TIMECONST, c.constant);
  EXPECT_EQ(1000000u / (256u - SB_TIMECONST), c.plays_at);
}

INSTANTIATE_TEST_SUITE_P(Rates, TimeConstant,
                         ::testing::Values(RateCase{10000, 0x9C, 10000},  // the game's rate
                                           RateCase{22050, 211, 22222}, RateCase{11025, 166, 11111},
                                           RateCase{3906, 0, 3906}),
                         [](const ::testing::TestParamInfo<RateCase>& p) {
                           return "rate_" + std::to_string(p.param.rate);
                         });

// The card and its end flag: a transfer of 8192 bytes is programmed as 8191
// and plays 8192 bytes at the set rate, then raises the flag once.
TEST(SoundCard, TransferPlaysCountPlusOneBytesThenFlagsItsEnd) {
  host::audio::device_opened(48000);
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  Listening ear;
  std::vector<uint8_t> sample = sine_sample(1000.0, 8192);
  SB_PLAYDMA(8192, sample.data());
  EXPECT_EQ(SB_DMACOUNT, 8191);
  EXPECT_EQ(SB_DMACOUNT, 0x1FFF);
  EXPECT_EQ(SB_ENDFLAG, 0);
  ear.micros(815000);  // 0.8192 s is not over yet
  EXPECT_EQ(SB_ENDFLAG, 0);
  ear.micros(10000);
  EXPECT_EQ(SB_ENDFLAG, 1);
  ear.frames(5);
  const wav_probe::Wav w = ear.finish();
  const auto spans = wav_probe::sounding(w.samples, w.rate);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(double(spans[0].length()) / w.rate, 0.8192, 0.003);
  const double hz = wav_probe::pitch(w.samples, spans[0].begin + 480, spans[0].end - 480, w.rate);
  EXPECT_NEAR(hz, 1000.0, 1.0);
  std::printf("8192-byte transfer: %.4f s (want 0.8192), %.3f Hz (want 1000)\n",
              double(spans[0].length()) / w.rate, hz);
  SB_EXIT();
}

TEST(SoundCard, AnEmptyTransferReadsNothingAndEndsAtOnce) {
  // A count of 0 - 1 would have the card read 65536 bytes from a buffer
  // that holds none of them: nothing is played, and the transfer is over.
  host::audio::device_opened(48000);
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  const uint8_t one[1] = {255};
  Listening ear;
  SB_PLAYDMA(0, one);
  EXPECT_EQ(SB_DMACOUNT, 0xFFFF);
  EXPECT_EQ(SB_ENDFLAG, 0);
  ear.frames(1);
  EXPECT_EQ(SB_ENDFLAG, 1);
  const wav_probe::Wav w = ear.finish();
  EXPECT_LT(wav_probe::rms(w.samples, 0, long(w.samples.size())), 0.5);
  SB_EXIT();
}

TEST(SoundCard, NewTransferReplacesTheOldAtOnce) {
  host::audio::device_opened(48000);
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  Listening ear;
  std::vector<uint8_t> low = sine_sample(500.0, 20000);  // two seconds
  std::vector<uint8_t> high = sine_sample(2000.0, 1000);
  SB_PLAYDMA(uint16_t(low.size()), low.data());
  ear.frames(14);
  SB_PLAYDMA(uint16_t(high.size()), high.data());
  EXPECT_EQ(SB_ENDFLAG, 0);
  ear.frames(6);  // 0.0857 s: the 0.1 s transfer runs on
  EXPECT_EQ(SB_ENDFLAG, 0);
  ear.frames(2);
  EXPECT_EQ(SB_ENDFLAG, 1);
  ear.frames(30);
  const wav_probe::Wav w = ear.finish();
  const long f = long(w.rate * kFrame);
  EXPECT_NEAR(wav_probe::pitch(w.samples, 2 * f, 13 * f, w.rate), 500.0, 1.0);
  EXPECT_NEAR(wav_probe::pitch(w.samples, 15 * f, 20 * f, w.rate), 2000.0, 4.0);
  // After the short transfer the long one does not come back.
  EXPECT_LT(wav_probe::rms(w.samples, 23 * f, 38 * f), 2.0);
  SB_EXIT();
}

TEST(SoundCard, EndIsDeliveredOnceAndNotForAReplacedTransfer) {
  host::audio::device_opened(48000);  // an output, whatever a test before left
  host::pcm_stop();
  host::audio::pump_events();
  g_ends = 0;
  host::set_pcm_end_handler(count_end);
  const uint8_t a[500] = {128};
  host::pcm_play(a, 500, 10000);
  host::audio::capture_advance(60000);
  host::pcm_play(a, 500, 10000);  // the first has ended, but is no longer current
  for (int i = 0; i < 3; ++i) host::audio::pump_events();
  EXPECT_EQ(g_ends, 0);
  host::audio::capture_advance(60000);
  for (int i = 0; i < 3; ++i) host::audio::pump_events();
  EXPECT_EQ(g_ends, 1);
  host::pcm_play(a, 500, 10000);
  host::pcm_stop();  // a stopped transfer never reports an end
  host::audio::capture_advance(60000);
  host::audio::pump_events();
  EXPECT_EQ(g_ends, 1);
  host::set_pcm_end_handler(nullptr);
}

TEST(SoundCard, EndsInVirtualTimeWithoutAnyoneListening) {
  // Headless without a capture: the clock still moves the transfer along.
  host::audio::device_opened(48000);  // an output, whatever a test before left
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  const uint8_t a[1000] = {128};
  SB_PLAYDMA(1000, a);
  host::audio::capture_advance(99000);
  host::audio::pump_events();
  EXPECT_EQ(SB_ENDFLAG, 0);
  host::audio::capture_advance(2000);
  host::audio::pump_events();
  EXPECT_EQ(SB_ENDFLAG, 1);
  SB_EXIT();
}

TEST(AudioThread, RendersWhileTheGamePostsWithoutWaiting) {
  // The audio callback on its own thread, the game posting as fast as it can.
  host::audio::device_opened(48000);
  g_ends = 0;
  host::set_pcm_end_handler(count_end);
  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread callback([&] {
    int16_t buf[256];
    while (!stop) {
      host::audio::render(buf, 256);
      ++blocks;
    }
  });
  std::vector<uint8_t> bytes(300, 200);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  long posts = 0;
  while (std::chrono::steady_clock::now() < until) {
    host::pcm_play(bytes.data(), uint16_t(1 + posts % 300), 10000 + uint32_t(posts % 7) * 1000);
    if (posts % 3 == 0) host::pcm_stop();
    if (posts % 2)
      host::speaker_on(uint16_t(60 + posts % 5000));
    else
      host::speaker_off();
    host::audio::pump_events();
    ++posts;
  }
  // A last short transfer is left to run out while the callback goes on.
  host::pcm_play(bytes.data(), 10, 10000);
  const long seen = blocks;
  while (blocks < seen + 50) std::this_thread::yield();
  host::audio::pump_events();
  stop = true;
  callback.join();
  host::speaker_off();
  host::pcm_stop();
  host::set_pcm_end_handler(nullptr);
  EXPECT_GT(posts, 1000);
  EXPECT_GT(blocks, 50);
  EXPECT_GE(g_ends, 1) << "the last transfer's end arrives";
}

TEST(Capture, WritesAValidWavWhoseLengthIsTheVirtualTime) {
  Listening ear(44100);
  ear.frames(70);
  const wav_probe::Wav w = ear.finish();
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.samples.size(), 44100u);
}

TEST(Capture, RefusesAPathItCannotWrite) {
  EXPECT_FALSE(host::audio::capture_open("/nonexistent-dir/x.wav", 48000));
}

}  // namespace
