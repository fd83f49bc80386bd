#pragma once
// The in-place rename box of the tree list: a white box over a row holding
// one edit (10386) on the row's name buffer. Enter and Tab keep the text
// typed (at most size - 1 Latin-1 characters), Escape leaves the name as it
// was; either way the box closes.
#include <QRect>
#include <functional>

#include "app/platform/window.h"

class QLineEdit;
class SceneDocument;

class TLabelEdit : public TWindow {
 public:
  static constexpr int kEditId = 10386;
  static constexpr int kNameSize = 24;

  // A box of parent (for commands) inside the list's client area list, over
  // box (client coordinates), editing name of size bytes of scene.
  TLabelEdit(TWindow* parent, QWidget* list, char* name, QRect box, SceneDocument* scene, int size = kNameSize);

  // Closes the box: unless result is 2 (cancel) the edit's text becomes the
  // name, change 20 is told and the scene is modified.
  void CloseWindow(int result);
  QLineEdit* Edit() const;
  // Runs after the box has closed, kept or not.
  std::function<void()> Closed;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  QWidget* list_;
  char* name_;
  QRect box_;
  SceneDocument* scene_;
  int size_;
};
