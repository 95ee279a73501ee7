// Machine checks. The game asks for an AT, a 386 and a VGA; every machine this
// program runs on is more than that, so the answers are the highest classes.
#include "platform/zor_sys.h"

uint16_t CHECK_TYPE() {
  return 2;
}  // AT
uint16_t CHECK_CPU() {
  return 3;
}  // 486 or later
uint16_t IS_VGA() {
  return 1;
}
