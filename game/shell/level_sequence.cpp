// The play submenu and the level sequence: the standard levels 1.gvc, 2.gvc,
// ... one after the other up to the congratulations screen, and a custom
// level loaded by name, checked for a start and an exit, and replayed on
// request. Every game runs between SETKEYHAND and REMOVEKEYHAND, so the
// prompts around it read the key queue only.
#include <cstdint>
#include <string>

#include "screen/pictures.h"
#include "screen/menu.h"
#include "cave/engine.h"
#include "base/keyhand.h"
#include "cave/levels.h"
#include "editor/editor.h"
#include "screen/level_picker.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "play/rules.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "base/progress.h"

int16_t ACT_LEVEL;
int16_t ENDX, ENDY;
int16_t LEVEL_PAUSE;

namespace {

// The folder of the custom level being played: the custom one, or the
// standard one for a standard level picked from the list.
const char* level_dir = GVC_PATH;

// The blue dialogue box of the custom level, with its title.
void custom_box() {
  enter_graphics();
  PUTBAR13(10, 10, 310, 190, 1);
  SETCOLOR13(15, 1);
  write_at(12, 12, "---Charger un niveau externe---");
}

// With a name the rule of levels.h refuses, its reason takes the place of
// "ce niveau!" (nothing typed keeps "ce niveau!").
void cannot_find_custom(name_fault fault = name_fault::none) {
  const char* why = custom_name_reason(fault);
  write_at(12, 44, "Impossible de trouver");
  write_at(12, 52, why[0] ? why : "ce niveau!");
  write_at(12, 60, "Pressez une touche SVP...");
  wait_for_key();
}

// The size the refused file's header gave, as "W x H".
char* refused_size(char* dest) {
  char number[8];
  INTTOSTR(LEVEL_FILE_LX, dest);
  CATSTR(" x ", dest);
  CATSTR(INTTOSTR(LEVEL_FILE_LY, number), dest);
  return dest;
}

// A level whose size cannot be a cave (width or height below 1, or more
// cells than the grid holds): it was refused and nothing of it was read.
void invalid_custom() {
  char line[48], size[24];
  COPYSTR("Niveau invalide (", line);
  CATSTR(refused_size(size), line);
  CATSTR(")!", line);
  write_at(12, 44, line);
  write_at(12, 52, "Il faut une largeur et une hauteur");
  write_at(12, 60, "d'au moins 1 et 22500 cases au plus.");
  write_at(12, 76, "Pressez une touche SVP...");
  wait_for_key();
}

void invalid_standard() {
  enter_graphics();
  SETCOLOR13(14, 0);
  char line[48], size[24], number[8];
  COPYSTR("Le niveau ", line);
  CATSTR(INTTOSTR(ACT_LEVEL, number), line);
  CATSTR(" est invalide:", line);
  centred_at(74, line);
  COPYSTR("sa taille est ", line);
  CATSTR(refused_size(size), line);
  CATSTR(".", line);
  CAFFT13(line);
  centred_at(98, "Il faut une largeur et une hauteur");
  CAFFT13("d'au moins 1 et 22500 cases au plus.");
  centred_at(130, "Pressez une touche SVP...");
  wait_for_key();
}

bool ask_again(const char* question) {
  enter_graphics();
  SETCOLOR13(14, 0);
  centred_at(90, question);
  return (WAITKEY() & 0xff) != 'n';
}

}  // namespace

bool STANDARD_SEQUENCE() {
  enter_graphics();
  ACT_LEVEL = 1;
  // With a level beyond 1 reached, the first "Level" screen is the choice;
  // Enter plays the level chosen at once (the choice stood for the pause).
  const int16_t highest = LEVEL_CHOICE_HIGHEST();
  bool chosen = false;
  if (highest > 1) {
    const int16_t level = CHOOSE_LEVEL(highest);
    if (level == 0) return true;
    ACT_LEVEL = level;
    chosen = true;
  }
  // Times are shown to a player who has finished a level of this set before
  // this run: a new player's first run shows the screens as they always were.
  const level_set_record& before = current_progress();
  const bool returning = PROGRESS_KEPT != 0 && (before.reached > 1 || !before.best.empty());
  // The time of every game of this run, and whether one was finished.
  uint32_t run_frames = 0;
  bool finished_one = false;
  for (;;) {
    INTTOSTR(ACT_LEVEL, LEVELNAME);
    COPYSTR(LEV_PATH, STRBUF);
    CATSTR(LEVELNAME, STRBUF);
    CATSTR(".gvc", STRBUF);
    const int16_t read = READ_LEVEL(STRBUF, &LEVEL_PAUSE);
    if (read == -1) {
      // No such level: the sequence is complete.
      enter_graphics();
      GETALLPAL(PAL3);
      SETCOLOR13(14, 0);
      centred_at(90, "Congratulations!");
      CAFFT13(
          "Vous avez termin\x82"
          " le jeu!");
      if (finished_one && returning) {
        const std::string total = "Temps total: " + time_text(run_frames);
        centred_at(120, total.c_str());
      }
      CLEARKEY();
      WAITKEY();
      FADEOUT(PAL3);
      return false;
    }
    if (read != 0) {
      invalid_standard();
      return false;
    }

    enter_graphics();
    SETCOLOR13(14, 0);
    char line[24];
    char number[8];
    COPYSTR("Level ", line);
    CATSTR(INTTOSTR(ACT_LEVEL, number), line);
    centred_at(90, line);
    centred_at(100, "Get Ready!");
    CLEARKEY();
    if (chosen) {
      chosen = false;
    } else {
      // The pause before the game; a key cuts it short.
      for (int16_t frame = 0; frame < LEVEL_PAUSE; frame++) {
        WAITRETRACE();
        if (GETKEY() != 0) {
          WAITKEY();
          break;
        }
      }
    }

    STATUS_TIME = uint8_t(returning ? 1 : 0);
    const int16_t result = RUN_GAME();
    STATUS_TIME = 0;
    run_frames += GAME_FRAMES;
    if (result != 0) {
      if (PROGRESS_KEPT != 0) {
        // A cave that cannot be played (no start or no exit) lets the
        // sequence go on without a time; special mode's w is no record.
        level_set_record& mine = current_progress();
        if (GAME_FRAMES > 0 && SUPER_POWERS == 0)
          record_finished(mine, ACT_LEVEL, GAME_FRAMES, GAME_MOVES);
        else if (mine.reached < ACT_LEVEL + 1)
          mine.reached = int16_t(ACT_LEVEL + 1);
        SAVE_PROGRESS();
      }
      finished_one = true;
      ACT_LEVEL = int16_t(ACT_LEVEL + 1);
      continue;
    }
    if (!ask_again("Continuer(O/N)?")) return false;
  }
}

