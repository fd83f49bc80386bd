#include "app/views/hit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <numbers>
#include <vector>

#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/dib24.h"
#include "engine/geometry/camera.h"
#include "engine/test_support/debug_png.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

// A selection of objects of the given types, centred at the origin, with
// the box given (the engine's boxes of lights and planes are theirs).
struct Scene {
  explicit Scene(std::vector<BasicObject::ObjectType> types, VECTEUR min = {-20, -15, -5}, VECTEUR max = {20, 15, 5},
                 float s = 2)
      : view(ViewTop) {
    owner.scene.viewScale = s;
    // Selected but kept out of the scene's list, where the engine would take
    // them for what their type says.
    for (BasicObject::ObjectType type : types) {
      objects.push_back(std::make_unique<TestObj>());
      objects.back()->type = type;
      owner.SetObjectSelected(objects.back().get(), true);
    }
    owner.box = TBoundingBox(min, max);
    view.SetClientSize(kClientWidth, kClientHeight);
  }
  int Hit(int x, int y, bool active = true, bool shift = false) { return HitTest(view, owner, x, y, active, shift); }
  std::vector<std::unique_ptr<TestObj>> objects;
  FakeToolOwner owner;
  ViewCore view;
};
}  // namespace

// Top view, s = 2, the origin at picture (201, 151): the box
// (-20, -15)-(20, 15) lies at x 161..241, y 121..181; grown by 3 for the
// handles: 158..244, 118..184, middles at 201 and 151.
TEST(HitTest, TheHandlesOfAnOrdinarySelection) {
  struct Row {
    int x, y, code;
  };
  const Row rows[] = {
      {158, 118, 5}, {244, 184, 5}, {152 + 3, 115, 5}, {154, 115, 0},  // corners, the box's reach
      {201, 118, 6}, {201, 184, 6}, {158, 151, 7},     {244, 151, 7},  // middles
      {180, 140, 1}, {230, 170, 1},                                      // inside
      {253, 193, 3}, {265, 193, 3}, {269, 209, 4},     {277, 209, 4},  // trackballs
      {278, 209, 0}, {300, 20, 0},  {10, 290, 0},
  };
  for (const Row& r : rows) {
    Scene s({BasicObject::TypeSphere});
    EXPECT_EQ(s.Hit(r.x, r.y), r.code) << r.x << ", " << r.y;
  }
  Scene s({BasicObject::TypeSphere});
  EXPECT_EQ(s.Hit(180, 140, false), 0);        // inactive view
  EXPECT_EQ(s.Hit(180, 140, true, true), 0);   // Shift: a Shift click always extends the selection
  EXPECT_EQ(s.Hit(180, -1), 0);                // above the picture
  s.owner.DeselectAll();
  EXPECT_EQ(s.Hit(180, 140), 0);
}

TEST(HitTest, HandleSetsByTheSelectionsKinds) {
  using T = BasicObject::ObjectType;
  struct Row {
    std::vector<T> types;
    int corner, middle, side;
    size_t squares;
  };
  const Row rows[] = {
      {{BasicObject::TypeSphere}, 5, 6, 7, 8},
      {{BasicObject::TypeSpotLight}, 5, 1, 1, 4},
      {{BasicObject::TypePointLight}, 5, 1, 1, 4},
      {{BasicObject::TypeCamera}, 5, 1, 1, 4},
      {{BasicObject::TypeDirectionalLight}, 1, 1, 1, 0},
      {{BasicObject::TypeInfinitePlane}, 1, 1, 1, 0},
      {{BasicObject::TypeDirectionalLight, BasicObject::TypeDirectionalLight}, 5, 6, 7, 8},
      {{BasicObject::TypeInfinitePlane, BasicObject::TypeCamera}, 5, 6, 7, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.types.size() << " of type " << r.types[0]);
    Scene s(r.types);
    EXPECT_EQ(s.Hit(158, 118), r.corner);
    EXPECT_EQ(s.Hit(201, 118), r.middle);
    EXPECT_EQ(s.Hit(244, 151), r.side);
    EXPECT_EQ(s.Hit(253, 193), 3);  // every selection has its trackballs
    const SelectionMarks marks = ComputeSelectionMarks(s.view, s.owner, false);
    EXPECT_TRUE(marks.shown);
    EXPECT_EQ(marks.squares.size(), r.squares);
    EXPECT_EQ(marks.single, r.types.size() == 1);
  }
}

