// The keys screen, an extra: one screen of every key of the menus and of a
// game, written with the palette on screen so that it reads over the title,
// the options and the cave alike. F1 opens it from the menu widget, the
// graphic main menu and the game loops (play/pause.h).
#include "screen/keys_screen.h"

#include <cstring>
#include <initializer_list>

#include "base/keyhand.h"
#include "screen/pictures.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

// The screen under the keys screen: width, height, then the pixels.
uint8_t saved_screen[4 + 320 * 200];

}  // namespace

const char* binding_name(uint8_t scan, char* buf) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const uint8_t first[] = {0x10, 0x1e, 0x2c};
  buf[0] = 0;
  buf[1] = 0;
  switch (scan) {
    case SC_UP:
      buf[0] = 24;
      return buf;
    case SC_DOWN:
      buf[0] = 25;
      return buf;
    case SC_RIGHT:
      buf[0] = 26;
      return buf;
    case SC_LEFT:
      buf[0] = 27;
      return buf;
    default:
      break;
  }
  for (int r = 0; r < 3; ++r) {
    const int i = scan - first[r];
    if (i >= 0 && i < int(std::strlen(rows[r]))) {
      buf[0] = rows[r][i];
      return buf;
    }
  }
  if (scan >= 0x02 && scan <= 0x0b) {
    buf[0] = char(scan == 0x0b ? '0' : '1' + scan - 0x02);
    return buf;
  }
  return INTTOSTR(scan, buf);
}

namespace {

// " Joueur N: " and its four keys, up, down, left, right.
void player_line(char* line, char n, uint8_t up, uint8_t dn, uint8_t lt, uint8_t rt) {
  char name[8];
  COPYSTR(" Joueur ", line);
  const char num[2] = {n, 0};
  CATSTR(num, line);
  CATSTR(":", line);
  for (uint8_t scan : {up, dn, lt, rt}) {
    CATSTR(" ", line);
    CATSTR(binding_name(scan, name), line);
  }
}

uint16_t wait_for_any_key() {
  for (;;) {
    WAITRETRACE();
    PAUSE_KEY_SEEN = 0;  // the Pause key is no key here
    if (GETKEY() != 0) return WAITKEY();
  }
}

}  // namespace

void readable_colours(const palette256 pal, uint8_t* ink, uint8_t* paper) {
  // The cycled glow (entries 224 on) changes colour under the text.
  *ink = uint8_t(FINDNEAREST(0, 223, pal, 63, 63, 63));
  *paper = uint8_t(FINDNEAREST(0, 223, pal, 0, 0, 0));
}

void KEYS_SCREEN() {
  char p1[40], p2[40];
  player_line(p1, '1', UP1, DN1, LT1, RT1);
  player_line(p2, '2', UP2, DN2, LT2, RT2);
  const char* const lines[] = {
      "Dans les menus:",
      (" Fl\x8a"
       "ches: choisir   Entr\x82"
       "e: valider"),
      " Echap: quitter   F4: son (titre)",
      "",
      "En jeu (haut, bas, gauche, droite):",
      p1,
      p2,
      " Tab: carte du niveau",
      (" + et - du pav\x82"
       " num\x82"
       "rique: zoom"),
      "   (F5: zoom normal)",
      " F4: son oui/non",
      " Pause ou p: pause",
      " Echap: abandonner le niveau",
      "",
      " F1: cette aide",
  };
  GETBLK13(0, 0, 320, 200, saved_screen);
  palette256 on_screen;
  GETALLPAL(on_screen);
  uint8_t ink, paper;
  readable_colours(on_screen, &ink, &paper);
  PUTBAR13(0, 0, 320, 200, paper);
  SETCOLOR13(ink, paper);
  GOXY13(0, 12);
  CAFFT13("--- Gravonite: les touches ---");
  int16_t y = 32;
  for (const char* line : lines) {
    GOXY13(24, y);
    AFFT13(line);
    y = int16_t(y + 9);
  }
  GOXY13(0, 180);
  CAFFT13("Pressez une touche SVP...");
  wait_for_any_key();
  PUTBLK13(0, 0, saved_screen);
}
