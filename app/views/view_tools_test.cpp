#include "app/views/view_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <vector>

#include "app/views/hit_codes.h"
#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

class Warp : public PointerWarp {
 public:
  explicit Warp(bool works) : works_(works) {}
  bool WarpTo(ViewCore&, double x, double y) override {
    calls.push_back({x, y});
    return works_;
  }
  std::vector<std::pair<double, double>> calls;

 private:
  bool works_;
};

// Four views of 400 x 300 over the fake scene window; s = 2 and the origin
// at picture (201, 151) in the orthographic views.
struct Bench {
  explicit Bench(bool warps = true) : warp(warps), tools(owner, {&main, &top, &front, &side}, &warp) {
    for (ViewCore* v : {&main, &top, &front, &side}) v->SetClientSize(kClientWidth, kClientHeight);
    owner.scene.viewScale = 2;
  }
  ViewCore& View(EViewType kind) { return kind == ViewTop ? top : kind == ViewFront ? front : kind == ViewSide ? side : main; }
  // Hover, press, moves and release of the left button, Shift and Ctrl as keys.
  void Drag(ViewCore& view, std::vector<std::pair<double, double>> points, int keys = 0) {
    const ToolEvent press{points[0].first, points[0].second, keys, false};
    tools.Move(view, press, true);
    tools.LeftDown(view, press, false);
    for (size_t i = 1; i < points.size(); ++i) tools.Move(view, {points[i].first, points[i].second, keys, false}, true);
    tools.LeftUp(view, {points.back().first, points.back().second, keys, false});
  }
  Sph* Ball(const VECTEUR& c, double r = 10) { return static_cast<Sph*>(owner.Add(SphereAt(c, r))); }
  TCamera* Camera(const VECTEUR& eye, const VECTEUR& target) {
    auto* camera = new TCamera();
    AimCamera(*camera, eye, target);
    owner.Add(camera);
    return camera;
  }

  FakeToolOwner owner;
  ViewCore main{ViewCamera}, top{ViewTop}, front{ViewFront}, side{ViewSide};
  Warp warp;
  ViewTools tools;
};

VECTEUR Extent(BasicObject& o) {
  TBoundingBox box;
  o.IncludeObjectInBox(box, true, true);
  return box.GetMax() - box.GetMin();
}

void ExpectNear(const VECTEUR& a, const VECTEUR& b, double eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

bool SameMatrix(const Matrix& a, const Matrix& b, double eps) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > eps) return false;
  return true;
}
}  // namespace

