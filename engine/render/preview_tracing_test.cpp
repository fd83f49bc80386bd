#include "engine/render/preview_tracing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/foundation/impact_info.h"
#include "engine/foundation/ray_level_points.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/fonction3d.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"

namespace {

constexpr double kH = 0.6667f;  // the cube's half size, as the tracer holds it

using ShapeTest = std::function<bool(VECTEUR&, VECTEUR&, const VECTEUR&, const VECTEUR&, double&)>;

struct ShapeCase {
  const char* name;
  ShapeTest hit;
  std::function<bool(const VECTEUR&)> inside;
  // The outward gradient of the surface at a point on it; null when the shape
  // has a normal of its own (the cone).
  std::function<VECTEUR(const VECTEUR&)> outward;
};

std::vector<ShapeCase> Shapes() {
  return {
      {"cube", [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewCube(p, n, o, d, t, 0.6667f); },
       [](const VECTEUR& p) { return std::fabs(p.x) <= kH && std::fabs(p.y) <= kH && std::fabs(p.z) <= kH; },
       [](const VECTEUR& p) {
         const double a[3] = {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
         const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : (a[1] >= a[2] ? 1 : 2);
         VECTEUR n{0, 0, 0};
         (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = (axis == 0 ? p.x : axis == 1 ? p.y : p.z) > 0 ? 1 : -1;
         return n;
       }},
      {"sphere", [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewSphere(p, n, o, d, t, 1.0f); },
       [](const VECTEUR& p) { return Dot(p, p) <= 1; }, [](const VECTEUR& p) { return Normalized(p); }},
      {"marble", [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewSphere(p, n, o, d, t, 0.25f); },
       [](const VECTEUR& p) { return Dot(p, p) <= 0.25; }, [](const VECTEUR& p) { return Normalized(p); }},
      {"cylinder",
       [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewCylinder(p, n, o, d, t, 1.0f); },
       [](const VECTEUR& p) { return p.x * p.x + p.y * p.y <= 1 && std::fabs(p.z) <= kH; },
       [](const VECTEUR& p) {
         const double side = 1 - std::sqrt(p.x * p.x + p.y * p.y), cap = kH - std::fabs(p.z);
         return side < cap ? Normalized({p.x, p.y, 0}) : VECTEUR{0, 0, p.z > 0 ? 1.0 : -1.0};
       }},
      {"cone", [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewCone(p, n, o, d, t, 1.0f); },
       [](const VECTEUR& p) { return p.z >= -kH && p.z <= 1 && p.x * p.x + p.y * p.y <= 0.36 * (p.z - 1) * (p.z - 1); },
       nullptr},
      {"plane", [](auto& p, auto& n, auto& o, auto& d, auto& t) { return HitPreviewPlane(p, n, o, d, t); },
       [](const VECTEUR& p) { return p.z <= 0; }, [](const VECTEUR&) { return VECTEUR{0, 0, 1}; }},
  };
}

VECTEUR RandomDirection(std::mt19937& rng) {
  std::normal_distribution<double> g;
  return Normalized({g(rng), g(rng), g(rng)});
}

// The first change of the inside test along the ray, marched in steps of
// 0.002 up to 8 and refined by bisection to 1e-7; negative when none.
double MarchedDistance(const ShapeCase& shape, const VECTEUR& o, const VECTEUR& d) {
  const bool start = shape.inside(o + 0.00002 * d);
  double prev = 0.00002;
  for (double t = prev + 0.002; t < 8; prev = t, t += 0.002) {
    if (shape.inside(o + t * d) == start) continue;
    double a = prev, b = t;
    while (b - a > 1e-7) {
      const double m = (a + b) / 2;
      (shape.inside(o + m * d) == start ? a : b) = m;
    }
    return (a + b) / 2;
  }
  return -1;
}

// Every shape against marching along the ray with its inside test: rays from
// outside aimed near the centre, random rays from outside, and rays from
// inside. A grazing ray may cross a sliver thinner than the march step:
// then only the analytic test sees it, and its point lies on the surface.
TEST(PreviewShapes, DistancesAndPointsAgreeWithMarchingTheInsideTest) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const ShapeCase& shape : Shapes()) {
    int compared = 0, grazing = 0;
    for (int i = 0; i < 600; ++i) {
      VECTEUR o, d;
      if (i % 3 == 2) {
        do o = {u(rng), u(rng), u(rng)};
        while (!shape.inside(o));
        d = RandomDirection(rng);
      } else {
        o = 3.0 * RandomDirection(rng);
        d = i % 3 == 0 ? Normalized(VECTEUR{0.5 * u(rng), 0.5 * u(rng), 0.5 * u(rng)} - o) : RandomDirection(rng);
      }
      SCOPED_TRACE(testing::Message() << shape.name << " ray " << i);
      VECTEUR p, n;
      double t = -1;
      const bool hit = shape.hit(p, n, o, d, t);
      const double marched = MarchedDistance(shape, o, d);
      if (marched < 0) {
        if (hit && t < 7.9) {  // (the plane lies farther than the march along some rays)
          ++grazing;
          EXPECT_NE(shape.inside(p - 1e-6 * n), shape.inside(p + 1e-6 * n))
              << "a hit the march missed still lies on the surface";
        }
        continue;
      }
      ASSERT_TRUE(hit);
      ++compared;
      EXPECT_NEAR(t, marched, 1e-4);
      const VECTEUR at = o + t * d;
      EXPECT_NEAR(p.x, at.x, 1e-9);
      EXPECT_NEAR(p.y, at.y, 1e-9);
      EXPECT_NEAR(p.z, at.z, 1e-9);
    }
    EXPECT_GT(compared, 150) << shape.name;
    EXPECT_LT(grazing, 12) << shape.name;
  }
}

// The normals are the normalised gradients of the surfaces, turned to face
// the ray; the XY plane keeps (0, 0, 1) from both sides. The cone's side
// normal has the fixed slope components of the table (length about 0.924).
TEST(PreviewShapes, NormalsAreGradientsFacingTheRay) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-0.6, 0.6);
  for (const ShapeCase& shape : Shapes()) {
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(testing::Message() << shape.name << " ray " << i);
      const VECTEUR o = (i % 2 ? 0.2 : 3.0) * RandomDirection(rng);
      const VECTEUR d = Normalized(VECTEUR{u(rng), u(rng), u(rng)} - o);
      VECTEUR p, n;
      double t;
      if (!shape.hit(p, n, o, d, t)) continue;
      if (shape.outward) {
        VECTEUR g = shape.outward(p);
        if (std::string(shape.name) != "plane" && Dot(g, d) > 0) g = -1.0 * g;
        EXPECT_NEAR(n.x, g.x, 1e-9);
        EXPECT_NEAR(n.y, g.y, 1e-9);
        EXPECT_NEAR(n.z, g.z, 1e-9);
      } else if (p.z > -kH + 1e-9) {
        EXPECT_NEAR(Length(n), std::hypot(0.766971331209864208, 0.5145000219345093), 1e-12);
        EXPECT_NEAR(std::fabs(n.z), 0.5145000219345093, 1e-12);
        EXPECT_LT(Dot(n, d), 0);
        const double rho = std::hypot(p.x, p.y);
        EXPECT_NEAR(std::fabs(n.x * p.y - n.y * p.x), 0, 1e-9 * (1 + rho)) << "radial in x, y";
      }
    }
  }
  VECTEUR p, n;
  double t;
  ASSERT_TRUE(HitPreviewPlane(p, n, {0.3, 0.2, -2}, {0, 0, 1}, t));
  EXPECT_EQ(n, (VECTEUR{0, 0, 1}));
  EXPECT_EQ(t, 2);
}

