// The level sequence's use of the player's file: the choice of the level to
// go on from on the first "Level N / Get Ready!" screen, and what the
// sequence records and shows (the levels' titles, best times, the run's time).
#include <cstdint>
#include <string>

#include "base/progress.h"
#include "base/settings.h"
#include "cave/levels.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"
#include "screen/text.h"
#include "shell/screens.h"

namespace {

bool level_exists(int16_t n) {
  char number[8], name[96];
  COPYSTR(LEV_PATH, name);
  CATSTR(INTTOSTR(n, number), name);
  CATSTR(".gvc", name);
  const DOSFILE h = OPENH(name, 0x92);
  if (h == 0) return false;
  CLOSEH(h);
  return true;
}

// The line of a level's facts under its number: title, best time, moves.
void draw_choice(int16_t level, int16_t highest) {
  CLEARSCR13(0);
  SETCOLOR13(14, 0);
  char line[64], number[8];
  COPYSTR("Level ", line);
  CATSTR(INTTOSTR(level, number), line);
  centred_at(90, line);
  centred_at(100, "Get Ready!");

  SETCOLOR13(7, 0);
  COPYSTR("Niveau atteint: ", line);
  CATSTR(INTTOSTR(highest, number), line);
  centred_at(40, line);
  COPYSTR("\x1b\x1a:Choix (1 \x85 ", line);
  CATSTR(number, line);
  CATSTR(")", line);
  centred_at(52, line);

  SETCOLOR13(15, 0);
  const std::string title = LEVEL_TITLE(level);
  if (!title.empty()) centred_at(112, title.substr(0, 40).c_str());
  SETCOLOR13(7, 0);
  const level_best* best = best_of(current_progress(), level);
  if (best != nullptr) {
    COPYSTR("Meilleur temps: ", line);
    CATSTR(time_text(best->frames).c_str(), line);
    centred_at(128, line);
    const std::string moves = "Moins de coups: " + std::to_string(best->moves);
    centred_at(138, moves.c_str());
  } else {
    centred_at(128, "Pas encore termin\x82");
  }
  centred_at(176, "ENTREE:Jouer  ECHAP:Retour");
}

}  // namespace

std::string LEVEL_TITLE(int16_t n) {
  const std::string name = std::to_string(n);
  for (const auto& t : level_titles(LEV_PATH))
    if (t.first == name) return t.second;
  return "";
}

int16_t LEVEL_CHOICE_HIGHEST() {
  if (PROGRESS_KEPT == 0) return 0;
  int16_t highest = current_progress().reached;
  while (highest > 1 && !level_exists(highest)) highest--;
  return highest > 1 ? highest : 0;
}

int16_t CHOOSE_LEVEL(int16_t highest) {
  int16_t level = highest;
  CLEARKEY();
  // A button still held from the menu that led here counts only once let go.
  bool buttons_released = GETMOUSEB() == 0;
  for (;;) {
    draw_choice(level, highest);
    for (;;) {
      uint16_t key = 0;
      if (GETKEY() != 0) {
        key = WAITKEY();
      } else {
        const int16_t b = GETMOUSEB();
        if (b == 0) {
          buttons_released = true;
          continue;
        }
        if (!buttons_released) continue;
        buttons_released = false;
        key = b == 1 ? uint16_t(13) : KEY_RIGHT;    // left plays, right steps
        if (b == 2 && level == highest) level = 0;  // the right button goes round
      }
      if ((key & 0xff) == 13) return level;
      if ((key & 0xff) == CHAR_ESC) return 0;
      const int16_t old = level;
      if (key == KEY_RIGHT || key == KEY_UP) level = int16_t(level < highest ? level + 1 : highest);
      if (key == KEY_LEFT || key == KEY_DOWN) level = int16_t(level > 1 ? level - 1 : 1);
      if (level == 0) level = 1;
      if (level != old) break;
    }
  }
}
