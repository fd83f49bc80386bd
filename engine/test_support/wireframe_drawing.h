#pragma once
// Draws an object's wireframe into a top view that records, instead of
// pixels, the world points of every segment and the pens selected.
#include <utility>
#include <vector>

#include "engine/foundation/vecteur.h"

class BasicObject;

struct WireframeDrawing {
  std::vector<std::pair<VECTEUR, VECTEUR>> segments;
  std::vector<int> pens;
};

WireframeDrawing DrawRecorded(BasicObject& object, int detail, bool ghost = false);
