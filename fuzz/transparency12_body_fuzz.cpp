/*
 * Hands any bytes to ReadTransparency12 through the shared harness, which also takes the writer
 * and reader of TransparencyParams.
 */
#include "app/scene/material12.h"
#include "app/scene/material_codec.h"
#include "engine/materials/material_params.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<TransparencyParams>(data, size, ReadTransparency12, WriteTransparency, ReadTransparency);
}
