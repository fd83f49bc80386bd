#include "app/views/preview_shapes.h"

PreviewShapes MakePreviewShapes() {
  PreviewShapes shapes{std::make_unique<Cyl>(0), std::make_unique<Sph>(0), std::make_unique<TCone>(0),
                       std::make_unique<TCube>(0), std::make_unique<InfinitePlane>(0)};
  shapes.cylinder->Scale(7.5f, 7.5f, 11.25f, nullptr, false);
  shapes.sphere->Scale(7.5f, 7.5f, 7.5f, nullptr, false);
  shapes.cone->Scale(7.5f, 7.5f, 11.25f, nullptr, false);
  shapes.cube->Scale(11.25f, 11.25f, 11.25f, nullptr, false);
  return shapes;
}