// A box 10 x 11 pixels wide: (30 - gap) / 2 on each side, added in floating
// point and truncated: x 197..207 becomes 187..217 and y 145..156 becomes
// 135..165 (an odd gap of 11 gives 30, not 31).
TEST(HitTest, SmallBoxesGrowToThirtyPixels) {
  struct Row {
    int x, y, code;
  };
  const Row rows[] = {{181, 132, 5}, {180, 132, 0}, {184, 129, 5}, {184, 128, 0}, {184, 170, 5}, {184, 171, 0}};
  for (const Row& r : rows) {
    Scene s({BasicObject::TypeSphere}, {-2, -2.75, 0}, {3, 2.75, 0});
    EXPECT_EQ(s.Hit(r.x, r.y), r.code) << r.x << ", " << r.y;
  }
}

// Far left: the box's left edge is held at 5 (its corner handle at 2),
// where the marks keep 8; far right and low, held at w - 41 and h - 37.
TEST(HitTest, HandlesStayInsideThePicture) {
  Scene left({BasicObject::TypeSphere}, {-110, -15, 0}, {-90, 15, 0});
  EXPECT_EQ(left.Hit(2, 118), 5);
  const SelectionMarks marks = ComputeSelectionMarks(left.view, left.owner, false);
  // The two left corner squares: (ul - 6 .. ul) with bx + ul = 8.
  int leftCorners = 0;
  for (const TRect& q : marks.squares)
    if (q.left == 2 && q.right == 8 && q.bottom - q.top == 6) ++leftCorners;
  EXPECT_EQ(leftCorners, 2);

  Scene right({BasicObject::TypeSphere}, {60, -70, 0}, {100, -40, 0});
  // The box is held at x <= 359, y <= 263: the large trackball at (371, 275).
  EXPECT_EQ(right.Hit(371, 275), 3);
  EXPECT_EQ(right.Hit(359 + 28, 263 + 28), 4);
  const SelectionMarks r = ComputeSelectionMarks(right.view, right.owner, false);
  EXPECT_EQ(r.largeBall, (PicturePoint{359, 263}));
  EXPECT_LE(r.smallBall.x + kSmallBallCentre + kSmallBallRadius, 400);
  EXPECT_LE(r.smallBall.y + kSmallBallCentre + kSmallBallRadius, 300);
}

// Turned by the drag's rotation r, the handle at offset (u, v) from the
// barycentre's picture point is drawn at (u cos r + v sin r, -u sin r + v cos r).
TEST(HitTest, TrackballsTurnWithTheDragRotation) {
  for (double r : {0.0, std::numbers::pi / 2, 2.0, -0.7, std::numbers::pi}) {
    SCOPED_TRACE(r);
    Scene s({BasicObject::TypeSphere});
    s.owner.rotation = static_cast<float>(r);
    const auto at = [&](double u, double v) {
      return std::pair<int, int>{static_cast<int>(std::lround(201 + u * std::cos(r) + v * std::sin(r))),
                                 static_cast<int>(std::lround(151 - u * std::sin(r) + v * std::cos(r)))};
    };
    // Large ball centre offset (40 + 12, 30 + 12), small (40 + 28, 30 + 28).
    const auto [lx, ly] = at(52, 42);
    const auto [sx, sy] = at(68, 58);
    EXPECT_EQ(s.Hit(lx, ly), 3);
    EXPECT_EQ(s.Hit(sx, sy), 4);
    const SelectionMarks marks = ComputeSelectionMarks(s.view, s.owner, false);
    EXPECT_NEAR(marks.largeBall.x + kLargeBallCentre, lx, 1);
    EXPECT_NEAR(marks.largeBall.y + kLargeBallCentre, ly, 1);
  }
}

TEST(HitTest, KeySquaresOfTheSelectedCamera) {
  FakeToolOwner owner;
  auto* camera = new TCamera();
  AimCamera(*camera, {0, -50, 0}, {0, 100, 0});
  owner.Add(camera);
  const VECTEUR keys[] = {{-60, 60, 0}, {0, 100, 0}, {60, 60, 0}};
  for (int k = 0; k < 3; ++k) camera->positionKeys.SetValue(static_cast<float>(k), TPositionFrame(keys[k]));
  owner.SetObjectSelected(camera, true);
  owner.box = TBoundingBox({-5, -55, -5}, {5, -45, 5});
  ViewCore view(ViewTop);
  view.SetClientSize(kClientWidth, kClientHeight);
  // s = 1: the keys at (141, 91), (201, 51), (261, 91).
  struct Row {
    int x, y, code;
  };
  const Row rows[] = {{141, 91, 17}, {147, 85, 17}, {148, 91, 0}, {201, 51, 18}, {261, 97, 19}, {201, 201, 1}};
  for (const Row& r : rows) EXPECT_EQ(HitTest(view, owner, r.x, r.y, true, false), r.code) << r.x << ", " << r.y;
  const SelectionMarks marks = ComputeSelectionMarks(view, owner, false);
  ASSERT_EQ(marks.keys.size(), 3u);
  EXPECT_EQ(marks.keys[1].square, (TRect{198, 48, 204, 54}));
  EXPECT_FALSE(marks.keys[1].insideBox);
  // A sphere selected first has no path: no key codes.
  FakeToolOwner plain;
  auto* o = new TestObj();
  plain.Add(o);
  plain.SetObjectSelected(o, true);
  plain.box = owner.box;
  EXPECT_EQ(HitTest(view, plain, 141, 91, true, false), 0);
}

