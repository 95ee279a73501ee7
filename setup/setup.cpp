// setup: asks for the eight direction keys of the two players and writes their
// scan codes to keyboard.dat, which the game reads at start-up. A text-mode
// dialogue in boxes over a shaded background.
//
// Owns: the keys recorded so far and the last frame drawn; keyboard.dat is
// written whole or not at all (CREATEH_SAFE, COMMITH).
#include <cstring>

#include "host/host.h"
#include "platform/zor_bfnc.h"

namespace {

constexpr uint16_t KEY_ESCAPE = 283;

uint8_t KEYS[8];  // recorded scan codes, in the order of keyboard.dat
const char KEYNAMES[8][40] = {"Joueur 1 => HAUT",   "Joueur 1 => BAS",   "Joueur 1 => GAUCHE",
                              "Joueur 1 => DROITE", "Joueur 2 => HAUT",  "Joueur 2 => BAS",
                              "Joueur 2 => GAUCHE", "Joueur 2 => DROITE"};
int16_t FRAME_X1, FRAME_Y1, FRAME_X2, FRAME_Y2;  // outer corners of the last frame
char LINE[128];

void repeat(uint8_t ch, int16_t n) {
  for (int16_t i = 0; i < n; ++i) AFFC(ch);
}

// Draws a frame along the border of the rectangle and makes its inside the
// console window. Scrolling is off while the frame is drawn so that writing
// the bottom-right corner does not scroll it away.
void WINDOW(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  TSETWIN(x1, y1, x2, y2);
  TSETSCROLL(0);
  TSETCOLOR(0, 7);
  TCLRWIN();
  AFFC(0xda);
  repeat(0xc4, int16_t(x2 - x1 - 1));
  AFFC(0xbf);
  for (int16_t r = 1; r <= y2 - y1 - 1; ++r) {
    TGOXY(0, r);
    AFFC(0xb3);
    TGOXY(int16_t(x2 - x1), r);
    AFFC(0xb3);
  }
  TGOXY(0, int16_t(y2 - y1));
  AFFC(0xc0);
  repeat(0xc4, int16_t(x2 - x1 - 1));
  AFFC(0xd9);
  TSETWIN(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1));
  TSETSCROLL(1);
  FRAME_X1 = x1;
  FRAME_Y1 = y1;
  FRAME_X2 = x2;
  FRAME_Y2 = y2;
}

// Removes the last frame: the background pattern comes back in its place.
void CLWIN() {
  TSETWIN(FRAME_X1, FRAME_Y1, FRAME_X2, FRAME_Y2);
  TDRAWPAPER(0xb0, 0x71);
  TSETWIN(0, 0, 79, 24);
}

// Centres a string on the current row. The length counts every byte, so a
// string that starts with a line feed lands on the next row at the column
// computed for this one.
void CAFFT(const char* s) {
  uint16_t column = uint16_t(uint16_t(uint16_t(TGETWINLX()) - LENSTR(s)) / 2 + 1);
  TGOXY(int16_t(column), TGETY());
  AFFT(s);
}

// True for a key code whose scan byte is not the make code of the key that
// gave it, so that the game's key-down table would never see that key held
// (or would see another one): F11 and F12 (85h..8Ch), and the BIOS's own
// numbers for Shift, Ctrl and Alt with a function key (54h..71h), Ctrl with
// a grey key (73h..77h, 84h) and Alt with the digit row (78h..83h). The one
// real key in that range is the extra key left of Z (56h), which always
// brings a character; Shift+F3 gives 5600h with none.
bool never_seen_held(uint16_t code) {
  const uint8_t scan = uint8_t(code >> 8);
  if (scan == 0x56) return (code & 0xFF) == 0;
  return scan >= 0x54;
}

bool taken_by_another(int i) {
  for (int j = 0; j < 8; ++j)
    if (j != i && KEYS[j] == KEYS[i]) return true;
  return false;
}

void ask_keys() {
  WINDOW(10, 5, 70, 20);
  for (int i = 0; i < 8; ++i) {
    uint16_t code;
    do {
      TCLRWIN();
      TGOXY(0, 5);
      CAFFT("Pressez sur la touche qui correspondra \x85:");
      TGOXY(0, 10);
      CAFFT(KEYNAMES[i]);
      code = WAITKEY();
      KEYS[i] = uint8_t(code >> 8);
      // Escape and duplicates ask again, and so does a key the game could
      // never see held.
    } while (KEYS[i] == 1 || never_seen_held(code) || taken_by_another(i));
  }
}

