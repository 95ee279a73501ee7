// Where the views look, with the values the program starts with.
#include "cave/view.h"

int16_t SX = -1, SY = -1;
int16_t SCX = 16, SCY = 10;
