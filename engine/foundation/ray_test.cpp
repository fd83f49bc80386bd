#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/ray.h"

namespace {

TObject3D* Fake(int i) { return reinterpret_cast<TObject3D*>(static_cast<std::uintptr_t>(0x1000 + 16 * i)); }

TEST(Ray, ConstructorDefaults) {
  Ray r;
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.weight, 1.0f);
  EXPECT_EQ(r.skipList, nullptr);
  EXPECT_FALSE(r.shadowRay);
  EXPECT_FALSE(r.distributed);
  EXPECT_EQ(r.travelled, 0.0f);
  EXPECT_EQ(r.contribution, 0.0f);
  EXPECT_EQ(r.origin, (VECTEUR{0, 0, 0}));
  EXPECT_EQ(r.direction, (VECTEUR{0, 0, 0}));
}

Ray Source() {
  Ray r;
  r.origin = {1, 2, 3};
  r.direction = {0, 0, -1};
  r.level = 4;
  r.weight = 0.5f;
  r.contribution = 0.25f;
  r.shadowRay = true;
  r.distributed = true;
  r.travelled = 99;
  return r;
}

TEST(Ray, AssignmentCopiesAllButTheDistance) {
  Ray src = Source();
  src.skipList = new TArray<TObject3D*>(1, 0, 1);
  src.skipList->Add(Fake(1));
  src.skipList->Add(Fake(2));

  Ray target;
  target.travelled = 7;
  target = src;
  EXPECT_EQ(target.origin, src.origin);
  EXPECT_EQ(target.direction, src.direction);
  EXPECT_EQ(target.level, 4);
  EXPECT_EQ(target.weight, 0.5f);
  EXPECT_EQ(target.contribution, 0.25f);
  EXPECT_TRUE(target.shadowRay);
  EXPECT_TRUE(target.distributed);
  EXPECT_EQ(target.travelled, 7.0f);
  ASSERT_NE(target.skipList, nullptr);
  ASSERT_NE(target.skipList, src.skipList);  // its own list
  ASSERT_EQ(target.skipList->GetItemsInContainer(), 2);
  EXPECT_EQ((*target.skipList)[0], Fake(1));
  EXPECT_EQ((*target.skipList)[1], Fake(2));

  // A target with a list of its own: emptied, then refilled.
  Ray other;
  other.skipList = new TArray<TObject3D*>(1, 0, 1);
  other.skipList->Add(Fake(9));
  TArray<TObject3D*>* kept = other.skipList;
  other = src;
  EXPECT_EQ(other.skipList, kept);
  ASSERT_EQ(other.skipList->GetItemsInContainer(), 2);
  EXPECT_EQ((*other.skipList)[0], Fake(1));
}

TEST(Ray, SkipListRules) {
  // No list at the source: the target's list goes.
  Ray target;
  target.skipList = new TArray<TObject3D*>(1, 0, 1);
  target.skipList->Add(Fake(3));
  target.travelled = 5;
  target = Source();
  EXPECT_EQ(target.skipList, nullptr);
  EXPECT_EQ(target.travelled, 5.0f);

  // An empty list at the source: an empty list, not null.
  Ray src;
  src.skipList = new TArray<TObject3D*>(1, 0, 1);
  target = src;
  ASSERT_NE(target.skipList, nullptr);
  EXPECT_EQ(target.skipList->GetItemsInContainer(), 0);

  // Self-assignment keeps everything.
  src.skipList->Add(Fake(4));
  src.travelled = 3;
  src = *&src;
  ASSERT_NE(src.skipList, nullptr);
  EXPECT_EQ(src.skipList->GetItemsInContainer(), 1);
  EXPECT_EQ(src.travelled, 3.0f);
}

TEST(Ray, CopyIsAssignmentOntoAFreshRay) {
  Ray src = Source();
  src.skipList = new TArray<TObject3D*>(1, 0, 1);
  src.skipList->Add(Fake(5));
  Ray copy(src);
  EXPECT_EQ(copy.travelled, 0.0f);
  EXPECT_EQ(copy.level, 4);
  EXPECT_TRUE(copy.distributed);
  ASSERT_NE(copy.skipList, nullptr);
  EXPECT_NE(copy.skipList, src.skipList);
  EXPECT_EQ((*copy.skipList)[0], Fake(5));
}

