/*
 * Checks the four light kinds without a scene: construction, colour, power scaling, bounding box,
 * picking, camera tracking and the line counts of the icons. Expected values come from closed
 * formulas or numbers worked by hand, and several tests fill the outputs with markers first so
 * that an unwanted write shows up. Many of the numbers rest on the default power, cone and normal,
 * so changing a default means changing them here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/span.h"
#include "engine/test_support/recording_surface.h"

namespace {

// The direction is normalised because PickLightSphere assumes unit length; t is then a plain
// distance.
Ray UnitRay(VECTEUR origin, VECTEUR direction) {
  Ray r;
  r.origin = origin;
  r.direction = Normalized(direction);
  return r;
}

TEST(Lights, ConstructedAsTheirKind) {
  struct Case {
    std::unique_ptr<TLight> light;
    BasicObject::ObjectType type;
    const char* name;
  } cases[] = {
      {std::make_unique<TDirectionLight>(), BasicObject::TypeDirectionalLight, "Directional light"},
      {std::make_unique<TPointLight>(), BasicObject::TypePointLight, "Point light"},
      {std::make_unique<TSpotLight>(), BasicObject::TypeSpotLight, "Spot light"},
      {std::make_unique<TLaserLight>(), BasicObject::TypeLaserLight, "Laser light"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.light->type, c.type);
    EXPECT_STREQ(c.light->name, c.name);
    EXPECT_EQ(c.light->normal, (VECTEUR{0, 0, 1}));
    EXPECT_EQ(c.light->colour, (VECFLOAT{1, 1, 1}));
    EXPECT_EQ(c.light->GetTexture(), 0u);
    // Starting at -1 shows up a call that leaves either count unset.
    int objects = -1, lights = -1;
    c.light->GetNumberOfObjects(objects, lights);
    EXPECT_EQ(objects, 0);
    EXPECT_EQ(lights, 1);
    EXPECT_FALSE(c.light->IsInside(c.light->center, nullptr));
    // The caller owns the list, and a null ray still has to yield an empty list rather than a null
    // pointer.
    std::unique_ptr<SPANLIST> spans(c.light->FindAllIntersections(nullptr, nullptr));
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->GetItemsInContainer(), 0);
  }
}

// The colour along a ray whose angle to the spot's axis has cosine cs,
// against the cone's closed form: nothing outside, a linear ramp across the
// outer falloff part, full power inside.
TEST(Lights, LightColourOfEachKind) {
  TSpotLight spot;
  spot.colour = {1, 0.5f, 0.25f};
  const float cone = spot.coneCosine, inner = cone + (1 - cone) * spot.falloff, invDist = 0.01f;
  // The samples lie outside the cone, on its edge, just inside it, halfway up the ramp, around the
  // inner edge and on the axis.
  for (float cs : {0.5f, cone, cone + 0.001f, 0.5f * (cone + inner), inner - 0.0001f, inner, 0.99f, 1.0f}) {
    // The normal is (0, 0, 1) and the light measures the reversed ray against it, hence z = -cs.
    Ray r = UnitRay({}, {-std::sqrt(std::max(0.0f, 1 - cs * cs)), 0, -cs});
    VECFLOAT out{-1, -1, -1};
    const bool lit = spot.GetLightColour(&r, invDist, out);
    // Taken back from the normalised ray, so the expectation follows the direction really passed
    // in and not the nominal cs.
    const double rcs = -Dot(r.direction, spot.normal);
    const double ramp = std::clamp((rcs - cone) / (inner - cone), 0.0, 1.0);
    if (rcs <= cone) {
      EXPECT_FALSE(lit) << cs;
      EXPECT_EQ(out.x, -1) << "left untouched";
      continue;
    }
    ASSERT_TRUE(lit) << cs;
    // Power 100 at inverse distance 0.01 gives 1 at full strength; halfway up the ramp x is 0.5
    // and z is 0.125.
    EXPECT_NEAR(out.x, 100 * invDist * ramp, 1e-3) << cs;
    EXPECT_NEAR(out.z, 0.25 * 100 * invDist * ramp, 1e-3) << cs;
  }

  TPointLight point;
  Ray any = UnitRay({}, {0, 0, 1});
  VECFLOAT out;
  ASSERT_TRUE(point.GetLightColour(&any, 0.5f, out));
  EXPECT_FLOAT_EQ(out.y, 25);
  point.power = 0;
  EXPECT_FALSE(point.GetLightColour(&any, 0.5f, out));

  TDirectionLight sun;
  sun.colour = {0.2f, 0.3f, 0.4f};
  // A factor this small would all but erase a point light's colour; here it must have no effect.
  ASSERT_TRUE(sun.GetLightColour(&any, 1e-8f, out));
  EXPECT_EQ(out, sun.colour) << "no fall-off";

  TLaserLight laser;
  out = {7, 7, 7};
  EXPECT_FALSE(laser.GetLightColour(&any, 1, out));
  EXPECT_EQ(out, (VECFLOAT{7, 7, 7}));
}

TEST(Lights, PowerScalingIsSeparateFromTheObjectScale) {
  // With equal factors the mean scale is s itself: 0.02 * 0.1 = 0.002 is lifted to 0.01, 1e7 *
  // 1000 = 1e10 is cut to 1e8, and a NaN factor leaves 50 as it was.
  struct Case {
    float start, s;
    float expected;
  } const cases[] = {
      {50, 2, 100}, {50, 1, 50}, {0.02f, 0.1f, 0.01f}, {1e7f, 1000, 1e8f}, {50, NAN, 50},
  };
  for (const auto& c : cases) {
    TPointLight point;
    TSpotLight spot;
    point.power = spot.power = c.start;
    point.Scale(c.s, c.s, c.s);
    // The flag is set here, unlike for the point light, to show that it has no bearing on the
    // power.
    spot.Scale(c.s, c.s, c.s, true);
    EXPECT_FLOAT_EQ(point.power, c.expected) << c.start << " x " << c.s;
    EXPECT_FLOAT_EQ(spot.power, c.expected) << c.start << " x " << c.s;
  }
  // The object table's Scale keeps the power and the unit matrix.
  TPointLight point;
  // Through the base reference the call reaches the five-argument Scale, not the one that changes
  // the power.
  BasicObject& object = point;
  object.Scale(2, 3, 4, nullptr, false);
  EXPECT_EQ(point.power, 50);
  EXPECT_TRUE(point.forward.ApproxEqual(Matrix()));
}

TEST(Lights, BoxIsTheTurnedCubeOfHalfSize15) {
  TSpotLight light;
  light.center = {100, 0, 0};
  light.Rotate(0, 0, 45, nullptr, false);
  // A square of half size 15 turned by 45 degrees reaches about 21.2 along x and y, while z stays
  // at 15. Only the world box is shifted by the centre.
  const double r = 15 * std::sqrt(2.0);
  for (bool world : {true, false}) {
    TBoundingBox box;
    light.IncludeObjectInBox(box, true, world);
    const double cx = world ? 100 : 0;
    EXPECT_NEAR(box.GetMin().x, cx - r, 1e-4);
    EXPECT_NEAR(box.GetMax().x, cx + r, 1e-4);
    EXPECT_NEAR(box.GetMax().y, r, 1e-4);
    EXPECT_NEAR(box.GetMin().z, -15, 1e-4);
  }
}

// Rays along the normal at (x, y) pick the directional light only where all
// three crossed cubes overlap, checked against the squares' own inequalities.
TEST(Lights, DirectionalPickingNeedsAllThreeCubes) {
  TDirectionLight light;
  light.center = {10, 20, 30};
  TDrawInfo info;
  int picked = 0, missed = 0;
  for (double x = -12; x <= 12; x += 0.75)
    for (double y = -12; y <= 12; y += 0.75) {
      bool inside = true, nearEdge = false;
      for (int k = 0; k < 3; ++k) {
        const double a = k * 3.14159265358979 / 3;
        // Turning the point back by k * 60 degrees sets the square upright, so being inside is
        // just |pu| < 8 and |pv| < 8.
        const double pu = x * std::cos(a) + y * std::sin(a), pv = -x * std::sin(a) + y * std::cos(a);
        inside = inside && std::fabs(pu) < 8 && std::fabs(pv) < 8;
        // The icon turns its cubes by 0.5 and 0.866: points on an edge may go either way.
        nearEdge = nearEdge || std::fabs(std::fabs(pu) - 8) < 0.05 || std::fabs(std::fabs(pv) - 8) < 0.05;
      }
      if (nearEdge) continue;
      // The ray starts at z = 0 and the cubes begin at 30 - 8 = 22, the distance expected below.
      Ray r = UnitRay({10 + x, 20 + y, 0}, {0, 0, 1});
      double t = 200000;
      VECTEUR p, n;
      BasicObject* hit = light.FindNearestIntersection(&r, &info, t, p, n);
      EXPECT_EQ(hit != nullptr, inside) << x << " " << y;
      if (hit) {
        EXPECT_NEAR(t, 22, 1e-6);
        ++picked;
      } else {
        ++missed;
      }
    }
  // Both counts are checked so that the grid cannot pass while hardly testing one of the outcomes.
  EXPECT_GT(picked, 20);
  EXPECT_GT(missed, 20);
  // Through the middle of one arm only.
  Ray oneArm = UnitRay({17.5, 27.5, 0}, {0, 0, 1});
  // The offset (7.5, 7.5) is inside the first square, but 60 degrees on it gives 7.5 * 0.5 + 7.5 *
  // 0.866 = 10.2, past 8. t must keep its starting limit although the first cube was hit.
  double t = 200000;
  VECTEUR p, n;
  EXPECT_EQ(light.FindNearestIntersection(&oneArm, &info, t, p, n), nullptr);
  EXPECT_EQ(t, 200000);
}

TEST(Lights, PickingSpheresAndSpotBoxNeverWhileRendering) {
  TPointLight point;
  TLaserLight laser;
  TSpotLight spot;
  point.center = laser.center = spot.center = {0, 0, 0};
  TDrawInfo info;
  // A sphere met head-on from 100 away is hit at 100 - 8 = 92; 6 off the axis half the chord is
  // sqrt(64 - 36), and 8.5 off is a miss. The spot's box has its side at x = -5, hence 95.
  struct Case {
    TLight* light;
    VECTEUR origin, direction;
    double expected;  // < 0: no hit
  } const cases[] = {
      {&point, {-100, 0, 0}, {1, 0, 0}, 92},
      {&point, {-100, 6, 0}, {1, 0, 0}, 100 - std::sqrt(64.0 - 36)},
      {&point, {-100, 8.5, 0}, {1, 0, 0}, -1},
      {&point, {0, 0, 0}, {1, 0, 0}, 8},  // from inside: the farther root
      {&laser, {0, 0, -50}, {0, 0, 1}, 42},
      // The spot's box spans z -13.7 .. 14.3 and x, y -5 .. 5.
      {&spot, {-100, 0, 0}, {1, 0, 0}, 95},
      {&spot, {-100, 0, 14}, {1, 0, 0}, 95},
      {&spot, {-100, 0, -13}, {1, 0, 0}, 95},
      {&spot, {-100, 0, 15}, {1, 0, 0}, -1},
      {&spot, {-100, 0, -15}, {1, 0, 0}, -1},
      {&spot, {-100, 6, 0}, {1, 0, 0}, -1},
  };
  for (const auto& c : cases) {
    // Each case runs twice: with rendering set, even a direct hit must return null and leave t
    // alone.
    for (bool rendering : {false, true}) {
      info.rendering = rendering;
      Ray r = UnitRay(c.origin, c.direction);
      double t = 200000;
      // Picking a light reports no surface point or normal, so these markers must come back
      // unchanged.
      VECTEUR p{1, 2, 3}, n{4, 5, 6};
      BasicObject* hit = c.light->FindNearestIntersection(&r, &info, t, p, n);
      if (rendering || c.expected < 0) {
        EXPECT_EQ(hit, nullptr) << c.light->name << " " << c.origin.y << " " << c.origin.z;
        EXPECT_EQ(t, 200000);
      } else {
        EXPECT_EQ(hit, c.light) << c.light->name << " " << c.origin.y << " " << c.origin.z;
        EXPECT_NEAR(t, c.expected, 1e-6);
      }
      EXPECT_EQ(p, (VECTEUR{1, 2, 3}));
      EXPECT_EQ(n, (VECTEUR{4, 5, 6}));
    }
  }
}

TEST(Lights, DirectionalLightFollowsTheCamera) {
  // A new directional light takes the follow switch of the render settings.
  TEnvironment& env = EngineEnvironment();
  // The environment outlives this test, so the old value is put back after the loop; a failed
  // EXPECT does not leave the function early.
  const std::uint8_t saved = env.pointsAtCamera;
  for (std::uint8_t initial : {0, 1}) {
    env.pointsAtCamera = initial;
    EXPECT_EQ(TDirectionLight().pointsAtCamera, initial);
  }
  env.pointsAtCamera = saved;

  TCamera camera(nullptr);
  camera.center = {0, 0, 0};
  TDrawInfo info;
  info.camera = &camera;
  for (std::uint8_t follows : {0, 1}) {
    TDirectionLight light;
    light.pointsAtCamera = follows;
    light.MoveTo(30, 40, 0, &info);
    EXPECT_EQ(light.center, (VECTEUR{30, 40, 0}));
    // From (30, 40, 0) the camera lies 50 away, in direction (-30, -40, 0) / 50. A light that does
    // not follow keeps its default normal.
    const VECTEUR expected = follows ? VECTEUR{-0.6, -0.8, 0} : VECTEUR{0, 0, 1};
    EXPECT_NEAR(light.normal.x, expected.x, 1e-6);
    EXPECT_NEAR(light.normal.y, expected.y, 1e-6);
    EXPECT_NEAR(light.normal.z, expected.z, 1e-6);
    // The matrix stays a rotation whose third column is the normal.
    for (int j = 0; j < 3; ++j) {
      const VECTEUR cj{light.forward.m[0][j], light.forward.m[1][j], light.forward.m[2][j]};
      EXPECT_NEAR(Length(cj), 1, 1e-6);
    }
    EXPECT_NEAR(light.forward.m[0][2], light.normal.x, 1e-6);
    EXPECT_NEAR(light.forward.m[1][2], light.normal.y, 1e-6);
    if (!follows) continue;
    // Rotating keeps it at the same distance, looking at the camera.
    light.Rotate(0, 0, 90, &info, false);
    EXPECT_NEAR(Length(light.center - camera.center), 50, 1e-4);
    const VECTEUR toCamera = Normalized(camera.center - light.center);
    // A dot product of 1 between two unit vectors means that they point the same way.
    EXPECT_NEAR(Dot(toCamera, light.normal), 1, 1e-6);
  }
}

TEST(Lights, IconsUseTheirPensAndTheLaserDrawsNothing) {
  TCamera camera(nullptr);
  TDrawInfo info;
  info.camera = &camera;
  info.viewType = ViewTop;
  info.viewScale = 1;
  info.centreX = info.centreY = 200;
  // A plain top view: x and y map one to one around (200, 200), y is flipped and z is dropped.
  info.project = [](TDrawInfo* c, float& x, float& y, VECTEUR p) {
    x = static_cast<float>(c->centreX + p.x);
    y = static_cast<float>(c->centreY - p.y);
  };
  TDirectionLight sun;
  TPointLight point;
  TSpotLight spot;
  TLaserLight laser;
  // The sun has a shaft, 4 barbs, 6 hexagon sides and 6 rays; the point has 3 stars of 6 rays in
  // two pieces each; the spot has 6 spokes, two circles of 20 segments and 12 box edges. The
  // spot's second circle is drawn because its inner cosine, about 0.925, is below 0.99.
  struct Case {
    TLight* light;
    bool ghost, selected;
    int solid;
    int lines;
  } const cases[] = {
      {&sun, false, false, SolidPenId(0), 1 + 4 + 6 + 6},
      {&point, false, true, PenSelected, 3 * 12},
      {&spot, true, false, PenGhost, 6 + 20 + 20 + 12},
      {&laser, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    info.surface = &surface;
    // Selection has to be set before drawing, since the point's case expects the selected pen.
    c.light->Select(c.selected);
    c.light->DrawWireFrame(&info, c.ghost);
    int lines = 0;
    bool usedSolid = false;
    for (const auto& call : surface.Calls()) {
      if (call.kind == RecordingSurface::Kind::Line) ++lines;
      // Dotted pens are chosen during drawing too, so the check is only that the expected pen
      // appears among the calls.
      if (call.kind == RecordingSurface::Kind::Pen && call.a == c.solid) usedSolid = true;
    }
    EXPECT_EQ(lines, c.lines) << c.light->name;
    EXPECT_EQ(usedSolid, c.lines > 0) << c.light->name;
  }
}

}  // namespace
