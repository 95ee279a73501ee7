// hostdemo - a small program that exercises the host the way the game does:
// it draws sixteen colour bars into the surface, fades them in from black
// over 64 retraces, then reports every key code and mouse change on the
// console until Escape. Used by the host's end-to-end and window tests.
//
// Command tail words:
//   text        show a text screen instead of the bars
//   retrace     wait for the retrace in the input loop instead of idling
//   flash       every key turns the first bar white, the next black, and so
//               on (the window test of input latency watches it)
//   pace N      time N retrace waits, print the intervals' statistics, exit
//   idlepace N  time N idle polls, print how many a second went, exit
//   close       register a close handler that prints "closed" and exits 5
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

void say(const std::string& s) {
  host::console_mirror(s.data(), s.size());
}

bool has_word(const std::string& tail, const std::string& w) {
  return (" " + tail + " ").find(" " + w + " ") != std::string::npos;
}

void on_close() {
  say("closed\n");
  host::exit_process(5);
}

// The bars: column x shows colour x / 20; colour i fades to
// (4i, 63 - 4i, 32 + i) in DAC units.
void draw_bars() {
  host::video_mode = host::VideoMode::Graphics;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) host::VGA[y * 320 + x] = static_cast<uint8_t>(x / 20);
  std::memset(host::DAC, 0, sizeof host::DAC);
  uint8_t target[768] = {};
  for (int i = 0; i < 16; i++) {
    target[i * 3] = static_cast<uint8_t>(4 * i);
    target[i * 3 + 1] = static_cast<uint8_t>(63 - 4 * i);
    target[i * 3 + 2] = static_cast<uint8_t>(32 + i);
  }
  for (int step = 0; step < 64; step++) {
    for (int k = 0; k < 768; k++) {
      if (host::DAC[k] < target[k])
        host::DAC[k]++;
      else if (host::DAC[k] > target[k])
        host::DAC[k]--;
    }
    host::wait_retrace();
  }
}

// A text screen with a made-up font: glyph c has the byte c in every row.
void draw_text() {
  static uint8_t font[2048];
  for (int c = 0; c < 256; c++)
    for (int r = 0; r < 8; r++) font[c * 8 + r] = static_cast<uint8_t>(c);
  host::set_text_font(font);
  host::video_mode = host::VideoMode::Text;
  host::text_blink = false;
  for (int i = 0; i < 2000; i++) {
    host::TEXTMEM[i * 2] = static_cast<uint8_t>(i & 0xFF);
    host::TEXTMEM[i * 2 + 1] = static_cast<uint8_t>(i % 80 < 40 ? 0x1F : 0xE4);
  }
  host::cursor_visible = false;
  host::wait_retrace();
}

void pace(int n) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  host::wait_retrace();
  auto last = Clock::now();
  auto first = last;
  for (int i = 0; i < n; i++) {
    host::wait_retrace();
    auto now = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  double total = std::chrono::duration<double, std::milli>(last - first).count();
  double mean = total / n, dev = 0;
  std::vector<double> off;
  for (double v : ms) {
    dev += (v - mean) * (v - mean);
    off.push_back(std::fabs(v - 1000.0 / 70));
  }
  std::sort(off.begin(), off.end());
  char buf[240];
  std::snprintf(buf, sizeof buf,
                "pace frames=%d rate=%.3f/s mean=%.3fms sd=%.3fms off-by: median=%.3fms "
                "p99=%.3fms worst=%.3fms\n",
                n, n * 1000.0 / total, mean, std::sqrt(dev / n), off[off.size() / 2],
                off[off.size() * 99 / 100], off.back());
  say(buf);
}

// N idle polls (a millisecond each on the logical clock) against the real time.
void idle_pace(int n) {
  using Clock = std::chrono::steady_clock;
  host::wait_retrace();
  const auto first = Clock::now();
  for (int i = 0; i < n; i++) host::idle();
  const double s = std::chrono::duration<double>(Clock::now() - first).count();
  char buf[120];
  std::snprintf(buf, sizeof buf, "idlepace polls=%d rate=%.1f/s\n", n, n / s);
  say(buf);
}

}  // namespace

int main(int argc, char** argv) {
  host::start(argc, argv, {"hostdemo", "a test of the host layer", host::Backend::Sdl});
  const std::string tail = host::command_tail();
  say("tail=[" + tail + "]\n");
  if (has_word(tail, "close")) host::set_close_handler(on_close);
  if (size_t p = tail.find(" pace "); p != std::string::npos) {
    pace(std::atoi(tail.c_str() + p + 6));
    host::exit_process(0);
  }
  if (size_t p = tail.find(" idlepace "); p != std::string::npos) {
    idle_pace(std::atoi(tail.c_str() + p + 10));
    host::exit_process(0);
  }
  if (has_word(tail, "text"))
    draw_text();
  else
    draw_bars();
  char buf[80];
  std::snprintf(buf, sizeof buf, "ready at frame %u\n", host::frame_count());
  say(buf);

  const bool use_retrace = has_word(tail, "retrace");
  const bool flash = has_word(tail, "flash");
  int16_t mx = -1, my = -1;
  uint16_t mb = 0xFFFF;
  for (;;) {
    uint16_t code;
    bool got = false;
    while (host::key_queue_pop(&code)) {
      got = true;
      std::snprintf(buf, sizeof buf, "key %04X at frame %u\n", code, host::frame_count());
      say(buf);
      if (code == 0x011B) {
        say("bye\n");
        host::exit_process(0);
      }
      if (flash) {
        const uint8_t c = host::DAC[0] == 63 ? 0 : 63;
        std::memset(host::DAC, c, 3);
      }
    }
    int16_t x, y;
    uint16_t b;
    host::mouse_read(&x, &y, &b);
    if (x != mx || y != my || b != mb) {
      mx = x;
      my = y;
      mb = b;
      std::snprintf(buf, sizeof buf, "mouse %d %d %u at frame %u\n", x, y, b, host::frame_count());
      say(buf);
      got = true;
    }
    if (use_retrace)
      host::wait_retrace();
    else if (!got)
      host::idle();
  }
}
