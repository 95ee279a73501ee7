// The players' state, with the values the program starts with.
#include "cave/players.h"

int16_t J1X, J1Y, J2X, J2Y;
int16_t START1X, START1Y, START2X, START2Y;
uint16_t RDIAM1, DIAM1;
uint16_t KEYREP1, KEYREP2;
uint8_t FACING1, FACING2;
int16_t FIRING1;
uint8_t OPEN1, OPEN2;
