// The real-time pace of the window and the browser, on a clock the test moves.
#include "host/pacer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using host::detail::FramePacer;
using host::detail::kPaceFrame;
using host::detail::PaceTime;

constexpr PaceTime kMs = 1000000;
constexpr PaceTime kIdleSleep = 8 * kMs;

// Time moves when the program works (work()) and when it sleeps.
class FakeClock final : public host::detail::PaceClock {
 public:
  PaceTime now() override { return now_; }
  void sleep_until(PaceTime t) override {
    sleeps++;
    if (t > now_) now_ = t;
  }
  void work(PaceTime d) { now_ += d; }
  PaceTime now_ = 1000 * kMs;  // any start
  int sleeps = 0;
};

struct Paced {
  FakeClock clock;
  FramePacer pacer{&clock, kIdleSleep};
  Paced() { pacer.start(); }
  // One frame of a program that works `work` and then waits for the retrace,
  // its present expected to take `cost`. '+' when it presented, '.' when not.
  char frame(PaceTime work, PaceTime cost = kMs) {
    clock.work(work);
    const bool shown = pacer.retrace_begin(cost);
    if (shown) clock.work(cost);
    pacer.retrace_end();
    return shown ? '+' : '.';
  }
  std::string frames(int n, PaceTime work, PaceTime cost = kMs) {
    std::string s;
    for (int i = 0; i < n; i++) s += frame(work, cost);
    return s;
  }
};

TEST(Pacer, SeventyWaitsTakeASecondAndEveryPictureIsShown) {
  Paced p;
  p.frame(3 * kMs);
  const PaceTime t0 = p.clock.now();
  EXPECT_EQ(p.frames(70, 3 * kMs), std::string(70, '+'));
  // Deadlines step by 1/70 s: no error piles up.
  EXPECT_EQ(p.clock.now() - t0, 70 * kPaceFrame);
}

TEST(Pacer, WhatComesBeforeTheFirstWaitIsNotALateFrame) {
  // A start-up that takes longer than a frame (the window's first present,
  // the program's own start) before it first waits: that wait lasts a frame
  // and shows its picture, and so do the next.
  Paced p;
  p.clock.work(40 * kMs);
  const PaceTime t0 = p.clock.now();
  EXPECT_EQ(p.frames(3, 0), "+++");
  EXPECT_EQ(p.clock.now() - t0, 3 * kPaceFrame);
}

// Each case: the program's work per frame and the present's cost, and the
// frames that show their picture.
struct DropCase {
  const char* what;
  PaceTime work, cost;
  std::string shown;
};

class PacerDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(PacerDrops, APresentThatWouldEndLateIsLeftOutAtMostTwiceInARow) {
  const DropCase& c = GetParam();
  Paced p;
  EXPECT_EQ(p.frames(static_cast<int>(c.shown.size()), c.work, c.cost), c.shown) << c.what;
}

// A case's words as a test name.
std::string case_name(const ::testing::TestParamInfo<DropCase>& param) {
  std::string name;
  for (const char* s = param.param.what; *s; s++)
    if (std::isalnum(static_cast<unsigned char>(*s))) name += *s;
  return name;
}

// 12 ms of work leaves 2.3 ms: a 2 ms present fits, a 3 ms one does not (but
// for the first wait's, which has a whole frame from its start). A present
// slower than a frame is shown by every third frame.
INSTANTIATE_TEST_SUITE_P(Cases, PacerDrops,
                         ::testing::Values(DropCase{"cheap", 2 * kMs, kMs, "++++++"},
                                           DropCase{"just fits", 12 * kMs, 2 * kMs, "++++++"},
                                           DropCase{"just late", 12 * kMs, 3 * kMs, "+..+..+"},
                                           DropCase{"present longer than a frame", 0, 20 * kMs,
                                                    "..+..+..+"}),
                         case_name);

TEST(Pacer, AWaitThatComesLateReturnsAtOnceUntilTheWaitsAreOnTimeAgain) {
  Paced p;
  p.frames(5, 2 * kMs);
  const PaceTime t0 = p.clock.now();
  // Busy for 100 ms, about seven frames: the waits after it do not sleep
  // until the time is made up, and the program's frames keep their count.
  p.clock.work(100 * kMs);
  p.frames(20, 2 * kMs);
  EXPECT_EQ(p.clock.now() - t0, 20 * kPaceFrame)
      << "twenty frames end where twenty deadlines put them";
  // On time again: every picture shown.
  EXPECT_EQ(p.frames(5, 2 * kMs), "+++++");
}

TEST(Pacer, AWaitMoreThanAQuarterSecondLateStartsAgainAndShowsItsPicture) {
  for (PaceTime late : {251 * kMs, 5000 * kMs}) {
    Paced p;
    p.frames(3, kMs);
    p.clock.work(kPaceFrame + late);  // the deadline was a frame away
    const PaceTime t0 = p.clock.now();
    // The wait after the stop is a whole frame from now, its present fits
    // and it is shown; nothing is rushed through.
    EXPECT_EQ(p.frame(0), '+') << late / kMs << " ms late";
    EXPECT_EQ(p.clock.now() - t0, kPaceFrame) << late / kMs << " ms late";
    EXPECT_EQ(p.frames(4, 0), "++++");
    EXPECT_EQ(p.clock.now() - t0, 5 * kPaceFrame) << late / kMs << " ms late";
  }
  // 250 ms late is still made up.
  Paced p;
  p.frames(3, kMs);
  p.clock.work(kPaceFrame + 250 * kMs);
  EXPECT_EQ(p.frame(0), '.');
  EXPECT_EQ(p.frames(2, 0), ".+");
}

TEST(Pacer, IdlePollsSleepOnlyWhenEightMillisecondsAheadAndKeepTheWallClock) {
  Paced p;
  p.frame(kMs);
  const PaceTime t0 = p.clock.now();
  const int sleeps0 = p.clock.sleeps;
  for (int i = 0; i < 1000; i++) {
    if (p.pacer.idle_poll()) p.pacer.idle_sleep();
  }
  // A thousand polls are a second, in 125 sleeps, not a thousand.
  EXPECT_EQ(p.clock.now() - t0, 1000 * kMs);
  EXPECT_EQ(p.clock.sleeps - sleeps0, 125);
}

TEST(Pacer, IdlePollsSlowerThanTheWallClockCountAgainFromNow) {
  Paced p;
  p.frame(kMs);
  // Polls 30 ms apart (a program working between them): never ahead.
  for (int i = 0; i < 10; i++) {
    p.clock.work(30 * kMs);
    EXPECT_FALSE(p.pacer.idle_poll());
  }
  // Then fast polls: they do not rush to make up the 300 ms, they sleep as
  // soon as they are 8 ms ahead of now.
  int polls = 0;
  while (!p.pacer.idle_poll()) polls++;
  EXPECT_EQ(polls, 7);
}

TEST(Pacer, IdlePollsCountFromTheLastRetraceWait) {
  Paced p;
  for (int i = 0; i < 50; i++) {
    if (p.pacer.idle_poll()) p.pacer.idle_sleep();
  }
  // A retrace wait follows, then more polls: they count from the wait's end
  // (seven polls before one sleeps), not from the first polls (four).
  p.frame(0);
  int polls = 0;
  while (!p.pacer.idle_poll()) polls++;
  EXPECT_EQ(polls, 7);
}

}  // namespace
