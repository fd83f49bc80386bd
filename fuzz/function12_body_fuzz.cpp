/*
 * Any bytes as an older function body, which must still read once WriteFunction has converted it.
 */
#include "app/scene/function12.h"
#include "app/scene/function_codec.h"
#include "engine/materials/fonction3d.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<Fonction3D>(data, size, ReadFunction12, WriteFunction, ReadFunction);
}
