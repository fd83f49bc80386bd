#pragma once
// The summary of materials ("Summary of materials", F6): the scene's
// materials five at a time, each as a material button with its name, its
// scale and a load button, under a scroll bar. With the preference "Select
// all objects using material selected in summary", a click on a material
// (or the keyboard focus reaching its button) selects the objects that use
// it.
#include <QPointer>
#include <array>

#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_button_parent.h"
#include "app/platform/dialog_kor.h"

class QScrollBar;
class SceneDocument;
class TBoutonTexture;
class Texture;

class TTexturesService final : public TDialogKorChildAModal, public MaterialButtonParent {
 public:
  static constexpr int kHelpContext = 1159;
  static constexpr int kCommand = 10001;
  static constexpr int kIdScroll = 10212;
  static constexpr int kFocusNotice = 6;
  static constexpr std::array<int, 5> kButtons{10166, 10167, 10168, 10169, 10170};
  static constexpr std::array<int, 5> kNames{10387, 10388, 10389, 10390, 10391};
  static constexpr std::array<int, 5> kLabels{10392, 10393, 10394, 10395, 10386};
  static constexpr std::array<int, 5> kScales{10364, 10365, 10366, 10367, 10368};
  static constexpr std::array<int, 5> kSpins{10369, 10370, 10371, 10372, 10363};
  static constexpr std::array<int, 5> kLoads{10090, 10019, 10020, 10022, 10023};

  // window: the scene window, whose scene's materials are shown.
  TTexturesService(TWindow* window, SceneDocument& document);

  // Fills the window from the scene.
  void UpdateControls();
  int First() const { return first_; }
  TBoutonTexture* Button(int slot) const { return buttons_[static_cast<std::size_t>(slot)].data(); }
  // The shown slot's button that shows material, else null.
  TBoutonTexture* ButtonShowing(const Texture* material) const;
  // Every button lets go of its material (thread stopped, hidden) before
  // the scene's materials go; the next fill points them again.
  void DetachMaterialButtons();

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void EvClose() override;

  // MaterialButtonParent.
  bool ButtonInUse(TBoutonTexture& button) override;
  void BeforeEdit(TBoutonTexture& button) override;

  void CmLoadMaterial0() { LoadInto(0); }
  void CmLoadMaterial1() { LoadInto(1); }
  void CmLoadMaterial2() { LoadInto(2); }
  void CmLoadMaterial3() { LoadInto(3); }
  void CmLoadMaterial4() { LoadInto(4); }

 protected:
  void SetupWindow() override;

 private:
  int MaterialCount() const;
  int SlotOfButton(int id) const;
  int SlotOfScale(int id) const;
  bool SlotShown(int slot) const { return first_ + slot < MaterialCount(); }
  void LoadInto(int slot);
  // The names and scales of the shown slots again.
  void RewriteSlots();
  void SelectObjectsUsing(int material);

  SceneDocument& document_;
  int first_ = 0;
  std::array<QPointer<TBoutonTexture>, 5> buttons_;
  QPointer<QScrollBar> scroll_;
};
