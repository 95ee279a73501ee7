// The editor's extras beside its designed screen (editor.cpp): strokes that
// leave no gaps, rectangles to fill or copy and the paste of the copy, the
// test-play of the cave being edited, and the help screen. They change the
// cave through undo_begin/undo_end (editor_undo.h).
#include "editor/editor.h"

#include <cstring>
#include <vector>

#include "base/settings.h"
#include "cave/engine.h"
#include "cave/level_check.h"
#include "cave/levels.h"
#include "cave/view.h"
#include "editor/editor_undo.h"
#include "play/rules.h"
#include "screen/keys_screen.h"
#include "screen/menu.h"
#include "screen/pictures.h"
#include "screen/text.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace editor {

Drag drag = Drag::None;
int16_t drag_x0, drag_y0;
int16_t drag_x1, drag_y1;
bool line_from_last = false;

namespace {

// The copied rectangle, row by row.
std::vector<uint8_t> clip;
int16_t clip_w = 0, clip_h = 0;

}  // namespace

// ---------------------------------------------------------------- strokes and areas

// Paints every cave cell on the line from (x0, y0) to (x1, y1); returns
// whether any was painted. A fast drag, or one slowed by the beep of each
// cell, thus leaves no gaps.
bool paint_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int step_x = x1 > x0 ? 1 : -1, step_y = y1 > y0 ? 1 : -1;
  int err = dx - dy, x = x0, y = y0;
  bool painted = false;
  for (;;) {
    if (in_cave(int16_t(x), int16_t(y))) {
      CAVE[y * CAVE_LX + x] = uint8_t(SELECTED);
      painted = true;
    }
    if (x == x1 && y == y1) return painted;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += step_x;
    }
    if (e2 < dx) {
      err += dx;
      y += step_y;
    }
  }
}

// The cell under the hot spot for a rectangle: the pointer over the panel
// counts as the view's last column.
void area_cell(int16_t* x, int16_t* y) {
  *x = int16_t(SX + (LMOUSEX < 240 ? LMOUSEX : 239) / 20);
  *y = int16_t(SY + LMOUSEY / 20);
}

// The rectangle from the press to the pointer, clipped to the cave: false
// when none of it is in the cave.
bool drag_rect(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1) {
  *x0 = drag_x0 < drag_x1 ? drag_x0 : drag_x1;
  *x1 = drag_x0 < drag_x1 ? drag_x1 : drag_x0;
  *y0 = drag_y0 < drag_y1 ? drag_y0 : drag_y1;
  *y1 = drag_y0 < drag_y1 ? drag_y1 : drag_y0;
  if (*x0 < 0) *x0 = 0;
  if (*y0 < 0) *y0 = 0;
  if (*x1 > CAVE_LX - 1) *x1 = int16_t(CAVE_LX - 1);
  if (*y1 > CAVE_LY - 1) *y1 = int16_t(CAVE_LY - 1);
  return *x0 <= *x1 && *y0 <= *y1;
}

// While a rectangle is being marked: its outline over the view, in colours
// 14 (yellow) to fill and 15 (orange in the game's palette) to copy.
void draw_drag_frame() {
  if (drag != Drag::Fill && drag != Drag::Copy) return;
  int16_t x0, y0, x1, y1;
  if (!drag_rect(&x0, &y0, &x1, &y1)) return;
  const uint8_t colour = drag == Drag::Fill ? 14 : 15;
  const int left = (x0 - SX) * 20, top = (y0 - SY) * 20;
  const int right = (x1 - SX) * 20 + 19, bottom = (y1 - SY) * 20 + 19;
  const int cl = left < 0 ? 0 : left, cr = right > 239 ? 239 : right;
  const int ct = top < 0 ? 0 : top, cb = bottom > 199 ? 199 : bottom;
  if (cl > cr || ct > cb) return;
  if (top >= 0) HLINE13(int16_t(cl), int16_t(top), int16_t(cr - cl + 1), colour);
  if (bottom <= 199) HLINE13(int16_t(cl), int16_t(bottom), int16_t(cr - cl + 1), colour);
  if (left >= 0) VLINE13(int16_t(left), int16_t(ct), int16_t(cb - ct + 1), colour);
  if (right <= 239) VLINE13(int16_t(right), int16_t(ct), int16_t(cb - ct + 1), colour);
}

// The release of a rectangle: fill it with SELECTED, or copy it.
void finish_area() {
  const Drag was = drag;
  drag = Drag::None;
  int16_t x0, y0, x1, y1;
  if (!drag_rect(&x0, &y0, &x1, &y1)) return;
  if (was == Drag::Fill) {
    undo_begin();
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) CAVE[y * CAVE_LX + x] = uint8_t(SELECTED);
    undo_end();
  } else {
    clip_w = int16_t(x1 - x0 + 1);
    clip_h = int16_t(y1 - y0 + 1);
    clip.clear();
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) clip.push_back(CAVE[y * CAVE_LX + x]);
  }
  erase_cursor();
  beep_if_sound();
}

