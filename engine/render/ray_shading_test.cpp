#include "engine/render/ray_shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/foundation/impact_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/render/sky_colour.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/solid_fixtures.h"
#include "runtime/kor_random.h"

namespace {

// m x U + the integral of A exp(-k (z0 + s t - H0)) over 0..d, by Simpson's
// rule in double: the fog a ray gathers over the altitude profile it is
// assumed to follow.
double FogBySimpson(double z0, double dx, double dy, double dz, double d, double U, double A, double H0, double k) {
  const double h = std::sqrt(dx * dx + dy * dy);
  const double s = dz / h;
  const double m = (0.21862956 * d + 0.0095801063) / (0.00014475205 * d + 1.0);
  const int n = 20000;
  const double step = d / n;
  auto f = [&](double t) { return A * std::exp(-k * (z0 + s * t - H0)); };
  double sum = f(0) + f(d);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * f(i * step);
  return m * U + sum * step / 3;
}

double UniformTerm(double d) { return (0.21862956 * d + 0.0095801063) / (0.00014475205 * d + 1.0); }

class RayShadingTest : public ShadingTest {
 protected:
  RayShadingTest() {
    scene.FogDensity = 0;
    scene.HazeDensity = 0;
    scene.ambientLightBalance = 0;
    scene.ambientLightColour = {1, 1, 1};
    MakeOneColour(material, Rgb(200, 100, 50));
    materials.Add(&material);
  }
  ~RayShadingTest() override { materials.Flush(); }

  // The render's tree over objects; the test owns the objects.
  void Build(std::initializer_list<TObject3D*> objects) {
    owned.clear();
    ObjectsList list;
    for (TObject3D* o : objects) {
      owned.emplace_back(o);
      list.Add(o);
    }
    root = std::make_unique<TBoundingVolume>(&list);
    root->SeparateUnboundeds();
    info.root = root.get();
  }

  // The shaded colour and transparency of ray's hit, straight from the
  // material, with the distance travelled as the tracer sets it.
  float ShadeDirectly(const Ray& ray, CLRINT& colour, double& t) {
    Ray copy = ray;
    ImpactInfo impact;
    TObject3D* object = nullptr;
    t = FindNearestHit(&copy, &info, 200000, impact.worldPoint, impact.objectPoint, impact.worldNormal,
                       impact.objectNormal, object);
    EXPECT_NE(object, nullptr);
    copy.travelled = static_cast<float>(t);
    return material.ExtraireAspect(impact, static_cast<float>(t), &copy, colour, &global, &info, object, 0);
  }