// A move drag by (dx, dy) pixels moves the selection by (dx, -dy) / s on
// the view's axes, after one snapshot taken before the change; within the
// 3-pixel dead zone nothing moves and nothing is saved.
TEST(ViewTools, MoveFollowsThePointerOnTheViewsAxesWithOneUndo) {
  struct Row {
    EViewType kind;
    double dx, dy;
    VECTEUR moved;
  };
  const Row rows[] = {
      {ViewTop, 10, -6, {5, 3, 0}},   {ViewFront, 10, -6, {5, 0, 3}}, {ViewSide, 10, -6, {0, 5, 3}},
      {ViewTop, 3, -3, {0, 0, 0}},    {ViewTop, 0, 0, {0, 0, 0}},     {ViewSide, -4, 0, {0, -2, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " by " << r.dx << ", " << r.dy);
    Bench b;
    Sph* ball = b.Ball({0, 0, 0});
    b.owner.Select({ball});
    VECTEUR atSnapshot{1e9, 0, 0};
    b.owner.onSnapshot = [&] { atSnapshot = ball->GetCenter(); };
    ViewCore& view = b.View(r.kind);
    b.Drag(view, {{201, 151}, {201 + r.dx / 2, 151 + r.dy / 2}, {201 + r.dx, 151 + r.dy}});
    ExpectNear(ball->GetCenter(), r.moved, 1e-5);
    const bool moved = Length(r.moved) > 0;
    EXPECT_EQ(b.owner.undoSnapshots, moved ? 1 : 0);
    if (moved) {
      ExpectNear(atSnapshot, {0, 0, 0}, 0);  // the snapshot holds the scene before the drag
      EXPECT_EQ(b.owner.undoObjects, 1);
      ExpectNear(b.owner.box.GetCenter(), r.moved, 1e-5);  // the box goes along
    }
    EXPECT_FALSE(b.tools.HoldsSuspension());
    EXPECT_FALSE(b.tools.UndoPending());
  }
}

TEST(ViewTools, TheMainViewMoveKeepsTheDistanceToTheCamera) {
  Bench b;
  TCamera* camera = b.Camera({0, 0, 0}, {100, 0, 0});
  Sph* ball = b.Ball({50, 5, -3}, 4);
  b.owner.Select({ball});
  TDrawInfo& info = b.main.PrepareGuiInfo(b.owner.scene);
  float qx = 0, qy = 0;
  TransformationEcranExterne(&info, qx, qy, ball->GetCenter());
  const double r0 = Length(ball->GetCenter() - camera->GetCenter());
  std::vector<std::pair<double, double>> path{{qx, qy}};
  for (int i = 1; i <= 6; ++i) path.push_back({qx + 7.0 * i, qy + 4.0 * i});
  b.Drag(b.main, path);
  EXPECT_NEAR(Length(ball->GetCenter() - camera->GetCenter()) / r0, 1, 1e-5);
  float x = 0, y = 0;
  TransformationEcranExterne(&b.main.PrepareGuiInfo(b.owner.scene), x, y, ball->GetCenter());
  EXPECT_NEAR(x, qx + 42, 1);
  EXPECT_NEAR(y, qy + 24, 1);
  EXPECT_EQ(b.owner.undoSnapshots, 1);
}

// A press and release without a move, on the selection or beside it,
// change nothing and save nothing.
TEST(ViewTools, APressAndReleaseThatChangeNothingLeaveNoUndo) {
  Bench b;
  Sph* ball = b.Ball({0, 0, 0});
  b.owner.Select({ball});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{201, 151}, {223, 173}, {228, 189}, {178, 128}}) {
    b.Drag(b.top, {{x, y}});
    b.Drag(b.top, {{x, y}, {x, y}});
  }
  EXPECT_EQ(b.owner.undoSnapshots, 0);
  ExpectNear(ball->GetCenter(), {0, 0, 0}, 0);
}

// The large trackball turns one degree per pixel and puts the pointer back.
// After a warp the last position is the warp point (the warp's own move then
// turns nothing); without one it is the new point, and moving back turns back.
TEST(ViewTools, RotateAroundTheViewAxesWithAndWithoutTheWarp) {
  for (bool warps : {true, false}) {
    SCOPED_TRACE(warps);
    Bench b(warps);
    Sph* ball = b.Ball({0, 0, 0});
    b.owner.Select({ball});
    const Matrix before = ball->forward;
    b.tools.Move(b.top, {233, 183, 0, false}, true);
    ASSERT_EQ(b.tools.HitCode(b.top), kHitRotateAxes);
    b.tools.LeftDown(b.top, {233, 183, 0, false}, false);
    b.tools.Move(b.top, {243, 183, 0, false}, true);
    ASSERT_EQ(b.warp.calls.size(), 1u);
    EXPECT_EQ(b.warp.calls[0], (std::pair<double, double>{233, 183}));
    EXPECT_FALSE(SameMatrix(ball->forward, before, 1e-3));
    b.tools.Move(b.top, {233, 183, 0, false}, true);  // the warp's move, or the user's way back
    b.tools.LeftUp(b.top, {233, 183, 0, false});
    EXPECT_EQ(SameMatrix(ball->forward, before, 1e-5), !warps);
    EXPECT_EQ(b.owner.undoSnapshots, 1);
  }
}

