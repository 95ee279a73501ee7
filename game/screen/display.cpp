// The cave views, drawn straight into the screen once per frame: the block
// view, the two-player split view, the overview map, and the smooth-scrolling
// block view. Nothing is cleared first; each call redraws every visible cell.
#include <cstring>

#include "screen/pictures.h"
#include "screen/display.h"
#include "screen/dozoom.h"
#include "cave/engine.h"
#include "host/host.h"
#include "base/settings.h"
#include "cave/players.h"
#include "platform/zor_v13.h"

namespace {

constexpr int BLOCK = 20;      // pixels per cell in the block views
constexpr int MAP_CELL = 3;    // pixels per cell on the map
constexpr int MAP_COLS = 106;  // whole map cells across the screen
constexpr int MAP_ROWS = 66;   // and down it

// Draws SCX cells of every row of the view with top-left cell (sx, sy) at
// screen x0, and after each row, when line_x >= 0, a 20-pixel line in
// colour 1 at line_x. The cell index steps by one per cell and by
// CAVE_LX - n per row.
void block_rows(int16_t sx, int16_t sy, int16_t ncols, int16_t x0, int16_t line_x) {
  const uint8_t* outside = CELL_BLOCK(STEEL_WALL);
  int32_t row_off = int32_t(sy) * CAVE_LX + sx;
  for (int16_t i = 0; i < SCY; ++i) {
    const int32_t r = int32_t(sy) + i;
    const int16_t y = int16_t(BLOCK * i);
    const bool row_in = r >= 0 && r < CAVE_LY;
    int32_t off = row_off;
    for (int16_t j = 0; j < ncols; ++j, ++off) {
      const int32_t c = int32_t(sx) + j;
      const uint8_t* b = row_in && c >= 0 && c < CAVE_LX ? CELL_BLOCK(CAVE[off]) : outside;
      if (b != nullptr) F_PUTBLK13(int16_t(x0 + BLOCK * j), y, b);
    }
    row_off += CAVE_LX;
    if (line_x >= 0) VLINE13(line_x, y, BLOCK, 1);
  }
}

// ---- smooth scrolling
//
// The view's top-left corner sits SCROLL_DX, SCROLL_DY pixels into cell
// (R_SX, R_SY) and glides pixel by pixel towards cell (SX, SY), which the
// game keeps on the player. The further behind it is, the more single-pixel
// steps it takes per frame, so it keeps up with a running player and settles
// gently when the player stops; a view more than a screen away jumps.

constexpr int32_t JUMP_X = 16 * BLOCK, JUMP_Y = 9 * BLOCK;

// One pixel towards the target position, carrying the wrap of the pixel
// offset (0..19) into the cell.
void scroll_step(int16_t& cell, int16_t& px, int16_t target) {
  const int32_t pos = int32_t(cell) * BLOCK + px, goal = int32_t(target) * BLOCK;
  if (pos < goal) {
    if (++px == BLOCK) {
      px = 0;
      ++cell;
    }
  } else if (pos > goal) {
    if (--px < 0) {
      px = BLOCK - 1;
      --cell;
    }
  }
}

void scroll_follow(int16_t& cell, int16_t& px, int16_t target, int32_t jump) {
  if (px < 0 || px >= BLOCK) px = 0;
  int32_t dist = int32_t(target) * BLOCK - (int32_t(cell) * BLOCK + px);
  if (dist < 0) dist = -dist;
  if (dist > jump) {
    cell = target;
    px = 0;
    return;
  }
  const int32_t steps = (dist + 5) / 6;  // a sixth of the distance, at least a pixel
  for (int32_t k = 0; k < steps; ++k) scroll_step(cell, px, target);
}

// Opaque blit clipped to columns 0..right-1 and rows 0..bottom-1.
void clipped_block(int32_t x, int32_t y, const uint8_t* b, int32_t right, int32_t bottom) {
  const int32_t lx = BLK_LX(b), ly = BLK_LY(b);
  const int32_t x1 = x < 0 ? 0 : x, x2 = x + lx > right ? right : x + lx;
  const int32_t y1 = y < 0 ? 0 : y, y2 = y + ly > bottom ? bottom : y + ly;
  if (x1 >= x2 || y1 >= y2) return;
  for (int32_t r = y1; r < y2; ++r) {
    std::memcpy(host::VGA + r * 320 + x1, b + 4 + (r - y) * lx + (x1 - x), size_t(x2 - x1));
  }
}

void smooth_view() {
  scroll_follow(R_SX, SCROLL_DX, SX, JUMP_X);
  scroll_follow(R_SY, SCROLL_DY, SY, JUMP_Y);
  const uint8_t* outside = CELL_BLOCK(STEEL_WALL);
  const int32_t right = SCX * BLOCK > 320 ? 320 : SCX * BLOCK;
  const int32_t bottom = SCY * BLOCK > 200 ? 200 : SCY * BLOCK;
  for (int32_t i = 0; i <= SCY; ++i) {
    const int32_t r = int32_t(R_SY) + i;
    for (int32_t j = 0; j <= SCX; ++j) {
      const int32_t c = int32_t(R_SX) + j;
      const bool in = r >= 0 && r < CAVE_LY && c >= 0 && c < CAVE_LX;
      const uint8_t* b = in ? CELL_BLOCK(CAVE[r * CAVE_LX + c]) : outside;
      if (b != nullptr)
        clipped_block(j * BLOCK - SCROLL_DX, i * BLOCK - SCROLL_DY, b, right, bottom);
    }
  }
}

}  // namespace

