/*
 * Keeps the override as a copy, so the caller's struct need not outlive the call; without one,
 * each read asks the context again.
 */
#include "app/platform/screen_metrics.h"

#include <optional>

#include "app/platform/ui_context.h"

namespace {
// GUI thread only.
std::optional<ScreenMetrics>& Fixed() {
  static std::optional<ScreenMetrics> fixed;
  return fixed;
}
}  // namespace

ScreenMetrics CurrentScreenMetrics() { return Fixed() ? *Fixed() : CurrentUiContext().Metrics(); }

void OverrideScreenMetrics(const ScreenMetrics* metrics) {
  if (metrics) Fixed() = *metrics;
  else Fixed().reset();
}