// Copies between rays of every list length on both sides of the inline room:
// the target holds the source's entries in order, in its own storage, inline
// unless the list is too long or the target already had a heap list.
TEST(Ray, CopiesOfSkipListsOfEveryLength) {
  enum Target { Fresh, WithShortList, WithHeapList };
  for (int n = 0; n <= 3 * RaySkipList::kInline; ++n) {
    for (Target target : {Fresh, WithShortList, WithHeapList}) {
      SCOPED_TRACE(testing::Message() << n << " entries, target " << target);
      Ray src;
      std::vector<TObject3D*> want;
      if (n % 2 == 0) src.skipList = new TArray<TObject3D*>(1, 0, 1);  // handed over, or started by Add
      for (int i = 0; i < n; ++i) {
        want.push_back(Fake(i));
        src.skipList->Add(Fake(i));
      }
      Ray copy;
      TArray<TObject3D*>* heap = nullptr;
      if (target == WithShortList) copy.skipList->Add(Fake(99));
      if (target == WithHeapList) {
        heap = new TArray<TObject3D*>(1, 0, 1);
        copy.skipList = heap;
      }
      copy = src;
      ASSERT_TRUE(copy.skipList);
      EXPECT_EQ(std::vector<TObject3D*>(copy.skipList->begin(), copy.skipList->end()), want);
      EXPECT_EQ(copy.skipList->GetItemsInContainer(), n);
      EXPECT_EQ(copy.skipList->IsInline(), target != WithHeapList && n <= RaySkipList::kInline);
      if (heap) {
        EXPECT_EQ(copy.skipList, heap);
      }
      // The copy is its own: changing it leaves the source alone.
      copy.skipList->Add(Fake(50));
      EXPECT_EQ(src.skipList->GetItemsInContainer(), n);
      Ray again(copy);
      EXPECT_EQ(again.skipList->GetItemsInContainer(), n + 1);
    }
  }
}

// The list operations against a plain vector of entries and their parts,
// over long random sequences that cross the inline room both ways and hand
// the list out as a TArray (whose entries then forget their parts).
TEST(Ray, SkipListOperationsAgreeWithAVector) {
  std::mt19937 g(7);
  constexpr std::int32_t kNone = RaySkipList::kNoPart;
  for (int trial = 0; trial < 50; ++trial) {
    Ray ray;
    std::vector<TObject3D*> model;
    std::vector<std::int32_t> parts;
    bool present = false;
    ray.skipList->Flush();  // emptying no list leaves no list
    EXPECT_FALSE(ray.skipList);
    for (int step = 0; step < 60; ++step) {
      const unsigned op = g() % 10;
      TObject3D* o = Fake(static_cast<int>(g() % 6));
      if (op < 5) {
        const std::int32_t part = op < 2 ? kNone : static_cast<std::int32_t>(g() % 40);
        ray.skipList->Add(o, part);  // starts a list when there is none
        model.push_back(o);
        parts.push_back(part);
        present = true;
      } else if (op < 7) {
        const auto at = std::find(model.begin(), model.end(), o);
        EXPECT_EQ(ray.skipList->DetachItem(o), at != model.end());
        if (at != model.end()) {
          parts.erase(parts.begin() + (at - model.begin()));
          model.erase(at);
        }
      } else if (op < 8) {
        const int loc = static_cast<int>(g() % 8) - 1;
        const bool there = loc >= 0 && loc < static_cast<int>(model.size());
        EXPECT_EQ(ray.skipList->Detach(loc), there);
        if (there) {
          model.erase(model.begin() + loc);
          parts.erase(parts.begin() + loc);
        }
      } else if (op < 9) {
        // Handed out as a TArray: the same entries, and the list stays that TArray.
        TArray<TObject3D*>* list = ray.skipList;
        ASSERT_EQ(list != nullptr, present);
        if (list) {
          EXPECT_EQ(std::vector<TObject3D*>(list->begin(), list->end()), model);
        }
        EXPECT_EQ(ray.skipList, list);
        std::fill(parts.begin(), parts.end(), kNone);
      } else {
        Ray copy(ray);
        ray = copy;
      }
      ASSERT_EQ(static_cast<bool>(ray.skipList), present);
      ASSERT_EQ(ray.skipList->Count(), static_cast<int>(model.size()));
      for (int i = -1; i <= static_cast<int>(model.size()); ++i) {
        const bool inside = i >= 0 && i < static_cast<int>(model.size());
        EXPECT_EQ((*ray.skipList)[i], inside ? model[static_cast<std::size_t>(i)] : nullptr);
        EXPECT_EQ(ray.skipList.PartAt(i), inside ? parts[static_cast<std::size_t>(i)] : kNone);
      }
      for (int k = 0; k < 6; ++k) {
        const auto at = std::find(model.begin(), model.end(), Fake(k));
        EXPECT_EQ(ray.skipList->Find(Fake(k)), at == model.end() ? -1 : static_cast<int>(at - model.begin()));
      }
    }
  }
}

// A copy of a ray carries no hit part: the part speaks for the query that
// wrote it into this ray only.
TEST(Ray, CopiesCarryNoHitPart) {
  Ray ray;
  ray.hitPart = {Fake(3), 7};
  Ray copy(ray);
  EXPECT_EQ(copy.hitPart.object, nullptr);
  Ray other;
  other.hitPart = {Fake(4), 2};
  other = ray;
  EXPECT_EQ(other.hitPart.object, nullptr);
  EXPECT_EQ(ray.hitPart.object, Fake(3));
}

