/*
 * Checks the time line's arithmetic with plain numbers, and the moving of keys on a real TCamera.
 * Most cases sit in small tables, with SCOPED_TRACE naming the failing row. Expected values are
 * worked out by hand or by a second formula, so that a slip in the code is not repeated in the
 * test. Tolerances appear where a result passes through float or a whole pixel; exact comparison
 * is kept for powers of two, clamped limits and unchanged values.
 */
#include "app/animation/time_bar_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "app/test_support/comma_locale.h"
#include "engine/geometry/camera.h"
#include "runtime/kor_array.h"

namespace {

using timebar::View;

TEST(TimeBarTicks, ThePeriodIsTheSmallestPowerOfTwoAboveAFifteenthOfTheSpan) {
  struct Case {
    double span, period;
  };
  // Span 3 starts at step 0.3 and doubles twice to 1.2, giving 1/4. Span 1 doubles to 1.6 and is
  // halved once to 0.8, giving 1/8. Span 7.8 goes up and back down, so both loops are run.
  for (const Case& c : {Case{10, 1}, Case{100, 8}, Case{3, 0.25}, Case{1, 0.125}, Case{7.8, 1}}) {
    SCOPED_TRACE(c.span);
    EXPECT_EQ(timebar::TickPeriod(c.span), c.period);
  }
  // Independent of the doubling and halving: 2^(floor(log2(span / 15)) + 1),
  // so 7.5 to 15 periods across the span; the one power of two within
  // (span / 15, span / 10] when there is one.
  std::mt19937 random(7);
  // Gives spans from 0.01 to about 79,400, inside the limits of ClampSpan, so the formula below
  // needs no clamping.
  std::uniform_real_distribution<double> exponent(-2, 4.9);
  for (int i = 0; i < 2000; ++i) {
    const double span = std::pow(10.0, exponent(random));
    const double period = timebar::TickPeriod(span);
    SCOPED_TRACE(span);
    // Powers of two are exact in a double, so equality is the right test here.
    EXPECT_EQ(period, std::exp2(std::floor(std::log2(span / 15)) + 1));
    EXPECT_GT(period, span / 15);
    EXPECT_LE(period, span / 7.5);
    const double tenth = std::exp2(std::floor(std::log2(span / 10)));
    if (tenth > span / 15) {
      EXPECT_EQ(period, tenth);
    }
  }
  // Span 10 from -0.3: the ticks run -1, 0, 1 ... and the first labelled one is 0.
  const std::vector<double> ticks = timebar::TickTimes(View{-0.3, 10, 348});
  // An assertion that stops the test, because the lines below index the vector.
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0], -1);
  EXPECT_EQ(ticks[1], 0);
  // At 34.8 pixels a second, tick 9 falls on pixel 323 and tick 10 on 358, the first beyond the
  // width of 348.
  EXPECT_EQ(ticks.back(), 10);
}

TEST(TimeBarMapping, PixelsAndTimesStayFiniteForAnySpan) {
  const View view{-0.3, 10, 348};
  EXPECT_EQ(timebar::TimeToX(view, 0), 10);   // trunc(0.3 * 34.8)
  EXPECT_EQ(timebar::TimeToX(view, -1), -24);  // toward zero
  // Pixel 174 is half the width, so the time is -0.3 + 5.
  EXPECT_NEAR(timebar::XToTime(view, 174), 4.7, 1e-12);
  // A span that the keys drove to 0 or past a day is held, and far times saturate.
  EXPECT_EQ(timebar::ClampSpan(0), timebar::kMinSpan);
  EXPECT_EQ(timebar::ClampSpan(std::numeric_limits<double>::quiet_NaN()), timebar::kMinSpan);
  EXPECT_EQ(timebar::ClampSpan(1e30), timebar::kMaxSpan);
  // The span of 0 is raised to 0.01, which gives about 3.5e13 pixels, far past the int range.
  EXPECT_EQ(timebar::TimeToX(View{0, 0, 348}, 1e9), INT_MAX);
  EXPECT_EQ(timebar::TimeToX(View{0, 0.01, 348}, -1e9), INT_MIN);
  double span = 10;
  // Shrinks by the factor of the Ctrl and keypad plus zoom. From 10 the lower limit is reached
  // after about eighteen steps, and the rest must stay on it.
  for (int i = 0; i < 200; ++i) span = timebar::ClampSpan(span * 2.0 / 3.0);
  EXPECT_EQ(span, timebar::kMinSpan);
  EXPECT_LT(timebar::TickTimes(View{0, span, 348}).size(), 20u);  // the loop ends
  EXPECT_LT(span, 1);  // below a second stays reachable by the keys
}

