#pragma once
// Which Qt platform the program asks for before QApplication exists. An
// explicit QT_QPA_PLATFORM is the user's choice and stays; else with neither
// DISPLAY nor WAYLAND_DISPLAY there is no screen and "offscreen" is chosen;
// WAYLAND_DISPLAY alone chooses "wayland"; DISPLAY leaves Qt's own choice
// (xcb, or wayland when both are set and Qt prefers it).
#include <string>

struct DisplayChoice {
  std::string platform;      // what to set QT_QPA_PLATFORM to; empty: leave it
  bool noDisplay = false;    // offscreen was chosen because no display exists
};

// Null pointers are unset variables; an empty value counts as unset.
DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay);
