// The pause of a game, an extra: no tick, no move, no sound, the picture as
// it stands with "PAUSE" over the view.
#include "play/pause.h"

#include <initializer_list>

#include "base/keyhand.h"
#include "base/settings.h"
#include "host/host.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_sb.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"
#include "screen/keys_screen.h"

namespace {

constexpr uint8_t SCAN_P = 0x19;

// "p" pauses only while no player moves with the P key (keyboard.dat may
// bind it).
bool is_free_p(uint16_t key) {
  if ((key & 0xff) != 'p' || (key >> 8) != SCAN_P) return false;
  for (uint8_t b : {UP1, DN1, LT1, RT1, UP2, DN2, LT2, RT2})
    if (b == SCAN_P) return false;
  return true;
}

bool take_pause_key() {
  if (PAUSE_KEY_SEEN == 0) return false;
  PAUSE_KEY_SEEN = 0;
  return true;
}

}  // namespace

void silence_while_stopped() {
  HPNOSOUND();
  if (SBLASTER != 0) {
    // The card goes on with the frame's mix (a long one) unless it is given
    // a moment of silence in its place.
    static const uint8_t silence[64] = {
        128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
        128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
        128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
        128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128};
    SB_PLAYDMA(sizeof silence, silence);
  }
}

bool pause_if_asked(uint16_t key) {
  if (!take_pause_key() && !is_free_p(key)) return false;
  silence_while_stopped();
  // The view's middle row of text, over the cave (rows 0 to 179), in the
  // palette's white on its black.
  palette256 on_screen;
  GETALLPAL(on_screen);
  uint8_t ink, paper;
  readable_colours(on_screen, &ink, &paper);
  SETCOLOR13(ink, paper);
  GOXY13(0, 86);
  CAFFT13(" PAUSE ");
  host::set_game_paused(true);
  for (;;) {
    WAITRETRACE();
    if (take_pause_key()) break;
    const uint16_t k = GETKEY();
    if (k == 0) continue;
    WAITKEY();
    if (is_free_p(k)) break;
  }
  host::set_game_paused(false);
  return true;
}

bool key_help_if_asked(uint16_t key) {
  if (KEY_HELP == 0 || key != KEY_F1) return false;
  silence_while_stopped();
  KEYS_SCREEN();
  return true;
}
