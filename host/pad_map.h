// pad_map.h - what a game pad means as keyboard keys: the table from a pad's
// buttons and stick to PC keys in each input mode, the stick's dead zone with
// hysteresis, and the direction bindings of keyboard.dat as the pad needs
// them. Pure logic, no SDL and no devices, so the table can be tested alone.
//
// Owns: no state. The window backend's pad code (sdl_pads.cpp) keeps each
// pad's state and turns changes of the keys held into key events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::detail {

// A pad's buttons, in the game-controller order of the window library.
enum PadButton : uint8_t {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
  kPadMisc1,
  kPadPaddle1,
  kPadPaddle2,
  kPadPaddle3,
  kPadPaddle4,
  kPadTouchpad,
  kPadLeftTrigger,  // the analogue triggers, held past half their travel
  kPadRightTrigger,
  kPadButtonCount
};

// What the keys are for at the moment:
//   Game: the game's own keyboard handler is installed (a game is played);
//   Menu: menus, prompts, the editor, setup;
//   TextEntry: a line of text is being typed, which stays on the keyboard.
enum class PadMode : uint8_t { Game, Menu, TextEntry };

// The stick's dead zone: an axis counts as pushed from 35 % of its travel,
// and then stays pushed until it comes back under 25 %, so a stick held near
// the edge of the dead zone does not flicker between pressed and released.
constexpr int kStickPress = 32767 * 35 / 100;
constexpr int kStickRelease = 32767 * 25 / 100;
constexpr int kTriggerPress = 32767 / 2;

// One stick axis (-32768..32767) as a direction: -1 (left/up), 0, +1
// (right/down), given the direction it had before.
int stick_direction(int previous, int value);

// One pad's controls after the dead zone.
struct PadControls {
  bool button[kPadButtonCount] = {};
  int8_t stick_x = 0, stick_y = 0;  // stick_direction of the left stick's axes
};

// Controls held when the mode changes give nothing until they are let go: a
// button held as a game ends must not become a menu key that nobody pressed
// (the keyboard's keys, too, count in a game only once pressed in it).
struct PadLatch {
  bool button[kPadButtonCount] = {};
  bool stick_x = false, stick_y = false;
};
// At a mode change: every control held now is latched.
void latch_held(const PadControls& c, PadLatch* latch);
// The controls that count: latches of controls let go are lifted, and the
// ones still latched are left out.
PadControls unlatched(const PadControls& c, PadLatch* latch);

// A key the pad holds: its set-1 make code (kExtended for the grey keys) and
// the character its press gives (0: the keyboard's own for that key).
struct PadKey {
  uint16_t key = 0;
  uint8_t ch = 0;
};
constexpr int kMaxPadKeys = 16;

// The eight direction bindings, in the order of keyboard.dat: UP1, DN1, LT1,
// RT1, UP2, DN2, LT2, RT2.
struct Bindings {
  uint8_t code[8] = {0x48, 0x50, 0x4B, 0x4D, 0x12, 0x2D, 0x1F, 0x20};
};
// Reads keyboard.dat as the game does at start-up: missing or not openable
// for writing leaves the defaults, a short file leaves 255 (never held) in
// the directions it lacks, bytes after the eighth are ignored.
Bindings read_bindings(const char* path);

// The keys a pad of player 1 or 2 holds, for its controls in this mode. Fills
// out (at most kMaxPadKeys) and returns the count. Each key once.
int pad_keys(const PadControls& c, PadMode mode, int player, const Bindings& b, PadKey* out);

// gamecontrollerdb.txt: the pad mappings of its text that apply here, one
// line each, in the window library's own format ("GUID,name,mapping,...").
// Comments (#), blank lines, lines without a GUID and a name, lines longer
// than any mapping (kMaxMappingLine) and lines for another platform
// ("platform:Windows,") are left out; a line ends at LF, CR or NUL.
constexpr size_t kMaxMappingLine = 4096;
// No real mapping file comes near this size (the community's whole database
// is well under a megabyte).
constexpr uint64_t kMaxMappingFile = 16u << 20;
std::vector<std::string> pad_mapping_lines(const std::string& text, const char* platform);

}  // namespace host::detail
