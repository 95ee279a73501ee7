// The 80 x 25 text console: an output window with its own cursor, attribute,
// wrapping and scrolling, written straight into text memory; DOS-style
// message output at the hardware cursor; the hardware cursor itself.
//
// Cells are addressed as (y * 80 + x) * 2 in 16-bit arithmetic, so whatever a
// caller passes, nothing is written outside host::TEXTMEM.
#include <cstddef>
#include <cstdlib>

#include "host/host.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"

namespace {

int16_t win_x1 = 0, win_y1 = 0, win_x2 = 79, win_y2 = 24;
int16_t con_x = 0, con_y = 0;
uint8_t con_attr = 0x07;
uint8_t con_blank = 0x20;
bool con_scroll = true;

constexpr int kCols = 80;
constexpr int kRows = 25;

uint16_t cell(int x, int y) {
  return uint16_t((y * kCols + x) * 2);
}

void put_cell(int x, int y, uint8_t ch, uint8_t attr) {
  const uint16_t at = cell(x, y);
  host::TEXTMEM[at] = ch;
  host::TEXTMEM[uint16_t(at + 1)] = attr;
}

// The first use of the console: the text screen is drawn with the adapter's
// font, and a screen nobody has written to yet shows blank cells in grey on
// black, as a freshly started machine does.
void console_start() {
  static bool started = false;
  if (started) return;
  started = true;
  host::set_text_font(DEFAULT_FNT);
  bool untouched = true;
  for (int i = 0; i < kCols * kRows * 2 && untouched; ++i) untouched = host::TEXTMEM[i] == 0;
  if (untouched) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kCols; ++x) put_cell(x, y, 0x20, 0x07);
  }
}

void fill_window(uint8_t ch, uint8_t attr) {
  for (int y = win_y1; y <= win_y2; ++y)
    for (int x = win_x1; x <= win_x2; ++x) put_cell(x, y, ch, attr);
  con_x = win_x1;
  con_y = win_y1;
}

void new_line() {
  con_y = int16_t(con_y + 1);
  if (con_y <= win_y2) return;
  if (con_scroll && win_y2 > win_y1) {
    for (int y = win_y1 + 1; y <= win_y2; ++y) {
      for (int x = win_x1; x <= win_x2; ++x) {
        const uint16_t from = cell(x, y), to = cell(x, y - 1);
        host::TEXTMEM[to] = host::TEXTMEM[from];
        host::TEXTMEM[uint16_t(to + 1)] = host::TEXTMEM[uint16_t(from + 1)];
      }
    }
    for (int x = win_x1; x <= win_x2; ++x) put_cell(x, win_y2, con_blank, con_attr);
  }
  con_y = win_y2;
}

// What DOS output leaves on the screen also goes to standard output (a user
// whose window has closed still reads the messages). It goes there a row at a
// time, as the row stands when the cursor leaves it, so text written over
// (the processor line writes its answer over a warning) is mirrored as the
// screen shows it. A row still open is written out before a mode set clears
// it and when the program ends.
int mirror_row = -1;

void mirror_flush() {
  if (mirror_row < 0) return;
  char line[kCols + 1];
  int n = 0;
  for (int x = 0; x < kCols; ++x) line[n++] = char(host::TEXTMEM[cell(x, mirror_row)]);
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == 0)) --n;
  for (int i = 0; i < n; ++i)
    if (line[i] == 0) line[i] = ' ';
  line[n++] = '\n';
  host::console_mirror(line, size_t(n));
  mirror_row = -1;
}

void mirror_at_exit() {
  mirror_flush();
}

// Output goes to the row under the hardware cursor; a row left by moving the
// cursor elsewhere is finished.
void mirror_touch() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(mirror_at_exit);
  }
  if (mirror_row >= 0 && mirror_row != host::cursor_y) mirror_flush();
  mirror_row = host::cursor_y;
}

// Mode 3 through the video BIOS: the whole text screen blank in grey on black,
// the hardware cursor home and shown as the usual underline.
void set_mode3() {
  console_start();
  mirror_flush();
  host::video_mode = host::VideoMode::Text;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) put_cell(x, y, 0x20, 0x07);
  host::cursor_x = 0;
  host::cursor_y = 0;
  host::cursor_visible = true;
}

