#include "engine/foundation/material_switches.h"

#include <atomic>

namespace {
// Constant-initialised, so it is null before any installer runs.
std::atomic<MaterialFlagsReader> installedReader{nullptr};
}  // namespace

void SetMaterialFlagsReader(MaterialFlagsReader reader) { installedReader.store(reader, std::memory_order_release); }

MaterialFlags ReadMaterialFlags(const Texture& material) {
  const MaterialFlagsReader reader = installedReader.load(std::memory_order_acquire);
  return reader ? reader(material) : MaterialFlags{};
}
