// host_web.cpp - the browser backend (built with Emscripten, -sASYNCIFY): the
// picture on the page's <canvas>, the page's keys and pointer, the sound
// through WebAudio, and 70 Hz pacing by deadlines. The page's side is
// web/index.html (Module.gv*); this file is the only one that knows it.
//
// The game's own loops run unchanged, paced as in the window (host/pacer.h):
// a retrace wait presents the picture and sleeps (emscripten_sleep gives the
// browser its turn) to the next 1/70 s deadline, an idle poll moves the clock
// by a millisecond and sleeps only once the polls are ahead of the real
// time. Time moves on the same
// logical clock as everywhere else and live input is due one frame after it
// arrived, so a script replays here exactly as headless. The page option
// ?fast=1 never waits for a deadline (for tests): only the browser's turns
// remain, a few times a second.
//
// Files: the shipped data (/data) is kept read-only, so what the game writes
// goes to the player's directory, $XDG_DATA_HOME/gravonite with XDG_DATA_HOME
// /persist: the page loads the player's files from the browser's storage
// before the game starts; files_changed() has it store what changed.
//
// The page also tells of pads (the Gamepad API, polled once a frame: the
// same keys as the window's pads, pads.h), of the page hidden and shown (a
// game is paused while nobody sees it), and asks which keys the browser
// keeps (gvweb_browser_keeps); the backend tells it what the keys are for
// (Module.gvMode: its on-screen controls' fire button is Space in a game)
// and whether a game stands paused (Module.gvPaused).
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/backend.h"
#include "host/browser/web_keymap.h"
#include "host/pacer.h"
#include "host/pads.h"

// ---------------------------------------------------------------- the page

// Each asks the page (Module.gv* in web/index.html); a page without one
// leaves that part out (no sound, nothing saved, no pictures).
EM_JS(int, gvweb_fast, (), { return Module.gvFast ? 1 : 0; });
EM_JS(int, gvweb_audio_rate, (), { return Module.gvAudioRate ? Module.gvAudioRate() : 0; });
EM_JS(void, gvweb_audio_push, (const int16_t* samples, int n), {
  if (Module.gvAudioPush) Module.gvAudioPush(HEAP16.subarray(samples >> 1, (samples >> 1) + n));
});
EM_JS(void, gvweb_present, (const uint8_t* rgb, int w, int h, unsigned frame), {
  if (Module.gvPresent) Module.gvPresent(HEAPU8.subarray(rgb, rgb + w * h * 3), w, h, frame);
});
EM_JS(void, gvweb_shot, (const char* name, const uint8_t* rgb, int w, int h), {
  if (Module.gvShot) Module.gvShot(UTF8ToString(name), HEAPU8.slice(rgb, rgb + w * h * 3), w, h);
});
EM_JS(void, gvweb_save_files, (), {
  if (Module.gvSaveFiles) Module.gvSaveFiles();
});
EM_JS(void, gvweb_closed, (), {
  if (Module.gvClosed) Module.gvClosed();
});
EM_JS(void, gvweb_mode, (int mode, int paused), {
  Module.gvMode = [ "game", "menu", "text" ][mode];
  Module.gvPaused = paused != 0;
});
// The pads connected now, at most max: for each its index, its 17 buttons
// of the standard layout (1 pressed), the left stick's x and y and the
// triggers' travel. Returns how many.
EM_JS(int, gvweb_pads, (double* out, int max), {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [];
  var n = 0;
  for (var i = 0; i < pads.length && n < max; i++) {
    var p = pads[i];
    if (!p || !p.connected) continue;
    var o = (out >> 3) + n * 22;
    HEAPF64[o] = p.index;
    for (var b = 0; b < 17; b++) {
      var button = p.buttons[b];
      HEAPF64[o + 1 + b] = button && (button.pressed || button.value > 0.5) ? 1 : 0;
    }
    HEAPF64[o + 18] = p.axes[0] || 0;
    HEAPF64[o + 19] = p.axes[1] || 0;
    HEAPF64[o + 20] = p.buttons[6] ? p.buttons[6].value : 0;
    HEAPF64[o + 21] = p.buttons[7] ? p.buttons[7].value : 0;
    n++;
  }
  return n;
});
// The next input event the page took: 0 when there is none; 1 a key (ev[0]
// down, the KeyboardEvent.code into code, .key into key), 2 the pointer
// (ev[0] x, ev[1] y in driver coordinates, ev[2] buttons), 3 the page
// hidden (ev[0] 0) or shown (1).
EM_JS(int, gvweb_next_event, (int* ev, char* code, char* key, int size), {
  var e = Module.gvEvents ? Module.gvEvents.shift() : undefined;
  if (!e) return 0;
  if (e.type == 1) {
    HEAP32[ev >> 2] = e.down ? 1 : 0;
    stringToUTF8(e.code || "", code, size);
    stringToUTF8(e.key || "", key, size);
    return 1;
  }
  if (e.type == 3) {
    HEAP32[ev >> 2] = e.visible ? 1 : 0;
    return 3;
  }
  HEAP32[ev >> 2] = e.x;
  HEAP32[(ev >> 2) + 1] = e.y;
  HEAP32[(ev >> 2) + 2] = e.buttons;
  return 2;
});

