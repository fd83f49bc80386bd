#include "app/scene/turbulence_codec.h"

#include <climits>

#include "app/scene/element_bodies.h"
#include "engine/foundation/turbulence.h"

namespace element_body {

namespace {
// Added to the noise kind in the current form; an older reader saw it as
// a kind of its own.
constexpr std::int32_t kCurrentFormMark = 1000;
}  // namespace

bool EncodeTurbulence(ByteWriter& w, const TurbParams& turbulence) {
  // The stored field tells the forms apart: a kind that does not stay at or
  // above the mark once it is added cannot be told back.
  if (turbulence.noise < 0 || turbulence.noise > INT32_MAX - kCurrentFormMark) return false;
  w.F32(turbulence.amplitude);
  w.F32(turbulence.frequency);
  w.F32(turbulence.gain);
  w.I16(turbulence.octaves);
  w.I32(turbulence.noise + kCurrentFormMark);
  w.I32(turbulence.combination);
  w.U8(kEnd);
  return true;
}

bool DecodeTurbulence(BodyReader& r, TurbParams& turbulence) {
  turbulence.combination = 0;
  turbulence.amplitude = r.F32();
  turbulence.frequency = r.F32();
  turbulence.gain = r.F32();
  turbulence.octaves = r.I16();
  const std::int32_t noise = r.I32();
  if (r.Failed()) return false;
  if (noise < kCurrentFormMark) {
    if (noise < 0) return false;  // no kind of noise
    turbulence.noise = noise;
    return true;
  }
  turbulence.noise = noise - kCurrentFormMark;
  turbulence.combination = r.I32();
  return r.Expect(kEnd);
}

}  // namespace element_body

bool WriteTurbulence(const TurbParams& turbulence, TDataStream& stream) {
  ByteWriter w;
  return element_body::EncodeTurbulence(w, turbulence) && element_body::Flush(w, stream);
}

bool ReadTurbulence(TurbParams& turbulence, TDataStream& stream) {
  element_body::BodyReader r(stream);
  TurbParams fresh = turbulence;
  if (!element_body::DecodeTurbulence(r, fresh)) return false;
  turbulence = fresh;
  return true;
}
