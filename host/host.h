// host.h - the machine underneath the platform library.
//
// The platform library (platform/zor_*.h) was written for a PC: video memory at a
// fixed address, a colour table (DAC), a text screen, a keyboard that raises an
// interrupt per scan-code byte, a BIOS key queue, a mouse driver, a PC speaker,
// a sound card doing DMA, and a 70 Hz vertical retrace. This header is the one
// place where those things exist. Four backends provide them:
//
//   sdl       a real window (and audio device); the retrace wait sleeps to the
//             next 1/70 s deadline and presents the picture.
//   headless  no window, a virtual clock, input from a script (docs/SCRIPTS.md),
//             PNG screenshots, audio captured to a WAV file on request.
//   terminal  text mode only, on an ANSI terminal (used by `setup` when its
//             standard input and output are terminals; else the window,
//             which shows the text screen too).
//   web       the browser build's (host_web.cpp): a page's canvas, keys and
//             WebAudio, paced as the window is.
//
// All keep one logical clock (a retrace wait goes to the next 1/70 s frame
// boundary, an idle poll on by 1 ms), so a session recorded in the window
// (--record) replays exactly headless. docs/ARCHITECTURE.md tells the rest.
//
// Nothing above host/ includes SDL or knows which backend runs: SDL, libpng
// and libX11 are the host target's private libraries.
//
// Owns: the machine's state below (VGA, DAC, TEXTMEM, the display and cursor
// state, the text font), plain memory the library writes directly, as it
// would write the PC's, and the backend reads when it presents a frame; the
// logical clock, the input event queue, the keyboard port, vector and BIOS
// queue, and the pointer, kept in host_state.cpp (memory), host_start.cpp
// (clock, pointer), host_events.cpp (event queue) and host_keyboard.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------- start / stop

enum class Backend : uint8_t { Sdl, Headless, Terminal };

struct ProgramInfo {
  const char* name;     // "gravonite", "setup"
  const char* summary;  // one line for --help
  Backend preferred;    // backend when no option chooses one and a display exists
  // The program reads the game's data (pictures, game.cfg) from its game
  // directory: started where there is none, it says so and where to find it.
  bool needs_game_data = false;
  // For --help: the program's own command line ("[CONFIG]"), what it means
  // and the keys the program answers to (paragraphs), and its own exit codes
  // (lines of "  N  when"; the host adds those of its own). Null: none.
  const char* arguments = nullptr;
  const char* about = nullptr;
  const char* exit_codes = nullptr;
  // Network play (--host, --join) is offered when this is given: the keys
  // (script key names) that take the program from a game back to its main
  // menu when the other machine goes away; "|" waits until the program's own
  // keyboard handler is gone (the game has ended) before the keys after it.
  const char* leave_game_keys = nullptr;
};

// Parses the leading "--" host options of argv (see --help), changes into the
// data directory, opens the chosen backend and keeps the rest of the command
// line as the DOS command tail (words joined by single spaces, with the leading
// blank DOS puts there; at most 127 bytes). --help and --version print and exit
// 0; a bad option or an unreadable/malformed script prints why and exits 2, as
// does a program that needs_game_data started in a directory with none (see
// has_game_data in host_start.cpp).
void start(int argc, char** argv, const ProgramInfo& info);

// Whether dir holds a whole game: a game.cfg, a levels folder and the
// pictures (gfx/p_star.vgi), names in any case. Without --data or GV_DATA
// only such a current directory is taken as the game's data when installed
// data exists: a directory that merely has a gfx folder or a game.cfg of its
// own is someone else's.
bool holds_whole_game(const std::string& dir);
// The installed game data (../share/gravonite beside the program, then
// gravonite in each of $XDG_DATA_DIRS): the first that holds a whole game,
// "" when none does. gvtool finds its default data with it, as the game does.
std::string installed_data_dir();

// The program's start-up is over (the game: its messages shown, before the
// key wait and the menus): an exit from here on is the program's own end. A
// start-up that ends with a code other than 0 before this, in a window with
// no terminal to show its reason (a bad option, no game data, a picture
// that cannot load), shows the reason in a message box as well, unless
// GV_NO_MESSAGE_BOX=1 (the tests) or the run is headless or scripted.
void startup_done();

// The command tail as DOS would have kept it (read by GETARGS).
const std::string& command_tail();

Backend backend();

// On a terminal a program sees characters, not keys, and takes each for the
// key that types it on the user's keyboard layout. True when the system names
// a layout this program has no table for (the US keys are assumed); false
// when it names none at all (the US keys, nothing to warn of), in a window
// and headless.
bool keyboard_layout_unknown();
// The layout as the system names it ("fr", "ch(fr)"), empty when none was found.
const char* keyboard_layout_name();

