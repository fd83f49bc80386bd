/*
 * Checks the re-timing, easing, ground search, path processing, plot and preview against values
 * found another way. LengthTo measures a path in finer steps than the processing does, and
 * SmoothstepRoot solves by bisection what the code solves in closed form. CameraWith turns a list
 * of keys into a camera and GroundScene builds the planes and boxes it flies over. The processing
 * tests start from the same Airborne path and vary the scene, the vehicle and the repeat mode.
 */
#include "app/animation/path_processing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/infinite_plane.h"

namespace {

struct Key {
  float time;
  VECTEUR position;
};

// The default camera with its position keys replaced by keys.
std::unique_ptr<TCamera> CameraWith(const std::vector<Key>& keys) {
  auto camera = std::make_unique<TCamera>(nullptr);
  // The new camera's own position keys must go first, or they would stand among the test's.
  camera->positionKeys.Keys().Flush();
  for (const Key& k : keys) camera->positionKeys.SetValue(k.time, TPositionFrame(k.position));
  return camera;
}

std::vector<float> PositionTimes(const TCamera& camera) {
  std::vector<float> times;
  for (const auto& k : camera.positionKeys.Keys()) times.push_back(k.time);
  return times;
}

VECTEUR At(const TCamera& camera, float t) {
  TPositionFrame f;
  camera.positionKeys.GetValue(t, f);
  return f.position;
}

// The path length from 0 to t, in steps of 0.001 s: finer than the
// processing's own 0.01 s.
double LengthTo(const TCamera& camera, float t) {
  double length = 0;
  VECTEUR previous = At(camera, 0);
  // Rounded, since the product in float may fall just short of a whole number and truncation would
  // then drop the last step.
  const int steps = static_cast<int>(std::lround(t * 1000));
  for (int i = 1; i <= steps; ++i) {
    // Each time comes from i rather than from a running sum, so that no error builds up over
    // thousands of steps.
    const VECTEUR p = At(camera, static_cast<float>(i * 0.001));
    length += Length(p - previous);
    previous = p;
  }
  return length;
}

// Keeps the positions in the order reported, so that a step backwards would show.
class RecordingSink : public ProgressSink {
 public:
  void SetPosition(int position) override { positions.push_back(position); }
  std::vector<int> positions;
};

TEST(ConstantVelocity, KeysMoveToWhereAConstantSpeedReachesThem) {
  {
    // With no key between the first and the last no time can change, but the path is still
    // measured and lengths gets an entry for each key.
    auto camera = CameraWith({{0, {0, 0, 0}}, {10, {40, 0, 0}}});
    std::vector<float> times, lengths;
    MakeConstantVelocity(*camera, times, lengths);
    EXPECT_EQ(times, (std::vector<float>{0, 10}));
    EXPECT_EQ(PositionTimes(*camera), (std::vector<float>{0, 10}));
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_EQ(lengths[0], 0);
  }
  // Three quarters of the way lie before the middle key.
  auto camera = CameraWith({{0, {0, 0, 0}}, {5, {30, 0, 0}}, {10, {40, 0, 0}}});
  // The starting point, checked before re-timing: the middle key stands at half the time but at
  // about 30 / 40 of the length.
  EXPECT_NEAR(LengthTo(*camera, 5) / LengthTo(*camera, 10), 0.75, 0.02);
  std::vector<float> times, lengths;
  MakeConstantVelocity(*camera, times, lengths);
  // Its share of the length sets its time, 0.75 * 10 = 7.5. The tolerance leaves room for a curve
  // whose lengths differ a little from the straight distances between keys.
  EXPECT_NEAR(times[1], 7.5, 0.15);
  EXPECT_EQ(PositionTimes(*camera), times);
  EXPECT_EQ(times.back(), 10);
}

TEST(ConstantVelocity, EachKeyTimeIsItsShareOfTheMeasuredLength) {
  // Keys on whole frames: off them the path's value at the key's own time is
  // the key, a little off the curve around it, which finer steps would measure.
  const std::vector<Key> keys = {{0, {0, 0, 10}},   {1, {20, 5, 12}}, {2, {22, 30, 8}},
                                 {6, {-10, 40, 30}}, {7, {0, 0, 10}}, {12, {60, -20, 5}}};
  auto camera = CameraWith(keys);
  camera->positionKeys.SetSpeedMode(1);  // measured without the eased lookup
  // Copied before the re-timing changes the camera in place, and with the ease off, so that
  // LengthTo measures the same path the function does.
  TCamera before(camera.get());
  before.positionKeys.SetSpeedMode(0);
  // Keys of other properties at a position key's time go with it; others stay.
  camera->focalKeys.SetValue(2, TFloatFrame(30));
  camera->focalKeys.SetValue(3, TFloatFrame(40));
  RecordingSink sink;
  std::vector<float> times, lengths;
  MakeConstantVelocity(*camera, times, lengths, &sink);
  const double whole = LengthTo(before, 12);
  ASSERT_EQ(times.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    // The expected time is the key's share of the old path's length, spread over the 12 seconds
    // that the last key keeps.
    EXPECT_NEAR(times[i], 12 * LengthTo(before, keys[i].time) / whole, 0.01);
    EXPECT_NEAR(lengths[i], LengthTo(before, keys[i].time), whole * 0.001);
  }
  EXPECT_EQ(times.front(), 0);
  EXPECT_EQ(times.back(), 12);
  EXPECT_EQ(PositionTimes(*camera), times);
  EXPECT_EQ(camera->positionKeys.GetSpeedMode(), 0);
  TArray<float> focal(1, 0, 1);
  camera->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, focal);
  // The 0 is the focal key a new camera already has. The key moved from 2 may land on either side
  // of 3, hence the sort.
  std::vector<float> expected{0, 3, times[2]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<float>(focal.begin(), focal.end()), expected);
  // The progress runs from 0 up to the last hundredth, never back.
  ASSERT_FALSE(sink.positions.empty());
  EXPECT_EQ(sink.positions.front(), 0);
  // The samples stop before the last key, at h = 1199, and 1199 / 12 = 99.9 truncates to 99; 100
  // is not reported.
  EXPECT_EQ(sink.positions.back(), 99);
  for (std::size_t i = 1; i < sink.positions.size(); ++i) EXPECT_GE(sink.positions[i], sink.positions[i - 1]);
}