// The main view's render area (100, 80)-(300, 220): its 12-pixel band from
// 8 outside to 4 inside, middles at 200, 150.
TEST(HitTest, TheRenderAreaBand) {
  struct Row {
    int x, y, code;
  };
  const Row rows[] = {
      {94, 150, 12},  {103, 150, 12}, {92, 150, 12}, {91, 150, 0},   {110, 150, 0},  {95, 75, 14},
      {305, 75, 13},  {95, 225, 16},  {305, 225, 15}, {200, 76, 9},  {200, 224, 11}, {305, 150, 10},
      {194, 76, 9},   {193, 76, 8},   {150, 78, 8},  {307, 120, 8}, {308, 120, 0},  {200, 227, 11},
      {200, 228, 0},  {103, 84, 14},  {104, 83, 14},  {105, 83, 8},  {104, 84, 0},
  };
  for (const Row& r : rows) {
    FakeToolOwner owner;
    owner.scene.renderAreaSet = 1;
    const std::int32_t area[4] = {100, 80, 300, 220};
    std::copy(area, area + 4, owner.scene.renderArea);
    auto* camera = new TCamera();
    AimCamera(*camera, {0, 0, 0}, {100, 0, 0});
    owner.Add(camera);
    ViewCore main(ViewCamera);
    main.SetClientSize(kClientWidth, kClientHeight);
    EXPECT_EQ(HitTest(main, owner, r.x, r.y, true, false), r.code) << r.x << ", " << r.y;
    owner.scene.renderAreaSet = 0;
    EXPECT_EQ(HitTest(main, owner, r.x, r.y, true, false), 0) << "off";
  }
}

TEST(HitTest, TheMainViewMovesWhatItsRayMeetsOfTheSelectionBox) {
  FakeToolOwner owner;
  auto* camera = new TCamera();
  AimCamera(*camera, {0, 0, 0}, {100, 0, 0});
  owner.Add(camera);
  auto* o = new TestObj();
  owner.Add(o);
  owner.SetObjectSelected(o, true);
  owner.box = TBoundingBox({50, -20, -20}, {90, 20, 20});  // about 22 degrees off the axis at most
  ViewCore main(ViewCamera);
  main.SetClientSize(kClientWidth, kClientHeight);
  EXPECT_EQ(HitTest(main, owner, 110, 150, true, false), 1);
  EXPECT_EQ(HitTest(main, owner, 200, 150, true, false), 1);
  EXPECT_EQ(HitTest(main, owner, 395, 150, true, false), 0);
  EXPECT_EQ(HitTest(main, owner, 200, 150, true, true), 0);
}

TEST(SelectionMarks, NoneWithoutSelectionBoxOrDuringAMaterialDrag) {
  Scene s({BasicObject::TypeSphere});
  EXPECT_TRUE(ComputeSelectionMarks(s.view, s.owner, false).shown);
  EXPECT_FALSE(ComputeSelectionMarks(s.view, s.owner, true).shown);
  s.owner.box = TBoundingBox();
  EXPECT_FALSE(ComputeSelectionMarks(s.view, s.owner, false).shown);
  ViewCore main(ViewCamera);
  main.SetClientSize(kClientWidth, kClientHeight);
  EXPECT_FALSE(ComputeSelectionMarks(main, s.owner, false).shown);
}

TEST(SelectionMarks, DrawnSquaresAndTrackballs) {
  for (int count : {1, 2}) {
    Scene s(std::vector<BasicObject::ObjectType>(count, BasicObject::TypeSphere));
    const SelectionMarks marks = ComputeSelectionMarks(s.view, s.owner, false);
    // The bottom-right corner square (ur, vb)-(ur + 6, vb + 6) at (241, 181).
    EXPECT_EQ(marks.squares[0], (TRect{241, 181, 247, 187}));
    EXPECT_EQ(marks.largeBall, (PicturePoint{241, 181}));
    EXPECT_EQ(marks.smallBall, (PicturePoint{261, 201}));
    TDib24 picture(400, 300);
    const AccesDib24 access(picture);
    const PixelBuffer24 pixels = access.Buffer();
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) pixels.PixelAt(x, y)[0] = pixels.PixelAt(x, y)[1] = pixels.PixelAt(x, y)[2] = 128;
    s.view.DrawOverlays(picture, s.owner.scene, &marks);
    const std::uint8_t pen = count == 1 ? 255 : 0, fill = count == 1 ? 0 : 255;
    EXPECT_EQ(pixels.PixelAt(241, 181)[1], pen);
    EXPECT_EQ(pixels.PixelAt(243, 183)[1], fill);
    // The large ring passes 12 pixels right of its centre (253, 193).
    EXPECT_EQ(pixels.PixelAt(265, 193)[1], 0);
    EXPECT_EQ(pixels.PixelAt(259, 187)[1], 128);
  }
}

