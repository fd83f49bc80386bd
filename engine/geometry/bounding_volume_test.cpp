#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

// A sphere that notes every time it is asked, and counts its destructions.
std::vector<int> asked;
class Spy : public Sph {
 public:
  Spy(int id, int* deaths = nullptr) : Sph(0), id_(id), deaths_(deaths) {}
  ~Spy() override {
    if (deaths_) ++*deaths_;
  }
  BasicObject* FindNearestIntersection(Ray* r, TDrawInfo* i, double& t, VECTEUR& p, VECTEUR& n) override {
    asked.push_back(id_);
    return Sph::FindNearestIntersection(r, i, t, p, n);
  }

 private:
  int id_;
  int* deaths_;
};

template <class T>
T* At(T* o, double x, double y, double z, double scale = 1) {
  o->Scale(static_cast<float>(scale), static_cast<float>(scale), static_cast<float>(scale), nullptr, false);
  o->MoveTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), nullptr);
  return o;
}

TBoundingVolume* VolumeOf(std::initializer_list<BasicObject*> children) {
  ObjectsList list;
  for (BasicObject* c : children) list.Add(c);
  return new TBoundingVolume(&list);
}

struct Search {
  double t = kFarDistance;
  VECTEUR p, n;
  TObject3D* hit = nullptr;
};

Search SearchTree(TBoundingVolume& root, Ray& ray, TDrawInfo* info) {
  Search s;
  root.FindNearestBoundedIntersection(&ray, info, s.t, s.p, s.n, s.hit);
  return s;
}

// The tree as the render builds it: a volume per group of objects, nested,
// the infinite planes at the front of the root. Its nearest hit must be the
// minimum over the whole render list.
TEST(BoundingVolume, TreeFindsTheBruteForceNearestHit) {
  TestScene scene;
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::unique_ptr<Obj>> objects;  // the scene owns its objects
  auto make = [&](int k) -> Obj* {
    Obj* o = k % 3 == 0 ? static_cast<Obj*>(new Sph(0)) : k % 3 == 1 ? static_cast<Obj*>(new TCube(0))
                                                                      : static_cast<Obj*>(new TCone(0));
    o->Scale(static_cast<float>(0.3 + 0.2 * (u(gen) + 1)), static_cast<float>(0.3 + 0.2 * (u(gen) + 1)),
             static_cast<float>(0.3 + 0.2 * (u(gen) + 1)), nullptr, false);
    o->Rotate(static_cast<float>(90 * u(gen)), static_cast<float>(90 * u(gen)), 0, nullptr, true);
    objects.emplace_back(o);
    return o;
  };
  // 4 clusters of 3 groups of 5 objects, each level a volume.
  ObjectsList clusters;
  int k = 0;
  for (int c = 0; c < 4; ++c) {
    const VECTEUR cc{20 * u(gen), 20 * u(gen), 20 * u(gen)};
    ObjectsList groups;
    for (int g = 0; g < 3; ++g) {
      const VECTEUR gc = cc + VECTEUR{5 * u(gen), 5 * u(gen), 5 * u(gen)};
      ObjectsList leaves;
      for (int i = 0; i < 5; ++i) {
        Obj* o = make(k++);
        o->MoveTo(static_cast<float>(gc.x + 2 * u(gen)), static_cast<float>(gc.y + 2 * u(gen)),
                  static_cast<float>(gc.z + 2 * u(gen)), nullptr);
        leaves.Add(o);
      }
      groups.Add(new TBoundingVolume(&leaves));
    }
    groups.Add(make(k++));  // a loose object beside the groups
    objects.back()->MoveTo(static_cast<float>(cc.x), static_cast<float>(cc.y), static_cast<float>(cc.z), nullptr);
    clusters.Add(new TBoundingVolume(&groups));
  }
  auto* ground = new InfinitePlane(0);
  ground->MoveTo(0, 0, -30, nullptr);
  objects.emplace_back(ground);
  TBoundingVolume root(&clusters);
  root.children->AddAt(ground, 0);
  root.SeparateUnboundeds();
  EXPECT_EQ(root.unboundedCount, 1);

  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    Ray ray = MakeRay({40 * u(gen), 40 * u(gen), 40 * u(gen)}, Normalized({u(gen), u(gen), u(gen)}));
    const Search tree = SearchTree(root, ray, &scene.info);
    double best = kFarDistance;
    BasicObject* expected = nullptr;
    for (auto& o : objects) {
      double t = kFarDistance;
      VECTEUR p, n;
      if (o->FindNearestIntersection(&ray, &scene.info, t, p, n) && t < best) {
        best = t;
        expected = o.get();
      }
    }
    ASSERT_EQ(tree.hit, expected) << "ray " << i;
    if (expected) {
      ++hits;
      EXPECT_NEAR(tree.t, best, 1e-9 * std::max(1.0, best));
    }
  }
  EXPECT_GT(hits, 100);
}