// The small trackball: a full turn about the pivot leaves the orientation
// and the drag rotation (mod 2 pi) as they were.
TEST(ViewTools, AFullTurnInsideTheViewComesBack) {
  Bench b;
  Sph* ball = b.Ball({0, 0, 0});
  b.owner.Select({ball});
  const Matrix before = ball->forward;
  b.tools.Move(b.top, {249, 199, 0, false}, true);
  ASSERT_EQ(b.tools.HitCode(b.top), kHitRotateInView);
  b.tools.LeftDown(b.top, {249, 199, 0, false}, false);
  const double radius = std::hypot(48, 48), start = std::atan2(48, 48);
  double turned = 0;
  for (int i = 1; i <= 36; ++i) {
    const double a = start + i * 10 * std::numbers::pi / 180;
    b.tools.Move(b.top, {201 + radius * std::cos(a), 151 + radius * std::sin(a), 0, false}, true);
    if (i == 9) turned = b.owner.rotation;
  }
  // A quarter of the way round: a quarter turn, clockwise on the screen (y down).
  EXPECT_NEAR(std::remainder(turned + std::numbers::pi / 2, 2 * std::numbers::pi), 0, 1e-3);
  EXPECT_NEAR(std::remainder(b.owner.rotation, 2 * std::numbers::pi), 0, 1e-4);
  EXPECT_TRUE(SameMatrix(ball->forward, before, 1e-4));
  b.tools.LeftUp(b.top, {249, 199, 0, false});
  EXPECT_EQ(b.owner.undoSnapshots, 1);
}

// With the rotation centre in use the selection orbits it: a turn of t
// degrees (counter-clockwise on the screen) carries the centre c to
// R(t) (c - centre) + centre.
TEST(ViewTools, WithTheRotationCentreInUseTheSelectionOrbitsIt) {
  Bench b;
  Sph* ball = b.Ball({0, 0, 0});
  b.owner.Select({ball});
  b.tools.rotationCentreInUse = true;
  b.tools.rotationCentre = {40, 0, 0};  // picture (281, 151)
  b.tools.Move(b.top, {249, 199, 0, false}, true);
  b.tools.LeftDown(b.top, {249, 199, 0, false}, false);
  const std::pair<double, double> end{281, 111};  // straight above the pivot
  b.tools.Move(b.top, {end.first, end.second, 0, false}, true);
  b.tools.LeftUp(b.top, {end.first, end.second, 0, false});
  const auto screenAngle = [](double dx, double dy) {
    double a = std::atan2(-dy, dx) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
  };
  const double t = (screenAngle(0, -40) - screenAngle(249 - 281, 199 - 151)) * std::numbers::pi / 180;
  const VECTEUR expected{40 + std::cos(t) * -40, std::sin(t) * -40, 0};
  ExpectNear(ball->GetCenter(), expected, 1e-3);
  EXPECT_NEAR(b.owner.rotation, t, 1e-5);
}

// Resize: the handle's factor on the view's axes, mapped to the scene's:
// (x, y, z) in the top view, (x, z, y) in the front, (y, z, x) in the side.
TEST(ViewTools, ResizeByHandleViewAndCtrl) {
  struct Row {
    EViewType kind;
    double px, py, tx, ty;  // press on the handle, move to
    int keys;
    VECTEUR factors;        // on the scene's x, y, z
    float scale1, scale2;   // the drag's horizontal and vertical factors after
  };
  // The ball's box: picture 181..221 x 131..171, centre (201, 151): the
  // top-left corner handle at (178, 128) sits 23 pixels from the centre on
  // each axis, so (155, 105) doubles, (212.5, 162.5) halves.
  const Row rows[] = {
      {ViewTop, 178, 128, 155, 105, 0, {2, 2, 2}, 2, 2},
      {ViewTop, 178, 128, 155, 105, kKeyCtrl, {2, 2, 1}, 2, 2},
      {ViewFront, 178, 128, 212.5, 162.5, kKeyCtrl, {0.5, 1, 0.5}, 0.5, 0.5},
      {ViewSide, 178, 128, 155, 105, kKeyCtrl, {1, 2, 2}, 2, 2},
      {ViewTop, 178, 128, 178 - 230, 128 - 230, 0, {1, 1, 1}, 1, 1},  // 11 times: skipped
      {ViewTop, 201, 128, 201, 105, 0, {1, 2, 1}, 1, 2},
      {ViewFront, 201, 128, 201, 105, 0, {1, 1, 2}, 1, 2},
      {ViewSide, 201, 174, 201, 197, 0, {1, 1, 2}, 1, 2},
      {ViewTop, 178, 151, 155, 151, 0, {2, 1, 1}, 2, 1},
      {ViewFront, 224, 151, 270, 151, 0, {3, 1, 1}, 3, 1},
      {ViewSide, 178, 151, 155, 151, 0, {1, 2, 1}, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " from " << r.px << ", " << r.py << " keys " << r.keys);
    Bench b;
    Sph* ball = b.Ball({0, 0, 0});
    b.owner.Select({ball});
    const VECTEUR before = Extent(*ball);
    ViewCore& view = b.View(r.kind);
    b.tools.Move(view, {r.px, r.py, r.keys, false}, true);
    b.tools.LeftDown(view, {r.px, r.py, r.keys, false}, false);
    b.tools.Move(view, {r.tx, r.ty, r.keys, false}, true);
    EXPECT_FLOAT_EQ(b.owner.scale1, r.scale1);
    EXPECT_FLOAT_EQ(b.owner.scale2, r.scale2);
    b.tools.LeftUp(view, {r.tx, r.ty, r.keys, false});
    const VECTEUR after = Extent(*ball);
    ExpectNear({after.x / before.x, after.y / before.y, after.z / before.z}, r.factors, 1e-4);
    EXPECT_EQ(b.owner.undoSnapshots, (r.factors == VECTEUR{1, 1, 1}) ? 0 : 1);
  }
}

