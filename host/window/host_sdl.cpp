// host_sdl.cpp - the window backend: a resizable SDL window showing the
// 320 x 200 picture (or the 80 x 25 text screen) at 4:3, the keyboard and
// mouse, the audio device, and the 70 Hz pace (host/pacer.h). How the picture is
// drawn into the window is in sdl_present.cpp.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/audio.h"
#include "host/backend.h"
#include "host/cp850.h"
#include "host/pacer.h"
#include "host/window/sdl_keymap.h"
#include "host/window/sdl_pads.h"
#include "host/window/sdl_present.h"
#include "host/x11_keymap.h"

namespace host::detail {

// ---------------------------------------------------------------- keys

namespace {

struct ScanMap {
  SDL_Scancode sc;
  uint16_t key;
};

constexpr ScanMap kScanMap[] = {
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_PRINTSCREEN, kExtended | 0x37},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_PAUSE, kPauseKey},
    {SDL_SCANCODE_INSERT, kExtended | 0x52},
    {SDL_SCANCODE_HOME, kExtended | 0x47},
    {SDL_SCANCODE_PAGEUP, kExtended | 0x49},
    {SDL_SCANCODE_DELETE, kExtended | 0x53},
    {SDL_SCANCODE_END, kExtended | 0x4F},
    {SDL_SCANCODE_PAGEDOWN, kExtended | 0x51},
    {SDL_SCANCODE_RIGHT, kExtended | 0x4D},
    {SDL_SCANCODE_LEFT, kExtended | 0x4B},
    {SDL_SCANCODE_DOWN, kExtended | 0x50},
    {SDL_SCANCODE_UP, kExtended | 0x48},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_KP_DIVIDE, kExtended | 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_ENTER, kExtended | 0x1C},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_LGUI, kExtended | 0x5B},
    {SDL_SCANCODE_RCTRL, kExtended | 0x1D},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_RALT, kExtended | 0x38},
    {SDL_SCANCODE_RGUI, kExtended | 0x5C},
    {SDL_SCANCODE_APPLICATION, kExtended | 0x5D},
};

}  // namespace

bool sdl_scancode_to_set1(SDL_Scancode sc, uint16_t* key) {
  for (const auto& m : kScanMap) {
    if (m.sc == sc) {
      *key = m.key;
      return true;
    }
  }
  return false;
}

uint8_t sdl_text_to_cp850(const char* utf8) {
  if (utf8 == nullptr || *utf8 == 0) return 0;
  size_t len = std::strlen(utf8), pos = 0;
  uint32_t u = cp850::utf8_decode(utf8, len, &pos);
  if (pos != len) return 0;  // more than one character: not one key's
  uint8_t c;
  if (!cp850::from_unicode(u, &c) || c < 0x20) return 0;
  return c;
}

namespace {

uint8_t g_dead_accent = 0;  // the accent of a dead key waiting for the next key

bool modifier_key(uint16_t key) {
  switch (key) {
    case 0x2A:
    case 0x36:
    case 0x1D:
    case kExtended | 0x1D:
    case 0x38:
    case kExtended | 0x38:
    case 0x3A:
    case 0x45:
    case kExtended | 0x5B:
    case kExtended | 0x5C:
      return true;
    default:
      return false;
  }
}

// The characters of a press while a dead key's accent waits.
void after_dead_key(uint8_t text, KeyMapChar map, ScriptEvent* ev) {
  const uint8_t accent = g_dead_accent;
  g_dead_accent = 0;
  // The space types the accent itself, whatever an input method made of the
  // pair (the compose tables give " for the diaeresis and ' for the acute).
  if (map.ch == ' ') {
    ev->ch = accent;
    return;
  }
  if (text == 0) {
    // The input method swallowed the pair: they do not combine.
    if (map.ch == 0) return;  // not a character key: the accent is dropped
    ev->ch = accent;
    ev->ch2 = map.ch;
    return;
  }
  if (text != map.ch) return;  // composed by the input method (or unknown): as it is
  // The key's own character: no input method composed it, so compose here.
  if (text == ' ') {
    ev->ch = accent;
  } else if (uint8_t c = cp850::compose_accent(accent, text)) {
    ev->ch = c;
  } else {
    ev->ch = accent;
    ev->ch2 = text;
  }
}

}  // namespace

void sdl_dead_key_reset() {
  g_dead_accent = 0;
}

void sdl_key_event(SDL_Scancode sc, bool down, const char* text, KeyMapChar map) {
  uint16_t key;
  if (!sdl_scancode_to_set1(sc, &key)) return;
  ScriptEvent ev;
  ev.kind = ScriptEvent::Key;
  ev.key = key;
  ev.down = down;
  ev.ch = down ? sdl_text_to_cp850(text) : 0;
  // With Ctrl held no text comes: the letter the key types on the layout
  // makes the control code (Ctrl+Z on the key that types z).
  const uint8_t lower = static_cast<uint8_t>(map.ch | 0x20);
  if (down && ev.ch == 0 && map.ctrl && lower >= 'a' && lower <= 'z') ev.ch = map.ch;
  if (down && !modifier_key(key)) {
    if (ev.ch == 0 && map.dead_accent != 0) {
      ev.no_char = true;  // held back until the next key says what it makes
      g_dead_accent = map.dead_accent;
    } else if (g_dead_accent != 0) {
      after_dead_key(ev.ch, map, &ev);
    }
  }
  queue_live_key(ev);
}