TEST(PreviewShapes, SphereRayAimedAtTheCentreHitsOneShortOfIt) {
  for (const double distance : {1.5, 2.0, 3.7, 50.0}) {
    for (const VECTEUR d : {VECTEUR{0, 0, -1}, Normalized({1, 2, -2}), Normalized({-0.3, 0.1, 0.9})}) {
      SCOPED_TRACE(distance);
      const VECTEUR o = -distance * d;
      VECTEUR p, n;
      double t;
      ASSERT_TRUE(HitPreviewSphere(p, n, o, d, t, 1.0f));
      EXPECT_NEAR(t, distance - 1, 1e-12);
      EXPECT_NEAR(Dot(n, -1.0 * d), 1, 1e-12) << "outward, toward the eye";
    }
  }
}

// The preview tracers over a scene-less render state, the engine's own
// settings kept as the test found them.
class PreviewTracingTest : public ShadingTest {
 protected:
  PreviewTracingTest() {
    MakeOneColour(material, Rgb(200, 100, 50));
    // Distinct keys, so that the position a background uses shows.
    TableDeCouleurs& map = material.previewOptions.backgroundColours;
    map.Flush();
    map.Add(VALCLR{0, Rgb(0, 40, 250)});
    map.Add(VALCLR{5000, Rgb(250, 0, 100)});
    map.Add(VALCLR{10000, Rgb(240, 240, 40)});
    global.material = &material;
    global.mode = 1;
    global.previewScale = 1;
  }

