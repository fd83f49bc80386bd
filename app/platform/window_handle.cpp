/*
 * Counts window handles upwards and holds the current modeless dialog's handle, both in atomics
 * that threads can share without a lock.
 */
#include "app/platform/window_handle.h"

#include <atomic>

namespace {
std::atomic<WindowHandle> lastHandle{kNoWindow};
std::atomic<WindowHandle> currentModeless{kNoWindow};
}  // namespace

// fetch_add answers the old value, so the first handle is 1, not kNoWindow.
WindowHandle NewWindowHandle() { return lastHandle.fetch_add(1) + 1; }

WindowHandle CurrentModelessDialog() { return currentModeless.load(); }

void SetCurrentModelessDialog(WindowHandle handle) { currentModeless.store(handle); }
