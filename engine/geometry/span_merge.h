#pragma once
// Boolean merges of interval lists, each list ascending by entry distance.
// Earlier lists win ties: on equal distances the first operand keeps its end.
#include "engine/geometry/span.h"
#include "engine/geometry/span_run.h"

// Union: overlapping or touching intervals are joined.
SPANLIST UnionOfSpans(const SPANLIST& p, const SPANLIST& q);
// Intersection: p's intervals are shrunk by 0.000001 at each end first.
SPANLIST IntersectionOfSpans(const SPANLIST& p, const SPANLIST& q);
// p minus q (q ascending and disjoint): each interval of p, shrunk by
// 0.000001 at each end, is carved by every interval of q; carved ends take
// q's ends, so the subtracted solid colours the carved surface.
SPANLIST DifferenceOfSpans(const SPANLIST& p, const SPANLIST& q);
// The same merges into new runs in the thread's scratch memory.
SpanRun UnionOfSpans(const SpanRun& p, const SpanRun& q);
SpanRun IntersectionOfSpans(const SpanRun& p, const SpanRun& q);
SpanRun DifferenceOfSpans(const SpanRun& p, const SpanRun& q);

// The nearest end of any interval with kMinHitDistance < distance < limit;
// null when there is none.
struct SpanEnd {
  double t;
  BasicObject* object;
  VECTEUR point;
  VECTEUR normal;
  std::int32_t part;  // the material of the part there, or kWholeObject
};
bool NearestSpanEnd(const SPANLIST& list, double limit, SpanEnd& end);
bool NearestSpanEnd(const SpanRun& list, double limit, SpanEnd& end);
