// The one- and two-player games without their picture: the game's start and
// step, the keys through the keyboard.
#include "simulate.h"

#include "cave/engine.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "platform/zor_bfnc.h"

namespace gvtool {

void feed_key(uint16_t key, bool down) {
  // The prefix has to go out before the code it modifies, on release as well as on press. Key
  // 0x148 sends SC_EXTENDED, then 0x48, with SC_RELEASE added when it goes up.
  if (key & kSimExtended) host::feed_keyboard_byte(SC_EXTENDED);
  host::feed_keyboard_byte(uint8_t((key & 0x7f) | (down ? 0 : SC_RELEASE)));
}

SimEnd simulate_game(const std::vector<SimKey>& keys, int last_frame,
                     const std::function<void(int, step_outcome)>& each_frame, bool two_players) {
  SimEnd r;
  SETKEYHAND();
  r.playable = two_players ? two_players_start() : one_player_start();
  size_t next = 0;
  for (int f = 0; r.playable && f <= last_frame; ++f) {
    // Only the head of the list is tested, so an event listed after a later one waits for it:
    // frames 5, 3 both arrive in frame 5.
    while (next < keys.size() && keys[next].frame <= f) {
      feed_key(keys[next].key, keys[next].down);
      ++next;
    }
    const step_outcome step = two_players ? two_players_step() : one_player_step();
    r.frame = f;
    if (DIE1 != 0 && r.death_frame < 0) r.death_frame = f;
    if (two_players && DIE2 != 0 && r.death2_frame < 0) r.death2_frame = f;
    // Called before the break, so the callback also sees the frame that ends the game.
    if (each_frame) each_frame(f, step);
    if (step != STEP_GO_ON) {
      r.end = step;
      break;
    }
  }
  REMOVEKEYHAND();
  return r;
}

}  // namespace gvtool
