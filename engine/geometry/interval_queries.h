#pragma once
// The interval queries without allocation. FindAllIntersections answers a new
// list; these answer in the thread's scratch memory or into a list that the
// caller keeps, so that the CSG, shadow and transparency rays of a render
// allocate nothing per ray once the scratch memory has grown.
#include "engine/foundation/scratch_buffer.h"
#include "engine/geometry/span.h"
#include "engine/geometry/span_run.h"

class BasicObject;
class Ray;
struct TDrawInfo;

// The intervals FindAllIntersections gives for object, in the thread's
// scratch memory above everything the caller holds there (open a
// ScratchScope around the call). The engine's own kinds answer without
// allocating; any other class (or one that overrides the query) answers
// through its FindAllIntersections, copied.
SpanRun IntervalsOf(BasicObject* object, Ray* ray, TDrawInfo* info);
// The same written over out, whose storage is kept: a list reused from query
// to query allocates only while it grows.
void FindIntervals(BasicObject* object, Ray* ray, TDrawInfo* info, SPANLIST& out);

// The intervals of the probe of the inside tests: a new ray from p straight up.
SpanRun ProbeIntervals(BasicObject* object, const VECTEUR& p, TDrawInfo* info);
// Inside when the probe starts inside the object's first interval (the
// primitives and groups).
bool ProbeStartsInside(BasicObject* object, const VECTEUR& p, TDrawInfo* info);

// FindAllIntersections of the engine's kinds: query runs in a scope of its
// own and its answer is copied into a new list for the caller.
SPANLIST* NewSpanList(const SpanRun& run);
template <class Query>
SPANLIST* NewListOf(Query&& query) {
  ScratchScope scope;
  return NewSpanList(query());
}
