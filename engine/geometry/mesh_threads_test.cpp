#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/span.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/plant_test_support.h"

namespace {

// What one ray asks of an object: its nearest hit with the part's material,
// the intervals with the parts at their ends, and whether a point is inside.
struct MeshAnswer {
  bool hit = false;
  double t = 0;
  VECTEUR point, normal;
  RayHitPart part;
  std::vector<SPAN> intervals;
  bool inside = false;
  bool operator==(const MeshAnswer& o) const {
    return hit == o.hit && t == o.t && point == o.point && normal == o.normal && part.object == o.part.object &&
           part.material == o.part.material && intervals == o.intervals && inside == o.inside;
  }
};

MeshAnswer AskOf(BasicObject& o, Ray ray, TDrawInfo* info) {
  MeshAnswer a;
  a.t = kFarDistance;
  a.hit = o.FindNearestIntersection(&ray, info, a.t, a.point, a.normal) != nullptr;
  a.part = ray.hitPart;
  SPANLIST* list = o.FindAllIntersections(&ray, info);
  for (const SPAN& s : *list) a.intervals.push_back(s);
  delete list;
  a.inside = o.IsInside(ray.origin + 4.0 * ray.direction, info);
  return a;
}

std::vector<Ray> RaysThroughTheMiddle(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<Ray> rays;
  for (int k = 0; k < count; ++k) {
    const VECTEUR from{6 * u(rng), 6 * u(rng), 6 * u(rng)};
    const VECTEUR to{0.8 * u(rng), 0.8 * u(rng), 0.8 * u(rng)};
    rays.push_back(MakeRay(from, Normalized(to - from)));
  }
  return rays;
}

// Two threads trace one object at once, as the preview threads may: each
// sees exactly what one thread alone sees, parts and marks included.
void ExpectTwoThreadsAnswerAsOne(BasicObject& object, TDrawInfo* info, const std::vector<Ray>& rays) {
  std::vector<MeshAnswer> alone;
  for (const Ray& r : rays) alone.push_back(AskOf(object, r, info));
  std::vector<std::vector<MeshAnswer>> seen(2);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < seen.size(); ++k)
    threads.emplace_back([&, k] {
      // Each thread its own order, so that the walks interleave differently.
      for (std::size_t i = 0; i < rays.size(); ++i) {
        const std::size_t j = k == 0 ? i : rays.size() - 1 - i;
        seen[k].push_back(AskOf(object, rays[j], info));
      }
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < rays.size(); ++i) {
    EXPECT_TRUE(seen[0][i] == alone[i]) << i;
    EXPECT_TRUE(seen[1][rays.size() - 1 - i] == alone[i]) << i;
  }
}

TEST(MeshThreads, TwoThreadsOnOneMeshAnswerAsOneThreadAlone) {
  TestScene scene({{}, {}, {}, {}});
  TMesh mesh;
  MakeSphereMesh(mesh, 24, 48, 2);
  {
    // Four materials in bands, so that the part named by a hit tells faces apart.
    MeshLock s(mesh);
    for (std::uint32_t i = 0; i < mesh.face3Count; ++i) s->faces3[i].material = static_cast<std::uint16_t>(i % 4);
  }
  const unsigned int own = mesh.material;
  ExpectTwoThreadsAnswerAsOne(mesh, &scene.info, RaysThroughTheMiddle(5, 300));
  EXPECT_EQ(mesh.material, own);
  EXPECT_EQ(mesh.block.LockCount(), 0);
}

TEST(MeshThreads, TwoThreadsOnOnePlantAnswerAsOneThreadAlone) {
  TestScene scene({{}, {}, {}});
  TPlant plant;
  for (int i = 0; i < 12; ++i) {
    const double a = i * 0.5;
    plant.AddCylinder(MakeSegment(PlantVec(0.3 * std::cos(a), 0.3 * std::sin(a), 0.2 * i), PlantVec(0, 0, 1), 1.5f,
                                  0.25f, static_cast<std::uint16_t>(i % 3)));
    plant.AddParaboloid(MakeLeaf(PlantVec(std::cos(a), std::sin(a), 0.2 * i + 0.5), 0.3f, 0.2f, -0.5f, 0.5f, -0.3f,
                                 0.3f, a, static_cast<std::uint16_t>((i + 1) % 3)));
  }
  plant.BuildBox();
  const unsigned int own = plant.material;
  ExpectTwoThreadsAnswerAsOne(plant, &scene.info, RaysThroughTheMiddle(9, 300));
  EXPECT_EQ(plant.material, own);
}

}  // namespace
