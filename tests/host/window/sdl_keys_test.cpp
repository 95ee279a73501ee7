// The window's keys: SDL's physical keys become set-1 bytes and the text SDL
// gives for a press becomes the key code's character.
#include <gtest/gtest.h>

#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "host/window/sdl_keymap.h"

namespace {

std::vector<uint16_t> after_next_frame() {
  host::wait_retrace();  // live input is due one frame after it arrived
  std::vector<uint16_t> codes;
  uint16_t c;
  while (host::key_queue_pop(&c)) codes.push_back(c);
  return codes;
}

// Every test starts from a keyboard as at power-on. What an earlier test
// left in the host's event queue (a key's release is due a frame after its
// press) is delivered first, so that it cannot arrive during this one.
class SdlKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    host::set_keyboard_vector(host::bios_keyboard_handler);
    for (int frame = 0; frame < 3; frame++) host::wait_retrace();
    host::detail::keyboard_reset();
  }
};

TEST_F(SdlKeys, FrenchLayoutTypesAccentsAsCodePage850) {
  host::detail::keyboard_reset();
  // On a French keyboard é is on the 2 key, è on 7, ç on 9, à on 0.
  host::detail::sdl_key_event(SDL_SCANCODE_2, true, "\xc3\xa9");
  host::detail::sdl_key_event(SDL_SCANCODE_2, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_9, true, "\xc3\xa7");
  host::detail::sdl_key_event(SDL_SCANCODE_9, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_7, true, "\xc3\xa8");
  host::detail::sdl_key_event(SDL_SCANCODE_0, true, "\xc3\xa0");
  // The A key of AZERTY is where Q is on QWERTY.
  host::detail::sdl_key_event(SDL_SCANCODE_Q, true, "a");
  std::vector<uint16_t> codes = after_next_frame();
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[0], 0x0382);
  EXPECT_EQ(codes[0] & 0xFF, 0x82);
  EXPECT_EQ(codes[1], 0x0A87);
  EXPECT_EQ(codes[1] & 0xFF, 0x87);
  EXPECT_EQ(codes[2], 0x088A);
  EXPECT_EQ(codes[3], 0x0B85);
  EXPECT_EQ(codes[4], 0x1061);
}

TEST_F(SdlKeys, KeysWithoutTextUseTheBiosTables) {
  host::detail::keyboard_reset();
  host::detail::sdl_key_event(SDL_SCANCODE_ESCAPE, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_UP, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_KP_8, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_RETURN, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_KP_ENTER, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_F12, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_KP_PLUS, true, "+");
  EXPECT_EQ(after_next_frame(),
            (std::vector<uint16_t>{0x011B, 0x4800, 0x4800, 0x1C0D, 0x1C0D, 0x8600, 0x4E2B}));
}

// X gives text for a key pressed with Alt ("a" for Alt+A); the key code is the
// BIOS's all the same, so Alt+X in the exit dialogue is no letter. AltGr's
// characters stay.
TEST_F(SdlKeys, AltWithAKeyGivesTheBiosCodeNotTheText) {
  host::detail::keyboard_reset();
  host::detail::sdl_key_event(SDL_SCANCODE_LALT, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_X, true, "x");
  host::detail::sdl_key_event(SDL_SCANCODE_1, true, "1");
  host::detail::sdl_key_event(SDL_SCANCODE_X, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_1, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_LALT, false, nullptr);
  EXPECT_EQ(after_next_frame(), (std::vector<uint16_t>{0x2D00, 0x7800}));
  host::wait_retrace();  // the releases
  host::detail::sdl_key_event(SDL_SCANCODE_RALT, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_0, true, "@");
  host::detail::sdl_key_event(SDL_SCANCODE_0, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_RALT, false, nullptr);
  EXPECT_EQ(after_next_frame(), (std::vector<uint16_t>{0x0B40}));
  host::wait_retrace();
  host::detail::keyboard_reset();
}

