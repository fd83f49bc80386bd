/*
 * Plain arithmetic behind the scene window's layout: one function cuts the client area into view
 * rectangles, the other stretches the scene's render area when the drawing size changes. The
 * caller keeps the remembered size between calls, so each ratio runs from the previous layout and
 * truncation accumulates.
 */
#include "app/scenewindow/view_layout.h"

#include <cmath>
#include <limits>

#include "engine/foundation/paysage.h"

namespace {

// trunc(value × ratio), saturated: a damaged area must not overflow.
std::int32_t Scaled(std::int32_t value, double ratio) {
  const double scaled = std::trunc(static_cast<double>(value) * ratio);
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

}  // namespace

std::array<ViewRect, 4> LayoutViewRects(int clientWidth, int clientHeight, bool mainViewOnly) {
  std::array<ViewRect, 4> rects{};
  if (mainViewOnly) {
    rects[0] = {0, 0, clientWidth, clientHeight};
    return rects;
  }
  // An odd size loses a pixel: 801 by 601 gives halves of 400 by 300.
  const int w = static_cast<int>(clientWidth * 0.5), h = static_cast<int>(clientHeight * 0.5);
  rects[1] = {0, 0, w, h};  // top
  rects[3] = {w, 0, w, h};  // side
  rects[2] = {0, h, w, h};  // front
  rects[0] = {w, h, w, h};  // main camera
  return rects;
}

void RescaleRenderArea(TPaysage& scene, int drawWidth, int drawHeight, RememberedViewSize& remembered) {
  const double rx = remembered.width == 0 ? 1.0 : static_cast<double>(drawWidth) / remembered.width;
  const double ry = remembered.height == 0 ? 1.0 : static_cast<double>(drawHeight) / remembered.height;
  if (scene.renderAreaSet) {
    // Entries 0 and 2 are horizontal, 1 and 3 vertical: from width 200 to 300, 111 becomes 166.
    scene.renderArea[0] = Scaled(scene.renderArea[0], rx);
    scene.renderArea[2] = Scaled(scene.renderArea[2], rx);
    scene.renderArea[1] = Scaled(scene.renderArea[1], ry);
    scene.renderArea[3] = Scaled(scene.renderArea[3], ry);
  }
  remembered.width = drawWidth;
  remembered.height = drawHeight;
}
