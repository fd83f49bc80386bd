#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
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
#include "engine/geometry/plant.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/plant_test_support.h"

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

// The solids whose queries the leaf boxes vouch for, stretched, turned,
// shrunk and blown up; a plant of two segments and a leaf, and the cone.
std::vector<std::unique_ptr<Obj>> BoxedSolids() {
  std::vector<std::unique_ptr<Obj>> solids;
  struct Frame {
    float sx, sy, sz, rx, ry, rz;
    double x, y, z;
  };
  const Frame frames[] = {{1, 1, 1, 0, 0, 0, 0, 0, 0},         {1.6f, 1.6f, 8, 0, 0, 0, 2, -30, 5},
                          {5, 2, 0.5f, 33, -71, 12, -18, -48, 4}, {0.001f, 0.002f, 0.001f, 10, 20, 30, 0.5, 0, 0},
                          {300, 40, 90, 45, 45, 0, 900, -4000, 70}};
  for (int kind = 0; kind < 5; ++kind)
    for (const Frame& f : frames) {
      std::unique_ptr<Obj> o;
      if (kind == 0) o = std::make_unique<Sph>(0);
      if (kind == 1) o = std::make_unique<TCube>(0);
      if (kind == 2) o = std::make_unique<Cyl>(0);
      if (kind == 3) {
        auto plant = std::make_unique<TPlant>(0);
        plant->AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.3f));
        plant->AddCylinder(MakeSegment(PlantVec(0, 0, 2), PlantVec(0.6, 0, 0.8), 1.5f, 0.1f));
        plant->AddParaboloid(MakeLeaf(PlantVec(0.9, 0, 3.2), 0.4f, 0.2f, -0.5f, 0.5f, -0.3f, 0.3f, 0.7));
        plant->BuildBox();
        o = std::move(plant);
      }
      if (kind == 4) o = std::make_unique<TCone>(0);
      // A plant's parts have a floor of their own (the pull-back off a surface).
      const float shrink = kind == 3 && f.sx < 0.01f ? 50 : 1;
      o->Scale(f.sx * shrink, f.sy * shrink, f.sz * shrink, nullptr, false);
      o->Rotate(f.rx, f.ry, f.rz, nullptr, true);
      o->center = {f.x, f.y, f.z};
      solids.push_back(std::move(o));
    }
  return solids;
}

