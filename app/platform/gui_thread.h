#pragma once
// Running work on the GUI thread later. Calls queued while a long loop pumps
// events (PumpEvents) wait until it ends, so no command runs inside it.
#include <functional>

// Runs call after the current event, on the GUI thread; callable from any
// thread.
void PostToGui(std::function<void()> call);
bool OnGuiThread();
// Whether PumpEvents is running now.
bool InsidePumpEvents();
