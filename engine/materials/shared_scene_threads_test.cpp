#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "engine/foundation/image.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/picture_mapping.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

template <class T>
T* Placed(T* o, double x, double y, double z, double scale) {
  const float s = static_cast<float>(scale);
  o->Scale(s, s, s, nullptr, false);
  o->MoveTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), nullptr);
  return o;
}

// One scene as a render and its previews share it: a box tree over a carved
// sphere, a group and loose solids; a function of a fractal, turbulent noise
// layer and a picture layer; a colour picture mapped onto the hits.
class SharedScene {
 public:
  SharedScene() {
    ObjectsList carved;
    carved.Add(Placed(new Sph(0), 0, 0, 0, 3));
    carved.Add(Placed(new Sph(0), 1.5, 0, 0, 1.5));
    csg = new TCSGDifference(&carved);
    ObjectsList pair;
    pair.Add(Placed(new Sph(0), 7, 2, 0, 1.5));
    pair.Add(Placed(new TCube(0), 7, -2, 0, 1.2));
    group = new Group(&pair);
    objects.emplace_back(csg);
    objects.emplace_back(group);
    objects.emplace_back(Placed(new TCone(0), -7, 0, 0, 2));
    objects.emplace_back(Placed(new TCube(0), 0, 7, 1, 1.5));
    objects.emplace_back(Placed(new Sph(0), 0, -7, -1, 2));
    // Two nested volumes, as the render builds them: the search walks a stack.
    ObjectsList left, right, volumes;
    for (std::size_t i = 0; i < objects.size(); ++i) (i % 2 ? left : right).Add(objects[i].get());
    volumes.Add(new TBoundingVolume(&left));
    volumes.Add(new TBoundingVolume(&right));
    root = std::make_unique<TBoundingVolume>(&volumes);

    FNCT& noise = function[0];
    noise.noiseCode = 9;
    noise.scale = {1.7f, 2.3f, 1.1f};
    noise.fractalOn = 1;
    noise.octaves = 4;
    noise.turbulenceOn = 1;
    noise.turbulence = TurbParams{0.3f, 0.8f, 0.5f, 3, 1, 0};
    FNCT layer;
    layer.kind = 1;
    layer.mappingMode = 3;
    layer.overSampling = 3;
    layer.picture = Picture(24, 12, 1);
    function.Add(layer);

    colour = Picture(32, 16, kColourImage);
  }

  // A picture whose bytes follow their index.
  static Image Picture(int width, int height, ImageType type) {
    Image image;
    EXPECT_TRUE(image.Allocate(width, height, type));
    ImagePixels pixels(image);
    for (int i = 0; i < height * image.bytesPerRow; ++i) pixels.Rows()[i] = static_cast<std::uint8_t>(i * 29 + i / 7);
    return image;
  }

  TestScene scene;
  std::vector<std::unique_ptr<BasicObject>> objects;  // the scene's own objects
  TCSGDifference* csg;
  Group* group;
  std::unique_ptr<TBoundingVolume> root;
  Fonction3D function;
  Image colour;
};

// Everything one ray gives; compared field by field, bit for bit.
struct RayResult {
  const TObject3D* treeHit = nullptr;  // the solid hit: a scene object or a part of one
  double treeT = 0, nearestT = 0;
  VECTEUR point, normal;
  std::vector<double> csgSpans, groupSpans;
  unsigned insideMask = 0;
  float function = 0;
  int grey = 0;
  CLRINT colour{};

  bool operator==(const RayResult& o) const {
    return treeHit == o.treeHit && treeT == o.treeT && nearestT == o.nearestT && point == o.point &&
           normal == o.normal && csgSpans == o.csgSpans && groupSpans == o.groupSpans &&
           insideMask == o.insideMask && function == o.function && grey == o.grey && colour.r == o.colour.r &&
           colour.g == o.colour.g && colour.b == o.colour.b;
  }
};

