#pragma once
// The context of one view drawing or one render, handed through every virtual
// operation of the scene objects. Both deliverables read and write its fields.
// Wireframes go to `surface`, the engine's drawing surface that stands where
// the system had a device context.
#include <cstdint>
#include <memory>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class DrawingSurface;
class TCamera;
class TBoundingVolume;
class TObject3D;
struct TPaysage;
struct TDrawInfo;

enum EViewType : std::int32_t { ViewCamera = 0, ViewTop = 1, ViewFront = 2, ViewSide = 3 };

// World point to screen x, y of the view.
using ProjectionFunction = void (*)(TDrawInfo* info, float& x, float& y, VECTEUR point);

struct TDrawInfo {
  static constexpr float kNoClipAltitude = -100000.0f;

  TPaysage* scene = nullptr;
  DrawingSurface* surface = nullptr;  // null in a render
  float clipAltitude = kNoClipAltitude;
  float zoom = 0;
  bool rendering = false;
  EViewType viewType = ViewCamera;
  std::int32_t detailLevel = 0;  // 0 draws bounding boxes only
  float viewScale = 0;
  std::int32_t centreX = 0;
  std::int32_t centreY = 0;
  ProjectionFunction project = nullptr;
  float focal = 0;
  VECTEUR cameraPosition;
  VECTEUR viewDirection;
  bool rollOn = false;
  float rollCos = 0;
  float rollSin = 0;
  float blur = 0;
  float focusDistance = 0;
  VECTEUR lensU;
  VECTEUR lensV;
  TCamera* camera = nullptr;
  float viewAzimuthCos = 0;
  float viewAzimuthSin = 0;
  float viewElevationSin = 0;
  float viewElevationCos = 0;
  VECFLOAT sunColour;
  VECFLOAT ambientColour;
  TBoundingVolume* root = nullptr;
  TArray<TObject3D*>* enclosingObjects;  // owned; copied into camera rays
  float pixelFootprint = 0;
  // The camera used when the scene holds none, made once by the first call
  // that needs it and owned here (a TCamera).
  std::unique_ptr<BasicObject> defaultCamera;
  // The tree the render preparation built (root and the volumes below it,
  // never the scene's objects), and how it is freed: the preparation lives
  // in a higher layer, so it leaves its release function here.
  TBoundingVolume* preparedTree = nullptr;
  void (*releasePreparedTree)(TBoundingVolume* tree) = nullptr;

  TDrawInfo() : enclosingObjects(new TArray<TObject3D*>(1, 0, 1)) {}
  ~TDrawInfo() {
    if (preparedTree && releasePreparedTree) releasePreparedTree(preparedTree);
    delete enclosingObjects;
  }
  // One owner per list: views, previews and renders each embed their own.
  TDrawInfo(const TDrawInfo&) = delete;
  TDrawInfo& operator=(const TDrawInfo&) = delete;
};