namespace host::detail {

// In the browser a screenshot is handed to the page, under its file's name.
bool write_png(const char* path, const uint8_t* rgb, int w, int h) {
  const char* slash = std::strrchr(path, '/');
  gvweb_shot(slash ? slash + 1 : path, rgb, w, h);
  return true;
}

namespace {

constexpr double kFrameMs = 1000.0 / 70;
// The most the idle polls may run ahead of the real time before one sleeps
// (sleeps shorter than the browser's timer granularity would last longer
// than asked).
constexpr PaceTime kIdleSleep = 4000000;
// Without deadlines (?fast=1) the browser still gets a turn this often.
constexpr double kFastTurnMs = 50;

double g_last_turn = 0;  // when the browser last had its turn

// The pacer's clock: the page's, in milliseconds; sleeping gives the browser
// its turn.
class PageClock final : public PaceClock {
 public:
  PaceTime now() override { return static_cast<PaceTime>(emscripten_get_now() * 1e6); }
  void sleep_until(PaceTime t) override {
    const double ms = static_cast<double>(t - now()) / 1e6;
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, ms)));
    g_last_turn = emscripten_get_now();
  }
};

class WebBackend final : public BackendImpl {
 public:
  Backend kind() const override { return Backend::Sdl; }  // a window, as far as anyone asks

  void open(const Options& opt) override {
    fast_ = gvweb_fast() != 0;
    // The shipped data stays as shipped: the game's own files go to the
    // player's directory, kept in the browser's storage.
    ::chmod(".", 0555);
    if (std::getenv("XDG_DATA_HOME") == nullptr) ::setenv("XDG_DATA_HOME", "/persist", 1);
    rate_ = gvweb_audio_rate();
    audio::device_opened(rate_);
    if (!opt.wav.empty())
      std::fprintf(stderr, "--wav records the sound of headless runs only; this run plays it\n");
    pacer_.start();
    g_last_turn = emscripten_get_now();
    present();
  }

  void close() override { gvweb_closed(); }

  void wait_retrace() override {
    if (fast_) {
      if (emscripten_get_now() - g_last_turn >= kFastTurnMs) present();
      turn_if_due();
    } else {
      if (pacer_.retrace_begin(present_cost_)) present();
      pacer_.retrace_end();
    }
    advance(clock_advance_to_next_frame());
    input_point();
  }

  void idle() override {
    advance(clock_advance(kTicksPerIdle));
    if (fast_) {
      turn_if_due();
    } else if (pacer_.idle_poll()) {
      if (emscripten_get_now() - last_present_ >= kFrameMs) present();
      pacer_.idle_sleep();
    }
    input_point();
    check_script_exhausted();
  }

  void pump() override { input_point(); }

  void files_changed() override { gvweb_save_files(); }

 private:
  void turn_if_due() {
    if (emscripten_get_now() - g_last_turn >= kFastTurnMs) clock_.sleep_until(clock_.now());
  }

  // The sound of the time that passed, rendered as the headless clock
  // renders it, for the page to play.
  void advance(uint64_t us) {
    if (rate_ <= 0) return;
    micros_ += us;
    const uint64_t target = micros_ * static_cast<uint64_t>(rate_) / 1000000u;
    while (samples_ < target) {
      const int n = static_cast<int>(std::min<uint64_t>(target - samples_, sizeof buf_ / 2));
      audio::render(buf_, n);
      gvweb_audio_push(buf_, n);
      samples_ += static_cast<uint64_t>(n);
    }
  }

  void input_point() {
    take_events();
    // The pads are polled once a frame (and every few idle polls).
    if (frame_count() != pads_frame_ || ++polls_since_pads_ >= 14) {
      pads_frame_ = frame_count();
      polls_since_pads_ = 0;
      poll_pads();
    }
    pad_keys_update();
    const PadMode mode = pad_mode_now();
    if (mode != mode_ || game_paused() != paused_) {
      mode_ = mode;
      paused_ = game_paused();
      gvweb_mode(static_cast<int>(mode), paused_ ? 1 : 0);
    }
    deliver_due_events();
    audio::pump_events();
  }

