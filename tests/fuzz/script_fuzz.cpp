// Any bytes as a headless script: parse_script either refuses it with a
// message naming a line, or gives events in time order whose lines, written
// back with format_event, parse to the same events.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/script.h"

using host::detail::ScriptEvent;

namespace {
bool same(const ScriptEvent& a, const ScriptEvent& b) {
  return a.frame == b.frame && a.kind == b.kind && a.key == b.key && a.down == b.down &&
         a.ch == b.ch && a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.path == b.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!host::detail::parse_script(text, "/base", &events, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  uint32_t last = 0;
  std::string again;
  for (const ScriptEvent& ev : events) {
    if (ev.frame < last) std::abort();  // frames never go backwards
    last = ev.frame;
    if (ev.kind == ScriptEvent::Key && (ev.key & ~host::detail::kExtended) > 0x7f) std::abort();
    if (ev.kind == ScriptEvent::Mouse && (ev.x < 0 || ev.x > 639 || ev.y < 0 || ev.y > 199))
      std::abort();
    again += host::detail::format_event(ev);
    again += '\n';
  }
  std::vector<ScriptEvent> back;
  if (!host::detail::parse_script(again, "/base", &back, &error)) std::abort();
  if (back.size() != events.size()) std::abort();
  for (size_t i = 0; i < events.size(); ++i)
    if (!same(events[i], back[i])) std::abort();
  return 0;
}
