// audio.cpp - the PC speaker and the sound card's transfer, rendered together
// into signed 16-bit mono at the output rate.
//
// Two sides meet here. The game side (host::speaker_on, host::pcm_play, ...)
// runs on the main thread and posts what it wants into `g_post`, under a lock
// held only for a few assignments. The render side (the SDL audio callback on
// its own thread, or the headless clock on the main thread) takes the posted
// state with try_lock at the start of each block: when the game happens to
// hold the lock, the block is rendered with what was taken last time and the
// change is picked up one block later. So the callback never waits on the game
// and the game never waits on the callback.
//
// The speaker is a band-limited square wave: each edge of the ideal wave is
// written into a delta buffer as a windowed-sinc impulse and the buffer is
// integrated, so no harmonic above the cut-off folds back into the audible
// band. The cut-off also stands in for the little speaker cone, which could
// not move at ultrasonic rates: the "at rest" divisor 60 (19886 Hz) is
// inaudible, as it was. Starting, stopping and every change of pitch keep the
// phase running and ramp the level, so nothing clicks.
//
// The card's transfer is resampled from its rate with a windowed-sinc
// interpolator. A transfer that is replaced, or stopped, fades out in a few
// milliseconds while the new one starts at once.
#include "host/audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "host/backend.h"
#include "host/host.h"

namespace host::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPitClock = 1193182.0;
constexpr int kDefaultRate = 48000;        // headless without a capture
constexpr double kRampSeconds = 0.0025;    // speaker on/off ramp
constexpr double kFadeSeconds = 0.003;     // fade of a replaced transfer
constexpr double kMinToneSeconds = 0.002;  // a tone started and stopped at once
constexpr double kSpeakerCutoffHz = 10000.0;
// Tones above this are not heard (the game's resting divisors 60 and 70 are
// 19.9 and 17 kHz) and the cut-off has already taken them out: the speaker
// rests at the middle instead, so moving to, from and between them cannot
// click.
constexpr double kInaudibleHz = 16000.0;
constexpr float kSpeakerLevel = 9000.0f;  // square wave amplitude
constexpr float kPcmLevel = 256.0f * 0.85f;

struct Transfer {
  std::vector<uint8_t> bytes;
  uint32_t rate = 0;
  uint32_t serial = 0;
};

// ---------------------------------------------------------------- posted state
struct Posted {
  bool speaker_on = false;
  uint16_t divisor = 0;
  uint32_t speaker_starts = 0;            // count of speaker_on calls
  uint32_t pcm_serial = 0;                // last play or stop
  std::unique_ptr<Transfer> pcm_pending;  // a play not taken yet
  bool pcm_stop_pending = false;          // a stop not taken yet
  // Transfers the renderer is done with, freed on the main thread.
  std::unique_ptr<Transfer> retired[8];
};

std::mutex g_lock;
Posted g_post;
std::atomic<int> g_rate{0};  // output rate; 0 = nothing opened yet
std::atomic<bool> g_present{true};
std::atomic<uint32_t> g_ended{0};  // serial of the last transfer that ran out

// Main-thread state.
uint32_t g_delivered = 0;  // last end delivered
InterruptHandler g_end_handler = nullptr;

