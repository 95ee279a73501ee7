// Palettes, fades and the retrace. Loading the colour table is writing
// host::DAC; the host shows the surface through it. The retrace wait is the
// game's only clock: 70 waits a second.
#include <cstring>

#include "host/host.h"
#include "platform/zor_vgaf.h"

static_assert(sizeof(palette256) == 768, "a palette is 768 bytes");

void SETALLPAL(const palette256 pal) {
  std::memcpy(host::DAC, pal, 768);
}

void GETALLPAL(palette256 pal) {
  std::memcpy(pal, host::DAC, 768);
}

void CLEARALLPAL(palette256 pal) {
  std::memset(pal, 0, 768);
}

void COPYALLPAL(const palette256 src, palette256 dest) {
  std::memmove(dest, src, 768);
}

void ROTPAL(palette256 pal, int16_t beg, int16_t end, int16_t n, rgb* temp) {
  int32_t len = int32_t(end) - beg;
  // Only 0 < n <= end - beg inside the table turns anything; other values
  // would read or write outside the palette and do nothing.
  if (n <= 0 || beg < 0 || end > 256 || n > len) return;
  std::memcpy(temp, pal + (end - n), size_t(n) * sizeof(rgb));
  std::memmove(pal + beg + n, pal + beg, size_t(len - n) * sizeof(rgb));
  std::memcpy(pal + beg, temp, size_t(n) * sizeof(rgb));
}

void SCREENOFF() {
  host::screen_on = false;
}

void SCREENON() {
  host::screen_on = true;
}
