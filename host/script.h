// script.h - the headless input script (docs/SCRIPTS.md): parsing, writing
// (for --record) and the key names both share.
//
// Owns: no state: the parser turns a script's text into events, the writer
// turns events into lines; the event queue they feed is host_events.cpp's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::detail {

// A key is its set-1 make code (0..7Fh); kExtended marks the grey keys that
// the keyboard sends with an E0h prefix.
constexpr uint16_t kExtended = 0x100;
// The last frame a script may name: 24 hours of the program's time. A run
// gets there in a few seconds headless; a frame past it (@+2147483647) would
// keep a run busy for many minutes before anything happened, so it is
// refused.
constexpr uint32_t kMaxScriptFrame = 70u * 60 * 60 * 24;
// The Pause key: it has no make code of its own, the keyboard sends E1h 1Dh
// 45h E1h 9Dh C5h when it goes down and nothing when it comes up.
constexpr uint16_t kPauseKey = 0x200;

struct ScriptEvent {
  enum Kind : uint8_t { Key, Mouse, Shot, Quit, Close };
  uint32_t frame = 0;
  int line = 0;  // script line (0 for live input)
  Kind kind = Key;
  uint16_t key = 0;  // Key: make code | kExtended
  bool down = false;
  uint8_t ch = 0;        // Key, press: the layout's character (code page 850), 0 = none
  uint8_t ch2 = 0;       // Key, press: a second character after ch (a dead key's accent first)
  bool no_char = false;  // Key, press: a dead key, which types nothing
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;
  std::string path;  // Shot
};

// Parses a whole script. Relative shot paths are taken relative to base_dir.
// On a bad line: false, and *error names the line and what is wrong.
bool parse_script(const std::string& text, const std::string& base_dir,
                  std::vector<ScriptEvent>* out, std::string* error);
// One script line (without the newline) that parses back to ev.
std::string format_event(const ScriptEvent& ev);

// Key names: "esc", "f1", "a", "kp+", "up"... and hex make codes ("0x1e",
// "1eh", "0xe048" for a grey key). -1 for an unknown name.
int key_by_name(const std::string& name);
std::string key_name(uint16_t key);

// The key presses that type one code page 850 character: US key positions for
// ASCII, the French keys for é è ç à ù, the base letter's key for the other
// accented letters, and Alt + keypad digits for anything else.
void keys_for_char(uint8_t cp850, uint32_t frame, int line, std::vector<ScriptEvent>* out);

}  // namespace host::detail
