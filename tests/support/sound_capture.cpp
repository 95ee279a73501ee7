/*
 * Records the host's sound into a temporary WAV while the test decides how much virtual time
 * passes. Time moves only through frames() and micros(), and finish() must come after them because
 * it closes the capture before reading it.
 */
#include "sound_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "host/audio.h"
#include "host/host.h"

Listening::Listening(int rate) {
  host::speaker_off();
  host::pcm_stop();
  host::audio::capture_advance(50000);  // let ramps and fades finish
  host::audio::pump_events();
  char name[] = "/tmp/gv-listen-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  path_ = name;
  open_ = host::audio::capture_open(path_.c_str(), rate);
  EXPECT_TRUE(open_) << "cannot open a capture at " << path_;
}

Listening::~Listening() {
  if (open_) host::audio::capture_close();
  std::remove(path_.c_str());
}

void Listening::frames(int n) {
  for (int i = 0; i < n; ++i) {
    // Frame k ends at k * 1000000 / 70 microseconds; advance to it exactly.
    const uint64_t before = frames_ * 1000000u / 70u;
    ++frames_;
    // The first two steps are 14285 and 14286 microseconds; 70 frames add up to exactly 1000000,
    // so rounding never builds up.
    host::audio::capture_advance(frames_ * 1000000u / 70u - before);
    host::audio::pump_events();
  }
}

void Listening::micros(uint64_t us) {
  host::audio::capture_advance(us);
  host::audio::pump_events();
}

wav_probe::Wav Listening::finish() {
  wav_probe::Wav w;
  if (open_) host::audio::capture_close();
  open_ = false;
  std::string why;
  EXPECT_TRUE(wav_probe::read(path_, &w, &why)) << why;
  return w;
}
