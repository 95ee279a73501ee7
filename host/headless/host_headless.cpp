// host_headless.cpp - no window: a virtual clock, input from a script,
// pictures only as screenshots, sound only into a WAV file (--wav).
//
// A retrace wait moves the clock to the next frame boundary, an idle poll by a
// millisecond; nothing ever sleeps, so a scripted minute of play takes a
// fraction of a second.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/audio.h"
#include "host/backend.h"

namespace host::detail {

namespace {

constexpr int kWavRate = 44100;

class HeadlessBackend final : public BackendImpl {
 public:
  Backend kind() const override { return Backend::Headless; }

  void open(const Options& opt) override {
    if (!opt.wav.empty()) {
      if (!audio::capture_open(opt.wav.c_str(), kWavRate)) {
        std::fprintf(stderr, "cannot write the sound to %s: %s\n", opt.wav.c_str(),
                     errno ? std::strerror(errno) : "no sound capture available");
        exit_process(2);
      }
    }
    // Without a script there is nothing to wait for: the first poll for
    // input ends the run, as for a script that has run out.
    if (!script_given()) load_script({});
  }

  void close() override {}

  void wait_retrace() override {
    advance(clock_advance_to_next_frame());
    input_point();
  }

  void idle() override {
    advance(clock_advance(kTicksPerIdle));
    input_point();
    check_script_exhausted();
  }

  void pump() override { input_point(); }

 private:
  void advance(uint64_t us) {
    // Also without --wav: tones and transfers run (and end) in virtual time.
    audio::capture_advance(us);
  }
  static void input_point() {
    deliver_due_events();
    audio::pump_events();
  }
};

}  // namespace

BackendImpl* make_headless_backend() {
  static HeadlessBackend backend;
  return &backend;
}

}  // namespace host::detail
