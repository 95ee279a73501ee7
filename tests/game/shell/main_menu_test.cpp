// The main menu's screens with keys typed ahead: the menu screen's fade, the
// two main menus' keys and timing, the options' switches, the speed dialogue
// and the exit dialogue's texts in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/pictures.h"
#include "screen/menu.h"
#include "host/host.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "game_state.h"

namespace {

struct Key {
  uint8_t make;
  bool grey = false;
};
constexpr Key ENTER{0x1c}, ESC{0x01}, F4{0x3e}, X{0x2d}, SPACE{0x39};
constexpr Key DOWN{0x50, true}, UP{0x48, true}, RIGHT{0x4d, true};

void press(Key k) {
  if (k.grey) host::feed_keyboard_byte(0xe0);
  host::feed_keyboard_byte(k.make);
  if (k.grey) host::feed_keyboard_byte(0xe0);
  host::feed_keyboard_byte(uint8_t(k.make | 0x80));
}
void press_all(const std::vector<Key>& keys) {
  for (Key k : keys) press(k);
}

// Whether any pixel of rows y to y + 7 differs from colour 0.
bool band_has_ink(int y) {
  for (int r = y; r < y + 8; r++)
    for (int x = 0; x < 320; x++)
      if (host::VGA[r * 320 + x] != 0) return true;
  return false;
}

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    gvtest::reset_game_state();
    for (int i = 0; i < 256; i++) PAL2[i] = {uint8_t(i % 64), uint8_t(i % 64), uint8_t(i % 64)};
    SETV13();
    SETFONTPTR13(FUTURA_FNT);
  }
  void TearDown() override { gvtest::reset_game_state(); }
};

TEST_F(MainMenu, TheMenuScreenFadesInOnlyWhenAsked) {
  // Without p_menu.vgi the picture stays black and PAL2 keeps its colours.
  char saved[64];
  std::memcpy(saved, VGI_PATH, sizeof saved);
  std::strcpy(VGI_PATH, "nowhere\\");
  for (bool fade : {true, false}) {
    SCOPED_TRACE(fade);
    std::memset(PAL3, 9, sizeof PAL3);
    const uint32_t t = host::frame_count();
    MENU_SCREEN(fade);
    EXPECT_EQ(host::frame_count() - t, fade ? 64u : 0u);
    EXPECT_EQ(std::memcmp(PAL3, PAL2, sizeof PAL2), 0);
    EXPECT_EQ(std::memcmp(host::DAC, PAL2, sizeof PAL2), 0);
    EXPECT_TRUE(host::screen_on);
    EXPECT_EQ(NORMC, 15);  // grey (15, 15, 15)
    EXPECT_EQ(SELECTC, 50);
  }
  std::memcpy(VGI_PATH, saved, sizeof saved);
}

struct TextMenuCase {
  const char* what;
  int16_t mm;
  std::vector<Key> keys;
  int16_t result;
};

