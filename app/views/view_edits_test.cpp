/*
 * Checks the keyboard edits by running whole commands on a small scene and comparing positions,
 * sizes, focal and the owner's counters with values worked out separately. A test builds a Bench,
 * adds balls and in some cases a camera, selects some objects and calls RunNudge, RunAlign or
 * RunFlip. Expected results come from the screen's directions and from boxes and centres recorded
 * before the command, not from the tables in the code under test. Benches are made anew for each
 * case, because edits, snapshots and redraws add up in the owner.
 */
#include "app/views/view_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_test_support.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

// A plain nudge thus moves by 10 or scales by 1.4, one with Shift moves by 1 or scales by 1.04.
constexpr float kGrid = 10;

// One owner with its scene, seen through four views, so a case can choose its view by kind while
// the objects stay the same. The scene has no camera object until Camera adds one.
struct Bench {
  Bench() {
    for (ViewCore* v : {&main, &top, &front, &side}) v->SetClientSize(kClientWidth, kClientHeight);
    owner.scene.viewScale = 2;
  }
  ViewCore& View(EViewType kind) {
    return kind == ViewTop ? top : kind == ViewFront ? front : kind == ViewSide ? side : main;
  }
  Sph* Ball(const VECTEUR& c, double r = 2) { return static_cast<Sph*>(owner.Add(SphereAt(c, r))); }
  // A camera at eye whose columns are the given side, up and view axes.
  TCamera* Camera(const VECTEUR& eye, const VECTEUR& sideAxis, const VECTEUR& up, const VECTEUR& view) {
    auto* camera = new TCamera();
    const VECTEUR axes[3] = {sideAxis, up, view};
    for (int c = 0; c < 3; ++c) {
      camera->forward.m[0][c] = static_cast<float>(axes[c].x);
      camera->forward.m[1][c] = static_cast<float>(axes[c].y);
      camera->forward.m[2][c] = static_cast<float>(axes[c].z);
    }
    // The matrix is written directly, so its inverse and the view normal have to be set to match
    // by hand.
    camera->inverse = camera->forward;
    camera->inverse.Invert();
    camera->normal = view;
    camera->MoveTo(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), nullptr);
    owner.Add(camera);
    return camera;
  }

  FakeToolOwner owner;
  ViewCore main{ViewCamera}, top{ViewTop}, front{ViewFront}, side{ViewSide};
};