// A leaf box is only ever passed by rays the leaf's own query finds no hit
// for, nearer than the limit: rays grazing the solid's surface from near and
// very far, rays along the box's faces and edges just outside and inside
// it, parallel to the axes and not, along the cone's generator lines, and
// limits just short of and past the leaf's hit.
TEST(BoundingVolume, LeafBoxesArePassedOnlyByRaysWithoutAHit) {
  TestScene scene;
  std::mt19937_64 rng(83);
  std::uniform_real_distribution<double> unit(-1, 1);
  auto randomUnit = [&] {
    VECTEUR v;
    do v = {unit(rng), unit(rng), unit(rng)};
    while (Length(v) < 0.1);
    return Normalized(v);
  };
  int solidIndex = 0;
  for (auto& solid : BoxedSolids()) {
    ++solidIndex;
    LeafBoxNode box;
    LeafGuard guard;
    ASSERT_TRUE(LeafBoxOf(solid.get(), box, guard));
    auto passes = [&](const VECTEUR& o, const VECTEUR& d, double limit) {
      const double origin[3] = {o.x, o.y, o.z}, inverse[3] = {1 / d.x, 1 / d.y, 1 / d.z};
      return !RayMayMeetBox(box, origin, inverse, limit) && (box.guardLast == 0 || guard.Holds(d));
    };
    const VECTEUR lo{box.lo[0], box.lo[1], box.lo[2]}, hi{box.hi[0], box.hi[1], box.hi[2]};
    const VECTEUR mid = (lo + hi) * 0.5, size = hi - lo;
    const double extent = Length(size);
    int passed = 0, hits = 0;
    auto check = [&](const VECTEUR& o, const VECTEUR& d) {
      for (double limit : {kFarDistance, -1.0}) {
        Ray ray = MakeRay(o, d);
        double t = kFarDistance;
        VECTEUR p, n;
        if (limit < 0) {
          // Just short of the leaf's own hit, and just past it.
          if (!solid->FindNearestIntersection(&ray, &scene.info, t, p, n)) return;
          ++hits;
          for (double near : {std::nextafter(t, 0.0), t, std::nextafter(t, kFarDistance), t * (1 + 1e-9)}) {
            Ray again = MakeRay(o, d);
            double u = near;
            const bool found = solid->FindNearestIntersection(&again, &scene.info, u, p, n) != nullptr;
            if (passes(o, d, near)) {
              ++passed;
              EXPECT_FALSE(found) << solid->name << solidIndex << " limit " << near;
            }
          }
          continue;
        }
        const bool found = solid->FindNearestIntersection(&ray, &scene.info, t, p, n) != nullptr;
        const bool reach = std::fabs(o.x) <= kLeafBoxReach && std::fabs(o.y) <= kLeafBoxReach &&
                           std::fabs(o.z) <= kLeafBoxReach;
        if (reach && passes(o, d, limit)) {
          ++passed;
          EXPECT_FALSE(found) << solid->name << solidIndex << " o " << o.x << ' ' << o.y << ' ' << o.z << " d " << d.x
                              << ' ' << d.y << ' ' << d.z;
        }
      }
    };
    // Tangent rays at points of the solid's surface: found by bisection
    // along rays from inside the box, each grazed from several distances.
    for (int n = 0; n < 60; ++n) {
      const VECTEUR out = randomUnit();
      Ray probe = MakeRay(mid + out * (2 * extent), out * -1.0);
      double t = kFarDistance;
      VECTEUR p, nn;
      if (!solid->FindNearestIntersection(&probe, &scene.info, t, p, nn)) continue;
      const VECTEUR surface = probe.origin + t * probe.direction;
      const VECTEUR across = Normalized(Cross(out, randomUnit()));
      for (double gap : {-1e-6, 0.0, 1e-9, 1e-6, 1e-3})
        for (double back : {0.5, 40.0, 2000.0, 9e4, 3e5}) {
          const VECTEUR foot = surface + out * (gap * extent);
          check(foot - across * (back * extent), across);
        }
    }
    // Along the box's faces and edges, just outside and just inside.
    for (int axis = 0; axis < 3; ++axis)
      for (double side : {-1.0, 1.0})
        for (double gap : {-1e-3, -1e-9, 0.0, 1e-12, 1e-9, 1e-3}) {
          VECTEUR o = mid, d{0, 0, 0};
          const double face = (side < 0 ? (axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z)
                                        : (axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z)) +
                              side * gap * extent;
          const int along = (axis + 1) % 3;
          (axis == 0 ? o.x : axis == 1 ? o.y : o.z) = face;
          (along == 0 ? o.x : along == 1 ? o.y : o.z) -= 3 * extent;
          (along == 0 ? d.x : along == 1 ? d.y : d.z) = 1;
          check(o, d);
          // And along the edge that face shares with the next axis' face.
          const int other = (axis + 2) % 3;
          VECTEUR e = o;
          (other == 0 ? e.x : other == 1 ? e.y : e.z) =
              (other == 0 ? hi.x : other == 1 ? hi.y : hi.z) + gap * extent;
          check(e, d);
          check(e, Normalized(d + randomUnit() * 1e-7));
        }
    // Along and near the cone's generator lines (in object space (c, s, -2)),
    // through the box and just past it.
    if (box.guardLast > 0) {
      for (int k = 0; k < 24; ++k) {
        const double a = k * 0.2617993877991494;
        for (double tilt : {0.0, 4e-16, 1e-15, 1e-14, 1e-12, 1e-9, 1e-4, 3e-3, 0.05}) {
          VECTEUR g{std::cos(a), std::sin(a), -2 + tilt};
          VECTEUR rim{std::cos(a), std::sin(a), -1};
          solid->AppliquerTransformation(&g);
          solid->AppliquerTransformation(&rim);
          const VECTEUR d = Normalized(g);
          for (double gap : {-1e-3, 0.0, 1e-6, 1e-3, 0.05, 0.2, 0.5}) {
            const VECTEUR off = Normalized(Cross(d, randomUnit())) * (gap * extent);
            for (double back : {0.5, 40.0, 2000.0}) check(solid->center + rim + off - d * (back * extent), d);
          }
        }
      }
    }
    // Random rays through and around the box, from near and far.
    for (int n = 0; n < 3000; ++n) {
      const double back = n % 3 == 0 ? 1000 : 3;
      const VECTEUR aim = mid + VECTEUR{unit(rng) * size.x, unit(rng) * size.y, unit(rng) * size.z};
      const VECTEUR d = randomUnit();
      check(aim - d * (back * extent), d);
    }
    EXPECT_GT(passed, 500) << solid->name << solidIndex;
    EXPECT_GT(hits, 50) << solid->name << solidIndex;
  }
}

