// The level editor: the cave view on the left (12 x 10 cells), the block
// palette, five buttons and the status lines on the right. The cave being
// edited is the game's own CAVE, so what the editor leaves there is what the
// next game plays. The editor draws its own mouse cursor over a saved
// background, the star over the cave and the arrow over the panel.
//
// Beyond the designed keys, on keys that had no meaning here: Ctrl+Z and
// Ctrl+Y undo and redo, Shift or Ctrl held at the press makes a drag fill or
// copy a rectangle, v pastes the copy, p plays the cave and gives it back, F1
// shows the keys (those extras are in editor_extras.cpp), r searches for a
// solution beside the editor (editor_solve.cpp); Tab shows the
// whole cave (editor_overview.cpp), g a grid. The panel names the selected
// block and the cell under the pointer, and f frames what it finds. A save
// lists what the level still lacks. Escape leaves every question; changes
// not saved are asked about before they are left (editor_session.cpp keeps
// the level as it is on disk); LOAD picks its level from a list
// (screen/level_picker.cpp). A drag paints every cell between two pointer
// positions, and the click that answers a dialogue does not paint when the
// editor comes back.
#include "editor/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "screen/menu.h"
#include "screen/display.h"
#include "editor/editor_overview.h"
#include "editor/editor_session.h"
#include "editor/editor_undo.h"
#include "cave/engine.h"
#include "cave/level_check.h"
#include "screen/level_picker.h"
#include "cave/levels.h"
#include "base/settings.h"
#include "screen/text.h"
#include "play/rules.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

int16_t SELECTED;
int16_t MOUSEX, MOUSEY, LMOUSEX, LMOUSEY;
int16_t OMOUSEX, OMOUSEY;
uint16_t OMOUSEB;
int16_t LITTLE_FLAG;
uint8_t WSEARCH = 255;
int16_t SEARCHX, SEARCHY;
uint16_t SEARCHADD;
int16_t SAVE_LX, SAVE_LY;