// ---------------------------------------------------------------- kernels
double blackman(double x) {  // x in [-1, 1]
  if (x <= -1.0 || x >= 1.0) return 0.0;
  const double a = kPi * (x + 1.0);
  return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

double sinc(double x) {
  return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}

// Band-limited impulse for the speaker edges, at kPhases sub-sample offsets.
struct EdgeKernel {
  static constexpr int kTaps = 32;
  static constexpr int kHalf = kTaps / 2;
  static constexpr int kPhases = 64;
  int rate = 0;
  float table[kPhases + 1][kTaps];

  void build(int r) {
    rate = r;
    const double fc = std::min(kSpeakerCutoffHz, 0.4 * r) / r;  // cycles per sample
    for (int p = 0; p <= kPhases; ++p) {
      const double frac = double(p) / kPhases;
      double sum = 0.0;
      double v[kTaps];
      for (int j = 0; j < kTaps; ++j) {
        const double t = (j - kHalf + 1) - frac;
        v[j] = 2.0 * fc * sinc(2.0 * fc * t) * blackman(t / kHalf);
        sum += v[j];
      }
      for (int j = 0; j < kTaps; ++j) table[p][j] = float(v[j] / sum);
    }
  }
};

// Interpolation kernel for a transfer at src Hz played at out Hz, tabulated
// over its support in source samples.
struct PcmKernel {
  static constexpr int kPerUnit = 64;
  uint32_t src = 0;
  int out = 0;
  int half = 0;  // half width in source samples
  std::vector<float> table;

  void build(uint32_t s, int o) {
    src = s;
    out = o;
    double ratio = double(o) / double(s);  // < 1 when the source is faster
    if (ratio > 1.0) ratio = 1.0;
    const double fc = 0.45 * ratio;  // cycles per source sample
    half = int(std::ceil(10.0 / ratio));
    if (half > 160) half = 160;  // absurd rates alias rather than stall
    table.assign(size_t(2 * half * kPerUnit + 2), 0.0f);
    for (size_t i = 0; i < table.size(); ++i) {
      const double x = double(i) / kPerUnit - half;
      table[i] = float(2.0 * fc * sinc(2.0 * fc * x) * blackman(x / half));
    }
  }
  float at(double x) const {  // x in source samples, |x| < half
    const double u = (x + half) * kPerUnit;
    if (u <= 0.0) return 0.0f;
    const size_t i = size_t(u);
    if (i + 1 >= table.size()) return 0.0f;
    const float f = float(u - double(i));
    return table[i] + (table[i + 1] - table[i]) * f;
  }
};

// ---------------------------------------------------------------- renderer
struct Voice {
  std::unique_ptr<Transfer> t;
  double pos = 0.0;   // in source samples
  double step = 0.0;  // source samples per output sample
  float gain = 1.0f;
  float fade = 0.0f;                   // per-sample gain decrement; 0 = not fading
  bool ended = false;                  // its end has been reported (or it was replaced)
  bool done = false;                   // played out or faded out: retire it
  std::shared_ptr<const PcmKernel> k;  // kept alive while the voice uses it
};

struct Renderer {
  int rate = 0;
  // what was taken from the game side
  bool sp_target = false;
  uint16_t sp_divisor = 0;
  uint32_t sp_starts = 0;
  // speaker oscillator
  bool sp_running = false;
  double sp_next_edge = 0.0;  // samples from the block start to the next edge
  double sp_half = 1.0;       // half period in samples
  float sp_level = 0.0f;      // +1 / -1 while running
  float sp_env = 0.0f;
  double sp_hold = 0.0;  // samples the tone must still sound at least
  double sp_sum = 0.0;   // integrator
  int sp_tail = 0;       // samples until the last edge's impulse is spent
  EdgeKernel edge;
  std::vector<float> delta;  // n + kTaps
  // sound card
  static constexpr int kVoices = 4;
  Voice voices[kVoices];                            // [0] the current transfer, others fading out
  std::vector<std::shared_ptr<PcmKernel>> kernels;  // a small cache by rate

  std::shared_ptr<const PcmKernel> kernel_for(uint32_t src) {
    for (auto& k : kernels)
      if (k->src == src && k->out == rate) return k;
    if (kernels.size() >= 4) kernels.erase(kernels.begin());
    kernels.push_back(std::make_shared<PcmKernel>());
    kernels.back()->build(src, rate);
    return kernels.back();
  }

  void retire(std::unique_ptr<Transfer> t) {
    // Called with g_lock held: hand the buffer back to the main thread.
    for (auto& slot : g_post.retired)
      if (!slot) {
        slot = std::move(t);
        return;
      }
    // No free slot (the main thread has not pumped for a while): free it here.
  }

  void fade_out(Voice& v) {
    if (!v.t) return;
    for (int i = 1; i < kVoices; ++i) {
      if (!voices[i].t) {
        voices[i] = std::move(v);
        voices[i].fade = float(1.0 / (kFadeSeconds * rate));
        v = Voice{};
        return;
      }
    }
    // Every fading slot is taken: drop the quietest and use its place.
    int q = 1;
    for (int i = 2; i < kVoices; ++i)
      if (voices[i].gain < voices[q].gain) q = i;
    retire(std::move(voices[q].t));
    voices[q] = std::move(v);
    voices[q].fade = float(1.0 / (kFadeSeconds * rate));
    v = Voice{};
  }

  // Takes what the game posted. With g_lock held.
  void take() {
    Posted& p = g_post;
    sp_target = p.speaker_on;
    sp_divisor = p.divisor;
    if (p.speaker_starts != sp_starts) {
      sp_starts = p.speaker_starts;
      // A tone that was started since the last block sounds at least a little
      // even if it has been stopped again already (the start-up click).
      sp_hold = kMinToneSeconds * rate;
    }
    if (p.pcm_stop_pending || p.pcm_pending) {
      fade_out(voices[0]);
      p.pcm_stop_pending = false;
    }
    if (p.pcm_pending) {
      Voice& v = voices[0];
      v.t = std::move(p.pcm_pending);
      v.pos = 0.0;
      v.step = double(v.t->rate) / rate;
      v.gain = 1.0f;
      v.fade = 0.0f;
      v.ended = false;
      v.done = false;
      v.k = nullptr;
      if (v.t->bytes.empty()) {
        v.ended = true;
        g_ended.store(v.t->serial, std::memory_order_release);
      }
    }
    for (int i = 0; i < kVoices; ++i) {
      Voice& v = voices[i];
      if (v.t && v.done) {
        retire(std::move(v.t));
        v = Voice{};
      }
    }
  }

  void set_rate(int r) {
    if (r == rate) return;
    const double scale = rate > 0 ? double(r) / rate : 1.0;
    rate = r;
    edge.build(r);
    sp_next_edge *= scale;
    sp_hold *= scale;
    for (auto& v : voices)
      if (v.t) {
        v.step = double(v.t->rate) / rate;
        v.k = nullptr;
      }
  }

  void add_edge(double tau, float amount) {
    // An impulse at tau (samples from the block start) lands at
    // floor(tau) + 1 .. floor(tau) + kTaps: a delay of kHalf samples.
    const int i = int(std::floor(tau));
    double ph = (tau - i) * EdgeKernel::kPhases;
    const int p = int(ph);
    const float f = float(ph - p);
    const float* a = edge.table[p];
    const float* b = edge.table[p + 1];
    float* d = &delta[size_t(i + 1)];
    for (int j = 0; j < EdgeKernel::kTaps; ++j) d[j] += amount * (a[j] + (b[j] - a[j]) * f);
    sp_tail = std::max(sp_tail, i + 1 + EdgeKernel::kTaps);
  }

  void speaker(int16_t* out, int n, float* mix) {
    const uint32_t div = sp_divisor ? sp_divisor : 65536u;
    const double half = double(div) / (2.0 * kPitClock) * rate;
    const bool want = sp_target || sp_hold > 0.0;
    if (!out) {  // nothing is listening: keep the state, skip the waveform
      sp_hold = std::max(0.0, sp_hold - n);
      sp_env = want ? 1.0f : 0.0f;
      sp_running = want;
      sp_level = want ? 1.0f : 0.0f;
      sp_sum = sp_level;
      sp_tail = 0;
      sp_half = half;
      sp_next_edge = std::fmod(std::max(sp_next_edge, 0.0), half);
      std::fill(delta.begin(), delta.end(), 0.0f);
      return;
    }
    if (!sp_running && !want && sp_tail <= 0) return;
    if (delta.size() < size_t(n + EdgeKernel::kTaps + 2))
      delta.resize(size_t(n + EdgeKernel::kTaps + 2), 0.0f);
    const bool above_hearing = half < 1.0 || kPitClock / div > kInaudibleHz;
    if (want && !sp_running) {
      sp_running = true;
      sp_half = half;
      if (above_hearing) {
        sp_level = 0.0f;
        sp_next_edge = 1.0;
      } else {
        sp_level = 1.0f;
        add_edge(0.0, 1.0f);
        sp_next_edge = half;
      }
    } else if (sp_running && half != sp_half && !(above_hearing && sp_level != 0.0f)) {
      // Retune in place: the part of the half period already sounded stays.
      const double done = std::clamp(1.0 - sp_next_edge / sp_half, 0.0, 1.0);
      sp_half = half;
      sp_next_edge = (1.0 - done) * half;
    }
    const float ramp = float(1.0 / (kRampSeconds * rate));
    for (int j = 0; j < n; ++j) {
      if (sp_running) {
        if (above_hearing) {
          // Rest at the middle instead of stepping. A tone that was sounding
          // keeps its pitch until the middle of a half wave and comes to rest
          // there: what it has sounded then averages to the middle, so the
          // step leaves nothing below the cut-off (stopping at a flip would
          // leave half a wave's worth, a click).
          if (sp_level != 0.0f) {
            while (sp_next_edge - 0.5 * sp_half < j) {
              add_edge(std::max(sp_next_edge, double(j)), -2.0f * sp_level);
              sp_level = -sp_level;
              sp_next_edge += sp_half;
            }
            const double mid = sp_next_edge - 0.5 * sp_half;
            if (mid < j + 1) {
              add_edge(mid, -sp_level);
              sp_level = 0.0f;
              sp_half = half;
            }
          }
          if (sp_level == 0.0f) sp_next_edge = j + 1;
        } else {
          if (sp_level == 0.0f) {
            add_edge(double(j), 1.0f);
            sp_level = 1.0f;
            sp_next_edge = j + sp_half;
          }
          while (sp_next_edge < j + 1) {
            add_edge(std::max(sp_next_edge, double(j)), -2.0f * sp_level);
            sp_level = -sp_level;
            sp_next_edge += sp_half;
          }
        }
        const bool on = sp_target || sp_hold > 0.0;
        if (sp_hold > 0.0) sp_hold -= 1.0;
        if (on) {
          sp_env = std::min(1.0f, sp_env + ramp);
        } else {
          sp_env -= ramp;
          if (sp_env <= 0.0f) {
            sp_env = 0.0f;
            sp_running = false;
            add_edge(double(j), -sp_level);  // back to rest, unheard
            sp_level = 0.0f;
          }
        }
      }
      sp_sum += delta[size_t(j)];
      mix[j] += float(sp_sum) * sp_env * kSpeakerLevel;
    }
    // Slide the pending impulses to the next block.
    std::memmove(delta.data(), delta.data() + n, sizeof(float) * (EdgeKernel::kTaps + 2));
    std::fill(delta.begin() + EdgeKernel::kTaps + 2, delta.end(), 0.0f);
    sp_next_edge -= n;
    sp_tail -= n;
    if (!sp_running && sp_tail <= 0) {
      sp_sum = 0.0;  // at rest: drop the rounding the integrator gathered
      sp_tail = 0;
    }
  }

  void card(int16_t* out, int n, float* mix) {
    for (int i = 0; i < kVoices; ++i) {
      Voice& v = voices[i];
      if (!v.t) continue;
      const double len = double(v.t->bytes.size());
      if (!out) {
        v.pos += v.step * n;
        if (v.fade > 0.0f) v.gain -= v.fade * float(n);
        if (v.gain <= 0.0f || v.pos >= len) v.done = true;
      } else {
        if (!v.k) v.k = kernel_for(v.t->rate);
        const PcmKernel* k = v.k.get();
        const uint8_t* b = v.t->bytes.data();
        const int64_t count = int64_t(v.t->bytes.size());
        for (int j = 0; j < n; ++j) {
          if (v.gain <= 0.0f) break;
          const double p = v.pos;
          const int64_t c = int64_t(std::floor(p));
          int64_t lo = c - k->half + 1, hi = c + k->half;
          if (lo < 0) lo = 0;
          if (hi > count - 1) hi = count - 1;
          float acc = 0.0f;
          for (int64_t s = lo; s <= hi; ++s) acc += k->at(p - double(s)) * float(int(b[s]) - 128);
          mix[j] += acc * v.gain * kPcmLevel;
          v.pos += v.step;
          if (v.fade > 0.0f) v.gain -= v.fade;
        }
        if (v.gain < 0.0f) v.gain = 0.0f;
        if (v.gain <= 0.0f || v.pos >= len + k->half) v.done = true;
      }
      if (i == 0 && !v.ended && v.pos >= len) {
        v.ended = true;
        g_ended.store(v.t->serial, std::memory_order_release);
      }
    }
  }

  void render(int16_t* out, int n) {
    const int want = g_rate.load();
    if (want > 0 && want != rate) set_rate(want);
    if (rate <= 0) set_rate(kDefaultRate);
    if (g_lock.try_lock()) {
      take();
      g_lock.unlock();
    }
    static thread_local std::vector<float> mix;
    if (out) {
      mix.assign(size_t(n), 0.0f);
    }
    speaker(out, n, mix.data());
    card(out, n, mix.data());
    if (out) {
      for (int j = 0; j < n; ++j) {
        float s = mix[size_t(j)];
        if (s > 32767.0f) s = 32767.0f;
        if (s < -32768.0f) s = -32768.0f;
        out[j] = int16_t(std::lrint(s));
      }
    }
  }
};

Renderer g_render;

// ---------------------------------------------------------------- capture
// The --wav file, written without a buffer, so that what reached the file is
// known exactly: when a write fails, the file is cut back to the last whole
// sample, its header made to say so, and the capture stops.
struct Capture {
  int fd = -1;
  std::string path;
  int rate = 0;
  uint64_t micros = 0;    // virtual time since the capture opened
  uint64_t rendered = 0;  // samples rendered
  uint64_t samples = 0;   // samples in the file
  uint64_t since_fixup = 0;
};
Capture g_cap;
uint64_t g_silent_micros = 0;  // virtual time rendered without a capture
uint64_t g_silent_samples = 0;

void put_le(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool write_header(int fd, int rate, uint64_t samples) {
  const uint64_t max_samples = (0xFFFFFFFFull - 36) / 2;
  if (samples > max_samples) samples = max_samples;
  const uint32_t data_bytes = uint32_t(samples * 2);
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  put_le(h + 4, 36 + data_bytes, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_le(h + 16, 16, 4);
  put_le(h + 20, 1, 2);  // PCM
  put_le(h + 22, 1, 2);  // mono
  put_le(h + 24, uint32_t(rate), 4);
  put_le(h + 28, uint32_t(rate) * 2, 4);
  put_le(h + 32, 2, 2);
  put_le(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  put_le(h + 40, data_bytes, 4);
  return detail::write_all(fd, h, 44, 0);
}

// A write failed (errno): keep the whole samples written so far, with a
// header that counts them, close the file and say so. Sound goes on in
// virtual time without a capture.
void capture_failed() {
  const int err = errno;
  // Without a capture the clock goes on from here (same rate, same count).
  g_silent_micros = g_cap.micros;
  g_silent_samples = g_cap.rendered;
  const uint64_t max_samples = (0xFFFFFFFFull - 36) / 2;
  if (g_cap.samples > max_samples) g_cap.samples = max_samples;
  if (::ftruncate(g_cap.fd, off_t(44 + g_cap.samples * 2)) != 0 ||
      !write_header(g_cap.fd, g_cap.rate, g_cap.samples)) {
    // The header itself cannot be written: say the file holds no sound at all.
    if (::ftruncate(g_cap.fd, 44) == 0) g_cap.samples = 0;
  }
  ::close(g_cap.fd);
  char kept[64];
  std::snprintf(kept, sizeof kept, "the first %.2f s of sound",
                double(g_cap.samples) / double(g_cap.rate));
  detail::output_lost("the sound", g_cap.path, err, kept);
  g_cap = Capture{};
}

}  // namespace

void device_opened(int rate_hz) {
  if (rate_hz <= 0) {
    g_present = false;
    return;
  }
  g_rate = rate_hz;
  g_present = true;
}

void render(int16_t* out, int n) {
  if (n <= 0) return;
  g_render.render(out, n);
}

void pump_events() {
  std::unique_ptr<Transfer> done[8];
  uint32_t current;
  {
    std::lock_guard<std::mutex> lk(g_lock);
    for (int i = 0; i < 8; ++i) done[i] = std::move(g_post.retired[i]);
    current = g_post.pcm_serial;
  }
  // (the retired buffers are freed here, outside the lock)
  const uint32_t ended = g_ended.load(std::memory_order_acquire);
  if (ended != 0 && ended == current && ended != g_delivered) {
    g_delivered = ended;
    if (g_end_handler) g_end_handler();
  }
}

bool capture_open(const char* path, int rate_hz) {
  capture_close();
  if (rate_hz <= 0) rate_hz = kDefaultRate;
  const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!write_header(fd, rate_hz, 0)) {
    const int err = errno;
    struct stat st;
    // The program does not start: leave no file behind (a device such as
    // /dev/full stays).
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path);
    ::close(fd);
    errno = err;
    return false;
  }
  g_cap = Capture{};
  g_cap.fd = fd;
  g_cap.path = path;
  g_cap.rate = rate_hz;
  device_opened(rate_hz);
  g_render.set_rate(rate_hz);
  return true;
}

void capture_advance(uint64_t microseconds) {
  if (g_cap.fd < 0) {
    // Nobody listens, but transfers still end in virtual time.
    const int rate = g_rate.load() > 0 ? g_rate.load() : kDefaultRate;
    // The virtual time is counted in samples of one rate: a new rate counts
    // afresh, or the time already counted would be rendered again at once.
    static int counted_rate = 0;
    if (rate != counted_rate) {
      counted_rate = rate;
      g_silent_micros = 0;
      g_silent_samples = 0;
    }
    g_silent_micros += microseconds;
    const uint64_t target = g_silent_micros * uint64_t(rate) / 1000000u;
    while (g_silent_samples < target) {
      const int n = int(std::min<uint64_t>(target - g_silent_samples, 4096));
      g_render.render(nullptr, n);
      g_silent_samples += uint64_t(n);
    }
    return;
  }
  g_cap.micros += microseconds;
  const uint64_t target = g_cap.micros * uint64_t(g_cap.rate) / 1000000u;
  int16_t buf[4096];
  uint8_t bytes[sizeof buf];
  while (g_cap.rendered < target) {
    const int n = int(std::min<uint64_t>(target - g_cap.rendered, 4096));
    g_render.render(buf, n);
    g_cap.rendered += uint64_t(n);
    for (int i = 0; i < n; ++i) put_le(bytes + 2 * i, uint16_t(buf[i]), 2);
    size_t written = 0;
    const bool ok = detail::write_all(g_cap.fd, bytes, 2 * size_t(n),
                                      44 + (long long)g_cap.samples * 2, &written);
    g_cap.samples += written / 2;
    if (!ok) {
      capture_failed();
      return;
    }
    g_cap.since_fixup += uint64_t(n);
  }
  // Keep the header current about once a second, so even a run that dies
  // leaves a file a player can open.
  if (g_cap.since_fixup >= uint64_t(g_cap.rate)) {
    if (!write_header(g_cap.fd, g_cap.rate, g_cap.samples)) {
      capture_failed();
      return;
    }
    g_cap.since_fixup = 0;
  }
}

void capture_close() {
  if (g_cap.fd < 0) return;
  if (!write_header(g_cap.fd, g_cap.rate, g_cap.samples)) {
    capture_failed();
    return;
  }
  if (::close(g_cap.fd) != 0) {
    g_cap.fd = -1;
    detail::output_lost("the sound", g_cap.path, errno, "what was written before");
  }
  g_cap = Capture{};
}

void hold_for_fork(bool hold) {
  if (hold)
    g_lock.lock();
  else
    g_lock.unlock();
}

}  // namespace host::audio