  CLRINT MapAt(int position) {
    CLRINT c;
    ExtraireCouleur(position, &material.previewOptions.backgroundColours, c);
    return c;
  }

  // Within one step where the test rounds a position or a value its own way.
  static void ExpectColour(const CLRINT& c, int r, int g, int b, int tolerance = 0) {
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
  }

  Texture material;
};

using Tracer = void (*)(Ray*, TDrawInfo*, float, CLRINT&, TGlobalInfo*);

// The sky and the uniform background by tracer, background type and
// elevation: the material preview reads the map at (1 - dz) 10000, the
// object preview at 10000 dz; every type but 3 shows position 0.
TEST_F(PreviewTracingTest, BackgroundPositions) {
  struct Case {
    Tracer tracer;
    int type;
    double dz;
    int position;
  };
  const Case cases[] = {
      {ExtraireRay, 3, 1, 0},           {ExtraireRayObject, 3, 1, 10000},   {ExtraireRay, 3, 0.25, 7500},
      {ExtraireRayObject, 3, 0.25, 2500}, {ExtraireRay, 3, 0, 10000},       {ExtraireRayObject, 3, 0, 0},
      {ExtraireRay, 0, 1, 0},           {ExtraireRay, 1, -1, 0},            {ExtraireRay, 2, 0.5, 0},
      {ExtraireRayObject, 1, 1, 0},     {ExtraireRayObject, 2, -0.7, 0},    {ExtraireRayObject, 0, 0.3, 0},
  };
  global.shape = PreviewMarble;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", dz " << c.dz);
    material.previewOptions.backgroundType = c.type;
    const double h = std::sqrt(1 - c.dz * c.dz);
    Ray ray = RayFrom({3, 3, 0.2}, {h, 0, c.dz});  // away from the shape
    CLRINT colour;
    c.tracer(&ray, &info, 200000, colour, &global);
    const CLRINT want = MapAt(c.position);
    ExpectColour(colour, want.r, want.g, want.b);
  }
}

// The floor: the map's radial checker in a material preview (parity
// position), lit by the traced shadow ray toward L: free light keeps
// 0.7 + 0.3 of the colour, the shape's shadow leaves 0.3. Floor points in
// the marble's shadow are found by the closed form of the segment to L.
TEST_F(PreviewTracingTest, MaterialPreviewFloorIsCheckeredAndShadedByTheShape) {
  global.shape = PreviewMarble;
  global.floorAltitude = -0.5f;
  material.previewOptions.backgroundType = 3;
  const VECTEUR L = PreviewLightDirection();
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.2, 1.2);
  int shaded = 0, lit = 0;
  for (int i = 0; i < 400; ++i) {
    const VECTEUR floor{u(rng), u(rng), -0.5};
    const VECTEUR o = floor + 4.0 * Normalized({1, 1, 1});
    Ray ray = RayFrom(o, Normalized(floor - o));
    VECTEUR p, n;
    double t;
    if (HitPreviewSphere(p, n, ray.origin, ray.direction, t, 0.25f)) continue;  // the shape in front
    SCOPED_TRACE(testing::Message() << "floor " << floor.x << ", " << floor.y);
    const double along = -Dot(floor, L);  // nearest approach of the segment to the centre
    const bool inShadow = along > 0 && Dot(floor, floor) - along * along < 0.25;
    (inShadow ? shaded : lit)++;
    const int parity = (int(2 * floor.x + 100) + int(2 * floor.y + 100)) % 2;
    const double r = 500 * std::hypot(floor.x, floor.y);
    const CLRINT map = MapAt(r > 10000 ? 10000 : int((10000 - r) * parity + r));
    const float f = inShadow ? 0.3f : 255 * 0.7f * 0.0039215686f + 0.3f;
    CLRINT colour;
    ExtraireRay(&ray, &info, 200000, colour, &global);
    ExpectColour(colour, int(map.r * f), int(map.g * f), int(map.b * f), 1);
    const VECTEUR recorded = ThreadRayLevelPoints().levelPoints[1];
    EXPECT_NEAR(recorded.x, floor.x, 1e-9);
    EXPECT_NEAR(recorded.y, floor.y, 1e-9);
    EXPECT_EQ(recorded.z, -0.5);
  }
  EXPECT_GT(shaded, 5);
  EXPECT_GT(lit, 100);
}