// Asking whether a ray has a list reads it where it is.
TEST(Ray, TestingForAListKeepsItInline) {
  Ray ray;
  ray.skipList->Add(Fake(1));
  const bool has = static_cast<bool>(ray.skipList);
  const bool hasNone = !ray.skipList;
  bool branched = false;
  if (ray.skipList) branched = true;
  EXPECT_TRUE(has);
  EXPECT_FALSE(hasNone);
  EXPECT_TRUE(branched);
  EXPECT_TRUE(ray.skipList->IsInline());
}

TEST(Ray, SettingNoListDropsIt) {
  // From every state a list can be in: no list after, nothing left to count,
  // and a later entry starts a list of its own.
  const struct {
    const char* name;
    void (*make)(Ray&);
  } states[] = {
      {"absent", [](Ray&) {}},
      {"empty inline", [](Ray& r) { r.skipList->Add(Fake(1)), r.skipList->Flush(); }},
      {"inline with parts", [](Ray& r) { r.skipList->Add(Fake(1), 4), r.skipList->Add(Fake(2)); }},
      {"on the heap", [](Ray& r) { r.skipList = new TArray<TObject3D*>(1, 0, 1), r.skipList->Add(Fake(3)); }},
      {"on the heap with parts",
       [](Ray& r) {
         for (int i = 0; i < 6; ++i) r.skipList->Add(Fake(i), i);
       }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    Ray r;
    state.make(r);
    r.skipList = nullptr;
    EXPECT_EQ(r.skipList, nullptr);
    EXPECT_FALSE(r.skipList);
    EXPECT_EQ(r.skipList->Count(), 0);
    EXPECT_EQ(r.skipList->PartAt(0), RaySkipList::kNoPart);
    r.skipList->Add(Fake(7));
    ASSERT_TRUE(r.skipList);
    EXPECT_EQ(r.skipList->Count(), 1);
    EXPECT_EQ((*r.skipList)[r.skipList->LowerBound()], Fake(7));
    EXPECT_EQ(r.skipList->PartAt(r.skipList->LowerBound()), RaySkipList::kNoPart);
  }
  Ray ray;
  TArray<TObject3D*> render(1, 0, 1);
  render.Add(Fake(2));
  ray.skipList.CopyFrom(&render);  // the render's list of objects around the camera
  ASSERT_TRUE(ray.skipList);
  EXPECT_TRUE(ray.skipList->IsInline());
  EXPECT_EQ((*ray.skipList)[0], Fake(2));
  ray.skipList.CopyFrom(nullptr);
  EXPECT_FALSE(ray.skipList);
}

TEST(TDrawInfo, FreshContext) {
  TDrawInfo info;
  ASSERT_NE(info.enclosingObjects, nullptr);
  EXPECT_EQ(info.enclosingObjects->GetItemsInContainer(), 0);
  EXPECT_EQ(info.clipAltitude, -100000.0f);
  EXPECT_FALSE(info.rendering);
  EXPECT_EQ(info.scene, nullptr);
  EXPECT_EQ(info.surface, nullptr);
  EXPECT_EQ(info.project, nullptr);
  EXPECT_EQ(info.root, nullptr);
  EXPECT_EQ(info.camera, nullptr);
  EXPECT_EQ(info.viewType, ViewCamera);
  EXPECT_EQ(info.detailLevel, 0);
  EXPECT_EQ(info.focal, 0.0f);
  EXPECT_EQ(info.cameraPosition, (VECTEUR{0, 0, 0}));
  EXPECT_EQ(info.lensU, (VECTEUR{0, 0, 0}));
  EXPECT_TRUE(info.sunColour == (VECFLOAT{0, 0, 0}));
  EXPECT_EQ(info.pixelFootprint, 0.0f);
  static_assert(!std::is_copy_constructible_v<TDrawInfo>);
  static_assert(!std::is_copy_assignable_v<TDrawInfo>);
}

TEST(TGlobalInfo, EverythingZeroed) {
  TGlobalInfo g;
  EXPECT_EQ(g.mode, 0);
  EXPECT_EQ(g.shape, 0);
  EXPECT_EQ(g.previewObject, nullptr);
  EXPECT_EQ(g.previewScale, 0.0f);
  EXPECT_FALSE(g.previewFlag);
  EXPECT_EQ(g.material, nullptr);
  EXPECT_EQ(g.scene, nullptr);
  EXPECT_EQ(g.lights, nullptr);
  EXPECT_EQ(g.sun, nullptr);
  ImpactInfo hit;
  EXPECT_EQ(hit.objectNormal, (VECTEUR{0, 0, 0}));
}

}  // namespace
