// Light inside an object of several materials (a mesh whose faces, a plant
// whose parts carry their own) fades and tints with the material of the part
// the ray hits, or else of the part it entered the object through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/impact_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/materials/texture.h"
#include "engine/render/sky_colour.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"

namespace {

constexpr int kWaters = 6;

class PartMaterialsTest : public ShadingTest {
 protected:
  PartMaterialsTest() {
    MakeOneColour(wall, Rgb(200, 180, 160));
    materials.Add(&wall);  // material 0
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_real_distribution<float> clearness(0.1f, 0.3f);
    for (int i = 0; i < kWaters; ++i) {  // materials 1 .. kWaters
      auto w = std::make_unique<Texture>();
      MakeOneColour(*w, Rgb(90, 90, 90));
      w->transparency.globalTransparency = 0.6f;
      w->transparency.refractionIndex = 1;
      w->transparency.clearness = clearness(rng);
      w->transparency.fadeOutColour = RandomColour(channel);
      w->transparency.lightColour = RandomColour(channel);
      materials.Add(w.get());
      waters.push_back(std::move(w));
    }
    MakeCubeMesh(mesh);
    MeshLock s(mesh);
    for (std::uint32_t i = 0; i < mesh.face3Count; ++i) s->faces3[i].material = RandomWater();
    // Two neighbours differ, so the mesh as a whole has no one material.
    s->faces3[1].material = static_cast<std::uint16_t>(s->faces3[0].material % kWaters + 1);
  }

  CLR RandomColour(std::uniform_int_distribution<int>& channel) {
    return Rgb(static_cast<std::uint8_t>(channel(rng)), static_cast<std::uint8_t>(channel(rng)),
               static_cast<std::uint8_t>(channel(rng)));
  }
  std::uint16_t RandomWater() { return static_cast<std::uint16_t>(1 + rng() % kWaters); }
  const Texture& Material(unsigned index) const { return *materials[static_cast<int>(index)]; }

  // The wall shaded at a hit at distance t on object along ray (the ray
  // itself: a copy would not carry the part its hit recorded).
  CLRINT ShadeWall(Ray& ray, const ImpactInfo& at, float t, TObject3D* object) {
    ImpactInfo hit = at;
    CLRINT out;
    wall.ExtraireAspect(hit, t, &ray, out, &global, &info, object, 0.01f);
    return out;
  }

  // The colour faded over t towards material m's fade colour, worked out by hand.
  static CLRINT FadedByHand(const CLRINT& clear, const Texture& m, float t) {
    const double f = std::min(1.0, static_cast<double>(t) * m.transparency.clearness);
    const CLR& c = m.transparency.fadeOutColour;
    return {static_cast<std::uint16_t>(std::floor(c.r * f + clear.r * (1 - f))),
            static_cast<std::uint16_t>(std::floor(c.g * f + clear.g * (1 - f))),
            static_cast<std::uint16_t>(std::floor(c.b * f + clear.b * (1 - f)))};
  }

  // Traces the mesh for real along ray (which records the part hit) and
  // finds the face again by testing every triangle; false when that test
  // cannot tell which face it is.
  bool HitMesh(Ray& ray, int& face, double& t, ImpactInfo& hit) {
    double expected = 0;
    face = FirstTriangleHit(mesh, ray.origin, ray.direction, expected);
    if (face < 0) return false;
    t = kFarDistance;
    const bool found = mesh.FindNearestIntersection(&ray, &info, t, hit.objectPoint, hit.objectNormal) == &mesh;
    EXPECT_TRUE(found);
    EXPECT_NEAR(t, expected, 1e-4);
    hit.worldPoint = hit.objectPoint;
    hit.worldNormal = hit.objectNormal;
    return found;
  }

  std::uint16_t FaceMaterial(int face) {
    MeshLock s(mesh);
    return s->faces3[face].material;
  }