TEST(TimeBarMapping, ShowTimePutsATimeOutsideAtFifteenOrEightyFivePercent) {
  const View view{0, 10, 400};
  EXPECT_EQ(timebar::ScrolledStart(view, 5), 0);
  // ScrolledStart works from a whole pixel and TimeToX cuts again, hence the tolerance of one
  // pixel around 85 % and 15 % of 400.
  EXPECT_NEAR(timebar::TimeToX({timebar::ScrolledStart(view, 20), 10, 400}, 20), 340, 1);
  EXPECT_NEAR(timebar::TimeToX({timebar::ScrolledStart(view, -4), 10, 400}, -4), 60, 1);
}

// Expected seconds include the tenth of a frame that TypedTime adds, so "12" at 24 frames a second
// is 12.1 / 24.
TEST(TimeLineTimes, TypedAndShownTimes) {
  struct Case {
    const char* text;
    float fps;
    double seconds;
  };
  const Case cases[] = {
      {"1:02 - 12", 24, 62 + 12.1 / 24},
      {"12", 24, 12.1 / 24},
      {"01:01:02 - 03", 25, 3662 + 3.1 / 25},
      {"99:99:99 - 0", 10, 99 * 3600 + 60 * 60 + 60 + 0.01},  // each field at its limit
      {"nonsense", 10, 0.01},
      {"0:05 - 2.5", 10, 5 + 0.26},
  };
  CommaLocale comma;  // the fields read with a point whatever the locale
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The tolerance grows with the time because the result is a float: near 360,060 s neighbouring
    // floats are 1/32 s apart.
    EXPECT_NEAR(timebar::TypedTime(c.text, c.fps), c.seconds, c.seconds * 1e-6 + 1e-4);
  }
  EXPECT_EQ(timebar::ShownTime(3725.5f, 24), "01:02:05 - 12");
  EXPECT_EQ(timebar::ShownTime(0, 15), "00:00:00 - 00");
  // What is shown reads back as the same frame.
  for (float t : {0.0f, 1.5f, 62.5f, 3599.96f}) {
    SCOPED_TRACE(t);
    const float back = timebar::TypedTime(timebar::ShownTime(t, 25), 25);
    // Compares whole frames, since ShownTime drops the fraction: 62.5 s is frame 1562.5 and reads
    // back as 1562.1.
    EXPECT_EQ(std::floor(static_cast<double>(back) * 25), std::floor(static_cast<double>(t) * 25));
  }
}

TEST(TimeBarDrags, TheCurrentTimeStepsByFramesWhenFramesAreNarrowerThanAPixel) {
  struct Case {
    double span;
    int dx;
    double expected;
  };
  // 25 frames a second on 400 pixels.
  const Case cases[] = {
      {100, 1, 1.0 / 25}, {100, 2, 1.0 / 25}, {100, -2, -1.0 / 25}, {100, 3, 0.75}, {100, -8, -2},
      {10, 1, 0.025},     {10, 2, 0.05},
  };
  // With span 100 a frame is 0.16 pixel wide, so moves of 1 or 2 pixels give one frame and 3
  // pixels give 0.75 s. With span 10 a frame is 1.6 pixels wide and every move follows the pointer
  // at 0.025 s a pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.span << " " << c.dx);
    EXPECT_DOUBLE_EQ(timebar::SteppedTime(5, c.dx, View{0, c.span, 400}, 25), 5 + c.expected);
  }
  // The pointer asks for 0.01 - 7.5 s, which is held at 0.
  EXPECT_EQ(timebar::SteppedTime(0.01, -30, View{0, 100, 400}, 25), 0);
}

TEST(TimeBarDrags, KeysStayAHundredthOffTheirNeighbours) {
  const View view{0, 100, 400};  // 25 fps: a small move is one frame, 0.04 s
  // The keys at 1 and 1.04 are one frame apart, so a single step from either lands on the other.
  const std::vector<float> keys = {0, 1, 1.04f, 2};
  struct Case {
    const char* name;
    float old;
    int dx;
    bool ctrl;
    float moved;
  };
  const Case cases[] = {
      {"a frame right onto the next", 1, 1, false, 1.05f},
      {"a frame left onto the previous", 1.04f, -1, false, 0.99f},
      {"with ctrl the next moves along", 1, 1, true, 1.04f},
      {"with ctrl an earlier key still stays", 1.04f, -1, true, 0.99f},
      {"never below a hundredth", 1, -40, false, 0.01f},
      {"a wide move follows the pointer", 1, 4, false, 2.01f},
  };
  // In the last row 4 pixels are 1 s, which lands on the key at 2 and ends at 2.01. In the row
  // before it the move would reach -9 and is raised to 0.01, far enough from the key at 0 to stay
  // there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(timebar::MovedKeyTime(c.old, c.dx, view, 25, keys, c.ctrl), c.moved);
  }
}

