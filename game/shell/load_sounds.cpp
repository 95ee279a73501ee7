// load_sounds.cpp - the start-up step that loads the two samples and takes
// the mixing buffer (the sample bank itself is sbsound.h's). The files are
// opened by their bare names, in the game directory.
#include "shell/exit.h"
#include "shell/main.h"
#include "base/sbsound.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mem.h"

void INITSOUNDS() {
  for (uint16_t n = 0; n < SOUNDS_LOADED; ++n) {
    const DOSFILE h = OPENH(SOUNDS[n].name, 0x92);
    if (!h) {
      DPRINT("\n\rErreur de chargement du fichier son ");
      DPRINT(SOUNDS[n].name);
      DPRINT("!\n\r");
      FREE_AND_EXIT(1);
    }
    const uint16_t len = uint16_t(SIZEH(h));  // at most 65535 bytes are used
    SOUNDS[n].data = static_cast<uint8_t*>(DOSALLOC(uint16_t(len / 16 + 1)));
    if (!SOUNDS[n].data) {
      CLOSEH(h);
      // "Pas assez de mémoire conventionelle pour le son!"
      DPRINT(
          "\n\rPas assez de m\x82"
          "moire conventionelle pour le son!");
      FREE_AND_EXIT(1);
    }
    SOUNDS[n].len = len;
    READH(h, len, SOUNDS[n].data);  // a short read leaves the rest zeroed
    CLOSEH(h);
  }
  SNDBUFFER = static_cast<uint8_t*>(DOSALLOC(SNDBUFFER_PARAGRAPHS));
  if (!SNDBUFFER) {
    // "Pas assez de mémoire conventionelle pour le buffer de mixage du son!"
    DPRINT(
        "\n\rPas assez de m\x82"
        "moire conventionelle pour le buffer de mixage du son!");
    FREE_AND_EXIT(1);
  }
  for (uint16_t i = 0; i < SOUNDSTABL_SLOTS; ++i) SOUNDSTABL[i] = -1;
}
