/*
 * Reads any bytes in the older filter form; the rewrite uses the current form, so ReadFilter
 * checks it.
 */
#include "app/scene/filter12.h"
#include "app/scene/filter_codec.h"
#include "engine/foundation/filter.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<FiltreNumerique>(data, size, ReadFilter12, WriteFilter, ReadFilter);
}
