// host_events.cpp - the input event queue that script events and live input
// share, ordered by frame; its delivery at every input point, the end of a
// script that has run out, and the --record file that every delivered event
// is written to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>

#include "host/backend.h"
#include "host/host.h"
#include "host/netplay.h"

namespace host::detail {

namespace {
std::deque<ScriptEvent> g_events;
bool g_script_given = false;
bool g_delivered_this_point = false;
// The --record file: written a whole line at a time, without a buffer, so
// the file is a script that replays at every moment. A line the system
// refuses is taken back out, and recording stops.
int g_record = -1;
std::string g_record_path;
long long g_record_size = 0;  // bytes of whole lines in the file
long g_record_events = 0;

bool record_line(const std::string& line) {
  size_t written = 0;
  if (write_all(g_record, line.data(), line.size(), -1, &written)) {
    g_record_size += static_cast<long long>(line.size());
    return true;
  }
  int err = errno;
  if (written != 0 && ::ftruncate(g_record, g_record_size) != 0) {
    // Cannot take the part line back: end it, so the file still parses.
    if (::write(g_record, "\n", 1) < 0) {
    }
  }
  ::close(g_record);
  g_record = -1;
  errno = err;
  return false;
}

void record_failed(int err) {
  output_lost("the session record", g_record_path, err,
              "the first " + std::to_string(g_record_events) + " events, a script that replays");
}
}  // namespace

bool record_open(const std::string& path, const char* program) {
  g_record = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (g_record < 0) return false;
  g_record_path = path;
  g_record_size = 0;
  g_record_events = 0;
  if (!record_line(std::string("# ") + program +
                   " session recorded by --record; replay with --script\n")) {
    int err = errno;
    struct stat st;
    // The program does not start: leave no file behind (a device such as
    // /dev/full stays). record_line has closed the file.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    errno = err;
    return false;
  }
  return true;
}

void record_close() {
  if (g_record < 0) return;
  if (!record_line("# session ended at frame " + std::to_string(frame_count()) + "\n")) {
    record_failed(errno);
    return;
  }
  if (::close(g_record) != 0) record_failed(errno);
  g_record = -1;
}

void load_script(std::vector<ScriptEvent> events) {
  g_script_given = true;
  for (auto& e : events) g_events.push_back(std::move(e));
}

bool script_given() {
  return g_script_given;
}

void queue_live_event(ScriptEvent ev, uint32_t min_frame) {
  ev.frame = std::max(frame_count() + 1, min_frame);
  ev.line = 0;
  auto it = std::upper_bound(g_events.begin(), g_events.end(), ev.frame,
                             [](uint32_t f, const ScriptEvent& e) { return f < e.frame; });
  g_events.insert(it, std::move(ev));
}

namespace {
uint32_t g_key_press_due[0x200];  // by key: the frame its last press is due
}  // namespace

void queue_live_key(ScriptEvent ev) {
  uint32_t& due = g_key_press_due[ev.key & 0x1FF];
  if (ev.down) {
    due = frame_count() + 1;
    queue_live_event(std::move(ev));
  } else {
    queue_live_event(std::move(ev), due + 1);
  }
}

namespace {
struct LivePointer {
  int x = -1, y = -1;
  uint16_t buttons = 0;     // as last queued
  uint16_t held = 0;        // as last seen
  uint32_t button_due = 0;  // the frame the last press is due
  uint32_t last_due = 0;    // the frame the last pointer event is due
} g_pointer;
}  // namespace

void queue_live_pointer(int x, int y, uint16_t buttons) {
  x = std::clamp(x, 0, 639);
  y = std::clamp(y, 0, 199);
  const uint16_t released = g_pointer.held & ~buttons;
  const uint16_t pressed = buttons & ~g_pointer.held;
  g_pointer.held = buttons;
  if (x == g_pointer.x && y == g_pointer.y && buttons == g_pointer.buttons) return;
  g_pointer.x = x;
  g_pointer.y = y;
  g_pointer.buttons = buttons;
  if (!mouse_present()) return;
  ScriptEvent ev;
  ev.kind = ScriptEvent::Mouse;
  ev.x = static_cast<int16_t>(x);
  ev.y = static_cast<int16_t>(y);
  ev.buttons = buttons;
  uint32_t min_frame = released ? g_pointer.button_due + 1 : 0;
  min_frame = std::max(min_frame, g_pointer.last_due);
  queue_live_event(ev, min_frame);
  g_pointer.last_due = std::max(frame_count() + 1, min_frame);
  if (pressed) g_pointer.button_due = g_pointer.last_due;
}

bool attach_layout_char(uint8_t cp850) {
  for (auto it = g_events.rbegin(); it != g_events.rend(); ++it) {
    if (it->line != 0 || it->kind != ScriptEvent::Key) continue;  // script events
    if (!it->down) continue;  // a release between: look further back
    if (it->ch != 0 || it->no_char) return false;
    it->ch = cp850;
    return true;
  }
  return false;
}

void feed_key_event(uint16_t key, bool down, uint8_t layout_char, uint8_t layout_char2,
                    bool no_char) {
  // Pause sends its whole sequence when pressed and nothing when released.
  if (key == kPauseKey) {
    if (down)
      for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) feed_keyboard_byte(b);
    return;
  }
  if (key & kExtended) feed_keyboard_byte(0xE0);
  if (down && layout_char != 0) feed_key_char(layout_char);
  if (down && layout_char != 0 && layout_char2 != 0) feed_key_char2(layout_char2);
  if (down && no_char) feed_key_no_char();
  feed_keyboard_byte(static_cast<uint8_t>((key & 0x7F) | (down ? 0 : 0x80)));
}