TEST(ViewTools, ALoneCameraResizedChangesItsFocal) {
  Bench b;
  TCamera* camera = b.Camera({0, 0, 0}, {0, 100, 0});
  b.owner.Select({camera});
  const float focal = camera->focal;
  const TBoundingBox box = b.owner.box;
  double x0, y0;
  OrthoPicturePoint(b.top.PrepareGuiInfo(b.owner.scene), box.GetMin(), x0, y0);
  b.tools.SetHitCode(b.top, kHitResizeBoth);
  const VECTEUR c = box.GetCenter();
  double cx, cy;
  OrthoPicturePoint(b.top.GuiInfo(), c, cx, cy);
  b.tools.LeftDown(b.top, {x0, y0, 0, false}, false);
  b.tools.Move(b.top, {cx + 2 * (x0 - cx), cy + 2 * (y0 - cy), 0, false}, true);
  b.tools.LeftUp(b.top, {0, 0, 0, false});
  EXPECT_NEAR(camera->focal, focal * 2, 1e-3);  // the engine's Scale of a camera
}

// A drag of key k moves it by (dx, -dy) / s in the top view; the path passes
// through it at its time. A k past the camera's keys does nothing.
TEST(ViewTools, KeyFramesMoveAndAStaleKeyDoesNothing) {
  Bench b;
  b.owner.scene.viewScale = 1;
  TCamera* camera = b.Camera({0, -50, 0}, {0, 100, 0});
  const VECTEUR keys[] = {{-60, 60, 0}, {0, 100, 0}, {60, 60, 0}};
  for (int k = 0; k < 3; ++k) camera->positionKeys.SetValue(static_cast<float>(k), TPositionFrame(keys[k]));
  b.owner.Select({camera});
  b.tools.Move(b.top, {261, 91, 0, false}, true);
  ASSERT_EQ(b.tools.HitCode(b.top), kHitKeyFrame + 2);
  b.tools.LeftDown(b.top, {261, 91, 0, false}, false);
  b.tools.Move(b.top, {271, 86, 0, false}, true);
  b.tools.Move(b.top, {281, 81, 0, false}, true);
  EXPECT_EQ(b.tools.HitCode(b.top), kHitKeyFrame + 2);
  b.tools.LeftUp(b.top, {281, 81, 0, false});
  const VECTEUR moved{80, 70, 0};
  ExpectNear(camera->positionKeys.Keys()[2].value.position, moved, 1e-4);
  TPositionFrame at;
  camera->positionKeys.GetValue(camera->positionKeys.Keys()[2].time, at);
  ExpectNear(at.position, moved, 1e-3);
  EXPECT_EQ(b.owner.undoSnapshots, 1);

  b.tools.SetHitCode(b.top, kHitKeyFrame + 5);
  b.tools.LeftDown(b.top, {100, 100, 0, false}, false);
  b.tools.Move(b.top, {130, 120, 0, false}, true);
  b.tools.LeftUp(b.top, {130, 120, 0, false});
  EXPECT_EQ(b.owner.undoSnapshots, 1);
  ExpectNear(camera->positionKeys.Keys()[2].value.position, moved, 1e-4);
}

