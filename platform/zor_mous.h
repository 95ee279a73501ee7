// zor_mous.h - the mouse: presence, position in driver coordinates (x doubled:
// 0..639 in the 320-pixel mode), buttons, and the confining rectangle.
//
// Owns: the presence flag and the frame. Without a mouse every read is 0.
#pragma once

#include <cstdint>

uint16_t INITMOUSE();
uint16_t GETMOUSEX();
uint16_t GETMOUSEY();
uint16_t GETMOUSEB();
void SETMOUSEFRAME(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
