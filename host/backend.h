// backend.h - what the host's common part and its backends share. Not for use
// above host/: the platform library talks to host.h only.
//
// A backend is one class behind BackendImpl. The machine's memory (host.h) is
// in host_state.cpp; host_start.cpp owns the options (below), the start-up
// and teardown, the logical clock, the mouse state and the console mirror;
// host_events.cpp the input event queue (script and live input alike, the
// live keys and pointer) and --record; host_keyboard.cpp the keyboard path;
// host_pictures.cpp the pictures; pacer.h the real-time pace of the window
// and the browser. A backend owns its window, terminal or script position,
// presents the screen, paces time (the pacer, given its clock) and produces
// input. Adding a backend is a new file with a make_*_backend() factory and
// one line in select_backend() (host_start.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script.h"

namespace host::detail {

// ---------------------------------------------------------------- options
// The host options: what the command line and the GV_ variables of the
// environment ask of the host. parse_options() reads them and touches
// nothing (no file, no exit), so that the start-up (host_start.cpp) and the
// tests call the same one (host_start.cpp).

// How the window draws its picture (sdl_present.h); Auto chooses from the renderer.
enum class RenderPath : uint8_t { Auto, Sharp, Integer, Nearest };
// The path's word on the command line and in the statistics ("auto", "sharp", ...).
const char* render_path_word(RenderPath path);

struct Options {
  std::string program;  // "gravonite", "setup"
  std::string data_dir;
  std::string script;  // path as given (before --data changes directory)
  std::string record;
  std::string wav;
  std::string start_dir;  // the directory the program was started in
  bool headless = false;
  bool fullscreen = false;
  bool window = false;  // --window: the window backend, even on a terminal
  bool no_mouse = false;
  bool no_pads = false;                  // the window backend leaves game pads alone
  int scale = 0;                         // 0: fit the window; N: integer scale N
  RenderPath render = RenderPath::Auto;  // --render, GV_RENDER
  bool stats = false;                    // GV_STATS=1: present statistics on stderr
  // Network play (netplay.h): --host [PORT] or --join HOST[:PORT].
  bool net_host = false;
  std::string net_join;  // HOST[:PORT] as given
  int net_port = -1;     // --host's port; -1: the default
  std::string net_bind;  // --host's address ("": every address of the machine)
};

// The environment's variables by name (only those set).
using Environment = std::map<std::string, std::string>;
// The variables parse_options reads, from the process's environment.
Environment host_environment();

// The DOS command tail holds at most this many bytes.
constexpr size_t kCommandTailMax = 127;

struct ParsedOptions {
  enum Action : uint8_t { Run, Help, Version, Error };
  Action action = Run;
  Options options;    // program and start_dir are the caller's to fill in
  std::string error;  // for Error: what was wrong, in words for the user
  // The DOS command tail made of the arguments after the host options: a
  // blank before each, in code page 850, cut to kCommandTailMax bytes
  // (tail_cut says so).
  std::string command_tail;
  bool tail_cut = false;
};

// args: the command line after the program's name. Host options come first
// (--name VALUE or --name=VALUE), up to "--" or the first word that does not
// start with "--". The variables give the defaults: GV_DATA, GV_SCRIPT,
// GV_RECORD, GV_WAV, GV_SCALE, GV_RENDER and the flags GV_HEADLESS,
// GV_FULLSCREEN, GV_NO_MOUSE, GV_NO_PADS, GV_STATS (set, not empty and not
// "0"). An option wins over its variable, even over a bad value of it. The
// first bad option, or --help or --version, ends the reading. --host takes
// an optional port: PORT or ADDRESS:PORT after "=", or a word starting with
// a digit after it; --host and --join together are refused.
ParsedOptions parse_options(const std::vector<std::string>& args, const Environment& env);

// The options as start() took them.
const Options& options();

// An entry of dir named `name` in any case (old data sets are in capitals, and
// the game finds its files whatever their case), of the kind asked for.
bool has_entry(const std::string& dir, const char* name, bool directory);
// Game data in dir: a gfx folder or a game.cfg (in any case).
bool has_game_data(const std::string& dir);
// A whole game in dir: its game.cfg, its levels folder and its pictures (gfx
// with p_star.vgi), in any case (host::holds_whole_game).
bool holds_whole_game(const std::string& dir);
// Where data is looked for when neither --data nor GV_DATA names it and the
// current directory holds none, in order: ../share/gravonite beside the
// program, then gravonite in each of $XDG_DATA_DIRS (by default
// /usr/local/share:/usr/share).
std::vector<std::string> data_dir_candidates();
// The first candidate that holds a whole game, "" if none does.
std::string find_data_dir();
// The running program's name, for messages ("gravonite", "setup").
const char* program_name();

class BackendImpl {
 public:
  virtual ~BackendImpl() = default;
  virtual Backend kind() const = 0;
  // Opens the backend. Prints why and calls exit_process(2) when it cannot.
  virtual void open(const Options& opt) = 0;
  // Teardown: close the window / restore the terminal. Called once.
  virtual void close() = 0;
  virtual void wait_retrace() = 0;
  virtual void idle() = 0;
  virtual void pump() = 0;
  // host::files_changed(): the files live on the machine's own disk.
  virtual void files_changed() {}
  // Network play: called over and over while the program waits for the other
  // machine, so a window stays alive (takes its events, a close included).
  virtual void net_waiting() {}
  // Network play: a note on the session for the player (the window's title).
  virtual void net_status(const std::string& /*note*/) {}
};
BackendImpl* backend_impl();

BackendImpl* make_headless_backend();
BackendImpl* make_sdl_backend();
BackendImpl* make_terminal_backend();
#ifdef __EMSCRIPTEN__
BackendImpl* make_web_backend();
#endif

// While held, DOS console output mirrored to standard output is kept back
// (the terminal presenter owns the screen); releasing it writes what was kept.
void mirror_hold(bool hold);

// An output the run was asked for (what: "the session record", "the sound")
// stopped at a failing write: says so on standard error (after the teardown
// when the terminal backend owns the screen), once per output, and makes
// exit_process end with kExitOutputLost. `kept` says what the file holds
// ("" when no file is left).
void output_lost(const char* what, const std::string& path, int err, const std::string& kept);
// Writes all of len bytes at offset (or at the end when offset < 0), retrying
// short writes; false with errno set when the system refuses a byte.
// *written (if given) says how many bytes did reach the file.
bool write_all(int fd, const void* data, size_t len, long long offset = -1,
               size_t* written = nullptr);

// ---------------------------------------------------------------- logical clock
// Every backend keeps the same logical clock, so a session recorded in a
// window replays exactly headless: a retrace wait moves it to the next frame
// boundary, an idle poll by one millisecond. Units of 1/70000 s.
constexpr uint64_t kTicksPerFrame = 1000;
constexpr uint64_t kTicksPerIdle = 70;  // 1 ms
uint64_t clock_ticks();
// Moves the clock on; returns the microseconds of virtual time that passed.
uint64_t clock_advance(uint64_t ticks);
uint64_t clock_advance_to_next_frame();

// ---------------------------------------------------------------- input events
// Script events and live input go through one queue, ordered by frame. Live
// input is due one frame after it arrived: a replayed script then delivers it
// at the very same input point.
void load_script(std::vector<ScriptEvent> events);
bool script_given();
// min_frame: due no earlier than this (a release goes at least one frame
// after its press, so a program polling once a frame sees every press).
void queue_live_event(ScriptEvent ev, uint32_t min_frame = 0);
// A key press or release as a backend sees it (ev.kind Key): the press is
// due one frame after it arrived, and a release at least one frame after its
// press, so a tap shorter than a frame is still down for one frame. Keys
// from every source of a backend (keyboard, pads) share one count per key.
void queue_live_key(ScriptEvent ev);
// The pointer as a backend sees it (the driver's 640 x 200, clamped; the
// buttons' bits): queued as a live mouse event when it changed. A click
// shorter than a frame still holds the button for one frame, and nothing after
// it comes sooner, so the queue stays in time order. Nothing without a mouse.
void queue_live_pointer(int x, int y, uint16_t buttons);
// A layout character that came apart from its key press (an input method
// sends its text later): given to the latest live press still waiting to be
// delivered, if it has none. False when there is no such press.
bool attach_layout_char(uint8_t cp850);
// --record: opens the file and writes its first line (false, errno set, when
// it cannot be created); every delivered event is then written to it, and
// record_close() writes the last line and closes it.
bool record_open(const std::string& path, const char* program);
void record_close();
// At every input point (retrace wait, idle, pump): delivers what is due
// (in network play, netplay.cpp merges both machines' input first).
void deliver_due_events();
// One event now: written to --record, then fed to the machine (a key to the
// keyboard, the pointer, a screenshot, a quit or a close).
void deliver_event(const ScriptEvent& ev);
// The local events waiting in the queue, for network play to take as it
// sends them: the first event for which `take` says yes is removed into *ev.
bool take_queued_event(bool (*take)(const ScriptEvent&, void*), void* ctx, ScriptEvent* ev);
// A local event at the front of the queue in time order (network play puts
// back there what must not wait: a close while it waits for the other side).
bool queued_close();
// At an idle poll: with a script and nothing left to deliver, the run ends.
void check_script_exhausted();
// The keyboard as at power-on: no key held, no lock on, the queue empty, the
// BIOS handler installed.
void keyboard_reset();
// Feeds the bytes of one key press or release to the keyboard interrupt,
// with the characters the layout gives for a press (ScriptEvent's ch, ch2 and
// no_char).
void feed_key_event(uint16_t key, bool down, uint8_t layout_char, uint8_t layout_char2 = 0,
                    bool no_char = false);

// ---------------------------------------------------------------- mouse
void set_mouse_present(bool present);
void set_mouse_state(int16_t x, int16_t y, uint16_t buttons);

// ---------------------------------------------------------------- pictures
// What the screen shows, as 8-bit RGB rows: 320 x 200 in graphics mode,
// 640 x 200 (80 x 25 cells of 8 x 8) in text mode.
void render_screen(std::vector<uint8_t>* rgb, int* w, int* h);
// A picture kept up to date from one call to the next: the same picture as
// render_screen's, but in text mode only the cells whose look changed since
// the last call are drawn again (a blinking cursor costs one cell).
struct ScreenPicture {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  std::vector<uint32_t> cells;  // text mode: what each cell shows
  uint32_t font_serial = 0;
};
void render_screen_update(ScreenPicture* pic);
// A screenshot: a PNG file (host_png.cpp); in the browser the picture is
// handed to the page under the file's name instead (host_web.cpp).
bool write_png(const char* path, const uint8_t* rgb, int w, int h);
// 6-bit DAC intensity to 8 bits.
inline uint8_t dac_to_8bit(uint8_t c) {
  return static_cast<uint8_t>(((c & 63) * 255 + 31) / 63);
}

// ---------------------------------------------------------------- window
// The user closed the window (or a script's "close"): the program's close
// handler, else exit 1.
void window_closed();
// An error message box with the reason a start-up failed, for a player with
// no terminal (host_sdl.cpp; nothing in the browser). Returns when the
// player has closed it; false when no box could be shown.
bool show_message_box(const char* title, const std::string& text);

}  // namespace host::detail
