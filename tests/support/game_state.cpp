/*
 * Copies the bytes of a listed set of the game's globals while the test program loads and writes
 * them back on request, so one test's changes do not reach the next. start_value pairs a global's
 * address with its bytes, g_start holds the pairs and reset_game_state walks them. The key table,
 * the pause flag and the key queue are outside the list and are cleared directly. A global in
 * neither group keeps what the last test left in it.
 */
#include "game_state.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "base/keyhand.h"
#include "base/settings.h"
#include "cave/players.h"
#include "cave/view.h"
#include "host/host.h"
#include "platform/zor_sb.h"
#include "play/rules.h"
#include "screen/display.h"
#include "screen/dozoom.h"
#include "screen/menu.h"

namespace gvtest {

namespace {

// A global and its bytes at start-up.
struct StartValue {
  // Points at the live global and owns nothing; globals last as long as the program, so it stays
  // valid.
  void* at;
  // Its length is the global's size, which lets the reset work without knowing the type.
  std::vector<unsigned char> bytes;
};

// Takes the global by reference, so an array keeps its type and sizeof covers all its elements,
// not a pointer to the first.
template <class T>
StartValue start_value(T& global) {
  // Raw byte copies are only defined for such types. A std::string added to the list fails to
  // build here instead of getting stale internals written back.
  static_assert(std::is_trivially_copyable_v<T>);
  StartValue v{&global, std::vector<unsigned char>(sizeof global)};
  std::memcpy(v.bytes.data(), &global, sizeof global);
  return v;
}

// Every global the reset puts back, as it is when the test program loads.
// They are all constant-initialised, so their start values are in place
// before this copy is made.
const std::vector<StartValue> g_start = {
    start_value(SOUND),
    start_value(SBLASTER),
    start_value(SBAUTODETECT),
    start_value(PLAYERS),
    start_value(SUPER_POWERS),
    start_value(_SPEED_),
    start_value(MM),
    start_value(BYEMESS),
    start_value(MENU_TYPE),
    start_value(GFX_MODE),
    start_value(STARTUP_KEYWAIT),
    start_value(GAMMA),
    start_value(GAME_NAME),
    start_value(ISHIFT),
    start_value(SHIFTBEG),
    start_value(SHIFTEND),
    start_value(SHIFT_SPEED),
    start_value(VGI_PATH),
    start_value(GVC_PATH),
    start_value(LEV_PATH),
    start_value(SOUNDS_PATH),
    start_value(MENU_X),
    start_value(MENU_Y),
    start_value(SCROLLING_TYPE),
    start_value(ZOOMFACTOR),
    start_value(J1X),
    start_value(J1Y),
    start_value(J2X),
    start_value(J2Y),
    start_value(START1X),
    start_value(START1Y),
    start_value(START2X),
    start_value(START2Y),
    start_value(RDIAM1),
    start_value(DIAM1),
    start_value(KEYREP1),
    start_value(KEYREP2),
    start_value(FACING1),
    start_value(FACING2),
    start_value(FIRING1),
    start_value(OPEN1),
    start_value(OPEN2),
    start_value(PLX),
    start_value(PLY),
    start_value(TIME_FLAG),
    start_value(SHIFT_CNT),
    start_value(O_IS_FIRE),
    start_value(KEY),
    start_value(CKEY),
    start_value(LEVELNAME),
    start_value(GAME_FRAMES),
    start_value(GAME_MOVES),
    start_value(STATUS_TIME),
    start_value(SX),
    start_value(SY),
    start_value(SCX),
    start_value(SCY),
    start_value(DISPLAY_TYPE),
    start_value(R_SX),
    start_value(R_SY),
    start_value(SCROLL_DX),
    start_value(SCROLL_DY),
    start_value(ZKEYPLUS),
    start_value(ZKEYMINUS),
    start_value(ZINCX),
    start_value(ZINCY),
    start_value(ZX),
    start_value(ZY),
    start_value(_VE_X1),
    start_value(_VE_Y1),
    start_value(_VE_X2),
    start_value(_VE_Y2),
    start_value(NORMC),
    start_value(NORMB),
    start_value(SELECTC),
    start_value(SELECTB),
    start_value(STRANGE_KEY),
    start_value(STRANGE_KEYW),
    start_value(STRANGE_CHOOSE),
    start_value(U_FLAG),
    start_value(MOUSEB),
    start_value(UP1),
    start_value(DN1),
    start_value(LT1),
    start_value(RT1),
    start_value(UP2),
    start_value(DN2),
    start_value(LT2),
    start_value(RT2),
    start_value(SB_ADR),
    start_value(SB_DMA),
    start_value(SB_IRQ),
    start_value(PROGRESS_KEPT),
    start_value(OPTIONS_KEPT),
    start_value(KEY_HELP),
    start_value(TEXT_MENU_BLANK),
};

}  // namespace

void reset_game_state() {
  for (const StartValue& v : g_start) std::memcpy(v.at, v.bytes.data(), v.bytes.size());
  for (auto& k : KEYSTAT) k = 0;
  PAUSE_KEY_SEEN = 0;
  // Keys still waiting would otherwise be read by the next test as its own input.
  host::key_queue_clear();
}

}  // namespace gvtest
