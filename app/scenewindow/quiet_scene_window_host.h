#pragma once
// For GUI tests of a scene window without the application: a host that
// installs itself for its lifetime, shows the main view alone and keeps no
// bars, menus or panels. Tests derive to keep what they need.
#include <cstdint>
#include <string>

#include "app/scenewindow/scene_window_host.h"

class QuietSceneWindowHost : public SceneWindowHost {
 public:
  QuietSceneWindowHost() { SetSceneWindowHost(this); }
  ~QuietSceneWindowHost() override { SetSceneWindowHost(nullptr); }
  QuietSceneWindowHost(const QuietSceneWindowHost&) = delete;
  QuietSceneWindowHost& operator=(const QuietSceneWindowHost&) = delete;
  bool MainViewOnly() const override { return true; }
  bool ControlBarShown() const override { return false; }
  bool ObjectToolbarShown() const override { return false; }
  TMenu* MenuWith(int) override { return nullptr; }
  TMenu* CameraMenu() override { return nullptr; }
  void SetFrameCaption(const std::string&) override {}
  bool RefreshToolWindow(std::uint32_t) override { return false; }
  void RequestMaterialPurge() override {}
  void ShowStatusTexts(const StatusTexts&) override {}
  DisplayPicture* RenderDisplayPicture() override { return nullptr; }
  bool InformationPanelsShown() const override { return false; }
  void ShowRenderStatus(const std::string&) override {}
};
