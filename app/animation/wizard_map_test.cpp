/*
 * Checks the top-view map of a camera's waypoints: where marks and path fall, which waypoint a
 * click finds, how the scale is held, what the picture draws, and how a scene is put back after
 * changes. ClosedForm works out pixels separately from the code under test, MakeCamera builds a
 * camera from a list of points, and At reads its path at a given time. The tests that plan marks
 * or search for them first fill a TDrawInfo with PrepareMapContext.
 */
#include "app/animation/wizard_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/foundation/dib24.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/light_directional.h"

namespace {

constexpr int kW = 540, kH = 330;

// The top view's closed form: centre W/2 + 1 + f ox (and H/2 + 1 + f oy)
// truncated, then the point at f per unit, truncated.
void ClosedForm(const TPaysage& scene, int w, int h, const VECTEUR& p, int& sx, int& sy) {
  const double f = scene.viewScale;
  const int cx = static_cast<int>(w / 2 + 1 + f * scene.viewOffset.x);
  const int cy = static_cast<int>(h / 2 + 1 + f * scene.viewOffset.y);
  sx = static_cast<int>(cx + f * p.x);
  // Picture rows run downwards, so y is subtracted. The centre was already cut to a whole pixel;
  // cutting only once, at the end, could move the result by one. With w 540, scale 2 and offset
  // 10, cx is 291 and x -100 falls on 91.
  sy = static_cast<int>(cy - f * p.y);
}

TCamera MakeCamera(const std::vector<VECTEUR>& points, float step = 1) {
  TCamera camera(nullptr);
  // Only the given points may remain as keys, whatever the camera was built with, since the tests
  // compare counts and times.
  camera.positionKeys.Keys().Flush();
  for (std::size_t i = 0; i < points.size(); ++i)
    camera.positionKeys.SetValue(static_cast<float>(i) * step, TPositionFrame(points[i]));
  return camera;
}

VECTEUR At(const TCamera& camera, float t) {
  TPositionFrame frame;
  camera.positionKeys.GetValue(t, frame);
  return frame.position;
}

TEST(WizardMap, MarksFollowTheClosedFormAndTheEnginesProjection) {
  std::mt19937 random(77);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int trial = 0; trial < 60; ++trial) {
    TPaysage scene;
    scene.viewScale = static_cast<float>(std::pow(10.0, 2 * unit(random)));  // 0.01 .. 100
    scene.viewOffset = {unit(random) * 300 / scene.viewScale, unit(random) * 200 / scene.viewScale, 0};
    std::vector<VECTEUR> points;
    // On the picture or near it, where a float keeps the pixel exact.
    const double f = scene.viewScale;
    // The offset is taken out again, so the points fall around (271, 166) at any scale, within 300
    // pixels across and 200 down. Its sign differs in y because that axis is flipped.
    for (int k = 0; k < 6; ++k)
      points.push_back({unit(random) * 300 / f - scene.viewOffset.x, unit(random) * 200 / f + scene.viewOffset.y,
                        50 + 40 * unit(random)});
    TCamera camera = MakeCamera(points);
    TDrawInfo info;
    PrepareMapContext(info, scene, kW, kH, 4);
    const MapOverlay overlay = PlanMapOverlay(info, camera);
    ASSERT_EQ(overlay.marks.size(), points.size());
    // Six keys one second apart end at 5 s, and the + 1 counts the sample at time 0.
    ASSERT_EQ(overlay.path.size(), 16u * 5 + 1);  // every 1/16 s up to the last key
    for (std::size_t k = 0; k < points.size(); ++k) {
      int sx = 0, sy = 0;
      ClosedForm(scene, kW, kH, points[k], sx, sy);
      EXPECT_EQ(overlay.marks[k].x, sx) << trial << " " << k;
      EXPECT_EQ(overlay.marks[k].y, sy) << trial << " " << k;
      float ex = 0, ey = 0;
      TransformationEcranExterne(&info, ex, ey, points[k]);
      EXPECT_EQ(overlay.marks[k].x, static_cast<int>(ex));
      EXPECT_EQ(overlay.marks[k].y, static_cast<int>(ey));
    }
  }
}

TEST(WizardMap, AClickLandsOnePixelLeftOfAndAboveItsMark) {
  // The click's inverse lacks the forward's + 1.
  TPaysage scene;
  scene.viewScale = 1;
  for (auto [px, py] : {std::pair{100, 50}, std::pair{270, 165}, std::pair{3, 320}}) {
    double x = 0, y = 0;
    MapPointToScene(scene, kW, kH, px, py, x, y);
    int sx = 0, sy = 0;
    ClosedForm(scene, kW, kH, VECTEUR{x, y, 0}, sx, sy);
    EXPECT_EQ(sx, px + 1);
    EXPECT_EQ(sy, py + 1);
  }
}