void deliver_event(const ScriptEvent& ev) {
  g_delivered_this_point = true;
  if (g_record >= 0) {
    if (record_line(format_event(ev) + "\n"))
      g_record_events++;
    else
      record_failed(errno);
  }
  switch (ev.kind) {
    case ScriptEvent::Key:
      feed_key_event(ev.key, ev.down, ev.ch, ev.ch2, ev.no_char);
      break;
    case ScriptEvent::Mouse:
      set_mouse_state(ev.x, ev.y, ev.buttons);
      break;
    case ScriptEvent::Shot:
      if (!save_screenshot(ev.path.c_str()))
        output_lost(("the screenshot of script line " + std::to_string(ev.line)).c_str(), ev.path,
                    errno, "");
      break;
    case ScriptEvent::Quit:
      exit_process(kExitScriptQuit);
    case ScriptEvent::Close:
      window_closed();
      break;
  }
}

bool take_queued_event(bool (*take)(const ScriptEvent&, void*), void* ctx, ScriptEvent* ev) {
  for (auto it = g_events.begin(); it != g_events.end(); ++it) {
    if (!take(*it, ctx)) continue;
    *ev = std::move(*it);
    g_events.erase(it);
    return true;
  }
  return false;
}

bool queued_close() {
  return std::any_of(g_events.begin(), g_events.end(),
                     [](const ScriptEvent& e) { return e.kind == ScriptEvent::Close; });
}

void deliver_due_events() {
  if (net::enabled()) {
    net::input_point();
    return;
  }
  uint32_t f = frame_count();
  while (!g_events.empty() && g_events.front().frame <= f) {
    ScriptEvent ev = std::move(g_events.front());
    g_events.pop_front();
    deliver_event(ev);
  }
}

void check_script_exhausted() {
  bool delivered = g_delivered_this_point;
  g_delivered_this_point = false;
  if (!g_script_given || delivered || !g_events.empty()) return;
  if (net::input_pending()) return;  // the other machine may still send some
  uint16_t code;
  if (key_queue_peek(&code)) return;  // a key still waits to be read
  std::fprintf(stderr,
               "%s: the script has no more input (frame %u) and the program is waiting for "
               "some; ending the run\n",
               program_name(), frame_count());
  exit_process(kExitScriptExhausted);
}

}  // namespace host::detail
