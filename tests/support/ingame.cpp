/*
 * Drives the game's own code inside the test process through its global state. Scripted input is
 * moved onto the host's running frame count, while pictures, mode and font are set with the game's
 * own routines. Screen checks then draw text over host::VGA and compare, so the screen and font
 * must be set up first.
 */
#include "ingame.h"

#include "game_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "screen/display.h"
#include "shell/main.h"
#include "play/rules.h"
#include "platform/zor_v13.h"
#include "host/backend.h"
#include "host/script.h"

namespace gvtest {

void play_script(const std::string& relative, const std::string& dir) {
  const uint32_t now = host::frame_count();
  std::string text;
  size_t pos = 0;
  while (pos < relative.size()) {
    size_t end = relative.find('\n', pos);
    if (end == std::string::npos) end = relative.size();
    std::string line = relative.substr(pos, end - pos);
    pos = end + 1;
    // A line without '@' is skipped, not reported. With the clock at 100, "@5 press 0x1c" becomes
    // "@105 press 0x1c".
    const size_t at = line.find('@');
    if (at == std::string::npos) continue;
    const size_t sp = line.find(' ', at);
    const unsigned f = unsigned(std::stoul(line.substr(at + 1, sp - at - 1)));
    text += "@" + std::to_string(now + f) + line.substr(sp) + "\n";
  }
  std::vector<host::detail::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::detail::parse_script(text, dir, &events, &error)) << error;
  host::detail::load_script(std::move(events));
}

void load_shipped_pictures() {
  ASSERT_EQ(chdir(GV_DATA_DIR), 0);
  GFX_MODE = 0;
  MENU_TYPE = 0;
  LOAD_GAME_PICTURES();
}

void fresh_game_screen() {
  reset_game_state();
  SETV13();
  SETFONTPTR13(FUTURA_FNT);
}

bool shows_text(int16_t x, int16_t y, uint8_t fg, uint16_t bg, const char* s) {
  std::vector<uint8_t> before(host::VGA, host::VGA + 64000);
  GOXY13(x, y);
  SETCOLOR13(fg, bg);
  AFFT13(s);
  // All 320 x 200 bytes are compared, so a single changed pixel anywhere gives false.
  const bool same = std::memcmp(before.data(), host::VGA, 64000) == 0;
  std::memcpy(host::VGA, before.data(), 64000);
  return same;
}

bool shows_centred(int16_t y, uint8_t fg, uint16_t bg, const char* s) {
  // Characters count 8 pixels each: four of them start at (320 - 32) / 2 = 144.
  return shows_text(int16_t((320 - 8 * std::strlen(s)) / 2), y, fg, bg, s);
}

}  // namespace gvtest
