/*
 * Records the rays that code under test launches and answers each with a chosen colour, tracing
 * nothing. The constructor fills the table with lambdas that all lead to Record, each adding its
 * entry kind; Record finds the tracer through current, copies the ray and writes the answer. The
 * two filters then split the recorded rays by their shadow flag.
 */
#include "engine/test_support/recording_tracer.h"

#include "engine/foundation/ray.h"

namespace {
RecordingTracer* current = nullptr;
}

RecordingTracer::RecordingTracer() : previous_(current) {
  table_.processARay = [](Ray* r, TDrawInfo* i, float d, CLRINT& c, TGlobalInfo* g) {
    Record(TracedRay::Scene, r, i, d, 0, nullptr, c, g);
  };
  table_.extraireRay = [](Ray* r, TDrawInfo* i, float d, CLRINT& c, TGlobalInfo* g) {
    Record(TracedRay::PreviewShape, r, i, d, 0, nullptr, c, g);
  };
  table_.extraireRayObject = [](Ray* r, TDrawInfo* i, float d, CLRINT& c, TGlobalInfo* g) {
    Record(TracedRay::PreviewObject, r, i, d, 0, nullptr, c, g);
  };
  // This entry takes its arguments in another order and has no distance, so 0 is recorded.
  table_.sampleBlurredRay = [](Ray* r, float blur, const VECTEUR& n, CLRINT& c, TGlobalInfo* g, TDrawInfo* i) {
    Record(TracedRay::Blurred, r, i, 0, blur, &n, c, g);
  };
  current = this;
}

RecordingTracer::~RecordingTracer() { current = previous_; }

void RecordingTracer::Record(TracedRay::Entry entry, Ray* ray, TDrawInfo* info, float maxDistance, float blur,
                             const VECTEUR* normal, CLRINT& colour, TGlobalInfo* global) {
  RecordingTracer* self = current;
  if (!self || !ray) return;
  TracedRay r;
  r.entry = entry;
  r.origin = ray->origin;
  r.direction = ray->direction;
  r.level = ray->level;
  r.weight = ray->weight;
  r.contribution = ray->contribution;
  // Tells a ray without a list from one whose list is empty, as both leave inside empty.
  r.hasList = ray->skipList != nullptr;
  const RaySkipList& list = ray->skipList;
  for (int i = list.LowerBound(); i <= list.UpperBound(); ++i) {
    r.inside.push_back(list[i]);
    r.insideParts.push_back(list.PartAt(i));
  }
  r.shadowRay = ray->shadowRay;
  r.distributed = ray->distributed;
  r.travelled = ray->travelled;
  r.maxDistance = maxDistance;
  r.blur = blur;
  if (normal) r.normal = *normal;
  r.info = info;
  r.global = global;
  self->rays.push_back(r);
  // The ray is already in rays when answerFor runs, so a callback can count it.
  colour = self->answerFor ? self->answerFor(*ray) : self->answer;
}

std::vector<TracedRay> RecordingTracer::ShadowRays() const {
  std::vector<TracedRay> out;
  for (const TracedRay& r : rays)
    if (r.shadowRay) out.push_back(r);
  return out;
}

// Blurred rays land here too unless their shadow flag is set.
std::vector<TracedRay> RecordingTracer::SecondaryRays() const {
  std::vector<TracedRay> out;
  for (const TracedRay& r : rays)
    if (!r.shadowRay) out.push_back(r);
  return out;
}
