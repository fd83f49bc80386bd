#pragma once
// A clock that stands still until the test advances it; advancing fires the
// timers that fall due on the way, in due order, synchronously. Installed for
// its lifetime.
#include <cstdint>

#include "app/platform/clock.h"

class TestClock final : public Clock {
 public:
  explicit TestClock(std::int64_t start = 1000000);
  ~TestClock() override;
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  std::int64_t NowMs() const override { return now_; }
  // Moves on by ms, stopping at each timer due on the way to fire it.
  void Advance(std::int64_t ms);
  void SleepMs(int ms) override { Advance(ms); }

 private:
  std::int64_t now_;
  Clock* previous_;
};