// An eps of 0 asks for exact equality, which the cases that must move nothing use.
void ExpectNear(const VECTEUR& a, const VECTEUR& b, double eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TBoundingBox WorldBox(BasicObject& o) {
  TBoundingBox box;
  // The last flag is true here and false in AlignInView: this box lies in scene coordinates, that
  // one is measured from the object's centre.
  o.IncludeObjectInBox(box, true, true);
  return box;
}

double& At(VECTEUR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

const NudgeOp kOps[] = {NudgeOp::Up, NudgeOp::Down, NudgeOp::Right, NudgeOp::Left, NudgeOp::PageDown, NudgeOp::PageUp};

// The screen's up, right and into-the-screen (Page Down) directions of the
// top, front and side views, as the user sees them.
VECTEUR ScreenDirection(EViewType kind, NudgeOp op) {
  // Written out apart from the table in OrthographicStep, so a sign changed there makes the two
  // disagree.
  const VECTEUR up = kind == ViewTop ? VECTEUR{0, 1, 0} : VECTEUR{0, 0, 1};
  const VECTEUR right = kind == ViewSide ? VECTEUR{0, 1, 0} : VECTEUR{1, 0, 0};
  const VECTEUR page = kind == ViewTop ? VECTEUR{0, 0, 1} : kind == ViewFront ? VECTEUR{0, -1, 0} : VECTEUR{1, 0, 0};
  switch (op) {
    case NudgeOp::Up: return up;
    case NudgeOp::Down: return -1.0 * up;
    case NudgeOp::Right: return right;
    case NudgeOp::Left: return -1.0 * right;
    case NudgeOp::PageDown: return page;
    case NudgeOp::PageUp: return -1.0 * page;
  }
  return {};
}

}  // namespace

// Every nudge in every view, with and without a selection, plain, with Shift
// (a tenth of the step), with Ctrl (a scale by k) and both. The camera looks
// straight down: its left is +x and the screen's down +y.
TEST(ViewEdits, NudgesMoveOrScaleWhatTheViewShows) {
  struct Mods {
    bool shift, ctrl;
  };
  // Four views, six keys, with or without a selection and four modifier pairs make 192 cases.
  for (EViewType kind : {ViewCamera, ViewTop, ViewFront, ViewSide})
    for (NudgeOp op : kOps)
      for (bool selected : {true, false})
        for (Mods m : {Mods{false, false}, Mods{true, false}, Mods{false, true}, Mods{true, true}}) {
          SCOPED_TRACE(testing::Message() << "view " << kind << " op " << static_cast<int>(op) << " selected "
                                          << selected << " shift " << m.shift << " ctrl " << m.ctrl);
          Bench b;
          const VECTEUR eye{0, 0, 100};
          // Looking along (0, 0, -1) leaves the view axis no horizontal part, so this covers
          // CameraStep's fallback to x for the screen's left.
          TCamera* camera = b.Camera(eye, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
          camera->focal = 50;
          const VECTEUR start{5, -3, 0};
          Sph* ball = b.Ball(start, 2);
          if (selected) b.owner.Select({ball});
          // Non-zero, so that clearing the offset would show as well as moving it.
          const VECTEUR offset0{7, 8, 9};
          b.owner.scene.viewOffset = offset0;
          RunNudge(b.owner, b.View(kind), op, {m.shift, m.ctrl}, kGrid);

          const double s = m.shift ? 1.0 : 10.0;
          const bool grows = op == NudgeOp::Up || op == NudgeOp::Right || op == NudgeOp::PageUp;
          const double k = grows ? 1 + 0.04 * s : 1 / (1 + 0.04 * s);
          VECTEUR step;  // the move v
          if (kind == ViewCamera) {
            // With the ball at (5, -3, 0) and the eye at (0, 0, 100), Page Down by 10 moves the
            // ball by about (-0.50, 0.30, 9.98), nearly but not quite along the view axis used
            // when nothing is selected.
            const VECTEUR toEye = (1 / Length(eye - start)) * (eye - start);
            switch (op) {
              case NudgeOp::Left: step = {s, 0, 0}; break;
              case NudgeOp::Right: step = {-s, 0, 0}; break;
              case NudgeOp::Down: step = {0, s, 0}; break;
              case NudgeOp::Up: step = {0, -s, 0}; break;
              case NudgeOp::PageDown: step = selected ? s * toEye : VECTEUR{0, 0, s}; break;
              case NudgeOp::PageUp: step = selected ? -s * toEye : VECTEUR{0, 0, -s}; break;
            }
          } else {
            step = s * ScreenDirection(kind, op);
          }
          const bool page = op == NudgeOp::PageDown || op == NudgeOp::PageUp;
          // Everything is expected unchanged, then at most one value is adjusted below; the checks
          // thus also catch a command that touches something else.
          VECTEUR ballAt = start, eyeAt = eye, offsetAt = offset0;
          double radius = 2, focal = 50;
          // Ctrl is tested first, as in NudgeView. In an orthographic view with nothing selected
          // no branch applies, and nothing may change.
          if (m.ctrl) {
            if (selected)
              radius *= k;
            else if (kind == ViewCamera)
              focal *= k;
          } else if (selected) {
            ballAt = start + step;
          } else if (kind == ViewCamera) {
            // The camera goes against the arrows: Left has the step (10, 0, 0), so the eye ends at
            // (-10, 0, 100).
            eyeAt = page ? eye + step : eye - step;
          } else {
            offsetAt = offset0 + step;
          }
          ExpectNear(ball->GetCenter(), ballAt, 1e-4);
          // The width tells the radius: 4 becomes 5.6 when k is 1.4.
          EXPECT_NEAR(WorldBox(*ball).GetMax().x - WorldBox(*ball).GetMin().x, 2 * radius, 1e-4);
          ExpectNear(camera->GetCenter(), eyeAt, 1e-4);
          EXPECT_NEAR(camera->focal, focal, 1e-3);
          ExpectNear(b.owner.scene.viewOffset, offsetAt, 1e-9);
          // The box follows a moved selection.
          if (selected && !m.ctrl) ExpectNear(b.owner.box.GetMax(), ballAt + VECTEUR{2, 2, 2}, 1e-4);
          EXPECT_EQ(b.owner.undoSnapshots, 1);
          // The ball, the camera when the main view has nothing selected, else nothing.
          EXPECT_EQ(b.owner.undoObjects, selected || kind == ViewCamera ? 1 : 0);
          // The change and the redraw come once per command, even where Ctrl found nothing to
          // scale.
          EXPECT_EQ(b.owner.changes, std::vector<int>{20});
          EXPECT_EQ(b.owner.redraws, 1);
        }
}

// Page Down with the selection's barycentre at the camera goes along -d; a
// camera looking along +x has +y at its left and -z down its screen.
TEST(ViewEdits, MainViewNudgesFollowTheCamerasAxes) {
  struct Row {
    VECTEUR eye, view, ball;
    NudgeOp op;
    VECTEUR moved;
  };
  // In the third row the ball lies 40 ahead, and Page Down brings it 10 closer. In the next two
  // the barycentre sits on the camera, the difference is zero and the view axis decides. The last
  // has a distance of 5, so (3, 4, 0) / 5 * 10 gives (6, 8, 0).
  const Row rows[] = {
      {{0, 0, 0}, {1, 0, 0}, {40, 0, 0}, NudgeOp::Left, {0, 10, 0}},
      {{0, 0, 0}, {1, 0, 0}, {40, 0, 0}, NudgeOp::Down, {0, 0, -10}},
      {{0, 0, 0}, {1, 0, 0}, {40, 0, 0}, NudgeOp::PageDown, {-10, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, NudgeOp::PageDown, {-10, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, NudgeOp::PageUp, {10, 0, 0}},
      {{3, 4, 0}, {1, 0, 0}, {0, 0, 0}, NudgeOp::PageDown, {6, 8, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(r.op) << " ball " << r.ball.x);
    Bench b;
    b.Camera(r.eye, {0, -1, 0}, {0, 0, 1}, r.view);
    Sph* ball = b.Ball(r.ball);
    b.owner.Select({ball});
    RunNudge(b.owner, b.main, r.op, {}, kGrid);
    ExpectNear(ball->GetCenter() - r.ball, r.moved, 1e-4);
  }
}

// The focal stays in range and is keyed at the current time, so the
// camera's next evaluation keeps it; Ctrl+Down then Ctrl+Up gives it back.
TEST(ViewEdits, CtrlNudgeOfTheCameraKeepsItsFocalInRangeAndKeyed) {
  struct Row {
    float focal;
    std::vector<NudgeOp> ops;
    double expected;
  };
  // 50 / 1.4 * 1.4 comes back to 50. 8.5 / 1.4 is about 6.07 and is held at 8; 4900 * 1.4 is 6860
  // and is held at 5000.
  const Row rows[] = {
      {50, {NudgeOp::Down, NudgeOp::Up}, 50},
      {50, {NudgeOp::Up}, 50 * 1.4},
      {8.5f, {NudgeOp::Down}, 8},
      {4900, {NudgeOp::PageUp}, 5000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.focal);
    Bench b;
    TCamera* camera = b.Camera({0, 0, 100}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    camera->focal = r.focal;
    for (NudgeOp op : r.ops) RunNudge(b.owner, b.main, op, {false, true}, kGrid);
    EXPECT_NEAR(camera->focal, r.expected, 1e-3);
    // Spoils the field on purpose, so that the value checked next can come only from the key the
    // nudge stored.
    camera->focal = 1234;
    camera->GetAnimPropertyAtTime(&b.main.PrepareGuiInfo(b.owner.scene), TCamera::PropertyFocal,
                                  b.owner.scene.currentTime);
    EXPECT_NEAR(camera->focal, r.expected, 1e-3);
  }
}

// Without a camera object the main view's nudges move nothing; a member of
// a selected group moves once, with its group.
TEST(ViewEdits, NudgesSkipWhatTheyCannotMoveAndMembersOfSelectedGroups) {
  {
    Bench b;
    const VECTEUR offset{1, 2, 3};
    b.owner.scene.viewOffset = offset;
    for (NudgeOp op : kOps) RunNudge(b.owner, b.main, op, {}, kGrid);
    ExpectNear(b.owner.scene.viewOffset, offset, 0);
    // RunNudge saves before NudgeView finds that there is no camera, so six keys leave six
    // snapshots.
    EXPECT_EQ(b.owner.undoSnapshots, 6);
  }
  {
    Bench b;
    Sph* ball = SphereAt({0, 0, 0}, 2);
    auto* group = new Group();
    group->Add(ball, kAppend);
    b.owner.Add(group);
    // The ball is listed beside its own group; moved through both it would end at y = 20 instead
    // of 10.
    b.owner.Select({ball, group});
    RunNudge(b.owner, b.top, NudgeOp::Up, {}, kGrid);
    ExpectNear(ball->GetCenter(), {0, 10, 0}, 1e-5);
  }
}

// Every alignment in every orthographic view, over three objects of three
// sizes: checked through each object's own box against the selection's
// box and the mean of the centres, taken before the change.
TEST(ViewEdits, AlignmentsPutBoxesOnTheSelectionsEdges) {
  // h and v are the coordinate indices, 0 to 2, of the view's horizontal and vertical screen axes.
  struct Axes {
    EViewType kind;
    int h, v;
  };
  const AlignOp ops[] = {AlignOp::CentresVertically, AlignOp::CentresHorizontally, AlignOp::TopSides,
                         AlignOp::BottomSides,       AlignOp::LeftSides,           AlignOp::RightSides};
  for (Axes a : {Axes{ViewTop, 0, 1}, Axes{ViewFront, 0, 2}, Axes{ViewSide, 1, 2}})
    for (AlignOp op : ops) {
      SCOPED_TRACE(testing::Message() << "view " << a.kind << " op " << static_cast<int>(op));
      Bench b;
      // Different radii make edge and centre alignments give different results. In the top view
      // the highest edge is 10 + 1 = 11, so TopSides ends with the centres at y = 10, 8 and 6.
      std::vector<Sph*> balls = {b.Ball({0, 10, -4}, 1), b.Ball({12, -6, 9}, 3), b.Ball({-7, 2, 20}, 5)};
      b.owner.Select({balls[0], balls[1], balls[2]});
      VECTEUR lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9}, mean;
      std::vector<VECTEUR> before;
      for (Sph* s : balls) {
        const TBoundingBox box = WorldBox(*s);
        lo = {std::min(lo.x, box.min.x), std::min(lo.y, box.min.y), std::min(lo.z, box.min.z)};
        hi = {std::max(hi.x, box.max.x), std::max(hi.y, box.max.y), std::max(hi.z, box.max.z)};
        mean = mean + (1.0 / 3) * s->GetCenter();
        before.push_back(s->GetCenter());
      }
      RunAlign(b.owner, b.View(a.kind), op);
      for (size_t i = 0; i < balls.size(); ++i) {
        TBoundingBox box = WorldBox(*balls[i]);
        VECTEUR c = balls[i]->GetCenter(), was = before[i];
        // The axis the alignment may change; the loop after the switch holds the other two to
        // their old values.
        int moved = -1;
        switch (op) {
          case AlignOp::CentresVertically: {
            moved = a.h;
            EXPECT_NEAR(At(c, a.h), At(mean, a.h), 1e-4);
            break;
          }
          case AlignOp::CentresHorizontally: {
            moved = a.v;
            EXPECT_NEAR(At(c, a.v), At(mean, a.v), 1e-4);
            break;
          }
          case AlignOp::TopSides: {
            moved = a.v;
            EXPECT_NEAR(At(box.max, a.v), At(hi, a.v), 1e-4);
            break;
          }
          case AlignOp::BottomSides: {
            moved = a.v;
            EXPECT_NEAR(At(box.min, a.v), At(lo, a.v), 1e-4);
            break;
          }
          case AlignOp::LeftSides: {
            moved = a.h;
            EXPECT_NEAR(At(box.min, a.h), At(lo, a.h), 1e-4);
            break;
          }
          case AlignOp::RightSides: {
            moved = a.h;
            EXPECT_NEAR(At(box.max, a.h), At(hi, a.h), 1e-4);
            break;
          }
        }
        for (int axis = 0; axis < 3; ++axis)
          if (axis != moved) {
            EXPECT_NEAR(At(c, axis), At(was, axis), 1e-5);
          }
      }
      EXPECT_EQ(b.owner.undoSnapshots, 1);
      EXPECT_EQ(b.owner.refreshes, 1);
    }
}

// The main view aligns and flips nothing but still snapshots and refreshes;
// one object is not aligned and takes no snapshot; a flip of none takes one.
TEST(ViewEdits, AlignAndFlipEdgeCases) {
  // The snapshots field also gives the expected redraws: a command that returns early does
  // neither, one that goes on does one of each.
  struct Row {
    int objects;
    EViewType kind;
    bool flip;
    int snapshots;
  };
  const Row rows[] = {{3, ViewCamera, false, 1}, {3, ViewCamera, true, 1}, {1, ViewTop, false, 0},
                      {0, ViewTop, false, 0},    {0, ViewFront, true, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.objects << " in view " << r.kind << " flip " << r.flip);
    Bench b;
    std::vector<VECTEUR> at = {{0, 10, -4}, {12, -6, 9}, {-7, 2, 20}};
    std::vector<Sph*> balls;
    for (int i = 0; i < 3; ++i) balls.push_back(b.Ball(at[static_cast<size_t>(i)], 1 + i));
    // All three balls exist in every row; those left unselected must stay in place too.
    for (int i = 0; i < r.objects; ++i) b.owner.SetObjectSelected(balls[static_cast<size_t>(i)], true);
    if (r.flip)
      RunFlip(b.owner, b.View(r.kind), true);
    else
      RunAlign(b.owner, b.View(r.kind), AlignOp::TopSides);
    for (int i = 0; i < 3; ++i) ExpectNear(balls[static_cast<size_t>(i)]->GetCenter(), at[static_cast<size_t>(i)], 0);
    EXPECT_EQ(b.owner.undoSnapshots, r.snapshots);
    EXPECT_EQ(b.owner.redraws, r.snapshots);
  }
}

// A flip mirrors each centre about the mean on the view's axis (one object
// in place) and leaves the other coordinates.
TEST(ViewEdits, FlipsMirrorCentresAboutTheBarycentre) {
  struct Row {
    EViewType kind;
    bool vertically;
    int axis;
  };
  const Row rows[] = {{ViewTop, true, 0},    {ViewTop, false, 1},  {ViewFront, true, 0},
                      {ViewFront, false, 2}, {ViewSide, true, 1}, {ViewSide, false, 2}};
  for (const Row& r : rows)
    for (int count : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "view " << r.kind << " vertically " << r.vertically << " n " << count);
      Bench b;
      std::vector<VECTEUR> at = {{0, 10, -4}, {12, -6, 9}, {-7, 2, 20}};
      at.resize(static_cast<size_t>(count));
      std::vector<Sph*> balls;
      VECTEUR mean;
      for (const VECTEUR& c : at) {
        balls.push_back(b.Ball(c));
        b.owner.SetObjectSelected(balls.back(), true);
        mean = mean + (1.0 / count) * c;
      }
      RunFlip(b.owner, b.View(r.kind), r.vertically);
      for (size_t i = 0; i < at.size(); ++i) {
        VECTEUR expected = at[i];
        // Mirroring c about m gives 2m - c. With three balls in the top view the mean x is 5/3, so
        // x = 12 goes to about -8.67; a single ball is its own mean and stays.
        At(expected, r.axis) = 2 * At(mean, r.axis) - At(expected, r.axis);
        ExpectNear(balls[i]->GetCenter(), expected, 1e-4);
      }
      EXPECT_EQ(b.owner.undoSnapshots, 1);
    }
}