// The object preview's floor is a plain checker scaled by the preview scale,
// lit by 2.1 / sqrt(13.36) of the free light.
TEST_F(PreviewTracingTest, ObjectPreviewFloorIsAPlainChecker) {
  global.mode = 2;
  global.floorAltitude = -1;
  material.previewOptions.backgroundType = 3;
  const float k = static_cast<float>(2.1 / std::sqrt(13.36));
  for (const float scale : {1.0f, 0.5f, 3.0f}) {
    global.previewScale = scale;
    for (const VECTEUR floor : {VECTEUR{0.1, 0.1, -1}, VECTEUR{0.7, 0.2, -1}, VECTEUR{-3.3, 8.1, -1},
                                VECTEUR{20, -11.6, -1}}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", floor " << floor.x << ", " << floor.y);
      Ray ray = RayFrom(floor + VECTEUR{0, 0, 2}, {0, 0, -1});
      CLRINT colour;
      ExtraireRayObject(&ray, &info, 200000, colour, &global);
      const int parity = (int(2 * scale * floor.x + 100) + int(2 * scale * floor.y + 100)) % 2;
      const CLRINT map = MapAt(parity * 10000);
      const float f = 255 * k * 0.0039215686f + 0.3f;
      ExpectColour(colour, int(map.r * f), int(map.g * f), int(map.b * f));
    }
  }
}

// A ray meeting the floor almost horizontally lands far out: the checker
// saturates instead of converting an out-of-range float.
TEST_F(PreviewTracingTest, NearlyHorizontalFloorRays) {
  material.previewOptions.backgroundType = 3;
  global.floorAltitude = -1;
  for (const Tracer tracer : {Tracer{ExtraireRay}, Tracer{ExtraireRayObject}}) {
    for (const double dz : {-1e-12, -1e-30, -4.9e-324}) {
      Ray ray = RayFrom({5, 5, 0}, Normalized({1, 0.3, dz}));
      ray.direction.z = dz;
      CLRINT colour{1, 2, 3};
      tracer(&ray, &info, 200000, colour, &global);
      EXPECT_LE(colour.r, 255);
      EXPECT_LE(colour.g, 255);
      EXPECT_LE(colour.b, 255);
    }
  }
}

