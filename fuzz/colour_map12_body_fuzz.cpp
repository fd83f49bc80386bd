/*
 * Reads any bytes as a 1.2 colour map; one that reads is written by WriteColorMap and must read
 * back through ReadColorMap.
 */
#include "app/scene/colour_map12.h"
#include "app/scene/colour_map_codec.h"
#include "engine/foundation/colour_map.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzConvertingReader<TableDeCouleurs>(data, size, ReadColorMap12, WriteColorMap, ReadColorMap);
}
