/*
 * Checks the camera by setting its fields or calling its moves and then reading back the state and
 * the key lists. Cases with a null context work at time 0 unless they pass a time themselves; the
 * others use SceneFixture, whose scene supplies the current time and the object list. The engine
 * link, the environment and the selection are shared between tests, so a test that changes them
 * resets them at its end. Lights and planes are locals that the scene's list merely points to, so
 * the list is flushed once they are no longer needed.
 */
#include "engine/geometry/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/test_support/camera_test_support.h"

namespace {


// The second argument is an index in the key list, not a time, and it is not checked against the
// count.
VECTEUR Position(const TCamera& c, int key) { return c.positionKeys.Keys()[key].value.position; }

TEST(Camera, DefaultCameraAndTheLinkFlag) {
  TEnvironment* env = nullptr;
  bool clear = false, set = true;
  struct Case {
    bool* flag;
    TCamera::EOrientationMode mode;
  } const cases[] = {{nullptr, TCamera::LookAhead}, {&set, TCamera::LookAhead}, {&clear, TCamera::FreeOrientation}};
  // A missing flag has to act like a set one; only a connected flag that is false leaves the free
  // orientation.
  for (const auto& c : cases) {
    Connect(env, nullptr, c.flag, nullptr, nullptr, nullptr, nullptr);
    TCamera camera(nullptr);
    EXPECT_EQ(camera.orientationMode, c.mode);
    EXPECT_EQ(camera.type, BasicObject::TypeCamera);
    EXPECT_STREQ(camera.name, "Camera");
    EXPECT_EQ(camera.center, (VECTEUR{0, 0, 0}));
    EXPECT_EQ(camera.normal, (VECTEUR{0, 1, 0}));
    EXPECT_TRUE(camera.forward == Matrix()) << "direction and matrix agree only once set to a time";
    EXPECT_EQ(camera.focal, 17.5f);
    EXPECT_EQ(camera.blur, 0);
    EXPECT_EQ(camera.focus, 100);
    EXPECT_EQ(camera.liftStartAngle, 15);
    EXPECT_EQ(camera.liftFullAngle, 20);
    EXPECT_TRUE(camera.IsAnimated());
    TArray<float> times(1, 0, 1);
    for (int p = 0; p < TCamera::kPropertyCount; ++p) {
      // The array is shared by the turns of the loop, so it is emptied to make times[0] belong to
      // property p.
      times.Flush();
      EXPECT_EQ(camera.GetAnimPropertyKeyFrames(p, times), 1) << p;
      EXPECT_EQ(times[0], 0) << p;
    }
    // 5 is the first index past the last property.
    EXPECT_EQ(camera.GetAnimPropertyKeyFrames(5, times), 0);
    // The focus list uses the logarithmic frame type, yet its value reads as the plain distance.
    EXPECT_EQ(camera.focusKeys.Keys()[0].value.value, 100);
    EXPECT_TRUE(camera.orientationKeys.Keys()[0].value.value == Matrix());
  }
  // The last flag connected is a local of this test, so the link is dropped before the flag goes
  // out of scope.
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(Camera, CopyKeepsTheVehicleOfTheNewCamera) {
  TCamera bike(nullptr);
  // The motorbike sets liftAngle to 45 and keepHeight to true, where a new camera has 0 and false,
  // so a field missed by the copy would show.
  bike.SetVehicleType(nullptr, TCamera::Motorbike);
  bike.heightAboveGround = 3;
  bike.center = {1, 2, 3};
  bike.focal = 30;
  bike.positionKeys.SetValue(4, TPositionFrame(VECTEUR{5, 5, 5}));
  TCamera copy(nullptr);
  // A value that is neither the source's nor the default, so that both a copied and a reset
  // vehicle would be noticed.
  copy.vehicle = TCamera::Helicopter;
  copy = bike;
  EXPECT_EQ(copy.vehicle, TCamera::Helicopter) << "assignment leaves the vehicle";
  const TCamera made(&bike);
  for (const TCamera* c : {static_cast<const TCamera*>(&copy), &made}) {
    EXPECT_EQ(c->rollSensitivity, bike.rollSensitivity);
    EXPECT_EQ(c->accelerationSensitivity, bike.accelerationSensitivity);
    EXPECT_EQ(c->liftAngle, 45);
    EXPECT_EQ(c->keepHeight, true);
    EXPECT_EQ(c->heightAboveGround, 3);
    EXPECT_EQ(c->orientationMode, bike.orientationMode);
    EXPECT_EQ(c->center, bike.center);
    // The source's keys at 0 and 4, with no default key added by the copy.
    EXPECT_EQ(c->positionKeys.GetKeyCount(), 2);
    EXPECT_TRUE(*c == bike);
  }
  // A constructed copy has no earlier vehicle to keep, so it shows the default, unlike the
  // assigned one.
  EXPECT_EQ(made.vehicle, TCamera::Airplane);

  // Equality looks at the direction and the lens only.
  TCamera other(&bike);
  other.center = {9, 9, 9};
  other.heightAboveGround = 0;
  EXPECT_TRUE(other == bike);
  // Each turn changes one of the five compared fields in a fresh copy, so no difference can hide
  // behind another.
  for (int field = 0; field < 5; ++field) {
    TCamera changed(&bike);
    switch (field) {
      // The comparison has no tolerance: even 1e-9 in one component counts.
      case 0: changed.normal.z += 1e-9; break;
      case 1: changed.focal += 1; break;
      case 2: changed.keepLevel = !changed.keepLevel; break;
      case 3: changed.blur = 0.5f; break;
      case 4: changed.focus = 7; break;
    }
    EXPECT_FALSE(changed == bike) << field;
  }
}

TEST(Camera, LensKeysHaveThresholds) {
  // The values lie on both sides of each step from the defaults 17.5, 0 and 100. A focal of 17.8
  // is 0.3 away and gets no key, while 18.0 and 17.0 are exactly 0.5 away and do.
  struct Case {
    int property;
    float value;
    bool keyed;
  } const cases[] = {
      {TCamera::PropertyFocal, 17.8f, false}, {TCamera::PropertyFocal, 18.0f, true},
      {TCamera::PropertyFocal, 17.0f, true},  {TCamera::PropertyBlur, 0.00004f, false},
      {TCamera::PropertyBlur, 0.00005f, true}, {TCamera::PropertyFocus, 100.005f, false},
      {TCamera::PropertyFocus, 100.01f, true},
  };
  for (const auto& c : cases) {
    for (bool force : {false, true}) {
      TCamera camera(nullptr);
      float& field = c.property == TCamera::PropertyFocal ? camera.focal
                     : c.property == TCamera::PropertyBlur ? camera.blur
                                                            : camera.focus;
      field = c.value;
      camera.SetAnimPropertyAtTime(nullptr, c.property, 3, force);
      TArray<float> times(1, 0, 1);
      // One key is the default at time 0, the second the new one at time 3; force adds it whatever
      // the difference.
      EXPECT_EQ(camera.GetAnimPropertyKeyFrames(c.property, times), c.keyed || force ? 2 : 1)
          << c.property << " " << c.value;
      // Read back at the key time.
      field = -1;
      // The field was set to -1 just before, so the value found now must come from the keys.
      camera.GetAnimPropertyAtTime(nullptr, c.property, 3);
      // Without a new key the curve still yields the default, not c.value, so there is nothing to
      // compare.
      if (c.keyed || force) {
        EXPECT_EQ(field, c.value);
      }
    }
  }
}

TEST(Camera, PropertyNames) {
  const char* names[] = {"Position", "Orientation", "Focal", "Blur", "Focus"};
  TCamera camera(nullptr);
  EXPECT_EQ(camera.CountAnimProperties(), 5);
  for (int i = -1; i <= 5; ++i) {
    // 19 and 20 are the two sides of the smallest accepted buffer size.
    for (int size : {19, 20}) {
      char buffer[32];
      // The filling shows whether a refused call wrote anything.
      std::memset(buffer, 'x', sizeof buffer);
      buffer[31] = 0;
      camera.GetAnimPropertyName(i, buffer, size);
      if (size < 20 || i < 0 || i > 4)
        EXPECT_EQ(buffer[0], 'x') << i << " " << size;
      else
        EXPECT_STREQ(buffer, names[i]);
    }
  }
}

TEST(Camera, MovingOnTheFirstPathKeyMakesTheOrientationRelative) {
  SceneFixture f;
  TCamera camera(nullptr);
  // This second orientation key must be gone once the path gets its second position key.
  camera.orientationKeys.SetValue(1, TMatrixFrame(Matrix()));
  // Any time other than 0 will do: at 0 the move would replace the first position key and no path
  // would arise.
  f.scene.currentTime = 2;
  camera.MoveTo(100, 0, 0, &f.info);
  ASSERT_EQ(camera.positionKeys.GetKeyCount(), 2);
  EXPECT_EQ(camera.positionKeys.Keys()[1].time, 2);
  EXPECT_EQ(Position(camera, 1), (VECTEUR{100, 0, 0}));
  ASSERT_EQ(camera.orientationKeys.GetKeyCount(), 1);
  // The remaining key is the identity, which now means looking along the path.
  EXPECT_TRUE(camera.orientationKeys.Keys()[0].value.value == Matrix());
  // It now looks along its path: from the start towards +x, at rest at 2 s
  // still the way it arrived.
  for (float t : {0.5f, 1.0f, 2.0f}) {
    camera.GetObjectAtTime(&f.info, t);
    EXPECT_NEAR(camera.normal.x, 1, 1e-6) << t;
    EXPECT_NEAR(camera.ViewAxis().x, 1, 1e-6) << t;
  }
  // Without a context the key goes to time 0.
  TCamera still(nullptr);
  still.MoveTo(0, 0, 7, nullptr);
  // The default key at time 0 was overwritten, so the count stays at 1.
  EXPECT_EQ(still.positionKeys.GetKeyCount(), 1);
  EXPECT_EQ(Position(still, 0), (VECTEUR{0, 0, 7}));
}

TEST(Camera, EasedPathKeysAtTheEasedTime) {
  struct Case {
    float time, keyTime;
  } const cases[] = {{5, 5}, {2.5f, 1.5625f}, {10, 10}};
  for (const auto& c : cases) {
    TCamera camera(nullptr);
    camera.positionKeys.SetValue(10, TPositionFrame(VECTEUR{100, 0, 0}));
    camera.positionKeys.SetSpeedMode(1);
    // A point off the path, because a center that matches the path would get no key.
    camera.center = {50, 50, 50};
    camera.SetAnimPropertyAtTime(nullptr, TCamera::PropertyPosition, c.time, false);
    TArray<float> times(1, 0, 1);
    camera.GetAnimPropertyKeyFrames(TCamera::PropertyPosition, times);
    EXPECT_EQ(times.Find(c.keyTime) >= 0, true) << c.time;
  }
}

TEST(Camera, LoopClosesThePathOnce) {
  SceneFixture f;
  TCamera camera(nullptr);
  camera.positionKeys.SetValue(4, TPositionFrame(VECTEUR{40, 0, 0}));
  camera.SetRepeatMode(&f.info, 1);
  // Keys at 0 and 4, and the closing one a second later at 5.
  ASSERT_EQ(camera.positionKeys.GetKeyCount(), 3);
  EXPECT_EQ(camera.positionKeys.Keys()[2].time, 5);
  EXPECT_TRUE(Position(camera, 2).ApproxEqual(Position(camera, 0)));
  for (TArray<float> times(1, 0, 1); int p : {0, 1, 2, 3, 4}) {
    times.Flush();
    camera.GetAnimPropertyKeyFrames(p, times);
    // The start is keyed again in each list after the mode is switched.
    EXPECT_EQ(times[0], 0) << p;
  }
  EXPECT_EQ(camera.orientationKeys.GetRepeatMode(), 1);
  EXPECT_EQ(camera.focusKeys.GetRepeatMode(), 1);
  camera.SetRepeatMode(&f.info, 1);
  // The mode is already set, so the second call must not add another closing key.
  EXPECT_EQ(camera.positionKeys.GetKeyCount(), 3);
  camera.SetRepeatMode(&f.info, 0);
  // Leaving the loop does not take the closing key away.
  EXPECT_EQ(camera.positionKeys.GetKeyCount(), 3);
  EXPECT_EQ(camera.blurKeys.GetRepeatMode(), 0);
  // Without a scene the loop is closed at time 0's state all the same.
  TCamera alone(nullptr);
  alone.positionKeys.SetValue(4, TPositionFrame(VECTEUR{40, 0, 0}));
  alone.SetRepeatMode(nullptr, 1);
  EXPECT_EQ(alone.positionKeys.GetKeyCount(), 3);
}

TEST(Camera, ScaleChangesTheFocalWithinItsLimits) {
  struct Case {
    // Equal factors act as that factor: 1000 would give 17500 and stops at 5000, 0.1 would give
    // 1.75 and stops at 8.
    float s, focal;
  } const cases[] = {{2, 35}, {1000, 5000}, {0.1f, 8}, {1, 17.5f}};
  for (const auto& c : cases) {
    TCamera camera(nullptr);
    const Matrix before = camera.forward;
    camera.Scale(c.s, c.s, c.s, nullptr, false);
    EXPECT_FLOAT_EQ(camera.focal, c.focal) << c.s;
    EXPECT_TRUE(camera.forward == before);
    EXPECT_EQ(camera.focalKeys.GetKeyCount(), 1) << "the key at time 0 takes the new focal";
    EXPECT_EQ(camera.focalKeys.Keys()[0].value.value, c.focal);
  }
}

TEST(Camera, RotationsKeepLevelAndTurnTheAttachedSun) {
  // Relative rotation of a levelled camera that is not on a path.
  TCamera camera(nullptr);
  camera.Rotate(10, 20, 30, nullptr, false);
  // The second angle, 20, is dropped by the levelling, which rebuilds the matrix from the other
  // two.
  EXPECT_EQ(camera.forward.rotation[1], 0);
  EXPECT_NEAR(camera.SideAxis().z, 0, 1e-6) << "no roll";
  EXPECT_NEAR(Dot(camera.normal, Normalized(camera.ViewAxis())), 1, 1e-9);
  camera.keepLevel = false;
  camera.Rotate(0, 20, 0, nullptr, false);
  // With keepLevel off the second angle is kept, so the side axis leaves the horizontal.
  EXPECT_GT(std::fabs(camera.SideAxis().z), 0.2);

  // "Attach sun to camera direction" without a directional light still keys.
  SceneFixture f;
  f.scene.attachSunToCamera = true;
  f.scene.currentTime = 3;
  TCamera free(nullptr);
  free.SelectOrientationMode(&f.info, TCamera::FreeOrientation);
  free.Rotate(0, 0, 30, &f.info, true);
  // The default key at time 0 and the new one at the scene's time, 3.
  EXPECT_EQ(free.orientationKeys.GetKeyCount(), 2);
  EXPECT_EQ(free.forward.rotation[2], 30);

  // The sun turns about the camera's vertical by the third angle; a selected
  // one stays.
  for (bool selected : {false, true}) {
    TDirectionLight sun;
    sun.center = {100, 0, 50};
    f.objects.Flush();
    f.objects.Add(&sun);
    ObjectsList selection;
    if (selected) selection.Add(&sun);
    ConnectSelectedObjectList(&selection);
    TCamera c(nullptr);
    c.SelectOrientationMode(&f.info, TCamera::FreeOrientation);
    // Set directly, so no key is written and no light is moved; the sun stands 100 away at the
    // same height.
    c.center = {0, 0, 50};
    c.Rotate(0, 0, 90, &f.info, false);
    // A quarter turn takes the offset (100, 0) to (0, 100).
    const VECTEUR expected = selected ? VECTEUR{100, 0, 50} : VECTEUR{0, 100, 50};
    EXPECT_NEAR(sun.center.x, expected.x, 1e-4) << selected;
    EXPECT_NEAR(sun.center.y, expected.y, 1e-4) << selected;
    EXPECT_EQ(sun.center.z, 50);
    // The selection is a local of this turn of the loop and must be disconnected before it is
    // destroyed.
    ConnectSelectedObjectList(nullptr);
  }
  // Drops the pointer to the last sun, which no longer exists here.
  f.objects.Flush();
}

// On a path the angles of an absolute rotation are taken relative to the
// direction of travel, and the key holds that relative rotation.
TEST(Camera, AbsoluteRotationOnAPathIsRelativeToIt) {
  SceneFixture f;
  f.scene.currentTime = 5;
  TCamera camera(nullptr);
  // With keepLevel on, reading the key would take the second angle from the path, and the 20
  // degrees would not survive.
  camera.keepLevel = false;
  // With the default key at the origin this gives a straight path along +x, and the scene's time 5
  // lies halfway.
  camera.positionKeys.SetValue(10, TPositionFrame(VECTEUR{100, 0, 0}));
  camera.Rotate(10, 20, 30, &f.info, true);
  Matrix r;
  BuildRotationMatrix(r, 10, 20, 30);
  // Along +x the path's axes are side +y, up +z, view +x.
  const VECTEUR side{0, 1, 0}, up{0, 0, 1}, view{1, 0, 0};
  for (int j = 0; j < 3; ++j) {
    // Column j of the path's matrix times r: the cells of r weigh the three axes of the path.
    const VECTEUR expected = r.m[0][j] * side + r.m[1][j] * up + r.m[2][j] * view;
    EXPECT_NEAR(camera.forward.m[0][j], expected.x, 1e-5) << j;
    EXPECT_NEAR(camera.forward.m[1][j], expected.y, 1e-5) << j;
    EXPECT_NEAR(camera.forward.m[2][j], expected.z, 1e-5) << j;
  }
  TMatrixFrame key;
  camera.orientationKeys.GetValue(5, key);
  // The key holds only the turn asked for, without the path's own orientation.
  EXPECT_TRUE(key.value.ApproxEqual(r));
}

TEST(Camera, MovesCarryTheFollowingLightsAndStopAtTheGround) {
  TEnvironment& env = EngineEnvironment();
  // The settings are reached by reference and shared, so a copy is kept to put back at the end.
  const TEnvironment saved = env;
  SceneFixture f;
  InfinitePlane ground;
  TDirectionLight follows, stays;
  follows.pointsAtCamera = 1;
  stays.pointsAtCamera = 0;
  follows.center = stays.center = {0, 0, 100};
  f.objects.Add(&ground);
  f.objects.Add(&follows);
  f.objects.Add(&stays);
  struct Case {
    bool stop;
    // The plane stops the camera at altitude 0. With the option off the camera passes through, and
    // a target above the plane is left alone.
    float z, expected;
  } const cases[] = {{true, -500, 0}, {false, -500, -500}, {true, 20, 20}};
  for (const auto& c : cases) {
    env.StopCameraAtClipPlane = c.stop;
    TCamera camera(nullptr);
    camera.SelectOrientationMode(&f.info, TCamera::FreeOrientation);
    // The previous case moved this light, so it is put back to its start.
    follows.center = {0, 0, 100};
    camera.MoveTo(10, 0, c.z, &f.info);
    EXPECT_EQ(camera.center, (VECTEUR{10, 0, c.expected}));
    // The light follows the move after the limit: with -500 asked for and stopped at 0, it stays
    // at height 100.
    EXPECT_EQ(follows.center, (VECTEUR{10, 0, 100 + c.expected}));
    EXPECT_EQ(stays.center, (VECTEUR{0, 0, 100}));
    EXPECT_EQ(f.info.clipAltitude, TDrawInfo::kNoClipAltitude) << "the caller's context is not changed";
  }
  env = saved;
  f.objects.Flush();
}

TEST(Camera, BoxFollowsTheCameraAxes) {
  TCamera camera(nullptr);
  camera.SelectOrientationMode(nullptr, TCamera::FreeOrientation);
  camera.Rotate(90, 0, 180, nullptr, true);  // side -x, up +z, view +y
  camera.MoveTo(100, 200, 300, nullptr);
  for (bool world : {false, true}) {
    TBoundingBox box;
    camera.IncludeObjectInBox(box, world, world);  // the flags change nothing
    // The side axis lies along x, giving 100 - 7 and 100 + 7; the view axis along y gives 200 -
    // 10, and the up axis along z gives 300 + 10.
    EXPECT_NEAR(box.GetMin().x, 93, 1e-4);
    EXPECT_NEAR(box.GetMax().x, 107, 1e-4);
    EXPECT_NEAR(box.GetMin().y, 190, 1e-4);
    EXPECT_NEAR(box.GetMax().z, 310, 1e-4);
  }
}

TEST(Camera, PickedByItsIconOutsideItsOwnView) {
  TCamera camera(nullptr);
  SceneFixture f;
  camera.GetObjectAtTime(&f.info, 0);  // mode 1, one key: the identity, looking along +z
  struct Case {
    EViewType view;
    VECTEUR origin;
    double t;  // < 0: no hit
  } const cases[] = {
      // Box faces are tried in a fixed order and the first one met wins: the
      // lens box's face at view 0, then the body's face at view -8.
      {ViewTop, {0, 0, 100}, 100},
      {ViewTop, {8, 0, 100}, 108},
      {ViewTop, {8, 12, 100}, -1},
      {ViewCamera, {0, 0, 100}, -1},
  };
  for (const auto& c : cases) {
    TDrawInfo info;
    info.viewType = c.view;
    Ray r;
    r.origin = c.origin;
    r.direction = {0, 0, -1};
    double t = 200000;
    VECTEUR p, n;
    BasicObject* hit = camera.FindNearestIntersection(&r, &info, t, p, n);
    EXPECT_EQ(hit != nullptr, c.t >= 0) << c.origin.x << " " << c.origin.y << " view " << c.view;
    // The distance is compared only for a hit; for a miss the expected value is just a marker.
    if (hit) {
      EXPECT_NEAR(t, c.t, 1e-4);
    }
  }
}

}  // namespace
