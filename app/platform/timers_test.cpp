#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/clock.h"
#include "app/platform/timers.h"
#include "app/platform/window_handle.h"
#include "app/test_support/test_clock.h"

namespace {

TEST(Timers, AdvancingTheClockFiresDueTimersInOrder) {
  TestClock clock;
  const WindowHandle a = NewWindowHandle(), b = NewWindowHandle();
  std::vector<std::string> fired;
  auto record = [&](std::string name) {
    return [&fired, name] { fired.push_back(name + "@" + std::to_string(Now() - 1000000)); };
  };
  SetTimer(a, 1, 30, record("a1"));
  SetTimer(b, 1, 20, record("b1"));  // same id, another window
  SetTimer(a, 2, 50, record("a2"));
  clock.Advance(19);
  EXPECT_TRUE(fired.empty());
  clock.Advance(81);  // to 100
  // Brute force: each timer fires at every multiple of its period; ties in start order.
  EXPECT_EQ(fired, (std::vector<std::string>{"b1@20", "a1@30", "b1@40", "a2@50", "a1@60", "b1@60", "b1@80",
                                             "a1@90", "b1@100", "a2@100"}));
  fired.clear();
  // Restarting a running id counts from now; a killed timer stays quiet.
  clock.Advance(5);
  SetTimer(a, 1, 30, record("a1'"));
  KillTimer(b, 1);
  EXPECT_FALSE(TimerRunning(b, 1));
  EXPECT_TRUE(TimerRunning(a, 1));
  clock.Advance(40);  // to 145
  EXPECT_EQ(fired, (std::vector<std::string>{"a1'@135"}));
  KillTimers(a);
  EXPECT_FALSE(NextTimerDue().has_value());
}

TEST(Timers, ATickMayKillOrRestartTimers) {
  TestClock clock;
  const WindowHandle w = NewWindowHandle();
  int once = 0, other = 0;
  SetTimer(w, 7, 10, [&] {
    ++once;
    KillTimer(w, 7);
    KillTimer(w, 8);  // due at the same moment: does not fire
  });
  SetTimer(w, 8, 10, [&] { ++other; });
  clock.Advance(100);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(other, 0);
  int restarts = 0;
  SetTimer(w, 9, 10, [&] {
    if (++restarts < 3) SetTimer(w, 9, 25, [&] { ++restarts; });
  });
  clock.Advance(60);  // fires at 10, then the restarted one at 35 and 60
  EXPECT_EQ(restarts, 3);
  KillTimers(w);
}

TEST(Timers, HandlesAreNeverGivenTwice) {
  std::vector<WindowHandle> handles;
  for (int i = 0; i < 100; ++i) handles.push_back(NewWindowHandle());
  for (std::size_t i = 1; i < handles.size(); ++i) EXPECT_GT(handles[i], handles[i - 1]);
  EXPECT_NE(handles.front(), kNoWindow);
}

}  // namespace
