#pragma once
// The terrain editor's tool pages under its tab control 10103: 0 Paint (the
// brush settings), 1 Erode (four erosion tools and the rock hardness), 2
// Effects (twelve effect tools). The editor makes the three objects when it
// is built and their windows (page form) the first time their tab is shown;
// it places them over the tab's display area. The pages hold no terrain:
// they edit the editor's settings and bind each tool button to its action
// on the editor.
#include <memory>

#include "app/platform/dialog_kor.h"

class TDialogPrinc;
class THSlider;

// A page whose Enter and Escape are the editor's OK and Cancel (closing the
// page alone would leave a hole under the tabs), and whose other keys go
// nowhere: the frame behind the modal editor must not act on the terrain
// being edited.
class TTerrainEditorPage : public TDialogKorAModal {
 public:
  TTerrainEditorPage(TDialogPrinc& editor, const char* resourceName);
  TDialogPrinc& Editor() const { return editor_; }
  void CmOk() override;
  void CmCancel() override;
  void ForwardAccelerator(int virtualKey, unsigned modifiers, int repeat) override;

 protected:
  // A slider of 0..100 with a tick per unit, bound to id.
  THSlider* MakeSlider(int id, int position);
  int SliderPosition(int id) const;

 private:
  TDialogPrinc& editor_;
};

class TTerrainEditorBrush : public TTerrainEditorPage {
 public:
  static constexpr int kIdSoftness = 10364, kIdSize = 10365, kIdStrength = 10367, kIdStrengthLabel = 10395;
  // The effects' radios, in the order of the settings' values 0..5.
  static constexpr int kIdEffects[6] = {10019, 10024, 10020, 10021, 10022, 10023};

  explicit TTerrainEditorBrush(TDialogPrinc& editor);
  void EvCommand(int id, int code, QWidget* control) override;

 protected:
  void SetupWindow() override;

 private:
  void ShowStrengthLabel();
};

class TTerrainEditorErosion : public TTerrainEditorPage {
 public:
  static constexpr int kIdHardness = 10363;
  static constexpr int kIdFluvial = 10482, kIdThermal = 10004, kIdDiffusive = 10386, kIdWind = 10443;

  explicit TTerrainEditorErosion(TDialogPrinc& editor);
  void EvCommand(int id, int code, QWidget* control) override;

 protected:
  void SetupWindow() override;
};

class TTerrainEditorEffects : public TTerrainEditorPage {
 public:
  explicit TTerrainEditorEffects(TDialogPrinc& editor);

 protected:
  void SetupWindow() override;
};

std::unique_ptr<TTerrainEditorPage> MakeTerrainEditorPage(TDialogPrinc& editor, int index);
