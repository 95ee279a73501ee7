// x11_keymap.cpp - the X server's keyboard map, read with Xkb. The X server's
// key codes are the Linux input codes plus 8, and those are the set-1 make
// codes for the main block of keys.
#include "host/x11_keymap.h"

#include <cstdint>

#include "host/cp850.h"

#ifdef GV_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace host::detail {

#ifdef GV_HAVE_X11

namespace {

Display* g_display = nullptr;
bool g_own = false;  // opened here, so closed here

constexpr unsigned kFirstKey = 0x02, kLastKey = 0x58;  // 1 ... F12, the main block

// The accent a dead keysym stands for (code page 850), 0 when none.
uint8_t dead_accent_of(KeySym ks) {
  switch (ks) {
    case 0xFE50:  // dead_grave
      return 0x60;
    case 0xFE51:  // dead_acute
      return 0xEF;
    case 0xFE52:  // dead_circumflex
      return 0x5E;
    case 0xFE53:  // dead_tilde
      return 0x7E;
    case 0xFE57:  // dead_diaeresis
      return 0xF9;
    default:
      return 0;
  }
}

// The Unicode character of a keysym: Latin-1 keysyms are their code, others
// carry it above 0x1000000.
uint32_t unicode_of(KeySym ks) {
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return static_cast<uint32_t>(ks);
  if ((ks & 0xFF000000) == 0x01000000) return static_cast<uint32_t>(ks & 0xFFFFFF);
  if (ks == 0x20AC) return 0x20AC;  // EuroSign
  return 0;
}

int group() {
  XkbStateRec st;
  if (XkbGetState(g_display, XkbUseCoreKbd, &st) != Success) return 0;
  return st.group;
}

KeySym keysym(uint16_t key, int grp, int level) {
  return XkbKeycodeToKeysym(g_display, static_cast<KeyCode>(key + 8), grp, level);
}

}  // namespace

bool x11_keymap_open(void* display) {
  if (g_display != nullptr) return true;
  if (display != nullptr) {
    g_display = static_cast<Display*>(display);
    g_own = false;
    return true;
  }
  g_display = XOpenDisplay(nullptr);
  g_own = g_display != nullptr;
  return g_display != nullptr;
}

void x11_keymap_close() {
  if (g_display != nullptr && g_own) XCloseDisplay(g_display);
  g_display = nullptr;
  g_own = false;
}

bool x11_key_char(uint16_t key, bool shift, bool altgr, uint8_t* dead_accent, uint8_t* ch) {
  *dead_accent = 0;
  *ch = 0;
  if (g_display == nullptr || key < kFirstKey || key > kLastKey) return false;
  const KeySym ks = keysym(key, group(), (altgr ? 2 : 0) + (shift ? 1 : 0));
  if (uint8_t a = dead_accent_of(ks)) {
    *dead_accent = a;
    return true;
  }
  uint8_t c;
  uint32_t u = unicode_of(ks);
  if (u == 0 || !cp850::from_unicode(u, &c) || c < 0x20) return false;
  *ch = c;
  return true;
}

bool x11_key_for_char(uint8_t cp850, uint16_t* key, bool* shift, bool* altgr) {
  if (g_display == nullptr) return false;
  const uint32_t u = cp850::to_unicode(cp850);
  const int grp = group();
  // The plain level first, then Shift, then AltGr: the simplest way wins.
  for (int level = 0; level < 4; level++) {
    for (unsigned k = kFirstKey; k <= kLastKey; k++) {
      if (unicode_of(keysym(static_cast<uint16_t>(k), grp, level)) != u) continue;
      *key = static_cast<uint16_t>(k);
      *shift = (level & 1) != 0;
      *altgr = level >= 2;
      return true;
    }
  }
  return false;
}

#else  // built without X: no map to read

bool x11_keymap_open(void*) {
  return false;
}
void x11_keymap_close() {}
bool x11_key_char(uint16_t, bool, bool, uint8_t*, uint8_t*) {
  return false;
}
bool x11_key_for_char(uint8_t, uint16_t*, bool*, bool*) {
  return false;
}

#endif

}  // namespace host::detail
