// The configuration file: picked from the argument text, read once at start-up
// before sound and graphics start. Each recognised keyword sets one global of
// the shell (settings.h), the sound card (zor_sb.h) or the views; everything else
// keeps its start-up value. Nothing writes the file.
//
// The file is read a byte at a time by the word reader (GETSTRH: a word ends at
// a space, tab, CR, LF or NUL) and the line reader (GETLINESTRH: a line ends at
// CR, LF or NUL). A value always follows its keyword on the same line; a value
// cut off by the end of the file ends the reading there. Words and lines longer
// than their buffer are cut to fit and the rest of them is skipped, so an
// over-long path keeps its first 63 characters and a game name its first 31.
// A file saved in UTF-8 reads as its code page 850 form.
#include <cstdint>
#include <cstdio>

#include "shell/main.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_sb.h"

namespace {

DOSFILE cfg;
constexpr uint64_t kMaxConfigBytes = 1 << 20;

// Reads the next word into STRBUF; 0 when the file ends (or fails) first.
int16_t word() {
  return GETSTRH(cfg, STRBUF, sizeof STRBUF);
}

// Reads the rest of the line into dest.
int16_t line(char* dest, uint16_t size) {
  return GETLINESTRH(cfg, dest, size);
}
int16_t line() {
  return line(STRBUF, sizeof STRBUF);
}

bool is(const char* key) {
  return CMPSTR(STRBUF, key) == 0;
}

// One keyword with its value. Returns false when a value read met the end of
// the file: the reading stops and that value is not applied (a text setting
// has already been written into its buffer by the line reader).
bool keyword() {
  if (is("Shift")) {
    if (!line()) return false;
    ISHIFT = uint8_t(STRTOINT(STRBUF));
  } else if (is("Shift_begin")) {
    if (!line()) return false;
    SHIFTBEG = uint16_t(STRTOINT(STRBUF));
  } else if (is("Shift_end")) {
    if (!line()) return false;
    SHIFTEND = uint16_t(STRTOINT(STRBUF));
  } else if (is("Shift_speed")) {
    if (!line()) return false;
    SHIFT_SPEED = uint16_t(STRTOINT(STRBUF));
  } else if (is("Graphics_path")) {
    if (!line(VGI_PATH, sizeof VGI_PATH)) return false;
  } else if (is("Custom_path")) {
    if (!line(GVC_PATH, sizeof GVC_PATH)) return false;
  } else if (is("Levels_path")) {
    if (!line(LEV_PATH, sizeof LEV_PATH)) return false;
  } else if (is("Sounds_path")) {
    if (!line(SOUNDS_PATH, sizeof SOUNDS_PATH)) return false;
  } else if (is("Loader_mode")) {
    if (!line()) return false;
    GFX_MODE = uint8_t(STRTOINT(STRBUF));
    DPRINT("\n\r=> Mode de chargement des blocs chang\x82");  // changé
  } else if (is("Gamma_correction")) {
    if (!line()) return false;
    GAMMA = STRTOINT(STRBUF);
  } else if (is("Speed")) {
    if (!line()) return false;
    _SPEED_ = STRTOINT(STRBUF);
  } else if (is("Game_name")) {
    if (!line(GAME_NAME, sizeof GAME_NAME)) return false;
  } else if (is("Menu_type")) {
    if (!line()) return false;
    if (is("old")) MENU_TYPE = 0;
    if (is("new")) MENU_TYPE = 1;
  } else if (is("Startup_waitkey")) {
    STARTUP_KEYWAIT = 1;
  } else if (is("No_startup_waitkey")) {
    STARTUP_KEYWAIT = 0;
  } else if (is("No_key_help")) {
    KEY_HELP = 0;
  } else if (is("Text_menu_blank")) {
    TEXT_MENU_BLANK = 1;
  } else if (is("No_editor_info")) {
    EDITOR_INFO = 0;
  } else if (is("No_level_list")) {
    LEVEL_LIST = 0;
  } else if (is("Menu_adjust")) {
    // dx counts as soon as it is read, even if the file ends before dy.
    if (!word()) return false;
    int16_t dx = STRTOINT(STRBUF);
    for (uint16_t& x : MENU_X) x = uint16_t(x + dx);
    if (!line()) return false;
    int16_t dy = STRTOINT(STRBUF);
    for (uint16_t& y : MENU_Y) y = uint16_t(y + dy);
  } else if (is("Scrolling_Type")) {
    if (!word()) return false;
    SCROLLING_TYPE = STRTOINT(STRBUF);
  } else if (is("Zoom_Factor")) {
    if (!word()) return false;
    ZOOMFACTOR = int32_t(STRTOINT(STRBUF));
  } else if (is("Sound_Blaster")) {
    SBLASTER = 1;
  } else if (is("IRQ")) {
    if (!word()) return false;
    SB_IRQ = uint16_t(STRTOINT(STRBUF));
  } else if (is("ADR")) {
    if (!word()) return false;
    SB_ADR = uint16_t(STRTOINT(STRBUF));  // decimal: 544 is 220h
  } else if (is("DMA")) {
    if (!word()) return false;
    SB_DMA = uint16_t(STRTOINT(STRBUF));
  } else if (is("autodetect")) {
    SBAUTODETECT = 1;
  } else if (is("No_progress")) {
    PROGRESS_KEPT = 0;
  } else if (is("Progress")) {
    PROGRESS_KEPT = 1;
  } else if (is("No_saved_options")) {
    OPTIONS_KEPT = 0;
  } else if (is("Saved_options")) {
    OPTIONS_KEPT = 1;
  }
  // Any other word, empty ones included, is skipped.
  return true;
}

}  // namespace

