/*
 * Keeps the running timers in one unsorted list, keyed by window and id, and runs the ticks that
 * are due. Each start takes a new order number, which breaks ties and tells a restarted timer from
 * the one chosen to fire. Starting, killing and firing end in the changed hook, so its owner can
 * ask NextTimerDue again.
 */
#include "app/platform/timers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/platform/clock.h"

namespace {

struct Timer {
  WindowHandle window;
  int id;
  std::int64_t interval, due;
  std::uint64_t order;  // start order, for ties
  std::function<void()> tick;
};

// GUI thread only.
struct Timers {
  std::vector<Timer> running;
  std::uint64_t started = 0;
  std::function<void()> changed;
};

Timers& All() {
  static Timers timers;
  return timers;
}

std::vector<Timer>::iterator Find(WindowHandle window, int id) {
  auto& running = All().running;
  return std::find_if(running.begin(), running.end(),
                      [&](const Timer& t) { return t.window == window && t.id == id; });
}

void Changed() {
  if (All().changed) All().changed();
}

}  // namespace

void SetTimer(WindowHandle window, int id, std::int64_t intervalMs, std::function<void()> tick) {
  // An interval of 0 or less becomes 1, so a new timer falls due after the current time.
  const std::int64_t interval = std::max<std::int64_t>(intervalMs, 1);
  Timer timer{window, id, interval, Now() + interval, ++All().started, std::move(tick)};
  auto it = Find(window, id);
  // A restart overwrites the old entry, so a window and id pair is listed once at most.
  if (it != All().running.end()) *it = std::move(timer);
  else All().running.push_back(std::move(timer));
  Changed();
}

void KillTimer(WindowHandle window, int id) {
  auto it = Find(window, id);
  if (it == All().running.end()) return;
  All().running.erase(it);
  Changed();
}

void KillTimers(WindowHandle window) {
  std::erase_if(All().running, [&](const Timer& t) { return t.window == window; });
  Changed();
}

bool TimerRunning(WindowHandle window, int id) { return Find(window, id) != All().running.end(); }

// The list has no order by due time, so all of it is scanned; without timers the result is empty.
std::optional<std::int64_t> NextTimerDue() {
  std::optional<std::int64_t> next;
  for (const Timer& t : All().running)
    if (!next || t.due < *next) next = t.due;
  return next;
}

void FireDueTimers(std::int64_t now) {
  // Chosen before any tick runs: a tick may start, restart or kill timers.
  struct Due {
    WindowHandle window;
    int id;
    std::int64_t due;
    std::uint64_t order;
  };
  // Holds copied keys, not iterators, because a tick that starts or kills timers can invalidate
  // those.
  std::vector<Due> due;
  for (const Timer& t : All().running)
    if (t.due <= now) due.push_back({t.window, t.id, t.due, t.order});
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    // Two timers due at 60 with orders 1 and 2 fire in that order.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const Due& d : due) {
    auto it = Find(d.window, d.id);
    if (it == All().running.end() || it->order != d.order) continue;  // killed or restarted meanwhile
    // Missed periods are not made up: the next one counts from now.
    it->due = std::max(it->due + it->interval, now + 1);
    // The entry is not touched after the tick, which may have erased or moved it.
    std::function<void()> tick = it->tick;  // the tick may kill its own timer
    tick();
  }
  Changed();
}

void SetTimersChangedHook(std::function<void()> hook) { All().changed = std::move(hook); }
