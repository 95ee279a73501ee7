// host_keyboard.cpp - the keyboard path: port 60h, the keyboard interrupt
// vector, the BIOS keyboard handler (shift states, prefixes, Alt + keypad
// codes, the translation of make codes into key codes), its type-ahead
// queue, and whether a line of text is being typed.
#include <cstdint>

#include "host/backend.h"
#include "host/host.h"

namespace host {

namespace {

uint8_t g_port60 = 0;
InterruptHandler g_kb_vector = bios_keyboard_handler;
uint8_t g_layout_char = 0;
bool g_text_entry = false;
bool g_game_paused = false;
uint8_t g_layout_char2 = 0;     // a second character for the same press
bool g_layout_no_char = false;  // the press is a dead key's: no character

// BIOS shift states and the prefix state of the byte stream.
bool g_e0 = false;
int g_e1_skip = 0;
bool g_lshift = false, g_rshift = false, g_lctrl = false, g_rctrl = false, g_lalt = false,
     g_ralt = false, g_caps = false, g_num = false, g_scroll = false;
int g_altnum = -1;  // value typed on the keypad with Alt held, -1 = none

// The type-ahead queue: 16 slots, head == tail when empty; one slot always
// stays free, so at most 15 keys wait, as in the BIOS.
uint16_t g_queue[16];
unsigned g_head = 0, g_tail = 0;

void enqueue(uint16_t code) {
  unsigned next = (g_tail + 1) % 16;
  if (next == g_head) return;  // full: the key is lost
  g_queue[g_tail] = code;
  g_tail = next;
}

// Character keys of the US layout the BIOS knows: normal and shifted.
struct CharKey {
  uint8_t scan;
  char normal, shifted;
};
constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'},  {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'},  {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'},  {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'},  {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'},  {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'},  {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},  {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x56, '\\', '|'},
};