TEST(ViewTools, SelectionClicks) {
  Bench b;
  Sph* a = b.Ball({-40, 0, 0});  // picture (121, 151)
  Sph* c = b.Ball({40, 0, 0});   // picture (281, 151)
  Sph* locked = b.Ball({0, 50, 0});  // picture (201, 51)
  locked->SetLayer(1);
  b.owner.scene.SetLayerStatus(1, TPaysage::kLayerLocked);
  struct Step {
    double x, y;
    int keys;
    std::vector<BasicObject*> selection;
  };
  const Step steps[] = {
      {121, 151, 0, {a}},        {281, 151, kKeyShift, {a, c}}, {121, 151, kKeyShift, {c}},
      {121, 151, 0, {a}},        {201, 51, 0, {}},              {281, 151, 0, {c}},
      {10, 10, kKeyShift, {c}},  {10, 10, 0, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << ", " << s.y << " keys " << s.keys);
    b.Drag(b.top, {{s.x, s.y}}, s.keys);
    EXPECT_EQ(std::vector<BasicObject*>(b.owner.selection.begin(), b.owner.selection.end()), s.selection);
    for (BasicObject* o : {static_cast<BasicObject*>(a), static_cast<BasicObject*>(c)})
      EXPECT_EQ(o->IsSelected(), b.owner.selection.Find(o) >= 0);
  }
  EXPECT_EQ(b.owner.undoSnapshots, 0);
}

// A Ctrl press on a selected object moves the selection, and that drag is
// undoable too.
TEST(ViewTools, ACtrlDragOfTheSelectionTakesItsSnapshot) {
  Bench b;
  Sph* ball = b.Ball({0, 0, 0});
  b.owner.Select({ball});
  b.Drag(b.top, {{201, 151}, {221, 151}}, kKeyCtrl);
  ExpectNear(ball->GetCenter(), {10, 0, 0}, 1e-5);
  EXPECT_EQ(b.owner.undoSnapshots, 1);
}

// A selected group and one of its members: the member moves once, with
// the group; a member selected alone keeps its parent.
TEST(ViewTools, MembersOfASelectedAggregateMoveOnce) {
  Bench b;
  Sph* inner = SphereAt(VECTEUR{-10, 0, 0}, 5);
  Sph* other = SphereAt(VECTEUR{10, 0, 0}, 5);
  Group* group = Of<Group>({inner, other}).release();
  b.owner.Add(group);
  b.owner.Select({group, inner});
  b.Drag(b.top, {{201, 151}, {211, 141}});
  ExpectNear(inner->GetCenter(), {-5, 5, 0}, 1e-5);
  ExpectNear(other->GetCenter(), {15, 5, 0}, 1e-5);

  b.owner.DeselectAll();
  b.owner.Select({inner});
  b.Drag(b.top, {{191, 141}, {201, 141}});
  ExpectNear(inner->GetCenter(), {0, 5, 0}, 1e-5);
  EXPECT_EQ(inner->parent, group);
}

TEST(ViewTools, TheRubberBandSelectsOnRelease) {
  Bench b;
  Sph* a = b.Ball({-40, 0, 0}, 2);
  Sph* c = b.Ball({40, 0, 0}, 2);
  b.Drag(b.top, {{100, 100}, {150, 150}, {250, 200}});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  EXPECT_FALSE(b.tools.Overlay().band);
}

TEST(ViewTools, OrthographicZoomAndPanAreSharedByTheThreeViews) {
  struct Row {
    double toY;
    float s;
  };
  const Row rows[] = {{125, 4}, {175, 1}, {150, 2}, {-1e6, kMaxViewScale}, {1e7, kMinViewScale}};
  for (const Row& r : rows) {
    Bench b;
    TCamera* camera = b.Camera({0, 0, 0}, {100, 0, 0});
    b.tools.RightDown(b.front, {200, 150, kKeyCtrl, false});
    b.tools.Move(b.front, {200, r.toY, kKeyCtrl, false}, true);
    EXPECT_FALSE(b.tools.RightUp(b.front, {200, r.toY, kKeyCtrl, false}, true) && r.s != 2);
    EXPECT_FLOAT_EQ(b.owner.scene.viewScale, r.s) << r.toY;
    EXPECT_EQ(camera->focal, 17.5f);
    EXPECT_EQ(b.owner.undoSnapshots, 0);
  }
  Bench b;
  b.tools.RightDown(b.top, {200, 150, 0, false});
  b.tools.Move(b.top, {201, 150, 0, false}, true);  // within the threshold
  EXPECT_EQ(b.owner.scene.viewOffset, (VECTEUR{0, 0, 0}));
  b.tools.Move(b.top, {210, 144, 0, false}, true);
  EXPECT_FALSE(b.tools.RightUp(b.top, {210, 144, 0, false}, true));  // it moved: no menu
  ExpectNear(b.owner.scene.viewOffset, {5, -3, 0}, 1e-9);
  // A click without a move leaves the menu to follow.
  b.tools.RightDown(b.side, {50, 50, 0, false});
  EXPECT_TRUE(b.tools.RightUp(b.side, {50, 50, 0, false}, true));
}

