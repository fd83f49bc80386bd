#pragma once
// The five shapes of the material previews, at the previews' scale: a
// cylinder and a cone of (7.5, 7.5, 11.25), a sphere of 7.5, a cube of 11.25
// and an infinite plane as built. The previews own them; no thread needed.
#include <memory>

#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/sphere.h"

struct PreviewShapes {
  std::unique_ptr<Cyl> cylinder;
  std::unique_ptr<Sph> sphere;
  std::unique_ptr<TCone> cone;
  std::unique_ptr<TCube> cube;
  std::unique_ptr<InfinitePlane> plane;
};

PreviewShapes MakePreviewShapes();