// DOS teletype output at the hardware cursor: characters take the attribute
// already in their cell; at the bottom the whole screen scrolls, the new row
// taking the attribute under the cursor.
void tty_line_feed() {
  mirror_touch();
  mirror_flush();
  if (host::cursor_y < kRows - 1) {
    ++host::cursor_y;
    return;
  }
  const uint8_t attr = host::TEXTMEM[uint16_t(cell(host::cursor_x, host::cursor_y) + 1)];
  for (int y = 1; y < kRows; ++y) {
    for (int x = 0; x < kCols; ++x) {
      const uint16_t from = cell(x, y), to = cell(x, y - 1);
      host::TEXTMEM[to] = host::TEXTMEM[from];
      host::TEXTMEM[uint16_t(to + 1)] = host::TEXTMEM[uint16_t(from + 1)];
    }
  }
  for (int x = 0; x < kCols; ++x) put_cell(x, kRows - 1, 0x20, attr);
}

void tty_char(uint8_t c) {
  if (host::cursor_x >= kCols) host::cursor_x = kCols - 1;
  if (host::cursor_y >= kRows) host::cursor_y = kRows - 1;
  switch (c) {
    case 7:  // bell: no sound from a message
      return;
    case 8:
      if (host::cursor_x > 0) --host::cursor_x;
      return;
    case 9:  // DOS expands a tab to the next multiple of eight columns
      do tty_char(' ');
      while (host::cursor_x % 8 != 0);
      return;
    case 10:
      tty_line_feed();
      return;
    case 13:
      host::cursor_x = 0;
      return;
    default:
      mirror_touch();
      host::TEXTMEM[cell(host::cursor_x, host::cursor_y)] = c;
      if (++host::cursor_x >= kCols) {
        host::cursor_x = 0;
        tty_line_feed();
      }
  }
}

}  // namespace

void SETTEXTMODE() {
  set_mode3();
  host::text_blink = false;  // attribute bit 7: bright background
}

void RESETTEXTMODE() {
  set_mode3();
  host::text_blink = true;
}

void TSETCOLOR(uint8_t fg, uint8_t bg) {
  con_attr = uint8_t(bg * 16 + fg);
}

void TSETWIN(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  win_x1 = x1;
  win_y1 = y1;
  win_x2 = x2;
  win_y2 = y2;
  con_x = x1;
  con_y = y1;
}

void TCLRWIN() {
  console_start();
  fill_window(con_blank, con_attr);
}

void TDRAWPAPER(uint8_t ch, uint8_t attr) {
  console_start();
  fill_window(ch, attr);
}

// Each coordinate moves only when it lands inside the window.
void TGOXY(int16_t x, int16_t y) {
  const int nx = win_x1 + x, ny = win_y1 + y;
  if (nx >= win_x1 && nx <= win_x2) con_x = int16_t(nx);
  if (ny >= win_y1 && ny <= win_y2) con_y = int16_t(ny);
}

int16_t TGETX() {
  return int16_t(con_x - win_x1);
}
int16_t TGETY() {
  return int16_t(con_y - win_y1);
}
int16_t TGETWINLX() {
  return int16_t(win_x2 - win_x1);
}

void TSETSCROLL(uint8_t on) {
  con_scroll = on != 0;
}

void AFFC(uint8_t ch) {
  console_start();
  if (ch == 13) {
    con_x = win_x1;
    return;
  }
  if (ch == 10) {
    new_line();
    return;
  }
  put_cell(con_x, con_y, ch, con_attr);
  con_x = int16_t(con_x + 1);
  if (con_x > win_x2) {
    con_x = win_x1;
    new_line();
  }
}

void AFFT(const char* s) {
  while (*s != 0) AFFC(uint8_t(*s++));
}

// A DOS string ends at "$": the text is printed up to the first "$" or the
// end of the string, whichever comes first.
void DPRINT(const char* s) {
  console_start();
  size_t len = 0;
  while (s[len] != 0 && s[len] != '$') ++len;
  for (size_t i = 0; i < len; ++i) tty_char(uint8_t(s[i]));
}

void HIDECURS() {
  host::cursor_visible = false;
}
void SHOWCURS() {
  host::cursor_visible = true;
}

void TCURS() {
  host::cursor_x = uint8_t(con_x);
  host::cursor_y = uint8_t(con_y);
}

// The hardware position is taken as window-relative, like TGOXY.
void TGOTOCURS() {
  TGOXY(int16_t(host::cursor_x), int16_t(host::cursor_y));
}