// The manual zoom follows the pointer from where it was, with no button
// held, until either button is released; no menu follows it.
TEST(ViewTools, TheManualZoomCommand) {
  for (bool leftRelease : {true, false}) {
    Bench b;
    b.tools.StartManualZoom(b.side, 200, 150);
    EXPECT_TRUE(b.tools.HoldsSuspension());
    b.tools.Move(b.side, {200, 100, 0, false}, true);
    EXPECT_FLOAT_EQ(b.owner.scene.viewScale, 6);
    EXPECT_EQ(b.tools.CursorFor(b.side, {}), "ManualZoom");
    if (leftRelease)
      b.tools.LeftUp(b.side, {200, 100, 0, false});
    else
      EXPECT_FALSE(b.tools.RightUp(b.side, {200, 100, 0, false}, true));
    EXPECT_FALSE(b.tools.manualZoom);
    EXPECT_FALSE(b.tools.Dragging());
    EXPECT_FALSE(b.tools.HoldsSuspension());
    b.tools.Move(b.side, {200, 50, 0, false}, true);
    EXPECT_FLOAT_EQ(b.owner.scene.viewScale, 6);
  }
  Bench b;
  b.tools.SelectRotationCentre();
  EXPECT_TRUE(b.tools.selectRotationCentre && b.tools.rotationCentreInUse);
  b.tools.ToggleRotationCentreInUse();
  EXPECT_FALSE(b.tools.rotationCentreInUse);
}

TEST(ViewTools, TheMainViewsZoomKeysTheFocalWithinItsRangeInOneUndo) {
  Bench b;
  b.owner.scene.currentTime = 2;
  TCamera* camera = b.Camera({0, 0, 0}, {100, 0, 0});
  b.tools.RightDown(b.main, {200, 150, kKeyCtrl, false});
  b.tools.Move(b.main, {200, 125, kKeyCtrl, false}, true);
  EXPECT_FLOAT_EQ(camera->focal, 35);
  b.tools.Move(b.main, {200, -1e5, kKeyCtrl, false}, true);
  EXPECT_EQ(camera->focal, 5000);
  b.tools.Move(b.main, {200, 1e6, kKeyCtrl, false}, true);
  EXPECT_EQ(camera->focal, 8);
  b.tools.RightUp(b.main, {200, 1e6, kKeyCtrl, false}, true);
  EXPECT_EQ(b.owner.undoSnapshots, 1);
  EXPECT_EQ(b.owner.undoObjects, 1);
  TArray<float> times;
  camera->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, times);
  EXPECT_TRUE(times.HasMember(2.0f));
}

// Shift slides the camera a scene unit per pixel (the scene follows the
// pointer); otherwise it turns 2.5 / focal degrees per pixel.
TEST(ViewTools, TheMainViewSlidesAndTurnsTheCamera) {
  Bench b;
  TCamera* camera = b.Camera({0, 0, 0}, {100, 0, 0});
  b.tools.RightDown(b.main, {200, 150, kKeyShift, false});
  b.tools.Move(b.main, {210, 144, kKeyShift, false}, true);
  b.tools.RightUp(b.main, {210, 144, kKeyShift, false}, true);
  // Looking along +x: the left (0, 1, 0) and below (0, 0, -1).
  ExpectNear(camera->GetCenter(), {0, 10, -6}, 1e-4);
  EXPECT_EQ(b.owner.undoSnapshots, 1);

  Bench t;
  TCamera* turning = t.Camera({0, 0, 0}, {100, 0, 0});
  t.tools.RightDown(t.main, {200, 150, 0, false});
  t.tools.Move(t.main, {235, 150, 0, false}, true);
  t.tools.RightUp(t.main, {235, 150, 0, false}, true);
  const VECTEUR v = turning->ViewAxis();
  EXPECT_NEAR(std::fabs(std::atan2(v.y, v.x)) * 180 / std::numbers::pi, 35 * 2.5 / 17.5, 1e-2);
  EXPECT_NEAR(v.z, 0, 1e-4);
}

