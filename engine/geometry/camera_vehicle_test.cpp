#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/test_support/camera_test_support.h"

namespace {


void ExpectNear(const VECTEUR& a, const VECTEUR& b, double tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void ExpectOrthonormal(const TCamera& c) {
  const VECTEUR s = c.SideAxis(), u = c.UpAxis(), v = c.ViewAxis();
  for (const VECTEUR* a : {&s, &u, &v}) EXPECT_NEAR(Length(*a), 1, 1e-5);
  EXPECT_NEAR(Dot(s, u), 0, 1e-5);
  EXPECT_NEAR(Dot(s, v), 0, 1e-5);
  EXPECT_NEAR(Dot(u, v), 0, 1e-5);
}

TEST(Vehicle, NormalSensitivitiesAndSwitches) {
  struct Case {
    int vehicle;
    float roll, acceleration;
    bool keepLevel, align, keepHeight;
    float lift;
    TCamera::EOrientationMode mode;
  } const cases[] = {
      {0, 0.1f, 0, true, false, false, 0, TCamera::LookAhead},
      {1, 0.02f, -0.25f, true, false, false, 0, TCamera::LookAhead},
      {2, 1.0f, 0, true, false, false, 0, TCamera::LookAhead},
      {3, 0, 0.01f, false, true, true, 0, TCamera::LookAhead},
      {4, 0.1f, 0.2f, true, false, true, 45, TCamera::LookAhead},
      {5, 0, 0, true, false, true, 0, TCamera::LookAhead},
      {6, 0.1f, 0.1f, true, false, true, 0, TCamera::LookAhead},
      {7, 0, 0, true, false, false, 0, TCamera::FreeOrientation},
  };
  for (const auto& c : cases) {
    const auto v = static_cast<TCamera::ESelectedVehicle>(c.vehicle);
    float roll = -9, acceleration = -9;
    GetNormalSensitivity(v, roll, acceleration);
    EXPECT_EQ(roll, c.roll) << c.vehicle;
    EXPECT_EQ(acceleration, c.acceleration) << c.vehicle;
    TCamera camera(nullptr);
    camera.SetVehicleType(nullptr, v);
    EXPECT_EQ(camera.vehicle, v);
    EXPECT_EQ(camera.rollSensitivity, c.roll);
    EXPECT_EQ(camera.accelerationSensitivity, c.acceleration);
    EXPECT_EQ(camera.keepLevel, c.keepLevel) << c.vehicle;
    EXPECT_EQ(camera.alignToGround, c.align) << c.vehicle;
    EXPECT_EQ(camera.alignToGroundEnabled, c.align) << c.vehicle;
    EXPECT_EQ(camera.keepHeight, c.keepHeight) << c.vehicle;
    EXPECT_EQ(camera.liftAngle, c.lift) << c.vehicle;
    EXPECT_EQ(camera.orientationMode, c.mode) << c.vehicle;
  }
  for (int bad : {-1, 8}) {
    float roll = -9, acceleration = -9;
    GetNormalSensitivity(static_cast<TCamera::ESelectedVehicle>(bad), roll, acceleration);
    EXPECT_EQ(roll, -9);
    EXPECT_EQ(acceleration, -9);
    TCamera camera(nullptr);
    camera.SetVehicleType(nullptr, static_cast<TCamera::ESelectedVehicle>(bad));
    EXPECT_EQ(camera.vehicle, bad);
    EXPECT_EQ(camera.rollSensitivity, 0.1f) << "nothing else changes";
  }
  // The automobile's second switch outlives it.
  TCamera camera(nullptr);
  camera.SetVehicleType(nullptr, TCamera::Automobile);
  camera.SetVehicleType(nullptr, TCamera::Airplane);
  EXPECT_FALSE(camera.alignToGround);
  EXPECT_FALSE(camera.keepHeight);
  EXPECT_TRUE(camera.alignToGroundEnabled);
}

TEST(Vehicle, ModeSwitchesConvertTheOrientationKeys) {
  SceneFixture f;
  TCamera camera(nullptr);
  camera.positionKeys.SetValue(10, TPositionFrame(VECTEUR{100, 0, 0}));
  Matrix turn;
  BuildRotationMatrix(turn, 0, 0, 30);
  camera.orientationKeys.SetValue(0, TMatrixFrame(turn));
  camera.orientationKeys.SetValue(5, TMatrixFrame(turn));
  // Relative keys become what the camera looked like at their times.
  camera.SetVehicleType(&f.info, TCamera::Direction);
  ASSERT_EQ(camera.orientationMode, TCamera::FreeOrientation);
  for (float t : {0.0f, 5.0f}) {
    TCamera probe(nullptr);
    probe = camera;
    probe.orientationMode = TCamera::LookAhead;
    probe.orientationKeys.Keys()[0].value.value = turn;
    probe.orientationKeys.Keys()[1].value.value = turn;
    probe.GetObjectAtTime(&f.info, t);
    camera.GetObjectAtTime(&f.info, t);
    EXPECT_TRUE(camera.forward.ApproxEqual(probe.forward)) << t;
  }
  // Back to a path: every key is the identity.
  camera.SelectOrientationMode(&f.info, TCamera::LookAhead);
  for (const auto& key : camera.orientationKeys.Keys()) EXPECT_TRUE(key.value.value == Matrix());
}

// A camera carried along +x, at any time of the path: looks along x, level,
// side axis to the left (+y), whatever vehicle rules that do not pitch it.
TEST(Vehicle, StraightPathLooksAheadLevel) {
  SceneFixture f;
  for (bool withScene : {true, false}) {
    TCamera camera(nullptr);
    camera.positionKeys.SetValue(5, TPositionFrame(VECTEUR{50, 0, 0}));
    camera.positionKeys.SetValue(10, TPositionFrame(VECTEUR{100, 0, 0}));
    // Past the end the camera rests; only a scene's frames tell where it came from.
    for (float t : {0.0f, 2.5f, 5.0f, 7.5f, 9.5f, 10.0f, 12.0f}) {
      if (!withScene && t >= 10) continue;
      camera.GetObjectAtTime(withScene ? &f.info : nullptr, t);
      ExpectNear(camera.SideAxis(), {0, 1, 0}, 1e-5, "side");
      ExpectNear(camera.UpAxis(), {0, 0, 1}, 1e-5, "up");
      ExpectNear(camera.ViewAxis(), {1, 0, 0}, 1e-5, "view");
      ExpectNear(camera.normal, {1, 0, 0}, 1e-5, "direction");
    }
  }
}

// On a circle of radius R at speed v the lateral acceleration is v^2 / R, and
// a level camera banks by atan(sensitivity x v^2 / R / 9.81), into the turn.
TEST(Vehicle, BanksIntoTurns) {
  SceneFixture f;
  struct Case {
    float radius, speed, sensitivity;
    bool counterClockwise;
  } const cases[] = {
      {100, std::sqrt(9810.0f), 0.1f, true},  // g = 98.1: 45 degrees
      {100, std::sqrt(9810.0f), 0.1f, false},
      {200, 40, 1.0f, true},
      {200, 40, 0, true},
  };
  for (const auto& c : cases) {
    TCamera camera(nullptr);
    camera.rollSensitivity = c.sensitivity;
    const float omega = c.speed / c.radius * (c.counterClockwise ? 1 : -1);
    for (int k = 0; k <= 64; ++k) {
      const float t = k * 0.1f, a = omega * t;
      camera.positionKeys.SetValue(
          t, TPositionFrame(VECTEUR{c.radius * std::cos(a), c.radius * std::sin(a), 0}));
    }
    camera.GetObjectAtTime(&f.info, 3.2f);
    const double g = c.speed * c.speed / c.radius;
    const double expected = std::atan(c.sensitivity * g / 9.81) * (c.counterClockwise ? -1 : 1);
    // The side axis leaves the horizontal by the bank angle.
    EXPECT_NEAR(std::asin(camera.SideAxis().z), expected, 0.02) << c.radius << " " << c.speed;
    EXPECT_NEAR(camera.ViewAxis().z, 0, 1e-3);
    ExpectOrthonormal(camera);
  }
}

TEST(Vehicle, RestingCameraLooksTowardsItsNextMove) {
  SceneFixture f;
  for (float rate : {15.0f, 0.0f, -3.0f}) {
    f.scene.frameRate = rate;
    TCamera camera(nullptr);
    camera.positionKeys.SetValue(0, TPositionFrame(VECTEUR{0, 0, 0}));
    camera.positionKeys.SetValue(2, TPositionFrame(VECTEUR{0, 0, 0}));
    camera.positionKeys.SetValue(4, TPositionFrame(VECTEUR{0, 100, 0}));
    camera.positionKeys.SetValue(6, TPositionFrame(VECTEUR{-100, 100, 0}));
    camera.positionKeys.SetValue(8, TPositionFrame(VECTEUR{-100, 100, 0}));
    struct Case {
      float time;
      VECTEUR view;
    } const cases[] = {{0, {0, 1, 0}}, {1.5f, {0, 1, 0}}, {9, {-1, 0, 0}}};
    for (const auto& c : cases) {
      camera.GetObjectAtTime(&f.info, c.time);
      EXPECT_GT(Dot(camera.ViewAxis(), c.view), 0.9) << rate << " at " << c.time;
      ExpectOrthonormal(camera);
    }
  }
}

TEST(Vehicle, CameraBaseOfVerticalViews) {
  TCamera camera(nullptr);
  VECTEUR side, up, view;
  camera.BuildCameraBase(nullptr, 0, {0, 0, 5}, side, up, view);
  ExpectNear(side, {1, 0, 0}, 0, "side");
  ExpectNear(up, {0, 1, 0}, 0, "up");
  ExpectNear(view, {0, 0, 1}, 0, "view");
  camera.BuildCameraBase(nullptr, 0, {0, 3, 0}, side, up, view);
  ExpectNear(side, {-1, 0, 0}, 1e-12, "side of +y");
  ExpectNear(up, {0, 0, 1}, 1e-12, "up of +y");

  // Looking straight up or down while the path runs along +y: the picture
  // keeps the side axis of the path.
  SceneFixture f;
  camera.positionKeys.SetValue(4, TPositionFrame(VECTEUR{0, 100, 0}));
  for (const VECTEUR& d : {VECTEUR{0, 0, 1}, VECTEUR{0, 0, -1}}) {
    camera.BuildCameraBase(&f.scene, 2, d, side, up, view);
    ExpectNear(side, {-1, 0, 0}, 1e-6, "side");
    EXPECT_NEAR(Dot(up, view), 0, 1e-9);
    EXPECT_NEAR(Length(up), 1, 1e-9);
  }
}

TEST(Vehicle, GroundAlignmentAndHeight) {
  SceneFixture f;
  InfinitePlane ground;
  ground.center = {0, 0, 5};
  ground.Rotate(10, 0, 0, nullptr, true);  // a slope rising towards -y
  struct Case {
    bool withGround;
    VECTEUR to;  // second key; the path starts at (0, 0, 50)
  } const cases[] = {
      {true, {100, 0, 50}},
      {true, {0, 0, 150}},  // straight along the ground normal's side: no side axis
      {false, {100, 0, 50}},
  };
  for (const auto& c : cases) {
    f.objects.Flush();
    if (c.withGround) f.objects.Add(&ground);
    TCamera camera(nullptr);
    camera.SetVehicleType(&f.info, TCamera::Automobile);
    camera.heightAboveGround = 2;
    camera.positionKeys.SetValue(0, TPositionFrame(VECTEUR{0, 0, 50}));
    camera.positionKeys.SetValue(10, TPositionFrame(c.to));
    camera.GetObjectAtTime(&f.info, 5);
    ExpectOrthonormal(camera);
    const VECTEUR pathPoint = camera.positionKeys.Keys()[0].value.position * 0.5 + c.to * 0.5;
    if (!c.withGround) {
      EXPECT_NEAR(camera.center.z, pathPoint.z, 1e-3) << "over nothing the path's height stays";
      continue;
    }
    // 2 above the slope at the camera's x, y.
    const VECTEUR n = ground.normal;
    const double groundZ = 5 - (n.x * camera.center.x + n.y * camera.center.y) / n.z;
    EXPECT_NEAR(camera.center.z, groundZ + 2, 1e-3);
    if (c.to.z == 50) {
      ExpectNear(camera.UpAxis(), n, 1e-5, "up is the ground normal");
      EXPECT_NEAR(Dot(camera.ViewAxis(), n), 0, 1e-5);
      EXPECT_GT(camera.ViewAxis().x, 0.9);
    }
  }
  f.objects.Flush();
}

// The lift takes over past its start angle and is complete at its full angle;
// equal angles switch it on at once instead of dividing by zero.
TEST(Vehicle, LiftBlendsThePitch) {
  SceneFixture f;
  auto pitchWith = [&](float liftAngle, float start, float full) {
    TCamera camera(nullptr);
    camera.accelerationSensitivity = -0.25f;  // a dipping vehicle: positive pitch
    camera.liftAngle = liftAngle;
    camera.liftStartAngle = start;
    camera.liftFullAngle = full;
    // Speeding up along +x: the eased path gathers speed in its first half.
    camera.positionKeys.SetValue(10, TPositionFrame(VECTEUR{1000, 0, 0}));
    camera.positionKeys.SetSpeedMode(1);
    camera.GetObjectAtTime(&f.info, 2);
    EXPECT_TRUE(std::isfinite(camera.forward.m[0][0]));
    return std::asin(-camera.ViewAxis().z) * 180 / 3.141592653589793;
  };
  const double p = pitchWith(0, 15, 20);
  ASSERT_GT(p, 5);
  ASSERT_LT(p, 40);
  {
    // Without lift: atan of a tenth of the acceleration along the path, taken
    // from the path's speeds over the next two quarter seconds.
    TCamera path(nullptr);
    path.positionKeys.SetValue(10, TPositionFrame(VECTEUR{1000, 0, 0}));
    path.positionKeys.SetSpeedMode(1);
    auto at = [&](float t) {
      TPositionFrame frame(VECTEUR{});
      path.positionKeys.GetValue(t, frame);
      return frame.position;
    };
    const VECTEUR u1 = 4.0 * (at(2.25f) - at(2)), u2 = 4.0 * (at(2.5f) - at(2.25f));
    const double a = Dot(4.0 * (u2 - u1), u1) / Length(u1);
    EXPECT_NEAR(p, 0.25 * 180 / 3.141592653589793 * std::atan(0.1 * a), 1e-3);
  }
  const double mid = p - 0.5;  // a blend interval of 1 degree with the pitch half-way in
  const double s = 0.5 * 0.5 * (3 - 2 * 0.5);
  struct Case {
    float start, full;
    double expected;
  } const cases[] = {
      {1, 2, 45}, {static_cast<float>(p - 1), static_cast<float>(p - 1), 45},
      {static_cast<float>(mid), static_cast<float>(mid + 1), 45 * s + (1 - s) * p},
      {80, 85, p},
  };
  for (const auto& c : cases) EXPECT_NEAR(pitchWith(45, c.start, c.full), c.expected, 0.01) << c.start;
}

}  // namespace
