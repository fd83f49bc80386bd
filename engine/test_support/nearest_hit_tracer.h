#pragma once
// For tests: a tracing table that traces rays for real over a few objects,
// without the render's bounding-volume tree, fog or sky: the nearest hit is
// shaded by its scene material, a miss gives the sky colour (white for a
// shadow ray). It counts its rays and can record them as RecordingTracer does.
#include <vector>

#include "engine/foundation/colour.h"
#include "engine/foundation/global_info.h"
#include "engine/render/tracing.h"

class TObject3D;

class NearestHitTracer {
 public:
  NearestHitTracer();
  ~NearestHitTracer();
  NearestHitTracer(const NearestHitTracer&) = delete;
  NearestHitTracer& operator=(const NearestHitTracer&) = delete;

  void Attach(TGlobalInfo& global) const { global.tracing = &table_; }

  std::vector<TObject3D*> objects;
  CLRINT sky{0, 0, 0};
  float bumpStep = 0.01f;  // handed to shading
  int traced = 0;
  bool record = true;  // off: nothing but the count is kept (no allocation)
  // Each traced ray's origin, direction and inside list, in order.
  struct Traced {
    VECTEUR origin, direction;
    int level;
    bool shadowRay;
    std::vector<TObject3D*> inside;
  };
  std::vector<Traced> rays;

 private:
  static void Trace(Ray* ray, TDrawInfo* info, float maxDistance, CLRINT& colour, TGlobalInfo* global);

  TracingTable table_;
  NearestHitTracer* previous_;
};
