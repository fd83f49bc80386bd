#pragma once
// Which Qt platform the program asks for before QApplication exists. An
// explicit QT_QPA_PLATFORM is the user's choice and stays. A WAYLAND_DISPLAY
// whose compositor does not answer counts as unset (Qt would abort on it).
// With neither display there is no screen and "offscreen" is chosen; a
// Wayland display alone chooses "wayland"; DISPLAY leaves Qt's own choice
// (xcb, or wayland when both answer and Qt prefers it), and "xcb" when the
// Wayland display is dead.
#include <string>

struct DisplayChoice {
  std::string platform;      // what to set QT_QPA_PLATFORM to; empty: leave it
  bool noDisplay = false;    // offscreen was chosen because no display exists
};

// Null pointers are unset variables; an empty value counts as unset.
// waylandAnswers: whether WaylandCompositorAnswers for waylandDisplay.
DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay,
                            bool waylandAnswers);

// Whether a compositor accepts a connection on the socket a WAYLAND_DISPLAY
// names: an absolute path, or a name in runtimeDir (XDG_RUNTIME_DIR).
bool WaylandCompositorAnswers(const char* waylandDisplay, const char* runtimeDir);