namespace host {

bool audio_present() {
  return audio::g_present.load();
}

void speaker_on(uint16_t divisor) {
  std::lock_guard<std::mutex> lk(audio::g_lock);
  audio::g_post.divisor = divisor;
  if (!audio::g_post.speaker_on) ++audio::g_post.speaker_starts;
  audio::g_post.speaker_on = true;
}

void speaker_off() {
  std::lock_guard<std::mutex> lk(audio::g_lock);
  audio::g_post.speaker_on = false;
}

void pcm_play(const uint8_t* data, uint16_t len, uint32_t rate_hz) {
  auto t = std::make_unique<audio::Transfer>();
  if (data && len) t->bytes.assign(data, data + len);
  t->rate = rate_hz ? rate_hz : 1;
  std::unique_ptr<audio::Transfer> old;
  {
    std::lock_guard<std::mutex> lk(audio::g_lock);
    t->serial = ++audio::g_post.pcm_serial;
    if (t->serial == 0) t->serial = ++audio::g_post.pcm_serial;  // 0 means none
    old = std::move(audio::g_post.pcm_pending);                  // never taken: just replaced
    audio::g_post.pcm_pending = std::move(t);
  }
}

void pcm_stop() {
  std::unique_ptr<audio::Transfer> old;
  std::lock_guard<std::mutex> lk(audio::g_lock);
  ++audio::g_post.pcm_serial;
  if (audio::g_post.pcm_serial == 0) ++audio::g_post.pcm_serial;
  old = std::move(audio::g_post.pcm_pending);
  audio::g_post.pcm_stop_pending = true;
}

void set_pcm_end_handler(InterruptHandler handler) {
  audio::g_end_handler = handler;
}

}  // namespace host