  std::mt19937 rng{23};
  Texture wall;
  std::vector<std::unique_ptr<Texture>> waters;
  TMesh mesh;
};

VECTEUR RandomDirection(std::mt19937& rng) {
  std::normal_distribution<double> g;
  return Normalized(VECTEUR{g(rng), g(rng), g(rng)});
}

bool Near(const CLRINT& a, const CLRINT& b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// From inside the mesh to its far side: the face the ray leaves through
// fades it, whatever face it entered through; the mesh is traced for real
// and the face found again by testing every triangle.
TEST_F(PartMaterialsTest, InsideAMeshTheFaceHitFadesTheLight) {
  std::uniform_real_distribution<double> u(-0.8, 0.8);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    Ray ray = RayFrom({u(rng), u(rng), u(rng)}, RandomDirection(rng));
    InsideListAdd(ray, &mesh, round % 3 == 0 ? RaySkipList::kNoPart : RandomWater());
    int face;
    double t;
    ImpactInfo hit;
    if (!HitMesh(ray, face, t, hit)) continue;
    Ray outside = RayFrom(ray.origin, ray.direction);
    const CLRINT clear = ShadeWall(outside, hit, static_cast<float>(t), &mesh);
    const CLRINT want = FadedByHand(clear, Material(FaceMaterial(face)), static_cast<float>(t));
    const CLRINT got = ShadeWall(ray, hit, static_cast<float>(t), &mesh);
    EXPECT_TRUE(Near(got, want)) << round << ": " << got.r << " " << got.g << " " << got.b << " for " << want.r
                                 << " " << want.g << " " << want.b;
    ++checked;
  }
  EXPECT_GT(checked, 250);
}

// A hit on something else inside a mesh or plant: the part the ray entered
// through fades it; with none recorded (the camera inside), the first part's.
TEST_F(PartMaterialsTest, InsideTheEntryPartFadesALightHittingSomethingElse) {
  TPlant plant;
  for (int i = 0; i < 5; ++i)
    plant.AddCylinder(MakeSegment(PlantVec(3 * i, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, RandomWater()));
  plant.AddParaboloid(MakeLeaf(PlantVec(0, 3, 1), 0.1f, 0.1f, -1, 1, -1, 1, 0, RandomWater()));
  plant.BuildBox();
  TestObj other(0);
  std::uniform_real_distribution<float> distance(0.5f, 4);
  for (TObject3D* entry : {static_cast<TObject3D*>(&mesh), static_cast<TObject3D*>(&plant)})
    for (int round = 0; round < 100; ++round) {
      const float t = distance(rng);
      const std::int32_t part = round % 4 == 0 ? RaySkipList::kNoPart : RandomWater();
      ImpactInfo hit;
      hit.worldNormal = hit.objectNormal = {0, 0, 1};
      Ray ray = RayFrom({0, 0, t}, {0, 0, -1});
      InsideListAdd(ray, entry, part);
      // A part left in the ray by an earlier hit of the entry speaks for that hit only.
      ray.hitPart = {entry, RandomWater()};
      Ray outside = RayFrom({0, 0, t}, {0, 0, -1});
      const CLRINT clear = ShadeWall(outside, hit, t, &other);
      const unsigned first = entry == &mesh ? FaceMaterial(0) : plant.HeadMaterial();
      const unsigned fading = part == RaySkipList::kNoPart ? first : static_cast<unsigned>(part);
      const CLRINT want = FadedByHand(clear, Material(fading), t);
      const CLRINT got = ShadeWall(ray, hit, t, &other);
      EXPECT_TRUE(Near(got, want)) << round << ": " << got.r << " " << got.g << " " << got.b << " for " << want.r
                                   << " " << want.g << " " << want.b;
    }
}

// A plant hit from inside: the part hit decides, as for a mesh's face.
TEST_F(PartMaterialsTest, InsideAPlantThePartHitFadesTheLight) {
  TPlant plant;
  std::vector<std::uint16_t> parts;
  for (int i = 0; i < 6; ++i) {
    parts.push_back(RandomWater());
    plant.AddCylinder(MakeSegment(PlantVec(3 * i, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, parts.back()));
  }
  plant.BuildBox();
  std::uniform_real_distribution<double> height(0.2, 1.8), start(2, 6);
  for (int round = 0; round < 120; ++round) {
    const int k = round % 6;
    // Across segment k, from beside it: the only part on the ray's way.
    Ray ray = RayFrom({3.0 * k, -start(rng), height(rng)}, {0, 1, 0});
    InsideListAdd(ray, &plant, RandomWater());
    double t = kFarDistance;
    ImpactInfo hit;
    ASSERT_EQ(plant.FindNearestIntersection(&ray, &info, t, hit.objectPoint, hit.objectNormal), &plant);
    hit.worldPoint = hit.objectPoint;
    hit.worldNormal = hit.objectNormal;
    Ray outside = RayFrom(ray.origin, ray.direction);
    const CLRINT clear = ShadeWall(outside, hit, static_cast<float>(t), &plant);
    const CLRINT want = FadedByHand(clear, Material(parts[static_cast<std::size_t>(k)]), static_cast<float>(t));
    const CLRINT got = ShadeWall(ray, hit, static_cast<float>(t), &plant);
    EXPECT_TRUE(Near(got, want)) << round;
  }
}

// Light that enters a mesh through a face takes that face's material into
// the transmitted ray's inside list.
TEST_F(PartMaterialsTest, TheTransmittedRayRemembersTheFaceItEnteredThrough) {
  int checked = 0;
  for (int round = 0; round < 200; ++round) {
    const VECTEUR towards = 0.7 * RandomDirection(rng);
    const VECTEUR from = 4.0 * RandomDirection(rng);
    Ray ray = RayFrom(from, Normalized(towards - from));
    int face;
    double t;
    ImpactInfo hit;
    if (!HitMesh(ray, face, t, hit)) continue;
    tracer.rays.clear();
    CLRINT out;
    Texture& glass = *waters[0];
    glass.ExtraireAspect(hit, static_cast<float>(t), &ray, out, &global, &info, &mesh, 0.01f);
    const auto through = tracer.SecondaryRays();
    ASSERT_FALSE(through.empty());
    EXPECT_EQ(through[0].inside, std::vector<TObject3D*>{&mesh});
    EXPECT_EQ(through[0].insideParts, std::vector<std::int32_t>{FaceMaterial(face)});
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

// A shadow ray inside a mesh, crossing a pane: the light is tinted by the
// fade and light colours of the part it entered the mesh through, as
// worked out by hand: g = 10 f, both held to 1 and to f + g <= 1.
TEST_F(PartMaterialsTest, ShadowRaysInsideAMeshTakeTheEntryPartsTint) {
  tracer.answer = {250, 200, 100};
  Texture pane;
  MakeOneColour(pane, Rgb(255, 255, 255));
  pane.transparency.globalTransparency = 0.5f;
  TestObj other(0);
  std::uniform_real_distribution<float> distance(0.05f, 3);
  for (int round = 0; round < 100; ++round) {
    const float t = distance(rng);
    const std::uint16_t part = RandomWater();
    auto probe = [&](bool inside) {
      ImpactInfo hit;
      hit.worldNormal = hit.objectNormal = {0, 0, 1};
      Ray ray = RayFrom({0, 0, t}, {0, 0, -1});
      ray.shadowRay = true;
      if (inside) InsideListAdd(ray, &mesh, part);
      CLRINT out;
      pane.ExtraireAspect(hit, t, &ray, out, &global, &info, &other, 0.01f);
      return out;
    };
    const CLRINT open = probe(false);
    const Texture& m = Material(part);
    float f = t * m.transparency.clearness, g = 10 * f;
    f = std::min(f, 1.0f);
    g = std::min(g, 1.0f);
    if (f + g > 1) g = 1 - f;
    const CLR &fade = m.transparency.fadeOutColour, &light = m.transparency.lightColour;
    auto tinted = [&](double c, double l, double fc) {
      const double tint = std::floor(l * g + 255 * (1 - g - f) + fc * f);
      return std::floor(tint / 255 * c);
    };
    const CLRINT got = probe(true);
    EXPECT_NEAR(got.r, tinted(open.r, light.r, fade.r), 1) << round;
    EXPECT_NEAR(got.g, tinted(open.g, light.g, fade.g), 1) << round;
    EXPECT_NEAR(got.b, tinted(open.b, light.b, fade.b), 1) << round;
  }
}

// A ray leaving the scene from inside a mesh sees the fade colour of the
// face it entered through, or of the first face when it has none recorded.
TEST_F(PartMaterialsTest, TheSkySeenFromInsideAMeshIsTheEntryFacesFadeColour) {
  for (int round = 0; round < 40; ++round) {
    const std::int32_t part = round % 5 == 0 ? RaySkipList::kNoPart : RandomWater();
    Ray ray = RayFrom({0, 0, 0}, RandomDirection(rng));
    InsideListAdd(ray, &mesh, part);
    CLRINT colour;
    SkyColour(&ray, colour, &global, &info);
    const unsigned fading = part == RaySkipList::kNoPart ? FaceMaterial(0) : static_cast<unsigned>(part);
    const CLR& want = Material(fading).transparency.fadeOutColour;
    EXPECT_EQ(colour.r, want.r) << round;
    EXPECT_EQ(colour.g, want.g) << round;
    EXPECT_EQ(colour.b, want.b) << round;
  }
}

}  // namespace
