/*
 * Checks the prepared context and the line drawing that depends on it. The PreparerAffichage tests
 * fill a context from a scene and a rectangle, then compare its fields and, in some, where points
 * land on the screen. The DrawClippedLine3D tests set the context by hand and compare the move and
 * line calls a recording surface received. The clip switches live in an environment shared between
 * tests, so the test that changes them puts them back.
 */
#include "engine/foundation/view_projection.h"
#include "engine/geometry/view_preparation.h"

#include "engine/foundation/objects_list.h"
#include "engine/geometry/infinite_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/recording_surface.h"

namespace {

// One prepared view with its expected integer centre, and a world point with the screen position
// it should project to. The position is in floats because only the centre is truncated, not the
// projected point.
struct ViewCase {
  const char* name;
  EViewType view;
  TRect rect;
  float scale;
  VECTEUR offset;
  int centreX, centreY;
  VECTEUR point;  // and where it lands
  float x, y;
};

// In the odd-sized side case the picture is 15 by 17, so the middle is (8, 9). The offset moves it
// to 8 - 3 * 1.25 = 4.25, cut to 4, and to 9 - 3 * 2 = 3. The point's y of 0.5 then lands at 4 +
// 1.5 = 5.5.
TEST(PreparerAffichage, CentresOrthographicViewsOnTheSceneOffset) {
  const ViewCase cases[] = {
      {"top", ViewTop, {0, 0, 401, 301}, 2, {10, 20, 0}, 221, 191, {-10, 20, 0}, 201, 151},
      {"side", ViewSide, {0, 0, 401, 301}, 1, {0, 5, 0}, 196, 151, {0, 5, 0}, 201, 151},
      {"front", ViewFront, {10, 20, 110, 220}, 0.5f, {1, 2, 3}, 51, 102, {4, 0, 2}, 53, 101},
      // Off-screen centres truncate toward zero, not down.
      {"top, centre left of the picture", ViewTop, {0, 0, 10, 10}, 1, {-10.5, 0, 0}, -4, 6, {1, 1, 0}, -3, 5},
      {"side, odd sizes", ViewSide, {-7, 3, 8, 20}, 3, {0, 1.25, -2}, 4, 3, {9, 0.5, 1}, 5.5f, 0},
  };
  TPaysage scene;
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene.viewScale = c.scale;
    scene.viewOffset = c.offset;
    TDrawInfo info;
    // The clip altitude and the rendering flag start at values the call has to replace, so a field
    // it left alone would show.
    info.clipAltitude = 3;
    info.rendering = true;
    PreparerAffichage(&info, &scene, c.view, c.rect, 2, 1.5f);
    EXPECT_EQ(info.scene, &scene);
    EXPECT_EQ(info.viewType, c.view);
    EXPECT_EQ(info.detailLevel, 2);
    EXPECT_EQ(info.zoom, 1.5f);
    EXPECT_FALSE(info.rendering);
    EXPECT_EQ(info.viewScale, c.scale);
    // Holds only while both clip switches are off in the shared environment.
    EXPECT_EQ(info.clipAltitude, TDrawInfo::kNoClipAltitude);
    EXPECT_EQ(info.centreX, c.centreX);
    EXPECT_EQ(info.centreY, c.centreY);
    float x = 0, y = 0;
    TransformationEcranExterne(&info, x, y, c.point);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);

    // Every orthographic view looks at (-ox, oy, oz): it lands in the middle
    // of the picture, give or take the truncated centre.
    TransformationEcranExterne(&info, x, y, {-c.offset.x, c.offset.y, c.offset.z});
    // Truncating the centre loses less than one pixel, hence the tolerance of 1.
    EXPECT_NEAR(x, c.rect.Width() / 2 + 1, 1.0);
    EXPECT_NEAR(y, c.rect.Height() / 2 + 1, 1.0);
  }
}