  Texture material;
  std::vector<std::unique_ptr<TObject3D>> owned;
  std::unique_ptr<TBoundingVolume> root;
};

// The sphere x^2/a^2 + y^2/b^2 + z^2/c^2 = 1 turned and moved: the world
// normal at the hit is the normalised gradient of its implicit function,
// worked out from the object-to-world matrix inverted here, and the hit lies
// on it. The object point is the unit-sphere point scaled by the axes.
TEST_F(RayShadingTest, HitsOnATurnedEllipsoidLieOnItWithItsGradientAsNormal) {
  auto* e = new Sph;
  e->Scale(3, 1.5f, 0.75f, nullptr, false);
  e->Rotate(30, 20, 50, nullptr, false);
  e->MoveTo(2, -1, 4, nullptr);
  Build({e});
  const Matrix& F = e->forward;
  ASSERT_NE(F.m[0][1], 0) << "the ellipsoid is turned";
  // The inverse by cofactors, in double.
  double a[3][3], inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = F.m[i][j];
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
    }
  const VECTEUR c = e->center;
  auto local = [&](const VECTEUR& w) {
    const VECTEUR v = w - c;
    return VECTEUR{inv[0][0] * v.x + inv[0][1] * v.y + inv[0][2] * v.z,
                   inv[1][0] * v.x + inv[1][1] * v.y + inv[1][2] * v.z,
                   inv[2][0] * v.x + inv[2][1] * v.y + inv[2][2] * v.z};
  };
  auto implicit = [&](const VECTEUR& w) {
    const VECTEUR q = local(w);
    return Dot(q, q) - 1;
  };
  KorSrand(7);
  auto uniform = [] { return KorRand() / 32767.0 * 2 - 1; };
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    const VECTEUR from = c + Normalized(VECTEUR{uniform(), uniform(), uniform()}) * 10.0;
    const VECTEUR aim = c + VECTEUR{uniform(), uniform(), uniform()} * 0.5;
    Ray ray = RayFrom(from, Normalized(aim - from));
    VECTEUR wp, op, wn, on;
    TObject3D* hit = nullptr;
    const double t = FindNearestHit(&ray, &info, 200000, wp, op, wn, on, hit);
    ASSERT_EQ(hit, e);
    EXPECT_NEAR(Length(wp - (from + t * ray.direction)), 0, 1e-9);
    EXPECT_NEAR(implicit(wp), 0, 1e-4);
    const double h = 1e-6;
    const VECTEUR grad{(implicit(wp + VECTEUR{h, 0, 0}) - implicit(wp - VECTEUR{h, 0, 0})) / (2 * h),
                       (implicit(wp + VECTEUR{0, h, 0}) - implicit(wp - VECTEUR{0, h, 0})) / (2 * h),
                       (implicit(wp + VECTEUR{0, 0, h}) - implicit(wp - VECTEUR{0, 0, h})) / (2 * h)};
    EXPECT_GT(Dot(wn, Normalized(grad)), 1 - 1e-6);
    EXPECT_NEAR(Length(wn), 1, 1e-12);
    const VECTEUR q = local(wp);
    auto column = [&](int j) { return std::sqrt(a[0][j] * a[0][j] + a[1][j] * a[1][j] + a[2][j] * a[2][j]); };
    EXPECT_NEAR(op.x, q.x * column(0), 1e-4);
    EXPECT_NEAR(op.y, q.y * column(1), 1e-4);
    EXPECT_NEAR(op.z, q.z * column(2), 1e-4);
    const VECTEUR scaledNormal = Normalized(VECTEUR{q.x * column(0), q.y * column(1), q.z * column(2)});
    EXPECT_GT(Dot(on, scaledNormal), 1 - 1e-5);
  }
}

// A plane's object point stays in its own unit axes (its picture and
// functions span the square whatever its size); a solid's is scaled.
TEST_F(RayShadingTest, PlanesKeepTheirUnscaledObjectPoint) {
  auto* plane = new TPlane;
  plane->Scale(4, 2, 1, nullptr, false);
  auto* box = new TCube;
  box->Scale(4, 2, 1, nullptr, false);
  box->MoveTo(300, 0, 0, nullptr);
  Build({plane, box});
  struct Case {
    VECTEUR from;
    TObject3D* object;
    VECTEUR objectPoint;
  };
  const Case cases[] = {
      {{3, 5, 10}, plane, {0.75, 2.5, 0}},
      {{-20, 1, 10}, plane, {-5, 0.5, 0}},
      {{303, 1, 10}, box, {3, 1, 1}},  // on the top face of the unit cube, scaled back
  };
  for (const Case& c : cases) {
    Ray ray = RayFrom(c.from, {0, 0, -1});
    VECTEUR wp, op, wn, on;
    TObject3D* hit = nullptr;
    ASSERT_GT(FindNearestHit(&ray, &info, 200000, wp, op, wn, on, hit), 0);
    EXPECT_EQ(hit, c.object);
    EXPECT_NEAR(op.x, c.objectPoint.x, 1e-6);
    EXPECT_NEAR(op.y, c.objectPoint.y, 1e-6);
    EXPECT_NEAR(op.z, c.objectPoint.z, 1e-6);
    EXPECT_NEAR(wn.z, 1, 1e-12);
    EXPECT_NEAR(on.z, 1, 1e-12);
  }
}

TEST_F(RayShadingTest, NothingToHitOrNoTreeIsNoHit) {
  Ray ray = RayFrom({0, 0, 0}, {1, 0, 0});
  VECTEUR wp, op, wn, on;
  TObject3D* hit = reinterpret_cast<TObject3D*>(&ray);  // any stale value
  EXPECT_EQ(FindNearestHit(&ray, &info, 200000, wp, op, wn, on, hit), 0);
  EXPECT_EQ(hit, nullptr);
  Build({SphereAt(VECTEUR{0, 10, 0}, 1)});
  hit = reinterpret_cast<TObject3D*>(&ray);
  EXPECT_EQ(FindNearestHit(&ray, &info, 200000, wp, op, wn, on, hit), 0);
  EXPECT_EQ(hit, nullptr);
}

