// host_sdl.cpp - the window backend: a resizable SDL window showing the
// 320 x 200 picture (or the 80 x 25 text screen) at 4:3, the keyboard and
// mouse, the audio device, and 70 Hz pacing by deadlines.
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

#include "audio.h"
#include "backend.h"
#include "cp850.h"
#include "sdl_keymap.h"
#include "sdl_pads.h"
#include "x11_keymap.h"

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
  static uint32_t press_due[0x200];  // by key: the frame its last press is due
  uint16_t key;
  if (!sdl_scancode_to_set1(sc, &key)) return;
  ScriptEvent ev;
  ev.kind = ScriptEvent::Key;
  ev.key = key;
  ev.down = down;
  ev.ch = down ? sdl_text_to_cp850(text) : 0;
  if (down && !modifier_key(key)) {
    if (ev.ch == 0 && map.dead_accent != 0) {
      ev.no_char = true;  // held back until the next key says what it makes
      g_dead_accent = map.dead_accent;
    } else if (g_dead_accent != 0) {
      after_dead_key(ev.ch, map, &ev);
    }
  }
  if (down) {
    press_due[key & 0x1FF] = frame_count() + 1;
    queue_live_event(ev);
  } else {
    // A tap shorter than a frame is still down for one frame.
    queue_live_event(ev, press_due[key & 0x1FF] + 1);
  }
}

