// The mouse as the DOS driver showed it: x in driver units (two per pixel in
// the 320-pixel mode, 0..639), y 0..199, button bits, and a rectangle the
// position is held in. Without a pointing device every read is 0.
#include "platform/zor_mous.h"

#include "host/host.h"

namespace {
bool mouse_on = false;
// The confining rectangle, both ends included; the driver's reset gives the
// whole screen.
int16_t frame_x1 = 0, frame_y1 = 0, frame_x2 = 639, frame_y2 = 199;

int16_t clamp(int16_t v, int16_t lo, int16_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

void read_mouse(int16_t* x, int16_t* y, uint16_t* b) {
  host::mouse_read(x, y, b);
  *x = clamp(*x, frame_x1, frame_x2);
  *y = clamp(*y, frame_y1, frame_y2);
}
}  // namespace

// Resets the driver: the whole screen becomes the frame again. A driver has no
// way to tell how many buttons a device has beyond left, right and middle.
uint16_t INITMOUSE() {
  mouse_on = host::mouse_present();
  frame_x1 = 0;
  frame_y1 = 0;
  frame_x2 = 639;
  frame_y2 = 199;
  return mouse_on ? 3 : 0;
}

uint16_t GETMOUSEX() {
  if (!mouse_on) return 0;
  int16_t x, y;
  uint16_t b;
  read_mouse(&x, &y, &b);
  return uint16_t(x);
}

uint16_t GETMOUSEY() {
  if (!mouse_on) return 0;
  int16_t x, y;
  uint16_t b;
  read_mouse(&x, &y, &b);
  return uint16_t(y);
}

uint16_t GETMOUSEB() {
  if (!mouse_on) return 0;
  int16_t x, y;
  uint16_t b;
  read_mouse(&x, &y, &b);
  return b;
}

// The driver takes the two ends of each range in either order.
void SETMOUSEFRAME(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!mouse_on) return;
  frame_x1 = x1 < x2 ? x1 : x2;
  frame_x2 = x1 < x2 ? x2 : x1;
  frame_y1 = y1 < y2 ? y1 : y2;
  frame_y2 = y1 < y2 ? y2 : y1;
}