// The infinite plane answers in scene axes: its normal is kept as it is.
TEST_F(RayShadingTest, AnInfinitePlaneKeepsItsOwnNormal) {
  auto* plane = new InfinitePlane;
  plane->Rotate(25, -10, 40, nullptr, false);
  plane->MoveTo(0, 0, -5, nullptr);
  Build({plane});
  Ray ray = RayFrom({0.5, 0.25, 10}, Normalized(VECTEUR{0.1, -0.2, -1}));
  VECTEUR wp, op, wn, on;
  TObject3D* hit = nullptr;
  ASSERT_GT(FindNearestHit(&ray, &info, 200000, wp, op, wn, on, hit), 0);
  EXPECT_EQ(hit, plane);
  EXPECT_NEAR(wn.x, plane->normal.x, 1e-15);
  EXPECT_NEAR(wn.y, plane->normal.y, 1e-15);
  EXPECT_NEAR(wn.z, plane->normal.z, 1e-15);
  EXPECT_NEAR(Dot(wp - plane->center, plane->normal), 0, 1e-9);
}

TEST(AltitudeFog, MatchesTheIntegralAlongTheRay) {
  struct Case {
    double z0, dx, dy, dz, d, U, A, H0, k;
  };
  const Case cases[] = {
      {0, 1, 0, 0.1, 500, 1.0 / 1400, 0.001, 0, 0.01},       // climbing into thinner fog
      {100, 0.6, 0.8, -0.05, 1500, 1.0 / 1400, 0.002, 0, 0.01},  // descending into thicker
      {-50, 0, 1, 0.3, 800, 0, 0.0005, 20, -0.004},          // k < 0: fog gathers up high
      {300, -1, 0.5, -0.2, 1000, 0.001, 0.003, 100, -0.002},
      {10, 0.2, -0.9, 1.5, 90, 0.0001, 0.05, 0, 0.05},        // steep
      {0, 1, 1, 0.1, 5000, 0, 0.0002, 0, 0.003},
  };
  TDrawInfo draw;
  TPaysage scene;
  draw.scene = &scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z0 " << c.z0 << " dz " << c.dz << " k " << c.k);
    scene.FogDensity = static_cast<float>(c.U);
    scene.AltitudeFogDensity = static_cast<float>(c.A);
    scene.AltitudeFogAltitude = static_cast<float>(c.H0);
    scene.AltitudeFogFalloff = static_cast<float>(c.k);
    const double want = FogBySimpson(c.z0, c.dx, c.dy, c.dz, c.d, scene.FogDensity, scene.AltitudeFogDensity,
                                     scene.AltitudeFogAltitude, scene.AltitudeFogFalloff);
    const double got = AltitudeFog(static_cast<float>(c.z0), c.dx, c.dy, c.dz, static_cast<float>(c.d), &draw);
    EXPECT_NEAR(got, want, 1e-3 * want);
  }
}

