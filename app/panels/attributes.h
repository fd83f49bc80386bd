#pragma once
// The attributes panel ("Properties"): the selection's common name (typing
// renames them all), its type and number, an Edit object button for a
// single terrain or mesh, and two tabs on tab control 10386, "Aspect" and
// "Numerics", each a page made the first time it is chosen. With nothing
// selected the panel shows its background picture. The panel keeps the
// tab the user left it on.
#include <QPoint>
#include <QSize>
#include <memory>
#include <string>

#include "app/platform/dialog_kor.h"

class PanelTooltips;
class TAttributesAspect;
class TAttributesCoords;
class TDockableDialog;
class TKorChild;
class TTabControl;

class TAttributes : public TDialogKorAModal {
 public:
  static constexpr int kTabsId = 10386;
  static constexpr int kBandId = 10387, kTypeId = 10392, kEditObjectId = 10389, kNameId = 10199;
  static constexpr int kWidth = 117, kHeight = 253;
  // What the Edit object button asks of the scene window.
  static constexpr int kCmEditObject = 10143;

  TAttributes(TDockableDialog* host, TKorChild* sceneWindow, int tab);
  ~TAttributes() override;

  TKorChild* GetSceneWindow() const { return sceneWindow_; }
  // 0 "Aspect", 1 "Numerics".
  int CurrentTab() const;
  void SetCurrentTab(int tab);
  // Shows the scene window's selection: the band, and the page of the
  // selected tab (made at its first showing); the other page waits.
  void UpdateSelection();

  TAttributesAspect& Aspect() { return *aspect_; }
  TAttributesCoords& Coords() { return *coords_; }
  TTabControl* Tabs() const { return tabs_; }
  PanelTooltips* Tooltips() const { return tips_; }
  // Whether a left press on the panel or a page went to the dock.
  int PressesPassedToHost() const { return pressesPassed_; }

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  int EvNotify(int id, int code, NotifyHeader& data) override;
  // Enter and Escape do nothing.
  void CmOk() override {}
  void CmCancel() override {}
  void EvPaint(QPainter& painter) override;

  // The panel's tip for control id (0 the panel-wide one) at a screen point.
  std::string TipText(int id, QPoint global) const;
  // A left press on the panel or one of its pages goes to the dock.
  void PassPressToHost(QWidget* from, QPoint point, Qt::KeyboardModifiers modifiers);

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  class Presses;
  void CmEditObject();
  void PlacePage(TDialog& page);

  TKorChild* sceneWindow_;
  TDockableDialog* host_;
  int tab_;
  bool any_ = false;
  QSize typeSize_;
  std::unique_ptr<TAttributesAspect> aspect_;
  std::unique_ptr<TAttributesCoords> coords_;
  TTabControl* tabs_ = nullptr;
  PanelTooltips* tips_ = nullptr;
  Presses* presses_ = nullptr;
  int pressesPassed_ = 0;
};