// The box test answers as the plain slab test written axis by axis, NaN and
// infinite distances included: rays parallel to a face (inverse infinite),
// starting on a face's plane (0 times infinity), touching an edge or a
// corner, limits of 0, exactly at the entry and infinite.
TEST(BoundingVolume, BoxTestAnswersAsTheScalarSlabTest) {
  auto slab = [](const LeafBoxNode& b, const double o[3], const double inv[3], double limit) {
    double near = 0, far = limit;
    for (int k = 0; k < 3; ++k) {
      const double s1 = (b.lo[k] - o[k]) * inv[k], s2 = (b.hi[k] - o[k]) * inv[k];
      const double in = s1 < s2 ? s1 : s2, out = s1 < s2 ? s2 : s1;
      near = in > near ? in : near;
      far = out < far ? out : far;
    }
    return near <= far;
  };
  LeafBoxNode box{};
  const double lo[3] = {-1, 2, -0.5}, hi[3] = {3, 2.5, 4};
  std::copy(lo, lo + 3, box.lo);
  std::copy(hi, hi + 3, box.hi);
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> coordinates = {-1, 2, -0.5, 3, 2.5, 4, 0, -7, 1.25, 1e300, -1e-300};
  const std::vector<double> directions = {0.0, -0.0, 1.0, -1.0, 0.5, -3.0, 1e-300, -1e-300};
  const std::vector<double> limits = {0.0, 1.0, 2.5, 5.0, 1e30, inf};
  std::mt19937 gen(5);
  std::uniform_int_distribution<std::size_t> pickC(0, coordinates.size() - 1), pickD(0, directions.size() - 1);
  int met = 0, missed = 0;
  for (int i = 0; i < 40000; ++i) {
    const double o[3] = {coordinates[pickC(gen)], coordinates[pickC(gen)], coordinates[pickC(gen)]};
    const double d[3] = {directions[pickD(gen)], directions[pickD(gen)], directions[pickD(gen)]};
    const double inv[3] = {1 / d[0], 1 / d[1], 1 / d[2]};
    for (double limit : limits) {
      const bool expected = slab(box, o, inv, limit);
      ASSERT_EQ(RayMayMeetBox(box, o, inv, limit), expected)
          << "o " << o[0] << ' ' << o[1] << ' ' << o[2] << " d " << d[0] << ' ' << d[1] << ' ' << d[2] << " limit "
          << limit;
      (expected ? met : missed) += 1;
    }
  }
  EXPECT_GT(met, 10000);
  EXPECT_GT(missed, 10000);
}

// The render's tree with its leaf boxes gives every search the answer the
// same tree gives without them, to the bit: the hit, its distance, point,
// normal and part, coincident solids included (which one wins is up to
// rounding, the same either way), for camera and shadow rays from all around.
// Open leaves ('o', a spy: no box) and boxed ones ('b') in every kind of
// layout, the open ones leading or not: with and without the boxes, from
// within and beyond the boxes' reach, each open leaf is asked once, in its
// order, and the answers agree (coincident solids: the first listed wins).
TEST(BoundingVolume, LeadingOpenLeavesAreAskedOnceInTheirOrder) {
  TestScene scene;
  const char* layouts[] = {"o", "oo", "ob", "oob", "oobbo", "obob", "bo", "boo", "ooob", "oooo", "bbob"};
  for (const char* layout : layouts) {
    SCOPED_TRACE(layout);
    std::vector<std::unique_ptr<Sph>> owned;
    ObjectsList leaves;
    std::vector<int> spies;
    for (int i = 0; layout[i]; ++i) {
      // Pairs of leaves share a place: ties between an open and a boxed leaf.
      const double x = 3.0 * (i / 2);
      Sph* leaf = layout[i] == 'o' ? At(new Spy(i), x, 0, 0) : At(new Sph(0), x, 0, 0);
      owned.emplace_back(leaf);
      leaves.Add(leaf);
      if (layout[i] == 'o') spies.push_back(i);
    }
    TBoundingVolume root(&leaves);
    root.SeparateUnboundeds();
    const struct {
      VECTEUR origin, direction;
    } rays[] = {
        {{-20, 0, 0}, {1, 0, 0}},   {{40, 0.5, 0}, {-1, 0, 0}},    {{-20, 5, 0}, {1, 0, 0}},
        {{-2e5, 0, 0}, {1, 0, 0}},  {{3, -2e5, 0}, {0, 1, 0}},     {{3, 0, 20}, {0, 0, -1}},
    };
    std::vector<Search> plain;
    for (bool boxed : {false, true}) {
      if (boxed) root.BoundLeaves();
      for (std::size_t r = 0; r < std::size(rays); ++r) {
        Ray ray = MakeRay(rays[r].origin, rays[r].direction);
        asked.clear();
        const Search s = SearchTree(root, ray, &scene.info);
        EXPECT_EQ(asked, spies) << "ray " << r << (boxed ? ", boxed" : "");
        if (!boxed) {
          plain.push_back(s);
          continue;
        }
        EXPECT_EQ(s.hit, plain[r].hit) << "ray " << r;
        EXPECT_EQ(s.t, plain[r].t) << "ray " << r;
      }
    }
  }
}