namespace editor {

bool cursor_shown = false;    // the cursor image is on the screen over MBACK
int16_t saved_scrolling = 0;  // SCROLLING_TYPE of the game, given back on leaving

// After a dialogue the buttons count as up until they are let go: the click
// that answered a question must not paint where the pointer then is.
bool buttons_wait_release = false;

constexpr uint8_t SHIFTS = 0x03, CTRL = 0x04;  // shift_flags() bits

bool grid_shown = false;              // g: lines between the cells of the view
bool found_shown = false;             // f found a cell: it is framed until the next key
int16_t found_x = 0, found_y = 0;     // that cell
const char* search_note = nullptr;    // what f has to say ("Fin!", "Absent!")
int16_t info_x = -32768, info_y = 0;  // the cell the panel names (-32768: none)

// The palette's blocks by name, as short as the panel's nine columns need.
const char* const block_names[20] = {"Mur frag.",
                                     "Rocher",
                                     "Terre",
                                     "Briques",
                                     "Vide",
                                     "Levier",
                                     "D\x82part 1",
                                     "D\x82part 2",
                                     "Sortie",
                                     "Diamant",
                                     "Chasseur",
                                     ("R\x93"
                                      "deur"),
                                     "Acier",
                                     "Caillou",
                                     "Bombe ond",
                                     "Bombe",
                                     "Canon G",
                                     "Canon D",
                                     "Foreur",
                                     "Boule"};

int32_t cave_cells() {
  return int32_t(CAVE_LX) * int32_t(CAVE_LY);
}

void draw_cursor() {
  GETBLK13(MOUSEX, MOUSEY, int16_t(MOUSEX + 20), int16_t(MOUSEY + 20), MBACK);
  SPUTBLK13(MOUSEX, MOUSEY, MOUSEX > 230 ? MCURS : MSTAR);
  OMOUSEX = MOUSEX;
  OMOUSEY = MOUSEY;
  OMOUSEB = MOUSEB;
  cursor_shown = true;
}

void erase_cursor() {
  if (!cursor_shown) return;
  F_PUTBLK13(OMOUSEX, OMOUSEY, MBACK);
  cursor_shown = false;
}

void status_line(int16_t y, const char* label, int16_t value) {
  char number[8];
  write_at(244, y, "         ");
  write_at(244, y, label);
  AFFT13(INTTOSTR(value, number));
}

// The diamond count is unsigned: 40000 diamonds read "40000", not the
// negative number the same 16 bits would make as a signed value.
void count_line(int16_t y, const char* label, uint16_t value) {
  char number[8];
  write_at(244, y, "         ");
  write_at(244, y, label);
  AFFT13(uint_to_str(value, number));
}

void draw_drag_frame();

// A frame around the cell (x, y) of the cave where the view shows it: the
// palette's white outside, black inside, seen on any block.
void found_frame(int16_t x, int16_t y) {
  const int left = (x - SX) * 20, top = (y - SY) * 20;
  if (left < 0 || left > 220 || top < 0 || top > 180) return;
  const uint8_t white = uint8_t(FINDNEAREST(0, 255, PAL, 63, 63, 63));
  for (int i = 0; i < 2; ++i) {
    const uint8_t c = i == 0 ? white : 0;
    const int16_t l = int16_t(left + i), t = int16_t(top + i), n = int16_t(20 - 2 * i);
    VLINE13(l, t, n, c);
    VLINE13(int16_t(l + n - 1), t, n, c);
    HLINE13(l, t, n, c);
    HLINE13(l, int16_t(t + n - 1), n, c);
  }
}

void draw_grid() {
  for (int16_t x = 19; x < 240; x = int16_t(x + 20)) VLINE13(x, 0, 200, 0);
  for (int16_t y = 19; y < 200; y = int16_t(y + 20)) HLINE13(0, y, 240, 0);
}

// The panel's extra lines: the selected block's name (or what the search
// says) at row 151; the cell under the hot spot at row 170, or the cave's
// size when the pointer is not over the cave.
void panel_info() {
  if (!EDITOR_INFO) return;
  SETCOLOR13(15, 0);
  write_at(244, 151, "         ");
  write_at(244, 151, search_note ? search_note : block_names[SELECTED % 20]);
  char line[24], number[8];
  int16_t x = int16_t(SX + LMOUSEX / 20), y = int16_t(SY + LMOUSEY / 20);
  if (LMOUSEX < 240 && x >= 0 && x < CAVE_LX && y >= 0 && y < CAVE_LY) {
    COPYSTR(INTTOSTR(x, number), line);
    CATSTR(",", line);
    CATSTR(INTTOSTR(y, number), line);
  } else {
    x = -32768;
    COPYSTR(INTTOSTR(CAVE_LX, number), line);
    CATSTR("x", line);
    CATSTR(INTTOSTR(CAVE_LY, number), line);
  }
  info_x = x;
  info_y = y;
  write_at(244, 170, "         ");
  write_at(244, 170, line);
}

void full_redraw() {
  erase_cursor();
  SHOW_CAVE();
  if (grid_shown) draw_grid();
  if (found_shown && EDITOR_INFO) found_frame(found_x, found_y);
  draw_drag_frame();
  solve_draw();
  SETCOLOR13(15, 0);
  count_line(160, "DIAM=", NRDIAM1);
  status_line(180, "X=", SX);
  status_line(190, "Y=", SY);
  panel_info();
  draw_cursor();
}

void selection_frame() {
  int16_t k = int16_t(SELECTED % 4), r = int16_t(SELECTED / 4);
  int16_t x = int16_t(240 + 20 * k), y = int16_t(20 * r);
  VLINE13(x, y, 19, 14);
  VLINE13(int16_t(259 + 20 * k), y, 19, 14);
  HLINE13(x, y, 19, 14);
  HLINE13(x, int16_t(y + 19), 20, 14);
}

void draw_palette() {
  for (int16_t r = 0; r < 5; ++r)
    for (int16_t k = 0; k < 4; ++k)
      if (SPR[4 * r + k]) F_PUTBLK13(int16_t(240 + 20 * k), int16_t(20 * r), SPR[4 * r + k]);
  selection_frame();
}

void draw_buttons() {
  SETCOLOR13(7, 1);
  write_at(244, 105, "  LOAD   ");
  write_at(244, 114, "  SAVE   ");
  write_at(244, 123, "  NEW    ");
  write_at(244, 132, "  EXIT   ");
  write_at(244, 141, "  PARAMS ");
  HLINE13(244, 102, 72, 9);
  HLINE13(244, 150, 72, 9);
  SETCOLOR13(15, 0);
}

uint16_t read_buttons() {
  uint16_t b = GETMOUSEB();
  if (buttons_wait_release) {
    if (b != 0) return 0;
    buttons_wait_release = false;
  }
  return b;
}

void read_mouse() {
  MOUSEX = int16_t(GETMOUSEX() / 2);
  LMOUSEX = int16_t(MOUSEX + 9);
  MOUSEY = int16_t(GETMOUSEY());
  LMOUSEY = int16_t(MOUSEY + 9);
  MOUSEB = read_buttons();
}

void beep_if_sound() {
  if (SOUND == 0) BEEP();
}

// ---------------------------------------------------------------- dialogues

void dialogue_box() {
  PUTBAR13(10, 10, 230, 190, 1);
  SETCOLOR13(15, 1);
}

void open_dialogue() {
  beep_if_sound();
  erase_cursor();
  dialogue_box();
}

// The value of a typed number as STRTOINT reads it (digits after anything
// else, a '-' before them making it negative), but in 32 bits: the five
// characters of a field can hold 99999, which 16 bits would wrap.
int32_t typed_number(const char* s) {
  bool negative = false;
  while (*s && (*s < '0' || *s > '9')) {
    if (*s == '-') negative = true;
    if (*s == '+') negative = false;
    ++s;
  }
  int32_t value = 0;
  while (*s >= '0' && *s <= '9' && value < 1000000) value = value * 10 + (*s++ - '0');
  return negative ? -value : value;
}

// An answer to a number question: Escape, nothing typed, something without
// a digit, or a number.
enum class Answer { Escape, Empty, NoNumber, Number };

Answer ask_number(int32_t* value) {
  const char* typed = ask_line(5);
  if (typed == nullptr) return Answer::Escape;
  if (typed[0] == 0) return Answer::Empty;
  bool digit = false;
  for (const char* c = typed; *c; ++c) digit = digit || (*c >= '0' && *c <= '9');
  if (!digit) return Answer::NoNumber;
  *value = typed_number(typed);
  return Answer::Number;
}

// Escape leaves the count as it was, and so does an empty answer.
void params_dialogue() {
  write_at(12, 12,
           "---Param\x8a"
           "tres---");
  write_at(12, 20, "Diamants \x85 trouver:");
  write_at(12, 28, "D1 ?");
  for (;;) {
    GOXY13(12, 36);
    int32_t value = 0;
    const Answer a = ask_number(&value);
    if (a == Answer::Escape || a == Answer::Empty) return;
    // A count below 0 or above 65535 has no 16-bit value: asked again.
    if (a == Answer::Number && value >= 0 && value <= 65535) {
      NRDIAM1 = uint16_t(value);
      return;
    }
    PUTBAR13(10, 36, 230, 190, 1);
    write_at(12, 52, "De 0 \x85 65535 SVP!");
  }
}

// The full name of a custom level: the custom path, the name typed, ".gvc",
// and the name as typed in `typed`. False when Escape left the question. A
// name the rule of levels.h refuses (nothing typed, a way out of the folder,
// a control character) gives its fault and no name.
bool custom_level_name(char* dest, size_t size, char* typed, size_t typed_size, name_fault* fault) {
  GOXY13(12, 36);
  const char* line = ask_line(26);
  dest[0] = 0;
  typed[0] = 0;
  if (line == nullptr) return false;
  std::strncpy(typed, line, typed_size - 1);
  typed[typed_size - 1] = 0;
  *fault = custom_name_fault(typed);
  if (*fault != name_fault::none) return true;
  std::strncpy(dest, GVC_PATH, size - 1);
  dest[size - 1] = 0;
  std::strncat(dest, typed, size - 1 - std::strlen(dest));
  std::strncat(dest, ".gvc", size - 1 - std::strlen(dest));
  return true;
}

// A refusal in three lines from row 44: the dialogue's own first line, then
// why the name was refused (or the dialogue's own second line when nothing
// was typed), then the key to press.
void refused(const char* first, name_fault fault) {
  write_at(12, 44, first);
  const char* why = custom_name_reason(fault);
  write_at(12, 52, why[0] ? why : "ce fichier!");
  write_at(12, 60, "Pressez une touche SVP...");
}

// A custom level can be loaded when it opens, starts with the marker 0 and has
// a size the cave can hold.
bool load_custom_level(const char* name) {
  DOSFILE h = OPENH(name, 0x92);
  if (!h) return false;
  uint8_t marker[2] = {0xff, 0xff};
  uint16_t got = READH(h, 2, marker);
  CLOSEH(h);
  if (got != 2 || marker[0] != 0 || marker[1] != 0) return false;
  return READ_LEVEL(name, nullptr) == 0;
}

void remember_name(const char* typed, bool read_only) {
  std::strncpy(EDIT_NAME, typed, sizeof EDIT_NAME - 1);
  EDIT_NAME[sizeof EDIT_NAME - 1] = 0;
  EDIT_READ_ONLY = read_only;
}

// The name comes from the list of levels (or is typed); a standard level
// picked there is read from the standard folder and its save asks a name.
void load_dialogue() {
  write_at(12, 12, "---Charger---");
  write_at(12, 28, "Nom du fichier?");
  picked_level picked;
  if (!pick_level(230, 26, &picked)) return;
  bool loaded = false;
  // The rule of levels.h for a typed name holds for a picked one too.
  const name_fault fault = custom_name_fault(picked.name);
  if (fault == name_fault::none) {
    char name[160];
    std::strncpy(name, picked.standard ? LEV_PATH : GVC_PATH, sizeof name - 1);
    name[sizeof name - 1] = 0;
    std::strncat(name, picked.name, sizeof name - 1 - std::strlen(name));
    std::strncat(name, ".gvc", sizeof name - 1 - std::strlen(name));
    undo_begin();
    loaded = load_custom_level(name);
    undo_end();
  }
  if (!loaded) {
    refused("Impossible d'ouvrir", fault);
  } else {
    session_mark_clean();
    remember_name(picked.name, picked.standard);
    write_at(12, 44, "OK.Niveau charg\x82...");
    if (picked.standard) {
      write_at(12, 52, "Niveau standard: SAVE le");
      write_at(12, 60, "sauve sous un autre nom.");
      write_at(12, 76, "Pressez une touche SVP...");
    } else {
      write_at(12, 52, "Pressez une touche SVP...");
    }
  }
  wait_for_key();
}

// What the saved level still lacks, one line each from row y on; returns the
// number of lines. The level is saved all the same.
int16_t save_warnings(int16_t y) {
  const level_findings f = check_level();
  const char* lines[4];
  int16_t n = 0;
  if (f.starts1 == 0) lines[n++] = "Attention:pas de d\x82part!";
  if (f.exits == 0) lines[n++] = "Attention:pas de sortie!";
  if (f.quota_too_high()) lines[n++] = "Attention:D1 trop grand!";
  if (f.frame_holes) lines[n++] = "Attention:bord ouvert!";
  for (int16_t i = 0; i < n; ++i) write_at(12, int16_t(y + 8 * i), lines[i]);
  return n;
}

// A save that went to the player's directory because the game's own cannot
// be written says where, under the warnings from row y on (the path cut into
// lines that fit the dialogue; ~ for the home directory), and on standard
// error in full. Returns the row after it.
int16_t show_where_saved(const char* name, int16_t y) {
  const std::string path = written_path(name);
  std::fprintf(stderr,
               "gravonite: the game directory cannot be written: the level is saved as %s\n",
               path.c_str());
  std::string shown = path;
  const char* home = std::getenv("HOME");
  const size_t home_len = home != nullptr ? std::strlen(home) : 0;
  if (home_len > 1 && shown.compare(0, home_len, home) == 0 && shown[home_len] == '/')
    shown = "~" + shown.substr(home_len);
  write_at(12, y, "Jeu en lecture seule, dans:");
  y = int16_t(y + 8);
  // Lines of at most 26 characters (what a dialogue line holds), cut after a
  // "/" where there is one.
  constexpr size_t kWidth = 26;
  for (size_t at = 0; at < shown.size() && y <= 172; y = int16_t(y + 8)) {
    size_t len = std::min(kWidth, shown.size() - at);
    if (at + len < shown.size()) {
      const size_t slash = shown.rfind('/', at + len - 1);
      if (slash != std::string::npos && slash >= at) len = slash + 1 - at;
    }
    write_at(12, y, shown.substr(at, len).c_str());
    at += len;
  }
  return y;
}

// Writes the level to `name` (a full file name; "" with the fault of a
// refused name) and says how it went; true when it is saved.
bool save_to(const char* name, const char* typed, name_fault fault) {
  // The custom levels' folder is made when the data directory has none yet.
  if (fault == name_fault::none) make_folders_for(name);
  // The level goes to a temporary file that replaces the old one only once it
  // is completely written: a failed save leaves the previous level whole.
  if (fault != name_fault::none || WRITE_LEVEL(name) != 0) {
    refused(
        "Impossible de cr\x82"
        "er",
        fault);
    wait_for_key();
    return false;
  }
  session_mark_clean();
  remember_name(typed, false);
  write_at(12, 44, "OK.Niveau sauvegard\x82...");
  int16_t y = int16_t(52 + 8 * save_warnings(52));
  y = int16_t(y + 8 * solve_save_note(y));
  if (writes_to_player_dir()) y = show_where_saved(name, y);
  write_at(12, y, "Pressez une touche SVP...");
  wait_for_key();
  return true;
}

// True when the level was saved; Escape at the name saves nothing.
bool save_dialogue() {
  write_at(12, 12, "---Sauvegarder---");
  write_at(12, 28, "Nom du fichier?");
  char name[160], typed[40];
  name_fault fault = name_fault::none;
  if (!custom_level_name(name, sizeof name, typed, sizeof typed, &fault)) return false;
  return save_to(name, typed, fault);
}

// Asks for one dimension until a usable one (at least 1) is typed; -1 for
// Escape. An empty answer keeps `current`. The value is read in 32 bits, so
// 70000 stays 70000 for the size check to refuse.
int32_t ask_dimension(int16_t label_row, const char* label, int16_t input_row, int32_t current) {
  for (;;) {
    write_at(12, label_row, label);
    GOXY13(20, input_row);
    int32_t value = 0;
    const Answer a = ask_number(&value);
    if (a == Answer::Escape) return -1;
    if (a == Answer::Empty) return current;
    if (a == Answer::Number && value > 0) return value;
    // 0, a negative number or no number cannot be a size: asked again.
    if (label_row == 20)
      dialogue_box();
    else
      PUTBAR13(10, label_row, 230, 190, 1);
    write_at(12, 100, a == Answer::NoNumber ? " Un nombre SVP!" : " Au moins 1 SVP!");
  }
}

void clear_to_dirt() {
  std::memset(CAVE, DIRT, sizeof CAVE);
}

void yes_no_box(const char* title, const char* l1, const char* l2, const char* l3) {
  write_at(12, 12, title);
  write_at(12, 28, l1);
  write_at(12, 36, l2);
  write_at(12, 44, l3);
  write_at(12, 60, " Bouton gauche=Non");
  write_at(12, 68, " Bouton droit=Oui");
}

void new_dialogue() {
  yes_no_box("---Nouveau Niveau---", "Etes vous certain de", "vouloir effacer ce", "niveau?(O/N)");
  if (ask_yes_no() != 1) return;
  beep_if_sound();
  for (;;) {
    dialogue_box();
    yes_no_box("---Dimensions---", "Voulez-vous changer", "les dimensions actuels",
               "d'un niveau?(O/N)");
    const int16_t change = ask_yes_no();
    if (change < 0) return;  // Escape: the level stays as it is
    if (change == 0) {
      clear_to_dirt();
      return;
    }
    SAVE_LX = CAVE_LX;
    SAVE_LY = CAVE_LY;
    dialogue_box();
    const int32_t lx = ask_dimension(20, " Dimension X(Largeur):", 28, SAVE_LX);
    if (lx < 0) return;
    const int32_t ly = ask_dimension(44, " Dimension Y(Hauteur):", 52, SAVE_LY);
    if (ly < 0) return;
    // The product is taken in 64 bits, so no size can pass by overflowing.
    if (int64_t(lx) * int64_t(ly) > CAVE_SIZE) {
      write_at(12, 80, " Niveau trop grand!D\x82sol\x82!");
      write_at(12, 88, " Pressez une touche...");
      wait_for_key();
      CAVE_LX = SAVE_LX;
      CAVE_LY = SAVE_LY;
      continue;
    }
    CAVE_LX = int16_t(lx);
    CAVE_LY = int16_t(ly);
    SX = -1;
    SY = -1;
    clear_to_dirt();
    return;
  }
}

// "Niveau modifi\x82. Sauver?" before the level is left or replaced: true to
// go on (saved, or not wanted), false to stay with it (Escape, or a save
// that did not happen).
bool keep_work() {
  if (!session_modified()) return true;
  open_dialogue();
  write_at(12, 12, "---Niveau modifi\x82---");
  write_at(12, 28, "Niveau modifi\x82.");
  write_at(12, 36, "Sauver? (O/N/Echap)");
  write_at(12, 60, " Bouton gauche=Non");
  write_at(12, 68, " Bouton droit=Oui");
  CLEARKEY();
  bool presses_count = false;
  int answer = -1;  // 1 save, 0 do not, 2 stay
  while (answer < 0) {
    if (GETKEY() != 0) {
      const uint8_t ch = uint8_t(WAITKEY() & 0xff);
      if (ch == 'o' || ch == 'O') answer = 1;
      if (ch == 'n' || ch == 'N') answer = 0;
      if (ch == 27) answer = 2;
      continue;
    }
    const uint16_t b = GETMOUSEB();
    if (b == 0) presses_count = true;
    if (presses_count && b == 1) answer = 0;
    if (presses_count && b == 2) answer = 1;
  }
  buttons_wait_release = true;
  if (answer != 1) return answer == 0;
  dialogue_box();
  if (EDIT_NAME[0] != 0 && !EDIT_READ_ONLY) {
    char name[160];
    std::strncpy(name, GVC_PATH, sizeof name - 1);
    name[sizeof name - 1] = 0;
    std::strncat(name, EDIT_NAME, sizeof name - 1 - std::strlen(name));
    std::strncat(name, ".gvc", sizeof name - 1 - std::strlen(name));
    char typed[sizeof EDIT_NAME];
    std::memcpy(typed, EDIT_NAME, sizeof typed);
    write_at(12, 12, "---Sauvegarder---");
    write_at(12, 28, typed);
    return save_to(name, typed, name_fault::none);
  }
  return save_dialogue();
}

// ---------------------------------------------------------------- actions

// The next cell holding the selected block, from the cell after the last
// one found; past the last one the search starts over from the first cell
// (the panel says "Fin!" then, or "Absent!" when there is none at all).
void search_next() {
  if (WSEARCH != SELECTED) {
    SEARCHX = SEARCHY = 0;
    SEARCHADD = 0;
    WSEARCH = uint8_t(SELECTED);
  }
  const bool from_start = SEARCHADD == 0;
  int32_t cells = cave_cells();
  for (int32_t i = SEARCHADD; i < cells; ++i) {
    if ((CAVE[i] & CODE_MASK) == WSEARCH) {
      int16_t x = int16_t(i % CAVE_LX), y = int16_t(i / CAVE_LX);
      SX = int16_t(x - 5);
      SY = int16_t(y - 4);
      SEARCHADD = uint16_t(i + 1);
      SEARCHX = int16_t(SEARCHADD % CAVE_LX);
      SEARCHY = int16_t(SEARCHADD / CAVE_LX);
      found_shown = true;
      found_x = x;
      found_y = y;
      return;
    }
  }
  SEARCHX = SEARCHY = 0;
  SEARCHADD = 0;
  search_note = from_start ? "Absent!" : "Fin!";
}

bool in_cave(int16_t x, int16_t y) {
  return x >= 0 && x < CAVE_LX && y >= 0 && y < CAVE_LY;
}

bool hot_cell(int16_t* x, int16_t* y) {
  *x = int16_t(SX + LMOUSEX / 20);
  *y = int16_t(SY + LMOUSEY / 20);
  return in_cave(*x, *y);
}

// ---------------------------------------------------------------- screens of their own

void draw_panel() {
  draw_palette();
  draw_buttons();
}

// Tab: the whole cave; a click there brings that cell to the middle of the
// view, as far as the scroll limits let it.
void overview() {
  end_stroke();
  erase_cursor();
  int16_t x, y;
  if (editor_overview(&x, &y)) {
    SX = int16_t(x - SCX / 2);
    SY = int16_t(y - SCY / 2);
    if (SX < 1 - SCX) SX = int16_t(1 - SCX);
    if (SY < 1 - SCY) SY = int16_t(1 - SCY);
    if (SX > CAVE_LX - 1) SX = int16_t(CAVE_LX - 1);
    if (SY > CAVE_LY - 1) SY = int16_t(CAVE_LY - 1);
  }
  PUTBAR13(0, 0, 320, 200, 0);
  draw_panel();
  buttons_wait_release = true;
  full_redraw();
}

// ---------------------------------------------------------------- events

enum class Leave { Stay, Exit };

// Leaving asks first when the level has changes not saved.
Leave leave_editor() {
  if (keep_work()) return Leave::Exit;
  full_redraw();
  return Leave::Stay;
}

Leave button(int16_t which) {
  end_stroke();
  if (which == 3) {  // EXIT
    beep_if_sound();
    return leave_editor();
  }
  if ((which == 0 || which == 2) && !keep_work()) {
    full_redraw();
    return Leave::Stay;
  }
  open_dialogue();
  switch (which) {
    case 0:
      load_dialogue();
      break;
    case 1:
      save_dialogue();
      break;
    case 2:
      undo_begin();
      new_dialogue();
      undo_end();
      break;
    case 4:
      undo_begin();
      params_dialogue();
      undo_end();
      break;
  }
  buttons_wait_release = true;
  full_redraw();
  return Leave::Stay;
}

void no_button() {
  erase_cursor();
  if (LITTLE_FLAG == 1) {
    LITTLE_FLAG = 0;
    full_redraw();
  } else {
    if (EDITOR_INFO) {
      const int16_t x = int16_t(SX + LMOUSEX / 20), y = int16_t(SY + LMOUSEY / 20);
      const bool over = LMOUSEX < 240 && x >= 0 && x < CAVE_LX && y >= 0 && y < CAVE_LY;
      if (over ? (x != info_x || y != info_y) : info_x != -32768) panel_info();
    }
    draw_cursor();
  }
}

// The left button over the cave view: a stroke of paint, or a rectangle when
// Shift or Ctrl is held as the stroke begins.
Leave paint_event() {
  int16_t x, y;
  const bool in = hot_cell(&x, &y);
  bool painted;
  if (drag == Drag::None) {
    const uint8_t held = shift_flags();
    if (held & (SHIFTS | CTRL)) {
      drag = held & SHIFTS ? Drag::Fill : Drag::Copy;
      area_cell(&drag_x0, &drag_y0);
      drag_x1 = drag_x0;
      drag_y1 = drag_y0;
      full_redraw();
      return Leave::Stay;
    }
    drag = Drag::Paint;
    undo_begin();
    painted = paint_line(x, y, x, y);
  } else if (line_from_last) {
    painted = paint_line(drag_x1, drag_y1, x, y);
  } else {
    painted = paint_line(x, y, x, y);
  }
  drag_x1 = x;
  drag_y1 = y;
  line_from_last = true;
  if (in || painted) {
    erase_cursor();
    beep_if_sound();
  }
  full_redraw();
  return Leave::Stay;
}

Leave mouse_event() {
  if (MOUSEB != 0) {
    found_shown = false;
    search_note = nullptr;
  }
  if (drag == Drag::Fill || drag == Drag::Copy) {
    if (MOUSEB == 1) {
      area_cell(&drag_x1, &drag_y1);
    } else {
      finish_area();
    }
    full_redraw();
    return Leave::Stay;
  }
  if (MOUSEB != 1) end_stroke();
  if (MOUSEB == 2) {
    int16_t x, y;
    if (hot_cell(&x, &y)) {
      SX = int16_t(SX + LMOUSEX / 20 - 5);
      SY = int16_t(SY + LMOUSEY / 20 - 5);
    }
    full_redraw();
    return Leave::Stay;
  }
  if (MOUSEB == 1) {
    if (MOUSEX >= 244 && MOUSEX < 316) {
      static const struct {
        int16_t top;
        int16_t which;
      } rows[] = {{141, 4}, {105, 0}, {114, 1}, {123, 2}, {132, 3}};
      for (auto r : rows)
        if (MOUSEY >= r.top && MOUSEY <= r.top + 7) return button(r.which);
    }
    if (MOUSEY < 100 && MOUSEX >= 240) {
      end_stroke();
      SELECTED = int16_t(4 * (MOUSEY / 20) + (MOUSEX - 240) / 20);
      erase_cursor();
      draw_palette();
      beep_if_sound();
      full_redraw();
      return Leave::Stay;
    }
    if (LMOUSEX <= 244) return paint_event();
    end_stroke();
  }
  no_button();
  return Leave::Stay;
}

// A keyboard scroll with the button held paints only the cell that comes
// under the cursor, as each scroll step does, not the cells scrolled past.
Leave scroll_ending() {
  MOUSEB = read_buttons();
  LITTLE_FLAG = 1;
  line_from_last = false;
  return mouse_event();
}

// The scroll digits 8 2 4 6 by the key's place on the top row, whatever the
// layout types there (AZERTY needs Shift for the digits).
uint16_t digit_by_place(uint16_t key) {
  const uint8_t ch = uint8_t(key);
  if (ch >= '0' && ch <= '9') return key;
  if (shift_flags() & CTRL) return key;
  switch (key >> 8) {
    case 0x03:
      return uint16_t((key & 0xff00) | '2');
    case 0x05:
      return uint16_t((key & 0xff00) | '4');
    case 0x07:
      return uint16_t((key & 0xff00) | '6');
    case 0x09:
      return uint16_t((key & 0xff00) | '8');
    default:
      return key;
  }
}

Leave key_event(uint16_t key) {
  key = digit_by_place(key);
  found_shown = false;
  search_note = nullptr;
  switch (key) {
    case KEY_UP:
      if (SY > 1 - SCY) --SY;
      return scroll_ending();
    case KEY_DOWN:
      if (SY < CAVE_LY - 1) ++SY;
      return scroll_ending();
    case KEY_LEFT:
      if (SX > 1 - SCX) --SX;
      return scroll_ending();
    case KEY_RIGHT:
      if (SX < CAVE_LX - 1) ++SX;
      return scroll_ending();
    case KEY_F4:
      SOUND = SOUND ? 0 : 1;
      full_redraw();
      return Leave::Stay;
    case KEY_F1:
      help_screen();
      return Leave::Stay;
  }
  switch (uint8_t(key)) {
    case 27:
      return leave_editor();
    case 't':
      erase_cursor();
      undo_begin();
      APPLY_RULES();
      undo_end();
      full_redraw();
      return Leave::Stay;
    case 'd': {
      BEEP();
      uint16_t n = 0;
      for (int32_t i = 0, cells = cave_cells(); i < cells; ++i) n += CAVE[i] == DIAMOND;
      undo_begin();
      NRDIAM1 = n;
      undo_end();
      full_redraw();
      return Leave::Stay;
    }
    case 'e':
      BEEP();
      undo_begin();
      std::memset(CAVE, uint8_t(SELECTED), size_t(cave_cells()));
      undo_end();
      full_redraw();
      return Leave::Stay;
    case 'f':
      BEEP();
      search_next();
      full_redraw();
      return Leave::Stay;
    case '8':
      SY = int16_t(SY - 5 < 1 - SCY ? 1 - SCY : SY - 5);
      return scroll_ending();
    case '2':
      SY = int16_t(SY + 5 > CAVE_LY - 1 ? CAVE_LY - 1 : SY + 5);
      return scroll_ending();
    case '4':
      SX = int16_t(SX - 5 < 1 - SCX ? 1 - SCX : SX - 5);
      return scroll_ending();
    case '6':
      SX = int16_t(SX + 5 > CAVE_LX - 1 ? CAVE_LX - 1 : SX + 5);
      return scroll_ending();
    case CHAR_CTRL_Z:
    case CHAR_CTRL_Y:
      end_stroke();
      if (uint8_t(key) == CHAR_CTRL_Z ? undo_back() : undo_forward()) {
        erase_cursor();
        beep_if_sound();
      }
      full_redraw();
      return Leave::Stay;
    case 'v':
      end_stroke();
      paste();
      full_redraw();
      return Leave::Stay;
    case 'p':
      test_play();
      return Leave::Stay;
    case 'g':
      grid_shown = !grid_shown;
      full_redraw();
      return Leave::Stay;
    case 9:  // Tab
      overview();
      return Leave::Stay;
    case 'r':
      solve_key();
      return Leave::Stay;
  }
  full_redraw();
  return Leave::Stay;
}

// The editor's screen from black: graphics, the mouse's range, the palette,
// the block palette and buttons, the view.
void enter_screen() {
  SETV13();
  SETFONTPTR13(FUTURA_FNT);
  SETMOUSEFRAME(0, 0, 638, 179);
  COPYALLPAL(PAL, PAL3);
  SETALLPAL(PAL3);
  DISPLAY_TYPE = 1;
  SCROLLING_TYPE = 0;
  SCX = 12;
  SCY = 10;
  cursor_shown = false;
  draw_panel();
  read_mouse();
  full_redraw();
}

}  // namespace editor

