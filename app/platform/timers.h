#pragma once
// Timers by id per window, due on the program's clock (clock.h). The window
// system calls FireDueTimers when the earliest one falls due; a test clock
// calls it as it advances, so timers fire synchronously and in due order.
#include <cstdint>
#include <functional>
#include <optional>

#include "app/platform/window_handle.h"

// Starts timer id of window, firing every intervalMs (at least 1) from now;
// a running id restarts. tick runs on each firing.
void SetTimer(WindowHandle window, int id, std::int64_t intervalMs, std::function<void()> tick);
void KillTimer(WindowHandle window, int id);
// Every timer of window (it is being destroyed).
void KillTimers(WindowHandle window);
bool TimerRunning(WindowHandle window, int id);

// When the earliest running timer falls due.
std::optional<std::int64_t> NextTimerDue();
// Fires, in due order (ties in start order), each timer due at now, once;
// a timer started or restarted by a tick waits for a later call.
void FireDueTimers(std::int64_t now);
// Called whenever the earliest due time may have changed (the window system
// re-arms its one timer); null for none.
void SetTimersChangedHook(std::function<void()> hook);
