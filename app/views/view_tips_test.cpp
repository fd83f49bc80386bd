#include "app/views/view_tips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/views/hit_codes.h"
#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_test_support.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_spot.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

struct Bench {
  Bench() {
    for (ViewCore* v : {&main, &top}) v->SetClientSize(kClientWidth, kClientHeight);
    owner.scene.viewScale = 2;
  }
  BasicObject* Named(BasicObject* o, const char* name) {
    std::strncpy(o->name, name, BasicObject::kNameSize - 1);
    return owner.Add(o);
  }
  // The first picture point of the top view whose hit code is code; false
  // when no point has it.
  bool Find(int code, int& x, int& y) {
    for (y = 0; y < 300; ++y)
      for (x = 0; x < 400; ++x)
        if (HitTest(top, owner, x, y, true, false) == code) return true;
    return false;
  }
  std::string Tip(ViewCore& view, int x, int y, int keys = 0, bool space = false) {
    return ViewTipText(view, owner, x, y, keys, space, true).text;
  }

  FakeToolOwner owner;
  ViewCore main{ViewCamera}, top{ViewTop};
};

}  // namespace

// Over each handle of a selected ball the text of its code; Ctrl on a corner
// frees the resize; a lone camera's corner is its focal, a spot light's its
// power; a lone directional light has no corner.
TEST(ViewTips, HandlesTellTheirAction) {
  struct Row {
    int code;
    int keys;
    const char* text;
  };
  const Row rows[] = {
      {kHitMove, 0, "Move"},
      {kHitRotateAxes, 0, "Rotate around view axes"},
      {kHitRotateInView, 0, "Rotate inside view"},
      {kHitResizeBoth, 0, "Resize globally"},
      {kHitResizeVertical, 0, "Resize in this direction"},
      {kHitResizeHorizontal, 0, "Resize in this direction"},
      {kHitResizeBoth, kKeyCtrl, "Free resize"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Bench b;
    b.owner.Select({b.Named(SphereAt({0, 0, 0}, 20), "Ball")});
    int x = 0, y = 0;
    ASSERT_TRUE(b.Find(r.code, x, y));
    const ViewTip tip = ViewTipText(b.top, b.owner, x, y, r.keys, false, true);
    EXPECT_EQ(tip.text, r.text);
    EXPECT_TRUE(tip.shown);
  }
  struct Lone {
    BasicObject* (*make)();
    const char* corner;  // null: no corner
  };
  const Lone lones[] = {
      {[]() -> BasicObject* { return new TCamera(); }, "Camera focal"},
      {[]() -> BasicObject* { return new TSpotLight(); }, "Light power"},
      {[]() -> BasicObject* { return new TDirectionLight(); }, nullptr},
  };
  for (const Lone& l : lones) {
    SCOPED_TRACE(l.corner ? l.corner : "directional");
    Bench b;
    b.owner.Select({b.owner.Add(l.make())});
    int x = 0, y = 0;
    const bool corner = b.Find(kHitResizeBoth, x, y);
    EXPECT_EQ(corner, l.corner != nullptr);
    if (corner) {
      EXPECT_EQ(b.Tip(b.top, x, y), l.corner);
    }
    if (!l.corner) {
      ASSERT_TRUE(b.Find(kHitMove, x, y));
      EXPECT_EQ(b.Tip(b.top, x, y), "Move");
    }
  }
}

// Off the handles: Space, Shift and Ctrl name the click; an object its name
// (locked when its layer is); nothing: the sky in the main view, no tip in
// the others.
TEST(ViewTips, OffTheHandlesTheClickIsNamed) {
  struct Row {
    double x;  // top view, scene x on the y = 0 line
    int keys;
    bool space, locked;
    const char* text;
    bool shown;
  };
  const Row rows[] = {
      {0, 0, false, false, "Ball", true},
      {0, 0, false, true, "Ball (locked)", true},
      {0, kKeyShift, false, false, "Extend selection", true},
      {0, kKeyCtrl, false, false, "Select all objects at cursor", true},
      {0, 0, true, false, "Move view", true},
      {80, 0, false, false, "", false},
      {80, 0, true, false, "Move view", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Bench b;
    BasicObject* ball = b.Named(SphereAt({0, 0, 0}, 10), "Ball");
    if (r.locked) b.owner.scene.layerStatus[ball->GetLayer()] = 1;
    const ViewTip tip = ViewTipText(b.top, b.owner, 201 + 2 * r.x, 151, r.keys, r.space, true);
    EXPECT_EQ(tip.text, r.text);
    EXPECT_EQ(tip.shown, r.shown);
  }
  Bench b;
  const ViewTip sky = ViewTipText(b.main, b.owner, 200, 150, 0, false, true);
  EXPECT_EQ(sky.text, "Sky");
  EXPECT_TRUE(sky.shown);
}