TEST(BoundingVolume, SearchOrderAndPruning) {
  TestScene scene;
  Ray ray = MakeRay({-20, 0, 0}, {1, 0, 0});

  // An empty volume leaves everything as it was.
  TBoundingVolume empty(nullptr);
  Search s = SearchTree(empty, ray, &scene.info);
  EXPECT_EQ(s.hit, nullptr);
  EXPECT_EQ(s.t, kFarDistance);

  // Two volumes with the same box entry are searched in child order.
  for (bool swapped : {false, true}) {
    asked.clear();
    // Both boxes span [-1, 1] x [-1, 1] x [-2, 2]: the ray enters both at 19.
    std::unique_ptr<Spy> a(At(new Spy(1), 0, 0, -1)), b(At(new Spy(2), 0, 0, -1));
    std::unique_ptr<Spy> c(At(new Spy(3), 0, 0, 1)), d(At(new Spy(4), 0, 0, 1));
    TBoundingVolume* va = VolumeOf({c.get(), a.get()});
    TBoundingVolume* vb = VolumeOf({d.get(), b.get()});
    std::unique_ptr<TBoundingVolume> root(swapped ? VolumeOf({vb, va}) : VolumeOf({va, vb}));
    root->SeparateUnboundeds();
    SearchTree(*root, ray, &scene.info);
    const std::vector<int> expected = swapped ? std::vector<int>{4, 2, 3, 1} : std::vector<int>{3, 1, 4, 2};
    EXPECT_EQ(asked, expected);
  }

  // A volume entered beyond the nearest hit of the leaves is never searched;
  // one the ray starts inside comes first, even when listed last.
  asked.clear();
  std::unique_ptr<Spy> nearLeaf(At(new Spy(1), -10, 0, 0)), farLeaf(At(new Spy(2), 10, 0, 0)),
      aroundLeaf(At(new Spy(3), 0, 5, 0));
  std::unique_ptr<Spy> entered(At(new Spy(4), -5, 0, 0)), behind(At(new Spy(5), -25, 0, 0));
  TBoundingVolume* beyond = VolumeOf({farLeaf.get()});
  TBoundingVolume* ahead = VolumeOf({entered.get()});
  TBoundingVolume* around = VolumeOf({aroundLeaf.get(), behind.get()});
  std::unique_ptr<TBoundingVolume> root(VolumeOf({nearLeaf.get(), beyond, ahead, around}));
  root->SeparateUnboundeds();
  s = SearchTree(*root, ray, &scene.info);
  EXPECT_EQ(s.hit, nearLeaf.get());
  EXPECT_DOUBLE_EQ(s.t, 9);
  EXPECT_EQ(asked, (std::vector<int>{1, 3, 5}));  // the leaf, then the volume around the origin
}

