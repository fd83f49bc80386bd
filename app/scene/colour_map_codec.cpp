/*
 * Converts colour maps and preview options to and from their stored bodies. Writers encode the
 * whole body in memory and then flush it; readers decode into a fresh value and copy it over the
 * caller's on success. DecodeColourKeys takes the count as an argument, so bodies that store it in
 * another width can use the same loop.
 */
#include "app/scene/colour_map_codec.h"

#include "app/scene/element_bodies.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/value_records.h"
#include "engine/materials/function_options.h"

namespace element_body {

void EncodeColourMap(ByteWriter& w, const TableDeCouleurs& map) {
  // Three keys make 20 bytes: 4 for the count, 15 for the keys and 1 for the closing mark.
  w.I32(map.Count());
  for (const VALCLR& key : map) Write(w, key);
  w.U8(kEnd);
}

bool DecodeColourMap(BodyReader& r, TableDeCouleurs& map) { return DecodeColourKeys(r, map, r.I32()); }

bool DecodeColourKeys(BodyReader& r, TableDeCouleurs& map, std::int32_t count) {
  // The count is tested before the map is emptied, and before a huge value could drive the loop.
  if (r.Failed() || !r.CountFits(count, kSmallestColourKey)) return false;
  map.Flush();
  // A key cut short is still added, as zeros, but the loop then stops and Expect reports the
  // failure.
  for (std::int32_t i = 0; i < count && !r.Failed(); ++i) {
    VALCLR key;
    ByteReader bytes = r.Take(record::kValClrSize);
    Read(bytes, key);
    map.Add(key);
  }
  return r.Expect(kEnd);
}

void EncodeOptions(ByteWriter& w, const Options& options) {
  w.I32(options.previewObject);
  w.I32(options.backgroundType);
  EncodeColourMap(w, options.backgroundColours);
  EncodeColourMap(w, options.secondColourMap);
}

bool DecodeOptions(BodyReader& r, Options& options) {
  options.previewObject = r.I32();
  options.backgroundType = r.I32();
  return !r.Failed() && DecodeColourMap(r, options.backgroundColours) && DecodeColourMap(r, options.secondColourMap);
}

}  // namespace element_body

bool WriteColorMap(const TableDeCouleurs& map, TDataStream& stream) {
  ByteWriter w;
  element_body::EncodeColourMap(w, map);
  return element_body::Flush(w, stream);
}

bool ReadColorMap(TableDeCouleurs& map, TDataStream& stream) {
  element_body::BodyReader r(stream);
  TableDeCouleurs fresh;
  if (!element_body::DecodeColourMap(r, fresh)) return false;
  map = fresh;
  return true;
}

bool WriteColorMapPair(const Options& options, TDataStream& stream) {
  ByteWriter w;
  element_body::EncodeOptions(w, options);
  return element_body::Flush(w, stream);
}

bool ReadColorMapPair(Options& options, TDataStream& stream) {
  element_body::BodyReader r(stream);
  // DecodeOptions fills its argument as it goes, so a body that breaks in the second map would
  // otherwise leave the caller's options half replaced.
  Options fresh;
  if (!element_body::DecodeOptions(r, fresh)) return false;
  options = fresh;
  return true;
}
