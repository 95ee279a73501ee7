// wav_probe.h - reading a 16-bit mono WAV and measuring what it holds: where
// sound is, how loud, and at what pitch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wav_probe {

struct Wav {
  int rate = 0;
  std::vector<int16_t> samples;
};

// Reads a PCM 16-bit mono WAV. On failure returns false and says why in *why.
bool read(const std::string& path, Wav* wav, std::string* why);

// A stretch of sound: [begin, end) in samples, where the level (RMS over 1 ms
// windows) stays above `fraction` of the loudest window. Stretches less than
// merge_ms apart count as one (a decaying sound hovers around any threshold).
struct Span {
  long begin = 0, end = 0;
  long length() const { return end - begin; }
};
std::vector<Span> sounding(const std::vector<int16_t>& s, int rate, double fraction = 0.1,
                           int merge_ms = 0);

// RMS of s[begin, end).
double rms(const std::vector<int16_t>& s, long begin, long end);

// Fundamental frequency of s[begin, end) from its rising zero crossings (with
// sub-sample interpolation); 0 when there are fewer than two.
double pitch(const std::vector<int16_t>& s, long begin, long end, int rate);

}  // namespace wav_probe
