#pragma once
// The idle hook: the application's IdleAction(count) runs whenever the
// window system's queue has emptied, with count 0 after an event and one
// more for each repeat while it answers true and no event came; the window
// system wakes at least once a second for it. It never runs during
// start-up, in a nested modal loop (box, dialog, menu), inside PumpEvents or
// inside itself.
#include <functional>

using IdleHandler = std::function<bool(long count)>;

// The handler (null: none).
void SetIdleHandler(IdleHandler handler);
// Off until the start-up has finished.
void AllowIdle(bool allowed);

// One idle step, as the window system takes it when its queue is empty:
// eventCame says whether an event was handled since the last step. blocked:
// a nested loop or a pump is running. Answers whether the handler wants
// another step.
bool RunIdleStep(bool eventCame, bool blocked);
