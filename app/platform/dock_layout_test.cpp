/*
 * Checks the dock sizes against a table of locations and requests, then the lower limit of a tall
 * panel and the effect of other screen metrics. It needs no window, as both functions work on
 * plain values.
 */
#include "app/platform/dock_layout.h"

#include <gtest/gtest.h>

namespace {

// Fixed metrics keep the expected sizes independent of the screen the test runs on.
ScreenMetrics Fixed() {
  ScreenMetrics m;
  m.frameWidth = 4;
  m.smallCaption = 15;
  return m;
}

struct SizeCase {
  const char* name;
  bool tall;
  int location;
  std::optional<PanelSize> dim;
  PanelSize computed;  // what the harbour is told
  PanelSize laidOut;   // what the window takes
  PanelSize floatAfter;
};

// A panel of 117 x 253 now, floating size 120 x 300, frame client 700 high.
const SizeCase kCases[] = {
    {"request adds the floating frame", false, kSiteRight, PanelSize{200, 0}, {125, 276}, {200, 300}, {200, 300}},
    {"request of both", true, kSiteFloating, PanelSize{90, 80}, {125, 276}, {90, 80}, {90, 80}},
    {"empty request keeps the floating size", false, kSiteTop, PanelSize{0, 0}, {125, 276}, {120, 300}, {120, 300}},
    {"top strip", false, kSiteTop, std::nullopt, {117, 30}, {117, 30}, {120, 300}},
    {"bottom strip, tall or not", true, kSiteBottom, std::nullopt, {117, 30}, {117, 30}, {120, 300}},
    {"tall at the left", true, kSiteLeft, std::nullopt, {117, 440}, {117, 440}, {120, 300}},
    {"tall at the right", true, kSiteRight, std::nullopt, {117, 440}, {117, 440}, {120, 300}},
    {"plain at a side keeps the floating size", false, kSiteRight, std::nullopt, {120, 300}, {120, 300}, {120, 300}},
    {"tall floating keeps the floating size", true, kSiteFloating, std::nullopt, {120, 300}, {120, 300}, {120, 300}},
};

TEST(DockLayout, SizesFollowTheLocationTable) {
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DockPanelState panel{{117, 253}, {120, 300}, c.tall, 700};
    // Computed before the layout, which overwrites panel.current, the size this result is derived
    // from.
    EXPECT_EQ(ComputeDockSize(panel, c.location, c.dim, Fixed()), c.computed);
    EXPECT_EQ(LayoutDockSize(panel, c.location, c.dim), c.laidOut);
    EXPECT_EQ(panel.current, c.laidOut);
    EXPECT_EQ(panel.floatSize, c.floatAfter);
  }
}

TEST(DockLayout, ATallPanelInASmallFrameIsNeverNegative) {
  // The values lie on both sides of the margin: 259 and 260 give a height of 0, 261 gives 1.
  for (int client : {0, 100, 259, 260, 261}) {
    DockPanelState panel{{117, 253}, {120, 300}, true, client};
    EXPECT_EQ(LayoutDockSize(panel, kSiteLeft, std::nullopt).height, std::max(0, client - 260)) << client;
  }
}

TEST(DockLayout, TheFloatingFrameFollowsTheMetrics) {
  ScreenMetrics m;
  m.frameWidth = 3;
  m.smallCaption = 19;
  const DockPanelState panel{{50, 60}, {1, 1}, false, 0};
  // An empty PanelSize still counts as a request, so the top strip does not apply: 50 + 6 = 56
  // wide and 60 + 6 + 19 = 85 high.
  EXPECT_EQ(ComputeDockSize(panel, kSiteTop, PanelSize{}, m), (PanelSize{56, 85}));
}

}  // namespace
