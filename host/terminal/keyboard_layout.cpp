// keyboard_layout.cpp - the user's keyboard layout, for backends that see
// characters only.
#include "host/terminal/keyboard_layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/cp850.h"
#include "host/host.h"
#include "host/x11_keymap.h"

namespace host::detail {

namespace {

#include "host/terminal/xkb_layouts.inc"

// Set together by keyboard_layout_init. g_table can be non-null while g_source is still Unknown,
// when only the plain layout of an unknown variant was found.
LayoutSource g_source = LayoutSource::Unknown;
std::string g_name;
const LayoutTable* g_table = nullptr;

// Both names must match exactly, and an empty variant matches only a table whose variant is empty.
// The result points into kLayoutTables, so nobody frees it.
const LayoutTable* find_table(const std::string& layout, const std::string& variant) {
  for (const auto& t : kLayoutTables)
    if (layout == t.layout && variant == t.variant) return &t;
  return nullptr;
}

// "fr,us" -> "fr": the first of a list is the layout in use at start.
std::string first_of(std::string v) {
  // Cut before trimming, so that blanks in front of the comma go too: "fr , us" becomes "fr " and
  // then "fr".
  if (size_t comma = v.find(','); comma != std::string::npos) v.resize(comma);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(0, 1);
  return v;
}

// The line end goes first, because fgets keeps it and it would hide the closing quote. Only a
// matching pair is removed; a lone quote stays.
std::string unquote(std::string v) {
  while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == ' ')) v.pop_back();
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

// A name counts only at the very start of a line, so "#XKBLAYOUT=" is skipped. When a name is
// repeated the last line wins, even if it is empty. *variant may be filled in although the result
// is false.
bool keyboard_file_layout(const char* path, std::string* layout, std::string* variant) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.rfind("XKBLAYOUT=", 0) == 0) {
      *layout = first_of(unquote(line.substr(10)));
      found = !layout->empty();
    } else if (line.rfind("XKBVARIANT=", 0) == 0) {
      *variant = first_of(unquote(line.substr(11)));
    }
  }
  return found;
}

namespace {

// "X11 Layout: fr" and "X11 Variant: oss" of `localectl status`.
bool read_localectl(std::string* layout, std::string* variant) {
  FILE* p = popen("localectl status 2>/dev/null", "r");
  if (p == nullptr) return false;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::string line = buf;
    auto value = [&](const char* label) {
      size_t at = line.find(label);
      return at == std::string::npos ? std::string()
                                     : first_of(unquote(line.substr(at + std::strlen(label))));
    };
    if (line.find("X11 Layout:") != std::string::npos) *layout = value("X11 Layout:");
    if (line.find("X11 Variant:") != std::string::npos) *variant = value("X11 Variant:");
  }
  pclose(p);
  // Success is judged by the text found, not by the command's exit status.
  return !layout->empty();
}

// A release carries no character, whatever ch is. Frame and line keep their 0, as for live input.
void press(uint16_t key, bool down, uint8_t ch, std::vector<ScriptEvent>* out) {
  ScriptEvent e;
  e.kind = ScriptEvent::Key;
  e.key = key;
  e.down = down;
  e.ch = down ? ch : 0;
  out->push_back(e);
}

// Shift and AltGr (the right Alt) around the key as the level needs.
void tap_level(uint8_t key, int level, uint8_t ch, std::vector<ScriptEvent>* out) {
  // Levels are 0 plain, 1 Shift, 2 AltGr, 3 both. Level 3 gives six events: AltGr and Shift down,
  // the key down and up, then Shift and AltGr up.
  const bool shift = (level & 1) != 0, altgr = level >= 2;
  if (altgr) press(kExtended | 0x38, true, 0, out);
  if (shift) press(0x2A, true, 0, out);
  press(key, true, ch, out);
  press(key, false, 0, out);
  if (shift) press(0x2A, false, 0, out);
  if (altgr) press(kExtended | 0x38, false, 0, out);
}

}  // namespace

// Looks the table up by name, independent of what keyboard_layout_init chose. *key and *level are
// untouched on false.
bool layout_table_key(const std::string& layout, const std::string& variant, uint8_t cp850,
                      uint8_t* key, int* level) {
  const LayoutTable* t = find_table(layout, variant);
  if (t == nullptr) return false;
  // The simplest way first: the key alone, then with Shift, then AltGr.
  for (int l = 0; l < 4; l++) {
    for (size_t k = 0; k < sizeof kLayoutKeys; k++) {
      if (t->chars[k][l] == cp850) {
        *key = kLayoutKeys[k];
        *level = l;
        return true;
      }
    }
  }
  return false;
}

