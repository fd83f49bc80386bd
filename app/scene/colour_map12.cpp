/*
 * Reads the older bodies, whose counts and option numbers are 16-bit, and shares the key loop with
 * the current codec. Each public reader decodes into a fresh value and assigns it to the caller's
 * once the body has proved whole.
 */
#include "app/scene/colour_map12.h"

#include "app/scene/element_bodies.h"
#include "app/scene/legacy_bodies12.h"
#include "engine/foundation/colour_map.h"
#include "engine/materials/function_options.h"

namespace element_body {

// The count widens with its sign, so stored bytes ff ff arrive as -1 and CountFits refuses them.
bool DecodeColourMap12(BodyReader& r, TableDeCouleurs& map) { return DecodeColourKeys(r, map, r.I16()); }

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
