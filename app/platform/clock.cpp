/*
 * Sends time reads and waits to one replaceable clock, held in an atomic pointer where null stands
 * for the built-in steady clock.
 */
#include "app/platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};

}  // namespace

std::int64_t Now() {
  const Clock* clock = installed.load();
  return (clock ? clock : &systemClock)->NowMs();
}

Clock* InstallClock(Clock* clock) {
  // The system clock is stored as null but handed back by address, so the result can be passed to
  // InstallClock again to restore it.
  Clock* previous = installed.exchange(clock == &systemClock ? nullptr : clock);
  return previous ? previous : &systemClock;
}

bool SystemClockInstalled() { return installed.load() == nullptr; }

void SleepMs(int ms) {
  Clock* clock = installed.load();
  (clock ? clock : &systemClock)->SleepMs(ms);
}
