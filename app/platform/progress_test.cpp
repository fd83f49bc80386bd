/*
 * Runs TProgres against a RecordingUi and checks its geometry, its bar ends and what the view was
 * told. The recording must exist before the TProgres, whose constructor opens its view in the
 * current context. It also outlives the boxes, so their values, bar ends and closing can be read
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/platform/progress.h"
#include "app/test_support/recording_ui.h"

namespace {

// The bar ends at trunc(9 + value * 182 / maximum) from the box's left
// edge, never past 184; worked out in double precision, which a float
// computation must agree with.
int ExpectedBarEnd(double value, double maximum) {
  if (maximum == 0) return 9;
  const double end = 9 + value * 182 / maximum;
  // With a maximum of 480, a value of 120 gives 9 + 45.5 = 54.5 and so 54. The full value gives 9
  // + 182 = 191 and is cut to 184.
  return end >= 184 ? 184 : static_cast<int>(std::trunc(end));
}

TEST(Progress, TheBarFollowsTheValueAndStopsAtTheGroovesEnd) {
  const float maxima[] = {1, 3, 7, 100, 480, 1200, 65535};
  for (float maximum : maxima) {
    RecordingUi ui;
    TProgres progress(maximum, "Reading BMP picture");
    EXPECT_FLOAT_EQ(progress.Scale(), 182.0f / maximum);
    const int left = progress.Box().left;
    EXPECT_EQ(progress.BarEnd(), left + 7);  // nothing filled yet
    // The last two lie past the maximum and must stop where the groove does.
    const float fractions[] = {0, 0.1f, 0.15f, 0.5f, 0.85f, 0.99f, 1, 1.5f, 40};
    for (float f : fractions) {
      // Values that lie exactly on a pixel boundary may round either way.
      const double exact = 9 + static_cast<double>(f * maximum) * 182 / maximum;
      // With a maximum of 100, the fraction 0.5 gives exactly 100 and is skipped. Ends at or past
      // 184 are kept, since the clamp leaves no rounding to differ.
      if (exact < 184 && std::fabs(exact - std::round(exact)) < 1e-3) continue;
      progress.SetProgress(f * maximum);
      EXPECT_EQ(progress.BarEnd() - left, ExpectedBarEnd(f * maximum, maximum)) << maximum << " " << f;
    }
    EXPECT_LE(progress.BarEnd(), progress.Box().right - 10);
  }
}

TEST(Progress, AZeroMaximumNeverGrowsAndABackwardValueMovesTheEndBack) {
  RecordingUi ui;
  {
    TProgres none(0, "Generating terrain");
    const int left = none.Box().left;
    EXPECT_EQ(none.Scale(), 0.0f);
    for (float v : {0.0f, 5.0f, 1e9f}) {
      none.SetProgress(v);
      EXPECT_EQ(none.BarEnd(), left + 9);
    }
    // The left edge of the first box holds for this one too, as both are placed from the same
    // metrics.
    TProgres bar(100, "x");
    bar.SetProgress(50);
    // 9 + 50 * 1.82 = 100; the value 10 below gives 27.2, cut to 27.
    EXPECT_EQ(bar.BarEnd(), left + 100);
    bar.SetProgress(10);
    EXPECT_EQ(bar.BarEnd(), left + 27);
    // Not a number changes nothing; huge values stop at the groove's end.
    bar.SetProgress(std::nanf(""));
    EXPECT_EQ(bar.BarEnd(), left + 27);
    for (float v : {1e30f, INFINITY, 3e9f}) {
      bar.SetProgress(v);
      EXPECT_EQ(bar.BarEnd(), left + 184);
    }
    // The lower clamp is the box's own left edge, 9 pixels before the place where a value of 0
    // ends the bar.
    bar.SetProgress(-INFINITY);
    EXPECT_EQ(bar.BarEnd(), left);
  }
  // Both boxes were destroyed with the block above; the records follow the order of opening, so
  // index 1 is the box with maximum 100.
  ASSERT_EQ(ui.Progresses().size(), 2u);
  const std::vector<float>& values = ui.Progresses()[1]->values;
  // The value that is not a number is absent: SetProgress returns before it reaches the view.
  EXPECT_EQ(values, (std::vector<float>{50, 10, 1e30f, INFINITY, 3e9f, -INFINITY}));
  const int left = ui.Progresses()[1]->box.left;
  EXPECT_EQ(ui.Progresses()[1]->barEnds,
            (std::vector<int>{left + 100, left + 27, left + 184, left + 184, left + 184, left}));
  EXPECT_TRUE(ui.Progresses()[0]->closed);
  EXPECT_TRUE(ui.Progresses()[1]->closed);
}

TEST(Progress, TheBoxStandsInTheMiddleOfTheScreenBelowItsCaption) {
  struct Case {
    int width, height, font;
    int left, top, right, bottom;
  };
  // top = height/2 - 9 - (font + 10)/2, bottom = top + font + 28.
  const Case cases[] = {
      {1024, 768, 16, 415, 362, 609, 406},
      {800, 600, 13, 303, 280, 497, 321},
      {1920, 1080, 20, 863, 516, 1057, 564},
      {640, 480, 0, 223, 226, 417, 254},
  };
  for (const Case& c : cases) {
    ScreenMetrics metrics;
    metrics.width = c.width;
    metrics.height = c.height;
    metrics.fontHeight = c.font;
    OverrideScreenMetrics(&metrics);
    RecordingUi ui;
    TProgres progress(10, "Reading picture");
    // The geometry was fixed in the constructor, so the override can go before the checks. It has
    // to go before metrics leaves its scope.
    OverrideScreenMetrics(nullptr);
    const ProgressBox& box = ui.Progresses().back()->box;
    EXPECT_EQ(box.left, c.left) << c.width;
    EXPECT_EQ(box.top, c.top) << c.width;
    EXPECT_EQ(box.right, c.right) << c.width;
    EXPECT_EQ(box.bottom, c.bottom) << c.width;
    EXPECT_EQ(box.textHeight, c.font);
    EXPECT_EQ(progress.BarEnd(), c.left + 7);
    progress.SetProgress(10);
    // The whole maximum would end at 9 + 182 = 191 from the left, so the clamp at 184, which is 10
    // short of the right edge, decides.
    EXPECT_EQ(progress.BarEnd(), c.right - 10);
  }
}

TEST(Progress, TheCaptionKeepsItsFirst24Characters) {
  RecordingUi ui;
  // Empty, shorter than the limit, exactly 24 characters, and longer.
  const std::string captions[] = {"", "Writing picture", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwxyz0123"};
  for (const std::string& caption : captions) {
    TProgres progress(1, caption.c_str());
    EXPECT_EQ(progress.Caption(), caption.substr(0, 24));
    EXPECT_EQ(ui.Progresses().back()->caption, caption.substr(0, 24));
    EXPECT_EQ(ui.Progresses().back()->maximum, 1.0f);
  }
}

}  // namespace
