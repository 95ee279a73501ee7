// The main menu and the screens it leads to: the menu screen (with or without
// fade-in), the text and the graphic main menu, the options screen with the
// block chart and the speed dialogue, the introduction and the exit dialogue.
//
// The main menu loop never returns: the only way out of the game is the exit
// dialogue, which fades out, returns to text mode and ends with code 1.
#include <cstdint>

#include "screen/pictures.h"
#include "screen/keys_screen.h"
#include "screen/menu.h"
#include "shell/exit.h"
#include "editor/editor.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "base/progress.h"

ff_info INFO;
char A_STR[64];

namespace {

uint8_t title_ink() {
  return uint8_t(FINDNEAREST(0, 255, PAL2, 40, 40, 40));
}

// The introduction text: three paragraphs of four, two and four lines, then
// the request for a key (written in the adapter's own font).
const char* const INTRO_TEXT[10] = {
    "Bienvenue dans Gravonite!",
    "Creusez la terre, ramassez les",
    "diamants demand\x82"
    "s puis filez vers",
    "la sortie d\x8a"
    "s qu'elle s'ouvre.",
    "Gare aux rochers qui tombent, aux",
    "bombes et aux cr\x82"
    "atures des cavernes!",
    "Jouez seul ou \x85"
    " deux sur le m\x88"
    "me",
    "\x82"
    "cran, inventez vos propres niveaux",
    "dans l'\x82"
    "diteur et d\x82"
    "fiez vos amis.",
    "Bonne chance, mineur!",
};

void write_intro_pass(int16_t y) {
  static const int16_t paragraph_lines[3] = {4, 2, 4};
  int16_t line = 0;
  for (int16_t p = 0; p < 3; p++) {
    for (int16_t i = 0; i < paragraph_lines[p]; i++) {
      centred_at(y, INTRO_TEXT[line++]);
      y = int16_t(y + 10);
    }
    // The last line ends 8 pixels below its top; then two empty lines.
    y = int16_t(y - 2 + 16);
  }
  centred_at(y, "Pressez une touche SVP");
}

}  // namespace

void MENU_SCREEN(bool fade_in) {
  enter_graphics();
  SCREENOFF();
  char name[128];
  COPYSTR(VGI_PATH, name);
  CATSTR("p_menu.vgi", name);
  LOAD_VGI320200(name, PAL2);
  SETALLPAL(PAL2);
  if (fade_in) {
    CLEARALLPAL(PAL3);
    SETALLPAL(PAL3);
    SCREENON();
    FADETO(PAL3, PAL2);
  } else {
    COPYALLPAL(PAL2, PAL3);
    SCREENON();
  }
  NORMC = int16_t(FINDNEAREST(0, 255, PAL2, 15, 15, 15));
  SELECTC = int16_t(FINDNEAREST(0, 255, PAL2, 50, 50, 50));
}

int16_t TEXT_MAIN_MENU() {
  static const char* const items[] = {
      "<Introduction>", "<Editeur de niveaux>", "<Jouer>", "<Options>", "<Exit>", nullptr};
  if (TEXT_MENU_BLANK != 0) {
    // The title shows the graphic menu's items unlit, where the blocks go;
    // the text menu's own items and help lines would be written over them.
    for (int16_t i = 0; i < 5; i++)
      PUTBAR13(int16_t(MENU_X[i]), int16_t(MENU_Y[i]), int16_t(MENU_X[i] + MENUBLK_LX[i]),
               int16_t(MENU_Y[i] + MENUBLK_LY[i]), 0);
  }
  SETCOLOR13(title_ink(), 256);
  centred_at(20, GAME_NAME);
  GOXY13(112, 130);
  AFFC13(24);
  AFFC13(25);
  AFFT13(
      ":S\x82"
      "lection");
  centred_at(138, "ENTREE:Validation");
  for (;;) {
    GOXY13(0, 70);
    MM = MENU(0, MM, items);
    if (MM >= 0) return MM;
    if (STRANGE_KEY == 0) {
      MM = 4;
      return MM;
    }
    MM = STRANGE_CHOOSE;
  }
}

