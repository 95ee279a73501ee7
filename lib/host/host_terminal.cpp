// host_terminal.cpp - the text screen on an ANSI terminal, for programs that
// live in text mode (setup). The 80 x 25 cells are drawn with the 16 text
// colours and code page 850 shown as UTF-8; what the terminal sends (characters
// and escape sequences) becomes the same key presses the PC keyboard would
// give, so a program sees the scan codes it would see on DOS.
//
// A terminal reports characters, not keys: each maps to the key that types it
// on the user's layout (keyboard_layout.h; the US keys when that is unknown),
// and the keypad cannot be told from the
// arrow block (both give the same scan codes anyway). Key releases are never
// reported, so each key is pressed and released at once.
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

#include "audio.h"
#include "backend.h"
#include "cp850.h"
#include "keyboard_layout.h"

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

  void press(uint16_t key, uint8_t ch, bool shift = false, bool ctrl = false) {
    if (shift) event(0x2a, true, 0);
    if (ctrl) event(0x1d, true, 0);
    event(key, true, ch);
    event(key, false, 0);
    if (ctrl) event(0x1d, false, 0);
    if (shift) event(0x2a, false, 0);
  }

  static void event(uint16_t key, bool down, uint8_t ch) {
    ScriptEvent ev;
    ev.kind = ScriptEvent::Key;
    ev.key = key;
    ev.down = down;
    ev.ch = ch;
    queue_live_event(ev);
  }

  void type_char(uint8_t cp850) {
    std::vector<ScriptEvent> keys;
    layout_keys_for_char(cp850, &keys);
    for (ScriptEvent& ev : keys) queue_live_event(ev);
  }

  // Parses what has arrived. With `timed_out`, a lone Escape is a key.
  void flush_pending(bool timed_out) {
    size_t i = 0;
    const std::string& s = pending_;
    while (i < s.size()) {
      uint8_t c = uint8_t(s[i]);
      if (c == 0x1b) {
        if (i + 1 >= s.size()) {
          if (!timed_out) break;  // wait for what may follow
          press(0x01, 0x1b);
          ++i;
          continue;
        }
        size_t used = escape_sequence(s, i);
        if (used == 0) {
          if (!timed_out) break;
          press(0x01, 0x1b);
          ++i;
          continue;
        }
        i += used;
        continue;
      }
      if (c == '\r' || c == '\n') {
        press(0x1c, 13);
      } else if (c == '\t') {
        press(0x0f, 9);
      } else if (c == 0x7f || c == 0x08) {
        press(0x0e, 8);
      } else if (c >= 1 && c <= 26) {
        static const uint8_t letters[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
        // The letter's own key on the layout (Ctrl+A is on the A key of AZERTY).
        uint8_t key = letters[c - 1];
        int level;
        if (layout_key_for_char(uint8_t('a' + c - 1), &key, &level) && level != 0)
          key = letters[c - 1];
        press(key, c, false, true);
      } else if (c < 0x80) {
        if (c >= 0x20) type_char(c);
      } else {
        size_t pos = i;
        // An incomplete UTF-8 character waits for the rest.
        size_t need = (c >= 0xf0) ? 4 : (c >= 0xe0) ? 3 : (c >= 0xc0) ? 2 : 1;
        if (i + need > s.size() && !timed_out) break;
        uint32_t u = cp850::utf8_decode(s.data(), s.size(), &pos);
        uint8_t b;
        if (cp850::from_unicode(u, &b)) type_char(b);
        i = pos;
        continue;
      }
      ++i;
    }
    pending_.erase(0, i);
    pending_since_ = now_ns();
  }

  // Length of the escape sequence at s[i] (0 when incomplete or unknown and
  // not yet finished), pressing the key it stands for.
  size_t escape_sequence(const std::string& s, size_t i) {
    if (i + 1 >= s.size()) return 0;
    char kind = s[i + 1];
    if (kind == 'O') {  // SS3: application cursor keys, F1..F4
      if (i + 2 >= s.size()) return 0;
      key_for_final(s[i + 2], 0);
      return 3;
    }
    if (kind == 0x1b) {  // Escape twice in a row: the first one is a key of its own
      press(0x01, 0x1b);
      return 1;
    }
    if (kind != '[') return 1;  // Alt + key: the key alone, read as itself next
    size_t j = i + 2;
    int params[4] = {0, 0, 0, 0};
    int np = 0;
    while (j < s.size()) {
      char c = s[j];
      if (c >= '0' && c <= '9') {
        if (np == 0) np = 1;
        params[np - 1] = params[np - 1] * 10 + (c - '0');
      } else if (c == ';') {
        if (np < 4) ++np;
        if (np == 1) np = 2;
      } else {
        if (c == '~') {
          key_for_tilde(params[0]);
        } else {
          key_for_final(c, params[0]);
        }
        return j - i + 1;
      }
      ++j;
    }
    return 0;
  }

  void key_for_final(char c, int) {
    switch (c) {
      case 'A':
        press(kExtended | 0x48, 0);
        break;  // up
      case 'B':
        press(kExtended | 0x50, 0);
        break;  // down
      case 'C':
        press(kExtended | 0x4d, 0);
        break;  // right
      case 'D':
        press(kExtended | 0x4b, 0);
        break;  // left
      case 'H':
        press(kExtended | 0x47, 0);
        break;  // home
      case 'F':
        press(kExtended | 0x4f, 0);
        break;  // end
      case 'P':
        press(0x3b, 0);
        break;  // F1
      case 'Q':
        press(0x3c, 0);
        break;  // F2
      case 'R':
        press(0x3d, 0);
        break;  // F3
      case 'S':
        press(0x3e, 0);
        break;  // F4
      case 'Z':
        press(0x0f, 0, true);
        break;  // shift+tab
      default:
        break;
    }
  }

  void key_for_tilde(int n) {
    switch (n) {
      case 1:
      case 7:
        press(kExtended | 0x47, 0);
        break;  // home
      case 2:
        press(kExtended | 0x52, 0);
        break;  // insert
      case 3:
        press(kExtended | 0x53, 0);
        break;  // delete
      case 4:
      case 8:
        press(kExtended | 0x4f, 0);
        break;  // end
      case 5:
        press(kExtended | 0x49, 0);
        break;  // page up
      case 6:
        press(kExtended | 0x51, 0);
        break;  // page down
      case 11:
        press(0x3b, 0);
        break;
      case 12:
        press(0x3c, 0);
        break;
      case 13:
        press(0x3d, 0);
        break;
      case 14:
        press(0x3e, 0);
        break;
      case 15:
        press(0x3f, 0);
        break;
      case 17:
        press(0x40, 0);
        break;
      case 18:
        press(0x41, 0);
        break;
      case 19:
        press(0x42, 0);
        break;
      case 20:
        press(0x43, 0);
        break;
      case 21:
        press(0x44, 0);
        break;
      case 23:
        press(0x57, 0);
        break;
      case 24:
        press(0x58, 0);
        break;
      default:
        break;
    }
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
