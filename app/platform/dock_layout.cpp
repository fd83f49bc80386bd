/*
 * Works out panel sizes from plain state, without touching a window: ComputeDockSize reports a
 * size and changes nothing, while LayoutDockSize stores the new one in the panel.
 */
#include "app/platform/dock_layout.h"

#include <algorithm>

namespace {

PanelSize SiteSize(const DockPanelState& panel, int location) {
  if (location == kSiteTop || location == kSiteBottom) return {panel.current.width, kEdgeStripHeight};
  if ((location == kSiteLeft || location == kSiteRight) && panel.tallAtSide)
    return {panel.current.width, std::max(0, panel.frameClientHeight - kTallSideMargin)};  // never negative
  return panel.floatSize;
}

}  // namespace

PanelSize ComputeDockSize(const DockPanelState& panel, int location, std::optional<PanelSize> dim,
                          const ScreenMetrics& metrics) {
  if (dim) {
    // The horizontal frame metric serves both directions.
    const int frame = 2 * metrics.frameWidth;
    // 117 x 253 with a frame of 4 and a caption of 15 gives 125 x 276.
    return {panel.current.width + frame, panel.current.height + frame + metrics.smallCaption};
  }
  return SiteSize(panel, location);
}

PanelSize LayoutDockSize(DockPanelState& panel, int location, std::optional<PanelSize> dim) {
  if (dim) {
    if (dim->width) panel.floatSize.width = dim->width;
    if (dim->height) panel.floatSize.height = dim->height;
    panel.current = panel.floatSize;
  } else {
    // floatSize stays as it was, so the panel can float again at its old size.
    panel.current = SiteSize(panel, location);
  }
  return panel.current;
}
