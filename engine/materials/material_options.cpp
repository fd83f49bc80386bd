/*
 * Holds one shared set of default material options behind a mutex. Reads copy the whole set out
 * and writes copy a whole set in under that lock, so callers get no reference to the shared set.
 */
#include "engine/materials/material_options.h"

#include <mutex>

#include "engine/materials/function_options.h"

namespace {

std::mutex& DefaultsLock() {
  static std::mutex lock;
  return lock;
}

Options& DefaultMaterialOptions() {
  static Options options;
  return options;
}

// Built when the library is loaded, not by the first material.
[[maybe_unused]] const bool kDefaultsBuilt = (DefaultMaterialOptions(), DefaultsLock(), true);

}  // namespace

void CopyDefaultMaterialOptions(Options& out) {
  Options& defaults = DefaultMaterialOptions();
  std::lock_guard<std::mutex> hold(DefaultsLock());
  out = defaults;
}

void GetDefaultOptions(Options& functionOut, Options& materialOut) {
  functionOut = GetDefaultFunctionOptions();
  CopyDefaultMaterialOptions(materialOut);
}

void SetDefaultOptions(Options& function, Options& material) {
  // The function defaults are replaced before the lock is taken; it covers the material half
  // alone.
  SetDefaultFunctionOptions(function);
  Options& defaults = DefaultMaterialOptions();
  std::lock_guard<std::mutex> hold(DefaultsLock());
  defaults = material;
}
