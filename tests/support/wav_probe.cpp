/*
 * Parses a WAV file into samples and measures them without outside help. read() walks the RIFF
 * chunks until it meets the data; sounding() then cuts the samples into windows of about 1 ms,
 * takes rms() of each and joins the loud ones into spans. A span's begin and end can be passed
 * straight to rms() or pitch(), since all three count in samples.
 */
#include "wav_probe.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace wav_probe {

namespace {
uint32_t le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
}  // namespace

bool read(const std::string& path, Wav* wav, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *why = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> b;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  // 44 bytes is the smallest usable file: 12 of RIFF header, 24 of fmt chunk and 8 of data chunk
  // header.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    *why = "not a RIFF/WAVE file";
    return false;
  }
  // The RIFF size leaves out the first 8 bytes of the file.
  if (le(b.data() + 4, 4) + 8 != b.size()) {
    *why = "RIFF size " + std::to_string(le(b.data() + 4, 4)) + " does not match the file (" +
           std::to_string(b.size()) + " bytes)";
    return false;
  }
  size_t pos = 12;
  bool fmt = false;
  while (pos + 8 <= b.size()) {
    const uint32_t size = le(&b[pos + 4], 4);
    if (pos + 8 + size > b.size()) {
      *why = "chunk runs past the end of the file";
      return false;
    }
    if (!std::memcmp(&b[pos], "fmt ", 4)) {
      if (size < 16 || le(&b[pos + 8], 2) != 1 || le(&b[pos + 10], 2) != 1 ||
          le(&b[pos + 22], 2) != 16) {
        *why = "not PCM 16-bit mono";
        return false;
      }
      wav->rate = int(le(&b[pos + 12], 4));
      fmt = true;
    } else if (!std::memcmp(&b[pos], "data", 4)) {
      if (!fmt) {
        *why = "data before fmt";
        return false;
      }
      wav->samples.resize(size / 2);
      for (size_t i = 0; i < wav->samples.size(); ++i)
        wav->samples[i] = int16_t(le(&b[pos + 8 + 2 * i], 2));
      return true;
    }
    // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  *why = "no data chunk";
  return false;
}

double rms(const std::vector<int16_t>& s, long begin, long end) {
  if (end <= begin) return 0.0;
  double acc = 0.0;
  for (long i = begin; i < end; ++i) acc += double(s[size_t(i)]) * s[size_t(i)];
  return std::sqrt(acc / double(end - begin));
}

std::vector<Span> sounding(const std::vector<int16_t>& s, int rate, double fraction, int merge_ms) {
  // 48 samples at 48000 Hz, and at least 1 for rates below 1000. Samples after the last whole
  // window are not measured.
  const long win = rate / 1000 > 0 ? rate / 1000 : 1;
  const long count = long(s.size()) / win;
  std::vector<double> level(static_cast<size_t>(count));
  double peak = 0.0;
  for (long w = 0; w < count; ++w) {
    level[size_t(w)] = rms(s, w * win, (w + 1) * win);
    if (level[size_t(w)] > peak) peak = level[size_t(w)];
  }
  std::vector<Span> spans;
  if (peak <= 0.0) return spans;
  const double threshold = peak * fraction;
  for (long w = 0; w < count;) {
    if (level[size_t(w)] <= threshold) {
      ++w;
      continue;
    }
    long e = w;
    while (e < count && level[size_t(e)] > threshold) ++e;
    // The gap is counted in samples, and one of exactly merge_ms windows still merges. With
    // merge_ms 0 nothing does, as two runs are at least one window apart.
    if (!spans.empty() && w * win - spans.back().end <= long(merge_ms) * win)
      spans.back().end = e * win;
    else
      spans.push_back({w * win, e * win});
    w = e;
  }
  return spans;
}

double pitch(const std::vector<int16_t>& s, long begin, long end, int rate) {
  double first = -1.0, last = -1.0;
  long crossings = 0;
  for (long i = begin + 1; i < end; ++i) {
    const int a = s[size_t(i - 1)], b = s[size_t(i)];
    if (a < 0 && b >= 0) {
      // Where the line from a to b meets zero: -100 at sample 10 and 300 at sample 11 give 10.25.
      // b is above a here, so the divisor is positive.
      const double t = double(i - 1) + double(-a) / double(b - a);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2 || last <= first) return 0.0;
  // n crossings enclose n - 1 periods: 5 crossings spread over 400 samples at 48000 Hz give 4 *
  // 48000 / 400 = 480 Hz.
  return double(crossings - 1) * rate / (last - first);
}

}  // namespace wav_probe
