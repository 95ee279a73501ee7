// Any bytes as what a terminal sends to setup: read all at once after a
// pause, they are all used and give key presses each released at once, with
// make codes a keyboard can send; read as they would arrive, one byte at a
// time, they give the very same keys, and no more than one reply string
// ever waits for the bytes after it.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/terminal_input.h"

using host::detail::parse_terminal_input;
using host::detail::ScriptEvent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> whole;
  if (parse_terminal_input(bytes, true, &whole) != size) std::abort();
  int held = 0;
  for (const ScriptEvent& e : whole) {
    if (e.kind != ScriptEvent::Key || (e.key & ~uint16_t(0x17f)) != 0) std::abort();
    held += e.down ? 1 : -1;
    if (held < 0) std::abort();
  }
  if (held != 0) std::abort();

  std::vector<ScriptEvent> trickle;
  std::string pending;
  for (char c : bytes) {
    pending += c;
    size_t used = parse_terminal_input(pending, false, &trickle);
    if (used > pending.size()) std::abort();
    pending.erase(0, used);
    // What waits for more is at most one escape sequence or reply string.
    if (pending.size() > host::detail::kMaxReplyString) std::abort();
  }
  parse_terminal_input(pending, true, &trickle);
  if (trickle.size() != whole.size()) std::abort();
  for (size_t i = 0; i < whole.size(); ++i)
    if (trickle[i].key != whole[i].key || trickle[i].down != whole[i].down ||
        trickle[i].ch != whole[i].ch)
      std::abort();
  return 0;
}