int16_t GRAPHIC_MAIN_MENU() {
  int16_t t = MM >= 0 && MM <= 4 ? MM : 0;  // the five blocks are all there is
  for (;;) {
    // Highlight item t over the picture, keeping what was under it.
    MM = t;
    GETBLK13(int16_t(MENU_X[t]), int16_t(MENU_Y[t]), int16_t(MENU_X[t] + MENUBLK_LX[t]),
             int16_t(MENU_Y[t] + MENUBLK_LY[t]), MENUBACK);
    SPUTBLK13(int16_t(MENU_X[t]), int16_t(MENU_Y[t]), MENUBLK[t]);
    for (;;) {
      const uint16_t key = WAITKEY();
      if (key == KEY_ESCAPE) {
        MM = 4;
        TWEET();
        return MM;
      }
      if ((key & 0xff) == 13) {
        TWEET();
        return t;
      }
      if (key == KEY_F4) {
        SOUND = int16_t(SOUND == 0 ? 1 : 0);
        remember_options();
        continue;
      }
      if (key == KEY_F1 && KEY_HELP != 0) {
        KEYS_SCREEN();  // gives the title back with the lit item
        continue;
      }
      BEEP();
      const int16_t old = t;
      if (key == KEY_RIGHT || key == KEY_DOWN)
        t = int16_t(t == 4 ? 0 : t + 1);
      else if (key == KEY_UP || key == KEY_LEFT)
        t = int16_t(t == 0 ? 4 : t - 1);
      else
        continue;
      PUTBLK13(int16_t(MENU_X[old]), int16_t(MENU_Y[old]), MENUBACK);
      break;
    }
  }
}

void BLOCK_CHART() {
  enter_graphics();
  SETALLPAL(PAL);
  SETCOLOR13(15, 0);
  char number[8];
  for (int16_t a = 0; a <= 30; a++) {
    const int16_t c = int16_t(a / 9), r = int16_t(a % 9);
    if (SPR[a] != nullptr) F_PUTBLK13(int16_t(40 * c), int16_t(20 * r), SPR[a]);
    GOXY13(int16_t(40 * c + 24), int16_t(20 * r + 6));
    AFFT13(INTTOSTR(a, number));
  }
  centred_at(192, "Pressez une touche SVP...");
  CLEARKEY();
  WAITKEY();
  enter_graphics();
  SETALLPAL(PAL3);
}

void SPEED_DIALOGUE() {
  enter_graphics();
  PUTBAR13(10, 10, 310, 190, 1);
  SETCOLOR13(15, 1);
  char number[8];
  GOXY13(12, 12);
  AFFT13(
      "---Temps de r\x82"
      "action des blocs---");
  GOXY13(12, 28);
  AFFT13(
      "( Valeur par d\x82"
      "faut:");
  AFFT13(INTTOSTR(6, number));
  AFFT13(";");
  GOXY13(12, 36);
  AFFT13("  valeur actuelle:");
  AFFT13(INTTOSTR(_SPEED_, number));
  AFFT13(" )");
  GOXY13(12, 52);
  AFFT13("Nouvelle valeur?");
  GOXY13(12, 60);
  _SPEED_ = STRTOINT(GETSTR(5));
  enter_graphics();
  SETALLPAL(PAL3);
}

void OPTIONS_SCREEN() {
  int16_t i = 0;
  for (;;) {
    CLEARSCR13(0);
    SETCOLOR13(title_ink(), 256);
    centred_at(30, "<<<Options>>>");
    char sound_item[16], special_item[24], players_item[32], number[8];
    COPYSTR("Son ", sound_item);
    CATSTR(SOUND == 0 ? "ON" : "OFF", sound_item);
    COPYSTR("Special mode ", special_item);
    CATSTR(SUPER_POWERS != 0 ? "ON" : "OFF", special_item);
    COPYSTR("Nombre de joueurs:", players_item);
    CATSTR(INTTOSTR(int16_t(PLAYERS), number), players_item);
    const char* const items[] = {sound_item,  special_item, players_item, "<Types de blocs>",
                                 "<Vitesse>", "<Exit>",     nullptr};
    GOXY13(0, 80);
    i = MENU(0, i, items);
    switch (i) {
      case 0:
        SOUND = int16_t(SOUND == 0 ? 1 : 0);
        break;
      case 1:
        SUPER_POWERS = int16_t(SUPER_POWERS == 0 ? 1 : 0);
        break;
      case 2:
        PLAYERS = uint16_t(PLAYERS == 1 ? 2 : 1);
        break;
      case 3:
        BLOCK_CHART();
        break;
      case 4:
        SPEED_DIALOGUE();
        break;
      default:
        return;  // "<Exit>", Escape or another character key
    }
    remember_options();  // kept for the next start (progress.h)
  }
}