TEST(PreparerAffichage, ViewAxesPointTheWayTheViewsShowThem) {
  // One unit along each world axis, in pixels right and up the screen.
  struct Axes {
    EViewType view;
    int right[3], up[3];
  } const cases[] = {
      {ViewTop, {1, 0, 0}, {0, 1, 0}},
      {ViewFront, {1, 0, 0}, {0, 0, 1}},
      {ViewSide, {0, 1, 0}, {0, 0, 1}},
  };
  TPaysage scene;
  scene.viewScale = 4;
  for (const Axes& c : cases) {
    TDrawInfo info;
    PreparerAffichage(&info, &scene, c.view, {0, 0, 100, 100}, 1, 1);
    // The projected origin is the reference: subtracting it removes the centre and leaves only the
    // scaled axis step.
    float x0, y0;
    TransformationEcranExterne(&info, x0, y0, {0, 0, 0});
    for (int axis = 0; axis < 3; ++axis) {
      VECTEUR p;
      (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = 1;
      float x, y;
      TransformationEcranExterne(&info, x, y, p);
      EXPECT_FLOAT_EQ(x - x0, 4.0f * c.right[axis]) << "view " << c.view << " axis " << axis;
      // Screen y grows downward, so the subtraction is reversed to count upward movement as
      // positive.
      EXPECT_FLOAT_EQ(y0 - y, 4.0f * c.up[axis]) << "view " << c.view << " axis " << axis;
    }
  }
}

// Runs each pairing of the two switches in the four views, with and without a ground plane. The
// scene offset is nonzero so that a camera view which wrongly applied it would miss the expected
// middle.
TEST(PreparerAffichage, CameraViewKeepsTheMiddleAndClippingFollowsTheSwitches) {
  TEnvironment& env = EngineEnvironment();
  // A copy, since env refers to the shared environment itself and the loops below overwrite its
  // switches.
  const TEnvironment saved = env;
  TPaysage scene;
  const BorrowedLists borrowed(scene);
  scene.viewOffset = {50, 60, 70};
  InfinitePlane ground;
  ground.center = {0, 0, 5};
  for (bool withGround : {false, true})
    for (int under : {0, 1})
      for (int mainOnly : {0, 1})
        for (EViewType view : {ViewCamera, ViewTop, ViewFront, ViewSide}) {
          // The scene outlives each pass, so its list is emptied before the plane may be added
          // again.
          scene.objects->Flush();
          if (withGround) scene.objects->Add(&ground);
          env.ClipUnderFirstPlane = static_cast<std::uint8_t>(under);
          env.ClipMainViewOnly = static_cast<std::uint8_t>(mainOnly);
          TDrawInfo info;
          info.clipAltitude = 12;
          PreparerAffichage(&info, &scene, view, {0, 0, 40, 30}, 0, 1);
          // The main-view switch counts only for the camera view, the other one for any view, and
          // neither has an effect without a plane to clip at.
          const bool clips = withGround && (under || (mainOnly && view == ViewCamera));
          EXPECT_EQ(info.clipAltitude, clips ? 5.0f : TDrawInfo::kNoClipAltitude) << under << mainOnly << view;
          if (view == ViewCamera) {
            // A 40 by 30 picture gives 40 / 2 + 1 = 21 and 30 / 2 + 1 = 16.
            EXPECT_EQ(info.centreX, 21);
            EXPECT_EQ(info.centreY, 16);
          }
        }
  env = saved;

}

// An offset of 1e12 at scale 1e30 shifts the centre by about 1e42 pixels, far beyond 32 bits. With
// the centre pinned at a limit, the line's first end is out of drawing range and nothing is
// recorded. A NaN centre becomes 0, so the first end is accepted at (0, 0), but one unit further
// is 1e30 pixels away.
TEST(PreparerAffichage, WildOffsetsPinTheCentreInsteadOfOverflowing) {
  struct Case {
    VECTEUR offset;
    std::int32_t cx, cy;
    const char* drawn;
  } const cases[] = {
      {{1e12, -1e12, 0}, INT32_MAX, INT32_MIN, ""},
      {{-1e12, 1e12, 1e12}, INT32_MIN, INT32_MAX, ""},
      {{NAN, NAN, NAN}, 0, 0, "move 0 0\n"},  // and the far end is out of range
  };
  TPaysage scene;
  scene.viewScale = 1e30f;
  for (const Case& c : cases) {
    RecordingSurface surface;
    TDrawInfo info;
    info.surface = &surface;
    scene.viewOffset = c.offset;
    PreparerAffichage(&info, &scene, ViewTop, {0, 0, 100, 100}, 1, 1);
    EXPECT_EQ(info.centreX, c.cx);
    EXPECT_EQ(info.centreY, c.cy);
    DrawClippedLine3D(&info, {0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(surface.Describe(), c.drawn);
  }
}

// Screen (x, y) = (p.x, p.y): lets the camera-view test place points freely.
void ProjectPlain(TDrawInfo*, float& x, float& y, VECTEUR p) {
  x = static_cast<float>(p.x);
  y = static_cast<float>(p.y);
}

// A world segment, the altitude it is cut at, and the exact surface calls expected, as text.
struct LineCase {
  const char* name;
  float clip;
  VECTEUR a, b;
  const char* drawn;
};

// In the off-grid case z runs from -1.5 to 6.5 and the cut at 2.5 falls halfway, at x = 0. That
// gives screen (100, 97.5), truncated to 97. Coordinates of 10000 either way are still drawn,
// 10001 is not. The first end is moved to before the second is tested, so a bad second end leaves
// a lone move.
TEST(DrawClippedLine3D, ClipsUnderTheGroundAndDropsWhatCannotBeDrawn) {
  // Front view, centre (100, 100), one pixel a unit: screen (100 + x, 100 - z).
  const LineCase cases[] = {
      {"no clipping", TDrawInfo::kNoClipAltitude, {0, 0, -10}, {10, 0, 10}, "move 100 110\nline 110 90\n"},
      {"first end under the ground", 0, {0, 0, -10}, {10, 0, 10}, "move 105 100\nline 110 90\n"},
      {"second end under the ground", 0, {10, 0, 10}, {0, 0, -10}, "move 110 90\nline 105 100\n"},
      {"cut at an altitude off the grid", 2.5f, {-4, 7, -1.5}, {4, 7, 6.5}, "move 100 97\nline 104 93\n"},
      {"wholly under the ground", 0, {0, 0, -10}, {0, 0, -5}, ""},
      {"ending on the ground from below", 0, {0, 0, -10}, {3, 0, 0}, ""},
      {"lying on the ground", 0, {0, 0, 0}, {3, 0, 0}, "move 100 100\nline 103 100\n"},
      {"first end far off screen", TDrawInfo::kNoClipAltitude, {11900, 0, 0}, {0, 0, 0}, ""},
      {"second end far off screen", TDrawInfo::kNoClipAltitude, {0, 0, 0}, {0, 0, -9901}, "move 100 100\n"},
      {"ends on the edge of the range", TDrawInfo::kNoClipAltitude, {9900, 0, 0}, {-10100, 0, -9900},
       "move 10000 100\nline -10000 10000\n"},
      {"negative screen coordinates truncate toward zero", TDrawInfo::kNoClipAltitude, {-102.5, 0, 102.5},
       {-100.5, 0, 0}, "move -2 -2\nline 0 100\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface surface;
    TDrawInfo info;
    info.surface = &surface;
    info.viewType = ViewFront;
    info.project = ProjectOrthoViewFront;
    info.viewScale = 1;
    info.centreX = info.centreY = 100;
    info.clipAltitude = c.clip;
    DrawClippedLine3D(&info, c.a, c.b);
    EXPECT_EQ(surface.Describe(), c.drawn);
  }
}

// An end must lie more than 5 units ahead of the eye along the view direction. ProjectPlain keeps
// the screen coordinates small here, so depth alone decides whether a segment is drawn.
TEST(DrawClippedLine3D, CameraViewDropsSegmentsNextToTheEye) {
  // The eye at (0, -10, 0) looks along +y: depth = y + 10.
  struct Case {
    double nearY, farY;
    bool drawn;
  } const cases[] = {
      {-6, 90, false},  // 4 in front
      {-5, 90, false},  // exactly 5
      {-4, 90, true},   // 6 in front
      {90, -6, false},  // the second end counts as well
      {-20, 90, false}, // behind the eye
  };
  for (const Case& c : cases) {
    RecordingSurface surface;
    TDrawInfo info;
    info.surface = &surface;
    info.viewType = ViewCamera;
    info.project = ProjectPlain;
    info.cameraPosition = {0, -10, 0};
    info.viewDirection = {0, 1, 0};
    DrawClippedLine3D(&info, {1, c.nearY, 0}, {2, c.farY, 0});
    // A drawn segment is two calls, a move and a line; a dropped one must not leave even the move.
    EXPECT_EQ(surface.Calls().size(), c.drawn ? 2u : 0u) << c.nearY << " " << c.farY;
  }

  // A render's context has no surface: nothing is even projected. A view
  // without projection draws nothing.
  TDrawInfo info;
  // A static needs no capture, and only a lambda without captures converts to a plain function
  // pointer.
  static int projected;
  // The static is initialised once per process, so a repeated run of the test would otherwise
  // start from the old count.
  projected = 0;
  info.project = [](TDrawInfo*, float& x, float& y, VECTEUR p) {
    ++projected;
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
  };
  info.viewDirection = {0, 1, 0};
  DrawClippedLine3D(&info, {0, 10, 0}, {0, 20, 0});
  EXPECT_EQ(projected, 0);
  RecordingSurface surface;
  info.surface = &surface;
  // The surface is now present, which leaves the missing projection as the reason for drawing
  // nothing.
  info.project = nullptr;
  DrawClippedLine3D(&info, {0, 10, 0}, {0, 20, 0});
  EXPECT_TRUE(surface.Calls().empty());
}

}  // namespace

// The width is 4294967295, which only fits in 64 bits. Half of it plus 1 is 2147483648, one past
// the largest 32-bit value, so the centre is held at INT32_MAX.
TEST(PreparerAffichage, ExtremeRectangleKeepsTheCentreInRange) {
  TPaysage scene;
  TDrawInfo info;
  PreparerAffichage(&info, &scene, ViewTop, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 1, 1);
  EXPECT_EQ(info.centreX, INT32_MAX);
  EXPECT_EQ(info.centreY, INT32_MAX);
}
