/*
 * Checks the primary rays that optique and LaunchARay produce, by comparing them with angles and
 * lens points worked out independently in each test. A fixture builds one turned camera with its
 * scene and context and writes the picture size and sampling flags into the shared environment,
 * which both functions read. Tests of the bare lens call optique with positions measured from the
 * centre; tests of depth of field call LaunchARay with pixel positions and often use optique's ray
 * as the pinhole reference. Blur and focus reach the rays through the context, so it is refreshed
 * after the camera's values change.
 */
#include "engine/render/camera_rays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/camera_test_support.h"
#include "runtime/kor_random.h"

namespace {

// Taking atan2 of the cross and dot products stays accurate near 0 and pi, where an arc cosine
// loses digits, and needs no unit vectors. The result lies between 0 and pi.
double Angle(const VECTEUR& a, const VECTEUR& b) {
  return std::atan2(Length(Cross(a, b)), Dot(a, b));
}

// A turned camera away from the origin, its scene and context; the render
// settings are restored afterwards.
struct RayFixture : SceneFixture {
  TCamera camera;
  TEnvironment& env = EngineEnvironment();
  // A copy, not a reference, and initialised before the constructor body runs, so it holds the
  // settings as they were before the fixture changes them.
  const TEnvironment saved = env;
  explicit RayFixture(float focal = 17.5f, int width = 640, int height = 480) {
    camera.focal = focal;
    camera.center = {120, -40, 35};
    BuildRotationMatrix(camera.forward, 20, -35, 130);
    camera.inverse = camera.forward;
    // The inverse and the view axis are derived from forward, so they must be set again whenever
    // forward changes.
    camera.inverse.Invert();
    camera.normal = View();
    objects.Add(&camera);
    env.OutputWidth = width;
    env.OutputHeight = height;
    env.RenderIntoMainView = 0;
    // With all three flags off a blurred camera uses the random lens pattern; a test that wants
    // the stratified one switches it on.
    env.quality.antialiasSuperior = 0;
    env.quality.superSampling = 0;
    env.quality.depthOfField = 0;
    info.zoom = 1;
    GetActiveCamera(&info);
  }
  ~RayFixture() {
    // The camera is a member and dies before the object list in the base class, so it leaves the
    // list while it is still alive.
    objects.Detach(0);
    env = saved;
  }
  VECTEUR View() const { return camera.forward * VECTEUR{0, 0, 1}; }
  VECTEUR Side() const { return camera.forward * VECTEUR{1, 0, 0}; }
  VECTEUR Up() const { return camera.forward * VECTEUR{0, 1, 0}; }
  void Blur(float blur, float focus) {
    camera.blur = blur;
    camera.focus = focus;
    GetActiveCamera(&info);
  }
};

TEST(CameraRays, ThePictureCentreLooksExactlyAlongTheViewAxis) {
  const int sizes[][2] = {{640, 480}, {641, 481}, {1, 1}, {2, 3}};
  for (auto [w, h] : sizes) {
    RayFixture f(17.5f, w, h);
    Ray ray;
    // LaunchARay subtracts the halved size, rounded down, and then 1. For a width of 641 the
    // position is 321, and 321 - 320 - 1 = 0, so odd sizes hit the centre exactly too.
    LaunchARay(&ray, static_cast<float>(w / 2 + 1), static_cast<float>(h / 2 + 1), &f.info);
    EXPECT_EQ(ray.direction, f.View()) << w << "x" << h;
    EXPECT_EQ(ray.origin, f.camera.center);
    EXPECT_EQ(ray.level, 1);
    EXPECT_EQ(ray.weight, 1.0f);
    EXPECT_EQ(ray.contribution, 1.0f);
    EXPECT_EQ(ray.travelled, 0.0f);
    EXPECT_TRUE(f.info.rendering);
  }
}

TEST(CameraRays, PerspectiveAnglesFollowTheFilm) {
  // Film 36 wide at focal x width x zoom: a point r pixels from the centre
  // is atan(18 r / (focal W zoom)) off the view axis, and the picture edges
  // span 2 atan(9 / focal) at zoom 1.
  const float focals[] = {8, 17.5f, 50, 5000};
  const int widths[] = {2, 640, 1001};
  // At focal 17.5 and width 640 the edge is 320 pixels out: 18 x 320 / (17.5 x 640) = 0.514, or
  // 27.2 degrees, so the edges lie 54.4 degrees apart. The width cancels out.
  for (float focal : focals)
    for (int w : widths) {
      RayFixture f(focal, w, w);
      Ray left, right;
      optique(w / 2.0f, 0, static_cast<float>(w), &left, &f.info);
      optique(-w / 2.0f, 0, static_cast<float>(w), &right, &f.info);
      EXPECT_NEAR(Angle(left.direction, right.direction), 2 * std::atan(9.0 / focal), 1e-6) << focal << " " << w;
      // The positive x of the picture runs against the side axis.
      EXPECT_LT(Dot(left.direction, f.Side()), 0);
      for (float zoom : {0.5f, 1.0f, 3.0f}) {
        f.info.zoom = zoom;
        const float x = 0.3f * w, y = -0.2f * w;
        Ray ray;
        optique(x, y, static_cast<float>(w), &ray, &f.info);
        const double r = std::hypot(x, y);
        EXPECT_NEAR(Angle(ray.direction, f.View()), std::atan(18 * r / (focal * w * zoom)), 1e-6);
        EXPECT_NEAR(Length(ray.direction), 1, 1e-6);
        EXPECT_LT(Dot(ray.direction, f.Up()), 0);  // y below the centre looks down
      }
    }
}

TEST(CameraRays, TheRenderOffsetShiftsEveryPicturePosition) {
  const float offsets[][2] = {{0, 0}, {3.5f, 0}, {0, -12}, {-7.25f, 40}};
  for (auto [ox, oy] : offsets) {
    RayFixture f;
    Ray shifted, plain;
    f.scene.renderOffsetX = ox;
    f.scene.renderOffsetY = oy;
    LaunchARay(&shifted, 100, 200, &f.info);
    // The offset is added to the picture position before the lens is applied, so clearing it and
    // moving the pixel by the same amount must give the same ray.
    f.scene.renderOffsetX = f.scene.renderOffsetY = 0;
    LaunchARay(&plain, 100 + ox, 200 + oy, &f.info);
    EXPECT_TRUE(shifted.direction.ApproxEqual(plain.direction)) << ox << " " << oy;
  }
}

TEST(CameraRays, PanoramaSpreadsTheAngleOverTheWidthOnlyInARender) {
  const int w = 720;
  RayFixture f(17.5f, w, 360);
  f.scene.panoramicView = 1;
  // optique reads this flag but does not set it, unlike LaunchARay, so the panorama needs it set
  // by hand.
  f.info.rendering = true;
  // The scene's own panoramic angle is left as it is and has to be a full turn: over 720 pixels
  // that makes half a degree each.
  const double k = 2 * 3.14159265358979 / w;
  // Both edges meet behind the camera.
  for (float x : {w / 2.0f, -w / 2.0f}) {
    Ray ray;
    optique(x, 0, static_cast<float>(w), &ray, &f.info);
    EXPECT_NEAR(Angle(ray.direction, f.View()), 3.14159265358979, 1e-6) << x;
  }
  // One pixel turns the ray by k, across and up alike.
  const float positions[][2] = {{0, 0}, {100, 0}, {-250, 0}, {0, 50}};
  for (auto [x, y] : positions) {
    Ray a, across, up;
    optique(x, y, static_cast<float>(w), &a, &f.info);
    optique(x + 1, y, static_cast<float>(w), &across, &f.info);
    optique(x, y + 1, static_cast<float>(w), &up, &f.info);
    // Off the horizon a step across turns the ray by less than k: at y = 50 it is raised 25
    // degrees, and the step shrinks to about cos 25 = 0.91 of k.
    if (y == 0) {
      EXPECT_NEAR(Angle(a.direction, across.direction), k, 1e-6);
    }
    if (x == 0) {
      EXPECT_NEAR(Angle(a.direction, up.direction), k, 1e-6);
    }
  }
  // Into the main wireframe view, or outside a render: the perspective lens.
  Ray panorama, perspective, reference;
  optique(200, 0, static_cast<float>(w), &panorama, &f.info);
  f.scene.panoramicView = 0;
  optique(200, 0, static_cast<float>(w), &reference, &f.info);
  f.scene.panoramicView = 1;
  // The two lenses must differ here, or the equalities below would prove nothing. At x = 200 the
  // panorama turns 100 degrees, the perspective lens about 16.
  EXPECT_FALSE(panorama.direction.ApproxEqual(reference.direction));
  f.env.RenderIntoMainView = 1;
  optique(200, 0, static_cast<float>(w), &perspective, &f.info);
  EXPECT_EQ(perspective.direction, reference.direction);
  // Put back so that the last case depends on the rendering flag alone.
  f.env.RenderIntoMainView = 0;
  f.info.rendering = false;
  optique(200, 0, static_cast<float>(w), &perspective, &f.info);
  EXPECT_EQ(perspective.direction, reference.direction);
}

// Every sampling setting that could choose a lens pattern.
void ForEachSampling(RayFixture& f, const std::function<void()>& check) {
  // The bits of s are the three flags. Odd values and 6 select the stratified pattern; 0, 2 and 4
  // select the random one.
  for (int s = 0; s < 8; ++s) {
    f.env.quality.antialiasSuperior = s & 1;
    f.env.quality.superSampling = (s >> 1) & 1;
    f.env.quality.depthOfField = (s >> 2) & 1;
    check();
  }
}

TEST(CameraRays, APinholeOrAFocusAtTheEyeKeepsTheRayOfTheLens) {
  const float lenses[][2] = {{0, 100}, {0.1f, 0}, {0.1f, -50}};
  for (auto [blur, focus] : lenses) {
    RayFixture f;
    f.Blur(blur, focus);
    ForEachSampling(f, [&] {
      Ray launched, direct;
      LaunchARay(&launched, 123.25f, 77.5f, &f.info);
      // 321 and 241 are half of 640 and 480 plus 1, the shift LaunchARay applies itself. These
      // fractions are exact in binary, so the rays can be compared for equality.
      optique(123.25f - 321, 77.5f - 241, 640, &direct, &f.info);
      EXPECT_EQ(launched.origin, direct.origin) << blur << " " << focus;
      EXPECT_EQ(launched.direction, direct.direction) << blur << " " << focus;
    });
  }
}

TEST(CameraRays, EveryLensRayPassesThroughTheFocusPoint) {
  const float lenses[][2] = {{0.1f, 100}, {0.5f, 7}, {0.02f, 3000}};
  for (auto [blur, focus] : lenses) {
    RayFixture f;
    f.Blur(blur, focus);
    ForEachSampling(f, [&] {
      for (int i = 0; i < 20; ++i) {
        // Steps with uneven fractions give the stratified pattern a different lens point for
        // nearly every ray.
        const float px = 10 + 31.37f * i, py = 400 - 17.71f * i;
        Ray pinhole, ray;
        optique(px - 321, py - 241, 640, &pinhole, &f.info);
        LaunchARay(&ray, px, py, &f.info);
        const VECTEUR focusPoint = pinhole.origin + static_cast<double>(focus) * pinhole.direction;
        // The direction has unit length, so walking exactly this distance ends at the focus point
        // only if the ray is aimed at it.
        const double s = Length(focusPoint - ray.origin);
        const VECTEUR reached = ray.origin + s * ray.direction;
        EXPECT_LT(Length(reached - focusPoint), 1e-6 * Length(focusPoint) + 1e-4) << blur << " " << i;
        // The lens is a disc of radius focal x blur (the stratified pattern
        // reaches sqrt 2 times further).
        EXPECT_LE(Length(ray.origin - f.camera.center), std::sqrt(2.0) * 17.5 * blur * (1 + 1e-6));
        // The lens lies in the plane through the eye at right angles to the view axis, so the
        // origin may slide sideways but not forward.
        EXPECT_NEAR(Dot(ray.origin - f.camera.center, f.View()), 0, 1e-4);
      }
    });
  }
}

TEST(CameraRays, RandomLensPointsAreTwoDrawsOfTheSharedSequence) {
  RayFixture f;
  f.Blur(0.2f, 150);
  const double lens = 17.5 * 0.2;
  for (int seed : {1, 77, 30000}) {
    KorSrand(seed);
    // Reads ahead the two numbers LaunchARay will draw, then reseeds so that it gets the same
    // ones. The order matters: the first gives the angle, the second the radius.
    const int a = KorRand(), b = KorRand();
    KorSrand(seed);
    Ray ray;
    LaunchARay(&ray, 50.5f, 60.25f, &f.info);
    const double theta = a * 0.00019175339082219803, r = std::sqrt(b * 3.05185e-5);
    // lens and 1 / lens cancel out, because lensU and lensV already carry the lens radius.
    const VECTEUR expected = f.camera.center + r * lens * (std::cos(theta) * f.info.lensU * (1 / lens) +
                                                           std::sin(theta) * f.info.lensV * (1 / lens));
    EXPECT_LT(Length(ray.origin - expected), 1e-5) << seed;
    EXPECT_LE(Length(ray.origin - f.camera.center), lens * (1 + 1e-6));
  }
}

TEST(CameraRays, StratifiedLensPointsFollowTheSubPixelPosition) {
  RayFixture f;
  f.Blur(0.1f, 100);
  f.env.quality.antialiasSuperior = 1;
  const double lens = 17.5 * 0.1;
  const float fractions[][2] = {{0, 0}, {0.25f, 0}, {0, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.125f}, {0.5f, 0.875f}};
  for (auto [fx, fy] : fractions) {
    Ray here, elsewhere;
    LaunchARay(&here, 200 + fx, 100 + fy, &f.info);
    // Another pixel with the same fractions must land on the same lens point, since only the
    // sub-pixel part enters the pattern.
    LaunchARay(&elsewhere, 17 + fx, 333 + fy, &f.info);
    const VECTEUR offset = here.origin - f.camera.center;
    EXPECT_TRUE(offset.ApproxEqual(elsewhere.origin - f.camera.center)) << fx << " " << fy;
    // Radius sqrt(2 fy) of the lens radius, angle 4 pi fx from the up axis.
    const double r = std::sqrt(2.0 * fy), theta = 4 * 3.14159265358979 * fx;
    // For fractions 0.25 and 0.5 the radius factor is 1 and the angle pi, so the origin moves by
    // exactly minus lensU.
    const VECTEUR expected = r * (std::cos(theta) * f.info.lensU + std::sin(theta) * f.info.lensV);
    EXPECT_LT(Length(offset - expected), 1e-5 * lens) << fx << " " << fy;
    // A zero vertical fraction gives radius 0, so the origin stays at the eye whatever the angle.
    if (fy == 0) {
      EXPECT_EQ(here.origin, f.camera.center);
    }
  }
}

TEST(CameraRays, TheSkipListIsRefilledFromTheObjectsAroundTheEye) {
  RayFixture f;
  Sph a, b;
  Ray ray;
  f.info.enclosingObjects->Add(&a);
  f.info.enclosingObjects->Add(&b);
  LaunchARay(&ray, 10, 10, &f.info);
  ASSERT_TRUE(ray.skipList);
  ASSERT_EQ(ray.skipList->Count(), 2);
  {
    // The launch above has already given the ray its list, so a hundred refills of the same size
    // must reuse that storage.
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i) LaunchARay(&ray, 10.0f + i, 10, &f.info);
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(ray.skipList->Count(), 2);
  // With nothing around the eye the ray drops its list altogether instead of keeping an empty one.
  f.info.enclosingObjects->Flush();
  LaunchARay(&ray, 10, 10, &f.info);
  EXPECT_FALSE(ray.skipList);
}

}  // namespace
