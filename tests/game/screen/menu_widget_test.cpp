// The menu widget and the prompts: keys, results, the leave-key report, what
// is drawn, and the time each takes in frames. Keys are typed into the key
// queue ahead of the call, as a player typing ahead would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "screen/menu.h"
#include "host/audio.h"
#include "host/host.h"
#include "shell/main.h"
#include "base/sbsound.h"
#include "base/settings.h"
#include "sound_capture.h"
#include "wav_probe.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mem.h"
#include "platform/zor_sb.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "game_state.h"

namespace {

// A key as the keyboard sends it: set-1 make code, E0 prefix for grey keys.
struct Key {
  uint8_t make;
  bool grey = false;
};

constexpr Key ENTER{0x1c}, SPACE{0x39}, ESC{0x01}, BACKSPACE{0x0e}, F1{0x3b}, F2{0x3c}, X{0x2d};
constexpr Key DOWN{0x50, true}, UP{0x48, true}, RIGHT{0x4d, true}, LEFT{0x4b, true};
constexpr Key KEYPAD_DOWN{0x50};

void press(Key k) {
  if (k.grey) host::feed_keyboard_byte(0xe0);
  host::feed_keyboard_byte(k.make);
  if (k.grey) host::feed_keyboard_byte(0xe0);
  host::feed_keyboard_byte(uint8_t(k.make | 0x80));
}

// Types a string of digits and lower-case letters on their US key positions.
void type(const std::string& s) {
  static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const uint8_t first[] = {0x02, 0x10, 0x1e, 0x2c};
  for (char c : s) {
    bool found = false;
    for (int r = 0; r < 4 && !found; r++)
      if (const char* p = std::strchr(rows[r], c)) {
        press(Key{uint8_t(first[r] + (p - rows[r]))});
        found = true;
      }
    ASSERT_TRUE(found) << c;
  }
}

int count_in(int x1, int y1, int x2, int y2, uint8_t colour) {
  int n = 0;
  for (int y = y1; y < y2; y++)
    for (int x = x1; x < x2; x++) n += host::VGA[y * 320 + x] == colour;
  return n;
}

class MenuWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    gvtest::reset_game_state();
    std::memset(host::VGA, 0, sizeof host::VGA);
    SETFONTPTR13(FUTURA_FNT);
    // A picture palette where only entry 3 is near the rim colour (2, 2, 2).
    for (auto& e : PAL2) e = {63, 0, 63};
    PAL2[3] = {2, 2, 2};
    NORMC = 10;
    SELECTC = 11;
  }
  void TearDown() override { gvtest::reset_game_state(); }
};

const char* const THREE[] = {"<Un>", "<Deux>", "<Trois>", nullptr};

struct MenuCase {
  const char* what;
  int16_t sound;
  int16_t selected;
  std::vector<Key> keys;
  int16_t result;
  uint8_t strange_key;     // checked when the result is -1
  uint16_t strange_keyw;   // idem
  int16_t strange_choose;  // idem
  uint32_t frames;         // each move beeps (2 frames), leaving tweets (15)
  uint8_t key_help = 1;    // KEY_HELP: F1 shows the keys screen (one frame a look)
};

