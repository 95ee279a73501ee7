// The start-up loading of every picture: the star cursor (and with it the
// game palette), the block and menu buffers, the menu blocks, the 31 cave
// blocks with the colour adaptation of the loader modes and the progress, and
// the arrow cursor. A missing or damaged file ends the start-up with its
// message and code 1.
#include <cstdint>

#include "screen/pictures.h"
#include "shell/exit.h"
#include "shell/main.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mem.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

constexpr uint8_t kOpenMode = 0x92;  // read and write, deny others, not inherited
constexpr uint16_t kPixelsAt = 773;

// Assembles VGI_PATH + prefix + number + ".vgi" into STRBUF.
const char* picture_name(const char* prefix, int16_t number) {
  char digits[8];
  COPYSTR(VGI_PATH, STRBUF);
  CATSTR(prefix, STRBUF);
  CATSTR(INTTOSTR(number, digits), STRBUF);
  CATSTR(".vgi", STRBUF);
  return STRBUF;
}

const char* picture_name(const char* file) {
  COPYSTR(VGI_PATH, STRBUF);
  CATSTR(file, STRBUF);
  return STRBUF;
}

[[noreturn]] void cannot_load(const char* name, const char* tail) {
  DPRINT("\n\rImpossible de charger ");
  DPRINT(name);
  DPRINT(tail);
  FREE_AND_EXIT(1);
}

[[noreturn]] void out_of_memory() {
  DPRINT(
      "\n\rPas assez de m\x82"
      "moire conventionelle!");  // mémoire
  FREE_AND_EXIT(1);
}

// Mode 2: the block file gets the game palette and the adapted pixels, so that
// later runs can load it as it is. The new file is written beside the old one
// and renamed over it only when complete; the marker, the size and anything
// after the pixels are kept. False when the file could not be rewritten (it
// is then unchanged).
bool rewrite_block(const char* name, const uint8_t* header, const uint8_t* pixels) {
  DOSFILE old = OPENH(name, kOpenMode);
  if (!old) return false;
  DOSFILE h = CREATEH_SAFE(name);
  if (!h) {
    CLOSEH(old);
    return false;
  }
  const uint8_t marker = 1;
  bool ok = WRITEH(h, 1, &marker) == 1 && WRITEH(h, 4, header) == 4 && WRITEH(h, 768, PAL) == 768 &&
            WRITEH(h, 400, pixels) == 400;
  if (ok && SEEKH(old, kPixelsAt + 400, 0) == uint32_t(kPixelsAt + 400)) {
    uint8_t rest[512];
    uint16_t got;
    while (ok && (got = READH(old, sizeof rest, rest)) > 0) ok = WRITEH(h, got, rest) == got;
  }
  CLOSEH(old);
  if (!ok) {
    ABORTH(h);
    return false;
  }
  return COMMITH(h) == 1;
}

// The progress after "Chargement...": written over itself at the same place.
int16_t progress_x, progress_y;

void show_progress(int16_t n) {
  char digits[8];
  TGOXY(progress_x, progress_y);
  TCURS();
  DPRINT(INTTOSTR(int16_t(n * 100 / 31), digits));
  DPRINT("%");
}

}  // namespace