TEST(SelectionMarks, TrackBallPicturesAreBlittedWithoutTheirRed) {
  Scene s(std::vector<BasicObject::ObjectType>(2, BasicObject::TypeSphere));
  const SelectionMarks marks = ComputeSelectionMarks(s.view, s.owner, false);
  // Two pictures, red but for a diagonal of distinct colours.
  std::vector<TDib24> images;
  images.emplace_back(kTrackBallSize, kTrackBallSize);
  images.emplace_back(kTrackBallSize, kTrackBallSize);
  TrackBallPictures balls;
  for (int i = 0; i < 2; ++i) {
    const PixelBuffer24 p = AccesDib24(images[static_cast<std::size_t>(i)]).Buffer();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        std::uint8_t* px = p.PixelAt(x, y);
        const bool diagonal = x == y;
        px[0] = diagonal ? static_cast<std::uint8_t>(x) : 0;
        px[1] = diagonal ? static_cast<std::uint8_t>(100 + i) : 0;
        px[2] = diagonal ? 7 : 255;
      }
    (i == 0 ? balls.large : balls.small) = p;
  }
  TDib24 picture(400, 300);
  const AccesDib24 access(picture);
  const PixelBuffer24 pixels = access.Buffer();
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) pixels.PixelAt(x, y)[0] = pixels.PixelAt(x, y)[1] = pixels.PixelAt(x, y)[2] = 128;
  s.view.DrawOverlays(picture, s.owner.scene, &marks, &balls);
  const PicturePoint corners[2] = {marks.largeBall, marks.smallBall};
  for (int i = 0; i < 2; ++i)
    for (int y = 0; y < kTrackBallSize; ++y)
      for (int x = 0; x < kTrackBallSize; ++x) {
        const int px = corners[i].x + x, py = corners[i].y + y;
        if (!pixels.Contains(px, py)) continue;
        if (i == 0 && x >= 20 && y >= 20) continue;  // under the small ball
        const std::uint8_t* got = pixels.PixelAt(px, py);
        if (x == y) {
          EXPECT_EQ(got[0], x);
          EXPECT_EQ(got[1], 100 + i);
          EXPECT_EQ(got[2], 7);
        } else {
          // Red is left out: the picture, or the squares drawn before, shows.
          EXPECT_FALSE(got[2] == 255 && got[1] == 0 && got[0] == 0) << x << ", " << y;
        }
      }
  // No ring: 12 pixels right of the large centre lies the picture's grey.
  EXPECT_EQ(pixels.PixelAt(marks.largeBall.x + 24, marks.largeBall.y + 12)[1], 128);
}

// The top view's picture with three selected balls and their marks, turned
// by a drag rotation: the handles over the wireframes.
TEST(SelectionMarks, OverTheTopViewsPicture) {
  FakeToolOwner owner;
  owner.scene.viewScale = 2;
  for (const VECTEUR& c : {VECTEUR{-40, 10, 0}, VECTEUR{0, -20, 0}, VECTEUR{35, 15, 0}})
    owner.SetObjectSelected(owner.Add(SphereAt(c, 8)), true);
  owner.rotation = 0.3f;
  ViewCore view(ViewTop);
  view.SetClientSize(kClientWidth, kClientHeight);
  std::unique_ptr<TDib24> picture = view.PaintPicture(owner.scene);
  ASSERT_TRUE(picture);
  const SelectionMarks marks = ComputeSelectionMarks(view, owner, false);
  ASSERT_EQ(marks.squares.size(), 8u);
  view.DrawOverlays(*picture, owner.scene, &marks);
  const AccesDib24 access(*picture);
  const PixelBuffer24 p = access.Buffer();
  // Several objects: black pens, white fills.
  for (const TRect& q : marks.squares) {
    EXPECT_EQ(p.PixelAt(q.left, q.top)[0], 0);
    if (q.Width() >= 5 && q.Height() >= 5) {
      EXPECT_EQ(p.PixelAt(q.left + 2, q.top + 2)[0], 255);
    }
  }
  if (const char* out = std::getenv("KOR_TEST_OUTPUT")) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* px = p.PixelAt(x, y);
        rgb.insert(rgb.end(), {px[2], px[1], px[0]});
      }
    std::filesystem::create_directories(std::filesystem::path(out) / "views");
    EXPECT_TRUE(WriteDebugPng(std::string(out) + "/views/top_view_marks.png", p.width, p.height, 3, rgb.data()));
  }
}