void INTRODUCTION() {
  KILL_SCREEN();
  SCREENOFF();
  char name[128];
  COPYSTR(VGI_PATH, name);
  CATSTR("p_team.vgi", name);
  LOAD_VGI320200(name, PAL2);
  SETALLPAL(PAL2);
  CLEARALLPAL(PAL3);
  SETALLPAL(PAL3);
  SCREENON();
  FADETO(PAL3, PAL2);
  WAITKEY();
  FADEOUT(PAL3);

  SCREENOFF();
  SETDEFAULTFONT13();
  CLEARALLPAL(PAL3);
  SETALLPAL(PAL3);
  if (SPR[12] != nullptr)
    for (int16_t r = 0; r < 10; r++)
      for (int16_t c = 0; c < 16; c++) F_PUTBLK13(int16_t(20 * c), int16_t(20 * r), SPR[12]);
  // A black shadow above and below, then the yellow text itself.
  static const int16_t pass_row[5] = {28, 29, 31, 32, 30};
  for (int16_t p = 0; p < 5; p++) {
    SETCOLOR13(p == 4 ? 14 : 0, 256);
    write_intro_pass(pass_row[p]);
  }
  SCREENON();
  FADETO(PAL3, PAL);
  CLEARKEY();
  WAITKEY();
  FADEOUT(PAL3);
  MM = 0;
}

void EXIT_DIALOGUE() {
  CLEARSCR13(0);
  SETCOLOR13(title_ink(), 256);
  GOXY13(0, 75);
  switch (BYEMESS) {
    case 0:
      CAFFT13(
          "Etes vous s\x96"
          "r et certain de vouloir");
      CAFFT13("quitter ce formidable jeu? Certain?");
      break;
    case 1:
      CAFFT13("Quoi? Non,c'est un cauchemar...");
      CAFFT13(
          "Ne me dites pas que vous pr\x82"
          "ferez");
      CAFFT13(
          "le DOS(ou autre) \x85"
          " mon jeu?");
      CAFFT13(
          "(C'est parfaitement compr\x82"
          "hensible!)");
      break;
    case 2:
      CAFFT13("???????");
      CAFFT13("! A U   R E V O I R !");
      break;
    case 3: {
      char label[13] = "";
      if (FF_FIRST(&INFO, "*.*", 8) != 0) {
        uint16_t n = 0;
        while (n < 12 && INFO.name[n] != 0) {
          label[n] = INFO.name[n];
          n++;
        }
        label[n] = 0;
      }
      COPYSTR(
          "Adieu \x85"
          " \"",
          A_STR);
      CATSTR(label, A_STR);
      CATSTR("\" !", A_STR);
      CAFFT13("Attention,un \"pas\" de plus,et...");
      CAFFT13(A_STR);
      CAFFT13("(=Mauvaise blague ha ha!)");
      break;
    }
    default:
      CAFFT13(
          "Encore! Maintenant \x87"
          "a suffit!");
      CAFFT13(
          "Vous \x88"
          "tes content,vous avez vus");
      CAFFT13(
          "tous les messages?($#%!%!\x9c"
          "#:!!)");
      break;
  }
  BYEMESS = int16_t(BYEMESS >= 4 ? 0 : BYEMESS + 1);
  GOXY13(0, int16_t(GETY13() + 16));
  static const char* const items[] = {"Je reste!!!", "Je pars!!!", nullptr};
  if (MENU(0, 0, items) == 0) return;
  // Unsaved work in the editor is offered a save first; Escape stays.
  if (!editor_keeps_work()) return;
  FADEOUT(PAL3);
  RESETTEXTMODE();
  FREE_AND_EXIT(1);
}

void MAIN_MENU() {
  bool fade_in = true;
  for (;;) {
    MENU_SCREEN(fade_in);
    const int16_t choice = MENU_TYPE == 0 ? TEXT_MAIN_MENU() : GRAPHIC_MAIN_MENU();
    fade_in = false;
    switch (choice) {
      case 0:
        INTRODUCTION();
        fade_in = true;
        break;
      case 1:
        EDITOR();
        break;
      case 2:
        PLAY_MENU();
        break;
      case 3:
        OPTIONS_SCREEN();
        break;
      default:
        EXIT_DIALOGUE();
        break;
    }
  }
}
