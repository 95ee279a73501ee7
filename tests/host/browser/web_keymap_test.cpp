// The browser's keys: KeyboardEvent.code names become the same set-1 make
// codes as the window's SDL keys, and KeyboardEvent.key text becomes code
// page 850.
#include <gtest/gtest.h>

#include <set>

#include "host/backend.h"
#include "host/window/sdl_keymap.h"
#include "host/browser/web_keymap.h"

namespace {

using host::detail::kExtended;

struct KeyCase {
  const char* code;
  SDL_Scancode sdl;  // the same physical key in the window
  uint16_t key;
};

// Letters, digits, the grey keys with their E0h prefix and the keypad keys
// without, both Enters, the modifiers, the keys of ISO keyboards.
constexpr KeyCase kKeys[] = {
    {"KeyA", SDL_SCANCODE_A, 0x1E},
    {"KeyQ", SDL_SCANCODE_Q, 0x10},
    {"KeyZ", SDL_SCANCODE_Z, 0x2C},
    {"Digit1", SDL_SCANCODE_1, 0x02},
    {"Digit0", SDL_SCANCODE_0, 0x0B},
    {"Escape", SDL_SCANCODE_ESCAPE, 0x01},
    {"Enter", SDL_SCANCODE_RETURN, 0x1C},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, kExtended | 0x1C},
    {"Space", SDL_SCANCODE_SPACE, 0x39},
    {"ArrowUp", SDL_SCANCODE_UP, kExtended | 0x48},
    {"ArrowDown", SDL_SCANCODE_DOWN, kExtended | 0x50},
    {"ArrowLeft", SDL_SCANCODE_LEFT, kExtended | 0x4B},
    {"ArrowRight", SDL_SCANCODE_RIGHT, kExtended | 0x4D},
    {"Numpad8", SDL_SCANCODE_KP_8, 0x48},
    {"Numpad5", SDL_SCANCODE_KP_5, 0x4C},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS, 0x4E},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS, 0x4A},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE, kExtended | 0x35},
    {"Home", SDL_SCANCODE_HOME, kExtended | 0x47},
    {"Delete", SDL_SCANCODE_DELETE, kExtended | 0x53},
    {"F1", SDL_SCANCODE_F1, 0x3B},
    {"F12", SDL_SCANCODE_F12, 0x58},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT, 0x2A},
    {"ShiftRight", SDL_SCANCODE_RSHIFT, 0x36},
    {"ControlRight", SDL_SCANCODE_RCTRL, kExtended | 0x1D},
    {"AltRight", SDL_SCANCODE_RALT, kExtended | 0x38},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {"Backquote", SDL_SCANCODE_GRAVE, 0x29},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET, 0x1A},
};

TEST(WebKeys, CodesGiveTheWindowsMakeCodes) {
  for (const KeyCase& c : kKeys) {
    uint16_t web = 0, sdl = 0;
    ASSERT_TRUE(host::detail::web_code_to_set1(c.code, &web)) << c.code;
    ASSERT_TRUE(host::detail::sdl_scancode_to_set1(c.sdl, &sdl)) << c.code;
    EXPECT_EQ(web, c.key) << c.code;
    EXPECT_EQ(web, sdl) << c.code << ": the page and the window disagree";
  }
}

// Every key the window knows, the page knows, and no other.
TEST(WebKeys, ThePageKnowsTheWindowsKeys) {
  std::set<uint16_t> window, page;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    uint16_t key;
    if (host::detail::sdl_scancode_to_set1(static_cast<SDL_Scancode>(sc), &key)) window.insert(key);
  }
  for (uint16_t key : host::detail::web_known_keys()) page.insert(key);
  EXPECT_EQ(page, window);
  EXPECT_GT(page.size(), 100u);
}

TEST(WebKeys, KeysThePcDoesNotHaveAreNone) {
  for (const char* code : {"", "Unidentified", "MediaPlayPause", "Fn", "keya", "KeyA "}) {
    uint16_t key = 0xFFFF;
    EXPECT_FALSE(host::detail::web_code_to_set1(code, &key)) << code;
    EXPECT_EQ(key, 0xFFFF) << code;
  }
  uint16_t key;
  EXPECT_FALSE(host::detail::web_code_to_set1(nullptr, &key));
}

TEST(WebKeys, KeyTextBecomesCodePage850) {
  struct TextCase {
    const char* key;
    uint8_t cp850;
  };
  const TextCase cases[] = {
      {"a", 'a'},          {"A", 'A'},  {" ", ' '},   {"\xc3\xa9", 0x82},  // é
      {"\xc3\xa7", 0x87},                                                  // ç
      {"\xc3\xaa", 0x88},                                                  // ê, composed
      {"Enter", 0},        {"Dead", 0}, {"Shift", 0}, {"ArrowUp", 0},     {"", 0},
      {"\xe2\x82\xac", 0},  // €: not in code page 850
      {"\x7f", 0},         {"\t", 0},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(host::detail::web_key_to_cp850(c.key), c.cp850) << c.key;
  EXPECT_EQ(host::detail::web_key_to_cp850(nullptr), 0);
}

}  // namespace