TEST(BoundingVolume, BoxedLeavesGiveTheSameAnswersToTheBit) {
  TestScene scene;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::unique_ptr<Obj>> owned;
  std::vector<std::unique_ptr<Obj>> solids = BoxedSolids();
  auto keep = [&](Obj* o) {
    owned.emplace_back(o);
    return o;
  };
  ObjectsList leaves;
  auto* ground = static_cast<InfinitePlane*>(keep(new InfinitePlane(0)));
  ground->MoveTo(0, 0, -30, nullptr);
  leaves.Add(ground);
  for (int i = 0; i < 3; ++i) leaves.Add(solids[static_cast<std::size_t>(i) + 5].get());  // cubes
  // Two coincident spheres: a tie at every hit, the first listed must win.
  Obj* first = keep(At(new Sph(0), 4, 1, 2, 3));
  Obj* second = keep(At(new Sph(0), 4, 1, 2, 3));
  leaves.Add(first);
  leaves.Add(second);
  leaves.Add(keep(At(new TCone(0), -3, 2, 0, 2)));  // a guarded leaf inside a run
  for (int i = 10; i < 25; ++i) leaves.Add(solids[static_cast<std::size_t>(i)].get());
  ObjectsList group;
  group.Add(keep(At(new Sph(0), -6, -6, 1, 1.5)));
  group.Add(keep(At(new TCube(0), -8, -6, 1, 1)));
  leaves.Add(new TBoundingVolume(&group));
  TBoundingVolume root(&leaves);
  root.SeparateUnboundeds();

  std::vector<Ray> rays;
  for (int i = 0; i < 3000; ++i) {
    const double reach = i % 4 == 0 ? 60 : 12;
    Ray ray = MakeRay({reach * u(gen), reach * u(gen), reach * u(gen)}, Normalized({u(gen), u(gen), u(gen)}));
    ray.shadowRay = i % 3 == 0;
    rays.push_back(ray);
  }
  // Aimed at the tied spheres and along the axes through the cubes' edges.
  for (int i = 0; i < 300; ++i) {
    const VECTEUR from{30 * u(gen), 30 * u(gen), 30 * u(gen)};
    rays.push_back(MakeRay(from, Normalized(VECTEUR{4 + 3 * u(gen), 1 + 3 * u(gen), 2 + 3 * u(gen)} - from)));
  }
  for (const auto& solid : solids) {
    LeafBoxNode b;
    LeafGuard guard;
    LeafBoxOf(solid.get(), b, guard);
    for (double x : {b.lo[0], b.hi[0]})
      for (double z : {b.lo[2], b.hi[2]}) rays.push_back(MakeRay({x, b.lo[1] - 50, z}, {0, 1, 0}));
  }
  struct Answer {
    double t;
    VECTEUR p, n;
    TObject3D* hit;
    RayHitPart part;
  };
  auto answers = [&] {
    std::vector<Answer> all;
    for (Ray ray : rays) {
      Answer a{kFarDistance, {}, {}, nullptr, {}};
      root.FindNearestBoundedIntersection(&ray, &scene.info, a.t, a.p, a.n, a.hit);
      a.part = ray.hitPart;
      all.push_back(a);
    }
    return all;
  };
  const std::vector<Answer> plain = answers();
  root.BoundLeaves();
  ASSERT_FALSE(root.LeafBoxes().empty());
  const std::vector<Answer> boxed = answers();
  int hits = 0, ties = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const Answer &a = plain[i], &b = boxed[i];
    ASSERT_EQ(a.hit, b.hit) << "ray " << i;
    EXPECT_EQ(a.t, b.t) << "ray " << i;
    EXPECT_TRUE(a.p == b.p && a.n == b.n) << "ray " << i;
    EXPECT_EQ(a.part.object, b.part.object) << "ray " << i;
    EXPECT_EQ(a.part.material, b.part.material) << "ray " << i;
    hits += a.hit != nullptr;
    ties += a.hit == first || a.hit == second;
  }
  EXPECT_GT(hits, 800);
  EXPECT_GT(ties, 50);
}

}  // namespace
