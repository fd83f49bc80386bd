#include "app/scenewindow/view_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/paysage.h"

namespace {

TEST(ViewLayout, FourHalvesLeaveAStripOnOddSizes) {
  const struct {
    int w, h;
  } sizes[] = {{801, 601}, {800, 600}, {1, 1}, {3, 2}};
  for (const auto& size : sizes) {
    const auto r = LayoutViewRects(size.w, size.h, false);
    const int hw = size.w / 2, hh = size.h / 2;
    for (const ViewRect& v : r) {
      EXPECT_EQ(v.width, hw);
      EXPECT_EQ(v.height, hh);
    }
    EXPECT_EQ(r[1].x, 0);  // top view at the top left
    EXPECT_EQ(r[1].y, 0);
    EXPECT_EQ(r[3].x, hw);  // side view at the top right
    EXPECT_EQ(r[3].y, 0);
    EXPECT_EQ(r[2].x, 0);  // front view at the bottom left
    EXPECT_EQ(r[2].y, hh);
    EXPECT_EQ(r[0].x, hw);  // main view at the bottom right
    EXPECT_EQ(r[0].y, hh);
    // What the views leave uncovered: the strip, one pixel wide when odd.
    EXPECT_EQ(size.w - (r[0].x + r[0].width), size.w % 2);
    EXPECT_EQ(size.h - (r[0].y + r[0].height), size.h % 2);
  }
  const auto only = LayoutViewRects(801, 601, true);
  EXPECT_EQ(only[0].width, 801);
  EXPECT_EQ(only[0].height, 601);
  EXPECT_EQ(only[0].x, 0);
}

TEST(ViewLayout, TheRenderAreaFollowsTheMainViewAfterTheFirstLayout) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max(), kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    RememberedViewSize before;
    int w, h;
    std::int32_t area[4], expected[4];
  } cases[] = {
      {{0, 0}, 394, 278, {10, 20, 110, 220}, {10, 20, 110, 220}},  // first layout: as it is
      {{394, 278}, 394, 278, {10, 20, 110, 220}, {10, 20, 110, 220}},
      {{200, 100}, 300, 50, {10, 20, 111, 221}, {15, 10, 166, 110}},  // truncated
      {{3, 3}, 1, 1, {-7, -7, 7, 8}, {-2, -2, 2, 2}},                 // towards zero
      {{1, 1}, 100000, 100000, {kMax / 2, kMin / 2, kMax, kMin}, {kMax, kMin, kMax, kMin}},  // saturated
  };
  for (const auto& c : cases) {
    TPaysage scene;
    scene.renderAreaSet = 1;
    for (int i = 0; i < 4; ++i) scene.renderArea[i] = c.area[i];
    RememberedViewSize remembered = c.before;
    RescaleRenderArea(scene, c.w, c.h, remembered);
    for (int i = 0; i < 4; ++i) {
      // An independent reading: x * (w / w0) in long double, truncated, clamped.
      const long double ratio = (i % 2 == 0 ? (c.before.width ? static_cast<long double>(c.w) / c.before.width : 1)
                                            : (c.before.height ? static_cast<long double>(c.h) / c.before.height : 1));
      const long double exact = std::trunc(c.area[i] * ratio);
      const long double clamped = std::fmax(std::fmin(exact, static_cast<long double>(kMax)), static_cast<long double>(kMin));
      EXPECT_EQ(scene.renderArea[i], c.expected[i]) << i;
      EXPECT_EQ(scene.renderArea[i], static_cast<std::int32_t>(clamped)) << i;
    }
    EXPECT_EQ(remembered.width, c.w);
    EXPECT_EQ(remembered.height, c.h);
  }
  // Without a render area only the size is remembered.
  TPaysage scene;
  scene.renderArea[2] = 50;
  RememberedViewSize remembered{10, 10};
  RescaleRenderArea(scene, 20, 20, remembered);
  EXPECT_EQ(scene.renderArea[2], 50);
  EXPECT_EQ(remembered.width, 20);
}

}  // namespace