// v: the copy with its top-left corner at the cell under the hot spot, as
// much of it as the cave holds.
void paste() {
  int16_t ax, ay;
  if (clip.empty() || !hot_cell(&ax, &ay)) return;
  undo_begin();
  for (int y = 0; y < clip_h; ++y)
    for (int x = 0; x < clip_w; ++x)
      if (in_cave(int16_t(ax + x), int16_t(ay + y)))
        CAVE[(ay + y) * CAVE_LX + ax + x] = clip[size_t(y) * size_t(clip_w) + size_t(x)];
  undo_end();
  erase_cursor();
  beep_if_sound();
}

// A stroke ends when the left button is let go (or does something else).
void end_stroke() {
  if (drag == Drag::Paint) undo_end();
  drag = Drag::None;
}

// ---------------------------------------------------------------- screens of their own

// F1: the keys and the mouse on one screen, until a key is pressed.
void help_screen() {
  static const char* const lines[] = {
      "--- Editeur de niveaux: aide ---",
      "",
      "Souris, bouton gauche:",
      " clic sur la palette: choisir un bloc",
      " clic, glisser: peindre le bloc choisi",
      " Maj+glisser: remplir le rectangle",
      " Ctrl+glisser: copier le rectangle",
      "Bouton droit: centrer la vue",
      "LOAD SAVE NEW EXIT PARAMS: les boutons",
      "",
      ("Fl\x8a"
       "ches: d\x82placer la vue d'une case"),
      ("8 2 4 6 (ou pav\x82"
       " num.): de cinq cases"),
      "t: un tour du jeu     F4: son",
      "d: compter les diamants (D1)",
      "e: remplir le niveau du bloc choisi",
      "f: chercher le bloc (Fin!: reprend)",
      "v: coller la copie sous le curseur",
      "Ctrl+Z: annuler       Ctrl+Y: refaire",
      "p: essayer (Echap: retour) r: Solvable?",
      "Tab: tout le niveau   g: la grille",
      "F1: cette aide        Echap: menu",
      "Echap dans une question: l'annuler",
      "",
      "Pressez une touche SVP...",
  };

  erase_cursor();
  uint8_t ink, paper;
  readable_colours(PAL, &ink, &paper);
  PUTBAR13(0, 0, 320, 200, paper);
  SETCOLOR13(ink, paper);
  int16_t y = 8;
  for (const char* line : lines) {
    write_at(4, y, line);
    y = int16_t(y + 8);
  }
  wait_for_key();
  PUTBAR13(0, 0, 320, 200, 0);
  SETCOLOR13(15, 0);
  draw_panel();
  full_redraw();
}

// p: the cave being edited played as a game, with the game's own loop and
// the options of the menu; the cave, its size, counts and view come back as
// they were before it.
void test_play() {
  const level_findings f = check_level();
  const bool two = PLAYERS == 2;
  const char* missing = f.starts1 == 0          ? "Pas de d\x82part (START1)!"
                        : two && f.starts2 == 0 ? "Pas de d\x82part (START2)!"
                        : !two && f.exits == 0  ? "Pas de sortie!"
                                                : nullptr;
  if (missing) {
    BEEP();
    erase_cursor();
    dialogue_box();
    write_at(12, 12, "---Essai---");
    write_at(12, 28, missing);
    write_at(12, 44, "Pressez une touche SVP...");
    wait_for_key();
    full_redraw();
    return;
  }
  end_stroke();
  static uint8_t cells[CAVE_SIZE];
  static char name[sizeof LEVELNAME];
  std::memcpy(cells, CAVE, sizeof cells);
  std::memcpy(name, LEVELNAME, sizeof name);
  const int16_t lx = CAVE_LX, ly = CAVE_LY, sx = SX, sy = SY, scx = SCX, scy = SCY;
  const uint16_t d1 = NRDIAM1, d2 = NRDIAM2;
  erase_cursor();
  FADEOUT(PAL3);
  SCROLLING_TYPE = saved_scrolling;
  COPYSTR("Essai", LEVELNAME);
  RUN_GAME();
  std::memcpy(CAVE, cells, sizeof cells);
  std::memcpy(LEVELNAME, name, sizeof name);
  CAVE_LX = lx;
  CAVE_LY = ly;
  SX = sx;
  SY = sy;
  SCX = scx;
  SCY = scy;
  NRDIAM1 = d1;
  NRDIAM2 = d2;
  enter_screen();  // the game has faded its screen out

  buttons_wait_release = true;
  CLEARKEY();
}

}  // namespace editor
