#pragma once
// The push button of the terrain editor's Erode and Effects pages: pressed,
// it calls its tool action with n = 0, then with n = 1, 2, ... every 100 ms
// while the mouse button stays down over it, and shows the progress by
// animating the three dots at the end of its caption. The Space bar steps it
// from the keyboard. Its timer runs on a handle of its own; the capture is
// Qt's implicit grab, so the pointer's position is the last one the
// button's own mouse events gave.
#include <QPointer>
#include <QPushButton>
#include <string>

#include "app/editors/terrain/terrain_tool_actions.h"
#include "app/platform/window_handle.h"

class TWindow;

class TAutoRepeatButton : public QPushButton {
 public:
  static constexpr int kTimerId = 100, kRepeatMs = 100;

  // Control id of page, in parentWidget, with the resource caption (which
  // ends in three dots); data is what the action works on, the editor.
  TAutoRepeatButton(TWindow& page, int id, const char* caption, TerrainEditorState* data, TerrainToolAction action,
                    QWidget* parentWidget);
  ~TAutoRepeatButton() override;

  int RepeatCount() const { return repeatCount_; }
  const std::string& BaseCaption() const { return baseCaption_; }
  bool Repeating() const;
  WindowHandle Handle() const { return handle_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetupWindow();
  void SetCaption(int k);
  void EvTimer();
  // Calls the action unless it is running already (a box inside it pumps
  // the timer).
  void Run(int n);
  // The mouse is lost without a release: no more steps.
  void StopRepeating();

  TerrainEditorState* data_;
  TerrainToolAction action_;
  int repeatCount_ = 0;
  std::string baseCaption_;
  WindowHandle handle_;
  QPoint lastPos_;
  bool running_ = false;
  QPointer<QWidget> watched_;  // the window whose blocking ends a press
};
