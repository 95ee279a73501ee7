// The drawing surface and its blits. Every offset is a 16-bit value into the
// 64 KiB surface, exactly as the VGA segment was addressed: rows that run past
// column 319 continue on the next row, and a write past the visible 64000
// bytes lands in unseen memory instead of outside the buffer.
#include <cstring>

#include "host/host.h"
#include "platform/zor_v13.h"

namespace {
inline uint8_t* vga() {
  return host::VGA;
}
// Negative coordinates wrap modulo 65536 and are not rejected: (0, -1) gives 65216, which is 320
// bytes before the start.
inline uint16_t offset(int16_t x, int16_t y) {
  return uint16_t(uint16_t(y) * 320u + uint16_t(x));
}
}  // namespace

void CLEARSCR13(uint8_t colour) {
  std::memset(vga(), colour, 64000);
}

void SETPIX13(int16_t x, int16_t y, uint8_t colour) {
  // The unsigned casts turn negative values into large ones, so one comparison per axis rejects
  // both sides.
  if (uint16_t(x) >= 320 || uint16_t(y) >= 200) return;
  vga()[offset(x, y)] = colour;
}

// x2 and y2 are exclusive: x from 10 to 20 fills ten columns, and y2 <= y1 draws nothing.
void PUTBAR13(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  uint16_t w = uint16_t(x2 - x1);
  uint16_t d = offset(x1, y1);
  for (int16_t y = y1; y < y2; ++y) {
    for (uint16_t i = 0; i < w; ++i) vga()[uint16_t(d + i)] = colour;
    d = uint16_t(d + 320);
  }
}

void HLINE13(int16_t x, int16_t y, int16_t length, uint8_t colour) {
  uint16_t d = offset(x, y);
  if (length >= 0) {
    for (int16_t i = 0; i < length; ++i) vga()[uint16_t(d + i)] = colour;
  } else {
    // A negative length runs leftwards from x, itself included: -3 at x = 10 paints 10, 9 and 8.
    // The counter is 32-bit because 32768 does not fit in int16_t.
    for (int32_t i = 0; i < -int32_t(length); ++i) vga()[uint16_t(d - i)] = colour;
  }
}

void VLINE13(int16_t x, int16_t y, int16_t length, uint8_t colour) {
  uint16_t d = offset(x, y);
  int32_t n = length >= 0 ? length : -int32_t(length);
  int16_t step = length >= 0 ? 320 : -320;
  for (int32_t i = 0; i < n; ++i) {
    vga()[d] = colour;
    d = uint16_t(d + step);
  }
}

static void put_rows(int16_t x, int16_t y, const uint8_t* block) {
  uint16_t w = BLK_LX(block), h = BLK_LY(block);
  const uint8_t* src = block + 4;
  uint16_t d = offset(x, y);
  for (uint16_t r = 0; r < h; ++r) {
    // The sum is widened so that it can exceed 65536. With d = 65530 and w = 20 the row crosses
    // the end of the surface and is copied bytewise, wrapping to offset 0.
    if (uint32_t(d) + w <= 65536u) {
      std::memcpy(vga() + d, src, w);
    } else {
      for (uint16_t i = 0; i < w; ++i) vga()[uint16_t(d + i)] = src[i];
    }
    src += w;
    d = uint16_t(d + 320);
  }
}

void PUTBLK13(int16_t x, int16_t y, const uint8_t* block) {
  put_rows(x, y, block);
}

// The four-bytes-at-a-time copy has the same result as the plain one.
void F_PUTBLK13(int16_t x, int16_t y, const uint8_t* block) {
  put_rows(x, y, block);
}

// Draws with colour 0 as transparent and clips at the right and bottom edges only. At x = 310 a
// block 20 wide gets cols = 10 and skip = 10.
void SPUTBLK13(int16_t x, int16_t y, const uint8_t* block) {
  int16_t w = int16_t(BLK_LX(block)), h = int16_t(BLK_LY(block));
  int16_t cols = w, skip = 0, rows = h;
  int16_t excess = int16_t(x + w - 320);
  if (excess > 0) {
    cols = int16_t(w - excess);
    skip = excess;
  }
  excess = int16_t(y + h - 200);
  if (excess > 0) rows = int16_t(h - excess);
  if (cols <= 0 || rows <= 0) return;
  const uint8_t* src = block + 4;
  uint16_t d = offset(x, y);
  for (int16_t r = 0; r < rows; ++r) {
    for (int16_t c = 0; c < cols; ++c) {
      uint8_t v = *src++;
      if (v) vga()[uint16_t(d + c)] = v;
    }
    // Steps over the clipped columns so that src stands at the start of the block's next row.
    src += skip;
    d = uint16_t(d + 320);
  }
}

// dest must hold 4 + w * h bytes; the result has the layout PUTBLK13 reads.
void GETBLK13(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest) {
  uint16_t w = uint16_t(x2 - x1), h = uint16_t(y2 - y1);
  SET_BLK_SIZE(dest, w, h);
  uint8_t* out = dest + 4;
  uint16_t d = offset(x1, y1);
  for (uint16_t r = 0; r < h; ++r) {
    for (uint16_t i = 0; i < w; ++i) *out++ = vga()[uint16_t(d + i)];
    d = uint16_t(d + 320);
  }
}

void SCROLLSCRUP13(int16_t lines) {
  uint32_t n = uint32_t(uint16_t(lines)) * 320u;
  // From 200 lines up, and for negative counts, which become large when unsigned, the whole
  // picture is cleared.
  if (n > 64000u) n = 64000u;
  std::memmove(vga(), vga() + n, 64000u - n);
  std::memset(vga() + (64000u - n), 0, n);
}
