/*
 * Any bytes as a filter body; ReadFilter takes both the input and the rewrite.
 */
#include "app/scene/filter_codec.h"
#include "engine/foundation/filter.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzElementReader<FiltreNumerique>(data, size, ReadFilter, WriteFilter);
}
