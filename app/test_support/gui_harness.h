#pragma once
// What GUI tests share. The GUI test main runs every test on Qt's offscreen
// platform in one QApplication, with KOR2_HOME, HOME and the XDG folders in a
// fresh temporary folder, the test clock installed and, per test, a fresh
// strict ScriptedAnswerer (an unscripted box fails the test, never blocks).
// Nothing here waits: a modal loop is driven by a call queued before it.
#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <Qt>

#include "app/platform/window.h"
#include "app/test_support/scripted_answerer.h"
#include "app/test_support/test_clock.h"

class QWidget;

namespace gui {

// The current test's answerer, and the clock of the whole run.
ScriptedAnswerer& Answers();
TestClock& Clock();
// The temporary folder KOR2_HOME names.
const std::string& Home();
// A file of that folder, by its path under it.
inline std::string HomeFile(const std::string& name) { return Home() + "/" + name; }
// The help pages opened so far in this test.
const std::vector<std::string>& HelpPagesOpened();
// The beeps so far in this test (CurrentUiContext().Beep()).
int Beeps();

// The control of window with resource id, failing the test when missing.
QWidget* Find(const TWindow& window, int id);
template <class T>
T* Find(const TWindow& window, int id) {
  return dynamic_cast<T*>(Find(window, id));
}

void Click(QWidget* control);
void Type(QWidget* control, const std::string& text);
void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key pressed or let go as the window system delivers it: to the window
// (QWindow) of target's top-level widget, which passes it on to its focus
// widget. Queued, as the user's keys wait for the event loop: it arrives at
// the next pass, the next pump of a long loop.
void WindowKey(QWidget* target, Qt::Key key, bool down);
// A mouse move over target at pos (target's coordinates) with the buttons
// held and the keys; no buttons: a hover.
void MouseMove(QWidget* target, QPoint pos, Qt::MouseButtons held = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Handles pending events, deferred deletions included.
void Pump();

// Runs drive with the modal window once the next modal loop has started:
// queued now, it runs inside that loop.
void OnNextModal(std::function<void(QWidget* modal)> drive);

// Paints widget into $KOR_TEST_OUTPUT/gui/<name>.png for a person to look
// at; answers the path (empty when it could not be written).
std::string Screenshot(QWidget* widget, const std::string& name);

}  // namespace gui
