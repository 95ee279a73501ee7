// Pictures: the VGI loaders, the nearest-colour search and the gamma
// correction of the game palette.
//
// A VGI file is a marker byte 1, the 16-bit width and height (little-endian),
// a 768-byte palette (r, g, b, 0..63) and width x height pixel bytes row by
// row. Bytes 1..4 are the header of a block bitmap, so a block file without
// its marker and palette is a block.
#include <cstdint>

#include "screen/pictures.h"
#include "cave/engine.h"
#include "host/host.h"
#include "base/settings.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

constexpr uint8_t kOpenMode = 0x92;  // read and write, deny others, not inherited

// Reads count bytes in pieces the 16-bit READH can take; the number read.
uint32_t read_all(DOSFILE h, uint32_t count, uint8_t* dest) {
  uint32_t done = 0;
  while (done < count) {
    uint32_t left = count - done;
    uint16_t piece = left > 0x8000 ? 0x8000 : uint16_t(left);
    uint16_t got = READH(h, piece, dest + done);
    done += got;
    if (got < piece) break;
  }
  return done;
}

// Opens a VGI file and reads its marker and size. 0 (file closed) when the file
// cannot be opened, does not start with the marker 1 or ends inside the size.
DOSFILE open_vgi(const char* name, uint16_t* lx, uint16_t* ly) {
  DOSFILE h = OPENH(name, kOpenMode);
  if (!h) return 0;
  uint8_t head[4];
  if (GETBYTEH(h) != 1 || READH(h, 4, head) != 4) {
    CLOSEH(h);
    return 0;
  }
  *lx = uint16_t(head[0] | head[1] << 8);
  *ly = uint16_t(head[2] | head[3] << 8);
  return h;
}

}  // namespace

int16_t _ABS(int16_t n) {
  return n < 0 ? int16_t(-n) : n;
}

uint16_t FINDNEAREST(int16_t beg, int16_t end, const palette256 pal, uint8_t r, uint8_t g,
                     uint8_t b) {
  uint16_t best = 65535, result = 0;
  // A palette has 256 entries; indices outside it are never looked at.
  int32_t from = beg < 0 ? 0 : beg, to = end > 255 ? 255 : end;
  for (int32_t n = from; n <= to; n++) {
    uint16_t d = uint16_t(_ABS(int16_t(r - pal[n].r)) + _ABS(int16_t(g - pal[n].g)) +
                          _ABS(int16_t(b - pal[n].b)));
    if (d < best) {
      best = d;
      result = uint16_t(n);
    }
  }
  return result;
}

int16_t LOAD_BLOCK13(const char* name, uint16_t lx, uint16_t ly, uint8_t* dest, palette256 pal) {
  uint16_t w, h;
  DOSFILE f = open_vgi(name, &w, &h);
  if (!f) return -1;
  // The header goes into dest with the pixels; a picture larger than the room
  // the caller has (lx x ly) would make every later blit of it run past the
  // buffer, so it is refused like a damaged file.
  const uint32_t count = uint32_t(lx) * ly;
  if (uint32_t(w) * h > count) {
    CLOSEH(f);
    return -1;
  }
  SET_BLK_SIZE(dest, w, h);
  if (READH(f, 768, pal) != 768 || read_all(f, count, dest + 4) != count) {
    CLOSEH(f);
    return -1;
  }
  CLOSEH(f);
  return 0;
}

int16_t LOAD_VGI320200(const char* name, palette256 pal) {
  uint16_t w, h;
  DOSFILE f = open_vgi(name, &w, &h);
  if (!f) return -1;
  READH(f, 768, pal);
  SETALLPAL(pal);
  // The pixels go into the screen memory from its first byte on; a picture of
  // more than 64 KiB fills the segment and the rest of it is not read.
  uint32_t count = uint32_t(w) * h;
  if (count > sizeof host::VGA) count = sizeof host::VGA;
  read_all(f, count, host::VGA);
  CLOSEH(f);
  return 0;
}

int16_t LOAD_VGI(const char* name, int16_t tx, int16_t ty, palette256 pal) {
  uint16_t w, h;
  DOSFILE f = open_vgi(name, &w, &h);
  if (!f) return -1;
  READH(f, 768, pal);
  SETALLPAL(pal);
  uint8_t row[0x8000];
  for (int32_t y = ty; y < int32_t(ty) + h && y < 200; y++) {
    // Rows above the screen are read and dropped; a file that ends early
    // draws what it has.
    bool short_row = false;
    for (uint32_t x0 = 0; x0 < w && !short_row; x0 += sizeof row) {
      uint32_t piece = w - x0 < sizeof row ? w - x0 : sizeof row;
      uint16_t got = READH(f, uint16_t(piece), row);
      short_row = got < piece;
      if (y < 0) continue;
      for (uint32_t i = 0; i < got; i++) {
        int32_t x = tx + int32_t(x0 + i);
        if (row[i] != 0 && x >= 0 && x < 320) SETPIX13(int16_t(x), int16_t(y), row[i]);
      }
    }
    if (short_row) break;
  }
  CLOSEH(f);
  return 0;
}

void GAMMA_CORRECTION() {
  // GAMMA is a divisor in percent; 0 would divide by zero and means "no
  // correction", as 100 does.
  const int16_t gamma = GAMMA == 0 ? 100 : GAMMA;
  for (rgb& e : PAL) {
    for (uint8_t* c : {&e.r, &e.g, &e.b}) {
      int16_t v = int16_t(int16_t(*c * 100) / gamma);
      *c = uint8_t(v < 0 ? 0 : v > 63 ? 63 : v);
    }
  }
}

const uint8_t* CELL_BLOCK(uint8_t cell) {
  const uint8_t code = cell & CODE_MASK;
  // Codes without a picture of their own (a level file may hold any byte)
  // look like the indestructible wall they behave like.
  if (code < 40 && SPR[code] != nullptr) return SPR[code];
  return SPR[STEEL_WALL];
}
