#pragma once
// The sample shapes a function or material preview paints on. Every render
// owns a set, so previews of different shapes run side by side on their own
// threads without sharing an object (the marble has a sphere of its own at
// half size instead of rescaling the one sphere in place).
#include <memory>

#include "app/views/preview_shapes.h"

struct Options;
class BasicObject;

struct PreviewShapeSet {
  PreviewShapes shapes;
  std::unique_ptr<Sph> marble;
};

PreviewShapeSet MakePreviewShapeSet();

// The shape of options' object kind: 0 cube, 1 sphere, 2 cylinder, 3 cone,
// 4 infinite plane, 5 the marble's sphere; any other kind the plane.
BasicObject* SelectPreviewObject(const Options& options, PreviewShapeSet& set);
