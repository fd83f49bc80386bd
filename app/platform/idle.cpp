/*
 * Keeps the program's single idle handler with its gates and repeat count, and runs it one step at
 * a time.
 */
#include "app/platform/idle.h"

#include <utility>

namespace {

// GUI thread only.
struct Idle {
  IdleHandler handler;
  bool allowed = false;
  bool running = false;
  long count = 0;
};

Idle& State() {
  static Idle idle;
  return idle;
}

}  // namespace

void SetIdleHandler(IdleHandler handler) { State().handler = std::move(handler); }

void AllowIdle(bool allowed) { State().allowed = allowed; }

bool RunIdleStep(bool eventCame, bool blocked) {
  Idle& idle = State();
  // Done before the gates below, so an event that arrives while steps are refused still restarts
  // the count.
  if (eventCame) idle.count = 0;
  if (!idle.handler || !idle.allowed || blocked || idle.running) return false;
  idle.running = true;
  const bool again = idle.handler(idle.count);
  idle.running = false;
  idle.count = again ? idle.count + 1 : 0;
  return again;
}
