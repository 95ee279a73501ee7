// script.cpp - reading and writing the input scripts of headless runs.
#include "host/script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/cp850.h"

namespace host::detail {

namespace {

// One row of the name table. key_by_name() takes any row's name and key_name() the first row that
// has the key, so several names may share a key but their order decides which one is written.
struct KeyName {
  // Must be lower case: key_by_name() lowers what it is given before it compares.
  const char* name;
  // Set-1 make code, with kExtended set for the grey keys: 0x1C is "enter", kExtended | 0x1C is
  // "kpenter".
  uint16_t key;
};

// The first name of a key is the one --record writes.
constexpr KeyName kKeyNames[] = {
    {"esc", 0x01},
    {"escape", 0x01},
    {"1", 0x02},
    {"2", 0x03},
    {"3", 0x04},
    {"4", 0x05},
    {"5", 0x06},
    {"6", 0x07},
    {"7", 0x08},
    {"8", 0x09},
    {"9", 0x0A},
    {"0", 0x0B},
    {"minus", 0x0C},
    {"equals", 0x0D},
    {"backspace", 0x0E},
    {"tab", 0x0F},
    {"q", 0x10},
    {"w", 0x11},
    {"e", 0x12},
    {"r", 0x13},
    {"t", 0x14},
    {"y", 0x15},
    {"u", 0x16},
    {"i", 0x17},
    {"o", 0x18},
    {"p", 0x19},
    {"lbracket", 0x1A},
    {"rbracket", 0x1B},
    {"enter", 0x1C},
    {"return", 0x1C},
    {"lctrl", 0x1D},
    {"ctrl", 0x1D},
    {"a", 0x1E},
    {"s", 0x1F},
    {"d", 0x20},
    {"f", 0x21},
    {"g", 0x22},
    {"h", 0x23},
    {"j", 0x24},
    {"k", 0x25},
    {"l", 0x26},
    {"semicolon", 0x27},
    {"apostrophe", 0x28},
    {"grave", 0x29},
    {"lshift", 0x2A},
    {"shift", 0x2A},
    {"backslash", 0x2B},
    {"z", 0x2C},
    {"x", 0x2D},
    {"c", 0x2E},
    {"v", 0x2F},
    {"b", 0x30},
    {"n", 0x31},
    {"m", 0x32},
    {"comma", 0x33},
    {"period", 0x34},
    {"slash", 0x35},
    {"rshift", 0x36},
    {"kp*", 0x37},
    {"lalt", 0x38},
    {"alt", 0x38},
    {"space", 0x39},
    {"capslock", 0x3A},
    {"f1", 0x3B},
    {"f2", 0x3C},
    {"f3", 0x3D},
    {"f4", 0x3E},
    {"f5", 0x3F},
    {"f6", 0x40},
    {"f7", 0x41},
    {"f8", 0x42},
    {"f9", 0x43},
    {"f10", 0x44},
    {"numlock", 0x45},
    {"scrolllock", 0x46},
    {"pause", kPauseKey},
    {"kp7", 0x47},
    {"kp8", 0x48},
    {"kp9", 0x49},
    {"kp-", 0x4A},
    {"kp4", 0x4B},
    {"kp5", 0x4C},
    {"kp6", 0x4D},
    {"kp+", 0x4E},
    {"kp1", 0x4F},
    {"kp2", 0x50},
    {"kp3", 0x51},
    {"kp0", 0x52},
    {"kp.", 0x53},
    {"less", 0x56},
    {"f11", 0x57},
    {"f12", 0x58},
    {"kpenter", kExtended | 0x1C},
    {"rctrl", kExtended | 0x1D},
    {"kp/", kExtended | 0x35},
    {"ralt", kExtended | 0x38},
    {"altgr", kExtended | 0x38},
    {"home", kExtended | 0x47},
    {"up", kExtended | 0x48},
    {"pgup", kExtended | 0x49},
    {"left", kExtended | 0x4B},
    {"right", kExtended | 0x4D},
    {"end", kExtended | 0x4F},
    {"down", kExtended | 0x50},
    {"pgdn", kExtended | 0x51},
    {"insert", kExtended | 0x52},
    {"delete", kExtended | 0x53},
};

// The cast matters: tolower() on a negative char, as a UTF-8 byte can be, is undefined.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes 0x1F or 1Fh, one to four digits, and writes *v only on success. A bare number such as 12
// is refused, so that in key_by_name() plain digits can only be key names.
bool parse_hex(const std::string& s, unsigned long* v) {
  std::string digits;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    digits = s.substr(2);
  else if (s.size() > 1 && (s.back() == 'h' || s.back() == 'H'))
    digits = s.substr(0, s.size() - 1);
  else
    return false;
  // Four digits are enough for the widest form in use, 0xE0xx for a grey key, and keep strtoul()
  // far from overflow.
  if (digits.empty() || digits.size() > 4) return false;
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  *v = std::strtoul(digits.c_str(), nullptr, 16);
  return true;
}

// Decimal digits only: strtoul() alone would also accept leading blanks and a sign. *v is written
// even when the number is above max, so a caller may use it only after true.
bool parse_uint(const std::string& s, unsigned long max, unsigned long* v) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *v = std::strtoul(s.c_str(), nullptr, 10);
  return *v <= max;
}

// Splits a line into words; a word in double quotes may hold blanks and the
// escapes \" \\ \n \t. *quoted tells which words were quoted.
bool split(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
           std::string* error) {
  // Words are appended to both vectors in step, so words[i] and quoted[i] belong together; neither
  // is cleared here, and parse_script() passes fresh ones for each line.
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Counting CR as a blank lets lines that end in CR LF read the same as those that end in LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    // Only a # where a word would begin starts a comment; inside a word (a#b) or in quotes it is
    // an ordinary character.
    if (c == '#') break;
    if (c == '"') {
      std::string w;
      i++;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last character leaves closed false, so the line ends in the error
          // for a missing closing quote.
          if (i >= line.size()) break;
          char e = line[i++];
          switch (e) {
            case '"':
              w += '"';
              break;
            case '\\':
              w += '\\';
              break;
            case 'n':
              w += '\n';
              break;
            case 't':
              w += '\t';
              break;
            default:
              *error =
                  std::string("unknown escape \\") + e + " in quoted text (use \\\" \\\\ \\n \\t)";
              return false;
          }
        } else {
          w += d;
        }
      }
      if (!closed) {
        *error = "the quoted text has no closing \"";
        return false;
      }
      // An empty "" still makes a word. Its quoted flag is what lets press tell a dead key from a
      // code, and type tell text from a bare word.
      words->push_back(w);
      quoted->push_back(true);
      continue;
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') j++;
    words->push_back(line.substr(i, j - i));
    quoted->push_back(false);
    i = j;
  }
  return true;
}

