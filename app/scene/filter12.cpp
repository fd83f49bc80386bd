/*
 * Reads an old filter curve by way of a copy: DecodeFilter12 fills the copy from the stream, and
 * ReadFilter12 assigns it back only when the whole body is accepted. The count is checked before
 * the copy's old points are flushed. Flag16 turns a stored int16 into a flag, with any nonzero
 * value counting as set.
 */
#include "app/scene/filter12.h"

#include "app/scene/legacy_bodies12.h"
#include "engine/foundation/filter.h"

namespace element_body {

bool Flag16(BodyReader& r) { return r.I16() != 0; }

bool DecodeFilter12(BodyReader& r, FiltreNumerique& filter) {
  filter.smooth = Flag16(r);
  filter.identity = Flag16(r);
  const std::int32_t count = r.I16();
  if (r.Failed() || count == 0 || !r.CountFits(count, kSmallestFilterPoint12)) return false;
  filter.Flush();
  for (std::int32_t i = 0; i < count && !r.Failed(); ++i) {
    ByteReader b = r.Take(kSmallestFilterPoint12);
    FILTRE p;
    p.point.x = b.I16();
    p.point.y = b.I16();
    p.readable.xPrevious = b.I16();
    p.readable.xKey = b.I16();
    p.readable.yPrevious = b.I16();
    p.readable.yKey = b.I16();
    p.readable.slopePrevious = b.F32();
    p.readable.slopeKey = b.F32();
    p.readable.smoothJoint = b.I16() != 0;
    p.extra.value = b.I16();
    p.extra.factor = b.F32();
    p.smooth.x0 = b.I16();
    p.smooth.a = b.F32();
    p.smooth.b = b.F32();
    p.smooth.c = b.F32();
    p.smooth.d = b.F32();
    filter.Add(p);
  }
  return r.Expect(kEnd) && filter[filter.UpperBound()].point.x == 10000;
}

}  // namespace element_body

bool ReadFilter12(FiltreNumerique& filter, TDataStream& stream) {
  element_body::BodyReader r(stream);
  // A copy rather than a new filter, because flag3 is not in this form and would otherwise be
  // lost.
  FiltreNumerique fresh = filter;
  if (!element_body::DecodeFilter12(r, fresh)) return false;
  filter = fresh;
  return true;
}
