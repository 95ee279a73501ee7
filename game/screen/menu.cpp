// The menu widget and the prompts of the shell: MENU, GETSTR, OUI_NON, the
// two feedback sounds BEEP and TWEET, and the KILL_SCREEN wipe.
//
// All of them draw with the graphics text writer and read the key queue (never
// the key-down table of play); MENU and OUI_NON also read the mouse buttons.
// Their timing is counted in retrace waits: BEEP two frames, TWEET fifteen,
// KILL_SCREEN eight, with the sound on or off. The polling loops never spin:
// an empty GETKEY is idle time.
#include <cstdint>

#include "screen/pictures.h"
#include "screen/keys_screen.h"
#include "screen/menu.h"
#include "host/host.h"
#include "base/settings.h"
#include "base/sbsound.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

// Copies item i into AFFIT (at most 255 characters) and returns its length.
int16_t take_item(const char* const* items, int16_t i) {
  STR_MEN = items[i];
  uint16_t n = 0;
  while (n < 255 && STR_MEN[n] != 0) {
    AFFIT[n] = STR_MEN[n];
    n++;
  }
  AFFIT[n] = 0;
  return int16_t(n);
}

int16_t centred_column(int16_t length) {
  return int16_t((320 - 8 * length) / 2);
}

void draw_vertical(const char* const* items, int16_t n, int16_t s, int16_t y0) {
  for (int16_t i = 0; i < n; i++) {
    if (i == s)
      SETCOLOR13(uint8_t(SELECTC), uint16_t(SELECTB));
    else
      SETCOLOR13(uint8_t(NORMC), uint16_t(NORMB));
    int16_t len = take_item(items, i);
    GOXY13(centred_column(len), int16_t(y0 + 8 * i));
    AFFT13(AFFIT);
  }
}

void draw_horizontal(const char* const* items, int16_t n, int16_t s, int16_t y0) {
  int16_t total = 0;
  for (int16_t i = 0; i < n; i++) total = int16_t(total + take_item(items, i) + 1);
  GOXY13(centred_column(total), y0);
  for (int16_t i = 0; i < n; i++) {
    if (i == s)
      SETCOLOR13(uint8_t(SELECTC), uint16_t(SELECTB));
    else
      SETCOLOR13(uint8_t(NORMC), uint16_t(NORMB));
    take_item(items, i);
    AFFT13(AFFIT);
    GOXY13(int16_t(GETX13() + 1), y0);
  }
}

}  // namespace

int16_t MENU(int16_t layout, int16_t selected, const char* const* items) {
  U_FLAG = 0;
  int16_t s = selected;
  const int16_t y0 = GETY13();
  int16_t n = 0;
  while (items[n] != nullptr) n++;
  if (n == 0) return -1;

  if (layout == 0) {
    // The dark rim: every item written four times, one pixel off each way.
    SETCOLOR13(uint8_t(FINDNEAREST(0, 255, PAL2, 2, 2, 2)), 256);
    for (int16_t i = 0; i < n; i++) {
      int16_t len = take_item(items, i);
      int16_t x = centred_column(len);
      int16_t y = int16_t(y0 + 8 * i);
      GOXY13(int16_t(x + 1), y);
      AFFT13(AFFIT);
      GOXY13(int16_t(x - 1), y);
      AFFT13(AFFIT);
      GOXY13(x, int16_t(y + 1));
      AFFT13(AFFIT);
      GOXY13(x, int16_t(y - 1));
      AFFT13(AFFIT);
    }
  }

  for (;;) {
    if (layout == 0)
      draw_vertical(items, n, s, y0);
    else
      draw_horizontal(items, n, s, y0);

    // Wait for something that acts: a key, or a button the widget knows.
    uint16_t key = 0;
    for (;;) {
      if (GETKEY() != 0) {
        key = WAITKEY();
        if (key == KEY_F1 && KEY_HELP != 0) {
          KEYS_SCREEN();  // gives the menu back as it was
          continue;
        }
        if ((key & 0xff) == 0 && key != KEY_RIGHT && key != KEY_DOWN && key != KEY_UP &&
            key != KEY_LEFT)
          continue;  // function keys and the like: ignored, nothing redrawn
        break;
      }
      MOUSEB = GETMOUSEB();
      if (MOUSEB == 2 && U_FLAG == 0) {
        U_FLAG = 1;
        key = KEY_RIGHT;
        break;
      }
      if (MOUSEB == 1 && U_FLAG == 0) {
        key = 13;
        break;
      }
      if (MOUSEB == 0) U_FLAG = 0;
    }

    if (key == KEY_RIGHT || key == KEY_DOWN) {
      s = int16_t(s + 1 >= n ? 0 : s + 1);
      if (SOUND == 0) BEEP();
      continue;
    }
    if (key == KEY_UP || key == KEY_LEFT) {
      s = int16_t(s - 1 < 0 ? n - 1 : s - 1);
      if (SOUND == 0) BEEP();
      continue;
    }
    const uint8_t ch = uint8_t(key & 0xff);
    if (ch == 13 || ch == 32) {
      SETCOLOR13(7, 0);
      if (SOUND == 0) TWEET();
      return s;
    }
    if (key == KEY_ESCAPE) {
      SETCOLOR13(7, 0);
      if (SOUND == 0) TWEET();
      STRANGE_KEY = 0;
      STRANGE_KEYW = 0;
      STRANGE_CHOOSE = s;
      return -1;
    }
    SETCOLOR13(7, 0);
    STRANGE_KEY = ch;
    STRANGE_KEYW = key;
    STRANGE_CHOOSE = s;
    return -1;
  }
}