// A secondary ray of a scaled preview restarts 0.001 along its direction from
// its parent level's unit-space point; only levels 0..15 are recorded and a
// parent level beyond the record is not read.
TEST_F(PreviewTracingTest, SecondaryRaysRestartFromTheirParentsPoint) {
  global.shape = PreviewSphere;
  struct Case {
    int level;
    bool flag;
    bool restarts;
    bool records;
  };
  const Case cases[] = {{1, true, false, true},   {2, true, true, true},    {2, false, false, true},
                        {15, true, true, true},  {16, true, true, false},  {17, true, false, false},
                        {20, true, false, false}, {-3, true, false, false}, {20, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TRayLevelPoints& points = ThreadRayLevelPoints();
    for (int i = 0; i < TRayLevelPoints::kLevels; ++i) points.levelPoints[i] = {0.0, 0.0, 5.0 + i};
    const TRayLevelPoints before = points;
    global.previewFlag = c.flag;
    const VECTEUR d{0, 0, -1};
    Ray ray = RayFrom({0.1, 0, 7}, d);
    ray.level = static_cast<std::int16_t>(c.level);
    CLRINT colour;
    ExtraireRay(&ray, &info, 200000, colour, &global);
    const VECTEUR start = c.restarts ? before.levelPoints[c.level - 1] + 0.001 * d : VECTEUR{0.1, 0, 7};
    EXPECT_EQ(ray.origin, start);
    // Every restart point lies above the sphere: the hit is its top at x = 0 or 0.1.
    const VECTEUR top{start.x, 0, std::sqrt(1 - start.x * start.x)};
    for (int i = 0; i < TRayLevelPoints::kLevels; ++i) {
      if (c.records && i == c.level) {
        EXPECT_NEAR(points.levelPoints[i].z, top.z, 1e-12);
        EXPECT_EQ(points.levelPoints[i].x, top.x);
      } else {
        EXPECT_EQ(points.levelPoints[i], before.levelPoints[i]) << "entry " << i;
      }
    }
  }
}

// Shapes 6 and 7 without a preview object, and unknown shape numbers, meet
// nothing: the background shows.
TEST_F(PreviewTracingTest, NoPreviewObjectMeansNoHit) {
  material.previewOptions.backgroundType = 0;
  const CLRINT want = MapAt(0);
  for (const int shape : {6, 7, 8, -1}) {
    SCOPED_TRACE(shape);
    global.shape = shape;
    global.previewObject = nullptr;
    Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
    CLRINT colour;
    ExtraireRay(&ray, &info, 200000, colour, &global);
    ExpectColour(colour, want.r, want.g, want.b);
    Ray again = RayFrom({0, 0, 5}, {0, 0, -1});
    ExtraireRayObject(&again, &info, 200000, colour, &global);
    ExpectColour(colour, want.r, want.g, want.b);
    Fonction3D function;
    function.previewOptions = material.previewOptions;
    ExtraireFonc({0, 0, 5}, {0, 0, -1}, &function, colour, &global, &info);
    ExpectColour(colour, want.r, want.g, want.b);
  }
}

// A function preview: the value's colour lit by max(0, n . L) 0.6 + 0.4 on
// the sphere, and the floor at full light or 0.3 in the shape's shadow.
TEST_F(PreviewTracingTest, FunctionPreviewLightsTheShapeAndItsShadow) {
  Fonction3D function;
  function.previewOptions = material.previewOptions;
  function.previewOptions.backgroundType = 3;
  global.shape = PreviewSphere;
  global.floorAltitude = -1;
  const VECTEUR L = PreviewLightDirection();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-0.95, 0.95);
  for (int i = 0; i < 60; ++i) {
    const VECTEUR o{u(rng) * 0.7, u(rng) * 0.7, 4};
    CLRINT colour;
    ExtraireFonc(o, {0, 0, -1}, &function, colour, &global, &info);
    const VECTEUR p{o.x, o.y, std::sqrt(1 - o.x * o.x - o.y * o.y)};
    const float v = function.ExtraireFonction(p, p, nullptr, true);
    CLRINT value;
    ExtraireCouleur(int(v * 10000.0f), &function.previewOptions.secondColourMap, value);
    const float light = float(std::max(0.0, Dot(p, L))) * 0.6f + 0.4f;
    ExpectColour(colour, int(value.r * light), int(value.g * light), int(value.b * light), 1);
  }
  int shaded = 0;
  for (int i = 0; i < 200; ++i) {
    const VECTEUR floor{u(rng) * 1.6, u(rng) * 1.6, -1};
    const VECTEUR o = floor + 5.0 * Normalized({-1, 1, 1});
    const VECTEUR d = Normalized(floor - o);
    VECTEUR p, n;
    double t;
    if (HitPreviewSphere(p, n, o, d, t, 1.0f)) continue;
    const double along = -Dot(floor, L);
    const bool inShadow = along > 0 && Dot(floor, floor) - along * along < 1;
    shaded += inShadow;
    const int parity = (int(2 * floor.x + 100) + int(2 * floor.y + 100)) % 2;
    const double r = 500 * std::hypot(floor.x, floor.y);
    const CLRINT map = MapAt(r > 10000 ? 10000 : int((10000 - r) * parity + r));
    const float f = inShadow ? 0.3f : 1.0f;
    CLRINT colour;
    ExtraireFonc(o, d, &function, colour, &global, &info);
    ExpectColour(colour, int(map.r * f), int(map.g * f), int(map.b * f), 1);
  }
  EXPECT_GT(shaded, 10);
}

