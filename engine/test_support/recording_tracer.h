#pragma once
// For tests: a tracing table whose entries record every ray they are handed
// (all its fields and its inside list) and answer a chosen colour, so that a
// test sees exactly which shadow, secondary and blurred rays shading launches.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/foundation/colour.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/vecteur.h"
#include "engine/render/tracing.h"

class TObject3D;

struct TracedRay {
  enum Entry { Scene, PreviewShape, PreviewObject, Blurred };
  Entry entry = Scene;
  VECTEUR origin;
  VECTEUR direction;
  int level = 0;
  float weight = 0;
  float contribution = 0;
  bool hasList = false;              // a list object, empty or not
  std::vector<TObject3D*> inside;    // its entries, in order
  std::vector<std::int32_t> insideParts;  // the part each entry was entered through
  bool shadowRay = false;
  bool distributed = false;
  float travelled = 0;
  float maxDistance = 0;             // tracing entries
  float blur = 0;                    // blurred entry
  VECTEUR normal;                    // blurred entry
  TDrawInfo* info = nullptr;
  TGlobalInfo* global = nullptr;
};

// While one lives, the table's entries report to it (one at a time: the
// newest instance is current, and the previous one comes back when it dies).
class RecordingTracer {
 public:
  RecordingTracer();
  ~RecordingTracer();
  RecordingTracer(const RecordingTracer&) = delete;
  RecordingTracer& operator=(const RecordingTracer&) = delete;

  void Attach(TGlobalInfo& global) const { global.tracing = &table_; }
  const TracingTable& Table() const { return table_; }

  // Written into the caller's colour; answerFor, when set, decides per ray.
  CLRINT answer{0, 0, 0};
  std::function<CLRINT(const Ray&)> answerFor;
  std::vector<TracedRay> rays;

  // The rays recorded with the shadow flag set, and the others.
  std::vector<TracedRay> ShadowRays() const;
  std::vector<TracedRay> SecondaryRays() const;

 private:
  static void Record(TracedRay::Entry entry, Ray* ray, TDrawInfo* info, float maxDistance, float blur,
                     const VECTEUR* normal, CLRINT& colour, TGlobalInfo* global);

  TracingTable table_;
  RecordingTracer* previous_;
};
