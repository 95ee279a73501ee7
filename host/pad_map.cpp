// pad_map.cpp - the pad's keys: dead zone, the button table, keyboard.dat.
#include "host/pad_map.h"

#include <sys/stat.h>

#include <cstdio>

#include "host/script.h"

namespace host::detail {

int stick_direction(int previous, int value) {
  const int hold = previous != 0 ? kStickRelease : kStickPress;
  if (previous >= 0 && value >= hold) return 1;
  if (previous <= 0 && value <= -hold) return -1;
  // Thrown across from one side to the other in one step.
  if (value >= kStickPress) return 1;
  if (value <= -kStickPress) return -1;
  return 0;
}

Bindings read_bindings(const char* path) {
  Bindings b;
  // The game opens the file for reading and writing: one it may not write to
  // counts as absent, and so it does here.
  // Only a regular file: a FIFO of that name would hold the window up.
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return b;
  FILE* f = std::fopen(path, "r+b");
  if (f == nullptr) return b;
  for (uint8_t& code : b.code) {
    int c = std::fgetc(f);
    code = c == EOF ? 255 : static_cast<uint8_t>(c);
  }
  std::fclose(f);
  return b;
}

void latch_held(const PadControls& c, PadLatch* latch) {
  for (int i = 0; i < kPadButtonCount; i++) latch->button[i] = c.button[i];
  latch->stick_x = c.stick_x != 0;
  latch->stick_y = c.stick_y != 0;
}

PadControls unlatched(const PadControls& c, PadLatch* latch) {
  PadControls out = c;
  for (int i = 0; i < kPadButtonCount; i++) {
    latch->button[i] = latch->button[i] && c.button[i];
    if (latch->button[i]) out.button[i] = false;
  }
  latch->stick_x = latch->stick_x && c.stick_x != 0;
  latch->stick_y = latch->stick_y && c.stick_y != 0;
  if (latch->stick_x) out.stick_x = 0;
  if (latch->stick_y) out.stick_y = 0;
  return out;
}

namespace {

struct KeyList {
  PadKey* out;
  int n = 0;
  void add(uint16_t key, uint8_t ch = 0) {
    if (key == 0 || n >= kMaxPadKeys) return;
    for (int i = 0; i < n; i++)
      if (out[i].key == key) return;
    out[n++] = PadKey{key, ch};
  }
};

// A binding as the key a keyboard player would press for it: the arrows of
// the arrow block, any other code as it is; 0 and codes of 128 or more are
// never held, so they give no key.
uint16_t bound_key(uint8_t code) {
  if (code == 0 || code >= 0x80) return 0;
  if (code == 0x48 || code == 0x50 || code == 0x4B || code == 0x4D) return kExtended | code;
  return code;
}

constexpr uint16_t kEscape = 0x01, kEnter = 0x1C, kSpace = 0x39, kF4 = 0x3E, kKpPlus = 0x4E,
                   kKpMinus = 0x4A, kLetterO = 0x18, kLetterN = 0x31;

}  // namespace

int pad_keys(const PadControls& c, PadMode mode, int player, const Bindings& b, PadKey* out) {
  KeyList keys{out};
  const bool* btn = c.button;
  const bool up = btn[kPadDpadUp] || c.stick_y < 0;
  const bool down = btn[kPadDpadDown] || c.stick_y > 0;
  const bool left = btn[kPadDpadLeft] || c.stick_x < 0;
  const bool right = btn[kPadDpadRight] || c.stick_x > 0;
  switch (mode) {
    case PadMode::TextEntry:
      // Enter ends the line; nothing of the pad becomes a character of it.
      if (btn[kPadA]) keys.add(kEnter);
      break;
    case PadMode::Menu:
      if (up) keys.add(kExtended | 0x48);
      if (down) keys.add(kExtended | 0x50);
      if (left) keys.add(kExtended | 0x4B);
      if (right) keys.add(kExtended | 0x4D);
      if (btn[kPadA]) keys.add(kEnter);
      if (btn[kPadB] || btn[kPadStart]) keys.add(kEscape);
      if (btn[kPadBack]) keys.add(kF4);
      // The answers of the O/N questions ("Continuer(O/N)?" takes only n).
      if (btn[kPadX]) keys.add(kLetterO, 'o');
      if (btn[kPadY]) keys.add(kLetterN, 'n');
      break;
    case PadMode::Game: {
      const int base = player == 2 ? 4 : 0;
      if (up) keys.add(bound_key(b.code[base + 0]));
      if (down) keys.add(bound_key(b.code[base + 1]));
      if (left) keys.add(bound_key(b.code[base + 2]));
      if (right) keys.add(bound_key(b.code[base + 3]));
      if (btn[kPadStart]) keys.add(kEscape);
      if (btn[kPadBack]) keys.add(kF4);
      if (btn[kPadRightShoulder]) keys.add(kKpPlus);
      if (btn[kPadLeftShoulder]) keys.add(kKpMinus);
      // Every other button is the player's special key: player 1's shot
      // (Space, in special mode); player 2 has none.
      bool other = false;
      for (int i = 0; i < kPadButtonCount; i++) {
        switch (i) {
          case kPadStart:
          case kPadBack:
          case kPadLeftShoulder:
          case kPadRightShoulder:
          case kPadDpadUp:
          case kPadDpadDown:
          case kPadDpadLeft:
          case kPadDpadRight:
            break;
          default:
            other = other || btn[i];
        }
      }
      if (other && player == 1) keys.add(kSpace);
      break;
    }
  }
  return keys.n;
}

}  // namespace host::detail

namespace host::detail {

std::vector<std::string> pad_mapping_lines(const std::string& text, const char* platform) {
  std::vector<std::string> out;
  const std::string here = std::string("platform:") + platform;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of(std::string("\n\r\0", 3), pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#' || line.size() > kMaxMappingLine) continue;
    // A GUID of hexadecimal digits, a name, then at least one mapping.
    const size_t guid_end = line.find(',');
    if (guid_end == 0 || guid_end == std::string::npos ||
        line.find(',', guid_end + 1) == std::string::npos)
      continue;
    if (line.find_first_not_of("0123456789abcdefABCDEF") != guid_end) continue;
    const size_t at = line.find("platform:");
    if (at != std::string::npos &&
        (line.compare(at, here.size(), here) != 0 ||
         (at + here.size() < line.size() && line[at + here.size()] != ',')))
      continue;
    out.push_back(line);
  }
  return out;
}

}  // namespace host::detail
