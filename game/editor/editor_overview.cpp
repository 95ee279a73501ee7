// The whole cave on one screen: the largest whole number of pixels a cell
// that fits 320 x 180 (the pointer's range), at least one, so a 150 x 150
// cave takes 150 x 150 pixels and a 64 x 40 one 256 x 160.
#include "editor/editor_overview.h"

#include "screen/pictures.h"
#include "cave/engine.h"
#include "screen/text.h"
#include "cave/view.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"

namespace {

int16_t cell_size() {
  int16_t by_x = int16_t(320 / CAVE_LX), by_y = int16_t(180 / CAVE_LY);
  int16_t n = by_x < by_y ? by_x : by_y;
  return n < 1 ? 1 : n;
}

void draw_map(int16_t n) {
  PUTBAR13(0, 0, 320, 200, 0);
  for (int32_t r = 0; r < CAVE_LY && r * n < 180; ++r)
    for (int32_t c = 0; c < CAVE_LX && c * n < 320; ++c) {
      const int16_t x = int16_t(c * n), y = int16_t(r * n);
      PUTBAR13(x, y, int16_t(x + n), int16_t(y + n), CAVE[r * CAVE_LX + c]);
    }
  // The part of the cave the editor's view shows.
  const int x0 = SX * n, y0 = SY * n, x1 = (SX + SCX) * n - 1, y1 = (SY + SCY) * n - 1;
  const int cl = x0 < 0 ? 0 : x0, cr = x1 > 319 ? 319 : x1;
  const int ct = y0 < 0 ? 0 : y0, cb = y1 > 179 ? 179 : y1;
  if (cl <= cr && ct <= cb) {
    if (y0 >= 0) HLINE13(int16_t(cl), int16_t(y0), int16_t(cr - cl + 1), 14);
    if (y1 <= 179) HLINE13(int16_t(cl), int16_t(y1), int16_t(cr - cl + 1), 14);
    if (x0 >= 0) VLINE13(int16_t(x0), int16_t(ct), int16_t(cb - ct + 1), 14);
    if (x1 <= 319) VLINE13(int16_t(x1), int16_t(ct), int16_t(cb - ct + 1), 14);
  }
  char line[48], number[8];
  COPYSTR(INTTOSTR(CAVE_LX, number), line);
  CATSTR(" x ", line);
  CATSTR(INTTOSTR(CAVE_LY, number), line);
  CATSTR("  Clic:aller  Tab/Echap:retour", line);
  SETCOLOR13(15, 0);
  write_at(0, 188, line);
}

}  // namespace

bool editor_overview(int16_t* x, int16_t* y) {
  const int16_t n = cell_size();
  draw_map(n);
  static uint8_t under[404];
  int16_t mx = -1, my = -1;
  bool drawn = false, pressed = GETMOUSEB() != 0;  // a held button counts once let go
  CLEARKEY();
  for (;;) {
    if (GETKEY() != 0) {
      const uint16_t key = WAITKEY();
      const uint8_t ch = uint8_t(key);
      if (ch == 9 || ch == 27) break;
      continue;
    }
    const int16_t px = int16_t(GETMOUSEX() / 2), py = int16_t(GETMOUSEY());
    const uint16_t b = GETMOUSEB();
    if (b == 0) pressed = false;
    if (b == 1 && !pressed) {
      const int16_t c = int16_t(px / n), r = int16_t(py / n);
      if (c < CAVE_LX && r < CAVE_LY) {
        if (drawn) F_PUTBLK13(mx, my, under);
        *x = c;
        *y = r;
        return true;
      }
      pressed = true;
    }
    if (px == mx && py == my) continue;
    if (drawn) F_PUTBLK13(mx, my, under);
    mx = px;
    my = py;
    GETBLK13(mx, my, int16_t(mx + 20), int16_t(my + 20), under);
    SPUTBLK13(mx, my, MCURS);
    drawn = true;
  }
  if (drawn) F_PUTBLK13(mx, my, under);
  return false;
}
