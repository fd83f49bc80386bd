/*
 * Tests a single function layer in the older form, converted by WriteFunctionLayer and read back
 * with ReadFunctionLayer.
 */
#include "app/scene/function12.h"
#include "app/scene/function_codec.h"
#include "engine/materials/fnct.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<FNCT>(data, size, ReadFunctionLayer12, WriteFunctionLayer, ReadFunctionLayer);
}
