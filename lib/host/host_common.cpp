// host_common.cpp - the machine's state, start-up and teardown, the keyboard
// path (port 60h, the interrupt vector, the BIOS handler and its type-ahead
// queue), the logical clock, the input event queue, the mouse state and the
// pictures of the screen. The backends (host_sdl.cpp, host_headless.cpp) only
// present, pace and produce input.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "audio.h"
#include "backend.h"
#include "cp850.h"
#include "host.h"

namespace host {

// The machine's memory (VGA, DAC, TEXTMEM and the display state) is in
// host_state.cpp.

namespace {

// Holds the state of the emulated PC that the backends share and carries input through it. start()
// turns environment and options into one Options record, queues the script and opens a backend, to
// which the waiting calls are then forwarded. Script and live events share one queue ordered by
// frame; as the logical clock reaches them, keys become scan-code bytes that pass through the port
// and the installed vector into the type-ahead queue. Screen pictures are drawn straight from the
// machine's memory. exit_process closes the backend and the recording, so endings here go through
// it, apart from --help and --version.
constexpr const char* kVersion = "1.0.0";

// Eight bytes per character, one per pixel row, top first. It is zero until set_text_font runs,
// and text then draws as bare background.
uint8_t g_font[2048];

detail::Options g_options;
detail::BackendImpl* g_backend = nullptr;  // null until start(): headless, no script
Backend g_backend_kind = Backend::Headless;
std::string g_command_tail;
void (*g_close_handler)() = nullptr;
// Set by the first exit_process call, so that a second one made during the teardown does not
// repeat it.
bool g_exiting = false;

// The unit makes both steps whole numbers: a millisecond is 70 ticks and a 1/70 s frame is 1000.
uint64_t g_ticks = 0;  // logical clock, 1/70000 s

// Kept in ascending frame order; deliver_due_events looks at the front alone, so an event out of
// order would hold back those behind it.
std::deque<detail::ScriptEvent> g_events;
bool g_script_given = false;
// Set when an event is delivered; check_script_exhausted reads and clears it.
bool g_delivered_this_point = false;
// Null unless a recording was asked for, and null again once exit_process has closed it.
FILE* g_record = nullptr;

bool g_mouse_present = false;
int16_t g_mouse_x = 0, g_mouse_y = 0;
uint16_t g_mouse_buttons = 0;

detail::BackendImpl* impl() {
  // Creates the backend on first use, which lets the library run without start().
  if (g_backend == nullptr) g_backend = detail::make_headless_backend();
  return g_backend;
}

}  // namespace

// ---------------------------------------------------------------- options

namespace detail {
const Options& options() {
  return g_options;
}
}  // namespace detail

namespace {

const char* g_program = "gravonite";

// Usable before any backend is open, since exit_process skips closing a null one.
[[noreturn]] void usage_error(const std::string& msg) {
  std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", g_program, msg.c_str(),
               g_program);
  exit_process(2);
}

void print_help(const ProgramInfo& info) {
  std::printf(
      "%s - %s\n\n"
      "usage: %s [HOST OPTIONS] [--] [ARGUMENTS]\n\n"
      "Host options (they come first; the rest is the program's own command line):\n"
      "  --help            print this help and exit\n"
      "  --version         print the version and exit\n"
      "  --data DIR        run in the game directory DIR (default: the current directory)\n"
      "  --headless        no window: virtual clock, input from --script, screenshots\n"
      "  --script FILE     take the input from FILE (docs/SCRIPTS.md); without a display\n"
      "                    this implies --headless\n"
      "  --record FILE     write the session's input to FILE as a script\n"
      "  --fullscreen      start in fullscreen (Alt+Enter toggles)\n"
      "  --scale N         show the picture N times its size, in whole steps\n"
      "  --wav FILE        (headless) write the sound to FILE as WAV\n"
      "  --no-mouse        run as if no mouse were connected\n"
      "  --                end of the host options\n\n"
      "The same settings may come from the environment: GV_DATA, GV_HEADLESS=1,\n"
      "GV_SCRIPT, GV_RECORD, GV_FULLSCREEN=1, GV_SCALE, GV_WAV, GV_NO_MOUSE=1.\n"
      "A headless run whose script runs out while the program waits for input ends\n"
      "with exit code %d; a script's \"quit\" ends it with exit code %d.\n",
      info.name, info.summary, info.name, kExitScriptExhausted, kExitScriptQuit);
}

// An empty path stays empty, because empty means "not given" to the code that reads the options.
std::string absolute(const std::string& path, const std::string& base) {
  if (path.empty() || path[0] == '/') return path;
  return base + "/" + path;
}

// Unset, empty and "0" mean off; any other text, even "no", means on.
bool env_flag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 && std::strcmp(v, "0") != 0;
}