void SHOW_CAVE() {
  if (DISPLAY_TYPE == 2) {
    SHOW_MAP();
  } else if (SCROLLING_TYPE == 1) {
    smooth_view();
  } else if (SCROLLING_TYPE == 2) {
    ZOOM_EFFECT(0, 0, 160, 100, 0, 0, 319, 179);
  } else {
    block_rows(SX, SY, SCX, 0, -1);
  }
}

void SHOW_CAVE2() {
  if (DISPLAY_TYPE == 2) {
    SHOW_MAP();
    return;
  }
  if (SCROLLING_TYPE == 2) {
    SX = int16_t(J2X - 7);
    SY = int16_t(J2Y - 3);
    ZOOM_EFFECT(0, 0, 80, 90, 0, 0, 158, 179);
    SX = int16_t(J1X - 7);
    SY = int16_t(J1Y - 3);
    ZOOM_EFFECT(161, 0, 240, 90, 161, 0, 319, 179);
    VLINE13(159, 0, 180, 1);
    VLINE13(160, 0, 180, 1);
    return;
  }
  const int16_t h = int16_t(SCX >> 1);
  SX = int16_t(J2X - (SCX >> 2));
  SY = int16_t(J2Y - (SCY >> 1));
  block_rows(SX, SY, h, 0, int16_t(BLOCK * h - 1));
  SX = int16_t(J1X - (SCX >> 2));
  SY = int16_t(J1Y - (SCY >> 1));
  block_rows(SX, SY, h, int16_t(BLOCK * h), int16_t(BLOCK * h));
}

// Each cell a 3 x 3 square in the colour whose index is the whole cell byte.
// A cave wider than 106 or higher than 66 cells does not fit the screen: the
// map then shows the 106 x 66 cells around player 1, held inside the cave.
void SHOW_MAP() {
  int32_t c0 = 0, r0 = 0;
  int32_t nc = CAVE_LX, nr = CAVE_LY;
  if (nc > MAP_COLS) {
    nc = MAP_COLS;
    c0 = int32_t(J1X) - MAP_COLS / 2;
    if (c0 > CAVE_LX - MAP_COLS) c0 = CAVE_LX - MAP_COLS;
    if (c0 < 0) c0 = 0;
  }
  if (nr > MAP_ROWS) {
    nr = MAP_ROWS;
    r0 = int32_t(J1Y) - MAP_ROWS / 2;
    if (r0 > CAVE_LY - MAP_ROWS) r0 = CAVE_LY - MAP_ROWS;
    if (r0 < 0) r0 = 0;
  }
  for (int32_t r = 0; r < nr; ++r) {
    const uint8_t* row = CAVE + (r0 + r) * CAVE_LX + c0;
    const int16_t y = int16_t(MAP_CELL * r);
    for (int32_t c = 0; c < nc; ++c) {
      const int16_t x = int16_t(MAP_CELL * c);
      PUTBAR13(x, y, int16_t(x + MAP_CELL), int16_t(y + MAP_CELL), row[c]);
    }
  }
}