void CONFIG_NAME_FROM_ARGS() {
  // The name starts at the first character that is not a blank, CR, LF or 7
  // (a tab counts as a character) and runs to the end, spaces included.
  const char* start = _ARGS;
  while (*start == ' ' || *start == '\r' || *start == '\n' || *start == 7) start++;
  if (*start == 0) {
    COPYSTR("game.cfg", LOADNAME);
    return;
  }
  // Keep room for ".cfg" and the NUL.
  const uint16_t room = sizeof LOADNAME - 5;
  uint16_t n = 0;
  while (start[n] != 0 && n < room) {
    LOADNAME[n] = start[n];
    n++;
  }
  LOADNAME[n] = 0;
  CATSTR(".cfg", LOADNAME);
}

void READ_CONFIG_FILE() {
  CONFIG_NAME_FROM_ARGS();
  // No configuration comes near this size: a larger file (a disk image, a
  // log given by mistake) would be read whole before the game could start.
  uint64_t size = 0;
  if (check_for_reading(LOADNAME, kMaxConfigBytes, &size) == read_check::too_large) {
    char line[96];
    std::snprintf(line, sizeof line, "\n\r=> Fichier de configuration trop grand (%llu octets)!",
                  (unsigned long long)size);
    DPRINT(line);
    DPRINT(
        "\n\r=> Utilisation des param\x8a"
        "tres par d\x82"
        "faut");
    return;
  }
  cfg = open_text_cp850(LOADNAME, 0x92);  // saved in code page 850 or in UTF-8
  if (!cfg) {
    // "=> Fichier de configuration non trouvé..." / "=> Utilisation des paramètres par défaut"
    DPRINT(
        "\n\r=> Fichier de configuration non trouv\x82"
        "...\n\r=> Utilisation des param\x8a"
        "tres par d\x82"
        "faut");
    return;
  }
  while (word()) {
    if (STRBUF[0] == ';' || STRBUF[0] == '#') {
      if (!line()) break;
      continue;
    }
    if (!keyword()) break;
  }
  CLOSEH(cfg);
  cfg = 0;
}

void READ_CONFIG() {
  GETARGS(_ARGS);
  READ_CONFIG_FILE();
}