// Leaves ch2 and no_char as ScriptEvent sets them; the press command fills them in afterwards.
ScriptEvent key_event(uint16_t key, bool down, uint8_t ch, uint32_t frame, int line) {
  ScriptEvent e;
  e.kind = ScriptEvent::Key;
  e.key = key;
  e.down = down;
  e.ch = ch;
  e.frame = frame;
  e.line = line;
  return e;
}

// A whole keystroke within one frame. The left shift goes down before the key and up after it, so
// the key is pressed and released while shift is held: 'A' gives shift down, a down, a up, shift
// up.
void tap(uint16_t key, uint8_t ch, bool shift, uint32_t frame, int line,
         std::vector<ScriptEvent>* out) {
  if (shift) out->push_back(key_event(0x2A, true, 0, frame, line));
  out->push_back(key_event(key, true, ch, frame, line));
  out->push_back(key_event(key, false, 0, frame, line));
  if (shift) out->push_back(key_event(0x2A, false, 0, frame, line));
}

// The US positions the BIOS tables know.
constexpr const char* kUsNormal =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./";
// The index is the scan code, in step with kUsNormal: index 0x02 is '1' there and '!' here. The
// NULs fill the places of keys without a character, such as backspace and tab at 0x0E and 0x0F.
constexpr const char* kUsShift =
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?";
// 2 + 14 + 14 + 14 + 10 = 54 entries. It has to be given, since the NULs inside the strings rule
// out strlen().
constexpr int kUsLen = 0x36;

