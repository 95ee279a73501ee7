// The game's entry: the start-up on the text screen in its fixed order
// (banner, machine checks, mouse, configuration, sound card and samples,
// pictures, key bindings, gamma, key wait), then the graphics mode and the
// main menu, which the program leaves only through FREE_AND_EXIT.
//
// Until the graphics start, every message goes through DPRINT: it appears on
// the text screen at the hardware cursor and, mirrored, in the terminal.
#include <cstdint>
#include <string>

#include "generated/gv_version.h"
#include "screen/pictures.h"
#include "shell/exit.h"
#include "cave/engine.h"
#include "cave/players.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "shell/main.h"
#include "base/sbsound.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_sb.h"
#include "platform/zor_sys.h"
#include "platform/zor_v13.h"
#include "base/progress.h"

namespace {

constexpr uint16_t kEscape = 283;

// Once the sound card is up (or not wanted) the orderly shutdown can release
// everything; before that nothing is held and the process simply ends.
bool resources_taken = false;

void on_window_closed() {
  if (resources_taken) FREE_AND_EXIT(1);
  host::exit_process(1);
}

// What the same input must lead to wherever it is played: the cave, the
// players and the settings that change the play (FNV-1a over them).
uint64_t state_digest() {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++, v >>= 8) h = (h ^ (v & 0xff)) * 1099511628211ull;
  };
  const int32_t cells = int32_t(CAVE_LX) * CAVE_LY;
  const int32_t n = cells < 0 ? 0 : cells > CAVE_SIZE ? CAVE_SIZE : cells;
  for (int32_t i = 0; i < n; i++) mix(CAVE[i], 1);
  for (int16_t v :
       {CAVE_LX, CAVE_LY, J1X, J1Y, J2X, J2Y, DIE1, DIE2, FIRING1, FIRE, SUPER_POWERS, _SPEED_})
    mix(uint16_t(v), 2);
  for (uint16_t v : {DIAM1, RDIAM1, KEYREP1, KEYREP2, SND, CANON, PLAYERS}) mix(v, 2);
  for (uint8_t v : {FACING1, FACING2, OPEN1, OPEN2, IS_FIRE}) mix(v, 1);
  return h;
}

// The settings that change how a run plays or takes its input, and where
// its levels are: two machines sharing a session must agree on them.
void describe_play() {
  char number[8];
  std::string settings = std::string("Speed ") + INTTOSTR(_SPEED_, number) + "\n";
  settings += std::string("Special_mode ") + INTTOSTR(SUPER_POWERS, number) + "\n";
  settings += std::string("Players ") + INTTOSTR(PLAYERS, number) + "\n";
  settings += std::string("Menu_type ") + (MENU_TYPE == 1 ? "new" : "old") + "\n";
  settings += std::string("Startup_waitkey ") + (STARTUP_KEYWAIT == 1 ? "on" : "off") + "\n";
  settings += std::string("Key_help ") + (KEY_HELP != 0 ? "on" : "off") + "\n";
  // The player's file decides what the level sequence offers first.
  settings += std::string("Progress ") + (PROGRESS_KEPT != 0 ? "on" : "off") + "\n";
  if (PROGRESS_KEPT != 0) {
    int16_t reached = 0;
    size_t finished = 0;
    const std::string set = current_level_set();
    for (const level_set_record& r : PROGRESS.sets)
      if (r.folder == set) {
        reached = r.reached;
        finished = r.best.size();
      }
    settings += std::string("Levels_reached ") + INTTOSTR(reached, number) + "\n";
    settings += "Levels_finished " + std::to_string(finished) + "\n";
  }
  const std::string dirs[2] = {DOS_TO_HOST_PATH(LEV_PATH), DOS_TO_HOST_PATH(GVC_PATH)};
  host::set_play_settings(settings, dirs, 2);
}

[[noreturn]] void fatal(const char* message) {
  DPRINT(message);
  host::exit_process(1);
}

}  // namespace

