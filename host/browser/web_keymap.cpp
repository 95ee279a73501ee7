// web_keymap.cpp - KeyboardEvent.code names to set-1 make codes (the same
// keys and codes as the window's table in host_sdl.cpp) and KeyboardEvent.key
// text to code page 850.
#include "host/browser/web_keymap.h"

#include <algorithm>
#include <cstring>

#include "host/cp850.h"
#include "host/script.h"

namespace host::detail {

namespace {

// Translates what a page reports about keys and pads into PC key codes, code page 850 characters
// and pad controls, and decides which key presses stay with the browser. One constant table joins
// physical key names to make codes: the lookup scans it, the key listing copies it, and the
// browser decision uses the lookup to compare a key with the game's bindings. Typed text takes a
// separate path through the cp850 decoder. Nothing is remembered between calls; the pad
// translation gets the earlier controls from its caller.
struct CodeMap {
  const char* code;
  uint16_t key;
};

// Two names may share a code (Backslash and IntlHash, MetaLeft and OSLeft), so a code does not
// lead back to a single name. Keypad and grey keys can share a low byte and differ in kExtended:
// Numpad8 is 0x48, ArrowUp is kExtended | 0x48.
constexpr CodeMap kCodeMap[] = {
    {"KeyA", 0x1E},
    {"KeyB", 0x30},
    {"KeyC", 0x2E},
    {"KeyD", 0x20},
    {"KeyE", 0x12},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyI", 0x17},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"KeyM", 0x32},
    {"KeyN", 0x31},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"KeyQ", 0x10},
    {"KeyR", 0x13},
    {"KeyS", 0x1F},
    {"KeyT", 0x14},
    {"KeyU", 0x16},
    {"KeyV", 0x2F},
    {"KeyW", 0x11},
    {"KeyX", 0x2D},
    {"KeyY", 0x15},
    {"KeyZ", 0x2C},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Enter", 0x1C},
    {"Escape", 0x01},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"Space", 0x39},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Backslash", 0x2B},
    {"IntlHash", 0x2B},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"F11", 0x57},
    {"F12", 0x58},
    {"PrintScreen", kExtended | 0x37},
    {"ScrollLock", 0x46},
    {"Pause", kPauseKey},  // its whole E1h sequence, on the press only
    {"Insert", kExtended | 0x52},
    {"Home", kExtended | 0x47},
    {"PageUp", kExtended | 0x49},
    {"Delete", kExtended | 0x53},
    {"End", kExtended | 0x4F},
    {"PageDown", kExtended | 0x51},
    {"ArrowRight", kExtended | 0x4D},
    {"ArrowLeft", kExtended | 0x4B},
    {"ArrowDown", kExtended | 0x50},
    {"ArrowUp", kExtended | 0x48},
    {"NumLock", 0x45},
    {"NumpadDivide", kExtended | 0x35},
    {"NumpadMultiply", 0x37},
    {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E},
    {"NumpadEnter", kExtended | 0x1C},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"ControlLeft", 0x1D},
    {"ShiftLeft", 0x2A},
    {"AltLeft", 0x38},
    {"MetaLeft", kExtended | 0x5B},
    {"OSLeft", kExtended | 0x5B},
    {"ControlRight", kExtended | 0x1D},
    {"ShiftRight", 0x36},
    {"AltRight", kExtended | 0x38},
    {"MetaRight", kExtended | 0x5C},
    {"OSRight", kExtended | 0x5C},
    {"ContextMenu", kExtended | 0x5D},
};

}  // namespace

// The match is exact and case-sensitive. On false *key keeps its old value, so test the result
// before using it.
bool web_code_to_set1(const char* code, uint16_t* key) {
  if (code == nullptr) return false;
  for (const auto& m : kCodeMap) {
    if (std::strcmp(m.code, code) == 0) {
      *key = m.key;
      return true;
    }
  }
  return false;
}

// Copies the codes in table order without merging duplicates: 0x2B comes out twice.
std::vector<uint16_t> web_known_keys() {
  std::vector<uint16_t> keys;
  for (const auto& m : kCodeMap) keys.push_back(m.key);
  return keys;
}

