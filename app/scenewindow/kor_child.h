#pragma once
// The scene window: the document window of the program, holding the scene
// (SceneDocument) and, later, the views and the commands.
#include <string>

#include "app/platform/window.h"
#include "app/scenewindow/scene_document.h"

class TKorChild : public TWindow, public SceneDocument {
 public:
  explicit TKorChild(TWindow* parent = nullptr);
  ~TKorChild() override;

  // The picture a render writes; the scene file will carry it.
  std::string PicturePath;

  // Whether the window may close; it may ask to save a modified scene.
  virtual bool CanClose();
};