std::vector<double> Spans(BasicObject& o, const Ray& along, TDrawInfo* info) {
  Ray ray = along;
  std::unique_ptr<SPANLIST> list(o.FindAllIntersections(&ray, info));
  std::vector<double> ends;
  for (const SPAN& s : *list) ends.insert(ends.end(), {s.tIn, s.tOut});
  return ends;
}

RayResult Trace(SharedScene& s, const Ray& along) {
  TDrawInfo* info = &s.scene.info;
  RayResult r;
  TObject3D* hit = nullptr;
  {
    Ray ray = along;
    double t = kFarDistance;
    s.root->FindNearestBoundedIntersection(&ray, info, t, r.point, r.normal, hit);
    r.treeT = t;
    r.treeHit = hit;
  }
  {
    Ray ray = along;
    double t = kFarDistance;
    VECTEUR p, n;
    s.root->FindNearestIntersection(&ray, info, t, p, n);
    r.nearestT = t;
  }
  r.csgSpans = Spans(*s.csg, along, info);
  r.groupSpans = Spans(*s.group, along, info);
  for (int k = 0; k < 16; ++k) {
    const VECTEUR p = along.origin + (2.0 * k) * along.direction;
    r.insideMask |= (s.csg->IsInside(p, info) ? 1u : 0u) << k;
    r.insideMask |= (s.group->IsInside(p, info) ? 1u : 0u) << (16 + k);
  }
  if (hit) {
    r.function = s.function.ExtraireFonction(r.point, r.normal, hit, true);
    float u = 0, v = 0;
    MapPointToPicture(3, &r.point, &r.normal, &u, &v, nullptr);
    r.grey = SamplePicture(&s.function[1].picture, 3, true, false, u, v);
    SamplePictureColour(&s.colour, 3, false, true, u, v, r.colour);
  }
  return r;
}

std::vector<Ray> Rays() {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> u(-1, 1);
  const VECTEUR centres[] = {{0, 0, 0}, {7, 2, 0}, {7, -2, 0}, {-7, 0, 0}, {0, 7, 1}, {0, -7, -1}};
  std::vector<Ray> rays;
  for (int i = 0; i < 300; ++i) {
    // From a shell round the scene towards somewhere near one of its solids.
    const VECTEUR from = 25 * Normalized({u(gen), u(gen), u(gen)});
    const VECTEUR to = centres[i % 6] + VECTEUR{u(gen), u(gen), u(gen)};
    rays.push_back(MakeRay(from, Normalized(to - from)));
  }
  return rays;
}

// Four threads query, evaluate and sample the one scene at once, each over
// every ray from its own starting point: each gives what one thread alone
// gave before.
TEST(SharedSceneThreads, FourThreadsSeeWhatOneThreadSaw) {
  SharedScene scene;
  const std::vector<Ray> rays = Rays();
  std::vector<RayResult> alone;
  for (const Ray& ray : rays) alone.push_back(Trace(scene, ray));
  // The rays reach every part of the work: hits, carved intervals, varied
  // function values and samples, and the tree agrees with the plain search.
  int hits = 0, carved = 0, agree = 0;
  std::set<float> values;
  std::set<int> samples;
  for (const RayResult& r : alone) {
    hits += r.treeHit != nullptr;
    carved += r.csgSpans.size() >= 4;  // the inner sphere splits the solid
    agree += r.treeT == r.nearestT;
    if (r.treeHit) values.insert(r.function), samples.insert(r.grey * 65536 + r.colour.r * 256 + r.colour.b);
  }
  ASSERT_GT(hits, 150);
  ASSERT_GT(carved, 3);
  ASSERT_EQ(agree, static_cast<int>(rays.size()));
  ASSERT_GT(values.size(), 100u);
  ASSERT_GT(samples.size(), 100u);

  constexpr int kThreads = 4, kRounds = 4;
  std::vector<int> wrong(kThreads, 0);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (std::size_t k = 0; k < kRounds * rays.size(); ++k) {
        const std::size_t i = (k + t * rays.size() / kThreads) % rays.size();
        wrong[t] += !(Trace(scene, rays[i]) == alone[i]);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_EQ(scene.colour.block->LockCount(), 0);
}

}  // namespace