TEST(ViewTools, TheRenderAreaHandlesAndTheirClamps) {
  struct Row {
    double px, py, tx, ty;
    std::array<std::int32_t, 4> area;
    bool on;
  };
  const Row rows[] = {
      {94, 150, 84, 150, {90, 80, 300, 220}, true},     {94, 150, -50, 150, {0, 80, 300, 220}, true},
      {305, 225, 500, 400, {100, 80, 400, 300}, true},  {200, 76, 200, 260, {100, 264, 300, 220}, false},
      {150, 78, 170, 68, {120, 70, 320, 210}, true},    {95, 75, 85, 65, {90, 70, 300, 220}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.px << ", " << r.py << " to " << r.tx << ", " << r.ty);
    Bench b;
    b.Camera({0, 0, 0}, {100, 0, 0});
    b.owner.scene.renderAreaSet = 1;
    const std::int32_t area[4] = {100, 80, 300, 220};
    std::copy(area, area + 4, b.owner.scene.renderArea);
    b.Drag(b.main, {{r.px, r.py}, {r.tx, r.ty}});
    EXPECT_EQ((std::array<std::int32_t, 4>{b.owner.scene.renderArea[0], b.owner.scene.renderArea[1],
                                           b.owner.scene.renderArea[2], b.owner.scene.renderArea[3]}),
              r.area);
    EXPECT_EQ(b.owner.scene.renderAreaSet != 0, r.on);
    EXPECT_EQ(b.owner.undoSnapshots, 1);
  }
}

TEST(ViewTools, ModesInTheWrongViewGoOffAndTheRenderAreaRendersAtOnce) {
  Bench b;
  b.tools.zoomArea = true;
  EXPECT_FALSE(b.tools.LeftDown(b.main, {10, 10, 0, false}, false));
  EXPECT_FALSE(b.tools.zoomArea);
  b.tools.selectRenderArea = true;
  EXPECT_FALSE(b.tools.LeftDown(b.top, {10, 10, 0, false}, false));
  EXPECT_FALSE(b.tools.selectRenderArea);
  EXPECT_FALSE(b.tools.HoldsSuspension());

  struct Row {
    double tx, ty;
    bool on;
  };
  for (const Row& r : {Row{250, 190, true}, Row{50, 190, false}, Row{20, 10, false}}) {
    Bench m;
    m.Camera({0, 0, 0}, {100, 0, 0});
    m.tools.selectRenderArea = true;
    EXPECT_EQ(m.tools.CursorFor(m.main, {}), "Cross");
    EXPECT_EQ(m.tools.CursorFor(m.top, {}), "Forbidden");
    m.Drag(m.main, {{50, 40}, {r.tx, r.ty}});
    EXPECT_EQ(m.owner.scene.renderAreaSet != 0, r.on);
    EXPECT_EQ(m.owner.scene.renderArea[2], r.tx);
    EXPECT_EQ(m.owner.renders, 1);
    EXPECT_FALSE(m.tools.selectRenderArea);
  }
}