  // The page's pads against the ones known: new ones come in, missing ones
  // go (their keys let go), the others' controls are read again.
  void poll_pads() {
    constexpr int kMax = 8;
    double raw[kMax * 22];
    const int n = gvweb_pads(raw, kMax);
    bool present[kMax] = {};
    for (int i = 0; i < n; i++) {
      const double* r = raw + i * 22;
      const int id = static_cast<int>(r[0]);
      if (id < 0 || id >= kMax) continue;  // (the API numbers its pads from 0, a few at most)
      WebPad pad;
      for (int b = 0; b < 17; b++) pad.button[b] = r[1 + b] != 0;
      pad.axis_x = r[18];
      pad.axis_y = r[19];
      pad.trigger_left = r[20];
      pad.trigger_right = r[21];
      present[id] = true;
      if (PadControls* c = pad_controls(id))
        *c = web_pad_controls(pad, *c);
      else
        pad_added(id, web_pad_controls(pad, PadControls{}));
    }
    for (int id = 0; id < kMax; id++)
      if (!present[id] && pad_controls(id) != nullptr) pad_removed(id);
  }

  // Nobody sees a game in a hidden page: it is paused with the Pause key
  // (unless the player paused it already) and resumed when the page is shown
  // again, if that pause was the page's.
  void page_visible(bool visible) {
    const bool playing = pad_mode_now() == PadMode::Game;
    if (!visible && playing && !game_paused() && !paused_for_page_) {
      press_pause();
      paused_for_page_ = true;
    } else if (visible && paused_for_page_) {
      if (playing && game_paused()) press_pause();
      paused_for_page_ = false;
    }
  }
  void press_pause() {
    ScriptEvent ev;
    ev.kind = ScriptEvent::Key;
    ev.key = kPauseKey;
    ev.down = true;
    queue_live_event(ev);
    ev.down = false;
    queue_live_event(ev, frame_count() + 2);
  }

  // What a present costs is what the pacer weighs against the deadline: the
  // recent presents', each counting an eighth.
  void present() {
    last_present_ = emscripten_get_now();
    int w, h;
    render_screen(&rgb_, &w, &h);
    gvweb_present(rgb_.data(), w, h, frame_count());
    const auto took = static_cast<PaceTime>((emscripten_get_now() - last_present_) * 1e6);
    present_cost_ = present_cost_ == 0 ? took : present_cost_ - present_cost_ / 8 + took / 8;
  }

  void take_events() {
    int ev[3];
    char code[64], key[64];
    for (;;) {
      const int type = gvweb_next_event(ev, code, key, sizeof code);
      if (type == 0) return;
      if (type == 1) key_event(code, ev[0] != 0, key);
      if (type == 2) mouse_event(ev[0], ev[1], static_cast<uint16_t>(ev[2] & 7));
      if (type == 3) page_visible(ev[0] != 0);
    }
  }

  // As the window delivers its keys: the press with the layout's character,
  // due at the next frame; a tap shorter than a frame is down for one frame.
  void key_event(const char* code, bool down, const char* key) {
    uint16_t k;
    if (!web_code_to_set1(code, &k)) return;
    ScriptEvent ev;
    ev.kind = ScriptEvent::Key;
    ev.key = k;
    ev.down = down;
    ev.ch = down ? web_key_to_cp850(key) : 0;
    // A dead key types nothing by itself: the browser gives the accented
    // letter (or the accent and the letter) with the next key, as the window
    // does.
    ev.no_char = down && std::strcmp(key, "Dead") == 0;
    queue_live_key(ev);
  }

  // As the window's pointer (queue_live_pointer).
  void mouse_event(int x, int y, uint16_t buttons) { queue_live_pointer(x, y, buttons); }

  bool fast_ = false;
  int rate_ = 0;
  uint64_t micros_ = 0, samples_ = 0;
  int16_t buf_[2048];
  std::vector<uint8_t> rgb_;
  PageClock clock_;
  FramePacer pacer_{&clock_, kIdleSleep};
  PaceTime present_cost_ = 0;
  double last_present_ = 0;
  uint32_t pads_frame_ = ~0u;
  int polls_since_pads_ = 0;
  PadMode mode_ = PadMode::Menu;
  bool paused_ = false;
  bool paused_for_page_ = false;
};

}  // namespace

// The page shows the console itself: no message box in the browser.
bool show_message_box(const char*, const std::string&) {
  return false;
}

BackendImpl* make_web_backend() {
  static WebBackend backend;
  return &backend;
}

}  // namespace host::detail

// The page asks, at each key press, whether the browser keeps it (flags: 1
// Ctrl, 2 Meta).
extern "C" EMSCRIPTEN_KEEPALIVE int gvweb_browser_keeps(const char* code, int flags) {
  using namespace host::detail;
  return web_browser_keeps(code, (flags & 1) != 0, (flags & 2) != 0, pad_mode_now(), pad_bindings())
             ? 1
             : 0;
}
