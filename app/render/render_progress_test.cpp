/*
 * Checks the render texts and percentages against fixed expectations. The first test splits
 * seconds and feeds the result to the text functions, the second evaluates the progress formulas
 * at the ends and middle of an area, and the third covers rounding and the split of minutes into
 * hours.
 */
#include "app/render/render_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderProgress, RenderTimeTexts) {
  struct Case {
    double seconds;
    const char* status;
    const char* still;
    const char* animation;
  } cases[] = {
      {0, "Finished! - Render time: 0h00'00\"", "0h00'00\"", "Render time: 0h00'00\""},
      {59.99, "Finished! - Render time: 0h00'59\"", "0h00'59\"", "Render time: 0h00'59\""},
      {3725.5, "Finished! - Render time: 1h02'05\"", "1h02'05\"", "Render time: 1h02'05\""},
      {36000 + 3599, "Finished! - Render time: 10h59'59\"", "10h59'59\"", "Render time: 10h59'59\""},
  };
  for (const Case& c : cases) {
    const RenderTime t = SplitRenderTime(c.seconds);
    // The parts must add up to the seconds with the fraction dropped: 3725.5 splits into 1, 2 and
    // 5, and 3600 + 120 + 5 = 3725.
    EXPECT_EQ(t.hours * 3600 + t.minutes * 60 + t.seconds, static_cast<int>(c.seconds));
    EXPECT_EQ(FinishedStatusText(false, t), c.status);
    EXPECT_EQ(RenderTimeText(false, t), c.still);
    EXPECT_EQ(RenderTimeText(true, t), c.animation);
  }
  EXPECT_EQ(FinishedStatusText(true, SplitRenderTime(65)), "Stopped! - Render time: 0h01'05\"");
  EXPECT_EQ(ResolutionText(640, 480), "Resolution : 640x480");
}

// Each pass covers a quarter of the rest: pass 2 from 25/64 % to 25/16 %,
// pass 5 from 25 % to 100 %; rows y from high down to low.
TEST(RenderProgress, PassShares) {
  // The last case lies halfway: (50 - 30) / (50 - 10) = 0.5, so the factor is 1 + 3 x 0.5 = 2.5 on
  // 25 / 4 = 6.25. Cases with low equal to high expect the end value of their step.
  struct Case {
    int k, y, low, high;
    double percent;
  } cases[] = {
      {8, 100, 0, 100, 25.0 / 64}, {8, 0, 0, 100, 25.0 / 16}, {4, 100, 0, 100, 25.0 / 16}, {2, 0, 0, 100, 25},
      {1, 100, 0, 100, 25},        {1, 50, 0, 100, 62.5},     {1, 0, 0, 100, 100},        {1, 7, 7, 7, 100},
      {8, 7, 7, 7, 25.0 / 16},     {2, 30, 10, 50, 6.25 * 2.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PassProgress(c.k, c.y, c.low, c.high), c.percent) << c.k << " " << c.y;
  EXPECT_DOUBLE_EQ(AntiAliasProgress(25, 0, 100), 75);
  EXPECT_DOUBLE_EQ(AntiAliasProgress(3, 3, 3), 100);
}

TEST(RenderProgress, TimeLeftTexts) {
  // 1.6 rounds to 2, and 125 minutes split into 2 hours and a zero-padded 05.
  EXPECT_EQ(PassStatusText(3, 1.6, 125),
            "Pass : 3 - Progress : 2% - Time left : 2h05' - Press Escape to stop rendering");
  EXPECT_EQ(PercentText(99.6), "100%");
  EXPECT_EQ(TimeLeftText(59), "0h59'");
  EXPECT_EQ(TimeLeftText(61), "1h01'");
  EXPECT_EQ(AntiAliasStatusText(40), "Anti-aliasing - Progress : 40% - Press Escape to stop anti-aliasing");
  EXPECT_EQ(DiskStatusText(50, 600), "Rendering to disk : 50% - Time left : 10h00' - Press Escape to stop");
}

}  // namespace