TEST(TimeBarDrags, TheSequenceMarksKeepTheirOrder) {
  const View view{0, 10, 100};  // a tenth of a second per pixel
  EXPECT_FLOAT_EQ(timebar::DraggedStart(1, 10, view, 5), 2);
  EXPECT_FLOAT_EQ(timebar::DraggedStart(1, -30, view, 5), 0);
  EXPECT_FLOAT_EQ(timebar::DraggedStart(4, 20, view, 5), 4.99f);  // stops before the end
  // No end and no key above 0: the rule would give -0.01.
  EXPECT_EQ(timebar::DraggedStart(0, 3, view, 0), 0);
  EXPECT_FLOAT_EQ(timebar::DraggedEnd(0.5, 2), 2.01f);  // left of the start
  EXPECT_EQ(timebar::DraggedEnd(-1, 2), 0);             // none
  EXPECT_EQ(timebar::DraggedEnd(0, 2), 0);
  EXPECT_FLOAT_EQ(timebar::DraggedEnd(6, 2), 6);
}

TEST(TimeBarDrags, ZoomsGoOppositeWaysAndTheRulerKeepsThePressedTime) {
  EXPECT_LT(timebar::RulerZoomSpan(10, 150, 100), 10);
  EXPECT_GT(timebar::RulerZoomSpan(10, 50, 100), 10);
  EXPECT_GT(timebar::PropertyBarZoomSpan(10, 150, 100), 10);
  EXPECT_LT(timebar::PropertyBarZoomSpan(10, 50, 100), 10);
  // Unclamped, the spans here and on the next line would be about 0.18 and 0.02; both zooms stop
  // at 1 s.
  EXPECT_EQ(timebar::RulerZoomSpan(2, 1000, 0), 1);
  EXPECT_EQ(timebar::PropertyBarZoomSpan(2, 0, 1000), 1);
  const View before{-0.3, 10, 348};
  const int press = 120;
  // Pointer positions from one edge of the bar to the other, on both sides of the press point.
  for (int x : {0, 90, 200, 347}) {
    const double span = timebar::RulerZoomSpan(before.span, x, press);
    const View after{timebar::StartKeepingPress(before.start, press, 348, before.span, span), span, 348};
    EXPECT_NEAR(timebar::XToTime(after, press), timebar::XToTime(before, press), 1e-9) << x;
  }
}

TEST(TimeBarDrags, CtrlMovesTheLaterKeysWithoutMergingAny) {
  // The last one passes an earlier key: the keys move one by one.
  for (float delta : {0.5f, 1.0f, 3.0f, -0.5f, -1.5f}) {
    SCOPED_TRACE(delta);
    TCamera camera(nullptr);
    for (float t : {1.0f, 2.0f, 3.0f, 4.0f}) camera.SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, t, true);
    TArray<float> all(1, 0, 1);
    camera.GetAllKeyFrameList(all);
    const std::vector<float> before(all.begin(), all.end());
    // Property -1 moves the keys of every property, though this camera was given focal keys alone.
    timebar::MoveObjectKeys(camera, -1, 2, 2 + delta, true, before);
    TArray<float> after(1, 0, 1);
    camera.GetAnimPropertyKeyFrames(TCamera::PropertyFocal, after);
    std::vector<float> expected;
    // A key at 2 or later moves by delta and the key at 1 stays. The sort matters for -1.5, where
    // 2 becomes 0.5 and passes it.
    for (float t : before) expected.push_back(t >= 2 ? t + delta : t);
    std::sort(expected.begin(), expected.end());
    // Times and deltas are multiples of a half, which floats hold exactly, so the lists can be
    // compared for equality.
    EXPECT_EQ(std::vector<float>(after.begin(), after.end()), expected);
  }
}

// The unrounded heights are 159.4, 67.7, 214.1 and 90.9, so rounding to nearest instead of down
// would fail two of the four.
TEST(TimeLineFold, OuterHeights) {
  EXPECT_EQ(timebar::FoldOuterHeight(true, false), 159);
  EXPECT_EQ(timebar::FoldOuterHeight(false, false), 67);
  EXPECT_EQ(timebar::FoldOuterHeight(true, true), 214);
  EXPECT_EQ(timebar::FoldOuterHeight(false, true), 90);
}

}  // namespace
