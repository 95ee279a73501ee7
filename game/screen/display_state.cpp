// The view state, with the values the program starts with.
#include "screen/display.h"

int16_t DISPLAY_TYPE = 1;
int16_t R_SX, R_SY;
int16_t SCROLL_DX, SCROLL_DY;
