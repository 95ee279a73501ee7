// The sample bank's queue and mixer, and what the card plays from them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/audio.h"
#include "gvtest.h"
#include "host/host.h"
#include "base/sbsound.h"
#include "sound_capture.h"
#include "wav_probe.h"
#include "platform/zor_mem.h"
#include "platform/zor_sb.h"

namespace {

// A bank as INITSOUNDS leaves it, with samples of our choosing.
class Bank : public ::testing::Test {
 protected:
  void SetUp() override {
    host::audio::device_opened(48000);
    ASSERT_NE(SB_INIT(), 0);
    SB_SETFREQ(10000);
    SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
    for (auto& slot : SOUNDSTABL) slot = -1;
    SOUNDSTABLPTR = 0;
    load(0, std::vector<uint8_t>(8192, 200));
    load(1, std::vector<uint8_t>(100, 40));
  }
  void TearDown() override {
    FREESOUNDS();
    SB_EXIT();
  }
  static void load(uint16_t n, const std::vector<uint8_t>& bytes) {
    if (SOUNDS[n].data) DOSFREE(SOUNDS[n].data);
    SOUNDS[n].data = static_cast<uint8_t*>(DOSALLOC(uint16_t(bytes.size() / 16 + 1)));
    std::copy(bytes.begin(), bytes.end(), SOUNDS[n].data);
    SOUNDS[n].len = uint16_t(bytes.size());
  }
};

TEST(SampleBank, NamesElevenFilesAndLoadsNoneUntilAsked) {
  const char* names[11] = {"s1.raw", "s2.raw", "s3.raw", "s4.raw",  "s5.raw", "s6.raw",
                           "s7.raw", "s8.raw", "s9.raw", "s10.raw", "s11.raw"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_STREQ(SOUNDS[i].name, names[i]);
    EXPECT_EQ(SOUNDS[i].data, nullptr);
    EXPECT_EQ(SOUNDS[i].len, 0);
  }
}

TEST_F(Bank, SeventeenAdditionsWrapTheQueue) {
  for (int i = 0; i < 17; ++i) ADDSOUND(1);
  for (int16_t slot : SOUNDSTABL) EXPECT_EQ(slot, 1);
  EXPECT_EQ(SOUNDSTABLPTR, 1);
}

TEST_F(Bank, AdditionsFillSlotsInTurn) {
  ADDSOUND(1);
  ADDSOUND(0);
  ADDSOUND(1);
  EXPECT_EQ(SOUNDSTABL[0], 1);
  EXPECT_EQ(SOUNDSTABL[1], 0);
  EXPECT_EQ(SOUNDSTABL[2], 1);
  EXPECT_EQ(SOUNDSTABL[3], -1);
  EXPECT_EQ(SOUNDSTABLPTR, 3);
}

class OutOfRange : public Bank, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(OutOfRange, SampleNumbersAreIgnored) {
  const uint16_t n = GetParam();
  SOUNDSTABLPTR = 7;
  ADDSOUND(n);
  EXPECT_EQ(SOUNDSTABLPTR, 7);
  for (int16_t slot : SOUNDSTABL) EXPECT_EQ(slot, -1);
  SB_ENDFLAG = 1;
  SB_DMACOUNT = 1234;
  PLAYSOUND(n);  // starts nothing: the card is untouched
  EXPECT_EQ(SB_ENDFLAG, 1);
  EXPECT_EQ(SB_DMACOUNT, 1234);
}

// 2 is the first number past the loaded samples; 8 names a file (s9.raw)
// that is never loaded; 11 and up are past the bank.
INSTANTIATE_TEST_SUITE_P(Numbers, OutOfRange, ::testing::Values(2, 8, 10, 11, 0x8000, 0xFFFF),
                         [](const ::testing::TestParamInfo<uint16_t>& p) {
                           return "sample_" + std::to_string(p.param);
                         });

TEST_F(Bank, PlaySoundStartsTheSampleAlone) {
  SB_ENDFLAG = 1;
  PLAYSOUND(1);
  EXPECT_EQ(SB_ENDFLAG, 0);
  EXPECT_EQ(SB_DMACOUNT, 99);  // its 100 bytes
  PLAYSOUND(0);
  EXPECT_EQ(SB_DMACOUNT, 8191);
}

struct MixCase {
  const char* what;
  std::vector<int16_t> slots;  // the first slots; the rest stay empty
  int at;                      // output index looked at
  uint8_t want;
};

class Mix : public Bank, public ::testing::WithParamInterface<MixCase> {};

TEST_P(Mix, AveragesTheSixteenSlots) {
  const MixCase& c = GetParam();
  for (size_t i = 0; i < c.slots.size(); ++i) SOUNDSTABL[i] = c.slots[i];
  PLAYSOUNDS();
  EXPECT_EQ(SNDBUFFER[c.at], c.want) << c.what;
  EXPECT_EQ(SB_DMACOUNT, 8191) << "the mix is always 8192 bytes";
}

// Sample 0 is 8192 bytes of 200, sample 1 is 100 bytes of 40. Empty slots,
// and slots past their sample's end, count as 128 (silence).
INSTANTIATE_TEST_SUITE_P(
    Slots, Mix,
    ::testing::Values(
        MixCase{"sixteen slots of 200", std::vector<int16_t>(16, 0), 0, 200},
        MixCase{"sixteen slots of 200, last byte", std::vector<int16_t>(16, 0), 8191, 200},
        MixCase{"one slot of 200: (200 + 15 * 128) / 16", {0}, 0, 132},
        MixCase{"nothing queued is silence", {}, 0, 128},
        MixCase{"nothing queued, last byte", {}, 8191, 128},
        MixCase{"sixteen short samples, inside: 40", std::vector<int16_t>(16, 1), 99, 40},
        MixCase{"sixteen short samples, past their end: silence", std::vector<int16_t>(16, 1), 100,
                128},
        MixCase{"eight of 200, eight of 40: 1920 / 16",
                {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
                50,
                120},
        MixCase{"a slot naming an unloaded sample is silence", {5}, 0, 128}),
    gvtest::NameFromWhat());

TEST_F(Bank, EachMixStartsTheQueuedSamplesOverAndKeepsThem) {
  // The mixer keeps no playing position: every call mixes the first 8192
  // bytes again, and the queue stays as it was.
  std::vector<uint8_t> ramp(10000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i * 7);
  load(0, ramp);
  ADDSOUND(0);
  PLAYSOUNDS();
  const std::vector<uint8_t> first(SNDBUFFER, SNDBUFFER + 8192);
  PLAYSOUNDS();
  EXPECT_EQ(std::vector<uint8_t>(SNDBUFFER, SNDBUFFER + 8192), first);
  EXPECT_EQ(SOUNDSTABL[0], 0);
  EXPECT_EQ(SOUNDSTABLPTR, 1);
  EXPECT_EQ(first[1], uint8_t((7 + 15 * 128) / 16));
}

TEST_F(Bank, AGameWithNothingQueuedPlaysSilence) {
  Listening ear;
  for (int i = 0; i < 35; ++i) {  // half a second of game frames
    PLAYSOUNDS();
    ear.frames(1);
  }
  const wav_probe::Wav w = ear.finish();
  EXPECT_LT(wav_probe::rms(w.samples, 0, long(w.samples.size())), 0.5);
}

TEST_F(Bank, PlaySoundComesOutAtTheCardsRate) {
  // 2500 bytes of a 625 Hz sine: a quarter of a second at 10000 a second.
  std::vector<uint8_t> s(2500);
  for (size_t i = 0; i < s.size(); ++i) {
    const double env = std::min(1.0, std::min<double>(i, s.size() - 1 - i) / 25.0);
    s[i] = uint8_t(std::lrint(128 + 110 * env * std::sin(2 * M_PI * 625.0 * i / 10000.0)));
  }
  load(0, s);
  Listening ear(44100);
  ear.frames(3);
  PLAYSOUND(0);
  ear.frames(30);
  const wav_probe::Wav w = ear.finish();
  const auto spans = wav_probe::sounding(w.samples, w.rate);
  ASSERT_EQ(spans.size(), 1u);
  const double seconds = double(spans[0].length()) / w.rate;
  const double hz = wav_probe::pitch(w.samples, spans[0].begin + 441, spans[0].end - 441, w.rate);
  EXPECT_NEAR(seconds, 0.25, 0.003);
  EXPECT_NEAR(hz, 625.0, 625.0 * 0.002);
  EXPECT_NEAR(double(spans[0].begin) / w.rate, 3.0 / 70.0, 0.002) << "starts at once";
  std::printf("PLAYSOUND of 2500 bytes: %.4f s (want 0.25), %.3f Hz (want 625)\n", seconds, hz);
}

}  // namespace