bool CUSTOM_LEVEL() {
  custom_box();
  write_at(12, 28, "Nom du niveau?");
  picked_level picked;
  if (!pick_level(310, 36, &picked)) return true;  // Escape: back to the play submenu
  // A name that is no file of its folder is not looked for.
  const name_fault fault = custom_name_fault(picked.name);
  if (fault != name_fault::none) {
    cannot_find_custom(fault);
    return true;
  }
  // A standard level picked from the list is played from its own folder.
  level_dir = picked.standard ? LEV_PATH : GVC_PATH;
  COPYSTR(level_dir, LOADNAME);
  CATSTR(picked.name, LOADNAME);
  CATSTR(".gvc", LOADNAME);
  COPYSTR(picked.name, LEVELNAME);

  // Only a file that opens and starts with the marker 0 is read at all.
  uint8_t marker[2] = {0xff, 0xff};
  const DOSFILE h = OPENH(LOADNAME, 0x92);
  if (h != 0) {
    READH(h, 2, marker);
    CLOSEH(h);
  }
  if (h == 0 || marker[0] != 0 || marker[1] != 0) {
    cannot_find_custom();
    return true;
  }
  const int16_t read = READ_LEVEL(LOADNAME, &LEVEL_PAUSE);
  if (read == -1) {
    cannot_find_custom();
    return true;
  }
  if (read != 0) {
    invalid_custom();
    return true;
  }
  write_at(12, 44,
           "OK.Niveau charg\x82"
           "...");

  const int32_t start = find_start_cell(1);
  if (start < 0) {
    write_at(12, 52,
             "Erreur:Pas de d\x82"
             "but dans le niveau!");
    wait_for_key();
    return false;
  }
  START1X = int16_t(start % CAVE_LX);
  START1Y = int16_t(start / CAVE_LX);
  const int32_t exit = find_cell(EXIT_DOOR);
  if (exit < 0) {
    write_at(12, 52, "Erreur:Pas de fin dans le niveau!");
    wait_for_key();
    return false;
  }
  ENDX = int16_t(exit % CAVE_LX);
  ENDY = int16_t(exit / CAVE_LX);
  write_at(12, 52, "Pressez une touche SVP...");
  wait_for_key();

  for (;;) {
    RUN_GAME();
    if (!ask_again("R\x82"
                   "essayer?(O/N)"))
      return false;
    COPYSTR(level_dir, LOADNAME);
    CATSTR(LEVELNAME, LOADNAME);
    CATSTR(".gvc", LOADNAME);
    const int16_t again = READ_LEVEL(LOADNAME, &LEVEL_PAUSE);
    if (again == -1) {
      // The file went away between two games.
      custom_box();
      cannot_find_custom();
      return false;
    }
    if (again != 0) {
      custom_box();
      invalid_custom();
      return false;
    }
  }
}

void PLAY_MENU() {
  static const char* const items[] = {"<Niveaux Standards>", "<Autre niveau>", "<Exit>", nullptr};
  for (;;) {
    enter_graphics();
    GETALLPAL(PAL3);
    NORMC = int16_t(FINDNEAREST(0, 255, PAL3, 15, 15, 15));
    SELECTC = int16_t(FINDNEAREST(0, 255, PAL3, 50, 50, 50));
    GOXY13(0, 80);
    const int16_t choice = MENU(0, 1, items);
    // A game puts its own cave where the editor's work is: asked first.
    if ((choice == 0 || choice == 1) && !editor_keeps_work()) continue;
    switch (choice) {
      case 0:
        if (STANDARD_SEQUENCE()) continue;
        return;
      case 1:
        if (CUSTOM_LEVEL()) continue;
        return;
      default:
        return;
    }
  }
}