// Framing half the width and a quarter of the height doubles s and brings
// the area's centre to the projection's centre.
TEST(ViewTools, FramingAnAreaZoomsAndCentresIt) {
  struct Row {
    EViewType kind;
    double l, t, r, b;
    float s;
  };
  const Row rows[] = {{ViewTop, 20, 30, 220, 105, 4}, {ViewFront, 150, 100, 350, 175, 4},
                      {ViewSide, 0, 0, 100, 100, 6},  {ViewTop, 100, 100, 100, 200, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " " << r.l << ", " << r.t);
    Bench b;
    b.owner.scene.viewOffset = {3, -7, 11};
    ViewCore& view = b.View(r.kind);
    VECTEUR centre;
    ScreenToWorld(view, b.owner.scene, (r.l + r.r) / 2, (r.t + r.b) / 2, centre);
    const VECTEUR offset = b.owner.scene.viewOffset;
    b.tools.zoomArea = true;
    EXPECT_EQ(b.tools.CursorFor(view, {}), "ZoomArea");
    b.Drag(view, {{r.l, r.t}, {r.r, r.b}});
    EXPECT_FALSE(b.tools.zoomArea);
    EXPECT_FLOAT_EQ(b.owner.scene.viewScale, r.s);
    if (r.s == 2) {
      EXPECT_EQ(b.owner.scene.viewOffset, offset);  // no width: nothing changes
      continue;
    }
    double x, y;
    OrthoPicturePoint(view.PrepareGuiInfo(b.owner.scene), centre, x, y);
    // Within a pixel at the old zoom: k pixels at the new one.
    const double k = r.s / 2;
    EXPECT_NEAR(x, 201, k);
    EXPECT_NEAR(y, 151, k);
  }
}

TEST(ViewTools, TheRotationCentreIsPlacedByClickDragAndRelease) {
  Bench b;
  Sph* ball = b.Ball({0, 0, 0});
  b.owner.Select({ball});
  b.tools.selectRotationCentre = true;
  EXPECT_EQ(b.tools.CursorFor(b.top, {}), "SelectRotationCenter");
  b.tools.LeftDown(b.top, {301, 157, 0, false}, false);
  EXPECT_TRUE(b.tools.selectRotationCentre);  // nothing under the press
  b.tools.Move(b.top, {226, 157, 0, false}, true);
  ASSERT_FALSE(b.owner.messages.empty());
  EXPECT_EQ(b.owner.messages.back(), "Click to select rotation center : X = 12.50, Y = -3.00, Z = 0.00");
  EXPECT_TRUE(b.tools.Overlay().centreLine);
  b.tools.LeftUp(b.top, {241, 151, 0, false});
  EXPECT_FALSE(b.tools.selectRotationCentre);
  ExpectNear(b.tools.rotationCentre, {20, 0, 0}, 1e-9);

  // A press on an object takes its centre at once.
  b.tools.selectRotationCentre = true;
  b.tools.LeftDown(b.top, {205, 151, 0, false}, false);
  EXPECT_FALSE(b.tools.selectRotationCentre);
  ExpectNear(b.tools.rotationCentre, {0, 0, 0}, 0);
  b.tools.LeftUp(b.top, {205, 151, 0, false});
}

TEST(ViewTools, CursorsByHitCode) {
  struct Row {
    int code;
    const char* cursor;
  };
  const Row rows[] = {{0, "Arrow"},       {1, "Deplacement"},         {3, "RotationParallele"},
                      {4, "RotationNormale"}, {5, "Echelle"},         {6, "EchelleVerticale"},
                      {7, "EchelleHorizontale"}, {8, "SizeAll"},      {9, "SizeVer"},
                      {11, "SizeVer"},    {10, "SizeHor"},            {12, "SizeHor"},
                      {13, "SizeBDiag"},  {16, "SizeBDiag"},          {14, "SizeFDiag"},
                      {15, "SizeFDiag"},  {17, "DeplacementKeyFrame"}, {23, "DeplacementKeyFrame"},
                      {2, ""}};
  for (const Row& r : rows) {
    Bench b;
    b.tools.SetHitCode(b.top, r.code);
    EXPECT_EQ(b.tools.CursorFor(b.top, {}), r.cursor) << r.code;
  }
  Bench b;
  EXPECT_EQ(b.tools.CursorFor(b.top, {0, 0, 0, true}), "DeplacementKor");
  // The main view with its render area on: the code under the pointer, as if active.
  b.Camera({0, 0, 0}, {100, 0, 0});
  b.owner.scene.renderAreaSet = 1;
  const std::int32_t area[4] = {100, 80, 300, 220};
  std::copy(area, area + 4, b.owner.scene.renderArea);
  EXPECT_EQ(b.tools.CursorFor(b.main, {95, 75, 0, false}), "SizeFDiag");
  EXPECT_EQ(b.tools.CursorFor(b.main, {200, 150, 0, false}), "Arrow");
}
