#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/platform/progress.h"
#include "app/test_support/recording_ui.h"

namespace {

// The bar ends at trunc(9 + value * 182 / maximum), never past 184; worked
// out in double precision, which a float computation must agree with.
int ExpectedBarEnd(double value, double maximum) {
  if (maximum == 0) return 9;
  const double end = 9 + value * 182 / maximum;
  return end >= 184 ? 184 : static_cast<int>(std::trunc(end));
}

TEST(Progress, TheBarFollowsTheValueAndStopsAtTheGroovesEnd) {
  const float maxima[] = {1, 3, 7, 100, 480, 1200, 65535};
  for (float maximum : maxima) {
    RecordingUi ui;
    TProgres progress(maximum, "Reading BMP picture");
    EXPECT_FLOAT_EQ(progress.Scale(), 182.0f / maximum);
    EXPECT_EQ(progress.BarEnd(), 7);  // nothing filled yet
    const float fractions[] = {0, 0.1f, 0.15f, 0.5f, 0.85f, 0.99f, 1, 1.5f, 40};
    for (float f : fractions) {
      // Values that lie exactly on a pixel boundary may round either way.
      const double exact = 9 + static_cast<double>(f * maximum) * 182 / maximum;
      if (exact < 184 && std::fabs(exact - std::round(exact)) < 1e-3) continue;
      progress.SetProgress(f * maximum);
      EXPECT_EQ(progress.BarEnd(), ExpectedBarEnd(f * maximum, maximum)) << maximum << " " << f;
    }
    EXPECT_LE(progress.BarEnd(), TProgres::kBarRight);
  }
}

TEST(Progress, AZeroMaximumNeverGrowsAndABackwardValueMovesTheEndBack) {
  RecordingUi ui;
  {
    TProgres none(0, "Generating terrain");
    EXPECT_EQ(none.Scale(), 0.0f);
    for (float v : {0.0f, 5.0f, 1e9f}) {
      none.SetProgress(v);
      EXPECT_EQ(none.BarEnd(), 9);
    }
    TProgres bar(100, "x");
    bar.SetProgress(50);
    EXPECT_EQ(bar.BarEnd(), 100);
    bar.SetProgress(10);
    EXPECT_EQ(bar.BarEnd(), 27);
    bar.SetProgress(std::nanf(""));
    EXPECT_EQ(bar.BarEnd(), 9);
  }
  ASSERT_EQ(ui.Progresses().size(), 2u);
  const std::vector<float>& values = ui.Progresses()[1]->values;
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 50);
  EXPECT_EQ(values[1], 10);
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_EQ(ui.Progresses()[1]->barEnds, (std::vector<int>{100, 27, 9}));
  EXPECT_TRUE(ui.Progresses()[0]->closed);
  EXPECT_TRUE(ui.Progresses()[1]->closed);
}

TEST(Progress, TheCaptionKeepsItsFirst24Characters) {
  RecordingUi ui;
  const std::string captions[] = {"", "Writing picture", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwxyz0123"};
  for (const std::string& caption : captions) {
    TProgres progress(1, caption.c_str());
    EXPECT_EQ(progress.Caption(), caption.substr(0, 24));
    EXPECT_EQ(ui.Progresses().back()->caption, caption.substr(0, 24));
    EXPECT_EQ(ui.Progresses().back()->maximum, 1.0f);
  }
}

}  // namespace
