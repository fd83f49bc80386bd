#pragma once
// The scene window, as far as the application shell reaches it so far: the
// current scene and its undo copy, the selection (handed to the engine), the
// engine's view of the window, the change bits of the tool windows and the
// close question. The views, the commands and the scene files join it later.
#include <cstdint>
#include <memory>
#include <string>

#include "app/platform/window.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"

class ObjectsList;
class Texture;

class TKorChild : public TWindow, public SceneWindow {
 public:
  explicit TKorChild(TWindow* parent = nullptr);
  ~TKorChild() override;

  TPaysage Scene;
  TPaysage UndoScene;
  ObjectsList* SelectedObjects = nullptr;
  // The picture a render writes; the scene file will carry it.
  std::string PicturePath;

  // The bits a change of kind sets (kind 0: none).
  static std::uint32_t ChangeBits(int kind);
  // ORs kind's bits into the pending ones; kind 0 clears them all.
  void NotifyChange(int kind);
  std::uint32_t GetChangeFlags() const { return changeFlags_; }

  // Whether the window may close; it may ask to save a modified scene.
  virtual bool CanClose();

  // SceneWindow, for the engine.
  float GetFrameRate() const override;
  TPaysage* GetScene() override { return &Scene; }
  ObjectsList* GetSelectedObjects() override { return SelectedObjects; }

 private:
  std::uint32_t changeFlags_ = 0;
  std::unique_ptr<ObjectsList> selection_;
};
