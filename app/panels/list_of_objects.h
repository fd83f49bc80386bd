#pragma once
// The object list panel ("World browser"): the eight layers and their
// object trees as owner-drawn rows of a tree list (id 101), kept in step
// with the scene window's selection both ways, with the rename box, row
// drags, material drops and the popup of scene commands. Made once by the
// information-panels command, inside its dockable host, and kept.
#include <memory>

#include "app/panels/object_list.h"
#include "app/platform/dialog_kor.h"

class TDockableDialog;
class TKorChild;
class TOwnerDrawList;

class TListOfObjects : public TDialogKorAModal {
 public:
  static constexpr int kListId = 101;
  // The panel's size in pixels (the dialog's 78 x 284 units).
  static constexpr int kWidth = 117, kHeight = 461;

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

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  TKorChild* sceneWindow_;
  int id_;
  int mode_;
  ObjectListModel model_;
  TOwnerDrawList* list_ = nullptr;
};