bool editor_keeps_work() {
  if (!editor_holds_unsaved_work()) return true;
  enter_graphics();
  GETALLPAL(PAL3);
  editor::cursor_shown = false;
  return editor::keep_work();
}

void EDITOR() {
  using namespace editor;
  DISPLAY_TYPE = 1;
  saved_scrolling = SCROLLING_TYPE;
  SCROLLING_TYPE = 0;
  FADEOUT(PAL3);
  SELECTED = 0;
  drag = Drag::None;
  buttons_wait_release = false;
  // The history and the saved state belong to the cave: a game played since
  // the last visit brought another one.
  if (!session_still_held()) {
    undo_clear();
    session_mark_clean();
    EDIT_NAME[0] = 0;
    EDIT_READ_ONLY = false;
  }
  enter_screen();

  for (;;) {
    Leave leave;
    solve_poll();
    if (GETKEY()) {
      leave = key_event(WAITKEY());
    } else {
      read_mouse();
      if (MOUSEX == OMOUSEX && MOUSEY == OMOUSEY && MOUSEB == OMOUSEB) continue;
      leave = mouse_event();
    }
    if (leave == Leave::Exit) break;
  }
  end_stroke();
  session_left();
  solve_end();
  FADEOUT(PAL3);
  SCROLLING_TYPE = saved_scrolling;
}