namespace {
std::string g_keyboard_file = "/etc/default/keyboard";
bool g_ask_localectl = true;
}  // namespace

// A null path restores both defaults and ignores ask_localectl. The change is seen at the next
// keyboard_layout_init.
void set_layout_sources_for_tests(const char* keyboard_file, bool ask_localectl) {
  g_keyboard_file = keyboard_file != nullptr ? keyboard_file : "/etc/default/keyboard";
  g_ask_localectl = keyboard_file != nullptr ? ask_localectl : true;
}

bool layout_named_but_unsupported() {
  return g_source == LayoutSource::Unknown && !g_name.empty();
}

// The first source that names a layout wins: the X display, the environment, the keyboard file,
// then localectl. Everything is reset first, so a second call keeps nothing of the previous
// result.
void keyboard_layout_init() {
  g_source = LayoutSource::Unknown;
  g_name.clear();
  g_table = nullptr;
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != 0 && x11_keymap_open(nullptr)) {
    g_source = LayoutSource::Display;
    g_name = "X";
    return;
  }
  std::string layout, variant;
  const char* env_layout = std::getenv("XKBLAYOUT");
  // XKBVARIANT is read only along with XKBLAYOUT; when the layout comes from here the file is not
  // opened.
  if (env_layout != nullptr && *env_layout != 0) {
    layout = first_of(env_layout);
    const char* env_variant = std::getenv("XKBVARIANT");
    if (env_variant != nullptr) variant = first_of(env_variant);
  } else if (!keyboard_file_layout(g_keyboard_file.c_str(), &layout, &variant) && g_ask_localectl) {
    read_localectl(&layout, &variant);
  }
  // No name at all leaves g_name empty, which keeps layout_named_but_unsupported false.
  if (layout.empty()) return;
  g_name = variant.empty() ? layout : layout + "(" + variant + ")";
  if ((g_table = find_table(layout, variant)) != nullptr) {
    g_source = LayoutSource::Table;
  } else {
    // g_source stays Unknown, so the layout is reported as unsupported, yet layout_key_for_char
    // still finds keys in this table.
    g_table = find_table(layout, "");  // the layout's keys, the variant unknown
  }
}

LayoutSource keyboard_layout_source() {
  return g_source;
}
const std::string& keyboard_layout_name() {
  return g_name;
}

bool layout_key_for_char(uint8_t cp850, uint8_t* key, int* level) {
  if (g_source == LayoutSource::Display) {
    uint16_t k;
    bool shift, altgr;
    // Shift and AltGr are folded into the level numbers tap_level expects: AltGr alone is 2.
    if (!x11_key_for_char(cp850, &k, &shift, &altgr)) return false;
    *key = static_cast<uint8_t>(k);
    *level = (shift ? 1 : 0) + (altgr ? 2 : 0);
    return true;
  }
  if (g_table == nullptr) return false;
  // Levels form the outer loop, so a character present on two keys takes the one needing fewer
  // modifiers.
  for (int l = 0; l < 4; l++) {
    for (size_t k = 0; k < sizeof kLayoutKeys; k++) {
      if (g_table->chars[k][l] == cp850) {
        *key = kLayoutKeys[k];
        *level = l;
        return true;
      }
    }
  }
  return false;
}

void layout_keys_for_char(uint8_t cp850, std::vector<ScriptEvent>* out) {
  // Space, Enter, Tab, Backspace and Escape are the same keys everywhere.
  if (cp850 > 0x20 && cp850 != 0x7F) {
    uint8_t key;
    int level;
    if (layout_key_for_char(cp850, &key, &level)) {
      tap_level(key, level, cp850, out);
      return;
    }
    // An accented letter the layout lacks presses its base letter's key, but the event still
    // carries the accented character.
    const uint8_t base = cp850::base_letter(cp850);
    if (base != 0 && layout_key_for_char(base, &key, &level)) {
      tap_level(key, level, cp850, out);
      return;
    }
  }
  // Also reached by printable characters found neither directly nor through a base letter.
  keys_for_char(cp850, 0, 0, out);
}

}  // namespace host::detail

namespace host {
bool keyboard_layout_unknown() {
  return backend() == Backend::Terminal && detail::layout_named_but_unsupported();
}
// The pointer is into g_name and holds only until keyboard_layout_init runs again.
const char* keyboard_layout_name() {
  return detail::keyboard_layout_name().c_str();
}
}  // namespace host