bool confirm_summary() {
  TCLRWIN();
  CAFFT(" Merci...\n\n");
  char number[8];
  for (int i = 0; i < 8; ++i) {
    COPYSTR(KEYNAMES[i], LINE);
    CATSTR("  :  ", LINE);
    CATSTR(INTTOSTR(KEYS[i], number), LINE);
    CAFFT(LINE);
    AFFC(10);
  }
  AFFT("\n\n");
  CAFFT("Pressez ECHAP pour annuler,ou n'importe quelle autre");
  CAFFT("\ntouche pour continuer SVP.");
  uint16_t key = WAITKEY();
  CLWIN();
  return key != KEY_ESCAPE;
}

// The new keyboard.dat replaces the old one only once it is completely written.
void write_keyboard_dat() {
  WINDOW(5, 10, 75, 15);
  AFFT("\n");
  DOSFILE h = CREATEH_SAFE("keyboard.dat");
  bool ok = h != 0;
  if (ok) ok = WRITEH(h, 8, KEYS) == 8;
  if (ok) {
    ok = COMMITH(h) == 1;
  } else if (h) {
    ABORTH(h);
  }
  if (!ok) {
    CAFFT(
        "Impossible de cr\x82"
        "er le fichier KEYBOARD.DAT!");
    WAITKEY();
    CLWIN();
    return;
  }
  CAFFT(
      "Configuration enregistr\x82"
      "e.Pressez une touche pour quitter SVP!");
  WAITKEY();
}

void run() {
  SETTEXTMODE();
  TSETSCROLL(0);
  HIDECURS();
  TSETWIN(0, 0, 79, 24);
  TDRAWPAPER(0xb0, 0x71);

  TSETCOLOR(15, 1);
  TSETWIN(0, 0, 79, 0);
  TCLRWIN();
  AFFT(" Gravonite \xfe SETUP \xfe Les touches des joueurs \xfe 2026 \xfe");
  TSETWIN(0, 0, 79, 24);

  // On a terminal the keys are read as characters: when the system names a
  // layout without a table here, the keys recorded may not be the ones
  // pressed. Said in French and in English: whoever has such a layout may
  // read either.
  if (host::keyboard_layout_unknown()) {
    char name[12] = "?";
    if (*host::keyboard_layout_name() != 0) std::strncpy(name, host::keyboard_layout_name(), 11);
    name[11] = 0;
    WINDOW(5, 19, 75, 24);
    COPYSTR("Clavier inconnu (", LINE);
    CATSTR(name, LINE);
    CATSTR("): touches lues comme sur un clavier US.", LINE);
    CAFFT(LINE);
    CAFFT("\nPour vos vraies touches, lancez setup --window SVP.");
    COPYSTR("\nUnknown keyboard layout (", LINE);
    CATSTR(name, LINE);
    CATSTR("): keys read as on a US keyboard.", LINE);
    CAFFT(LINE);
    CAFFT("\nFor the keys you really press, run setup --window.");
  }
  WINDOW(5, 10, 75, 15);
  CAFFT(
      "Ce programme va vous permettre de d\x82"
      "finir les touches");
  CAFFT(
      "\nutilis\x82"
      "es dans GRAVONITE.");
  CAFFT("\nPour annuler et quitter le programme,pressez sur Echap SVP.");
  CAFFT("\nPour continuer,pressez n'importe quelle autre touche.");
  uint16_t key = WAITKEY();
  CLWIN();
  if (key != KEY_ESCAPE) {
    ask_keys();
    if (confirm_summary()) write_keyboard_dat();
  }
  SHOWCURS();
  RESETTEXTMODE();
  DPRINT("---Bye!---");
}

}  // namespace

int main(int argc, char** argv) {
  host::start(argc, argv,
              {"setup", "records the direction keys of the two players in keyboard.dat",
               host::Backend::Terminal, false, "",
               "setup has no argument of its own. It asks for the four direction keys of\n"
               "each player (up, down, left, right), then writes keyboard.dat in the\n"
               "current directory, which the game reads when it starts. Escape at the\n"
               "first screen or at the summary leaves without writing anything.\n",
               "  0  the end, whether keyboard.dat was written or not (its screen says)\n"});
  run();
  host::exit_process(0);
}