// Called when the user closes the window (at the next input point, like any
// input; a script's "close" does the same); the program registers its orderly
// shutdown here. Without one, closing ends the process with code 1. If the
// handler returns, the program goes on.
void set_close_handler(void (*handler)());

// Until start() runs, the host behaves as a headless backend with no script
// and no mouse: unit tests use the library without starting anything.

// Every way out of a program goes through here: restores the terminal, closes
// the window and the audio device, flushes captures, then ends the process.
[[noreturn]] void exit_process(int code);

// Exit code of a headless run whose script ran out while the program waited
// for input, and of a run ended by a script's "quit".
constexpr int kExitScriptExhausted = 3;
constexpr int kExitScriptQuit = 4;
// Exit code of a run during which an output it was asked for (the --record
// session, the --wav sound) could not be written in full (a full disk, a file
// size limit). The file keeps what was written before, whole and readable,
// the message on standard error says so, and the run ends with this code
// whatever way it ends.
constexpr int kExitOutputLost = 5;
// Network play: the session could not start (no connection, or the other
// machine's game differs and the handshake refused it).
constexpr int kExitNetRefused = 6;
// Network play: the two machines' games came apart ("désynchronisation");
// both stop, and both write their session's record.
constexpr int kExitDesync = 7;
// Network play: the other machine went away and the game went on here alone;
// the run ends with this code whatever way it ends (unless one above).
constexpr int kExitPeerLost = 8;

// ---------------------------------------------------------------- video

// Mode 13h surface: 64 KiB addressed with 16-bit offsets; the picture is the
// first 64000 bytes (row-major, 320 per row). Writes past 64000 land in unseen
// memory, as on the VGA.
extern uint8_t VGA[65536];
// The colour table: 256 entries of r, g, b, each 0..63.
extern uint8_t DAC[768];
// Text memory: cell (x, y) of the 80 x 25 screen is TEXTMEM[(y*80+x)*2]
// (character, code page 850) and TEXTMEM[(y*80+x)*2+1] (attribute).
extern uint8_t TEXTMEM[65536];

enum class VideoMode : uint8_t { Text, Graphics };
extern VideoMode video_mode;
extern bool screen_on;   // false between SCREENOFF and SCREENON
extern bool text_blink;  // attribute bit 7: blink (true) or bright background
// The blinking hardware cursor of the text screen.
extern uint8_t cursor_x, cursor_y;
extern bool cursor_visible;

// The 8x8 glyphs the text screen is drawn with (2048 bytes, code page 850);
// set once by the platform library at start-up.
void set_text_font(const uint8_t* font2048);

// ---------------------------------------------------------------- time

// Presents the current picture and returns at the start of the next frame
// (70 per second). Keyboard, mouse and window events are taken in here.
void wait_retrace();
// A poll found no input: let a little time pass (a millisecond; the window
// sleeps once a few polls are ahead of the real time), take events, present
// at most 70 times a second. Never spins a core.
void idle();
// Takes pending events without letting time pass.
void pump();
// Frames (1/70 s) since start on the logical clock: in a loop that waits for
// the retrace, the number of retrace waits. Script frames count the same.
uint32_t frame_count();

// ---------------------------------------------------------------- keyboard

// The keyboard interrupt. For every byte the keyboard sends (set-1 scan codes,
// E0 prefixes for the grey keys), the host stores it in the controller's data
// port and calls the installed vector. The default vector is the BIOS handler.
using InterruptHandler = void (*)();
InterruptHandler get_keyboard_vector();
void set_keyboard_vector(InterruptHandler handler);

// Port 60h: the last byte the keyboard sent.
uint8_t keyboard_port();

// The BIOS's shift states as its flag byte at 0040:0017 keeps them: bit 0
// right Shift, bit 1 left Shift, bit 2 either Ctrl, bit 3 either Alt.
uint8_t shift_flags();

// The BIOS keyboard handler: keeps the Shift/Ctrl/Alt states and, for a make
// code of a key that produces a key code, appends that code (scan code high,
// code page 850 character low, from the user's layout) to the type-ahead
// queue (16 entries; a full queue drops the key).
void bios_keyboard_handler();

// The way every backend (and a test) delivers input: one byte from the
// keyboard, and, just before a make code, the character the user's layout
// gives for that key (code page 850; 0 = let the BIOS tables decide).
void feed_key_char(uint8_t cp850);
// Just before a make code: the layout holds that key as a dead key, so the
// press types nothing (its accent waits for the next key).
void feed_key_no_char();
// Just before a make code, after feed_key_char: a second character for the
// same press (a dead key's accent that did not combine comes first, then the
// key's own character).
void feed_key_char2(uint8_t cp850);
void feed_keyboard_byte(uint8_t byte);

