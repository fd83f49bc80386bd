#pragma once
// What the scene window asks of the application around it: the frame's
// caption and menus, the bars, the tool windows, the status bar and the
// render display's picture. The application implements it; tests give a
// host of their own. Without a host the scene window works alone (no
// caption, no menus, no tool windows).
#include <cstdint>
#include <memory>
#include <string>

class DisplayPicture;
class TDisplayDialog;
class TMenu;
class TWindow;
struct StatusTexts;

class SceneWindowHost {
 public:
  virtual ~SceneWindowHost() = default;
  // The Control bar's "Only display main view" button (130) is down.
  virtual bool MainViewOnly() const = 0;
  virtual bool ControlBarShown() const = 0;
  virtual bool ObjectToolbarShown() const = 0;
  // The frame's pop-up holding item id, and the stored-camera pop-up.
  virtual TMenu* MenuWith(int id) = 0;
  virtual TMenu* CameraMenu() = 0;
  virtual void SetFrameCaption(const std::string& caption) = 0;
  // Refreshes the tool window of a change bit; false when it is not open.
  virtual bool RefreshToolWindow(std::uint32_t bit) = 0;
  virtual void RequestMaterialPurge() = 0;
  virtual void ShowStatusTexts(const StatusTexts& texts) = 0;
  // The render display's picture; null until the display window exists.
  virtual DisplayPicture* RenderDisplayPicture() = 0;
  // The attributes panel and the object list both show.
  virtual bool InformationPanelsShown() const = 0;
  // A scene saved under a new name joins the recent-files list.
  virtual void AddRecentFile(const std::string& path) { (void)path; }

  // The bars and the information panels in the frame's harbour: shown ones
  // are taken out, hidden ones put back at their edge. The first call of
  // the panels' toggle, while they are still pending, makes them instead.
  virtual void ToggleInformationPanels() {}
  virtual void ToggleControlBar() {}
  virtual void ToggleObjectToolbar() {}
  // The world browser docked at a side takes its size there again (the
  // scene window's client area changed).
  virtual void FitWorldBrowserToSide() {}
  // Presses or releases the Control bar's button 130.
  virtual void SetMainViewOnly(bool pressed) { (void)pressed; }
  // The object list panel, when it exists.
  virtual void UpdateObjectList() {}
  virtual void ClearObjectListSelection() {}
  virtual void ShowLayerUnderCursor() {}
  // The summary's and the clouds page's material buttons let go of their
  // materials (the scene's are about to be freed); refills follow.
  virtual void DetachMaterialButtons() {}
  // The tool window kept for command id (an atmosphere window or the time
  // line), null when the application keeps none for it.
  virtual TWindow** ToolWindowSlot(int id) {
    (void)id;
    return nullptr;
  }

  // The render display window ("Last render"): made hidden by the first
  // render command and kept from then on; null before. The application
  // keeps it until the program ends and hands out its picture.
  virtual TDisplayDialog* RenderDisplayDialog() { return renderDisplay_.get(); }
  virtual void KeepRenderDisplay(std::shared_ptr<TDisplayDialog> display) { renderDisplay_ = std::move(display); }
  // A render's text for the status bar ("Finished! - Render time: ...").
  virtual void ShowRenderStatus(const std::string& /*text*/) {}
  // The status bar's message text of the views' tools; empty clears it.
  virtual void ShowMessageText(const std::string& /*text*/) {}

 private:
  std::shared_ptr<TDisplayDialog> renderDisplay_;
};

SceneWindowHost* CurrentSceneWindowHost();
void SetSceneWindowHost(SceneWindowHost* host);
