// GETSTR tells the host while it reads a line, so input devices without
// characters of their own (game pads) keep out of the text.
#include <gtest/gtest.h>

#include <vector>

#include "screen/menu.h"
#include "host/backend.h"
#include "host/host.h"
#include "platform/zor_v13.h"

namespace {

std::vector<bool> g_seen;  // text_entry() as each keyboard byte arrived
void sampler() {
  g_seen.push_back(host::text_entry());
  host::bios_keyboard_handler();
}

void queue_key(uint16_t key, bool down, uint32_t frame) {
  host::detail::ScriptEvent ev;
  ev.kind = host::detail::ScriptEvent::Key;
  ev.key = key;
  ev.down = down;
  host::detail::queue_live_event(ev, frame);
}

TEST(GetstrTextEntry, OnWhileTheLineIsReadOffOnceItIsEntered) {
  host::detail::keyboard_reset();
  SETFONTPTR13(FUTURA_FNT);
  g_seen.clear();
  host::set_keyboard_vector(sampler);
  const uint32_t f = host::frame_count();
  queue_key(0x1E, true, f + 2);  // a
  queue_key(0x1E, false, f + 3);
  queue_key(0x1C, true, f + 4);  // Enter
  EXPECT_FALSE(host::text_entry());
  GOXY13(12, 60);
  EXPECT_STREQ(GETSTR(5), "a");
  EXPECT_FALSE(host::text_entry());
  EXPECT_EQ(g_seen, (std::vector<bool>{true, true, true}));
  queue_key(0x1C, false, host::frame_count() + 1);
  host::wait_retrace();
  host::wait_retrace();
  EXPECT_EQ(g_seen.back(), false);  // the release of Enter comes after the line
  host::detail::keyboard_reset();
}

}  // namespace
