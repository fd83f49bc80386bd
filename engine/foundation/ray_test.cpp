#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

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
