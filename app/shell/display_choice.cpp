#include "app/shell/display_choice.h"

namespace {
bool Set(const char* value) { return value && *value; }
}  // namespace

DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
  DisplayChoice choice;
  if (Set(qpaPlatform)) return choice;
  if (!Set(display) && !Set(waylandDisplay)) {
    choice.platform = "offscreen";
    choice.noDisplay = true;
  } else if (!Set(display)) {
    choice.platform = "wayland";
  }
  return choice;
}