// The BIOS type-ahead queue.
bool key_queue_peek(uint16_t* code);  // false when empty
bool key_queue_pop(uint16_t* code);   // false when empty
void key_queue_clear();               // tail = head

// While a line of text is being typed (GETSTR), input devices without
// characters of their own keep out of it: text entry stays on the keyboard.
void set_text_entry(bool on);
bool text_entry();
// While a game stands paused (the Pause key; the game's own pause): a backend
// whose player went away (a hidden page) pauses a game with the Pause key
// only when it is not paused already, and resumes only a pause of its own.
void set_game_paused(bool on);
bool game_paused();

// ---------------------------------------------------------------- mouse

bool mouse_present();
// Pointer position in driver coordinates (x 0..639, y 0..199) and buttons
// (bit 0 left, bit 1 right, bit 2 middle).
void mouse_read(int16_t* x, int16_t* y, uint16_t* buttons);

// ---------------------------------------------------------------- sound

// True when an audio output that can play PCM is open.
bool audio_present();
// PC speaker: square wave of 1193182 / divisor Hz until speaker_off().
// A divisor of 0 counts as 65536, as on the timer chip.
void speaker_on(uint16_t divisor);
void speaker_off();
// Sound card: start a single-cycle transfer of len bytes of 8-bit unsigned
// mono at rate_hz at once, replacing one in progress. The bytes are copied.
void pcm_play(const uint8_t* data, uint16_t len, uint32_t rate_hz);
void pcm_stop();
// Called (from wait_retrace/idle/pump, never from the audio thread) once when
// a transfer has played to its end: the card's end-of-transfer interrupt.
void set_pcm_end_handler(InterruptHandler handler);

// ---------------------------------------------------------------- console

// Mirrors DOS console output to standard output, converted from code page 850
// to UTF-8 (CR dropped, LF kept), so messages reach a user whose window closes.
void console_mirror(const char* cp850, size_t len);

// ---------------------------------------------------------------- files

// The program has closed a file it created or wrote (or committed a safe
// write): a backend that keeps the player's files in storage of its own (the
// browser's) saves them there now. Nothing to do for the others.
void files_changed();

// The whole of a file a reader takes in one piece (a script, the pad
// mappings, a tool's input): only a regular file of at most max_bytes, a
// limit above any real file of its kind, opened without waiting for a writer
// (a FIFO is refused, never waited for). false with *why (the system's
// reason, or what is wrong with the file) otherwise.
bool read_regular_file(const std::string& path, uint64_t max_bytes, std::string* out,
                       std::string* why);

// ---------------------------------------------------------------- shared play

// What a run of the program rests on beyond its input, for a session played
// on two machines at once (--host, --join): the same input at the same frames
// must give the same game on both, so the host compares these between them.
// Outside network play they are only kept.
//
// The settings that change how the program plays or takes its input, one
// "name value" a line, and the directories its level files are read from
// (host paths; the files' names and contents are compared). Called once,
// when the configuration is read; a difference refuses the session on both
// machines with a message naming it (kExitNetRefused).
void set_play_settings(const std::string& settings, const std::string* level_dirs, int dir_count);
// A digest of the state the same input must lead to (the cave, the players),
// taken at the start of a frame twice a second and compared between the
// machines: a difference stops both (kExitDesync).
void set_state_digest(uint64_t (*digest)());

// ---------------------------------------------------------------- pictures

// Writes what the screen shows now (graphics through the DAC, or the text
// screen) to a PNG file. Returns false with errno set on failure.
bool save_screenshot(const char* path);

// ---------------------------------------------------------------- background work
// A piece of work run beside the program, in a child process that starts as
// a copy of the program's memory at the call, so it can work on the
// program's globals while the program goes on with its own
// (host/process/background.cpp). The child sends lines back; the program
// reads them between frames without waiting. Where processes cannot be made
// (the browser), background_start says so and nothing runs. A BackgroundJob
// is its caller's.
struct BackgroundJob {
  int pid = -1;  // the child while it runs (or until it is reaped)
  int fd = -1;   // the read end of its lines
  std::string partial;
  bool running() const { return pid > 0; }
};

// Whether background work can run on this machine.
bool background_available();

// Starts body in a child process; body gets the function that sends one
// line (no newline in it) to the program. The child ends when body returns,
// without the program's own teardown, and when the program ends. False when
// no child could be made (nothing runs then).
bool background_start(
    BackgroundJob* job,
    const std::function<void(const std::function<void(const std::string&)>&)>& body);

// The lines the child sent since the last call, without waiting. Returns
// false once the child has ended and been reaped (its last lines are in
// *lines then); the job is then not running.
bool background_poll(BackgroundJob* job, std::vector<std::string>* lines);

// Stops the child if it runs and reaps it.
void background_stop(BackgroundJob* job);

}  // namespace host
