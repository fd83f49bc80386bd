#pragma once
// The one clock of code that measures time (holds, auto-repeat, render
// time, timers): milliseconds from an arbitrary start. Tests install a clock
// they advance themselves.
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
  // Waits ms on this clock: the system clock sleeps, a test clock moves on.
  virtual void SleepMs(int ms) = 0;
};

// Milliseconds on the installed clock (the system's steady clock unless a
// test installed another).
std::int64_t Now();
// Installs clock (null: the system clock); answers the previous one.
Clock* InstallClock(Clock* clock);
bool SystemClockInstalled();
// SleepMs on the installed clock; nothing is pumped meanwhile.
void SleepMs(int ms);
