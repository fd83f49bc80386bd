#include "app/scene/colour_map12.h"

#include "app/scene/legacy_bodies12.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/value_records.h"
#include "engine/materials/function_options.h"

namespace element_body {

bool DecodeColourMap12(BodyReader& r, TableDeCouleurs& map) {
  const std::int32_t count = r.I16();
  if (r.Failed() || !r.CountFits(count, kSmallestColourKey)) return false;
  map.Flush();
  for (std::int32_t i = 0; i < count && !r.Failed(); ++i) {
    VALCLR key;
    ByteReader bytes = r.Take(record::kValClrSize);
    Read(bytes, key);
    map.Add(key);
  }
  return r.Expect(kEnd);
}

bool DecodeOptions12(BodyReader& r, Options& options) {
  options.previewObject = r.I16();
  options.backgroundType = r.I16();
  return !r.Failed() && DecodeColourMap12(r, options.backgroundColours) &&
         DecodeColourMap12(r, options.secondColourMap);
}

}  // namespace element_body

bool ReadColorMap12(TableDeCouleurs& map, TDataStream& stream) {
  element_body::BodyReader r(stream);
  TableDeCouleurs fresh;
  if (!element_body::DecodeColourMap12(r, fresh)) return false;
  map = fresh;
  return true;
}

bool ReadColorMapPair12(Options& options, TDataStream& stream) {
  element_body::BodyReader r(stream);
  Options fresh;
  if (!element_body::DecodeOptions12(r, fresh)) return false;
  options = fresh;
  return true;
}