void LOAD_GAME_PICTURES() {
  // 1. The star cursor, whose palette is the game palette.
  if (LOAD_BLOCK13(picture_name("p_star.vgi"), 20, 20, MSTAR, PAL) != 0) {
    DPRINT("\n\rImpossible de charger p_star.vgi!");
    FREE_AND_EXIT(1);
  }
  // 2, 3. The block buffers, then those of the graphic menu.
  for (int16_t n = 0; n <= 30; n++) {
    SPR[n] = static_cast<uint8_t*>(DOSALLOC(26));
    if (!SPR[n]) out_of_memory();
    SET_BLK_SIZE(SPR[n], 20, 20);
  }
  if (MENU_TYPE == 1) {
    for (int16_t i = 0; i < 5; i++) {
      MENUBLK[i] = static_cast<uint8_t*>(
          DOSALLOC(uint16_t((uint32_t(MENUBLK_LX[i]) * MENUBLK_LY[i] + 4) / 16 + 1)));
      if (!MENUBLK[i]) out_of_memory();
      SET_BLK_SIZE(MENUBLK[i], MENUBLK_LX[i], MENUBLK_LY[i]);
    }
    MENUBACK = static_cast<uint8_t*>(DOSALLOC(451));
    if (!MENUBACK) out_of_memory();
  }
  // 4. The dark red of the game palette.
  PAL[255] = {40, 0, 0};
  // 5, 6. Any mode but 1 and 2 loads the blocks as they are, as mode 0 does.
  const uint8_t mode = (GFX_MODE == 1 || GFX_MODE == 2) ? GFX_MODE : 0;
  if (mode == 1) {
    // "=> Adaptation des couleurs activée..." / "=> (C'est LONG!)"
    DPRINT(
        "\n\r=> Adaptation des couleurs activ\x82"
        "e...\n\r=> (C'est LONG!)");
  } else if (mode == 2) {
    // "=> Adaptation définitive des couleurs activée..." / "=> (C'est très LONG!)"
    DPRINT(
        "\n\r=> Adaptation d\x82"
        "finitive des couleurs activ\x82"
        "e...\n\r=> (C'est tr\x8a"
        "s LONG!)");
  }
  DPRINT("\n\rChargement...");
  TGOTOCURS();
  progress_x = TGETX();
  progress_y = TGETY();
  // 7. The menu blocks.
  if (MENU_TYPE == 1) {
    for (int16_t i = 0; i < 5; i++) {
      const char* name = picture_name("p_m", i);
      if (LOAD_BLOCK13(name, MENUBLK_LX[i], MENUBLK_LY[i], MENUBLK[i], PAL3) != 0)
        cannot_load(name, "! (menu)");
    }
  }
  // 8, 9. The cave blocks, adapted to the game palette in modes 1 and 2.
  bool unwritten[31] = {};
  // With a data directory that cannot be written the adapted blocks stay in
  // memory: copies in the player's directory would be read first from then
  // on and hide the pictures of every later version of the game.
  const bool kept_in_memory = mode == 2 && writes_to_player_dir();
  for (int16_t n = 0; n <= 30; n++) {
    const char* name = picture_name("p", n);
    if (mode == 0) {
      if (LOAD_BLOCK13(name, 20, 20, SPR[n], PAL3) != 0) cannot_load(name, "!");
    } else {
      if (LOAD_BLOCK13(name, 20, 20, MCURS, PAL3) != 0) cannot_load(name, "!");
      for (int16_t i = 0; i < 4; i++) SPR[n][i] = MCURS[i];
      for (int16_t i = 4; i < 404; i++) {
        const rgb& c = PAL3[MCURS[i]];
        SPR[n][i] = uint8_t(FINDNEAREST(1, 255, PAL, c.r, c.g, c.b));
      }
      if (mode == 2 && !kept_in_memory) unwritten[n] = !rewrite_block(name, MCURS, SPR[n] + 4);
    }
    show_progress(n);
  }
  show_progress(31);
  if (kept_in_memory)
    DPRINT("\n\r=> Jeu en lecture seule: blocs adapt\x82s en m\x82moire seulement");  // adaptés,
                                                                                      // mémoire
  // A block file that could not be rewritten is named; this run uses its
  // adapted colours all the same.
  for (int16_t n = 0; n <= 30; n++) {
    if (!unwritten[n]) continue;
    DPRINT(
        "\n\r=> Impossible de r\x82\x82"
        "crire ");  // réécrire
    DPRINT(picture_name("p", n));
    DPRINT(" (fichier inchang\x82)");  // inchangé
  }
  // 10. The arrow cursor of the editor.
  if (LOAD_BLOCK13(picture_name("p_mouse.vgi"), 20, 20, MCURS, PAL3) != 0) {
    DPRINT("\n\rImpossible de charger p_mouse.vgi!");
    FREE_AND_EXIT(1);
  }
}
