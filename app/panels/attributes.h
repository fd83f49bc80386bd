#pragma once
// The attributes panel ("Properties"): the selection's aspect and numeric
// values on two tabs of tab control 10386. Its pages come with the
// attribute editors; the panel keeps the tab the user left it on.
#include "app/platform/dialog_kor.h"

class TDockableDialog;
class TKorChild;

class TAttributes : public TDialogKorAModal {
 public:
  static constexpr int kTabsId = 10386;
  static constexpr int kWidth = 117, kHeight = 253;

  TAttributes(TDockableDialog* host, TKorChild* sceneWindow, int tab);
  ~TAttributes() override;

  TKorChild* GetSceneWindow() const { return sceneWindow_; }
  // 0 "Aspect", 1 "Numerics".
  int CurrentTab() const;
  void SetCurrentTab(int tab);
  // Shows the scene window's selection.
  void UpdateSelection() {}

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  TKorChild* sceneWindow_;
  int tab_;
};