// ---------------------------------------------------------------- the backend

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::nanoseconds(1000000000LL / 70);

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
    integer_scale_ = opt.scale > 0;
    int scale = opt.scale > 0 ? opt.scale : 3;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string title = opt.program == "gravonite" || opt.program.empty()
                            ? std::string("Gravonite")
                            : "Gravonite " + opt.program;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               320 * scale, 240 * scale, flags);
    if (window_ == nullptr) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      exit_process(2);
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
      std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
      exit_process(2);
    }
    graphics_tex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    text_tex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 640, 200);
    SDL_SetTextureScaleMode(graphics_tex_, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(text_tex_, SDL_ScaleModeNearest);
    SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer where it shows one
    SDL_StartTextInput();
    open_keymap();

    open_audio();
    pads_open(opt);
    if (!opt.wav.empty())
      std::fprintf(stderr, "--wav records the sound of headless runs only; this run plays it\n");
    deadline_ = Clock::now() + kFrame;
    present(true);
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
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void wait_retrace() override {
    present(false);
    // The retrace comes every 1/70 s whatever the program does: the wait ends
    // at the next one, at most a frame away. A program that was busy or idle
    // past a retrace waits for the following one (no catching up, no spiral).
    auto now = Clock::now();
    if (deadline_ <= now) deadline_ += ((now - deadline_) / kFrame + 1) * kFrame;
    std::this_thread::sleep_until(deadline_);
    deadline_ += kFrame;
    clock_advance_to_next_frame();
    input_point();
  }

  void idle() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    clock_advance(kTicksPerIdle);
    // Asking the window system for events costs more than the rest of an
    // idle poll: do it every few milliseconds (a key still reaches the
    // program within a frame, as it is due one frame after it arrives).
    auto now = Clock::now();
    if (now - last_take_ >= std::chrono::milliseconds(4)) {
      take_events();
      last_take_ = now;
    }
    deliver_due_events();
    audio::pump_events();
    if (now - last_present_ >= kFrame) present(false);
    check_script_exhausted();
  }

  void pump() override {
    input_point();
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
            dirty_ = true;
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
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    double px = ww > 0 ? wx * static_cast<double>(ow) / ww : wx;
    double py = wh > 0 ? wy * static_cast<double>(oh) / wh : wy;
    SDL_Rect r = picture_rect(ow, oh);
    int x = r.w > 0 ? static_cast<int>((px - r.x) * 640 / r.w) : 0;
    int y = r.h > 0 ? static_cast<int>((py - r.y) * 200 / r.h) : 0;
    x = x < 0 ? 0 : x > 639 ? 639 : x;
    y = y < 0 ? 0 : y > 199 ? 199 : y;
    const uint16_t released = mouse_buttons_ & ~buttons;
    const uint16_t pressed = buttons & ~mouse_buttons_;
    mouse_buttons_ = buttons;
    if (x == last_mx_ && y == last_my_ && buttons == last_mb_) return;
    last_mx_ = x;
    last_my_ = y;
    last_mb_ = buttons;
    if (!mouse_present()) return;
    ScriptEvent ev;
    ev.kind = ScriptEvent::Mouse;
    ev.x = static_cast<int16_t>(x);
    ev.y = static_cast<int16_t>(y);
    ev.buttons = buttons;
    // A click shorter than a frame still holds the button for one frame, and
    // nothing after it may come sooner (the queue stays in time order).
    uint32_t min_frame = released ? button_due_ + 1 : 0;
    min_frame = std::max(min_frame, last_mouse_due_);
    queue_live_event(ev, min_frame);
    last_mouse_due_ = std::max(frame_count() + 1, min_frame);
    if (pressed) button_due_ = last_mouse_due_;
  }

  void toggle_fullscreen() {
    Uint32 f = SDL_GetWindowFlags(window_);
    SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP)
                                         ? 0
                                         : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    dirty_ = true;
  }

  // The largest 4:3 rectangle in the output (in whole steps of 320 x 240
  // with integer scaling), centred.
  SDL_Rect picture_rect(int ow, int oh) const {
    int w, h;
    if (integer_scale_ && ow >= 320 && oh >= 240) {
      int n = std::min(ow / 320, oh / 240);
      w = 320 * n;
      h = 240 * n;
    } else if (ow * 3 >= oh * 4) {
      h = oh;
      w = oh * 4 / 3;
    } else {
      w = ow;
      h = ow * 3 / 4;
    }
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
  }

  // What the picture is made of; when none of it changed, neither did the picture.
  bool screen_unchanged() {
    const bool text = video_mode == VideoMode::Text;
    const size_t n = text ? 4000 : 64000;
    uint8_t state[8] = {static_cast<uint8_t>(video_mode),
                        screen_on,
                        text_blink,
                        cursor_x,
                        cursor_y,
                        cursor_visible,
                        static_cast<uint8_t>(text ? (frame_count() / 8) % 4 : 0),
                        0};
    const uint8_t* mem = text ? TEXTMEM : VGA;
    bool same = snap_.size() == n + 768 + 8 && std::memcmp(snap_.data(), mem, n) == 0 &&
                std::memcmp(snap_.data() + n, DAC, 768) == 0 &&
                std::memcmp(snap_.data() + n + 768, state, 8) == 0;
    if (!same) {
      snap_.resize(n + 768 + 8);
      std::memcpy(snap_.data(), mem, n);
      std::memcpy(snap_.data() + n, DAC, 768);
      std::memcpy(snap_.data() + n + 768, state, 8);
    }
    return same;
  }

  void present(bool force) {
    last_present_ = Clock::now();
    if (screen_unchanged() && !force && !dirty_) return;  // nothing new to show
    const bool whole = dirty_ || force;
    dirty_ = false;
    int w, h;
    render_screen(&rgb_, &w, &h);
    SDL_Texture* tex = w == 320 ? graphics_tex_ : text_tex_;
    // Only the rows that changed are sent and enlarged again: a blinking
    // cursor, the one change of a screen waiting for a key, is one text row.
    int y0 = 0, y1 = h;
    const size_t row = size_t(w) * 3;
    if (!whole && tex == last_tex_ && last_rgb_.size() == rgb_.size()) {
      while (y0 < h && std::memcmp(&rgb_[y0 * row], &last_rgb_[y0 * row], row) == 0) ++y0;
      while (y1 > y0 && std::memcmp(&rgb_[(y1 - 1) * row], &last_rgb_[(y1 - 1) * row], row) == 0)
        --y1;
    }
    if (!whole && y0 >= y1) return;  // a blink phase that shows nothing new
    last_rgb_ = rgb_;
    last_tex_ = tex;
    if (y0 < y1) {
      SDL_Rect rows{0, y0, w, y1 - y0};
      SDL_UpdateTexture(tex, &rows, &rgb_[y0 * row], w * 3);
    }
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect dst = picture_rect(ow, oh);
    SDL_Texture* shown = sharp_upscale(tex, w, h, dst, y0, y1);
    if (dst.x > 0 || dst.y > 0 || dst.w < ow || dst.h < oh) {  // bars beside the picture
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  // A picture scaled by a fraction (200 rows to 720 is 3.6 each) shows
  // pixels of unequal size when scaled to the nearest pixel. So it is first
  // enlarged by a whole factor, pixel for pixel, then smoothly scaled the rest
  // of the way: every pixel keeps its size and only its edges are blended.
  // Rows y0..y1 of tex changed since the last call (all of them when the
  // enlarged picture is new or was made from another texture).
  SDL_Texture* sharp_upscale(SDL_Texture* tex, int w, int h, const SDL_Rect& dst, int y0, int y1) {
    if (integer_scale_ || !SDL_RenderTargetSupported(renderer_)) return tex;
    // Each direction by its own whole factor: the text screen's pixels are
    // 2.4 times as tall as wide, and a common factor would draw it twice as
    // wide as needed.
    const int kx = std::clamp((dst.w + w - 1) / w, 1, 4096 / w);
    const int ky = std::clamp((dst.h + h - 1) / h, 1, 4096 / h);
    if (dst.w % w == 0 && dst.h % h == 0) return tex;  // whole factors already
    if (upscaled_ == nullptr || up_w_ != w * kx || up_h_ != h * ky) {
      if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
      upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                    w * kx, h * ky);
      if (upscaled_ == nullptr) return tex;
      SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
      up_w_ = w * kx;
      up_h_ = h * ky;
      up_src_ = nullptr;
    }
    if (up_src_ != tex) {
      y0 = 0;
      y1 = h;
    }
    up_src_ = tex;
    if (y0 >= y1) return upscaled_;  // nothing changed: the enlarged picture stands
    if (SDL_SetRenderTarget(renderer_, upscaled_) != 0) return tex;
    const SDL_Rect rows{0, y0 * ky, w * kx, (y1 - y0) * ky};
    SDL_RenderSetClipRect(renderer_, &rows);
    SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return upscaled_;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_tex_ = nullptr;
  SDL_Texture* text_tex_ = nullptr;
  SDL_Texture* upscaled_ = nullptr;
  int up_w_ = 0, up_h_ = 0;
  SDL_Texture* up_src_ = nullptr;    // what upscaled_ was made from
  SDL_Texture* last_tex_ = nullptr;  // the texture last_rgb_ was sent to
  std::vector<uint8_t> last_rgb_;
  SDL_AudioDeviceID audio_dev_ = 0;
  bool integer_scale_ = false;
  bool dirty_ = true;
  std::vector<uint8_t> rgb_, snap_;
  Clock::time_point deadline_{};
  Clock::time_point last_present_{};
  Clock::time_point last_take_{};
  int last_mx_ = -1, last_my_ = -1;
  uint16_t last_mb_ = 0;
  uint16_t mouse_buttons_ = 0;
  uint32_t button_due_ = 0, last_mouse_due_ = 0;
};

}  // namespace

BackendImpl* make_sdl_backend() {
  static SdlBackend backend;
  return &backend;
}

}  // namespace host::detail
