#include "app/platform/key_state.h"

#include <atomic>

#include "app/platform/clock.h"
#include "app/platform/ui_context.h"

namespace {
constexpr int kKeys = 4;
std::atomic<bool> down[kKeys];
std::atomic<bool> escapeOnce{false};
static_assert(std::atomic<bool>::is_always_lock_free, "pressed from a signal handler");
}  // namespace

bool IsKeyDown(Key key) {
  // Polled once a pixel: a plain load first, the locked exchange only to
  // take a press that is there.
  if (key == Key::Escape && escapeOnce.load(std::memory_order_relaxed) && escapeOnce.exchange(false)) return true;
  return down[static_cast<int>(key)].load();
}

void PressEscapeOnce() { escapeOnce.store(true); }

void SetKeyDown(Key key, bool isDown) { down[static_cast<int>(key)].store(isDown); }

void ReleaseAllKeys() {
  for (auto& d : down) d.store(false);
}

void PumpEvents() { CurrentUiContext().PumpEvents(); }

void WaitForEscapeRelease(int timeoutMs) {
  const std::int64_t end = Now() + timeoutMs;
  // The key itself: a press without a keyboard is for the work that follows.
  while (down[static_cast<int>(Key::Escape)].load() && Now() < end) PumpEvents();
}
