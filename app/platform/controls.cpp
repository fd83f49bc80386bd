/*
 * Turns Qt's input handling into notification codes for user actions. The list box raises a flag
 * around the base's mouse and key handlers and reports row changes only under it. The slider
 * translates slider actions to trackbar codes and closes a run of them on key or mouse release.
 * Both call the function given to SetNotify, if there is one.
 */
#include "app/platform/controls.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/platform/window.h"

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentRowChanged, [this] {
    if (userInput_ && notify_) notify_(kLbnSelChange);
  });
}

// The selection changes inside the base's handling of the user's input;
// any other change comes from code.
void TListBox::mousePressEvent(QMouseEvent* event) {
  userInput_ = true;
  QListWidget::mousePressEvent(event);
  userInput_ = false;
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
  userInput_ = true;
  QListWidget::mouseMoveEvent(event);
  userInput_ = false;
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  userInput_ = true;
  QListWidget::keyPressEvent(event);
  userInput_ = false;
}

THSlider::THSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // actionTriggered comes for the user's moves only, never for setValue.
  connect(this, &QAbstractSlider::actionTriggered, [this](int action) { Action(action); });
}

void THSlider::Action(int action) {
  int code;
  switch (action) {
    case SliderSingleStepSub: code = kTbLineUp; break;
    case SliderSingleStepAdd: code = kTbLineDown; break;
    case SliderPageStepSub: code = kTbPageUp; break;
    case SliderPageStepAdd: code = kTbPageDown; break;
    case SliderToMinimum: code = kTbTop; break;
    case SliderToMaximum: code = kTbBottom; break;
    case SliderMove: code = kTbThumbTrack; dragging_ = true; break;
    default: return;
  }
  moved_ = true;
  if (notify_) notify_(code);
}

void THSlider::keyReleaseEvent(QKeyEvent* event) {
  QSlider::keyReleaseEvent(event);
  // A held key yields auto-repeat releases between its steps; only the real release ends the run,
  // so five steps send five codes and one kTbEndTrack.
  if (moved_ && !event->isAutoRepeat()) {
    moved_ = false;
    if (notify_) notify_(kTbEndTrack);
  }
}

void THSlider::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  // A drag ends with kTbThumbPosition and then kTbEndTrack, a page step with kTbEndTrack alone,
  // and a press that triggered no action with neither.
  if (!moved_) return;
  moved_ = false;
  if (dragging_ && notify_) notify_(kTbThumbPosition);
  dragging_ = false;
  if (notify_) notify_(kTbEndTrack);
}
