/*
 * Puts any bytes through ReadTurbulence12, with the writer and reader of TurbParams.
 */
#include "app/scene/turbulence12.h"
#include "app/scene/turbulence_codec.h"
#include "engine/foundation/turbulence.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lambda supplies the success flag, so each read counts as accepted.
  return FuzzConvertingReader<TurbParams>(data, size, [](TurbParams& t, TDataStream& s) {
    ReadTurbulence12(t, s);
    return true;
  }, WriteTurbulence, ReadTurbulence);
}
