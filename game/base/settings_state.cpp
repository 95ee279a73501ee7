// The shell state and the configuration settings, with the values the
// program starts with before game.cfg changes any of them.
#include "base/settings.h"

int16_t SOUND = 0;
int16_t SBLASTER = 0;
int16_t SBAUTODETECT = 1;
uint16_t PLAYERS = 1;
int16_t SUPER_POWERS = 0;
int16_t _SPEED_ = 6;
int16_t MM = 0;
int16_t BYEMESS = 0;
uint8_t MENU_TYPE = 0;
uint8_t GFX_MODE = 0;
uint8_t STARTUP_KEYWAIT = 1;
uint8_t EDITOR_INFO = 1;
uint8_t LEVEL_LIST = 1;
int16_t GAMMA = 100;
char GAME_NAME[32] = "Gravonite";
char STRBUF[512];

char LOADNAME[128];
char _ARGS[128];
uint8_t ISHIFT = 0;
uint16_t SHIFTBEG = 0, SHIFTEND = 0, SHIFT_SPEED = 30;
char VGI_PATH[64] = "gfx\\";
char GVC_PATH[64] = "levels\\";
char LEV_PATH[64] = "levels\\";
char SOUNDS_PATH[64] = "sounds\\";
uint16_t MENU_X[5] = {72, 78, 127, 106, 127};
uint16_t MENU_Y[5] = {57, 81, 105, 129, 153};
int16_t SCROLLING_TYPE = 0;
int32_t ZOOMFACTOR = 315;
uint8_t PROGRESS_KEPT = 1;
uint8_t OPTIONS_KEPT = 1;
uint8_t KEY_HELP = 1;
uint8_t TEXT_MENU_BLANK = 0;