// ---------------------------------------------------------------- the backend

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::nanoseconds(kPaceFrame);
// Idle polls sleep once they are this far ahead of the real time: waking
// every millisecond costs more than all the rest of a wait for a key.
constexpr PaceTime kIdleSleep = 8000000;

// The pacer's clock: the steady clock, and a sleep of the thread.
class SteadyPaceClock final : public PaceClock {
 public:
  PaceTime now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
  }
  void sleep_until(PaceTime t) override {
    std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(t)));
  }
};

bool invisible_driver(const char* name) {
  return name != nullptr &&
         (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
          SDL_strcasecmp(name, "evdev") == 0);
}

void audio_callback(void*, Uint8* stream, int len) {
  audio::render(reinterpret_cast<int16_t*>(stream), len / 2);
}

class SdlBackend final : public BackendImpl {
 public:
  Backend kind() const override { return Backend::Sdl; }

  void open(const Options& opt) override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr,
                   "cannot open a window: %s\n(without a display, run with --headless and a "
                   "--script)\n",
                   SDL_GetError());
      exit_process(2);
    }
    // When no display answers, SDL quietly falls back to a driver that draws
    // nowhere: the program would run with no window for anyone to see. Those
    // drivers are only right when asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver(); invisible_driver(driver)) {
      const char* asked = std::getenv("SDL_VIDEODRIVER");
      if (asked == nullptr || SDL_strcasecmp(asked, driver) != 0) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "cannot open a window: no display answers (DISPLAY=%s)\n(without a "
                     "display, run with --headless and a --script)\n",
                     display != nullptr && *display != 0 ? display : "not set");
        exit_process(2);
      }
    }
    int scale = opt.scale > 0 ? opt.scale : 3;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string title = opt.program == "gravonite" || opt.program.empty()
                            ? std::string("Gravonite")
                            : "Gravonite " + opt.program;
    title_ = title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               320 * scale, 240 * scale, flags);
    if (window_ == nullptr) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      exit_process(2);
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    present_open(window_, opt);
    SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer where it shows one
    SDL_StartTextInput();
    open_keymap();

    open_audio();
    pads_open(opt);
    if (!opt.wav.empty())
      std::fprintf(stderr, "--wav records the sound of headless runs only; this run plays it\n");
    pacer_.start();
    present_frame(true);
  }

  // The X keyboard map, for what SDL does not say: which keys are dead keys.
  void open_keymap() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      x11_keymap_open(info.info.x11.display);
