// The menu widget's state, with the values the program starts with.
#include "screen/menu.h"

int16_t NORMC = 8, NORMB = 256, SELECTC = 7, SELECTB = 256;
uint8_t STRANGE_KEY;
uint16_t STRANGE_KEYW;
int16_t STRANGE_CHOOSE;
uint8_t U_FLAG;
uint16_t MOUSEB;
const char* STR_MEN;
char AFFIT[256];
