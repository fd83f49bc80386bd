#pragma once
// The hourglass for the scope of one file read or write, the arrow after.
#include "app/platform/ui_context.h"

class WaitCursor {
 public:
  WaitCursor() { CurrentUiContext().ShowWaitCursor(true); }
  ~WaitCursor() { CurrentUiContext().ShowWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