#endif
  }

  // Sound: one mono 16-bit output; without it the game runs silent. The
  // sound library's complaints about a missing sound card go nowhere: the
  // program itself tells the player it found no card.
  void open_audio() {
    std::fflush(stderr);
    int saved = dup(2);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && devnull >= 0) dup2(devnull, 2);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      want.callback = audio_callback;
      audio_dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (audio_dev_ != 0) {
        audio::device_opened(have.freq);
        SDL_PauseAudioDevice(audio_dev_, 0);
      }
    }
    // No device: the speaker is silent and the sound card is not there.
    if (audio_dev_ == 0) audio::device_opened(0);
    if (saved >= 0) {
      dup2(saved, 2);
      close_fd(saved);
    }
    if (devnull >= 0) close_fd(devnull);
  }
  static void close_fd(int fd) {
    ::close(fd);
  }

  void close() override {
    if (audio_dev_ != 0) SDL_CloseAudioDevice(audio_dev_);
    audio_dev_ = 0;
    pads_close();
    x11_keymap_close();
    present_close();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // A present that would make the frame late is left out (the next frame
  // shows the picture): the pacer says which (host/pacer.h).
  void wait_retrace() override {
    const auto cost = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(present_expected_seconds()));
    if (pacer_.retrace_begin(cost.count())) {
      last_present_ = Clock::now();
      present_frame(false);
    } else {
      present_skip();
    }
    present_count_frame();
    pacer_.retrace_end();
    clock_advance_to_next_frame();
    input_point();
  }

  void idle() override {
    clock_advance(kTicksPerIdle);
    if (pacer_.idle_poll()) pacer_.idle_sleep();
    const auto now = Clock::now();
    // Asking the window system for events costs more than the rest of an
    // idle poll: do it every few milliseconds (a key still reaches the
    // program within a frame, as it is due one frame after it arrives).
    if (now - last_take_ >= std::chrono::milliseconds(4)) {
      take_events();
      last_take_ = now;
    }
    deliver_due_events();
    audio::pump_events();
    if (now - last_present_ >= kFrame) {
      last_present_ = now;
      present_frame(false);
    }
    present_stats_poll();
    check_script_exhausted();
  }

  void pump() override {
    input_point();
  }

  // Waiting for the other machine: the window keeps taking its events (a
  // close among them) and shows its picture again when it was uncovered.
  void net_waiting() override {
    auto now = Clock::now();
    if (now - last_take_ >= std::chrono::milliseconds(4)) {
      take_events();
      last_take_ = now;
    }
  }

  // Plain ASCII: the program runs in the C locale, where the X window
  // system's conversion of a title refuses every other character (the title
  // would not change at all).
  void net_status(const std::string& note) override {
    if (window_ == nullptr) return;
    SDL_SetWindowTitle(window_, (title_ + " - " + note).c_str());
  }

 private:
  void input_point() {
    take_events();
    deliver_due_events();
    audio::pump_events();
  }

  void take_events() {
    SDL_Event e;
    bool closed = false;  // closing the window also sends SDL_QUIT: one close
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          if (!closed) queue_close();
          closed = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (!closed) queue_close();
            closed = true;
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            sdl_dead_key_reset();
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            present_invalidate();
          }
          break;
        case SDL_KEYDOWN: {
          if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) toggle_fullscreen();
            drop_text_event();
            break;
          }
          std::string text = take_text_event();
          sdl_key_event(e.key.keysym.scancode, true, text.c_str(), keymap_char(e.key.keysym));
          break;
        }
        case SDL_KEYUP:
          sdl_key_event(e.key.keysym.scancode, false, nullptr);
          break;
        case SDL_TEXTINPUT:  // text that did not come right after its key press
          if (uint8_t ch = sdl_text_to_cp850(e.text.text)) attach_layout_char(ch);
          break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          mouse_event(e);
          break;
        default:
          pads_event(e);
          break;
      }
    }
    pads_update();
  }

  // What the X keyboard map says the press types (dead keys give no text).
  static KeyMapChar keymap_char(const SDL_Keysym& k) {
    KeyMapChar m;
    uint16_t key;
    if (!sdl_scancode_to_set1(k.scancode, &key) || (key & kExtended)) return m;
    const bool shift = (k.mod & KMOD_SHIFT) != 0, caps = (k.mod & KMOD_CAPS) != 0;
    const bool altgr = (k.mod & (KMOD_RALT | KMOD_MODE)) != 0;
    m.ctrl = (k.mod & KMOD_CTRL) != 0 && !altgr;
    if (!x11_key_char(key, shift, altgr, &m.dead_accent, &m.ch)) return m;
    // Caps Lock capitalises the letters only.
    if (caps && !shift && m.ch >= 'a' && m.ch <= 'z') m.ch = static_cast<uint8_t>(m.ch - 32);
    return m;
  }

  // The close button is input like any other: due at the next frame, and
  // recorded, so a replayed session ends the way the user ended it.
  static void queue_close() {
    ScriptEvent ev;
    ev.kind = ScriptEvent::Close;
    queue_live_event(ev);
  }

  // The text-input event SDL sends right after the key press that made it.
  std::string take_text_event() {
    SDL_Event t;
    SDL_PumpEvents();
    if (SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        t.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      return t.text.text;
    }
    return {};
  }
  void drop_text_event() {
    take_text_event();
  }

  // Pointer events: the position the event gives, the buttons as the events
  // leave them (not as they are by now: a quick click must not be lost).
  void mouse_event(const SDL_Event& e) {
    int wx, wy;
    uint16_t buttons = mouse_buttons_;
    if (e.type == SDL_MOUSEMOTION) {
      wx = e.motion.x;
      wy = e.motion.y;
    } else {
      wx = e.button.x;
      wy = e.button.y;
      uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                     : e.button.button == SDL_BUTTON_RIGHT  ? 2
                     : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                            : 0;
      buttons = e.type == SDL_MOUSEBUTTONDOWN ? (buttons | bit) : (buttons & ~bit);
    }
    // Window coordinates to the picture's, then to the driver's 640 x 200.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    present_output_size(&ow, &oh);
    double px = ww > 0 ? wx * static_cast<double>(ow) / ww : wx;
    double py = wh > 0 ? wy * static_cast<double>(oh) / wh : wy;
    SDL_Rect r = present_picture_rect(ow, oh);
    int x = r.w > 0 ? static_cast<int>((px - r.x) * 640 / r.w) : 0;
    int y = r.h > 0 ? static_cast<int>((py - r.y) * 200 / r.h) : 0;
    mouse_buttons_ = buttons;
    queue_live_pointer(x, y, buttons);
  }

  void toggle_fullscreen() {
    Uint32 f = SDL_GetWindowFlags(window_);
    SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP)
                                         ? 0
                                         : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    present_invalidate();
  }

  SDL_Window* window_ = nullptr;
  std::string title_;
  SDL_AudioDeviceID audio_dev_ = 0;
  SteadyPaceClock clock_;
  FramePacer pacer_{&clock_, kIdleSleep};
  Clock::time_point last_present_{};
  Clock::time_point last_take_{};
  uint16_t mouse_buttons_ = 0;  // as the pointer events leave them
};

}  // namespace

bool show_message_box(const char* title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr) == 0;
}

BackendImpl* make_sdl_backend() {
  static SdlBackend backend;
  return &backend;
}

}  // namespace host::detail
