#include "app/scene/filter_codec.h"

#include "app/scene/element_bodies.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/value_records.h"

namespace element_body {

void EncodeFilter(ByteWriter& w, const FiltreNumerique& filter) {
  w.U8(filter.smooth);
  w.U8(filter.identity);
  w.U8(filter.flag3);
  w.I32(filter.Count());
  for (const FILTRE& point : filter) Write(w, point);
  w.U8(kEnd);
}

bool DecodeFilter(BodyReader& r, FiltreNumerique& filter) {
  filter.smooth = r.U8();
  filter.identity = r.U8();
  filter.flag3 = r.U8();
  const std::int32_t count = r.I32();
  // No points leaves no last point at 10000.
  if (r.Failed() || count == 0 || !r.CountFits(count, kSmallestFilterPoint)) return false;
  // Point by point: a stream of unknown size (a pipe) ends a read early
  // rather than after a large allocation.
  filter.Flush();
  for (std::int32_t i = 0; i < count && !r.Failed(); ++i) {
    FILTRE point;
    ByteReader bytes = r.Take(record::kFiltreSize);
    Read(bytes, point);
    filter.Add(point);
  }
  return r.Expect(kEnd) && filter[filter.UpperBound()].point.x == 10000;
}

}  // namespace element_body

bool WriteFilter(const FiltreNumerique& filter, TDataStream& stream) {
  ByteWriter w;
  element_body::EncodeFilter(w, filter);
  return element_body::Flush(w, stream);
}

bool ReadFilter(FiltreNumerique& filter, TDataStream& stream) {
  element_body::BodyReader r(stream);
  FiltreNumerique fresh;
  if (!element_body::DecodeFilter(r, fresh)) return false;
  filter = fresh;
  return true;
}
