#include "engine/geometry/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/view_preparation.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/recording_surface.h"

namespace {

struct SceneFixture {
  TPaysage scene;
  const BorrowedLists borrowed{scene};
  ObjectsList& objects = *scene.objects;
  TDrawInfo info;
};

TEST(GetActiveCamera, SceneCameraOrOneOwnedDefault) {
  TDrawInfo none;
  EXPECT_EQ(GetActiveCamera(&none), nullptr);
  EXPECT_EQ(GetActiveCamera(nullptr), nullptr);

  SceneFixture f;
  f.info.scene = &f.scene;
  TCamera* made = GetActiveCamera(&f.info);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetActiveCamera(&f.info), made) << "made once";
  EXPECT_EQ(f.info.camera, made);
  EXPECT_EQ(f.info.focal, 17.5f);
  EXPECT_EQ(f.info.focusDistance, 100);

  TCamera first(nullptr), second(nullptr);
  first.center = {1, 2, 3};
  first.focal = 25;
  first.blur = 0.1f;
  first.focus = 40;
  first.normal = {0, 0, 1};  // looking straight up
  f.objects.Add(&second);
  f.objects.AddAt(&first, 0);
  EXPECT_EQ(GetActiveCamera(&f.info), &first);
  EXPECT_EQ(f.info.cameraPosition, first.center);
  EXPECT_EQ(f.info.focal, 25);
  EXPECT_EQ(f.info.blur, 0.1f);
  EXPECT_EQ(f.info.focusDistance, 40);
  EXPECT_TRUE(f.info.rollOn);
  // The lens axes span the lens across the view, focal x blur long.
  const double lens = 25 * static_cast<double>(0.1f);
  EXPECT_NEAR(Length(f.info.lensU), lens, 1e-9);
  EXPECT_NEAR(Length(f.info.lensV), lens, 1e-9);
  EXPECT_NEAR(Dot(f.info.lensU, f.info.viewDirection), 0, 1e-9);
  EXPECT_NEAR(Dot(f.info.lensV, f.info.viewDirection), 0, 1e-9);
  EXPECT_NEAR(Dot(f.info.lensU, f.info.lensV), 0, 1e-9);
  f.objects.Flush();
}

// A camera at (0, -50, 10) looking along +y, set to a time so that its matrix
// agrees with its direction.
struct CameraView : SceneFixture {
  TCamera camera{nullptr};
  RecordingSurface surface;
  CameraView() {
    camera.SelectOrientationMode(nullptr, TCamera::FreeOrientation);
    camera.Rotate(90, 0, 180, nullptr, true);  // view +y, level
    camera.MoveTo(0, -50, 10, nullptr);
    camera.GetObjectAtTime(nullptr, 0);
    objects.Add(&camera);
    PreparerAffichage(&info, &scene, ViewCamera, {0, 0, 401, 301}, 1, 1.5f);
    info.surface = &surface;
  }
  ~CameraView() { objects.Flush(); }
};

TEST(ProjectPerspectiveView, ThroughTheCameraLens) {
  CameraView v;
  ASSERT_EQ(v.info.camera, &v.camera);
  ASSERT_NEAR(v.camera.ViewAxis().y, 1, 1e-6);
  ASSERT_NEAR(v.camera.SideAxis().x, -1, 1e-6);
  const double cx = v.info.centreX, cy = v.info.centreY;
  EXPECT_EQ(cx, 201);
  // A film 36 wide over the picture: m = (2 cx + 2) focal / (18 depth) zoom;
  // the side axis points left, the up axis up.
  struct Case {
    VECTEUR p;
  } const cases[] = {{{0, 50, 10}}, {{0, 0, 10}}, {{10, 50, 10}}, {{-20, 150, 40}}, {{3, -45, 8}}};
  for (const auto& c : cases) {
    float x = 0, y = 0;
    TransformationEcranExterne(&v.info, x, y, c.p);
    const double depth = c.p.y + 50, m = (2 * cx + 2) * 17.5 / (18 * depth) * 1.5;
    EXPECT_NEAR(x, cx + m * c.p.x, 1e-3) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(y, cy - m * (c.p.z - 10) - 1, 1e-3) << c.p.x << " " << c.p.y;
  }
  // Straight ahead: the middle of the picture, one row up.
  float x = 0, y = 0;
  TransformationEcranExterne(&v.info, x, y, {0, 1000, 10});
  EXPECT_FLOAT_EQ(x, 201);
  EXPECT_FLOAT_EQ(y, v.info.centreY - 1);
  // A point in the camera's own plane is off every view.
  for (const VECTEUR& p : {VECTEUR{30, -50, 10}, VECTEUR{0, -50, 10}, VECTEUR{0, -50, -40}}) {
    TransformationEcranExterne(&v.info, x, y, p);
    EXPECT_TRUE(std::fabs(x) > 10000 || std::fabs(y) > 10000) << p.x << " " << p.z;
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  }
  // So is everything for a context without camera.
  TDrawInfo bare;
  ProjectPerspectiveView(&bare, x, y, {0, 0, 0});
  EXPECT_GT(std::fabs(x), 10000);
}

TEST(ProjectPerspectiveView, SegmentsNextToTheEyeAreDropped) {
  struct Case {
    double nearDepth, farDepth;
    bool drawn;
  } const cases[] = {{4, 100, false}, {6, 100, true}, {5, 100, false}, {100, 6, true}, {-10, 100, false}};
  for (const auto& c : cases) {
    CameraView v;
    DrawClippedLine3D(&v.info, {1, -50 + c.nearDepth, 11}, {-1, -50 + c.farDepth, 9});
    EXPECT_EQ(!v.surface.Calls().empty(), c.drawn) << c.nearDepth << " " << c.farDepth;
  }
}

}  // namespace
