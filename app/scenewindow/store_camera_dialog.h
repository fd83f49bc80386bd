#pragma once
// "Store new camera": the scene camera's settings kept under a typed name,
// as a new stored camera or over the one of that name; Delete removes the
// stored camera picked in the list. The list of names (id 10199) is an edit
// over its always-shown list, sorted without case; a clicked name goes into
// the edit.
#include "app/platform/dialog_kor.h"

class TKorChild;

class TStoreCamera : public TDialogKorChild {
 public:
  static constexpr int kIdNames = 10199;
  static constexpr int kIdDelete = 1005;

  explicit TStoreCamera(TKorChild* owner);

  CommandCall Find(int id, int code) override;
  // Stores, rebuilds the camera menu and the main view's caption; closes.
  void CmOk() override;
  // The menu is rebuilt: Delete may have changed the list.
  void CmCancel() override;

 protected:
  void SetupWindow() override;

 private:
  void CmDelete();
  TKorChild& child_;
};