// An object preview shades the object hit with the normal the scene tracer
// would give it: on a turned, stretched sphere, the normalised gradient of
// its implicit function at the hit, seen here through the sun's diffuse term
// (the transition to shadow is linear below its threshold). The object's
// material index lies outside the list: material 0 shades it.
TEST_F(PreviewTracingTest, ObjectPreviewShadesWithTheWorldNormal) {
  TDirectionLight sun;
  sun.normal = Normalized({-0.3, 0.5, -0.8});
  lights.Add(&sun);
  global.sun = &sun;
  global.mode = 2;
  Texture white;
  MakeOneColour(white, Rgb(250, 250, 250));
  white.SetShadowThreshold(0.9f);
  materials.Add(&white);
  Sph ellipsoid(7);
  ellipsoid.Scale(2, 1, 0.5f, nullptr, false);
  ellipsoid.Rotate(20, -35, 50, nullptr, false);
  ellipsoid.center = {0.3, -0.2, 0.1};
  global.previewObject = &ellipsoid;
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  int hits = 0;
  for (int i = 0; i < 60; ++i) {
    const VECTEUR o{u(rng), u(rng), 6};
    const VECTEUR d = Normalized(VECTEUR{u(rng), u(rng), 0} - o);
    // The hit in the sphere's own space: |M^-1 (x - c)| = 1.
    const VECTEUR lo = ellipsoid.inverse * (o - ellipsoid.center), ld = ellipsoid.inverse * d;
    const double a = Dot(ld, ld), b = Dot(lo, ld), c = Dot(lo, lo) - 1, disc = b * b - a * c;
    if (disc <= 0) continue;
    ++hits;
    const double t = (-b - std::sqrt(disc)) / a;
    const VECTEUR q = lo + t * ld;  // on the unit sphere
    const Matrix& m = ellipsoid.inverse;
    const VECTEUR gradient = Normalized({m.m[0][0] * q.x + m.m[1][0] * q.y + m.m[2][0] * q.z,
                                         m.m[0][1] * q.x + m.m[1][1] * q.y + m.m[2][1] * q.z,
                                         m.m[0][2] * q.x + m.m[1][2] * q.y + m.m[2][2] * q.z});
    ImpactInfo want;
    want.worldPoint = o + t * d;
    want.objectPoint = want.worldPoint;
    want.worldNormal = want.objectNormal = gradient;
    Ray expected = RayFrom(o, d);
    CLRINT wantColour;
    white.ExtraireAspect(want, float(t), &expected, wantColour, &global, &info, &ellipsoid, 0.04f);
    Ray ray = RayFrom(o, d);
    CLRINT colour;
    ExtraireRayObject(&ray, &info, 200000, colour, &global);
    SCOPED_TRACE(i);
    ExpectColour(colour, wantColour.r, wantColour.g, wantColour.b, 1);
    EXPECT_GT(wantColour.r, 0);
  }
  EXPECT_GT(hits, 30);
}

// A scaled preview shades its hit at preview size: the reflected ray starts
// from the unit-space point scaled by the shape's rule (cube 1.5 s; sphere,
// plane and marble s; cylinder and cone s across and 1.5 s up), while the
// level's record keeps the unit-space point.
TEST_F(PreviewTracingTest, ScaledPreviewsShadeAtPreviewSize) {
  material.reflection.reflectivity = 0.5f;
  struct Case {
    int shape;
    VECTEUR from;  // straight down from here
    VECTEUR unit;  // the unit-space hit
    VECTEUR factor;
  };
  const double h = kH;
  const Case cases[] = {
      {PreviewCube, {0.2, -0.1, 5}, {0.2, -0.1, h}, {1.5, 1.5, 1.5}},
      {PreviewSphere, {0, 0, 5}, {0, 0, 1}, {1, 1, 1}},
      {PreviewCylinder, {0.3, 0.2, 5}, {0.3, 0.2, h}, {1, 1, 1.5}},
      {PreviewCone, {0.3, 0, 5}, {0.3, 0, 0.5}, {1, 1, 1.5}},
      {PreviewPlane, {0.3, 0.2, 5}, {0.3, 0.2, 0}, {1, 1, 1}},
      {PreviewMarble, {0, 0, 5}, {0, 0, 0.5}, {1, 1, 1}},
  };
  for (const float scale : {1.0f, 2.5f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "shape " << c.shape << ", scale " << scale);
      global.shape = c.shape;
      global.previewFlag = true;
      global.previewScale = scale;
      tracer.rays.clear();
      Ray ray = RayFrom(c.from, {0, 0, -1});
      CLRINT colour;
      ExtraireRay(&ray, &info, 200000, colour, &global);
      const VECTEUR recorded = ThreadRayLevelPoints().levelPoints[1];
      EXPECT_NEAR(Length(recorded - c.unit), 0, 1e-6);
      const std::vector<TracedRay> reflected = tracer.SecondaryRays();
      ASSERT_FALSE(reflected.empty());
      const VECTEUR want{c.unit.x * c.factor.x * scale, c.unit.y * c.factor.y * scale, c.unit.z * c.factor.z * scale};
      EXPECT_NEAR(Length(reflected[0].origin - want), 0, 1e-4);
      EXPECT_EQ(reflected[0].level, 2);
    }
  }
}

}  // namespace
