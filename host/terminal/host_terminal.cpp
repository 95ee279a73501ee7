// host_terminal.cpp - the text screen on an ANSI terminal, for programs that
// live in text mode (setup). The 80 x 25 cells are drawn with the 16 text
// colours and code page 850 shown as UTF-8; what the terminal sends (characters
// and escape sequences) becomes the same key presses the PC keyboard would
// give (terminal_input.cpp), so a program sees the scan codes it would see on
// DOS.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/backend.h"
#include "host/cp850.h"
#include "host/terminal/keyboard_layout.h"
#include "host/terminal/terminal_input.h"

// The sanitizers' runtime, when it is linked in: a fault it finds ends the
// process without signals or atexit handlers, so it is told how to give the
// terminal back first.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace host::detail {

namespace {

struct termios g_saved;
bool g_raw = false;
volatile sig_atomic_t g_resized = 0;  // the terminal changed size: draw everything again

void on_resize(int) {
  g_resized = 1;
}

void write_bytes(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

void write_all(const std::string& s) {
  write_bytes(s.data(), s.size());
}

// Also runs from the signal handlers: plain write() and tcsetattr() only, no
// allocation.
void restore_terminal() {
  if (!g_raw) return;
  g_raw = false;
  static const char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  write_bytes(kRestore, sizeof kRestore - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

void on_signal(int sig) {
  restore_terminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

int64_t now_ns() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// CGA colour number -> ANSI colour number.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class TerminalBackend final : public BackendImpl {
 public:
  Backend kind() const override { return Backend::Terminal; }

  void open(const Options&) override {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      std::fprintf(stderr, "this program needs a terminal (or use --headless with --script)\n");
      exit_process(2);
    }
    keyboard_layout_init();  // which keys the characters come from
    ::tcgetattr(STDIN_FILENO, &g_saved);
    struct termios raw = g_saved;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    g_raw = true;
    // Every signal that would end the program gives the terminal back first
    // (one ignored by whoever started us stays ignored).
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                    SIGPIPE, SIGXCPU, SIGXFSZ}) {
      if (::signal(sig, on_signal) == SIG_IGN) ::signal(sig, SIG_IGN);
    }
    // A terminal that changes size may lose or move what it showed: the next
    // frame draws the whole screen again.
    struct sigaction resize = {};
    resize.sa_handler = on_resize;
    ::sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, nullptr);
    std::atexit(restore_terminal);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(restore_terminal);
    mirror_hold(true);  // DOS output shows on the restored terminal, after close()
    write_all("\x1b[?1049h\x1b[?25l\x1b[2J");
    shown_.assign(80 * 25 * 2, 0xff);
    deadline_ = now_ns();
  }

  void close() override {
    restore_terminal();
    mirror_hold(false);
  }

  void wait_retrace() override {
    present();
    deadline_ += kFrameNs;
    int64_t now = now_ns();
    if (deadline_ < now - kFrameNs) deadline_ = now;  // late: resynchronise, never spiral
    while (now < deadline_) {
      read_input(int((deadline_ - now) / 1000000) + 1);
      now = now_ns();
    }
    clock_advance_to_next_frame();
    input_point();
  }

  void idle() override {
    read_input(1);
    clock_advance(kTicksPerIdle);
    if (now_ns() - last_present_ >= kFrameNs) present();
    input_point();
    check_script_exhausted();
  }

  void pump() override {
    read_input(0);
    input_point();
  }

 private:
  static constexpr int64_t kFrameNs = 1000000000 / 70;

  static void input_point() {
    deliver_due_events();
    audio::pump_events();
  }

  void present() {
    last_present_ = now_ns();
    std::string out;
    if (g_resized) {
      g_resized = 0;
      shown_.assign(80 * 25 * 2, 0xff);
      out += "\x1b[0m\x1b[2J";
    }
    int last_attr = -1;
    int cx = -1, cy = -1;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        int i = (y * 80 + x) * 2;
        uint8_t ch = TEXTMEM[i], attr = TEXTMEM[i + 1];
        if (shown_[i] == ch && shown_[i + 1] == attr) continue;
        shown_[i] = ch;
        shown_[i + 1] = attr;
        if (cx != x || cy != y) {
          out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
        }
        if (attr != last_attr) {
          out += sgr(attr);
          last_attr = attr;
        }
        cp850::utf8_append(&out, ch == 0 ? ' ' : cp850::glyph_unicode(ch));
        cx = x + 1;
        cy = y;
      }
    }
    bool cursor = cursor_visible && video_mode == VideoMode::Text && cursor_x < 80 && cursor_y < 25;
    if (cursor) {
      out += "\x1b[" + std::to_string(cursor_y + 1) + ";" + std::to_string(cursor_x + 1) + "H";
    }
    if (cursor != cursor_on_) {
      out += cursor ? "\x1b[?25h" : "\x1b[?25l";
      cursor_on_ = cursor;
    }
    if (!out.empty()) write_all(out);
  }

  static std::string sgr(uint8_t attr) {
    int fg = attr & 15, bg = (attr >> 4) & 15;
    bool blink = false;
    if (text_blink && (bg & 8)) {
      blink = true;
      bg &= 7;
    }
    std::string s = "\x1b[0";
    if (blink) s += ";5";
    s += ";" + std::to_string((fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
    s += ";" + std::to_string((bg & 8 ? 100 : 40) + kAnsi[bg & 7]);
    return s + "m";
  }

  // Waits up to timeout_ms for bytes from the terminal and turns them into key
  // presses.
  void read_input(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) {
      // A lone Escape is only known to be one when nothing follows it.
      if (!pending_.empty() && now_ns() - pending_since_ > 30000000) flush_pending(true);
      return;
    }
    char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) return;
    if (pending_.empty()) pending_since_ = now_ns();
    pending_.append(buf, size_t(n));
    flush_pending(false);
  }

  // Turns what has arrived into key presses. With `timed_out`, a lone Escape
  // is a key.
  void flush_pending(bool timed_out) {
    std::vector<ScriptEvent> keys;
    pending_.erase(0, parse_terminal_input(pending_, timed_out, &keys));
    for (ScriptEvent& ev : keys) queue_live_event(ev);
    pending_since_ = now_ns();
  }

  std::vector<uint8_t> shown_;
  std::string pending_;
  int64_t pending_since_ = 0;
  int64_t deadline_ = 0;
  int64_t last_present_ = 0;
  bool cursor_on_ = false;
};

}  // namespace

BackendImpl* make_terminal_backend() {
  static TerminalBackend backend;
  return &backend;
}

}  // namespace host::detail