// The branches the integral does not reach: no falloff, a nearly level ray
// (constant density along it), saturation, and a vertical ray, whose slope
// is taken as dz x 1e8 so that it never counts as level.
TEST(AltitudeFog, BranchesOffTheIntegral) {
  TDrawInfo draw;
  TPaysage scene;
  draw.scene = &scene;
  scene.FogDensity = 0.002f;
  const double U = scene.FogDensity;
  struct Case {
    const char* what;
    float z0;
    double dx, dy, dz;
    float d, A, H0, k;
    double want;
  };
  const double m400 = UniformTerm(400);
  const Case cases[] = {
      {"no falloff", 5, 1, 0, 0.5, 400, 0.3f, 0, 0, m400 * U},
      {"level", 20, 0.6, 0.8, 0.00001, 400, 0.01f, 0, 0.002f,
       FogBySimpson(20, 0.6, 0.8, 0.00001, 400, U, 0.01f, 0, 0.002f)},
      {"end of the ray past saturation", 0, 1, 0, -1, 400, 0.01f, 0, 0.2f, 100},
      {"origin past saturation", -300, 1, 0, 0.5, 400, 0.01f, 0, 0.2f, 100},
      {"vertical, up", 0, 0, 0, 1, 400, 0.01f, 0, 0.001f, m400 * U + 0.01f / (0.001f * 1e8)},
      {"vertical, down", 0, 0, 0, -1, 400, 0.01f, 0, 0.001f, 100},
      // Without altitude fog only the uniform fog remains, whatever k.
      {"no altitude fog, saturated end", 0, 1, 0, -1, 400, 0, 0, 0.2f, m400 * U},
      {"no altitude fog, saturated origin", -300, 1, 0, 0.5, 400, 0, 0, 0.2f, m400 * U},
      {"no altitude fog, level", 0, 1, 0, 0, 400, 0, 0, 0.2f, m400 * U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.AltitudeFogDensity = c.A;
    scene.AltitudeFogAltitude = c.H0;
    scene.AltitudeFogFalloff = c.k;
    EXPECT_NEAR(AltitudeFog(c.z0, c.dx, c.dy, c.dz, c.d, &draw), c.want, 1e-5 * std::max(1.0, c.want));
  }
}

TEST(HazeFactor, IsTheThicknessTimesTheDistance) {
  TDrawInfo draw;
  TPaysage scene;
  draw.scene = &scene;
  for (const float hz : {0.0f, 1.0f / 1200, 0.25f, -0.5f})
    for (const float x : {0.0f, 1.0f, 333.5f, 1e6f}) {
      scene.HazeDensity = hz;
      EXPECT_FLOAT_EQ(HazeFactor(x, &draw), hz * x) << hz << " " << x;
    }
}

TEST_F(RayShadingTest, ARayThatLeavesTheSceneTakesTheSkyAndKeepsItsDistance) {
  Build({SphereAt(VECTEUR{0, 10, 0}, 1)});
  scene.SkyColorMap.Flush();
  scene.SkyColorMap.Add(VALCLR{0, Rgb(10, 60, 200)});
  scene.FogDensity = 0.5f;  // never applied to the sky
  scene.HazeDensity = 0.5f;
  for (const bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    Ray ray = RayFrom({0, 0, 0}, Normalized(VECTEUR{1, 0, 0.2}));
    ray.shadowRay = shadow;
    ray.travelled = 17;
    CLRINT colour{1, 2, 3};
    EXPECT_EQ(ProcessARay(&ray, &info, 200000, colour, &global), 1e8);
    EXPECT_EQ(ray.travelled, 17);
    CLRINT sky;
    Ray same = ray;
    SkyColour(&same, sky, &global, &info);
    const CLRINT want = shadow ? CLRINT{255, 255, 255} : sky;
    EXPECT_EQ(colour.r, want.r);
    EXPECT_EQ(colour.g, want.g);
    EXPECT_EQ(colour.b, want.b);
    if (!shadow) {
      EXPECT_NE(sky.b, 255);
    }
  }
}

// A hit's shaded colour with the haze added, then blended with the fog, by
// hand; haze and fog colours map blue, green, red onto the colour's red,
// green, blue by name (the new-scene haze makes a swap show).
TEST_F(RayShadingTest, HazeThenFogOverTheShadedColour) {
  Build({SphereAt(VECTEUR{10, 0, 0}, 2)});
  scene.HazeColor = CLR{255, 150, 120};
  scene.FogColor = Rgb(30, 200, 90);
  struct Case {
    float transparency;
    float U, Hz;
  };
  const Case cases[] = {
      {0, 0, 0},     {0, 0, 0.2f},   {0, 0.3f, 0},   {0, 0.3f, 0.2f},   {0.5f, 0, 0.2f},
      {0.5f, 0.3f, 0}, {0.5f, 0.3f, 0.2f}, {1, 0.3f, 0.2f}, {0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "transparency " << c.transparency << " U " << c.U << " haze " << c.Hz);
    material.transparency.globalTransparency = c.transparency;
    material.transparency.refractionIndex = 1;
    scene.FogDensity = c.U;
    scene.HazeDensity = c.Hz;
    const Ray ray = RayFrom({0, 0, 0}, {1, 0, 0});
    CLRINT shaded;
    double t = 0;
    const double a = ShadeDirectly(ray, shaded, t);
    ASSERT_NEAR(t, 8, 1e-9);
    ASSERT_EQ(a, c.transparency) << "the share fog and haze leave";

    const double fog = std::min(1.0, UniformTerm(t) * c.U) * (1 - a);
    double haze = std::min(1.0, c.Hz * 0.25 * t);
    const double lum = std::min(1.0, (shaded.r * 0.5 + shaded.g * 0.35 + shaded.b * 0.15) / 255);
    haze = (1 - a) * haze * (1 - 0.8 * lum);
    auto channel = [&](double v, double hazeValue, double fogValue) {
      v = std::floor(v + hazeValue * haze);
      return std::floor((1 - fog) * v + fogValue * fog);
    };
    Ray traced = ray;
    CLRINT colour;
    EXPECT_NEAR(ProcessARay(&traced, &info, 200000, colour, &global), 8, 1e-9);
    EXPECT_NEAR(traced.travelled, 8, 1e-6);
    EXPECT_NEAR(colour.r, channel(shaded.r, 120, 30), 1);
    EXPECT_NEAR(colour.g, channel(shaded.g, 150, 200), 1);
    EXPECT_NEAR(colour.b, channel(shaded.b, 255, 90), 1);
    if (c.U == 0 && c.Hz == 0) {
      EXPECT_EQ(colour.r, shaded.r);
      EXPECT_EQ(colour.g, shaded.g);
      EXPECT_EQ(colour.b, shaded.b);
    }
  }
}

// Altitude fog past saturation fogs the ray fully; a shadow ray gets no
// atmosphere at all.
TEST_F(RayShadingTest, SaturatedFogAndShadowRays) {
  Build({SphereAt(VECTEUR{10, 0, 0}, 2)});
  scene.FogColor = Rgb(30, 200, 90);
  scene.AltitudeFogDensity = 0.01f;
  scene.AltitudeFogFalloff = 0.5f;
  scene.AltitudeFogAltitude = 1000;  // far above: e >= 40
  Ray ray = RayFrom({0, 0, 0}, {1, 0, 0});
  CLRINT colour;
  ProcessARay(&ray, &info, 200000, colour, &global);
  EXPECT_EQ(colour.r, 30);
  EXPECT_EQ(colour.g, 200);
  EXPECT_EQ(colour.b, 90);

  scene.HazeDensity = 1;
  Ray shadow = RayFrom({0, 0, 0}, {1, 0, 0});
  shadow.shadowRay = true;
  CLRINT fogged;
  EXPECT_NEAR(ProcessARay(&shadow, &info, 200000, fogged, &global), 8, 1e-9);
  scene.HazeDensity = 0;
  scene.AltitudeFogDensity = 0;
  Ray clear = RayFrom({0, 0, 0}, {1, 0, 0});
  clear.shadowRay = true;
  CLRINT plain;
  ProcessARay(&clear, &info, 200000, plain, &global);
  EXPECT_EQ(fogged.r, plain.r);
  EXPECT_EQ(fogged.g, plain.g);
  EXPECT_EQ(fogged.b, plain.b);
}

// Damaged amounts never wrap a channel: each store saturates.
TEST_F(RayShadingTest, OutOfRangeFogAndHazeSaturateTheChannels) {
  Build({SphereAt(VECTEUR{10, 0, 0}, 2)});
  scene.FogColor = Rgb(30, 200, 90);
  const Ray ray = RayFrom({0, 0, 0}, {1, 0, 0});
  CLRINT shaded;
  double t = 0;
  ShadeDirectly(ray, shaded, t);
  struct Case {
    float U, Hz;
  };
  for (const Case c : {Case{0, -1e6f}, Case{-1e6f, 0}, Case{-3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.U << " " << c.Hz);
    scene.FogDensity = c.U;
    scene.HazeDensity = c.Hz;
    const double fog = std::min(1.0, UniformTerm(t) * c.U);
    const double lum = std::min(1.0, (shaded.r * 0.5 + shaded.g * 0.35 + shaded.b * 0.15) / 255);
    const double haze = std::min(1.0, c.Hz * 0.25 * t) * (1 - 0.8 * lum);
    auto channel = [&](double v, double hazeValue, double fogValue) {
      v = std::clamp(std::floor(v + hazeValue * haze), 0.0, 65535.0);
      return std::clamp(std::floor((1 - fog) * v + fogValue * fog), 0.0, 65535.0);
    };
    Ray traced = ray;
    CLRINT colour;
    ProcessARay(&traced, &info, 200000, colour, &global);
    EXPECT_NEAR(colour.r, channel(shaded.r, 120, 30), 1);
    EXPECT_NEAR(colour.g, channel(shaded.g, 150, 200), 1);
    EXPECT_NEAR(colour.b, channel(shaded.b, 255, 90), 1);
  }
}

// A bad material index shades with material 0; with no material at all, or
// no scene, the hit is black and opaque.
TEST_F(RayShadingTest, ABadMaterialIndexShadesWithTheFirstMaterial) {
  Build({SphereAt(VECTEUR{10, 0, 0}, 2, 0), SphereAt(VECTEUR{0, 10, 0}, 2, 7)});
  Ray first = RayFrom({0, 0, 0}, {1, 0, 0});
  Ray bad = RayFrom({0, 0, 0}, {0, 1, 0});
  CLRINT want, got;
  ProcessARay(&first, &info, 200000, want, &global);
  ProcessARay(&bad, &info, 200000, got, &global);
  EXPECT_EQ(got.r, want.r);
  EXPECT_EQ(got.g, want.g);
  EXPECT_EQ(got.b, want.b);
  EXPECT_GT(want.r, 0);

  materials.Flush();
  Ray none = RayFrom({0, 0, 0}, {0, 1, 0});
  CLRINT black{9, 9, 9};
  EXPECT_NEAR(ProcessARay(&none, &info, 200000, black, &global), 8, 1e-9);
  EXPECT_EQ(black.r + black.g + black.b, 0);
  info.scene = nullptr;
  Ray noScene = RayFrom({0, 0, 0}, {0, 1, 0});
  black = {9, 9, 9};
  EXPECT_NEAR(ProcessARay(&noScene, &info, 200000, black, &global), 8, 1e-9);
  EXPECT_EQ(black.r + black.g + black.b, 0);
}

// A mesh of two materials: each triangle shades with its own, not with the
// first material the mixed index would fall back to.
TEST_F(RayShadingTest, AMixedMeshShadesEachTriangleWithItsOwnMaterial) {
  Texture second;
  MakeOneColour(second, Rgb(20, 180, 240));
  materials.Add(&second);
  auto* mesh = new TMesh(0);
  ASSERT_TRUE(mesh->AddFace3(VECFLOAT{10, -5, -5}, VECFLOAT{10, 5, -5}, VECFLOAT{10, 0, 5}, 0));
  ASSERT_TRUE(mesh->AddFace3(VECFLOAT{-5, 10, -5}, VECFLOAT{5, 10, -5}, VECFLOAT{0, 10, 5}, 1));
  mesh->PrepareFaceNormals();
  mesh->SplitIntoBlocs();
  ASSERT_EQ(mesh->GetTexture(), 0xFFFFFFFFu);  // mixed
  Build({mesh});
  CLRINT own, other;
  Ray toFirst = RayFrom({0, 0, 0}, {1, 0, 0});
  Ray toSecond = RayFrom({0, 0, 0}, {0, 1, 0});
  ProcessARay(&toFirst, &info, 200000, own, &global);
  ProcessARay(&toSecond, &info, 200000, other, &global);
  EXPECT_GT(own.r, own.b);      // the first material: orange
  EXPECT_GT(other.b, other.r);  // the second: blue
  materials.Flush();
  materials.Add(&material);
}

TEST_F(RayShadingTest, EveryCallCountsOneRay) {
  Build({SphereAt(VECTEUR{10, 0, 0}, 2)});
  ResetTracedRayCount();
  const VECTEUR directions[] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  int n = 0;
  for (const VECTEUR& d : directions)
    for (const bool shadow : {false, true}) {
      Ray ray = RayFrom({0, 0, 0}, d);
      ray.shadowRay = shadow;
      CLRINT colour;
      ProcessARay(&ray, &info, 200000, colour, &global);
      EXPECT_EQ(TracedRayCount(), static_cast<std::uint32_t>(++n));
    }
  ResetTracedRayCount();
  EXPECT_EQ(TracedRayCount(), 0u);
}

}  // namespace
