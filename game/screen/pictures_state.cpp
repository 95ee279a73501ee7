// The picture buffers, palettes and menu-widget state, with the values the
// program starts with.
#include "screen/pictures.h"

palette256 PAL, PAL1, PAL2, PAL3, SHIFT;
rgb YELLOW = {63, 63, 0}, BLUE = {0, 0, 63};
uint8_t* SPR[40];
uint8_t MSTAR[404], MCURS[404], MBACK[404];
uint8_t* MENUBLK[5];
uint8_t* MENUBACK;
const uint16_t MENUBLK_LX[5] = {169, 159, 65, 105, 63};
const uint16_t MENUBLK_LY[5] = {14, 14, 18, 17, 15};

int16_t NORMC = 8, NORMB = 256, SELECTC = 7, SELECTB = 256;
uint8_t STRANGE_KEY;
uint16_t STRANGE_KEYW;
int16_t STRANGE_CHOOSE;
uint8_t U_FLAG;
uint16_t MOUSEB;
const char* STR_MEN;
char AFFIT[256];
