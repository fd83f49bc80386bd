#pragma once
// The render-wide shading state of one renderer (render dialog, material,
// function and object previews).
#include <cstdint>

#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class BasicObject;
class Texture;
class TLight;
struct TPaysage;
struct TracingTable;

// The hit points of a ray's levels are per ray tree, not per render: they
// live in each tracing thread's TRayLevelPoints (ray_level_points.h).
struct TGlobalInfo {
  std::int32_t mode = 0;  // 0 scene, 1 preview shape, 2 preview object
  std::int32_t shape = 0;
  BasicObject* previewObject = nullptr;
  float previewScale = 0;
  float floorAltitude = 0;
  bool previewFlag = false;
  Texture* material = nullptr;
  TPaysage* scene = nullptr;
  TArray<TLight*>* lights = nullptr;  // copies made for the render
  TLight* sun = nullptr;              // the first directional light, or null
  const TracingTable* tracing = nullptr;  // null: the engine's own tracing functions
};