// Finds the US key that gives c and whether it needs shift: '?' is found at 0x35 in the shifted
// table. *scan and *shift are set only when it returns true.
bool us_key(char c, uint8_t* scan, bool* shift) {
  for (int i = 2; i < kUsLen; i++) {
    // Without the test for 0, a NUL would match the first gap in the table and come out as
    // backspace.
    if (kUsNormal[i] == c && c != 0) {
      *scan = static_cast<uint8_t>(i);
      *shift = false;
      return true;
    }
    if (kUsShift[i] == c && c != 0) {
      *scan = static_cast<uint8_t>(i);
      *shift = true;
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns the make code, or -1 for an unknown key. Names are tried before hexadecimal codes, and a
// code has to be written as 0x1C or 1Ch.
int key_by_name(const std::string& name) {
  std::string n = lower(name);
  for (const auto& k : kKeyNames)
    if (n == k.name) return k.key;
  unsigned long v;
  if (parse_hex(n, &v)) {
    if (v <= 0x7F) return static_cast<int>(v);
    // The E0 prefix becomes the kExtended flag: 0xE048 gives kExtended | 0x48, the same key as
    // "up".
    if (v >= 0xE000 && v <= 0xE07F) return static_cast<int>(kExtended | (v & 0x7F));
  }
  return -1;
}

// The inverse of key_by_name(): a key without a name is written as a code that function reads
// back, such as 0xe05b for kExtended | 0x5B.
std::string key_name(uint16_t key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  char buf[16];
  if (key & kExtended)
    std::snprintf(buf, sizeof buf, "0xe0%02x", key & 0x7F);
  else
    std::snprintf(buf, sizeof buf, "0x%02x", key & 0x7F);
  return buf;
}

// Appends the keystrokes that type one code page 850 character, all in the given frame. It tries
// the control keys, the US layout, the French accent keys, the base letters, and last Alt with the
// keypad. Where the key alone would not give the character, the event carries it in ch.
void keys_for_char(uint8_t c, uint32_t frame, int line, std::vector<ScriptEvent>* out) {
  uint8_t scan;
  bool shift;
  switch (c) {
    case '\n':
      tap(0x1C, 0, false, frame, line, out);
      return;
    case '\t':
      tap(0x0F, 0, false, frame, line, out);
      return;
    case ' ':
      tap(0x39, 0, false, frame, line, out);
      return;
    // A type line never gets here or to the escape below, as parse_script() refuses control
    // characters other than newline and tab.
    case '\b':
      tap(0x0E, 0, false, frame, line, out);
      return;
    case 0x1B:
      tap(0x01, 0, false, frame, line, out);
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F && us_key(static_cast<char>(c), &scan, &shift)) {
    tap(scan, 0, shift, frame, line, out);
    return;
  }
  // The French keyboard's own keys for the accented letters of its top row.
  switch (c) {
    // The key is the one that gives '2' in the US table, so the character has to travel with the
    // press.
    case 0x82:
      tap(0x03, c, false, frame, line, out);
      return;  // é
    case 0x8A:
      tap(0x08, c, false, frame, line, out);
      return;  // è
    case 0x87:
      tap(0x0A, c, false, frame, line, out);
      return;  // ç
    case 0x85:
      tap(0x0B, c, false, frame, line, out);
      return;  // à
    case 0x97:
      tap(0x28, c, false, frame, line, out);
      return;  // ù
    default:
      break;
  }
  // Other accented letters arrive on their base letter's key (after a dead key).
  uint32_t u = cp850::to_unicode(c);
  // Compared as Unicode, since the letters are UTF-8 and c is code page 850. For example 0x88 (ê)
  // is U+00EA, found in the row of 'e', so it goes out on key 0x12 with ch 0x88.
  static const struct {
    const char* letters;  // UTF-8
    char base;
  } kBases[] = {
      {"àâäáãå", 'a'}, {"ÀÂÄÁÃÅ", 'A'}, {"éèêë", 'e'}, {"ÉÈÊË", 'E'}, {"îïíì", 'i'}, {"ÎÏÍÌ", 'I'},
      {"ôöóòõ", 'o'},  {"ÔÖÓÒÕ", 'O'},  {"ûüúù", 'u'}, {"ÛÜÚÙ", 'U'}, {"ç", 'c'},    {"Ç", 'C'},
      {"ñ", 'n'},      {"Ñ", 'N'},      {"ÿý", 'y'},   {"Ý", 'Y'},
  };
  for (const auto& b : kBases) {
    size_t pos = 0, len = std::strlen(b.letters);
    while (pos < len) {
      if (cp850::utf8_decode(b.letters, len, &pos) == u && us_key(b.base, &scan, &shift)) {
        tap(scan, c, shift, frame, line, out);
        return;
      }
    }
  }
  // Anything else: Alt and the character's code on the keypad.
  out->push_back(key_event(0x38, true, 0, frame, line));
  // Room for three digits and the NUL; a uint8_t is at most 255.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%u", c);
  for (const char* d = digits; *d; d++) {
    // Keypad make codes by digit: 156 is typed as 0x4F, 0x4C, 0x4D.
    static const uint8_t kPad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    tap(kPad[*d - '0'], 0, false, frame, line, out);
  }
  // Alt must stay down through all the digits: the BIOS puts the number together while it is held
  // and delivers the character at its release.
  out->push_back(key_event(0x38, false, 0, frame, line));
}

// Characters a type line sends in one frame: what the BIOS type-ahead queue
// holds (16 slots, one always free).
constexpr int kTypedPerFrame = 15;

// Reads the text line by line into events in time order. Each line is split into words, its frame
// is worked out and checked against last_frame, and its command appends events. The first error
// stops the reading, leaves out empty and puts the line number and the reason in *error. Blank and
// comment lines count as lines but change nothing; an empty text is a valid script.
bool parse_script(const std::string& text, const std::string& base_dir,
                  std::vector<ScriptEvent>* out, std::string* error) {
  out->clear();
  uint32_t last_frame = 0;
  int type_end_line = 0;  // a type line that went on past its own frame
  size_t start = 0;
  int line_no = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    line_no++;
    auto fail = [&](const std::string& why) {
      *error = std::to_string(line_no) + ": " + why;
      // Drops the events of the lines before as well, so a caller cannot run half a script.
      out->clear();
      return false;
    };
    std::vector<std::string> w;
    std::vector<bool> q;
    std::string serr;
    if (!split(line, &w, &q, &serr)) return fail(serr);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    if (q[0] || w[0].size() < 2 || w[0][0] != '@')
      return fail("a line starts with @FRAME (for example \"@120 press enter\"), not \"" + w[0] +
                  "\"");
    unsigned long f;
    std::string fs = w[0].substr(1);
    bool relative = !fs.empty() && fs[0] == '+';
    if (relative) fs = fs.substr(1);
    if (!parse_uint(fs, 0xFFFFFFFFul, &f)) return fail("\"" + w[0] + "\" is not a frame number");
    // @+N counts from the previous line's frame, or from the last characters of a type line that
    // ran on. The sum is made in 64 bits, so a large N cannot wrap round to a small frame and pass
    // the check below.
    uint64_t frame = relative ? uint64_t{last_frame} + f : f;
    if (frame > kMaxScriptFrame)
      return fail("frame " + std::to_string(frame) + " is too large: a script runs for at most " +
                  std::to_string(kMaxScriptFrame) + " frames (24 hours)");
    if (frame < last_frame && type_end_line != 0)
      return fail("frame " + std::to_string(frame) +
                  " comes before the last characters typed by line " +
                  std::to_string(type_end_line) + " (frame " + std::to_string(last_frame) +
                  "); lines must be in time order");
    // An equal frame is allowed: several lines may act in the same frame, in the order they are
    // written.
    if (frame < last_frame)
      return fail("frame " + std::to_string(frame) + " comes before the previous line's frame " +
                  std::to_string(last_frame) + "; lines must be in time order");
    last_frame = static_cast<uint32_t>(frame);
    type_end_line = 0;
    if (w.size() < 2) return fail("nothing to do after " + w[0]);
    std::string cmd = lower(w[1]);
    // Cannot wrap below zero, as lines of fewer than two words have been refused above.
    auto args = w.size() - 2;
    ScriptEvent ev;
    ev.frame = last_frame;
    ev.line = line_no;
    if (cmd == "press" || cmd == "release") {
      if (args < 1 || args > 3)
        return fail(cmd + " takes a key name or code (and, for press, one or two characters)");
      // A key is a bare word; in quotes it is refused as unknown.
      int key = q[2] ? -1 : key_by_name(w[2]);
      if (key < 0) return fail("unknown key \"" + w[2] + "\" (see docs/SCRIPTS.md for the names)");
      uint8_t chars[2] = {0, 0};
      bool no_char = false;
      if (args >= 2 && cmd == "release") return fail("release takes only a key");
      for (size_t a = 3; a < w.size(); a++) {
        unsigned long v;
        // Only a single "" means a dead key; with two characters given, an empty one is an error.
        if (q[a] && w[a].empty() && args == 2) {
          no_char = true;  // "": a dead key
        } else if (q[a]) {
          std::string c = cp850::from_utf8(w[a], 0);
          // 0 is refused because ch and ch2 use it for no character given.
          if (c.size() != 1 || (c[0] == 0))
            return fail("the character of a press is one character of code page 850");
          chars[a - 3] = static_cast<uint8_t>(c[0]);
        } else if (parse_hex(lower(w[a]), &v) && v >= 1 && v <= 0xFF) {
          chars[a - 3] = static_cast<uint8_t>(v);
        } else {
          return fail(
              "the character of a press is a quoted character or a code 0x01..0xff, not \"" + w[a] +
              "\"");
        }
      }
      ScriptEvent kev =
          key_event(static_cast<uint16_t>(key), cmd == "press", chars[0], last_frame, line_no);
      kev.ch2 = chars[1];
      kev.no_char = no_char;
      out->push_back(kev);
    } else if (cmd == "type") {
      if (args != 1 || !q[2]) return fail("type takes one quoted text: type \"hello\"");
      size_t pos = 0;
      const std::string& t = w[2];
      // As many characters a frame as the BIOS queue holds, so that none is
      // dropped: a longer text goes on in the frames after, and the line
      // ends in the frame of its last characters.
      uint32_t frame_of_char = last_frame;
      int in_frame = 0;
      while (pos < t.size()) {
        uint32_t u = cp850::utf8_decode(t.data(), t.size(), &pos);
        uint8_t c;
        if (!cp850::from_unicode(u, &c) || c == 0 || (c < 0x20 && c != '\n' && c != '\t'))
          return fail("the text holds a character that cannot be typed in code page 850");
        // Tested before a character is sent, so a text of exactly 15 stays in its own frame. 40
        // characters from frame 100 go out as 15, 15 and 10 in frames 100, 101 and 102.
        if (in_frame == kTypedPerFrame) {
          if (frame_of_char >= kMaxScriptFrame)
            return fail("the text goes on past the last frame a script may name (" +
                        std::to_string(kMaxScriptFrame) + ")");
          ++frame_of_char;
          in_frame = 0;
        }
        keys_for_char(c, frame_of_char, line_no, out);
        ++in_frame;
      }
      if (frame_of_char != last_frame) {
        // The next line is measured from here: after a text that ends in frame 102, @+1 is frame
        // 103 and @101 is refused.
        last_frame = frame_of_char;
        type_end_line = line_no;
      }
    } else if (cmd == "mouse") {
      if (args != 3) return fail("mouse takes X Y BUTTONS, for example \"mouse 320 100 left\"");
      unsigned long x, y, b;
      if (!parse_uint(w[2], 639, &x)) return fail("the mouse x is a whole number from 0 to 639");
      if (!parse_uint(w[3], 199, &y)) return fail("the mouse y is a whole number from 0 to 199");
      std::string bs = lower(w[4]);
      if (bs == "none")
        b = 0;
      else if (bs == "left")
        b = 1;
      else if (bs == "right")
        b = 2;
      else if (bs == "both")
        b = 3;
      else if (bs == "middle")
        b = 4;
      else if (!parse_uint(bs, 7, &b))
        return fail("the mouse buttons are none, left, right, both, middle or a number 0..7");
      ev.kind = ScriptEvent::Mouse;
      ev.x = static_cast<int16_t>(x);
      ev.y = static_cast<int16_t>(y);
      ev.buttons = static_cast<uint16_t>(b);
      out->push_back(ev);
    } else if (cmd == "shot") {
      if (args != 1) return fail("shot takes one file name");
      std::string p = w[2];
      // Five characters at least, so that ".png" without a name is refused; it also makes p[0]
      // below valid.
      if (p.size() < 5 || lower(p.substr(p.size() - 4)) != ".png")
        return fail("a screenshot is a .png file, not \"" + p + "\"");
      if (p[0] != '/') p = base_dir + "/" + p;
      ev.kind = ScriptEvent::Shot;
      ev.path = p;
      out->push_back(ev);
    } else if (cmd == "quit") {
      if (args != 0) return fail("quit takes nothing after it");
      ev.kind = ScriptEvent::Quit;
      out->push_back(ev);
    } else if (cmd == "close") {
      if (args != 0) return fail("close takes nothing after it");
      ev.kind = ScriptEvent::Close;
      out->push_back(ev);
    } else {
      return fail("unknown command \"" + w[1] +
                  "\" (press, release, type, mouse, shot, close, quit)");
    }
    if (end == text.size()) break;
  }
  return true;
}

// Writes one event as a line parse_script() reads, without the newline and with an absolute frame.
// A type line comes back as the presses and releases it was turned into.
std::string format_event(const ScriptEvent& ev) {
  std::string s = "@" + std::to_string(ev.frame) + " ";
  switch (ev.kind) {
    case ScriptEvent::Key:
      s += (ev.down ? "press " : "release ") + key_name(ev.key);
      // Characters are written as codes, which need no quoting or conversion to UTF-8. ch2 is
      // written only after ch, because the reader tells them apart by position.
      if (ev.down && ev.ch != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, " 0x%02x", ev.ch);
        s += buf;
        if (ev.ch2 != 0) {
          std::snprintf(buf, sizeof buf, " 0x%02x", ev.ch2);
          s += buf;
        }
      } else if (ev.down && ev.no_char) {
        s += " \"\"";
      }
      break;
    case ScriptEvent::Mouse: {
      // By button bits: 1 left, 2 right, 4 middle. The sums without a name are written as numbers,
      // which the mouse command also takes.
      static const char* kNames[8] = {"none", "left", "right", "both", "middle", "5", "6", "7"};
      s += "mouse " + std::to_string(ev.x) + " " + std::to_string(ev.y) + " " +
           kNames[ev.buttons & 7];
      break;
    }
    case ScriptEvent::Shot: {
      std::string p;
      for (char c : ev.path) {
        // Undone by split(), which would otherwise end the name at a quote or take a backslash for
        // an escape.
        if (c == '"' || c == '\\') p += '\\';
        p += c;
      }
      s += "shot \"" + p + "\"";
      break;
    }
    case ScriptEvent::Quit:
      s += "quit";
      break;
    case ScriptEvent::Close:
      s += "close";
      break;
  }
  return s;
}

}  // namespace host::detail
