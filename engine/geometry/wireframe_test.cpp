/*
 * Checks wireframe drawing through what reaches a recording surface: the segments drawn and the
 * pens selected. The first three tests go through Draw and compare the returned lists with exact
 * counts, positions and pen sequences. The last one sets up its own camera, draw info and surface
 * instead, because it must choose the pen in force beforehand and read the raw calls in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
#include "engine/geometry/csg.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/recording_surface.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/wireframe_capture.h"

namespace {

using Drawing = WireframeDrawing;
Drawing Draw(BasicObject& o, int detail, bool ghost = false) { return DrawWireframeForTest(o, detail, ghost); }

TEST(Wireframes, SegmentCountsByKindAndDetail) {
  struct Row {
    const char* name;
    // A factory rather than an object, so that each row draws a fresh one and a flag set for one
    // row cannot reach the next.
    std::function<std::unique_ptr<BasicObject>()> make;
    int detail;
    bool boxOnly;
    // Written as the sum that gives it. A sphere at detail 1 has 16 meridians of 2 * 16 segments
    // and 15 parallels of 32 sides, 512 + 480 = 992; at detail 4 it has 4 * 2 * 4 + 3 * 8 = 56.
    // The 12 expected at detail 0 or box-only is the number of edges of a box.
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
    // Or-ed in, so the flags the constructor set stay as they are.
    if (row.boxOnly) o->flags |= BasicObject::kBoxOnlyBit;
    EXPECT_EQ(Draw(*o, row.detail).segments.size(), row.segments);
  }
}

// A meridian is a full circle of 32 segments, 16 from pole to pole, which leaves 15 levels between
// the poles for the parallels.
TEST(Wireframes, SphereAtDetailOneHasSixteenMeridiansAndFifteenParallels) {
  Sph sphere(0);
  sphere.Scale(2, 2, 2, nullptr, false);
  sphere.MoveTo(1, 2, 3, nullptr);
  const Drawing d = Draw(sphere, 1);
  std::map<long, int> parallels;  // height (in millionths) -> sides
  int meridianSegments = 0;
  for (const auto& [a, b] : d.segments) {
    // Scaled by 2 and moved to (1, 2, 3), the sphere must have both ends of every segment at
    // distance 2 from that centre.
    for (const VECTEUR& p : {a, b}) EXPECT_NEAR(Length(p - VECTEUR{1, 2, 3}), 2, 1e-5);
    // A side of a parallel keeps its height, while a meridian segment changes it. Rounding to
    // millionths brings sides of one parallel under one key despite floating-point noise: a height
    // of 3 is filed under 3000000.
    if (std::fabs(a.z - b.z) < 1e-9)
      ++parallels[std::lround(a.z * 1e6)];
    else
      ++meridianSegments;
  }
  EXPECT_EQ(meridianSegments, 16 * 2 * 16);
  ASSERT_EQ(parallels.size(), 15u);
  for (const auto& [height, sides] : parallels) EXPECT_EQ(sides, 32) << height;
}

// Each expected list holds the pen chosen for the drawing, then the pen put back. The sphere keeps
// colour 3 throughout, so the second and third drawings show that ghost and selection override it.
TEST(Wireframes, PensFollowGhostSelectionAndColour) {
  Sph sphere(0);
  sphere.SetWireFrameColor(3);
  // The recording surface starts with PenSolid0, which each drawing puts back.
  EXPECT_EQ(Draw(sphere, 1).pens, (std::vector<int>{SolidPenId(3), PenSolid0}));
  EXPECT_EQ(Draw(sphere, 1, true).pens, (std::vector<int>{PenGhost, PenSolid0}));
  sphere.Select(true);
  EXPECT_EQ(Draw(sphere, 1).pens, (std::vector<int>{PenSelected, PenSolid0}));

  // A group draws its box dotted, then its children; box-only shows the box alone.
  auto* a = new TCube(0);
  auto* b = new TCube(0);
  // The cubes reach 1 to each side of their centres, so a covers x from -1 to 1 and b from 4 to 6.
  b->MoveTo(5, 0, 0, nullptr);
  ObjectsList list;
  list.Add(a);
  list.Add(b);
  Group group(&list);
  group.SetWireFrameColor(2);
  Drawing d = Draw(group, 1);
  // 12 edges for the group's box and 12 for each of the two cubes.
  EXPECT_EQ(d.segments.size(), 36u);
  // The colour set on the group shows on the children, while its own box stays with colour 0. The
  // box's pen is put back before the first child selects its own, hence a PenSolid0 after each of
  // the three.
  EXPECT_EQ(d.pens, (std::vector<int>{DottedPenId(0), PenSolid0, SolidPenId(2), PenSolid0, SolidPenId(2), PenSolid0}));
  group.flags |= BasicObject::kBoxOnlyBit;
  d = Draw(group, 1);
  ASSERT_EQ(d.segments.size(), 12u);
  EXPECT_EQ(d.pens, (std::vector<int>{SolidPenId(0), PenSolid0}));
  // The box spans both cubes.
  double minX = 1e9, maxX = -1e9;
  // Both bounds start beyond any coordinate here, so the first segment replaces them. The comma
  // makes the two updates one loop body.
  for (const auto& [p, q] : d.segments) minX = std::min({minX, p.x, q.x}), maxX = std::max({maxX, p.x, q.x});
  EXPECT_DOUBLE_EQ(minX, -1);
  EXPECT_DOUBLE_EQ(maxX, 6);
}

// Whatever kind of object is drawn, at any detail, box-only or not, ghost,
// selected or plain, the surface holds the pen it held before.
TEST(Wireframes, EveryKindPutsBackThePenItFound) {
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<BasicObject>()> make;
  };
  const Kind kinds[] = {
      {"sphere", [] { return std::make_unique<Sph>(0); }},
      {"cylinder", [] { return std::make_unique<Cyl>(0); }},
      {"cone", [] { return std::make_unique<TCone>(0); }},
      {"cube", [] { return std::make_unique<TCube>(0); }},
      {"pyramid", [] { return std::make_unique<TPyramide>(0); }},
      {"plane", [] { return std::make_unique<TPlane>(0); }},
      {"infinite plane", [] { return std::make_unique<InfinitePlane>(0); }},
      {"group", [] {
         // The list is emptied and deleted before the group is ever drawn, so the group has to
         // hold its children without it.
         auto* list = new ObjectsList;
         list->Add(new TCube(0));
         list->Add(new Sph(0));
         auto g = std::make_unique<Group>(list);
         list->Flush();
         delete list;
         return g;
       }},
      {"union", [] {
         // This list ends with the lambda, so the union too must manage without it when drawn.
         ObjectsList list;
         list.Add(new TCube(0));
         list.Add(new Cyl(0));
         auto u = std::make_unique<TCSGUnion>(&list);
         list.Flush();
         return u;
       }},
      {"mesh", [] {
         auto m = std::make_unique<TMesh>();
         // The faces must exist before the lines are taken from them.
         MakeCubeMesh(*m);
         m->GetLinesFromFaces();
         return m;
       }},
      {"plant", [] {
         auto p = std::make_unique<TPlant>();
         p->AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.1f));
         p->AddParaboloid(MakeLeaf(PlantVec(0, 0, 2), 0.1f, 0.1f, -1, 1, -1, 1));
         // Comes last, once both parts have been added.
         p->BuildBox();
         return p;
       }},
      {"terrain", [] { return std::unique_ptr<BasicObject>(FlatTerrain(20, 20, 300, 100).release()); }},
      {"point light", [] { return std::make_unique<TPointLight>(); }},
      {"spot light", [] { return std::make_unique<TSpotLight>(); }},
      {"directional light", [] { return std::make_unique<TDirectionLight>(); }},
  };
  // Differs from PenSolid0, with which the recording surface starts, so a drawing that ended by
  // selecting that default instead of the pen it found would fail.
  constexpr int kFound = PenDotted0 + 5;
  // 15 kinds, 3 details and 8 variants make 360 drawings, each with its own object and surface.
  for (const Kind& kind : kinds)
    for (int detail : {0, 1, 3})
      for (int variant = 0; variant < 8; ++variant) {
        // Each bit of the variant is one switch: 5 is box only and selected, without ghost.
        const bool boxOnly = variant & 1, ghost = variant & 2, selected = variant & 4;
        SCOPED_TRACE(std::string(kind.name) + " detail " + std::to_string(detail) + (boxOnly ? " box only" : "") +
                     (ghost ? " ghost" : "") + (selected ? " selected" : ""));
        std::unique_ptr<BasicObject> o = kind.make();
        if (boxOnly) o->flags |= BasicObject::kBoxOnlyBit;
        o->Select(selected);
        o->SetWireFrameColor(3);
        TCamera camera(nullptr);
        TDrawInfo info;
        info.camera = &camera;
        info.viewType = ViewTop;
        info.detailLevel = detail;
        info.viewScale = 1;
        // Looks down the z axis with the origin at (100, 100) and y pointing up the screen: (1, 2,
        // z) lands on (101, 98).
        info.project = [](TDrawInfo*, float& x, float& y, VECTEUR p) {
          x = static_cast<float>(100 + p.x);
          y = static_cast<float>(100 - p.y);
        };
        RecordingSurface surface;
        surface.SelectPen(kFound);
        // Drops the selection just made from the record, so the calls counted below come from the
        // drawing alone.
        surface.Clear();
        info.surface = &surface;
        o->DrawWireFrame(&info, ghost);
        // Starting from kFound, lastPen would also pass for a drawing that selects no pen at all;
        // the last check below rules that out.
        int lines = 0, lastPen = kFound;
        std::vector<int> pens;
        for (const auto& call : surface.Calls()) {
          if (call.kind == RecordingSurface::Kind::Line) ++lines;
          if (call.kind == RecordingSurface::Kind::Pen) lastPen = call.a, pens.push_back(call.a);
        }
        // Nothing drawn would make the pen checks meaningless, so every combination must give at
        // least one line.
        EXPECT_GT(lines, 0);
        EXPECT_EQ(lastPen, kFound);
        // The drawing itself used a pen of its own.
        EXPECT_TRUE(std::any_of(pens.begin(), pens.end(), [](int pen) { return pen != kFound; }));
      }
}

}  // namespace