TEST(ConstantVelocity, PathsItCannotEvenOutKeepTheirTimes) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
  };
  // The first two cases return before any measuring, having fewer than two keys. The third is
  // measured, then turned away because its keys share one place.
  const Case cases[] = {
      {"one key", {{4, {1, 2, 3}}}},
      {"no key", {}},
      {"a path that does not move", {{0, {5, 5, 5}}, {3, {5, 5, 5}}, {8, {5, 5, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto camera = CameraWith(c.keys);
    const std::vector<float> was = PositionTimes(*camera);
    // The 99 is no key time, so comparing times with the old key times also shows that the vector
    // is emptied first.
    std::vector<float> times{99}, lengths{99};
    MakeConstantVelocity(*camera, times, lengths);
    EXPECT_EQ(PositionTimes(*camera), was);
    EXPECT_EQ(times, was);
  }
}

// 3x^2 - 2x^3 = s by bisection: it rises from 0 to 1 over [0, 1].
double SmoothstepRoot(double s) {
  double lo = 0, hi = 1;
  // Sixty halvings narrow the interval to the limits of a double, so a difference from the closed
  // form is the closed form's own.
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (3 * mid * mid - 2 * mid * mid * mid < s ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

TEST(EaseInEaseOut, StretchesAndEasesThePositionKeys) {
  struct Case {
    std::vector<float> keys;
    float duration;
    bool eased;
    std::vector<float> expected;
    float tolerance;
  };
  // Uneased, a key at 5 of 10 stretched to 20 goes to 10, with no tolerance needed. Eased, half
  // the way is reached at half the time, so 5 stays; at 2.5 the fraction is 0.25, reached at x =
  // 0.32635, so the key goes to 3.2635. The key at -2 is raised to 0 and then shares that time
  // with the next one.
  const Case cases[] = {
      {{0, 5, 10}, 20, false, {0, 10, 20}, 0},
      {{0, 5, 10}, 10, true, {0, 5, 10}, 1e-5f},
      {{0, 2.5f, 10}, 10, true, {0, 3.2635f, 10}, 1e-3f},
      {{-2, 0, 10}, 10, false, {0, 0, 10}, 0},
      {{-2, 0, 10}, 10, true, {0, 0, 10}, 1e-5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys[1] << (c.eased ? " eased" : ""));
    std::vector<Key> keys;
    // Each position is built from the key's original time, so the check at the end can tell that
    // the last key kept its place while its time changed.
    for (float t : c.keys) keys.push_back({t, {t * 3, t, 0}});
    auto camera = CameraWith(keys);
    // Stands at the middle position key's time: it would move too if the easing touched other
    // properties.
    camera->focalKeys.SetValue(c.keys[1], TFloatFrame(20));
    MakeEaseInEaseOut(*camera, c.duration, c.eased);
    const std::vector<float> times = PositionTimes(*camera);
    ASSERT_EQ(times.size(), c.expected.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.expected[i], c.tolerance) << i;
    EXPECT_EQ(camera->positionKeys.GetSpeedMode(), c.eased ? 1 : 0);
    TArray<float> focal(1, 0, 1);
    camera->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, focal);
    EXPECT_EQ(focal[focal.GetItemsInContainer() - 1], std::max(c.keys[1], 0.0f));  // not moved
    // The path runs through the keys at their new times.
    EXPECT_TRUE(At(*camera, times.back()).ApproxEqual(keys.back().position));
  }
}

TEST(EaseInEaseOut, EachKeyGoesWhereTheSmoothstepReachesItsFraction) {
  std::vector<Key> keys;
  for (int i = 0; i <= 40; ++i) {
    const float s = i / 40.0f;
    keys.push_back({s * 8, {i * 1.0, 0, 0}});
  }
  auto camera = CameraWith(keys);
  MakeEaseInEaseOut(*camera, 30, true);
  const std::vector<float> times = PositionTimes(*camera);
  for (int i = 0; i <= 40; ++i) {
    SCOPED_TRACE(i);
    // Worked out in float in the same steps as the key's time and its division by the last one, so
    // that both sides start from the same fraction.
    const double s = (i / 40.0f * 8) / 8;
    EXPECT_NEAR(EasedTimeFraction(s), SmoothstepRoot(s), 1e-4);
    EXPECT_NEAR(times[static_cast<std::size_t>(i)] / 30.0, SmoothstepRoot(s), 1e-4);
  }
  // Half the spacing of the keys above, so fractions between them are tried as well.
  for (double s = 0; s <= 1; s += 0.0125) EXPECT_NEAR(EasedTimeFraction(s), SmoothstepRoot(s), 1e-4) << s;
}

TEST(EaseInEaseOut, NothingChangesWithoutKeysOrWithALastKeyAtZero) {
  auto none = CameraWith({});
  MakeEaseInEaseOut(*none, 10, true);
  EXPECT_EQ(none->positionKeys.GetKeyCount(), 0);
  EXPECT_EQ(none->positionKeys.GetSpeedMode(), 0);
  // A last key at 0 leaves nothing to divide by, even with an earlier key at -3. The speed mode
  // still at 0 shows that the function returned before setting it, though eased was asked for.
  auto atZero = CameraWith({{-3, {0, 0, 0}}, {0, {1, 0, 0}}});
  MakeEaseInEaseOut(*atZero, 10, true);
  EXPECT_EQ(PositionTimes(*atZero), (std::vector<float>{-3, 0}));
  EXPECT_EQ(atZero->positionKeys.GetSpeedMode(), 0);
}

// A scene that owns what is added to it.
class GroundScene {
 public:
  // Returns the scene, as Box does, so that calls can be chained.
  GroundScene& Plane(double z) {
    auto* plane = new InfinitePlane(0);
    plane->MoveTo(0, 0, static_cast<float>(z), nullptr);
    scene.objects->Add(plane);
    return *this;
  }
  // A box from (x0, y0, z0) to (x1, y1, z1).
  GroundScene& Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    auto* box = new TCube(0);
    // The unscaled cube reaches 1 to each side of its centre, so it is scaled by half the sides
    // and moved to the middle: from 35 to 40 the factor is 2.5 and the centre 37.5.
    box->Scale(static_cast<float>((x1 - x0) / 2), static_cast<float>((y1 - y0) / 2),
               static_cast<float>((z1 - z0) / 2), nullptr, false);
    box->MoveTo(static_cast<float>((x0 + x1) / 2), static_cast<float>((y0 + y1) / 2),
                static_cast<float>((z0 + z1) / 2), nullptr);
    scene.objects->Add(box);
    return *this;
  }
  TPaysage scene;
};

TEST(GroundBelow, TheAltitudeOfWhatLiesBelowOrNothing) {
  GroundScene ground;
  // A mark to recognise: a search that finds nothing must leave it as it is.
  double altitude = 7;
  EXPECT_FALSE(GroundBelow(ground.scene, {0, 0, 10}, altitude));
  EXPECT_EQ(altitude, 7);
  // At x = 0 the box hides the plane, so its top at 3 is found; at x = 5 the point is past the box
  // and the plane at -2 shows.
  ground.Plane(-2).Box(-1, -1, 0, 1, 1, 3);
  EXPECT_TRUE(GroundBelow(ground.scene, {0, 0, 10}, altitude));
  EXPECT_NEAR(altitude, 3, 1e-5);
  EXPECT_TRUE(GroundBelow(ground.scene, {5, 0, 10}, altitude));
  EXPECT_NEAR(altitude, -2, 1e-9);
}

// Five waypoints 25 apart along x, high in the air; a box 20 high between
// the second and the third.
std::unique_ptr<TCamera> Airborne() {
  auto camera = CameraWith({{0, {0, 0, 80}}, {1, {25, 0, 90}}, {2, {50, 0, 70}}, {3, {75, 0, 85}}, {4, {100, 0, 95}}});
  // An airplane is sampled at the path's own altitude and can therefore run into the box. The
  // height of 5 is where grounding puts each waypoint, well below the box's top at 20.
  camera->SetVehicleType(nullptr, TCamera::Airplane);
  camera->heightAboveGround = 5;
  return camera;
}

TEST(CameraPathProcessing, LiftsThePathOverTheBoxNearItsLowestPoint) {
  GroundScene ground;
  ground.Plane(0).Box(35, -50, 0, 40, 50, 20);
  auto camera = Airborne();
  const PathSamples s = ProcessCameraPath(ground.scene, *camera, 200);
  ASSERT_EQ(s.camera.size(), 200u);
  // Grounding brings the path down to 5 and the box's top is at 20, a clearance of -15, so at
  // least one pass is needed.
  EXPECT_GT(s.liftingPasses, 0);
  EXPECT_LE(s.liftingPasses, kMostLiftingPasses);
  EXPECT_GT(s.minimumClearance, 0);
  for (std::size_t i = 0; i < s.camera.size(); ++i) {
    ASSERT_TRUE(s.hasGround[i]);
    EXPECT_GT(s.camera[i] - s.ground[i], 0) << i;
  }
  EXPECT_EQ(s.lowestGround, 0);
  // Grounded at 5, then raised: equally at the two keys around the box, by
  // exp(-1/16) of that at their outer neighbours, not at all further away.
  std::vector<double> raised;
  for (const auto& k : camera->positionKeys.Keys()) raised.push_back(k.value.position.z - 5);
  ASSERT_EQ(raised.size(), 5u);
  // More than the 15 that were lacking, since the path must end above the box, not on it. The
  // ratios checked next hold over several passes because the low point stays between the same two
  // keys.
  EXPECT_GT(raised[1], 15);
  EXPECT_NEAR(raised[2], raised[1], 1e-3 * raised[1]);
  EXPECT_NEAR(raised[0], std::exp(-1.0 / 16) * raised[1], 1e-3 * raised[1]);
  EXPECT_NEAR(raised[3], raised[0], 1e-3 * raised[1]);
  EXPECT_NEAR(raised[4], 0, 1e-4);
  // The plot's top: the highest camera sample with a margin of 1.
  float highest = -1e9f;
  for (float z : s.camera) highest = std::max(highest, z);
  EXPECT_EQ(s.highestCamera, highest + 1);
}

TEST(CameraPathProcessing, SamplesFromZeroUpToTheLastKeyLessOneStep) {
  GroundScene nothing;  // the keys keep their altitudes, nothing to lift over
  auto camera = Airborne();
  const PathSamples s = ProcessCameraPath(nothing.scene, *camera, 8);
  EXPECT_EQ(s.liftingPasses, 0);
  // The re-timing leaves the last key's time alone, so it is still exactly 4 and the eight samples
  // stand at 0, 0.5 and so on up to 3.5.
  const float last = camera->positionKeys.Keys()[4].time;
  EXPECT_EQ(last, 4);
  // Exact equality works because the time is computed with the same float expression as in the
  // sampling.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.camera[static_cast<std::size_t>(i)], static_cast<float>(At(*camera, i / 8.0f * last).z)) << i;
  EXPECT_NE(s.camera.back(), static_cast<float>(At(*camera, last).z));
  EXPECT_EQ(At(*camera, last).z, 95);
}

TEST(CameraPathProcessing, AGroundedVehiclePlotsTheGroundPlusItsHeight) {
  GroundScene ground;
  ground.Plane(0).Box(35, -50, 0, 40, 50, 20);
  auto camera = Airborne();
  // This vehicle keeps its height, so a sample over the box is at 22 whatever the path does
  // between its keys. The clearance is then 2 throughout and no pass is needed.
  camera->SetVehicleType(nullptr, TCamera::Automobile);
  camera->heightAboveGround = 2;
  const PathSamples s = ProcessCameraPath(ground.scene, *camera, 100);
  EXPECT_EQ(s.liftingPasses, 0);
  bool overTheBox = false;
  for (std::size_t i = 0; i < s.camera.size(); ++i) {
    EXPECT_EQ(s.camera[i], s.ground[i] + 2) << i;
    overTheBox = overTheBox || s.ground[i] > 19;
  }
  EXPECT_TRUE(overTheBox);
  // With no height the clearance cannot grow: the lifting stops at once.
  camera->heightAboveGround = 0;
  // Every clearance is now exactly 0, which still counts as touching. One pass runs, raises
  // nothing and ends the loop, so the count is 1 rather than the limit of 50.
  const PathSamples flat = ProcessCameraPath(ground.scene, *camera, 100);
  EXPECT_EQ(flat.liftingPasses, 1);
  EXPECT_EQ(flat.minimumClearance, 0);
}

TEST(CameraPathProcessing, ALoopsClosingKeyRepeatsTheFirstInsteadOfBeingGrounded) {
  GroundScene ground;
  ground.Plane(0).Box(90, -10, 0, 110, 10, 40);
  auto camera = Airborne();
  // The box's top is at 40, so grounding this key like the others would put it at 45. It must take
  // the first key's position instead, while the key before it, off the box, goes to 5 as usual.
  camera->positionKeys.SetRepeatMode(kRepeatLoop);  // the closing key (100, 0, 95) over the box
  ProcessCameraPath(ground.scene, *camera, 50);
  const auto& keys = camera->positionKeys.Keys();
  // Still five: neither the grounding nor the lifting has added a key at the loop's end.
  ASSERT_EQ(keys.GetItemsInContainer(), 5);
  EXPECT_NEAR(keys[3].value.position.z, 5, 1e-6);
  EXPECT_EQ(keys[4].value.position, keys[0].value.position);
}

TEST(CameraPathProcessing, NothingBelowIsNoGroundAndNoObstacle) {
  GroundScene ground;
  ground.Box(-10, -10, 0, 10, 10, 10);  // under the first waypoint only
  auto camera = Airborne();
  const PathSamples s = ProcessCameraPath(ground.scene, *camera, 100);
  EXPECT_EQ(s.liftingPasses, 0);
  const auto& keys = camera->positionKeys.Keys();
  // The box's top at 10 plus the height of 5; the waypoints beyond the box find nothing below and
  // stay in the air.
  EXPECT_NEAR(keys[0].value.position.z, 15, 1e-5);
  EXPECT_EQ(keys[2].value.position.z, 70);  // kept
  EXPECT_EQ(keys[4].value.position.z, 95);
  EXPECT_TRUE(s.hasGround[0]);
  EXPECT_FALSE(s.hasGround[50]);
  // Samples without ground store 0 as their ground; had they been counted, the lowest would be 0
  // instead of 10.
  EXPECT_NEAR(s.lowestGround, 10, 1e-5);  // the samples with ground only
}

TEST(AltitudePlot, BandsGroundAndLineFromTheSamples) {
  PathSamples s;
  s.camera = {30, 20, 10};
  s.ground = {0, 5, 0};
  s.hasGround = {1, 1, 0};
  s.lowestGround = 0;
  s.highestCamera = 31;
  // The span is 31 and H is 62, so one unit of altitude takes two rows. The last column has no
  // ground and gets 62, the bottom row.
  const AltitudePlot plot = PlanAltitudePlot(s, 3, 63);  // H = 62
  ASSERT_EQ(plot.bands.size(), 31u);
  for (std::size_t b = 0; b < plot.bands.size(); ++b) {
    const int y = static_cast<int>(b) * 2;
    EXPECT_EQ(plot.bands[b].top, y);
    EXPECT_EQ(plot.bands[b].bottom, y + 2);
    EXPECT_EQ(plot.bands[b].red, static_cast<int>(y * 100.0 / 62 + 60));
    EXPECT_EQ(plot.bands[b].green, static_cast<int>(y * 60.0 / 62 + 100));
    EXPECT_EQ(plot.bands[b].blue, 165);
  }
  EXPECT_EQ(plot.groundTop, (std::vector<int>{62, static_cast<int>((1 - 5 / 31.0) * 62), 62}));
  // About 3, 23 and 43: the rows of 30, 20 and 10, one further down. They are written as the same
  // truncated expression because rounding may leave the product a hair under a whole number.
  EXPECT_EQ(plot.cameraY, (std::vector<int>{static_cast<int>((1 - 30 / 31.0) * 62 + 1),
                                            static_cast<int>((1 - 20 / 31.0) * 62 + 1),
                                            static_cast<int>((1 - 10 / 31.0) * 62 + 1)}));
  // No span and no picture: nothing divided by zero.
  PathSamples level;
  level.camera = {4, 4};
  level.ground = {4, 4};
  level.hasGround = {1, 1};
  level.lowestGround = 4;
  level.highestCamera = 4;
  // Highest and lowest are both 4, so the span is held to 1 and the altitude falls on the bottom
  // row, 10. The camera's line is one further down at 11, as its rows are not clamped to the
  // picture.
  const AltitudePlot held = PlanAltitudePlot(level, 2, 11);
  EXPECT_EQ(held.groundTop, (std::vector<int>{10, 10}));
  EXPECT_EQ(held.cameraY, (std::vector<int>{11, 11}));
  EXPECT_TRUE(PlanAltitudePlot(s, 0, 50).bands.empty());
  EXPECT_TRUE(PlanAltitudePlot(s, 10, 0).groundTop.empty());
}

TEST(PreviewLayout, BandsWhereTheRenderedPictureDoesNotReach) {
  struct Case {
    int w, h;
    float aspect;
    PreviewLayout::Rect first, second;
    float zoom;
  };
  // In the last case the bands are 100 / 2 * (3 - 4/3) = 83.3 wide. Truncation puts their inner
  // edges at 83 and, from 216.7, at 216.
  const Case cases[] = {
      {200, 200, 2.0f, {0, 0, 200, 50}, {0, 150, 200, 200}, 1},        // wide picture: bands above and below
      {200, 200, 0.5f, {0, 0, 50, 200}, {150, 0, 200, 200}, 0.5f},     // tall picture: at the sides
      {300, 100, 4 / 3.0f, {0, 0, 83, 100}, {216, 0, 300, 100}, 4 / 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.aspect);
    const PreviewLayout l = PlanPreview(c.w, c.h, c.aspect);
    for (auto [got, want] : {std::pair{l.bands[0], c.first}, std::pair{l.bands[1], c.second}}) {
      EXPECT_EQ(got.left, want.left);
      EXPECT_EQ(got.top, want.top);
      EXPECT_EQ(got.right, want.right);
      EXPECT_EQ(got.bottom, want.bottom);
    }
    EXPECT_NEAR(l.zoom, c.zoom, 1e-6);
  }
  const PreviewLayout empty = PlanPreview(0, 0, 1.5f);
  EXPECT_EQ(empty.zoom, 1);
  // 4250 ms have passed since the start tick: 4.25 s, added to the animation's start at 2.
  EXPECT_EQ(PreviewTime(5250, 1000, 2), 6.25f);
}

}  // namespace
