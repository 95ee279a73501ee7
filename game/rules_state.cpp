// Player positions, shared with the engine (the hunting creatures follow
// player 1).
#include "rules.h"

int16_t J1X, J1Y, J2X, J2Y;
