#pragma once
// The size a dockable panel takes at each docking location of the harbour.
// A panel's floating size is kept apart from its current size; at the top
// and bottom edges it is a strip 30 pixels high, and a panel marked tall
// fills a side but for 260 pixels of the frame's client height.
#include <optional>

#include "app/platform/screen_metrics.h"

// The harbour's docking locations.
enum DockSite : int { kSiteFloating = 0, kSiteTop = 1, kSiteBottom = 2, kSiteLeft = 3, kSiteRight = 4 };

struct PanelSize {
  int width = 0, height = 0;
  bool operator==(const PanelSize&) const = default;
};

struct DockPanelState {
  PanelSize current;    // the panel's window now
  PanelSize floatSize;  // kept for floating and locations without a rule
  bool tallAtSide = false;
  int frameClientHeight = 0;  // the frame's client area
};

constexpr int kEdgeStripHeight = 30;
constexpr int kTallSideMargin = 260;

// What the harbour is told the panel needs at location; with a request
// (dim), the current size with a floating frame around it.
PanelSize ComputeDockSize(const DockPanelState& panel, int location, std::optional<PanelSize> dim,
                          const ScreenMetrics& metrics);
// The size the panel's window takes at location; a request first replaces
// each of floatSize's components it gives (not 0).
PanelSize LayoutDockSize(DockPanelState& panel, int location, std::optional<PanelSize> dim);