namespace {

// The line editor of GETSTR. With escape_leaves, Escape ends it without an
// answer (nullptr) instead of being typed as a character.
char* read_line(uint16_t len, bool escape_leaves) {
  if (len > 511) len = 511;
  uint16_t k = 0;
  host::set_text_entry(true);
  for (;;) {
    AFFC13(219);
    GOXY13(int16_t(GETX13() - 8), GETY13());
    const uint8_t ch = uint8_t(WAITKEY() & 0xff);
    if (ch == 8) {
      if (k > 0) {
        k--;
        AFFC13(' ');
        GOXY13(int16_t(GETX13() - 16), GETY13());
        AFFC13(' ');
        GOXY13(int16_t(GETX13() - 8), GETY13());
      }
      continue;
    }
    if (ch == 13 || (ch == 27 && escape_leaves)) {
      host::set_text_entry(false);
      AFFC13(' ');
      STRBUF[k] = 0;
      return ch == 13 ? STRBUF : nullptr;
    }
    if (ch == 0 || k == len) continue;
    STRBUF[k] = char(ch);
    AFFC13(ch);
    k++;
  }
}

}  // namespace

char* GETSTR(uint16_t len) {
  return read_line(len, false);
}

char* ask_line(uint16_t len) {
  return read_line(len, true);
}

int16_t ask_yes_no() {
  CLEARKEY();
  bool presses_count = false;
  for (;;) {
    if (GETKEY() != 0) {
      const uint8_t ch = uint8_t(WAITKEY() & 0xff);
      return ch == 'o' ? 1 : ch == 27 ? -1 : 0;
    }
    MOUSEB = GETMOUSEB();
    if (MOUSEB == 0) presses_count = true;
    if (presses_count && MOUSEB == 1) return 0;
    if (presses_count && MOUSEB == 2) return 1;
  }
}

int16_t OUI_NON() {
  CLEARKEY();
  bool presses_count = false;
  for (;;) {
    if (GETKEY() != 0) return (WAITKEY() & 0xff) == 'o' ? 1 : 0;
    MOUSEB = GETMOUSEB();
    if (MOUSEB == 0) presses_count = true;
    if (presses_count && MOUSEB == 1) return 0;
    if (presses_count && MOUSEB == 2) return 1;
  }
}

void BEEP() {
  if (SOUND == 0) {
    if (SBLASTER)
      PLAYSOUND(0);
    else
      HPSOUND(2000);
  }
  WAITRETRACE();
  WAITRETRACE();
  if (SOUND == 0 && !SBLASTER) HPNOSOUND();
}

void TWEET() {
  if (SOUND == 0 && SBLASTER) PLAYSOUND(1);
  for (uint16_t u = 200; u <= 5800; u += 400) {
    if (SOUND == 0 && !SBLASTER) HPSOUND(u);
    WAITRETRACE();
  }
  if (SOUND == 0 && !SBLASTER) HPNOSOUND();
}

void KILL_SCREEN() {
  for (int16_t i = 0; i < 8; i++) {
    for (int16_t x = i; x < 320; x += 8) VLINE13(x, 0, 200, 0);
    WAITRETRACE();
  }
}
