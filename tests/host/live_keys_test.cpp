// Keys as a backend hands them in (queue_live_key): each is due a frame after
// it arrived, and a release never comes in the frame of its press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"

namespace {

using host::detail::ScriptEvent;

std::string* g_seen;
// What reaches the keyboard interrupt, frame by frame: "E" the make code of
// E, "e" its release; "|" ends a frame.
void record_byte() {
  const uint8_t b = host::keyboard_port();
  const char c = (b & 0x7F) == 0x12 ? 'E' : (b & 0x7F) == 0x1E ? 'A' : '?';
  *g_seen += (b & 0x80) ? static_cast<char>(c + 32) : c;
}

void key(uint16_t code, bool down) {
  ScriptEvent ev;
  ev.kind = ScriptEvent::Key;
  ev.key = code;
  ev.down = down;
  host::detail::queue_live_key(ev);
}

constexpr uint16_t kE = 0x12, kA = 0x1E;

// Each case: the keys handed in before each frame (a string per frame: "E+"
// press, "E-" release), and what the program sees frame by frame.
struct Case {
  const char* name;
  std::vector<std::string> handed;
  std::string seen;
};

class LiveKeys : public ::testing::TestWithParam<Case> {};

TEST_P(LiveKeys, ArriveAFrameLaterAndATapLastsAFrame) {
  // What earlier tests left in the queue goes first.
  for (int i = 0; i < 3; i++) host::wait_retrace();
  host::detail::keyboard_reset();
  std::string seen;
  g_seen = &seen;
  host::set_keyboard_vector(record_byte);
  for (const std::string& frame : GetParam().handed) {
    for (size_t i = 0; i + 1 < frame.size(); i += 2)
      key(frame[i] == 'E' ? kE : kA, frame[i + 1] == '+');
    host::wait_retrace();
    seen += '|';
  }
  host::set_keyboard_vector(host::bios_keyboard_handler);
  EXPECT_EQ(seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveKeys,
                         ::testing::Values(
                             // Pressed and let go within one frame: down for the next frame, up
                             // in the one after.
                             Case{"Tap", {"E+E-", "", ""}, "E|e||"},
                             // Held over frames: the release comes a frame after it arrived, no
                             // later.
                             Case{"Hold", {"E+", "", "E-", "", ""}, "E||e|||"},
                             // Each key keeps its own count: A tapped while E is held.
                             Case{"TwoKeys", {"E+", "A+A-", "E-", ""}, "E|A|ae||"},
                             // Typematic repeat: the second press moves the release on again.
                             Case{"RepeatThenTap", {"E+", "E+E-", "", ""}, "E|E|e||"}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