// The browser keeps its own keys, except those a game plays with.
namespace browser_keys {

using host::detail::Bindings;
using host::detail::PadMode;
using host::detail::web_browser_keeps;

struct KeepCase {
  const char* code;
  bool ctrl, meta;
  PadMode mode;
  bool kept;
};

constexpr KeepCase kKeeps[] = {
    {"F11", false, false, PadMode::Game, true},
    {"F12", false, false, PadMode::Menu, true},
    {"KeyC", false, true, PadMode::Game, true},  // Meta shortcuts
    {"F5", false, false, PadMode::Menu, true},   // reload in a menu
    {"F5", false, false, PadMode::Game, false},  // the zoom's natural size in a game
    {"KeyR", true, false, PadMode::Menu, true},
    {"KeyR", true, false, PadMode::Game, true},  // R bound by nobody
    {"KeyR", false, false, PadMode::Menu, false},
    {"Equal", true, false, PadMode::TextEntry, true},
    {"Minus", true, false, PadMode::Menu, true},
    {"Digit0", true, false, PadMode::Menu, true},
    {"NumpadAdd", true, false, PadMode::Menu, true},
    {"NumpadAdd", true, false, PadMode::Game, false},  // the zoom keys in a game
    {"NumpadSubtract", true, false, PadMode::Game, false},
    {"KeyZ", true, false, PadMode::Menu, false},  // the editor's undo
    {"KeyY", true, false, PadMode::Menu, false},
    {"ArrowUp", false, false, PadMode::Game, false},
    {"Enter", false, false, PadMode::Menu, false},
};

TEST(WebKeys, TheBrowserKeepsItsReloadAndZoomKeysUnlessAGameUsesThem) {
  const Bindings defaults;
  for (const KeepCase& c : kKeeps)
    EXPECT_EQ(web_browser_keeps(c.code, c.ctrl, c.meta, c.mode, defaults), c.kept)
        << c.code << (c.ctrl ? " with Ctrl" : "") << " in mode " << static_cast<int>(c.mode);
}

TEST(WebKeys, ADirectionBoundToAReloadOrZoomKeyGoesToTheGameInAGame) {
  Bindings b;
  b.code[1] = 0x13;  // player 1 down on R
  b.code[6] = 0x0D;  // player 2 left on =
  EXPECT_FALSE(web_browser_keeps("KeyR", true, false, PadMode::Game, b));
  EXPECT_FALSE(web_browser_keeps("Equal", true, false, PadMode::Game, b));
  EXPECT_TRUE(web_browser_keeps("Minus", true, false, PadMode::Game, b));
  EXPECT_TRUE(web_browser_keeps("KeyR", true, false, PadMode::Menu, b));
}

}  // namespace browser_keys

// The Gamepad API's standard layout as the pad's own controls.
namespace web_pads {

using host::detail::PadControls;
using host::detail::web_pad_controls;
using host::detail::WebPad;
namespace d = host::detail;

TEST(WebPads, TheStandardButtonsAreThePadsOwn) {
  const d::PadButton expected[17] = {d::kPadA,
                                     d::kPadB,
                                     d::kPadX,
                                     d::kPadY,
                                     d::kPadLeftShoulder,
                                     d::kPadRightShoulder,
                                     d::kPadLeftTrigger,
                                     d::kPadRightTrigger,
                                     d::kPadBack,
                                     d::kPadStart,
                                     d::kPadLeftStick,
                                     d::kPadRightStick,
                                     d::kPadDpadUp,
                                     d::kPadDpadDown,
                                     d::kPadDpadLeft,
                                     d::kPadDpadRight,
                                     d::kPadGuide};
  for (int i = 0; i < 17; i++) {
    WebPad p;
    p.button[i] = true;
    const PadControls c = web_pad_controls(p, PadControls{});
    for (int b = 0; b < d::kPadButtonCount; b++)
      EXPECT_EQ(c.button[b], b == expected[i]) << "standard button " << i << ", pad button " << b;
    EXPECT_EQ(c.stick_x, 0);
    EXPECT_EQ(c.stick_y, 0);
  }
}

TEST(WebPads, TheStickAndTriggersGoThroughTheSameDeadZone) {
  WebPad p;
  p.axis_x = 0.30;  // inside the dead zone
  p.axis_y = -0.40;
  p.trigger_right = 0.6;
  PadControls c = web_pad_controls(p, PadControls{});
  EXPECT_EQ(c.stick_x, 0);
  EXPECT_EQ(c.stick_y, -1);
  EXPECT_TRUE(c.button[d::kPadRightTrigger]);
  EXPECT_FALSE(c.button[d::kPadLeftTrigger]);
  // Held, the stick stays pushed down to 25 % of its travel.
  p.axis_y = -0.27;
  c = web_pad_controls(p, c);
  EXPECT_EQ(c.stick_y, -1);
  p.axis_y = -0.2;
  c = web_pad_controls(p, c);
  EXPECT_EQ(c.stick_y, 0);
  p.axis_x = 5;  // a wild value is the end of the travel
  EXPECT_EQ(web_pad_controls(p, c).stick_x, 1);
}

}  // namespace web_pads
