/*
 * Builds a fresh set of sample shapes and picks one by the options' object number; the picked
 * shape still belongs to the set and must not be used after it.
 */
#include "app/editors/functions/preview_object.h"

#include "engine/materials/function_options.h"

PreviewShapeSet MakePreviewShapeSet() {
  PreviewShapeSet set{MakePreviewShapes(), std::make_unique<Sph>(0)};
  // The factor is 3.75 on each axis.
  set.marble->Scale(7.5f * 0.5f, 7.5f * 0.5f, 7.5f * 0.5f, nullptr, false);
  return set;
}

BasicObject* SelectPreviewObject(const Options& options, PreviewShapeSet& set) {
  switch (options.previewObject) {
    case 0: return set.shapes.cube.get();
    case 1: return set.shapes.sphere.get();
    case 2: return set.shapes.cylinder.get();
    case 3: return set.shapes.cone.get();
    case 5: return set.marble.get();
    default: return set.shapes.plane.get();
  }
}
