#include "app/scene/saved_options.h"

#include <atomic>

namespace {
// Previews read functions on their own threads while the dialog may set it.
std::atomic<std::uint8_t> override{0};
}  // namespace

std::uint8_t OverrideSavedOptions() { return override.load(std::memory_order_relaxed); }

void SetOverrideSavedOptions(std::uint8_t on) { override.store(on, std::memory_order_relaxed); }
