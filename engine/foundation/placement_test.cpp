#include "engine/foundation/placement.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/view_projection.h"
#include "engine/test_support/recording_surface.h"
#include "engine/test_support/test_obj.h"

namespace {

// Rotation by the angle triple written out axis by axis: about x by a, then
// about y by -b, then about z by c.
VECTEUR Turn(VECTEUR v, double a, double b, double c) {
  const double k = M_PI / 180;
  a *= k, b *= -k, c *= k;
  v = {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
  v = {v.x * std::cos(b) + v.z * std::sin(b), v.y, -v.x * std::sin(b) + v.z * std::cos(b)};
  return {v.x * std::cos(c) - v.y * std::sin(c), v.x * std::sin(c) + v.y * std::cos(c), v.z};
}

void ExpectNear(const VECTEUR& got, const VECTEUR& want, double tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(RotateObjectAroundPoint, MovesTheWholeObjectRigidlyAboutThePoint) {
  struct Case {
    VECTEUR point, centre;
    float a, b, c;
    VECTEUR newCentre;
  } const cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 0, 0, 90, {0, 1, 0}},
      {{0, 0, 1}, {0, 1, 1}, 90, 0, 0, {0, 0, 2}},
      {{0, 0, 0}, {1, 0, 0}, 0, 90, 0, {0, 0, 1}},
      {{2, 3, 4}, {3, 3, 4}, 0, 0, 180, {1, 3, 4}},
      {{2, 3, 4}, {2, 3, 4}, 30, 60, 90, {2, 3, 4}},  // the point itself stays
      {{5, -2, 1}, {1, 4, -3}, 30, -20, 45, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    TestObj object;
    object.Scale(2, 1, 0.5f, nullptr, false);
    object.Rotate(10, 20, 30, nullptr, true);
    object.MoveTo(static_cast<float>(c.centre.x), static_cast<float>(c.centre.y), static_cast<float>(c.centre.z),
                  nullptr);
    const TestObj before = object;

    VECTEUR point = c.point;
    RotateObjectAroundPoint(&object, point, c.a, c.b, c.c, nullptr);

    EXPECT_EQ(point, c.point);
    const VECTEUR want = Turn(c.centre - c.point, c.a, c.b, c.c) + c.point;
    ExpectNear(object.GetCenter(), want, 1e-5);
    if (c.newCentre.x || c.newCentre.y || c.newCentre.z) ExpectNear(object.GetCenter(), c.newCentre, 1e-5);
    // Every point of the body, not only its centre, turns about the point.
    for (VECTEUR u : {VECTEUR{1, 0, 0}, VECTEUR{0, 1, 0}, VECTEUR{0, 0, 1}, VECTEUR{-3, 2, 5}}) {
      const VECTEUR bodyBefore = before.center + before.forward * u;
      const VECTEUR bodyAfter = object.center + object.forward * u;
      ExpectNear(bodyAfter, Turn(bodyBefore - c.point, c.a, c.b, c.c) + c.point, 1e-4);
    }
  }
}

// An oblique projection that keeps the eight corners of a box apart.
void ProjectOblique(TDrawInfo*, float& x, float& y, VECTEUR p) {
  x = static_cast<float>(500 + 40 * p.x + 13 * p.z);
  y = static_cast<float>(500 - 40 * p.y - 7 * p.z);
}

std::string MoveLine(const VECTEUR& from, const VECTEUR& to) {
  float x0, y0, x1, y1;
  ProjectOblique(nullptr, x0, y0, from);
  ProjectOblique(nullptr, x1, y1, to);
  return "move " + std::to_string(static_cast<int>(x0)) + " " + std::to_string(static_cast<int>(y0)) + "\nline " +
         std::to_string(static_cast<int>(x1)) + " " + std::to_string(static_cast<int>(y1)) + "\n";
}

TEST(DrawBoxEdges, DrawsTheTwelveEdgesInIndexOrderThroughTheClippedLine) {
  // The primitives' corner order: bit 0 flips y, bit 1 flips x, bit 2 flips z.
  VECTEUR corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = {i & 2 ? -1.5 : 2.5, i & 1 ? -2.0 : 3.0, i & 4 ? -1.0 : 1.0};

  for (float clip : {TDrawInfo::kNoClipAltitude, 0.0f}) {
    SCOPED_TRACE(clip);
    RecordingSurface surface;
    TDrawInfo info;
    info.surface = &surface;
    info.viewType = ViewTop;
    info.project = ProjectOblique;
    info.clipAltitude = clip;
    DrawBoxEdges(&info, corners);

    // Every pair of corners one bit apart, in increasing order; under a
    // ground at 0 the bottom edges vanish and the upright ones stop at 0.
    std::string want;
    int edges = 0;
    for (int i = 0; i < 8; ++i)
      for (int j = i + 1; j < 8; ++j) {
        if (std::popcount(static_cast<unsigned>(i ^ j)) != 1) continue;
        ++edges;
        VECTEUR a = corners[i], b = corners[j];
        if (clip == 0) {
          if (a.z < 0 && b.z < 0) continue;
          if (b.z < 0) b = {a.x, a.y, 0};
        }
        want += MoveLine(a, b);
      }
    EXPECT_EQ(edges, 12);
    EXPECT_EQ(surface.Describe(), want);
  }
}

TEST(DrawCircle3D, TwentyChainedSegmentsOnTheCircleFromCentrePlusRB) {
  struct Case {
    EViewType view;
    VECTEUR centre, a, b;
    float r;
    int cx, cy;
  } const cases[] = {
      {ViewTop, {0.3, -0.4, 7}, {1, 0, 0}, {0, 1, 0}, 10, 100, 100},
      {ViewFront, {-2.2, 5, 1.1}, {0, 0, 1}, {std::sqrt(0.5), std::sqrt(0.5), 0}, 30, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    RecordingSurface surface;
    TDrawInfo info;
    info.surface = &surface;
    info.viewType = c.view;
    info.project = c.view == ViewTop ? ProjectOrthoViewTop : ProjectOrthoViewFront;
    info.viewScale = 2;
    info.centreX = c.cx;
    info.centreY = c.cy;
    DrawCircle3D(&info, c.centre, c.a, c.b, c.r);

    const auto& calls = surface.Calls();
    ASSERT_EQ(calls.size(), 40u);
    for (int k = 0; k < 20; ++k) {
      const auto& move = calls[2 * k];
      const auto& line = calls[2 * k + 1];
      ASSERT_EQ(move.kind, RecordingSurface::Kind::Move);
      ASSERT_EQ(line.kind, RecordingSurface::Kind::Line);
      if (k > 0) {  // each segment starts where the last one ended
        EXPECT_EQ(move.a, calls[2 * k - 1].a);
        EXPECT_EQ(move.b, calls[2 * k - 1].b);
      }
      // Point k at angle k / 20 of a turn, measured from b toward a.
      const double theta = 2 * M_PI * k / 20;
      const VECTEUR p = c.centre + c.r * std::sin(theta) * c.a + c.r * std::cos(theta) * c.b;
      const double right = p.x, up = c.view == ViewTop ? p.y : p.z;
      EXPECT_NEAR(move.a, c.cx + 2 * right, 1.0) << k;
      EXPECT_NEAR(move.b, c.cy - 2 * up, 1.0) << k;
    }
    // Closed: the last segment ends on the first point.
    EXPECT_EQ(calls.back().a, calls.front().a);
    EXPECT_EQ(calls.back().b, calls.front().b);
  }
}

}  // namespace