// `from` names where the value came from: the option or its variable.
int parse_scale(const std::string& s, const char* from) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Text after the number, as in "3x", leaves *end nonzero. A number too long for strtol comes
  // back as its limit and fails the range test.
  if (s.empty() || *end != 0 || v < 1 || v > 16)
    usage_error(std::string(from) + " takes a whole number from 1 to 16, not \"" + s + "\"");
  return static_cast<int>(v);
}

bool display_available() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  // A video driver named on purpose (even dummy: tests of the window's own
  // paths, such as its audio device) counts as a display.
  return (d && *d) || (w && *w) || (v && *v);
}

detail::BackendImpl* select_backend(Backend kind) {
  switch (kind) {
    case Backend::Headless:
      return detail::make_headless_backend();
    case Backend::Terminal:  // on a terminal; without one, in the window
      // Both ends must be terminals: with either one redirected the window is used.
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return detail::make_terminal_backend();
      return detail::make_sdl_backend();
    case Backend::Sdl:
      return detail::make_sdl_backend();
  }
  return detail::make_sdl_backend();
}

}  // namespace

// The order matters: environment first so that options overwrite it, then the paths are made
// absolute and the script and record files opened, then the directory changes, and the backend
// opens last with everything settled.
void start(int argc, char** argv, const ProgramInfo& info) {
  g_program = info.name;
  detail::Options& o = g_options;
  o.program = info.name;
  char cwd[4096];
  // Taken before the directory changes, as relative paths on the command line refer to this one.
  o.start_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";

  if (const char* v = std::getenv("GV_DATA")) o.data_dir = v;
  if (const char* v = std::getenv("GV_SCRIPT")) o.script = v;
  if (const char* v = std::getenv("GV_RECORD")) o.record = v;
  if (const char* v = std::getenv("GV_WAV")) o.wav = v;
  // GV_SCALE is read after the options, so that --scale wins over a bad value.
  const char* env_scale = std::getenv("GV_SCALE");
  bool scale_given = false;
  o.headless = env_flag("GV_HEADLESS");
  o.fullscreen = env_flag("GV_FULLSCREEN");
  o.no_mouse = env_flag("GV_NO_MOUSE");

  int i = 1;
  // Takes the next word as the option's value and moves the loop's own index past it, so that word
  // is not read as an option.
  auto value = [&](const std::string& opt) -> std::string {
    if (i + 1 >= argc) usage_error(opt + " needs a value");
    return argv[++i];
  };
  for (; i < argc; i++) {
    std::string a = argv[i];
    // The first word without two leading dashes ends the host options; from there on all belongs
    // to the program.
    if (a.rfind("--", 0) != 0) break;
    std::string val;
    bool has_eq = false;
    // Splits at the first '=', so a value may hold more of them: "--data=a=b" names the directory
    // "a=b".
    if (size_t eq = a.find('='); eq != std::string::npos) {
      val = a.substr(eq + 1);
      a = a.substr(0, eq);
      has_eq = true;
    }
    // Called by just those options that take a value, so a flag such as --headless leaves the next
    // word alone.
    auto arg = [&]() { return has_eq ? val : value(a); };
    // Steps over the "--" itself; the words behind it reach the program even when they start with
    // dashes.
    if (a == "--") {
      i++;
      break;
    } else if (a == "--help") {
      print_help(info);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("%s %s\n", info.name, kVersion);
      std::exit(0);
    } else if (a == "--data") {
      o.data_dir = arg();
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      o.script = arg();
    } else if (a == "--record") {
      o.record = arg();
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scale") {
      o.scale = parse_scale(arg(), "--scale");
      scale_given = true;
    } else if (a == "--wav") {
      o.wav = arg();
    } else if (a == "--no-mouse") {
      o.no_mouse = true;
    } else {
      usage_error("unknown option " + a);
    }
  }

  if (!scale_given && env_scale && *env_scale) o.scale = parse_scale(env_scale, "GV_SCALE");

  // The DOS command tail: a blank, then the words with single blanks, in
  // code page 850, at most 127 bytes.
  std::string tail;
  // Each word brings its own leading blank, so the tail is empty when there are no words.
  // Characters the code page lacks become '?'.
  for (; i < argc; i++) tail += " " + cp850::from_utf8(argv[i]);
  // Measured after the conversion, when each character is one byte, so the cut cannot split one.
  if (tail.size() > 127) {
    std::fprintf(stderr,
                 "%s: the command line is longer than 127 characters; the rest is ignored\n",
                 g_program);
    tail.resize(127);
  }
  g_command_tail = tail;

  // Must come before chdir below, after which a relative name would point into the game directory.
  o.script = absolute(o.script, o.start_dir);
  o.record = absolute(o.record, o.start_dir);
  o.wav = absolute(o.wav, o.start_dir);

  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) usage_error("cannot read the script " + o.script + ": " + std::strerror(errno));
    // A directory opens like a file here but reads as nothing: it would pass
    // for an empty script.
    struct stat st;
    if (::stat(o.script.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      usage_error("cannot read the script " + o.script + ": " + std::strerror(EISDIR));
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<detail::ScriptEvent> events;
    std::string err;
    if (!detail::parse_script(ss.str(), o.start_dir, &events, &err)) {
      std::fprintf(stderr, "%s: %s:%s\n", g_program, o.script.c_str(), err.c_str());
      exit_process(2);
    }
    // Queued before the backend opens, so that the first event is in place when the clock starts
    // to move.
    detail::load_script(std::move(events));
  }
  if (!o.record.empty()) {
    // Mode "w" empties an existing file, so an earlier recording of that name is replaced.
    g_record = std::fopen(o.record.c_str(), "w");
    if (!g_record)
      usage_error("cannot write the record file " + o.record + ": " + std::strerror(errno));
    std::fprintf(g_record, "# %s session recorded by --record; replay with --script\n", info.name);
  }
  if (!o.data_dir.empty() && chdir(o.data_dir.c_str()) != 0)
    usage_error("cannot use the game directory " + o.data_dir + ": " + std::strerror(errno));

  Backend kind = info.preferred;
  // A script alone forces headless only where there is no display; with one, it plays in the
  // backend the program prefers.
  if (o.headless || (!o.script.empty() && !display_available())) kind = Backend::Headless;
  // The kind asked for: it stays Terminal even when select_backend falls back to the window.
  g_backend_kind = kind;
  g_backend = select_backend(kind);
  // Set before open(), so that a set_mouse_present call made from there is not overwritten.
  g_mouse_present = !o.no_mouse;
  g_backend->open(o);
}