TEST(BoundingVolume, SeparationAndTheSearchBeforeIt) {
  TestScene scene;
  std::unique_ptr<Spy> a(At(new Spy(1), 0, 0, 0)), b(At(new Spy(2), 5, 0, 0)), c(At(new Spy(3), 9, 0, 0));
  TBoundingVolume* inner = VolumeOf({c.get()});
  TBoundingVolume root(nullptr);
  root.children->Add(inner);
  root.children->Add(a.get());
  root.children->Add(b.get());
  // Searched before the separation: leaves among the volumes are still tested as leaves.
  Ray ray = MakeRay({-20, 0, 0}, {1, 0, 0});
  Search s = SearchTree(root, ray, &scene.info);
  EXPECT_EQ(s.hit, a.get());
  root.SeparateUnboundeds();
  EXPECT_EQ(root.unboundedCount, 2);
  EXPECT_EQ((*root.children)[0], a.get());
  EXPECT_EQ((*root.children)[1], b.get());
  EXPECT_EQ((*root.children)[2], inner);
  EXPECT_EQ(inner->unboundedCount, 1);
  s = SearchTree(root, ray, &scene.info);
  EXPECT_EQ(s.hit, a.get());
  EXPECT_DOUBLE_EQ(s.t, 19);
}

// A sphere whose query fails while armed, as one that runs out of memory.
class Failing : public Sph {
 public:
  bool armed = true;
  BasicObject* FindNearestIntersection(Ray* r, TDrawInfo* i, double& t, VECTEUR& p, VECTEUR& n) override {
    if (armed) throw std::bad_alloc();
    return Sph::FindNearestIntersection(r, i, t, p, n);
  }
};

// A search that ends by an exception deep in the tree leaves the stack as it
// found it, and the next search answers as if nothing had happened.
TEST(BoundingVolume, AFailedSearchLeavesTheStackClean) {
  TestScene scene;
  std::unique_ptr<Failing> failing(At(new Failing, 0, 0, 0));
  std::unique_ptr<Sph> near(At(new Sph(0), 6, 0, 4)), mid(At(new Sph(0), 3, 0, 2)), far(At(new Sph(0), -3, 0, -2));
  TBoundingVolume root(nullptr);
  root.children->Add(VolumeOf({VolumeOf({failing.get(), mid.get()}), VolumeOf({far.get()})}));
  root.children->Add(VolumeOf({near.get()}));
  root.SeparateUnboundeds();
  const std::size_t before = SearchStackSize();
  for (int attempt = 0; attempt < 3; ++attempt) {
    Ray down = MakeRay({0, 0, 20}, {0, 0, -1});
    double t = kFarDistance;
    VECTEUR p, n;
    TObject3D* hit = nullptr;
    EXPECT_THROW(root.FindNearestBoundedIntersection(&down, &scene.info, t, p, n, hit), std::bad_alloc);
    EXPECT_EQ(SearchStackSize(), before);
  }
  failing->armed = false;
  const struct {
    double x;
    Sph* hit;
    double t;
  } rows[] = {{0, failing.get(), 19}, {3, mid.get(), 17}, {-3, far.get(), 21}, {6, near.get(), 15}};
  for (const auto& row : rows) {
    Ray down = MakeRay({row.x, 0, 20}, {0, 0, -1});
    const Search found = SearchTree(root, down, &scene.info);
    EXPECT_EQ(found.hit, row.hit);
    EXPECT_NEAR(found.t, row.t, 1e-9);
    EXPECT_EQ(SearchStackSize(), before);
  }
}

TEST(BoundingVolume, DestructionFreesNestedVolumesButNotSceneObjects) {
  int deaths = 0;
  std::unique_ptr<Spy> a(new Spy(1, &deaths)), b(new Spy(2, &deaths));
  auto* root = VolumeOf({a.get(), VolumeOf({b.get(), VolumeOf({})})});
  EXPECT_EQ(a->parent, nullptr);  // a volume does not adopt the scene's objects
  delete root;                    // the nested volumes go with it (the leak checker watches)
  EXPECT_EQ(deaths, 0);
}

}  // namespace