TEST_F(MenuWidget, KeysMoveChooseAndLeave) {
  const MenuCase cases[] = {
      {"down at the last item wraps to the first", 0, 2, {DOWN, ENTER}, 0, 0, 0, 0, 17},
      {"up at the first item wraps to the last", 0, 0, {UP, ENTER}, 2, 0, 0, 0, 17},
      {"right and left move like down and up", 0, 0, {RIGHT, RIGHT, LEFT, ENTER}, 1, 0, 0, 0, 21},
      {"the keypad's down arrow moves too", 0, 0, {KEYPAD_DOWN, ENTER}, 1, 0, 0, 0, 17},
      {"space chooses like enter", 0, 1, {SPACE}, 1, 0, 0, 0, 15},
      {"escape leaves with the report of no key", 0, 1, {ESC}, -1, 0, 0, 1, 15},
      {"a letter leaves silently with its codes", 0, 2, {X}, -1, 'x', 0x2d78, 2, 0},
      {"keys without a character are ignored", 0, 1, {F2, ENTER}, 1, 0, 0, 0, 15},
      {"F1 shows the keys, a key gives the menu back", 0, 1, {F1, ENTER, ENTER}, 1, 0, 0, 0, 16},
      {"F1 is ignored with the keys screen off", 0, 1, {F1, ENTER}, 1, 0, 0, 0, 15, 0},
      {"with the sound off nothing beeps or tweets", 1, 0, {DOWN, DOWN, ENTER}, 2, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SOUND = c.sound;
    STRANGE_KEY = 0xee;
    STRANGE_KEYW = 0xeeee;
    STRANGE_CHOOSE = -5;
    KEY_HELP = c.key_help;
    host::key_queue_clear();
    for (Key k : c.keys) press(k);
    GOXY13(0, 70);
    const uint32_t before = host::frame_count();
    EXPECT_EQ(MENU(0, c.selected, THREE), c.result);
    EXPECT_EQ(host::frame_count() - before, c.frames);
    if (c.result == -1) {
      EXPECT_EQ(STRANGE_KEY, c.strange_key);
      EXPECT_EQ(STRANGE_KEYW, c.strange_keyw);
      EXPECT_EQ(STRANGE_CHOOSE, c.strange_choose);
    } else {
      EXPECT_EQ(STRANGE_KEY, 0xee) << "the report is only written when the menu is left";
    }
  }
}

TEST_F(MenuWidget, VerticalItemsAreCentredWithADarkRimAndTheSelectionInk) {
  press(ENTER);
  GOXY13(0, 70);
  ASSERT_EQ(MENU(0, 1, THREE), 1);
  // "<Deux>" is 6 characters: columns 136..183 of rows 78..85, selected.
  EXPECT_GT(count_in(136, 78, 184, 86, 11), 0);
  EXPECT_EQ(count_in(0, 78, 320, 86, 10), 0);
  // "<Un>" and "<Trois>" in the normal ink, nowhere the selection ink.
  EXPECT_GT(count_in(144, 70, 176, 78, 10), 0);
  EXPECT_GT(count_in(132, 86, 188, 94, 10), 0);
  EXPECT_EQ(count_in(0, 70, 320, 78, 11) + count_in(0, 86, 320, 94, 11), 0);
  // The rim is one pixel around each item and nowhere else.
  EXPECT_GT(count_in(0, 69, 320, 95, 3), 0);
  EXPECT_GT(count_in(0, 69, 320, 70, 3), 0) << "the rim above the first item";
  // It reaches one column further left and right than the ink of "<Trois>".
  int ink_left = 320, ink_right = -1, rim_left = 320, rim_right = -1;
  for (int y = 86; y < 94; y++)
    for (int x = 0; x < 320; x++) {
      const uint8_t c = host::VGA[y * 320 + x];
      if (c == 10) ink_left = std::min(ink_left, x), ink_right = std::max(ink_right, x);
      if (c == 3) rim_left = std::min(rim_left, x), rim_right = std::max(rim_right, x);
    }
  EXPECT_EQ(rim_left, ink_left - 1);
  EXPECT_EQ(rim_right, ink_right + 1);
  EXPECT_EQ(count_in(0, 0, 320, 69, 3) + count_in(0, 95, 320, 200, 3), 0);
  EXPECT_EQ(count_in(0, 69, 130, 95, 3) + count_in(190, 69, 320, 95, 3), 0);
  // The paper is transparent: nothing else on the screen changed.
  EXPECT_EQ(count_in(0, 0, 320, 200, 0) + count_in(0, 0, 320, 200, 3) +
                count_in(0, 0, 320, 200, 10) + count_in(0, 0, 320, 200, 11),
            64000);
}

TEST_F(MenuWidget, LeavesTheTextColourSevenOnZeroBehind) {
  for (Key k : {ENTER, ESC, X}) {
    SCOPED_TRACE(int(k.make));
    host::key_queue_clear();
    press(k);
    GOXY13(0, 70);
    MENU(0, 0, THREE);
    std::memset(host::VGA, 5, 64000);
    GOXY13(0, 0);
    AFFC13('A');
    EXPECT_EQ(count_in(0, 0, 8, 8, 7) + count_in(0, 0, 8, 8, 0), 64);
    EXPECT_GT(count_in(0, 0, 8, 8, 7), 0);
    EXPECT_GT(count_in(0, 0, 8, 8, 0), 0);
  }
}

TEST_F(MenuWidget, HorizontalItemsFollowEachOtherOnePixelApart) {
  static const char* const two[] = {"AB", "C", nullptr};
  press(ENTER);
  GOXY13(0, 100);
  ASSERT_EQ(MENU(1, 0, two), 0);
  // T = (2 + 1) + (1 + 1) = 5 characters: the row starts at (320 - 40) / 2.
  EXPECT_GT(count_in(140, 100, 156, 108, 11), 0);  // "AB", selected
  EXPECT_GT(count_in(157, 100, 165, 108, 10), 0);  // "C", one pixel after "AB"
  EXPECT_EQ(count_in(0, 100, 140, 108, 10) + count_in(0, 100, 140, 108, 11), 0);
  EXPECT_EQ(count_in(165, 100, 320, 108, 10), 0);
  EXPECT_EQ(count_in(0, 99, 320, 109, 3), 0) << "no rim in the horizontal layout";
}

TEST_F(MenuWidget, LongItemsAreCutAt255Characters) {
  std::string long_item(300, 'i');
  const char* items[] = {long_item.c_str(), nullptr};
  press(ENTER);
  GOXY13(0, 10);
  EXPECT_EQ(MENU(0, 0, items), 0);
  EXPECT_EQ(std::strlen(AFFIT), 255u);
}

struct GetstrCase {
  const char* what;
  uint16_t len;
  std::vector<Key> before;
  std::string typed;
  std::vector<Key> after;
  std::string result;
};

TEST_F(MenuWidget, GetstrEditing) {
  const GetstrCase cases[] = {
      {"seven digits into five keep the first five", 5, {}, "1234567", {ENTER}, "12345"},
      {"backspace at the start does nothing", 5, {BACKSPACE, BACKSPACE}, "ab", {ENTER}, "ab"},
      {"backspace takes the last character back", 5, {}, "abc", {BACKSPACE}, "ab"},
      {"escape is stored like any character",
       5,
       {ESC},
       "1",
       {ENTER},
       "\x1b"
       "1"},
      {"keys without a character are ignored", 5, {F1}, "a", {F1, ENTER}, "a"},
      {"enter alone gives an empty text", 5, {}, "", {ENTER}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::key_queue_clear();
    for (Key k : c.before) press(k);
    type(c.typed);
    for (Key k : c.after) press(k);
    if (c.after.back().make != ENTER.make) press(ENTER);
    GOXY13(12, 60);
    SETCOLOR13(15, 1);
    EXPECT_EQ(std::string(GETSTR(c.len)), c.result);
  }
}

TEST_F(MenuWidget, GetstrLeavesNoCursorBehind) {
  type("ab");
  press(ENTER);
  GOXY13(12, 60);
  SETCOLOR13(15, 1);
  ASSERT_STREQ(GETSTR(36), "ab");
  EXPECT_GT(count_in(12, 60, 28, 68, 15), 0);        // the two letters
  EXPECT_EQ(count_in(28, 60, 36, 68, 1), 64);        // the cursor's cell is blank paper
  EXPECT_EQ(count_in(36, 60, 320, 68, 0), 284 * 8);  // nothing beyond it
}

TEST_F(MenuWidget, GetstrBackspaceBlanksTheCharacterAndTheCursor) {
  type("abc");
  press(BACKSPACE);
  press(BACKSPACE);
  press(ENTER);
  GOXY13(12, 60);
  SETCOLOR13(15, 1);
  ASSERT_STREQ(GETSTR(36), "a");
  EXPECT_GT(count_in(12, 60, 20, 68, 15), 0);
  EXPECT_EQ(count_in(20, 60, 44, 68, 1), 3 * 64);
}

TEST_F(MenuWidget, FeedbackSoundsAndTheWipeTakeTheirFramesWithSoundOnOrOff) {
  for (int16_t sound : {0, 1}) {
    SCOPED_TRACE(sound);
    SOUND = sound;
    uint32_t t = host::frame_count();
    BEEP();
    EXPECT_EQ(host::frame_count() - t, 2u);
    t = host::frame_count();
    TWEET();
    EXPECT_EQ(host::frame_count() - t, 15u);
    std::memset(host::VGA, 5, 64000);
    t = host::frame_count();
    KILL_SCREEN();
    EXPECT_EQ(host::frame_count() - t, 8u);
    EXPECT_EQ(count_in(0, 0, 320, 200, 0), 64000);
  }
}

// What BEEP and TWEET sound: with the sound on, the speaker's tone of its
// frames, or on the card the whole sample (0 for BEEP, 1 for TWEET), which
// plays on after the routine has returned; with the sound off nothing, in the
// same number of frames. The samples here are tones of our own: 0.2 s of
// 1000 Hz and 0.1 s of 2500 Hz.
TEST_F(MenuWidget, FeedbackSoundsAreHeardOnlyWithTheSoundOn) {
  struct Case {
    const char* what;
    void (*routine)();
    int16_t sound, sblaster;
    uint32_t frames;  // the routine's length
    double seconds;   // what is heard, 0 for nothing
    double hz;        // its pitch at the start
  } cases[] = {
      {"BEEP on the speaker", BEEP, 0, 0, 2, 2 / 70.0, 1193182.0 / 2000},
      {"TWEET on the speaker", TWEET, 0, 0, 15, 15 / 70.0, 1193182.0 / 200},
      {"BEEP on the card", BEEP, 0, 1, 2, 0.2, 1000.0},
      {"TWEET on the card", TWEET, 0, 1, 15, 0.1, 2500.0},
      {"BEEP with the sound off", BEEP, 1, 0, 2, 0, 0},
      {"TWEET with the sound off", TWEET, 1, 0, 15, 0, 0},
      {"BEEP on the card with the sound off", BEEP, 1, 1, 2, 0, 0},
      {"TWEET on the card with the sound off", TWEET, 1, 1, 15, 0, 0},
  };
  ASSERT_NE(SB_INIT(), 0);
  SB_SETFREQ(10000);
  const double tone[2] = {1000.0, 2500.0};
  const uint16_t length[2] = {2000, 1000};
  for (uint16_t n = 0; n < 2; ++n) {
    SOUNDS[n].data = static_cast<uint8_t*>(DOSALLOC(uint16_t(length[n] / 16 + 1)));
    SOUNDS[n].len = length[n];
    for (int i = 0; i < length[n]; ++i) {
      const double env = std::min(1.0, std::min(i, length[n] - 1 - i) / 20.0);
      SOUNDS[n].data[i] =
          uint8_t(std::lrint(128 + 100 * env * std::sin(2 * M_PI * tone[n] * i / 10000.0)));
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SOUND = c.sound;
    SBLASTER = c.sblaster;
    Listening ear;
    ear.frames(2);
    const uint32_t before = host::frame_count();
    c.routine();
    EXPECT_EQ(host::frame_count() - before, c.frames);
    ear.frames(30);
    const wav_probe::Wav w = ear.finish();
    const auto spans = wav_probe::sounding(w.samples, w.rate, 0.1, 10);
    if (c.seconds == 0) {
      EXPECT_LT(wav_probe::rms(w.samples, 0, long(w.samples.size())), 1.0);
      continue;
    }
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(double(spans[0].begin) / w.rate, 2 / 70.0, 0.002) << "at once";
    EXPECT_NEAR(double(spans[0].length()) / w.rate, c.seconds, 0.006);
    const long ms = w.rate / 1000;
    EXPECT_NEAR(wav_probe::pitch(w.samples, spans[0].begin + ms, spans[0].begin + 11 * ms, w.rate),
                c.hz, c.hz * 0.01);
  }
  SBLASTER = 0;
  FREESOUNDS();
  SB_EXIT();
}

}  // namespace
