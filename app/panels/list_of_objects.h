#pragma once
// The object list panel ("World browser"): the eight layers and their
// object trees as owner-drawn rows of a tree list (id 101), kept in step
// with the scene window's selection both ways, with the rename box, row
// drags, material drops and the popup of scene commands. Made once by the
// information-panels command, inside its dockable host, and kept.
#include <QPoint>
#include <memory>

#include "app/panels/object_list.h"
#include "app/platform/dialog_kor.h"

class QMenu;
class QObject;
class TDockableDialog;
class TKorChild;
class TLabelEdit;
class TOwnerDrawList;

// The tree lists' right-button menu: the scene window's commands, greyed
// by its enablers and sent to it; "Hide all but this layer" only over a row.
std::unique_ptr<QMenu> SceneCommandPopup(TKorChild& window, bool rowUnderPointer);
// Pops it up over list at point (the list's client coordinates), owned by
// list and gone when it closes.
void ShowSceneCommandPopup(TKorChild& window, TOwnerDrawList& list, QPoint point);
// The tree list whose menu opened last: "Hide all but this layer" takes the
// layer of the row under that menu.
const void*& LastRowPopupOwner();

class TListOfObjects : public TDialogKorAModal {
 public:
  static constexpr int kListId = 101;
  // The panel's size in pixels (the dialog's 78 x 284 units).
  static constexpr int kWidth = 117, kHeight = 461;
  static constexpr int kRowHeight = 14;
  // The rename waits this long after a plain press on a selected row.
  static constexpr int kRenameTimer = 100, kRenameDelayMs = 300;

  // The list of id and mode in host, over the scene window sceneWindow.
  TListOfObjects(TDockableDialog* host, int id, int mode, TKorChild* sceneWindow);
  ~TListOfObjects() override;

  TKorChild* GetSceneWindow() const { return sceneWindow_; }
  ObjectListModel& Model() { return model_; }
  TOwnerDrawList* List() const { return list_; }

  // Rebuilds the rows from the scene (nothing while the panel is busy).
  void Update();
  // Deselects every row and cancels the rename box.
  void ClearSelection();
  // The layer of the row under the last right click becomes normal and
  // active ("Hide all but this layer").
  void ShowLayerUnderCursor();

  // The open rename box, or null.
  TLabelEdit* RenameBox() const;
  // The right-button menu for a click at point (list client coordinates),
  // as it would open there; commands go to the scene window.
  std::unique_ptr<QMenu> MakePopup(QPoint point);
  // Where the last right click was.
  QPoint PopupPoint() const { return popupPoint_; }

  void CmOk() override {}
  void CmCancel() override;
  // Enter and Escape are the panel's even while its list has the focus.
  bool WindowKey(int virtualKey, unsigned modifiers, bool dialogHasFocus, int repeat) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void EvMeasureItem(int id, MeasureItemStruct& measure) override;
  void EvDrawItem(int id, DrawItemStruct& draw) override;
  void EvTimer(int id) override;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  class DropTarget;
  class PanelEvents;
  void Fill();
  // The scene changed under the rows: (0, 6025).
  void Rebuild();
  // The model's row selection shown by the list, and back.
  void ShowSelection();
  void TakeListSelection();
  void CancelRename();
  void OpenRename(int row);
  void PassPressToHost(QPoint panelPoint, Qt::KeyboardModifiers modifiers);
  // The list's gestures.
  void Press(QPoint point, Qt::KeyboardModifiers modifiers);
  void Decided(bool dragging, Qt::KeyboardModifiers modifiers);
  void Move(QPoint point, Qt::KeyboardModifiers modifiers);
  void Release(QPoint point, Qt::KeyboardModifiers modifiers);
  void DoubleClick(QPoint point);
  void RightRelease(QPoint point);

  TKorChild* sceneWindow_;
  TDockableDialog* host_;
  int id_;
  int mode_;
  ObjectListModel model_;
  TOwnerDrawList* list_ = nullptr;
  std::unique_ptr<TLabelEdit> rename_;
  std::unique_ptr<DropTarget> dropTarget_;
  std::unique_ptr<PanelEvents> panelEvents_;
  int renameRow_ = -1;
  QPoint popupPoint_;
  // The press being decided: its row, and what the decision does.
  struct PendingPress {
    int row = -1;
    bool plainOnSelected = false;  // the rename waits for it to end as a click
    bool noDrag = false;           // a Shift or Ctrl press on a selected row
  } pending_;
  bool dragging_ = false;
  bool dragRefused_ = false;
};
