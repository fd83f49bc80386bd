#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/wireframe_capture.h"

namespace {

using Drawing = WireframeDrawing;
Drawing Draw(BasicObject& o, int detail, bool ghost = false) { return DrawWireframeForTest(o, detail, ghost); }

TEST(Wireframes, SegmentCountsByKindAndDetail) {
  struct Row {
    const char* name;
    std::function<std::unique_ptr<BasicObject>()> make;
    int detail;
    bool boxOnly;
    std::size_t segments;
  };
  const Row rows[] = {
      {"sphere, detail 1", [] { return std::make_unique<Sph>(0); }, 1, false, 16 * 2 * 16 + 15 * 32},
      {"sphere, detail 4", [] { return std::make_unique<Sph>(0); }, 4, false, 4 * 2 * 4 + 3 * 8},
      {"sphere, detail 0", [] { return std::make_unique<Sph>(0); }, 0, false, 12},
      {"sphere, box only", [] { return std::make_unique<Sph>(0); }, 1, true, 12},
      {"cylinder, detail 1", [] { return std::make_unique<Cyl>(0); }, 1, false, 1 + 31 * 3 + 2},
      {"cylinder, box only", [] { return std::make_unique<Cyl>(0); }, 2, true, 12},
      {"cone, detail 1", [] { return std::make_unique<TCone>(0); }, 1, false, 31 * 2 + 2},
      {"cone, detail 0", [] { return std::make_unique<TCone>(0); }, 0, false, 12},
      {"cube ignores box only", [] { return std::make_unique<TCube>(0); }, 1, true, 12},
      {"pyramid ignores box only", [] { return std::make_unique<TPyramide>(0); }, 0, true, 8},
      {"plane", [] { return std::make_unique<TPlane>(0); }, 0, true, 4},
      {"infinite plane", [] { return std::make_unique<InfinitePlane>(0); }, 0, false, 3 + 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<BasicObject> o = row.make();
    if (row.boxOnly) o->flags |= BasicObject::kBoxOnlyBit;
    EXPECT_EQ(Draw(*o, row.detail).segments.size(), row.segments);
  }
}

TEST(Wireframes, SphereAtDetailOneHasSixteenMeridiansAndFifteenParallels) {
  Sph sphere(0);
  sphere.Scale(2, 2, 2, nullptr, false);
  sphere.MoveTo(1, 2, 3, nullptr);
  const Drawing d = Draw(sphere, 1);
  std::map<long, int> parallels;  // height (in millionths) -> sides
  int meridianSegments = 0;
  for (const auto& [a, b] : d.segments) {
    for (const VECTEUR& p : {a, b}) EXPECT_NEAR(Length(p - VECTEUR{1, 2, 3}), 2, 1e-5);
    if (std::fabs(a.z - b.z) < 1e-9)
      ++parallels[std::lround(a.z * 1e6)];
    else
      ++meridianSegments;
  }
  EXPECT_EQ(meridianSegments, 16 * 2 * 16);
  ASSERT_EQ(parallels.size(), 15u);
  for (const auto& [height, sides] : parallels) EXPECT_EQ(sides, 32) << height;
}

TEST(Wireframes, PensFollowGhostSelectionAndColour) {
  Sph sphere(0);
  sphere.SetWireFrameColor(3);
  EXPECT_EQ(Draw(sphere, 1).pens, std::vector<int>{SolidPenId(3)});
  EXPECT_EQ(Draw(sphere, 1, true).pens, std::vector<int>{PenGhost});
  sphere.Select(true);
  EXPECT_EQ(Draw(sphere, 1).pens, std::vector<int>{PenSelected});

  // A group draws its box dotted, then its children; box-only shows the box alone.
  auto* a = new TCube(0);
  auto* b = new TCube(0);
  b->MoveTo(5, 0, 0, nullptr);
  ObjectsList list;
  list.Add(a);
  list.Add(b);
  Group group(&list);
  group.SetWireFrameColor(2);
  Drawing d = Draw(group, 1);
  EXPECT_EQ(d.segments.size(), 36u);
  EXPECT_EQ(d.pens, (std::vector<int>{DottedPenId(0), SolidPenId(2), SolidPenId(2)}));
  group.flags |= BasicObject::kBoxOnlyBit;
  d = Draw(group, 1);
  ASSERT_EQ(d.segments.size(), 12u);
  EXPECT_EQ(d.pens, std::vector<int>{SolidPenId(0)});
  // The box spans both cubes.
  double minX = 1e9, maxX = -1e9;
  for (const auto& [p, q] : d.segments) minX = std::min({minX, p.x, q.x}), maxX = std::max({maxX, p.x, q.x});
  EXPECT_DOUBLE_EQ(minX, -1);
  EXPECT_DOUBLE_EQ(maxX, 6);
}

}  // namespace
