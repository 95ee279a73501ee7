// terminal_input.cpp - terminal bytes to PC key presses (see terminal_input.h).
#include "host/terminal/terminal_input.h"

#include <cstdint>

#include "host/cp850.h"
#include "host/terminal/keyboard_layout.h"

namespace host::detail {

namespace {

// A parameter of an escape sequence: decimal digits, kept at most this large
// (no key number comes near it), so that any run of digits is safe.
constexpr int kMaxParameter = 9999;

struct Reader {
  std::vector<ScriptEvent>* out;

  void event(uint16_t key, bool down, uint8_t ch) {
    ScriptEvent ev;
    ev.kind = ScriptEvent::Key;
    ev.key = key;
    ev.down = down;
    ev.ch = ch;
    out->push_back(ev);
  }

  void press(uint16_t key, uint8_t ch, bool shift = false, bool ctrl = false) {
    if (shift) event(0x2a, true, 0);
    if (ctrl) event(0x1d, true, 0);
    event(key, true, ch);
    event(key, false, 0);
    if (ctrl) event(0x1d, false, 0);
    if (shift) event(0x2a, false, 0);
  }

  // The keys that type the character on the user's layout (the US keys when
  // that is unknown).
  void type_char(uint8_t cp850) { layout_keys_for_char(cp850, out); }

  void key_for_final(char c) {
    switch (c) {
      case 'A':
        press(kExtended | 0x48, 0);
        break;  // up
      case 'B':
        press(kExtended | 0x50, 0);
        break;  // down
      case 'C':
        press(kExtended | 0x4d, 0);
        break;  // right
      case 'D':
        press(kExtended | 0x4b, 0);
        break;  // left
      case 'H':
        press(kExtended | 0x47, 0);
        break;  // home
      case 'F':
        press(kExtended | 0x4f, 0);
        break;  // end
      case 'P':
        press(0x3b, 0);
        break;  // F1
      case 'Q':
        press(0x3c, 0);
        break;  // F2
      case 'R':
        press(0x3d, 0);
        break;  // F3
      case 'S':
        press(0x3e, 0);
        break;  // F4
      case 'Z':
        press(0x0f, 0, true);
        break;  // shift+tab
      default:
        break;
    }
  }

  void key_for_tilde(int n) {
    // ESC [ n ~: the editing keys and F1..F12 (xterm, VT220).
    static const uint16_t kKeys[25] = {
        0,
        kExtended | 0x47,  // 1 home
        kExtended | 0x52,  // 2 insert
        kExtended | 0x53,  // 3 delete
        kExtended | 0x4f,  // 4 end
        kExtended | 0x49,  // 5 page up
        kExtended | 0x51,  // 6 page down
        kExtended | 0x47,  // 7 home
        kExtended | 0x4f,  // 8 end
        0,
        0,
        0x3b,  // 11 F1
        0x3c,  // 12 F2
        0x3d,  // 13 F3
        0x3e,  // 14 F4
        0x3f,  // 15 F5
        0,
        0x40,  // 17 F6
        0x41,  // 18 F7
        0x42,  // 19 F8
        0x43,  // 20 F9
        0x44,  // 21 F10
        0,
        0x57,  // 23 F11
        0x58,  // 24 F12
    };
    if (n >= 0 && n < 25 && kKeys[n] != 0) press(kKeys[n], 0);
  }

  // Length of a string a terminal sends as a reply (OSC, DCS, APC, PM, SOS:
  // ESC ] 11 ; rgb:... BEL, ESC P 1 $ r ... ESC \) from s[i], up to and with
  // its end (BEL or ESC \; another ESC ends it too and is read next); 0 when
  // it may still go on. No key: a reply is never something typed.
  static size_t reply_string(const std::string& s, size_t i, bool timed_out) {
    for (size_t j = i + 2; j < s.size(); ++j) {
      if (j - i >= kMaxReplyString) return j - i;  // dropped, as far as it came
      if (s[j] == 0x07) return j - i + 1;
      if (s[j] == 0x1b) {
        if (j + 1 >= s.size() && !timed_out) return 0;
        return j + 1 < s.size() && s[j + 1] == '\\' ? j - i + 2 : j - i;
      }
    }
    return timed_out ? s.size() - i : 0;
  }

