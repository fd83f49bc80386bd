#pragma once
// What a group built by an import must be: every child parented to it, its
// centre the mean of its children's, and its box the box of every vertex the
// file gave (the test computes that box from the numbers it wrote), give or
// take the few thousandths meshes widen their own boxes by.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/bounding_box.h"

inline void ExpectGroupHoldsItsChildren(TAggregate& group, const TBoundingBox& vertices, double tolerance) {
  ASSERT_FALSE(group.children->IsEmpty());
  VECTEUR sum;
  for (BasicObject* child : *group.children) {
    EXPECT_EQ(child->parent, &group) << child->name;
    sum = sum + child->GetCenter();
  }
  const VECTEUR mean = sum * (1.0 / group.children->GetItemsInContainer());
  const double lowest[3] = {vertices.min.x, vertices.min.y, vertices.min.z};
  const double highest[3] = {vertices.max.x, vertices.max.y, vertices.max.z};
  const double boxMin[3] = {group.box.min.x, group.box.min.y, group.box.min.z};
  const double boxMax[3] = {group.box.max.x, group.box.max.y, group.box.max.z};
  const double centre[3] = {group.center.x, group.center.y, group.center.z};
  const double expectedCentre[3] = {mean.x, mean.y, mean.z};
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE("axis " + std::to_string(a));
    EXPECT_LE(boxMin[a], lowest[a]);
    EXPECT_GE(boxMin[a], lowest[a] - tolerance);
    EXPECT_GE(boxMax[a], highest[a]);
    EXPECT_LE(boxMax[a], highest[a] + tolerance);
    EXPECT_NEAR(centre[a], expectedCentre[a], 1e-4 * (1 + std::abs(expectedCentre[a])));
  }
}
