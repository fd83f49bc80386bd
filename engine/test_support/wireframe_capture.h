#pragma once
// For tests of wireframe drawing: an object drawn into a top view whose
// projection records the world points of every segment, and the pens selected.
#include <utility>
#include <vector>

#include "engine/foundation/vecteur.h"

class BasicObject;

struct WireframeDrawing {
  std::vector<std::pair<VECTEUR, VECTEUR>> segments;
  std::vector<int> pens;
};

struct TDrawInfo;

// Draws o at the detail value (0 asks for boxes) into a recording surface.
WireframeDrawing DrawWireframeForTest(BasicObject& o, int detail, bool ghost = false);
// The same through the caller's context (view type, scene, camera fields);
// its surface and projection are the recording ones during the call.
WireframeDrawing DrawWireframeForTest(BasicObject& o, TDrawInfo& info, bool ghost = false);
