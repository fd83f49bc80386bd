#include "app/views/preview_shapes.h"

#include <gtest/gtest.h>

#include "engine/geometry/bounding_box.h"

namespace {
TBoundingBox BoxOf(BasicObject& object) {
  TBoundingBox box;
  object.IncludeObjectInBox(box, false, true);
  return box;
}
}  // namespace

TEST(PreviewShapes, EachShapeIsItsUnitShapeScaled) {
  PreviewShapes shapes = MakePreviewShapes();
  Cyl cylinder(0);
  Sph sphere(0);
  TCone cone(0);
  TCube cube(0);
  InfinitePlane plane(0);
  const struct {
    const char* name;
    BasicObject* preview;
    BasicObject* unit;
    VECTEUR scale;
  } rows[] = {
      {"cylinder", shapes.cylinder.get(), &cylinder, {7.5, 7.5, 11.25}},
      {"sphere", shapes.sphere.get(), &sphere, {7.5, 7.5, 7.5}},
      {"cone", shapes.cone.get(), &cone, {7.5, 7.5, 11.25}},
      {"cube", shapes.cube.get(), &cube, {11.25, 11.25, 11.25}},
      {"plane", shapes.plane.get(), &plane, {1, 1, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TBoundingBox scaled = BoxOf(*row.preview), unit = BoxOf(*row.unit);
    EXPECT_NEAR(scaled.GetMax().x - scaled.GetMin().x, row.scale.x * (unit.GetMax().x - unit.GetMin().x), 1e-4);
    EXPECT_NEAR(scaled.GetMax().y - scaled.GetMin().y, row.scale.y * (unit.GetMax().y - unit.GetMin().y), 1e-4);
    EXPECT_NEAR(scaled.GetMax().z - scaled.GetMin().z, row.scale.z * (unit.GetMax().z - unit.GetMin().z), 1e-4);
  }
  // The sphere's radius, in closed form.
  EXPECT_NEAR(BoxOf(*shapes.sphere).GetMax().x, 7.5, 1e-5);
}