int MAIN() {
  host::set_close_handler(on_window_closed);
  host::set_state_digest(state_digest);

  // 1. Start-up values the configuration does not give.
  GFX_MODE = 0;
  for (uint8_t& cell : CAVE) cell = DIRT;

  // 2. A click on the speaker.
  HPSOUND(100);
  HPNOSOUND();

  // 3. The title bar, yellow on blue.
  TCLRWIN();
  TSETCOLOR(14, 1);
  AFFT(" Gravonite  -  Enhanced version  -  1998                                 ");
  TGOXY(4, 1);
  TCURS();

  // 4. Banner.
  DPRINT("\n\rGRAVONITE --- Enhanced version");
  DPRINT("\n\r--- Version " GV_VERSION " ---");
  DPRINT(
      "\n\rType syst\x8a"
      "me:");  // Type système:

  // 5. An AT or better.
  const uint16_t type = CHECK_TYPE();
  if (type == 2) {
    DPRINT("AT");
  } else if (type == 1) {
    DPRINT("XT");
  } else if (type == 0) {
    DPRINT("PC");
  } else {
    DPRINT("Inconnu.");
  }
  if (type == 0 || type == 1)
    fatal(
        "   Erreur:Ce programme n\x82"
        "cessite au minimum un AT");  // nécessite

  // 6. A 386 or better. The restart request stays on screen should the
  // processor test hang the machine; otherwise the name is written over it.
  DPRINT("\n\rCPU:");
  TGOTOCURS();
  // "Erreur fatale! Redémarrez l'ordinateur... Désolé! (voir doc. pour info)"
  DPRINT(
      "Erreur fatale! Red\x82"
      "marrez l'ordinateur... D\x82"
      "sol\x82"
      "! (voir doc. pour info)");
  TCURS();
  const uint16_t cpu = CHECK_CPU();
  switch (cpu) {
    case 0:
      DPRINT(
          "Inf\x82"
          "rieur \x85"
          " 286");  // Inférieur à 286
      break;
    case 1:
      DPRINT("286             ");
      break;
    case 2:
      DPRINT("386             ");
      break;
    default:
      DPRINT(
          "486 ou sup\x82"
          "rieur");  // 486 ou supérieur
      break;
  }
  DPRINT("                                                        ");  // 56 blanks
  if (cpu < 2)
    fatal(
        "\n\r   Erreur:Ce programme n\x82"
        "cessite au minimum un 386!");

  // 7. A VGA.
  if (!IS_VGA())
    fatal(
        "\nErreur fatale:Carte VGA non install\x82"
        "e!");  // installée

  // 8. The mouse is optional.
  const uint16_t buttons = INITMOUSE();
  if (buttons == 0) {
    DPRINT(
        "\n\rErreur:Souris non pr\x82"
        "sente!");  // présente
  } else {
    char digits[8];
    DPRINT("\n\rSouris \x85 ");  // Souris à
    DPRINT(INTTOSTR(int16_t(buttons), digits));
    DPRINT(
        " boutons trouv\x82"
        "e...");  // trouvée
  }

  // 9. The configuration, then the player's file (its options apply over
  // game.cfg's; a damaged file is named here and set aside).
  READ_CONFIG();
  LOAD_PROGRESS();
  // What saves killed in an earlier run left behind (hidden temporaries of
  // custom levels and of blocks rewritten by loader mode 2) goes now.
  remove_stale_temporaries(GVC_PATH, ".gvc");
  remove_stale_temporaries(VGI_PATH, ".vgi");
  describe_play();

  // 10. The sound card and its samples. The port is always probed.
  if (SBLASTER == 1) {
    DPRINT("\n\r=> Initialisation du son compatible Sound Blaster...");
    if (SB_INIT() == 0)
      fatal("\n\rImpossible d'initialiser la carte Sound Blaster (ou compatible)!");
    SB_SETFREQ(10000);
    resources_taken = true;
    DPRINT("\n\r=> Chargement des sons...");
    INITSOUNDS();
  }
  resources_taken = true;

  // 11 to 13. Every picture.
  LOAD_GAME_PICTURES();

  // 14. The players' direction keys.
  READ_KEYBOARD_DAT();

  // 15. Brightness of the game palette.
  GAMMA_CORRECTION();

  // The start-up is over: from here on every end is the player's.
  host::startup_done();

  // 16. Last look at the messages; Escape leaves.
  if (STARTUP_KEYWAIT == 1) {
    DPRINT("\n\r[Pressez une touche pour continuer - Echap pour quitter]");
    if (WAITKEY() == kEscape) FREE_AND_EXIT(0);
  }

  // 17. Graphics and the main menu, for the rest of the run.
  SETV13();
  SETFONTPTR13(FUTURA_FNT);
  MAIN_MENU();
  FREE_AND_EXIT(1);
}
