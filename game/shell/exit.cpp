// The single way out of the game once start-up has begun: gives back the
// block, menu and sample memory, shuts the sound card down and ends the
// process. It leaves the screen as it is; callers that want the text mode or a
// fade do that first.
#include "screen/pictures.h"
#include "shell/exit.h"
#include "host/host.h"
#include "base/settings.h"
#include "base/sbsound.h"
#include "platform/zor_mem.h"
#include "platform/zor_sb.h"

void FREE_AND_EXIT(int16_t exit_code) {
  for (int16_t n = 0; n <= 30; n++) {
    if (SPR[n]) DOSFREE(SPR[n]);
    SPR[n] = nullptr;
  }
  if (MENU_TYPE != 0) {
    for (uint8_t*& block : MENUBLK) {
      if (block) DOSFREE(block);
      block = nullptr;
    }
    if (MENUBACK) DOSFREE(MENUBACK);
    MENUBACK = nullptr;
  }
  if (SBLASTER != 0) {
    FREESOUNDS();
    SB_EXIT();
  }
  // Only the low 8 bits of the code reach the system.
  host::exit_process(exit_code & 0xFF);
}
