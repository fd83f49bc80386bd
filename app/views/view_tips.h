#pragma once
// The views' tooltip text without Qt: what a click at the cursor would do
// (the handle's action, the object that would be picked, the sky).
#include <string>

class ToolOwner;
class ViewCore;

struct ViewTip {
  std::string text;
  // Whether the tip counts as shown: the next move pops it.
  bool shown = false;
};

// At picture point (x, y) of view with the keys (Shift 4, Ctrl 8) and Space
// as the keyboard holds them; active: the view is the active one.
ViewTip ViewTipText(ViewCore& view, ToolOwner& owner, double x, double y, int keys, bool space, bool active);