TEST_F(SdlKeys, GreyKeysComeWithThePrefix) {
  host::detail::keyboard_reset();
  std::vector<uint8_t> seen;
  static std::vector<uint8_t>* s_seen;
  s_seen = &seen;
  host::set_keyboard_vector([] { s_seen->push_back(host::keyboard_port()); });
  host::detail::sdl_key_event(SDL_SCANCODE_RIGHT, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_RIGHT, false, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_KP_6, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_RCTRL, true, nullptr);
  host::wait_retrace();
  host::wait_retrace();  // the release of the tapped key comes a frame later
  host::set_keyboard_vector(host::bios_keyboard_handler);
  EXPECT_EQ(seen, (std::vector<uint8_t>{0xE0, 0x4D, 0x4D, 0xE0, 0x1D, 0xE0, 0xCD}));
}

TEST_F(SdlKeys, ScancodeTable) {
  struct {
    SDL_Scancode sc;
    uint16_t key;
  } cases[] = {{SDL_SCANCODE_A, 0x1E},
               {SDL_SCANCODE_E, 0x12},
               {SDL_SCANCODE_X, 0x2D},
               {SDL_SCANCODE_S, 0x1F},
               {SDL_SCANCODE_D, 0x20},
               {SDL_SCANCODE_W, 0x11},
               {SDL_SCANCODE_1, 0x02},
               {SDL_SCANCODE_SPACE, 0x39},
               {SDL_SCANCODE_LSHIFT, 0x2A},
               {SDL_SCANCODE_RSHIFT, 0x36},
               {SDL_SCANCODE_F1, 0x3B},
               {SDL_SCANCODE_F10, 0x44},
               {SDL_SCANCODE_F11, 0x57},
               {SDL_SCANCODE_KP_MINUS, 0x4A},
               {SDL_SCANCODE_DOWN, 0x150},
               {SDL_SCANCODE_LEFT, 0x14B},
               {SDL_SCANCODE_NONUSBACKSLASH, 0x56}};
  for (const auto& c : cases) {
    uint16_t key = 0;
    EXPECT_TRUE(host::detail::sdl_scancode_to_set1(c.sc, &key)) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(key, c.key) << SDL_GetScancodeName(c.sc);
  }
  uint16_t key;
  EXPECT_FALSE(host::detail::sdl_scancode_to_set1(SDL_SCANCODE_AUDIOPLAY, &key));
  EXPECT_EQ(host::detail::sdl_text_to_cp850("\xc3\xa9"), 0x82);
  EXPECT_EQ(host::detail::sdl_text_to_cp850("ab"), 0) << "two characters are not one key's";
  EXPECT_EQ(host::detail::sdl_text_to_cp850("\xe2\x82\xac"), 0) << "no euro in code page 850";
}

}  // namespace

namespace {

TEST_F(SdlKeys, TextArrivingAfterItsPressStillBelongsToIt) {
  host::detail::keyboard_reset();
  // An input method hands over "é" after the press (and even the release)
  // of its key, but before the press is delivered.
  host::detail::sdl_key_event(SDL_SCANCODE_2, true, nullptr);
  host::detail::sdl_key_event(SDL_SCANCODE_2, false, nullptr);
  EXPECT_TRUE(host::detail::attach_layout_char(0x82));
  EXPECT_FALSE(host::detail::attach_layout_char(0x87)) << "that press has its character";
  EXPECT_EQ(after_next_frame(), (std::vector<uint16_t>{0x0382}));
  EXPECT_FALSE(host::detail::attach_layout_char(0x87)) << "delivered presses are past changing";
}

}  // namespace

namespace {

std::vector<uint8_t>* g_bytes;
void record_byte() {
  g_bytes->push_back(host::keyboard_port());
}

}  // namespace

