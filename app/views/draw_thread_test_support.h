#pragma once
// For tests that run the drawing thread's cycles on their own thread: pauses
// that take no time, and cycles until the thread idles.
#include <gtest/gtest.h>

#include "app/views/draw_thread.h"

class NoPause final : public TDrawThread::Waiter {
 public:
  void Pause(std::unique_lock<std::mutex>&, std::condition_variable&, std::chrono::milliseconds,
             const std::function<bool()>&) override {}
};

// Never past idle: the idle state's pauses would spin with no time passing.
inline void DrawUntilIdle(TDrawThread& thread) {
  for (int cycle = 0; cycle < 100 && thread.GetState() != TDrawThread::kIdle; ++cycle) thread.RunCycle();
  ASSERT_EQ(thread.GetState(), TDrawThread::kIdle);
}
