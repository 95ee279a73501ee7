// sndgen - makes the game's two sound effects, 8-bit unsigned mono at
// 10000 samples a second, as the sound card plays them:
//
//   s1.raw  the beep of the menus: a short bright tone, 1320 Hz with its
//           second and third harmonics, a quick attack and a ringing decay
//           (90 ms).
//   s2.raw  the tweet: a bird-like chirp rising from 900 Hz to 3600 Hz with a
//           light trill, swelling in and fading out (200 ms).
//
// Both start and end on the middle value 128, so they neither click when they
// start nor when they stop. Usage: sndgen DIR (writes DIR/s1.raw and
// DIR/s2.raw).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 10000.0;
constexpr double kPi = 3.14159265358979323846;

uint8_t to_byte(double v) {  // v in [-1, 1]
  long b = std::lround(128.0 + 127.0 * v);
  if (b < 0) b = 0;
  if (b > 255) b = 255;
  return uint8_t(b);
}

std::vector<uint8_t> beep() {
  const int n = 900;
  std::vector<uint8_t> s(size_t(n), 128);
  for (int i = 1; i < n - 1; ++i) {
    const double t = i / kRate;
    const double attack = std::min(1.0, t / 0.003);
    const double decay = std::exp(-t / 0.03);
    const double tail = std::min(1.0, (n - 1 - i) / 40.0);  // last 4 ms to rest
    const double w = 2 * kPi * 1320.0 * t;
    const double v = 0.62 * std::sin(w) + 0.22 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
    s[size_t(i)] = to_byte(0.95 * attack * decay * tail * v);
  }
  return s;
}

std::vector<uint8_t> tweet() {
  const int n = 2000;
  std::vector<uint8_t> s(size_t(n), 128);
  double phase = 0.0;
  for (int i = 1; i < n - 1; ++i) {
    const double t = i / kRate;
    const double u = t / 0.2;                       // 0 .. 1 over the chirp
    const double glide = 900.0 * std::pow(4.0, u);  // 900 -> 3600 Hz
    const double trill = 1.0 + 0.04 * std::sin(2 * kPi * 38.0 * t);
    phase += 2 * kPi * glide * trill / kRate;
    const double swell = std::min(1.0, t / 0.015);
    const double fade = std::min(1.0, (n - 1 - i) / 300.0);  // last 30 ms
    // The overtone gives way before it would reach half the sample rate.
    const double over = std::clamp((4400.0 - 2.0 * glide) / 800.0, 0.0, 1.0);
    const double v = 0.85 * std::sin(phase) + 0.1 * over * std::sin(2 * phase);
    s[size_t(i)] = to_byte(0.95 * swell * fade * v);
  }
  return s;
}

bool write(const std::string& path, const std::vector<uint8_t>& s) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  if (std::fclose(f) != 0 || !ok) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sndgen DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!write(dir + "/s1.raw", beep()) || !write(dir + "/s2.raw", tweet())) return 1;
  return 0;
}