TEST(WizardMap, FindWaypointAtPointMatchesABruteForce) {
  TPaysage scene;
  scene.viewScale = 2;
  scene.viewOffset = {10, -5, 0};
  // Two waypoints 2 pixels apart: the earlier key wins.
  const TCamera camera = MakeCamera({{-100, 0, 50}, {-99, 0, 50}, {0, 40, 50}, {60, -30, 50}}, 2.5f);
  TDrawInfo info;
  PrepareMapContext(info, scene, kW, kH, 4);
  const auto& keys = camera.positionKeys.Keys();
  std::vector<std::pair<float, std::pair<int, int>>> marks, samples;
  for (const auto& key : keys) {
    int sx = 0, sy = 0;
    ClosedForm(scene, kW, kH, key.value.position, sx, sy);
    marks.push_back({key.time, {sx, sy}});
  }
  const float last = keys[keys.GetItemsInContainer() - 1].time;
  for (int n = 0; n <= 20 * last; ++n) {
    int sx = 0, sy = 0;
    // The search's answer is compared exactly, so the time is worked out in double and then
    // narrowed, not summed up in floats.
    const float t = static_cast<float>(n * 0.05);
    ClosedForm(scene, kW, kH, At(camera, t), sx, sy);
    samples.push_back({t, {sx, sy}});
  }
  int hits = 0, inserts = 0;
  for (int py = 0; py < kH; py += 3)
    for (int px = 0; px < kW; px += 2) {
      float near = -1;
      for (const auto& [t, s] : marks)
        if (std::abs(s.first - px) < 3 && std::abs(s.second - py) < 3) {
          near = t;
          break;
        }
      for (int mode : {kMapEdit, kMapDelete}) EXPECT_EQ(FindWaypointAtPoint(info, camera, mode, px, py), near);
      hits += near >= 0;
      float best = -1;
      int bestDistance = 30;
      for (const auto& [t, s] : samples) {
        const int d = std::abs(s.first - px) + std::abs(s.second - py);
        // Distance is the sum over both axes and must be under 30; the strict test keeps the
        // earliest of equally near samples.
        if (d < bestDistance) bestDistance = d, best = t;
      }
      EXPECT_EQ(FindWaypointAtPoint(info, camera, kMapInsert, px, py), best) << px << "," << py;
      inserts += best >= 0;
      EXPECT_EQ(FindWaypointAtPoint(info, camera, kMapAdd, px, py), -1);
    }
  // Without these two counts the comparison could pass on misses alone.
  EXPECT_GT(hits, 4);
  EXPECT_GT(inserts, 100);
}

TEST(WizardMap, TheFirstAddLiftsEveryWaypoint) {
  TCamera camera = MakeCamera({{0, 0, 5}, {10, 0, 7}, {20, 5, 9}});
  LiftWaypointsForFirstAdd(camera);
  for (const auto& key : camera.positionKeys.Keys()) EXPECT_EQ(key.value.position.z, 100000);
  EXPECT_NEAR(At(camera, 0.5f).z, 100000, 0.01);  // the path rebuilt
  EXPECT_NEAR(At(camera, 1.5f).z, 100000, 0.01);
}

TEST(WizardMap, ScaleHeldToTheViewsRange) {
  // Zero, negative, infinite and NaN scales fall back to 1, while positive finite ones are clamped
  // to the limits.
  const struct {
    double in;
    float out;
  } cases[] = {{2.5, 2.5f}, {0, 1}, {-3, 1}, {NAN, 1}, {INFINITY, 1}, {1e-9, kMapScaleMin}, {1e9, kMapScaleMax}};
  for (const auto& c : cases) EXPECT_EQ(HeldMapScale(c.in), c.out) << c.in;
}

TEST(WizardMap, ThePictureLeavesCamerasOutAndHiddenLayers) {
  TPaysage scene;
  auto* box = new TCube(0);
  box->Scale(40, 40, 40, nullptr, false);
  auto* camera = new TCamera(nullptr);
  camera->MoveTo(-150, 0, 10, nullptr);
  scene.objects->Add(box);
  scene.objects->Add(camera);
  // The later layers start after the two objects, which puts both in layer 0, the one hidden at
  // the end.
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = 2;
  auto dark = [&] {
    TDib24 picture(kW, kH);
    const AccesDib24 access(picture);
    DrawMapObjects(scene, access.Buffer(), 4);
    int left = 0, right = 0;
    // The split at column 170 separates the camera's place from the box's.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (access.Buffer().PixelAt(x, y)[0] != 255) (x < kW / 2 - 100 ? left : right)++;
    return std::pair{left, right};
  };
  const auto [cameraSide, boxSide] = dark();
  EXPECT_EQ(cameraSide, 0);
  EXPECT_GT(boxSide, 100);
  scene.SetLayerStatus(0, TPaysage::kLayerHidden);
  EXPECT_EQ(dark(), (std::pair{0, 0}));
}

TEST(WizardSavedScene, PutsBackTheBlockTimesAndLightsAndMarksModified) {
  TPaysage scene;
  auto* light = new TDirectionLight();
  scene.objects->Add(light);
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = 1;
  scene.viewScale = 3;
  scene.currentTime = 2;
  scene.sequenceEndTime = 8;
  scene.animationFlag = 1;
  scene.modified = 0;
  std::uint8_t before[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(before);
  TDirectionLight lightBefore(*light);
  {
    WizardSavedScene saved(scene);
    scene.viewScale = 0.5f;
    scene.viewOffset = {4, 5, 6};
    scene.FogDensity = 0.5f;
    scene.currentTime = 7;
    scene.animationReserved = 1;
    scene.sequenceEndTime = 3;
    scene.frameRate = 30;
    scene.animationValue = 1;
    scene.animationFlag = 0;
    light->MoveTo(100, 200, 300, nullptr);
    saved.RestoreSettings();
    saved.RestoreLights();
  }
  std::uint8_t after[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(after);
  EXPECT_EQ(scene.modified, 1);
  // The mark is cleared again before the bytes are compared, so that it can't be the cause of a
  // difference.
  scene.modified = 0;
  scene.AtmosphereToBytes(after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(scene.currentTime, 2);
  EXPECT_EQ(scene.animationReserved, 0);
  EXPECT_EQ(scene.sequenceEndTime, 8);
  // 15 and 18 are the values a new scene starts with, as the test changes both only inside the
  // block.
  EXPECT_EQ(scene.frameRate, 15);
  EXPECT_EQ(scene.animationValue, 18);
  EXPECT_EQ(scene.animationFlag, 1);
  EXPECT_EQ(light->GetCenter().x, lightBefore.GetCenter().x);
}

}  // namespace
