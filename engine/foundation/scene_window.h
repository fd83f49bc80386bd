#pragma once
// What the engine reads of the program's scene window. The engine cannot see
// the window class itself (it lives in the program, over Qt); the window
// implements this and hands itself to Connect.
class ObjectsList;
struct TPaysage;

class SceneWindow {
 public:
  virtual ~SceneWindow() = default;
  // Frames per second of the scene's animation settings.
  virtual float GetFrameRate() const = 0;
  virtual TPaysage* GetScene() = 0;
  virtual ObjectsList* GetSelectedObjects() = 0;
};