const CharKey* char_key(uint8_t scan) {
  for (const auto& k : kCharKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

// Keypad digit of a keypad scan code, -1 if none.
int keypad_digit(uint8_t scan) {
  switch (scan) {
    case 0x47:
      return 7;
    case 0x48:
      return 8;
    case 0x49:
      return 9;
    case 0x4B:
      return 4;
    case 0x4C:
      return 5;
    case 0x4D:
      return 6;
    case 0x4F:
      return 1;
    case 0x50:
      return 2;
    case 0x51:
      return 3;
    case 0x52:
      return 0;
    default:
      return -1;
  }
}

uint16_t ctrl_nav(uint8_t scan) {
  switch (scan) {
    case 0x47:
      return 0x7700;
    case 0x49:
      return 0x8400;
    case 0x4B:
      return 0x7300;
    case 0x4D:
      return 0x7400;
    case 0x4F:
      return 0x7500;
    case 0x51:
      return 0x7600;
    default:
      return 0;
  }
}

// The key code of a make code, 0 when the key gives none.
uint16_t translate(uint8_t s, bool ext, uint8_t layout_char) {
  const bool shift = g_lshift || g_rshift;
  const bool ctrl = g_lctrl || g_rctrl;
  const bool alt = g_lalt || g_ralt;
  const uint16_t hi = static_cast<uint16_t>(s << 8);
  if (ext) {
    switch (s) {
      case 0x1C:
        return ctrl ? 0x1C0A : 0x1C0D;  // grey Enter
      case 0x35:
        return 0x352F;  // grey /
      case 0x47:
      case 0x48:
      case 0x49:
      case 0x4B:
      case 0x4D:
      case 0x4F:
      case 0x50:
      case 0x51:
      case 0x52:
      case 0x53:
        if (alt) return 0;
        if (ctrl) return ctrl_nav(s);
        return hi;
      default:
        return layout_char ? static_cast<uint16_t>(hi | layout_char) : 0;
    }
  }
  // Ctrl and a letter of the layout make that letter's control code, as
  // Ctrl and the same letter of the US layout do below.
  const uint8_t lower = static_cast<uint8_t>(layout_char | 0x20);
  if (ctrl && !alt && lower >= 'a' && lower <= 'z')
    return static_cast<uint16_t>(hi | (layout_char & 0x1F));
  if (layout_char != 0) return static_cast<uint16_t>(hi | layout_char);
  switch (s) {
    case 0x01:
      return alt ? 0x0100 : 0x011B;
    case 0x0E:
      return alt ? 0x0E00 : ctrl ? 0x0E7F : 0x0E08;
    case 0x0F:
      return (alt || ctrl) ? 0 : shift ? 0x0F00 : 0x0F09;
    case 0x1C:
      return alt ? 0 : ctrl ? 0x1C0A : 0x1C0D;
    case 0x39:
      return 0x3920;
    case 0x37:
      return (alt || ctrl) ? 0 : 0x372A;
    case 0x4A:
      return (alt || ctrl) ? 0 : 0x4A2D;
    case 0x4E:
      return (alt || ctrl) ? 0 : 0x4E2B;
    case 0x57:
      return alt ? 0x8B00 : ctrl ? 0x8900 : shift ? 0x8700 : 0x8500;
    case 0x58:
      return alt ? 0x8C00 : ctrl ? 0x8A00 : shift ? 0x8800 : 0x8600;
    default:
      break;
  }
  if (s >= 0x3B && s <= 0x44) {  // F1..F10
    int off = alt ? 0x2D : ctrl ? 0x23 : shift ? 0x19 : 0;
    return static_cast<uint16_t>((s + off) << 8);
  }
  if (keypad_digit(s) >= 0 || s == 0x53) {
    if (alt || (ctrl && !ctrl_nav(s))) return 0;
    if (ctrl) return ctrl_nav(s);
    if (g_num != shift) {
      char c = s == 0x53 ? '.' : static_cast<char>('0' + keypad_digit(s));
      return static_cast<uint16_t>(hi | static_cast<uint8_t>(c));
    }
    return s == 0x4C ? 0 : hi;
  }
  if (const CharKey* k = char_key(s)) {
    bool letter = k->normal >= 'a' && k->normal <= 'z';
    if (alt) {
      if (s >= 0x02 && s <= 0x0D) return static_cast<uint16_t>((s + 0x76) << 8);
      return hi;
    }
    if (ctrl) {
      if (letter) return static_cast<uint16_t>(hi | (k->normal - 0x60));
      switch (k->normal) {
        case '[':
          return 0x1A1B;
        case ']':
          return 0x1B1D;
        case '\\':
          return static_cast<uint16_t>(hi | 0x1C);
        case '-':
          return 0x0C1F;
        case '2':
          return 0x0300;
        case '6':
          return 0x071E;
        default:
          return 0;
      }
    }
    bool up = letter ? (shift != g_caps) : shift;
    return static_cast<uint16_t>(hi | static_cast<uint8_t>(up ? k->shifted : k->normal));
  }
  return 0;
}

void alt_released() {
  if (g_lalt || g_ralt) return;
  // A code that comes to 0 types nothing: a key code of 0 in the queue would
  // read as an empty queue to every GETKEY and hold up the keys behind it.
  if (g_altnum > 0) enqueue(static_cast<uint16_t>(g_altnum));
  g_altnum = -1;
}

}  // namespace

namespace detail {
void keyboard_reset() {
  g_e0 = false;
  g_e1_skip = 0;
  g_lshift = g_rshift = g_lctrl = g_rctrl = g_lalt = g_ralt = false;
  g_caps = g_num = g_scroll = false;
  g_altnum = -1;
  g_layout_char = g_layout_char2 = 0;
  g_layout_no_char = false;
  g_port60 = 0;
  g_kb_vector = bios_keyboard_handler;
  g_head = g_tail = 0;
  g_text_entry = false;
  g_game_paused = false;
}
}  // namespace detail

void set_text_entry(bool on) {
  g_text_entry = on;
}
void set_game_paused(bool on) {
  g_game_paused = on;
}

bool game_paused() {
  return g_game_paused;
}

bool text_entry() {
  return g_text_entry;
}

InterruptHandler get_keyboard_vector() {
  return g_kb_vector;
}
void set_keyboard_vector(InterruptHandler handler) {
  g_kb_vector = handler != nullptr ? handler : bios_keyboard_handler;
}
uint8_t keyboard_port() {
  return g_port60;
}

uint8_t shift_flags() {
  return uint8_t((g_rshift ? 1 : 0) | (g_lshift ? 2 : 0) | (g_lctrl || g_rctrl ? 4 : 0) |
                 (g_lalt || g_ralt ? 8 : 0));
}

void feed_key_char(uint8_t cp850) {
  g_layout_char = cp850;
}
void feed_key_no_char() {
  g_layout_no_char = true;
}
void feed_key_char2(uint8_t cp850) {
  g_layout_char2 = cp850;
}

void feed_keyboard_byte(uint8_t byte) {
  g_port60 = byte;
  g_kb_vector();
  // The layout's character belongs to the key whose make code follows it.
  if (byte != 0xE0 && byte != 0xE1) {
    g_layout_char = g_layout_char2 = 0;
    g_layout_no_char = false;
  }
}

void bios_keyboard_handler() {
  uint8_t b = g_port60;
  if (g_e1_skip > 0) {  // the rest of Pause's sequence
    g_e1_skip--;
    return;
  }
  if (b == 0xE1) {
    g_e1_skip = 2;
    return;
  }
  if (b == 0xE0) {
    g_e0 = true;
    return;
  }
  const bool ext = g_e0;
  g_e0 = false;
  const bool make = (b & 0x80) == 0;
  const uint8_t s = b & 0x7F;
  switch (s) {
    case 0x2A:  // E0 2A / E0 AA are the fake shifts around grey keys
      if (!ext) g_lshift = make;
      return;
    case 0x36:
      if (!ext) g_rshift = make;
      return;
    case 0x1D:
      (ext ? g_rctrl : g_lctrl) = make;
      return;
    case 0x38:
      (ext ? g_ralt : g_lalt) = make;
      if (make) {
        if (g_altnum < 0) g_altnum = 0;
      } else {
        alt_released();
      }
      return;
    case 0x3A:
      if (make) g_caps = !g_caps;
      return;
    case 0x45:
      if (make && !ext) g_num = !g_num;
      return;
    case 0x46:
      if (make && !ext) g_scroll = !g_scroll;
      return;
    default:
      break;
  }
  if (!make) return;
  // Alt + keypad digits types a character by its code.
  if (!ext && (g_lalt || g_ralt) && !(g_lctrl || g_rctrl) && keypad_digit(s) >= 0) {
    if (g_altnum < 0) g_altnum = 0;
    g_altnum = (g_altnum * 10 + keypad_digit(s)) & 0xFF;  // a byte, as the BIOS keeps it
    return;
  }
  if (g_lalt || g_ralt) g_altnum = -1;  // any other key cancels the code
  // A layout gives its characters to a key alone, with Shift or with AltGr
  // (the right Alt, which some systems send with Ctrl); with the left Alt or
  // Ctrl held the key gives the BIOS's own code, whatever text the window's
  // layout reports for it (X reports "x" for Alt+X).
  const bool ctrl = g_lctrl || g_rctrl;
  const bool layout_applies = !(g_lalt || (ctrl && !g_ralt));
  // A dead key alone types nothing, as under a DOS keyboard driver; the key
  // after it brings the accented letter (or the accent and its own character).
  if (layout_applies && g_layout_no_char && char_key(s) != nullptr) return;
  // Except the letters with Ctrl alone: Ctrl and the key that types z on
  // the layout is Ctrl+Z, as in every program on that keyboard.
  const uint8_t lower = static_cast<uint8_t>(g_layout_char | 0x20);
  const bool ctrl_letter = ctrl && !g_lalt && !g_ralt && lower >= 'a' && lower <= 'z';
  const uint8_t layout_char = layout_applies || ctrl_letter ? g_layout_char : 0;
  uint16_t code = translate(s, ext, layout_char);
  if (code != 0) enqueue(code);
  if (code != 0 && layout_char != 0 && layout_applies && g_layout_char2 != 0)
    enqueue(static_cast<uint16_t>((code & 0xFF00) | g_layout_char2));
}

bool key_queue_peek(uint16_t* code) {
  if (g_head == g_tail) return false;
  *code = g_queue[g_head];
  return true;
}

bool key_queue_pop(uint16_t* code) {
  if (g_head == g_tail) return false;
  *code = g_queue[g_head];
  g_head = (g_head + 1) % 16;
  return true;
}

void key_queue_clear() {
  g_tail = g_head;
}

}  // namespace host
