// The picture buffers and palettes, with the values the program starts with.
#include "screen/pictures.h"

palette256 PAL, PAL1, PAL2, PAL3, SHIFT;
rgb YELLOW = {63, 63, 0}, BLUE = {0, 0, 63};
uint8_t* SPR[40];
uint8_t MSTAR[404], MCURS[404], MBACK[404];
uint8_t* MENUBLK[5];
uint8_t* MENUBACK;
const uint16_t MENUBLK_LX[5] = {169, 159, 65, 105, 63};
const uint16_t MENUBLK_LY[5] = {14, 14, 18, 17, 15};
