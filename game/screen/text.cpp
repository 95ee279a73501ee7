// The small helpers every screen of the shell and the editor writes with.
#include "screen/text.h"

#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"

void enter_graphics() {
  SETV13();
  SETFONTPTR13(FUTURA_FNT);
}

void centred_at(int16_t y, const char* s) {
  GOXY13(0, y);
  CAFFT13(s);
}

void write_at(int16_t x, int16_t y, const char* s) {
  GOXY13(x, y);
  AFFT13(s);
}

void wait_for_key() {
  CLEARKEY();
  WAITKEY();
}