TEST_F(MainMenu, TextMainMenuKeys) {
  const TextMenuCase cases[] = {
      {"enter opens the selected item", 2, {ENTER}, 2},
      {"escape selects the exit dialogue", 1, {ESC}, 4},
      {"a letter keeps the selection and the menu", 3, {X, ENTER}, 3},
      {"a letter after a move keeps the moved selection", 0, {DOWN, X, ENTER}, 1},
      {"F4 does nothing here", 0, {F4, ENTER}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::key_queue_clear();
    press_all(c.keys);
    MM = c.mm;
    EXPECT_EQ(TEXT_MAIN_MENU(), c.result);
    EXPECT_EQ(MM, c.result);
    EXPECT_EQ(SOUND, 0);
  }
}

struct GraphicMenuCase {
  const char* what;
  int16_t mm;
  std::vector<Key> keys;
  int16_t result;
  int16_t sound_after;
  uint32_t frames;   // 2 for each beep, 15 for the tweet
  int16_t lit = -1;  // the item left lit, if not the result
};

TEST_F(MainMenu, GraphicMainMenuKeys) {
  static uint8_t blocks[5][4 + 169 * 18];
  static uint8_t back[7216];
  for (int i = 0; i < 5; i++) {
    SET_BLK_SIZE(blocks[i], MENUBLK_LX[i], MENUBLK_LY[i]);
    std::memset(blocks[i] + 4, 200 + i, size_t(MENUBLK_LX[i] * MENUBLK_LY[i]));
    MENUBLK[i] = blocks[i];
  }
  MENUBACK = back;
  const GraphicMenuCase cases[] = {
      {"down past the last item comes back to the first", 4, {DOWN, ENTER}, 0, 0, 17},
      {"up before the first item goes to the last", 0, {UP, ENTER}, 4, 0, 17},
      {"right moves like down", 1, {RIGHT, ENTER}, 2, 0, 17},
      {"every other key beeps and stays", 2, {X, SPACE, ENTER}, 2, 0, 19},
      {"escape selects the exit dialogue but lights nothing new", 1, {ESC}, 4, 0, 15, 1},
      {"F4 switches the sound off silently", 3, {F4, ENTER}, 3, 1, 15},
      {"F4 again switches it back on", 3, {F4, F4, ENTER}, 3, 0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CLEARSCR13(7);
    host::key_queue_clear();
    press_all(c.keys);
    SOUND = 0;
    MM = c.mm;
    const uint32_t t = host::frame_count();
    EXPECT_EQ(GRAPHIC_MAIN_MENU(), c.result);
    EXPECT_EQ(MM, c.result);
    EXPECT_EQ(SOUND, c.sound_after);
    EXPECT_EQ(host::frame_count() - t, c.frames);
    // One item is lit; the others' places show the picture again.
    const int lit = c.lit >= 0 ? c.lit : c.result;
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(host::VGA[MENU_Y[i] * 320 + MENU_X[i]], i == lit ? 200 + i : 7) << i;
  }
  for (auto& b : MENUBLK) b = nullptr;
  MENUBACK = nullptr;
}

TEST_F(MainMenu, OptionsSwitchesAndPlayersAlternate) {
  // Sound, special mode, players twice, then "<Exit>".
  press_all({ENTER, DOWN, ENTER, DOWN, ENTER, ENTER, ENTER, DOWN, DOWN, DOWN, ENTER});
  OPTIONS_SCREEN();
  EXPECT_EQ(SOUND, 1);
  EXPECT_EQ(SUPER_POWERS, 1);
  EXPECT_EQ(PLAYERS, 2u);  // 1 -> 2 -> 1 -> 2
  host::key_queue_clear();
  press_all({DOWN, DOWN, ENTER, ESC});  // the selection starts at the top again
  OPTIONS_SCREEN();
  EXPECT_EQ(PLAYERS, 1u);
  host::key_queue_clear();
  press_all({X});  // any other letter leaves too
  OPTIONS_SCREEN();
  EXPECT_EQ(SOUND, 1);
}

// The speed dialogue reads a number with the configuration's rules: the
// characters before the first digit are skipped (a "-" among them makes it
// negative), and an empty answer gives 0, a block reaction time of nothing.
TEST_F(MainMenu, SpeedDialogueTakesTheNumberTypedAndAnEmptyAnswerIsZero) {
  constexpr Key K1{0x02}, K2{0x03}, K3{0x04}, K9{0x0a}, MINUS{0x0c};
  const struct {
    const char* what;
    std::vector<Key> keys;
    int16_t speed;
  } cases[] = {
      {"12", {K1, K2, ENTER}, 12},
      {"an empty answer gives 0", {ENTER}, 0},
      {"-3", {MINUS, K3, ENTER}, -3},
      {"x9: what comes before the first digit is skipped", {X, K9, ENTER}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _SPEED_ = 6;
    host::key_queue_clear();
    press_all(c.keys);
    SPEED_DIALOGUE();
    EXPECT_EQ(_SPEED_, c.speed);
  }
  _SPEED_ = 6;
}

TEST_F(MainMenu, ExitDialogueTextsComeInTurn) {
  // The number of text lines of each visit; two lines are skipped, then the
  // two items follow.
  const int lines[] = {2, 4, 2, 3, 3, 2, 4};
  for (int visit = 0; visit < 7; visit++) {
    SCOPED_TRACE(visit);
    host::key_queue_clear();
    press(ENTER);  // "Je reste!!!"
    EXIT_DIALOGUE();
    EXPECT_EQ(BYEMESS, (visit + 1) % 5);
    const int n = lines[visit];
    for (int k = 0; k < n; k++) EXPECT_TRUE(band_has_ink(75 + 8 * k)) << "line " << k;
    EXPECT_FALSE(band_has_ink(75 + 8 * n)) << "the first skipped line";
    EXPECT_TRUE(band_has_ink(75 + 8 * (n + 2)));
    EXPECT_TRUE(band_has_ink(75 + 8 * (n + 3)));
    EXPECT_FALSE(band_has_ink(75 + 8 * (n + 4)));
  }
  EXPECT_NE(std::strstr(A_STR,
                        "Adieu \x85"
                        " \""),
            nullptr);
  EXPECT_EQ(A_STR[std::strlen(A_STR) - 3], '"');
}

}  // namespace
