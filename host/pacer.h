// pacer.h - the real-time pace of the backends that show the game as it runs
// (the window, the browser): 70 retrace waits in every second of the wall
// clock, whatever a present costs, and idle polls of a millisecond each that
// sleep only when they run well ahead of it. The headless backend has no wall
// clock and does not use it.
//
// The pacer owns the deadlines and the idle polls' count; the clock and the
// sleep are the backend's (PaceClock), so the rules run on a fake clock in the
// tests. Times are nanoseconds on the backend's monotonic clock.
//
// A retrace wait, between retrace_begin() and retrace_end():
// - sleeps to a deadline that moves on by 1/70 s at every wait (the first
//   one a frame after the first wait began);
// - leaves the present out when it would end past the deadline (the next
//   frame shows the picture), never more than kMostUnshown frames in a row;
// - when it comes late, returns at once until the waits are on time again;
// - when it comes more than kResync late (the process was stopped, the
//   machine slept), starts the deadlines again: that wait lasts one frame
//   from now, and the frames it missed are not rushed through.
// Idle polls count a millisecond each against the wall clock since the
// first of them (or since the last retrace wait), and sleep only when they
// are idle_sleep ahead, until the wall clock catches up; polls slower than
// the wall clock (the program's own work between them) count again from now.
#pragma once

#include <cstdint>

namespace host::detail {

using PaceTime = int64_t;  // nanoseconds

constexpr PaceTime kPaceFrame = 1000000000LL / 70;
constexpr PaceTime kPaceIdlePoll = 1000000;  // what an idle poll counts for
// Later than this, a retrace wait starts the deadlines again.
constexpr PaceTime kPaceResync = 250000000;
// At most this many frames in a row go without a present.
constexpr int kMostUnshown = 2;

// The backend's clock: a monotonic now and a sleep until a time on it.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual PaceTime now() = 0;
  virtual void sleep_until(PaceTime t) = 0;
};

class FramePacer {
 public:
  // idle_sleep: how far ahead the idle polls may run before one sleeps
  // (waking every millisecond costs more than the rest of a wait for a key).
  FramePacer(PaceClock* clock, PaceTime idle_sleep) : clock_(clock), idle_sleep_(idle_sleep) {}

  // Before the first retrace wait, whose deadline is a frame after it
  // begins.
  void start();
  // A retrace wait begins: true when this frame's picture is to be shown,
  // given the time a present is expected to take.
  bool retrace_begin(PaceTime present_cost);
  // It ends: sleeps to the deadline and sets the next one.
  void retrace_end();
  // An idle poll counts its millisecond: true when it is to sleep
  // (idle_sleep()) until the wall clock catches up with the polls.
  bool idle_poll();
  void idle_sleep();

  // For the statistics and the tests: the next deadline, the frames in a
  // row without a present.
  PaceTime deadline() const { return deadline_; }
  int frames_unshown() const { return frames_unshown_; }

 private:
  PaceClock* clock_;
  PaceTime idle_sleep_;
  PaceTime deadline_ = 0;
  bool waited_ = false;  // a retrace wait has set the deadlines going
  int frames_unshown_ = 0;
  PaceTime idle_mark_ = 0;   // where the idle polls' time counts from
  PaceTime idle_count_ = 0;  // their time since then, a millisecond each
};

// ---------------------------------------------------------------- the rules
inline void FramePacer::start() {
  waited_ = false;
  frames_unshown_ = 0;
  idle_mark_ = clock_->now();
  idle_count_ = 0;
}

// The retrace comes every 1/70 s whatever the program does, and the
// program's time is counted in retraces: so the picture gives way, never the
// time.
inline bool FramePacer::retrace_begin(PaceTime present_cost) {
  const PaceTime now = clock_->now();
  // The first deadline is a frame after the first wait, not after the
  // start: what the program does before it first waits (its start-up, the
  // window's first present) is not a frame that came late. And a deadline
  // that starts again is a whole frame away too: set to now, it would leave
  // out the present of a wait that is not late at all.
  if (!waited_ || now - deadline_ > kPaceResync) deadline_ = now + kPaceFrame;
  waited_ = true;
  // Still a picture now and then on a machine too slow for any present.
  if (now + present_cost <= deadline_ || frames_unshown_ >= kMostUnshown) {
    frames_unshown_ = 0;
    return true;
  }
  frames_unshown_++;
  return false;
}

inline void FramePacer::retrace_end() {
  clock_->sleep_until(deadline_);
  deadline_ += kPaceFrame;
  // Idle polls after this wait count their time from here.
  idle_mark_ = clock_->now();
  idle_count_ = 0;
}

inline bool FramePacer::idle_poll() {
  idle_count_ += kPaceIdlePoll;
  const PaceTime ahead = idle_mark_ + idle_count_ - clock_->now();
  if (ahead >= idle_sleep_) return true;
  if (ahead < -kPaceFrame) {
    idle_mark_ = clock_->now();
    idle_count_ = 0;
  }
  return false;
}

// A sleep that lasts longer than asked is made up by the next polls.
inline void FramePacer::idle_sleep() {
  clock_->sleep_until(idle_mark_ + idle_count_);
}

}  // namespace host::detail
