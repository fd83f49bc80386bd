#pragma once
// Edit object without a window: which editor the first selected object
// asks for, with the undo snapshot taken only when one opens.
#include <functional>

class SceneDocument;
class TMesh;
class Terrain;

// The editors the window runs, each modal or, for the camera, the time line.
struct ObjectEditors {
  std::function<void(Terrain&)> terrain;
  std::function<void(TMesh&)> mesh;
  std::function<void()> camera;
};

// A terrain, a mesh or the camera first in the selection: the snapshot of
// the selection (the scene marked modified), then its editor. Any other
// object, or none, changes nothing. Answers whether an editor was run.
bool EditFirstSelected(SceneDocument& document, const ObjectEditors& editors);