namespace {

using host::detail::KeyMapChar;

// A French keyboard's dead keys, with an input method that composes (X's own)
// and without one. Each case: the presses (scan code, text, what the keyboard
// map says), then the key codes typed.
TEST_F(SdlKeys, DeadKeysTypeWhatAFrenchKeyboardDriverTypes) {
  struct Press {
    SDL_Scancode sc;
    const char* text;
    KeyMapChar map;
  };
  const KeyMapChar circ{0x5E, 0}, diaer{0xF9, 0};
  const KeyMapChar e{0, 'e'}, big_e{0, 'E'}, i{0, 'i'}, q{0, 'q'}, space{0, ' '}, none{};
  const SDL_Scancode dead = SDL_SCANCODE_LEFTBRACKET;  // ^ and ¨ on AZERTY
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<uint16_t> codes;
  } cases[] = {
      {"^ e, composed by the input method",
       {{dead, "", circ}, {SDL_SCANCODE_E, "\xc3\xaa", e}},
       {0x1288}},
      {"^ e, no input method", {{dead, "", circ}, {SDL_SCANCODE_E, "e", e}}, {0x1288}},
      {"^ Shift E",
       {{dead, "", circ}, {SDL_SCANCODE_LSHIFT, "", none}, {SDL_SCANCODE_E, "E", big_e}},
       {0x12D2}},
      {"¨ i", {{dead, "", diaer}, {SDL_SCANCODE_I, "\xc3\xaf", i}}, {0x178B}},
      {"¨ i, no input method", {{dead, "", diaer}, {SDL_SCANCODE_I, "i", i}}, {0x178B}},
      {"^ space: the accent", {{dead, "", circ}, {SDL_SCANCODE_SPACE, "^", space}}, {0x395E}},
      {"^ space, no input method", {{dead, "", circ}, {SDL_SCANCODE_SPACE, " ", space}}, {0x395E}},
      {"^ q: both", {{dead, "", circ}, {SDL_SCANCODE_A, "", q}}, {0x1E5E, 0x1E71}},
      {"^ q, no input method: both",
       {{dead, "", circ}, {SDL_SCANCODE_A, "q", q}},
       {0x1E5E, 0x1E71}},
      {"^ alone: nothing", {{dead, "", circ}}, {}},
      {"^ Escape: the accent is dropped",
       {{dead, "", circ}, {SDL_SCANCODE_ESCAPE, "", none}},
       {0x011B}},
      {"^ e then e: the accent only once",
       {{dead, "", circ}, {SDL_SCANCODE_E, "e", e}, {SDL_SCANCODE_E, "e", e}},
       {0x1288, 0x1265}},
  };
  for (const auto& c : cases) {
    host::detail::keyboard_reset();
    host::detail::sdl_dead_key_reset();
    for (const auto& p : c.presses) host::detail::sdl_key_event(p.sc, true, p.text, p.map);
    EXPECT_EQ(after_next_frame(), c.codes) << c.what;
    for (const auto& p : c.presses) host::detail::sdl_key_event(p.sc, false, nullptr);
    host::wait_retrace();
    host::wait_retrace();
  }
  host::detail::keyboard_reset();
}

// The key-down table is about keys: the dead key's make code reaches the
// keyboard interrupt like any other.
TEST_F(SdlKeys, ADeadKeyStillSendsItsMakeCode) {
  host::detail::keyboard_reset();
  host::detail::sdl_dead_key_reset();
  std::vector<uint8_t> bytes;
  g_bytes = &bytes;
  host::set_keyboard_vector(record_byte);
  host::detail::sdl_key_event(SDL_SCANCODE_LEFTBRACKET, true, "", KeyMapChar{0x5E, 0});
  host::wait_retrace();
  host::set_keyboard_vector(host::bios_keyboard_handler);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1A}));
  host::detail::sdl_key_event(SDL_SCANCODE_LEFTBRACKET, false, nullptr);
  host::wait_retrace();
  host::wait_retrace();
  host::detail::sdl_dead_key_reset();
  host::detail::keyboard_reset();
}

}  // namespace