const std::string& command_tail() {
  return g_command_tail;
}
Backend backend() {
  return g_backend_kind;
}
void set_close_handler(void (*handler)()) {
  g_close_handler = handler;
}

namespace {
// While true, mirrored text gathers in g_mirror_kept instead of going to standard output.
// exit_process adds its closing line feed only when this is false, as held text has not been
// printed.
bool g_mirror_held = false;
std::string g_mirror_kept;
bool g_mirror_open_line = false;  // the mirrored text does not end with a line feed
}  // namespace

void exit_process(int code) {
  if (!g_exiting) {
    g_exiting = true;
    // Closed before anything more is printed, so that the final line feed goes to a terminal
    // already restored.
    if (g_backend != nullptr) g_backend->close();
    // DOS left its last message on the screen with the prompt below it; the
    // terminal's prompt must not start on the message's line.
    if (g_mirror_open_line && !g_mirror_held) std::fputc('\n', stdout);
    audio::capture_close();
    if (g_record != nullptr) {
      // Written as a # line like the header, and needed before the file closes as it tells the
      // run's length.
      std::fprintf(g_record, "# session ended at frame %u\n", frame_count());
      std::fclose(g_record);
      g_record = nullptr;
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

namespace detail {
// A handler that returns lets the program go on, so callers must expect to continue after this
// call.
void window_closed() {
  if (g_close_handler != nullptr) {
    g_close_handler();
    return;
  }
  exit_process(1);
}
}  // namespace detail

// ---------------------------------------------------------------- video, time

void set_text_font(const uint8_t* font2048) {
  // Copies all 2048 bytes, so the caller's buffer need not outlive the call.
  std::memcpy(g_font, font2048, sizeof g_font);
}

void wait_retrace() {
  impl()->wait_retrace();
}
void idle() {
  impl()->idle();
}
void pump() {
  impl()->pump();
}
uint32_t frame_count() {
  return static_cast<uint32_t>(g_ticks / detail::kTicksPerFrame);
}

namespace detail {

uint64_t clock_ticks() {
  return g_ticks;
}

// Returns the step in microseconds, a tick being 100/7 of one. Subtracting rounded totals keeps
// the rounding from adding up: the first three frames give 14285, 14286 and 14286, and seven
// frames exactly 100000.
uint64_t clock_advance(uint64_t ticks) {
  uint64_t us_before = g_ticks * 100 / 7;
  g_ticks += ticks;
  return g_ticks * 100 / 7 - us_before;
}

uint64_t clock_advance_to_next_frame() {
  // On an exact boundary the remainder is 0 and a whole frame is added, so the clock moves at
  // every call. At tick 1070 the step is 930.
  return clock_advance(kTicksPerFrame - g_ticks % kTicksPerFrame);
}

// ---------------------------------------------------------------- input events

void load_script(std::vector<ScriptEvent> events) {
  // Set even for an empty list, so that an empty script counts as run out rather than as absent.
  g_script_given = true;
  // Appended without sorting: the events must arrive in frame order.
  for (auto& e : events) g_events.push_back(std::move(e));
}

bool script_given() {
  return g_script_given;
}

void queue_live_event(ScriptEvent ev, uint32_t min_frame) {
  // At the earliest the next frame, never the one in progress, whose events may already have been
  // delivered; min_frame can push it later.
  ev.frame = std::max(frame_count() + 1, min_frame);
  ev.line = 0;
  // upper_bound lands behind events of the same frame, so a press and its release queued together
  // keep their order.
  auto it = std::upper_bound(g_events.begin(), g_events.end(), ev.frame,
                             [](uint32_t f, const ScriptEvent& e) { return f < e.frame; });
  g_events.insert(it, std::move(ev));
}

// Gives a character to the newest live key press still waiting in the queue, for text that arrives
// after its key. False means there is no such press, or it already has a character.
bool attach_layout_char(uint8_t cp850) {
  for (auto it = g_events.rbegin(); it != g_events.rend(); ++it) {
    if (it->line != 0 || it->kind != ScriptEvent::Key) continue;  // script events
    if (!it->down) continue;  // a release between: look further back
    // Stops at the newest press even when that is taken; going further back would give the
    // character to the wrong key.
    if (it->ch != 0) return false;
    it->ch = cp850;
    return true;
  }
  return false;
}

void feed_key_event(uint16_t key, bool down, uint8_t layout_char) {
  // Pause has no release code of its own: press and release parts go out together on the press,
  // and the release event sends nothing.
  if (key == kPauseKey) {
    if (down)
      for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) feed_keyboard_byte(b);
    return;
  }
  if (key & kExtended) feed_keyboard_byte(0xE0);
  // Must come before the make code, since feed_keyboard_byte drops the character after that byte.
  if (down && layout_char != 0) feed_key_char(layout_char);
  // A release is the scan code with bit 7 set: 0x1E is sent as 0x9E.
  feed_keyboard_byte(static_cast<uint8_t>((key & 0x7F) | (down ? 0 : 0x80)));
}

void deliver_due_events() {
  uint32_t f = frame_count();
  while (!g_events.empty() && g_events.front().frame <= f) {
    // Taken off the queue before it is acted on: the keyboard vector and the close handler are the
    // program's code, and if they lead back here they must not meet the same event again.
    ScriptEvent ev = std::move(g_events.front());
    g_events.pop_front();
    g_delivered_this_point = true;
    // Written and flushed before the event takes effect, so that one which ends the process is in
    // the recording too.
    if (g_record != nullptr) {
      std::fprintf(g_record, "%s\n", format_event(ev).c_str());
      std::fflush(g_record);
    }
    switch (ev.kind) {
      case ScriptEvent::Key:
        feed_key_event(ev.key, ev.down, ev.ch);
        break;
      case ScriptEvent::Mouse:
        set_mouse_state(ev.x, ev.y, ev.buttons);
        break;
      case ScriptEvent::Shot:
        if (!save_screenshot(ev.path.c_str()))
          std::fprintf(stderr, "%s: script line %d: cannot write the screenshot %s: %s\n",
                       g_program, ev.line, ev.path.c_str(), std::strerror(errno));
        break;
      case ScriptEvent::Quit:
        // Does not return, so no break is needed before the next case.
        exit_process(kExitScriptQuit);
      case ScriptEvent::Close:
        window_closed();
        break;
    }
  }
}

// Meant for points where the program waits for input. The run ends when a script was given,
// nothing has been delivered since the last check, and both the event queue and the key queue are
// empty.
void check_script_exhausted() {
  bool delivered = g_delivered_this_point;
  // Cleared on each check, so a delivery earns the program one more round to react before the run
  // can end.
  g_delivered_this_point = false;
  if (!g_script_given || delivered || !g_events.empty()) return;
  uint16_t code;
  if (key_queue_peek(&code)) return;  // a key still waits to be read
  std::fprintf(stderr,
               "%s: the script has no more input (frame %u) and the program is waiting for "
               "some; ending the run\n",
               g_program, frame_count());
  exit_process(kExitScriptExhausted);
}

}  // namespace detail

// ---------------------------------------------------------------- keyboard

namespace {

uint8_t g_port60 = 0;
// Kept non-null, as feed_keyboard_byte calls it unchecked; set_keyboard_vector swaps null for the
// BIOS handler.
InterruptHandler g_kb_vector = bios_keyboard_handler;
// Character the layout gives for the coming make code, 0 for none.
uint8_t g_layout_char = 0;

// BIOS shift states and the prefix state of the byte stream.
bool g_e0 = false;
// Bytes of a Pause sequence still to be ignored.
int g_e1_skip = 0;
bool g_lshift = false, g_rshift = false, g_lctrl = false, g_rctrl = false, g_lalt = false,
     g_ralt = false, g_caps = false, g_num = false, g_scroll = false;
int g_altnum = -1;  // value typed on the keypad with Alt held, -1 = none

// The type-ahead queue: 16 slots, head == tail when empty; one slot always
// stays free, so at most 15 keys wait, as in the BIOS.
uint16_t g_queue[16];
// g_head is the next slot to read, g_tail the next to fill; both run from 0 to 15 and wrap.
unsigned g_head = 0, g_tail = 0;

void enqueue(uint16_t code) {
  unsigned next = (g_tail + 1) % 16;
  // With head 0 and tail 15, filling the last slot would make tail 0 and the full queue would look
  // empty.
  if (next == g_head) return;  // full: the key is lost
  g_queue[g_tail] = code;
  g_tail = next;
}

// Character keys of the US layout the BIOS knows: normal and shifted.
struct CharKey {
  uint8_t scan;
  char normal, shifted;
};
constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'},  {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'},  {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'},  {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'},  {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'},  {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'},  {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},  {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x56, '\\', '|'},
};

const CharKey* char_key(uint8_t scan) {
  for (const auto& k : kCharKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

// Keypad digit of a keypad scan code, -1 if none.
int keypad_digit(uint8_t scan) {
  switch (scan) {
    case 0x47:
      return 7;
    case 0x48:
      return 8;
    case 0x49:
      return 9;
    case 0x4B:
      return 4;
    case 0x4C:
      return 5;
    case 0x4D:
      return 6;
    case 0x4F:
      return 1;
    case 0x50:
      return 2;
    case 0x51:
      return 3;
    case 0x52:
      return 0;
    default:
      return -1;
  }
}

// Codes of the navigation keys with Ctrl held. The keys that fall to the default give 0, meaning
// no key code.
uint16_t ctrl_nav(uint8_t scan) {
  switch (scan) {
    case 0x47:
      return 0x7700;
    case 0x49:
      return 0x8400;
    case 0x4B:
      return 0x7300;
    case 0x4D:
      return 0x7400;
    case 0x4F:
      return 0x7500;
    case 0x51:
      return 0x7600;
    default:
      return 0;
  }
}

// The key code of a make code, 0 when the key gives none.
uint16_t translate(uint8_t s, bool ext, uint8_t layout_char) {
  const bool shift = g_lshift || g_rshift;
  const bool ctrl = g_lctrl || g_rctrl;
  const bool alt = g_lalt || g_ralt;
  // The scan code fills the high byte and the character the low one, so 'a' on key 0x1E is 0x1E61.
  const uint16_t hi = static_cast<uint16_t>(s << 8);
  // Keys behind an E0 prefix share scan codes with the keypad but ignore Num Lock, so they are
  // settled before the keypad rules.
  if (ext) {
    switch (s) {
      case 0x1C:
        return ctrl ? 0x1C0A : 0x1C0D;  // grey Enter
      case 0x35:
        return 0x352F;  // grey /
      case 0x47:
      case 0x48:
      case 0x49:
      case 0x4B:
      case 0x4D:
      case 0x4F:
      case 0x50:
      case 0x51:
      case 0x52:
      case 0x53:
        if (alt) return 0;
        if (ctrl) return ctrl_nav(s);
        return hi;
      default:
        // Other prefixed keys have no BIOS code here and count only when the layout gives them a
        // character.
        return layout_char ? static_cast<uint16_t>(hi | layout_char) : 0;
    }
  }
  // Overrides the US tables below. bios_keyboard_handler has already zeroed the character where
  // Ctrl or the left Alt should give the BIOS code.
  if (layout_char != 0) return static_cast<uint16_t>(hi | layout_char);
  // Where several modifiers are held, Alt is tested first, then Ctrl, then Shift.
  switch (s) {
    case 0x01:
      return alt ? 0x0100 : 0x011B;
    case 0x0E:
      return alt ? 0x0E00 : ctrl ? 0x0E7F : 0x0E08;
    case 0x0F:
      return (alt || ctrl) ? 0 : shift ? 0x0F00 : 0x0F09;
    case 0x1C:
      return alt ? 0 : ctrl ? 0x1C0A : 0x1C0D;
    case 0x39:
      return 0x3920;
    case 0x37:
      return (alt || ctrl) ? 0 : 0x372A;
    case 0x4A:
      return (alt || ctrl) ? 0 : 0x4A2D;
    case 0x4E:
      return (alt || ctrl) ? 0 : 0x4E2B;
    // F11 and F12 do not follow the fixed offsets used for F1 to F10, so their codes are spelled
    // out.
    case 0x57:
      return alt ? 0x8B00 : ctrl ? 0x8900 : shift ? 0x8700 : 0x8500;
    case 0x58:
      return alt ? 0x8C00 : ctrl ? 0x8A00 : shift ? 0x8800 : 0x8600;
    default:
      break;
  }
  if (s >= 0x3B && s <= 0x44) {  // F1..F10
    // F1 is 0x3B: alone it gives 0x3B00, with Shift 0x5400, with Ctrl 0x5E00 and with Alt 0x6800.
    int off = alt ? 0x2D : ctrl ? 0x23 : shift ? 0x19 : 0;
    return static_cast<uint16_t>((s + off) << 8);
  }
  if (keypad_digit(s) >= 0 || s == 0x53) {
    if (alt || (ctrl && !ctrl_nav(s))) return 0;
    if (ctrl) return ctrl_nav(s);
    // Shift reverses Num Lock: digits come when exactly one of the two is on. Key 0x47 then gives
    // 0x4737, otherwise 0x4700.
    if (g_num != shift) {
      char c = s == 0x53 ? '.' : static_cast<char>('0' + keypad_digit(s));
      return static_cast<uint16_t>(hi | static_cast<uint8_t>(c));
    }
    // The middle key, 5, has no navigation meaning and gives nothing.
    return s == 0x4C ? 0 : hi;
  }
  if (const CharKey* k = char_key(s)) {
    bool letter = k->normal >= 'a' && k->normal <= 'z';
    if (alt) {
      // The top row moves to its own range with Alt: key 0x02 gives 0x7800 and key 0x0D gives
      // 0x8300.
      if (s >= 0x02 && s <= 0x0D) return static_cast<uint16_t>((s + 0x76) << 8);
      return hi;
    }
    if (ctrl) {
      // Letters become control characters 1 to 26: Ctrl+A is 0x1E01, as 0x61 - 0x60 is 1.
      if (letter) return static_cast<uint16_t>(hi | (k->normal - 0x60));
      // Just these keys have a Ctrl code besides the letters. Ctrl+2 has character 0, yet its code
      // 0x0300 is not 0, so it still gets queued.
      switch (k->normal) {
        case '[':
          return 0x1A1B;
        case ']':
          return 0x1B1D;
        case '\\':
          return static_cast<uint16_t>(hi | 0x1C);
        case '-':
          return 0x0C1F;
        case '2':
          return 0x0300;
        case '6':
          return 0x071E;
        default:
          return 0;
      }
    }
    // Caps Lock reverses Shift for letters alone; with both on, a letter comes out small while '1'
    // still gives '!'.
    bool up = letter ? (shift != g_caps) : shift;
    return static_cast<uint16_t>(hi | static_cast<uint8_t>(up ? k->shifted : k->normal));
  }
  return 0;
}

void alt_released() {
  // While the other Alt is held the number is still being typed, so nothing is sent yet.
  if (g_lalt || g_ralt) return;
  // A code that comes to 0 types nothing: a key code of 0 in the queue would
  // read as an empty queue to every GETKEY and hold up the keys behind it.
  if (g_altnum > 0) enqueue(static_cast<uint16_t>(g_altnum));
  g_altnum = -1;
}

}  // namespace

namespace detail {
// Returns the keyboard to its initial state, removing an installed vector as well. Queue slots
// keep their old values, as equal indexes already mean empty. Events waiting in g_events are not
// touched.
void keyboard_reset() {
  g_e0 = false;
  g_e1_skip = 0;
  g_lshift = g_rshift = g_lctrl = g_rctrl = g_lalt = g_ralt = false;
  g_caps = g_num = g_scroll = false;
  g_altnum = -1;
  g_layout_char = 0;
  g_port60 = 0;
  g_kb_vector = bios_keyboard_handler;
  g_head = g_tail = 0;
}
}  // namespace detail

InterruptHandler get_keyboard_vector() {
  return g_kb_vector;
}
void set_keyboard_vector(InterruptHandler handler) {
  g_kb_vector = handler != nullptr ? handler : bios_keyboard_handler;
}
uint8_t keyboard_port() {
  return g_port60;
}

void feed_key_char(uint8_t cp850) {
  g_layout_char = cp850;
}

void feed_keyboard_byte(uint8_t byte) {
  // Stored first, because the handler takes no argument and reads the byte from the port.
  g_port60 = byte;
  g_kb_vector();
  // The layout's character belongs to the key whose make code follows it.
  if (byte != 0xE0 && byte != 0xE1) g_layout_char = 0;
}

// Runs once per byte, so whatever a prefix announces must be remembered in g_e0 and g_e1_skip
// until the next call.
void bios_keyboard_handler() {
  uint8_t b = g_port60;
  if (g_e1_skip > 0) {  // the rest of Pause's sequence
    g_e1_skip--;
    return;
  }
  if (b == 0xE1) {
    // Each E1 is followed by two bytes. Left to the switch below, 1D and 45 would press Ctrl and
    // toggle Num Lock.
    g_e1_skip = 2;
    return;
  }
  if (b == 0xE0) {
    g_e0 = true;
    return;
  }
  const bool ext = g_e0;
  // The prefix holds for one byte; left set, it would turn the next ordinary key into a grey one.
  g_e0 = false;
  const bool make = (b & 0x80) == 0;
  const uint8_t s = b & 0x7F;
  switch (s) {
    case 0x2A:  // E0 2A / E0 AA are the fake shifts around grey keys
      if (!ext) g_lshift = make;
      return;
    case 0x36:
      if (!ext) g_rshift = make;
      return;
    case 0x1D:
      (ext ? g_rctrl : g_lctrl) = make;
      return;
    case 0x38:
      (ext ? g_ralt : g_lalt) = make;
      if (make) {
        // Starts a number only if none is under way, so a repeated Alt make code does not wipe
        // digits already typed. A plain tap of Alt leaves 0, which alt_released does not queue.
        if (g_altnum < 0) g_altnum = 0;
      } else {
        alt_released();
      }
      return;
    case 0x3A:
      if (make) g_caps = !g_caps;
      return;
    case 0x45:
      // Lock keys change on the press alone; the release leaves the state as it is.
      if (make && !ext) g_num = !g_num;
      return;
    case 0x46:
      if (make && !ext) g_scroll = !g_scroll;
      return;
    default:
      break;
  }
  // Releases matter to the modifiers above; other keys are queued on the press.
  if (!make) return;
  // Alt + keypad digits types a character by its code.
  if (!ext && (g_lalt || g_ralt) && !(g_lctrl || g_rctrl) && keypad_digit(s) >= 0) {
    if (g_altnum < 0) g_altnum = 0;
    // Typing 1, 3, 0 builds 1, 13, 130, which is queued when Alt is released. Typing 3, 0, 0 wraps
    // to 300 & 0xFF = 44.
    g_altnum = (g_altnum * 10 + keypad_digit(s)) & 0xFF;  // a byte, as the BIOS keeps it
    return;
  }
  if (g_lalt || g_ralt) g_altnum = -1;  // any other key cancels the code
  // A layout gives its characters to a key alone, with Shift or with AltGr
  // (the right Alt, which some systems send with Ctrl); with the left Alt or
  // Ctrl held the key gives the BIOS's own code, whatever text the window's
  // layout reports for it (X reports "x" for Alt+X).
  const bool ctrl = g_lctrl || g_rctrl;
  // Ctrl together with the right Alt keeps the character, so a layout with '@' on key 0x10 gives
  // 0x1040.
  const uint8_t layout_char = (g_lalt || (ctrl && !g_ralt)) ? 0 : g_layout_char;
  uint16_t code = translate(s, ext, layout_char);
  // 0 is translate's sign for a key without a code.
  if (code != 0) enqueue(code);
}

bool key_queue_peek(uint16_t* code) {
  if (g_head == g_tail) return false;
  *code = g_queue[g_head];
  return true;
}

bool key_queue_pop(uint16_t* code) {
  if (g_head == g_tail) return false;
  *code = g_queue[g_head];
  g_head = (g_head + 1) % 16;
  return true;
}

void key_queue_clear() {
  g_tail = g_head;
}

// ---------------------------------------------------------------- mouse

bool mouse_present() {
  return g_mouse_present;
}

// Without a mouse all three read 0, whatever position set_mouse_state has stored.
void mouse_read(int16_t* x, int16_t* y, uint16_t* buttons) {
  *x = g_mouse_present ? g_mouse_x : 0;
  *y = g_mouse_present ? g_mouse_y : 0;
  *buttons = g_mouse_present ? g_mouse_buttons : 0;
}

namespace detail {
void set_mouse_present(bool present) {
  g_mouse_present = present;
}
void set_mouse_state(int16_t x, int16_t y, uint16_t buttons) {
  // Holds the pointer inside the driver's range, so callers may pass positions outside the
  // picture; the button mask keeps the three defined bits.
  g_mouse_x = std::clamp<int16_t>(x, 0, 639);
  g_mouse_y = std::clamp<int16_t>(y, 0, 199);
  g_mouse_buttons = buttons & 7;
}
}  // namespace detail

// ---------------------------------------------------------------- console

void detail::mirror_hold(bool hold) {
  g_mirror_held = hold;
  // Letting go writes everything gathered in one piece and empties the store, so a second release
  // prints nothing twice.
  if (!hold && !g_mirror_kept.empty()) {
    std::fwrite(g_mirror_kept.data(), 1, g_mirror_kept.size(), stdout);
    std::fflush(stdout);
    g_mirror_kept.clear();
  }
}

void console_mirror(const char* cp850, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; i++) {
    uint8_t c = static_cast<uint8_t>(cp850[i]);
    if (c == '\r') continue;
    // The parameter cp850 does not hide the namespace: a name before :: is looked up among
    // namespaces and types, not variables.
    cp850::utf8_append(&out, cp850::to_unicode(c));
  }
  // Text that was nothing but carriage returns leaves the flag as it was.
  if (!out.empty()) g_mirror_open_line = out.back() != '\n';
  if (g_mirror_held) {
    g_mirror_kept += out;
    return;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// ---------------------------------------------------------------- pictures

namespace {

// The 16 colours of the text screen.
constexpr uint8_t kTextColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

}  // namespace

namespace detail {

// Fills *rgb with rows of three bytes per pixel, without padding. The size is set even with the
// screen off, when the picture is plain black.
void render_screen(std::vector<uint8_t>* rgb, int* w, int* h) {
  if (video_mode == VideoMode::Graphics) {
    *w = 320;
    *h = 200;
    rgb->assign(320 * 200 * 3, 0);
    if (!screen_on) return;
    // Converts the 256 colours once, instead of for each of the 64000 pixels.
    uint8_t lut[256][3];
    for (int i = 0; i < 256; i++)
      for (int k = 0; k < 3; k++) lut[i][k] = dac_to_8bit(DAC[i * 3 + k]);
    uint8_t* p = rgb->data();
    for (int i = 0; i < 64000; i++, p += 3) {
      const uint8_t* c = lut[VGA[i]];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
    return;
  }
  *w = 640;
  *h = 200;
  rgb->assign(640 * 200 * 3, 0);
  if (!screen_on) return;
  const uint32_t frame = frame_count();
  // Characters show in frames 0 to 15 and hide in 16 to 31. Both phases come from the logical
  // clock, so the same frame gives the same picture on replay.
  const bool blink_phase_on = (frame / 16) % 2 == 0;  // characters blink at 70/32 Hz
  const bool cursor_phase_on = (frame / 8) % 2 == 0;  // the cursor at 70/16 Hz
  for (int cy = 0; cy < 25; cy++) {
    for (int cx = 0; cx < 80; cx++) {
      const uint8_t ch = TEXTMEM[(cy * 80 + cx) * 2];
      const uint8_t attr = TEXTMEM[(cy * 80 + cx) * 2 + 1];
      const int fg = attr & 15;
      // With blinking on, bit 7 is not part of the colour: attribute 0x9F has background 1,
      // otherwise background 9.
      const int bg = text_blink ? (attr >> 4) & 7 : attr >> 4;
      const bool hidden = text_blink && (attr & 0x80) && !blink_phase_on;
      const bool cursor_here =
          cursor_visible && cursor_phase_on && cx == cursor_x && cy == cursor_y;
      for (int row = 0; row < 8; row++) {
        // A hidden character has no set bits, which leaves its cell in the background colour.
        uint8_t bits = hidden ? 0 : g_font[ch * 8 + row];
        // Applied after the blink test, so the cursor shows under a hidden character too: the
        // bottom two rows, in the cell's foreground colour.
        if (cursor_here && row >= 6) bits = 0xFF;
        // First pixel of this row of the cell: cell (1, 1), row 0 starts at (8 * 640 + 8) * 3 =
        // 15384.
        uint8_t* p = rgb->data() + ((cy * 8 + row) * 640 + cx * 8) * 3;
        for (int col = 0; col < 8; col++, p += 3) {
          // Bit 7 is the leftmost pixel.
          const uint8_t* c = kTextColours[(bits & (0x80 >> col)) ? fg : bg];
          p[0] = c[0];
          p[1] = c[1];
          p[2] = c[2];
        }
      }
    }
  }
}

bool write_png(const char* path, const uint8_t* rgb, int w, int h) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any png call below ends
  // in this branch. f, png and info are not changed after it, which keeps their values valid here.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path);
    // Set last, because closing and removing the file may change errno, and callers print its
    // text.
    errno = EIO;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; y++) png_write_row(png, const_cast<uint8_t*>(rgb + y * w * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can show up here first; errno is
  // then the one fclose set.
  if (std::fclose(f) != 0) return false;
  return true;
}

}  // namespace detail

// Draws from the machine's memory rather than from a window, so it works with any backend and does
// not move the clock.
bool save_screenshot(const char* path) {
  std::vector<uint8_t> rgb;
  int w, h;
  detail::render_screen(&rgb, &w, &h);
  return detail::write_png(path, rgb.data(), w, h);
}

}  // namespace host
