#pragma once
// The terrain editor's tool pages under its tab control 10103: 0 Paint, 1
// Erode, 2 Effects. The editor makes the three objects when it is built and
// their windows (page form) the first time their tab is shown; it places
// them over the tab's display area. Until the tools are built each page is
// an empty TTerrainEditorPage.
#include <memory>

#include "app/platform/dialog_kor.h"

class TDialogPrinc;

// A page whose Enter and Escape are the editor's OK and Cancel: closing the
// page alone would leave a hole under the tabs.
class TTerrainEditorPage : public TDialogKorAModal {
 public:
  TTerrainEditorPage(TDialogPrinc& editor, const char* resourceName);
  TDialogPrinc& Editor() const { return editor_; }
  void CmOk() override;
  void CmCancel() override;

 private:
  TDialogPrinc& editor_;
};

std::unique_ptr<TTerrainEditorPage> MakeTerrainEditorPage(TDialogPrinc& editor, int index);
