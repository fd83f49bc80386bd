/*
 * Hands any bytes to ReadColorMapPair12 through the shared harness, which also takes the writer
 * and reader of Options.
 */
#include "app/scene/colour_map12.h"
#include "app/scene/colour_map_codec.h"
#include "engine/materials/function_options.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<Options>(data, size, ReadColorMapPair12, WriteColorMapPair, ReadColorMapPair);
}
