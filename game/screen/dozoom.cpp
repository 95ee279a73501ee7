// The zoomed cave view. The cells are laid over the screen in 16.16 fixed
// point so that neighbours share their edges exactly, and each block is
// stretched or shrunk to its cell by nearest-neighbour sampling in 12.20
// fixed point, clipped to a rectangle. Integer arithmetic only.
#include "screen/pictures.h"
#include "screen/dozoom.h"
#include "cave/engine.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "base/settings.h"
#include "cave/view.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"

int16_t ZKEYPLUS, ZKEYMINUS;
int32_t ZINCX, ZINCY;
int32_t ZX, ZY;
int32_t _VE_X1 = 0, _VE_Y1 = 0, _VE_X2 = 319, _VE_Y2 = 179;

namespace {

// 32-bit products that wrap instead of overflowing.
inline int32_t mul32(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) * uint32_t(b));
}

}  // namespace

void ZOOM_EFFECT(int16_t bx, int16_t by, int16_t cx, int16_t cy, int16_t x1, int16_t y1, int16_t x2,
                 int16_t y2) {
  _VE_X1 = x1;
  _VE_Y1 = y1;
  _VE_X2 = x2;
  _VE_Y2 = y2;

  // A held key does nothing for 8 calls, then changes the factor by 1 per
  // call for 8 calls, 2 for the next 8 ... up to 25 per call.
  if (KEYSTAT[SC_KP_PLUS] != 0) {
    ZOOMFACTOR = int32_t(uint32_t(ZOOMFACTOR) + uint32_t(ZKEYPLUS >> 3));
    if (ZKEYPLUS < 200) ++ZKEYPLUS;
  } else {
    ZKEYPLUS = 0;
  }
  if (KEYSTAT[SC_KP_MINUS] != 0) {
    ZOOMFACTOR = int32_t(uint32_t(ZOOMFACTOR) - uint32_t(ZKEYMINUS >> 3));
    if (ZKEYMINUS < 200) ++ZKEYMINUS;
  } else {
    ZKEYMINUS = 0;
  }
  if (ZOOMFACTOR < 25) ZOOMFACTOR = 25;
  if (ZOOMFACTOR > 32767) ZOOMFACTOR = 32767;
  if (KEYSTAT[SC_F5] != 0) ZOOMFACTOR = 1024;

  ZINCX = ZINCY = 1280 * ZOOMFACTOR;

  // Where the middle of the centre cell (SX + 7, SY + 3) falls unshifted, and
  // the shift that brings it to (cx, cy).
  const int32_t ox = bx + ((7 * ZINCX) >> 16) + ZINCX / 131072;
  const int32_t oy = by + ((3 * ZINCY) >> 16) + ZINCY / 131072;
  const int32_t dx = cx - ox, dy = cy - oy;

  // Start less than two cells before the origin so partly visible cells are
  // drawn too.
  const int32_t zx_init = _IMOD(mul32(dx, 65536), ZINCX) - ZINCX;
  const int32_t i_init = SX - 1 - _IDIV(mul32(dx, 65536), ZINCX);
  ZY = _IMOD(mul32(dy, 65536), ZINCY) - ZINCY;
  int32_t row = SY - 1 - _IDIV(mul32(dy, 65536), ZINCY);

  const uint8_t* outside = CELL_BLOCK(STEEL_WALL);
  int32_t ay = ZY >> 16;
  do {
    ZX = zx_init;
    int32_t col = i_init;
    const int32_t aoldy = ay;
    ZY += ZINCY;
    ay = ZY >> 16;
    const int32_t hei = ay - aoldy;
    const bool row_in = row >= 0 && row < CAVE_LY;
    const int32_t row_off = row * CAVE_LX;
    int32_t ax = ZX >> 16;
    do {
      const int32_t aoldx = ax;
      ZX += ZINCX;
      ax = ZX >> 16;
      const int32_t wid = ax - aoldx;
      const uint8_t* b =
          row_in && col >= 0 && col < CAVE_LX ? CELL_BLOCK(CAVE[row_off + col]) : outside;
      if (b != nullptr) PUTZBLK(bx + aoldx, by + aoldy, b, wid, hei);
      ++col;
    } while (ax < 320);
    ++row;
  } while (ay < 200);
}

void PUTZBLK(int32_t x, int32_t y, const uint8_t* block, int32_t wid, int32_t hei) {
  if (wid == 0 || hei == 0) return;
  if (y > _VE_Y2 || y + hei <= _VE_Y1 || x > _VE_X2 || x + wid <= _VE_X1) return;
  int32_t rows = hei, cols = wid;
  if (y + hei - 1 - _VE_Y2 > 0) rows -= y + hei - 1 - _VE_Y2;
  if (x + wid - 1 - _VE_X2 > 0) cols -= x + wid - 1 - _VE_X2;

  const uint32_t lx = BLK_LX(block), ly = BLK_LY(block);
  const uint32_t xstep = _DIV(lx << 20, uint32_t(wid));
  const uint32_t ystep = _DIV(ly << 20, uint32_t(hei));

  uint32_t racc = 0, cacc0 = 0;
  int32_t sy = y, sx = x;
  if (y < _VE_Y1) {
    const int32_t s = _VE_Y1 - y;
    rows -= s;
    racc = uint32_t(s) * ystep;
    sy = _VE_Y1;
  }
  if (x < _VE_X1) {
    const int32_t k = _VE_X1 - x;
    cols -= k;
    cacc0 = uint32_t(k) * xstep;
    sx = _VE_X1;
  }

  const uint8_t* src = block + 4;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* srow = src + (racc >> 20) * lx;
    uint16_t d = uint16_t(sy * 320 + sx);
    uint32_t cacc = cacc0;
    for (int32_t j = 0; j < cols; ++j) {
      host::VGA[d] = srow[cacc >> 20];
      d = uint16_t(d + 1);
      cacc += xstep;
    }
    racc += ystep;
    ++sy;
  }
}
