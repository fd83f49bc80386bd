#pragma once
// What every render pilot of the scene window gives back to it: the
// selection kept across the render, the window's repaint, and the lists
// told once the render has ended.
#include <QWidget>
#include <vector>

#include "app/render/render_pilot.h"
#include "app/scenewindow/kor_child.h"
#include "engine/foundation/objects_list.h"

class SceneWindowPilot : public TRenderPilot {
 public:
  SceneWindowPilot(TKorChild& window, TDisplayDialog& display, std::int32_t first, std::int32_t last, bool fixedSize)
      : TRenderPilot(&window, window.Scene, display, &window, first, last, fixedSize), window_(window) {}

  std::vector<BasicObject*> Selection() override {
    std::vector<BasicObject*> objects;
    for (BasicObject* object : *window_.SelectedObjects) objects.push_back(object);
    return objects;
  }
  void RestoreSelection(const std::vector<BasicObject*>& objects) override {
    window_.DeselectAll();
    for (BasicObject* object : objects) window_.SetObjectSelected(object, true);
  }
  void UpdateSceneWindow() override {
    if (QWidget* w = window_.Widget()) w->update();
  }
  void NotifyRenderEnded() override {
    window_.NotifyChange(20);
    window_.RefreshToolWindows();
    window_.NotifyChange(19);
    window_.RefreshToolWindows();
  }

 protected:
  TKorChild& window_;
};
