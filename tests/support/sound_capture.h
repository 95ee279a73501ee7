// sound_capture.h - listening to the audio path in a test: a WAV capture in
// virtual time, advanced frame by frame as the game's retrace would.
#pragma once

#include <string>

#include "wav_probe.h"

class Listening {
 public:
  // Silences both outputs, lets their tails pass, then opens a capture.
  explicit Listening(int rate = 48000);
  ~Listening();
  // Lets n frames (1/70 s each) pass, delivering the audio events after each.
  void frames(int n);
  // Lets this many microseconds pass, then delivers the audio events.
  void micros(uint64_t us);
  // Closes the capture and reads it back (fails the test if it is not valid).
  wav_probe::Wav finish();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  uint64_t frames_ = 0;
  bool open_ = false;
};
