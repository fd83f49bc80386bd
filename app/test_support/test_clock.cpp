/*
 * Simulated time hops from one timer's due time to the next, firing timers synchronously, and then
 * lands on the target.
 */
#include "app/test_support/test_clock.h"

#include "app/platform/timers.h"

TestClock::TestClock(std::int64_t start) : now_(start), previous_(InstallClock(this)) {}

TestClock::~TestClock() { InstallClock(previous_); }

void TestClock::Advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  // The next due time is asked for again after each firing, so a timer set by a callback still
  // fires if it falls within the span.
  for (auto due = NextTimerDue(); due && *due <= target; due = NextTimerDue()) {
    // An overdue timer fires at the present time; the clock never steps back for it.
    if (*due > now_) now_ = *due;
    FireDueTimers(now_);
  }
  now_ = target;
}