// "é" arrives as C3 A9, decodes to U+00E9 with pos at 2, the full length, and gives 0x82.
uint8_t web_key_to_cp850(const char* utf8) {
  if (utf8 == nullptr || *utf8 == 0) return 0;
  size_t len = std::strlen(utf8), pos = 0;
  uint32_t u = cp850::utf8_decode(utf8, len, &pos);
  if (pos != len) return 0;  // a key name ("Enter"), not one character
  uint8_t c;
  // from_unicode also maps screen symbols to low codes, such as U+263A to 01h and U+2302 to 7Fh;
  // the range test turns these away along with real control characters.
  if (!cp850::from_unicode(u, &c) || c < 0x20 || c == 0x7F) return 0;
  return c;
}

// code must not be null unless meta is set, since strcmp reads it. Ctrl+R during a game gets as
// far as the bindings with key 0x13: if one of them is 0x13 the game receives it, otherwise the
// browser does.
bool web_browser_keeps(const char* code, bool ctrl, bool meta, PadMode mode, const Bindings& b) {
  if (meta || std::strcmp(code, "F11") == 0 || std::strcmp(code, "F12") == 0) return true;
  static const char* const kReloadZoom[] = {"KeyR",      "Equal",          "Minus",  "Digit0",
                                            "NumpadAdd", "NumpadSubtract", "Numpad0"};
  // F5 counts with or without Ctrl, the listed keys only with it, so a plain R leaves this false
  // and goes to the game.
  bool browsers = std::strcmp(code, "F5") == 0;
  for (const char* k : kReloadZoom) browsers = browsers || (ctrl && std::strcmp(code, k) == 0);
  if (!browsers) return false;
  if (mode != PadMode::Game) return true;
  uint16_t key = 0;
  if (!web_code_to_set1(code, &key)) return true;
  // These three skip the binding check. The main row's = and - (0x0D, 0x0C) and Numpad0 (0x52) do
  // not, so they need a binding to reach the game.
  if (key == 0x3F || key == 0x4E || key == 0x4A) return false;  // F5, keypad + and -
  for (uint8_t bound : b.code)
    if (bound == key) return false;
  return true;
}

PadControls web_pad_controls(const WebPad& pad, const PadControls& previous) {
  // The standard layout's buttons in the pad's own order.
  static constexpr PadButton kStandard[17] = {kPadA,
                                              kPadB,
                                              kPadX,
                                              kPadY,
                                              kPadLeftShoulder,
                                              kPadRightShoulder,
                                              kPadLeftTrigger,
                                              kPadRightTrigger,
                                              kPadBack,
                                              kPadStart,
                                              kPadLeftStick,
                                              kPadRightStick,
                                              kPadDpadUp,
                                              kPadDpadDown,
                                              kPadDpadLeft,
                                              kPadDpadRight,
                                              kPadGuide};
  PadControls c;
  for (int i = 0; i < 17; i++) c.button[kStandard[i]] = c.button[kStandard[i]] || pad.button[i];
  // Clamping first keeps the product within -32767..32767; the cast then drops the fraction, so
  // 0.5 becomes 16383.
  auto scaled = [](double v) { return static_cast<int>(std::max(-1.0, std::min(1.0, v)) * 32767); };
  // A trigger is down when either its button flag or its travel says so.
  c.button[kPadLeftTrigger] =
      c.button[kPadLeftTrigger] || scaled(pad.trigger_left) >= kTriggerPress;
  c.button[kPadRightTrigger] =
      c.button[kPadRightTrigger] || scaled(pad.trigger_right) >= kTriggerPress;
  // The previous direction goes in with the new position, so callers must pass back the result of
  // the preceding call for the same pad.
  c.stick_x = static_cast<int8_t>(stick_direction(previous.stick_x, scaled(pad.axis_x)));
  c.stick_y = static_cast<int8_t>(stick_direction(previous.stick_y, scaled(pad.axis_y)));
  return c;
}

}  // namespace host::detail