  // Length of the escape sequence at s[i] (0 when it may still go on),
  // pressing the key it stands for. A control sequence (ESC [ parameters,
  // intermediates, final byte) is a key only when a keyboard sends it: the
  // terminal's replies (a cursor position report ESC [ 12 ; 40 R, device
  // attributes ESC [ ? 6 c, anything with a private marker < = > ? or an
  // intermediate byte) are read whole and give no key.
  size_t escape_sequence(const std::string& s, size_t i, bool timed_out) {
    if (i + 1 >= s.size()) return 0;
    char kind = s[i + 1];
    if (kind == 'O') {  // SS3: application cursor keys, F1..F4
      if (i + 2 >= s.size()) return 0;
      key_for_final(s[i + 2]);
      return 3;
    }
    if (kind == 0x1b) {  // Escape twice in a row: the first one is a key of its own
      press(0x01, 0x1b);
      return 1;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
      // A reply string starts with its parameters; Alt with ] P _ ^ X and a
      // letter after it is a key.
      if (i + 2 >= s.size()) return timed_out ? 1 : 0;
      const char next = s[i + 2];
      const bool reply = kind == '_' || kind == '^' || kind == 'X'
                             ? next != 0x1b
                             : (next >= '0' && next <= '?') || next == '$' || next == '+' ||
                                   next == '!' || next == '|';
      if (reply) return reply_string(s, i, timed_out);
    }
    if (kind != '[') return 1;  // Alt + key: the key alone, read as itself next
    int first = 0;              // only the first parameter names a key
    bool in_first = true, parameters = false, reply = false;
    for (size_t j = i + 2; j < s.size(); ++j) {
      if (j - i >= kMaxEscapeSequence) return j - i;  // no key: dropped
      const unsigned char c = static_cast<unsigned char>(s[j]);
      if (c >= '0' && c <= '9') {
        parameters = true;
        if (in_first)
          first = first > (kMaxParameter - 9) / 10 ? kMaxParameter : first * 10 + (c - '0');
      } else if (c == ';' || c == ':') {
        parameters = true;
        in_first = false;
      } else if (c >= '<' && c <= '?') {
        reply = true;  // a private marker: ESC [ ? 6 c, ESC [ > 0 ; 95 ; 0 c
      } else if (c >= 0x20 && c <= 0x2f) {
        reply = true;  // an intermediate byte: ESC [ ? 1 ; 2 $ y
      } else if (c >= 0x40 && c <= 0x7e) {
        const size_t len = j - i + 1;
        if (reply) return len;
        if (c == 'R' && parameters) return len;  // where the cursor is, not F3
        if (c == 'M' && !parameters) {           // a mouse report: three bytes more
          if (j + 3 >= s.size()) return timed_out ? s.size() - i : 0;
          return len + 3;
        }
        if (c == '~')
          key_for_tilde(first);
        else
          key_for_final(char(c));
        return len;
      } else {
        return j - i;  // broken off by a byte no sequence holds: no key
      }
    }
    return 0;
  }
};

}  // namespace

size_t parse_terminal_input(const std::string& s, bool timed_out, std::vector<ScriptEvent>* out) {
  Reader r{out};
  size_t i = 0;
  while (i < s.size()) {
    uint8_t c = uint8_t(s[i]);
    if (c == 0x1b) {
      size_t used = r.escape_sequence(s, i, timed_out);
      if (used == 0) {
        if (!timed_out) break;  // wait for what may follow
        r.press(0x01, 0x1b);
        ++i;
        continue;
      }
      i += used;
      continue;
    }
    if (c == '\r' || c == '\n') {
      r.press(0x1c, 13);
    } else if (c == '\t') {
      r.press(0x0f, 9);
    } else if (c == 0x7f || c == 0x08) {
      r.press(0x0e, 8);
    } else if (c >= 1 && c <= 26) {
      static const uint8_t letters[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
      // The letter's own key on the layout (Ctrl+A is on the A key of AZERTY).
      uint8_t key = letters[c - 1];
      int level;
      if (layout_key_for_char(uint8_t('a' + c - 1), &key, &level) && level != 0)
        key = letters[c - 1];
      r.press(key, c, false, true);
    } else if (c < 0x80) {
      if (c >= 0x20) r.type_char(c);
    } else {
      size_t pos = i;
      // An incomplete UTF-8 character waits for the rest.
      size_t need = (c >= 0xf0) ? 4 : (c >= 0xe0) ? 3 : (c >= 0xc0) ? 2 : 1;
      if (i + need > s.size() && !timed_out) break;
      uint32_t u = cp850::utf8_decode(s.data(), s.size(), &pos);
      uint8_t b;
      if (cp850::from_unicode(u, &b)) r.type_char(b);
      i = pos > i ? pos : i + 1;
      continue;
    }
    ++i;
  }
  return i;
}

}  // namespace host::detail
