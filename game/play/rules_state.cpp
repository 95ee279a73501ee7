// The state of a game in progress, with the values the program starts with.
#include "play/rules.h"

int16_t PLX, PLY;
int16_t TIME_FLAG;
uint16_t SHIFT_CNT;
uint8_t O_IS_FIRE = 1;
uint16_t KEY;
uint8_t CKEY;
char LEVELNAME[256];
uint32_t GAME_FRAMES, GAME_MOVES;
uint8_t STATUS_TIME;
