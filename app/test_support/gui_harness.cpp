/*
 * Keeps the state GUI tests share and turns their requests into Qt events. The state sits in
 * function-local statics that the test main fills through the detail functions: answers, beeps and
 * help pages afresh for each test, clock and home folder for the whole run. Mouse and key helpers
 * deliver their event before they return, while WindowKey and OnNextModal queue a call on the
 * application for a later event loop pass.
 */
#include "app/test_support/gui_harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace gui {

namespace detail {
std::unique_ptr<ScriptedAnswerer>& CurrentAnswers() {
  static std::unique_ptr<ScriptedAnswerer> answers;
  return answers;
}
std::vector<std::string>& OpenedPages() {
  static std::vector<std::string> pages;
  return pages;
}
int& BeepCount() {
  static int beeps = 0;
  return beeps;
}
std::string& HomeFolder() {
  static std::string home;
  return home;
}
TestClock*& RunClock() {
  static TestClock* clock = nullptr;
  return clock;
}
}  // namespace detail

// Valid only while a test runs, since the answerer is created when a test starts and destroyed
// when it ends.
ScriptedAnswerer& Answers() { return *detail::CurrentAnswers(); }
TestClock& Clock() { return *detail::RunClock(); }
const std::string& Home() { return detail::HomeFolder(); }
const std::vector<std::string>& HelpPagesOpened() { return detail::OpenedPages(); }
int Beeps() { return detail::BeepCount(); }

QWidget* Find(const TWindow& window, int id) {
  // A missing control records a failure without stopping the test; the null returned then makes
  // Click, Type and Key do nothing.
  QWidget* control = window.Control(id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

void Click(QWidget* control) {
  if (!control) return;
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

void Type(QWidget* control, const std::string& text) {
  if (!control) return;
  QTest::keyClicks(control, QString::fromLatin1(text.c_str()));
}

void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (target) QTest::keyClick(target, key, modifiers);
}

void WindowKey(QWidget* target, Qt::Key key, bool down) {
  QMetaObject::invokeMethod(
      qApp,
      [target = QPointer<QWidget>(target), key, down] {
        // The guarded pointer turns null if target is deleted before this queued call runs, so the
        // test fails instead of touching a dead widget.
        QWindow* window = target ? target->window()->windowHandle() : nullptr;
        EXPECT_NE(window, nullptr) << "no window for the key";
        if (window) qt_handleKeyEvent(window, down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
      },
      Qt::QueuedConnection);
}

void MouseMove(QWidget* target, QPoint pos, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, held, modifiers);
  QApplication::sendEvent(target, &move);
}

void Pump() {
  // processEvents alone leaves deferred deletions posted outside an event loop pending, so they
  // are flushed here, and once more afterwards for those the handled events posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OnNextModal(std::function<void(QWidget*)> drive) {
  QMetaObject::invokeMethod(
      qApp,
      [drive = std::move(drive)] {
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_NE(modal, nullptr) << "no modal loop is running";
        drive(modal);
      },
      Qt::QueuedConnection);
}

std::string Screenshot(QWidget* widget, const std::string& name) {
  const char* root = std::getenv("KOR_TEST_OUTPUT");
  if (!widget) return {};
  const QString folder = QString::fromLocal8Bit(root && *root ? root : "test-output") + "/gui";
  QDir().mkpath(folder);
  const QString path = folder + "/" + QString::fromLatin1(name.c_str()) + ".png";
  if (!widget->grab().save(path)) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
    return {};
  }
  return path.toStdString();
}

}  // namespace gui
