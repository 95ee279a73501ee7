// The state of a game in progress, with the values the program starts with.
#include "rules.h"

int16_t J1X, J1Y, J2X, J2Y;
int16_t START1X, START1Y, START2X, START2Y;
int16_t PLX, PLY;
uint16_t RDIAM1, DIAM1;
int16_t TIME_FLAG;
uint16_t SHIFT_CNT;
uint8_t O_IS_FIRE = 1;
uint16_t KEY;
uint8_t CKEY;
char LEVELNAME[256];
uint16_t KEYREP1, KEYREP2;
uint8_t FACING1, FACING2;
int16_t FIRING1;
uint8_t OPEN1, OPEN2;
