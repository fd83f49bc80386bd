#pragma once
// Where the scene window puts its four views, and how the render area
// follows the main view's drawing area from one layout to the next.
#include <array>
#include <cstdint>

struct TPaysage;

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// By view index: 0 main camera view, 1 top, 2 front, 3 side. Main view only:
// the main view fills the client and the others keep an empty rectangle.
std::array<ViewRect, 4> LayoutViewRects(int clientWidth, int clientHeight, bool mainViewOnly);

// The main view's drawing area at the last layout (0 before the first).
struct RememberedViewSize {
  int width = 0, height = 0;
};

// Scales the render area by the new drawing area over the remembered one
// (1 where nothing is remembered), truncated and saturated to 32 bits, and
// remembers the new size.
void RescaleRenderArea(TPaysage& scene, int drawWidth, int drawHeight, RememberedViewSize& remembered);
