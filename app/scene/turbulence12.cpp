/*
 * Decodes into a copy of the caller's value and assigns it back only if no read failed.
 */
#include "app/scene/turbulence12.h"

#include "app/scene/legacy_bodies12.h"
#include "engine/foundation/turbulence.h"

namespace element_body {

bool DecodeTurbulence12(BodyReader& r, TurbParams& turbulence) {
  turbulence.amplitude = r.F32();
  turbulence.frequency = r.F32();
  turbulence.gain = r.F32();
  turbulence.octaves = r.I16();
  turbulence.combination = 0;
  return !r.Failed();
}

}  // namespace element_body

void ReadTurbulence12(TurbParams& turbulence, TDataStream& stream) {
  element_body::BodyReader r(stream);
  // Starting from the caller's value carries its noise kind through, as the decoder doesn't set
  // it.
  TurbParams fresh = turbulence;
  if (element_body::DecodeTurbulence12(r, fresh)) turbulence = fresh;
}
