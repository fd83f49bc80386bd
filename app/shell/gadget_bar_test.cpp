/*
 * Drives a bar without a window and checks what each event asks for. Most behaviour is written as
 * tables: a Scenario names a bar, a watched gadget and the enabled commands, and RunScenario plays
 * its steps on a fresh bar through Perform, comparing the returned effects and the look a paint
 * would show. Steps build on each other, since pointer, capture, open palette and current member
 * carry over from one to the next. The later tests cover finding by command, enabling, strip
 * columns and the storing of palette choices directly.
 */
#include "app/shell/gadget_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Do { Move, Leave, LDown, LUp, RDown, RUp, Tick, PaletteMove, PaletteUp };

// These sentinels lie below 0 because 0 is a real hint, the one that clears the status bar.
// kAnyHint skips the check, while kNoHint demands that the step sets no hint at all.
constexpr int kAnyHint = -2, kNoHint = -1, kAnyLook = -1;

// Only hint and look have an "any" default. The defaults of commands, timer, unfoldAt and folds
// are compared like other values, so a short row also claims that nothing was sent, timed, opened
// or closed.
struct Step {
  Do action;
  BarPoint at;
  unsigned keys = kKeysNone;
  std::vector<int> commands = {};
  int hint = kAnyHint;
  HoldTimer timer = HoldTimer::Unchanged;
  std::optional<BarPoint> unfoldAt = std::nullopt;
  bool folds = false;
  // The tables use 0 at rest, 1 under the pointer, 2 pressed, 3 disabled and 4 while a double
  // button shows its second command.
  int look = kAnyLook;  // the watched gadget's look as painted after the step
};

struct Scenario {
  const char* name;
  bool objectToolbar;
  // A palette that opens must belong to this gadget too.
  const char* watched;    // the gadget whose look the steps check
  std::set<int> enabled;  // the commands the enabler enables
  std::vector<Step> steps;
};

int IndexOf(const GadgetBar& bar, const char* name) {
  for (int i = 0; i < bar.Count(); ++i)
    if (std::strcmp(bar.At(i).Entry().strip.name, name) == 0) return i;
  return -1;
}

// The look a paint would draw now.
int PaintedLook(GadgetBar& bar, int index) {
  BarGadget& gadget = bar.At(index);
  if (auto* palette = dynamic_cast<PaletteButtonGadget*>(&gadget)) {
    const int x = palette->PaintColumnX();
    // Undoes the strip's layout, where each look is a run of all members, 31 pixels apiece. With
    // member 3 of 6 current and x at 465, (465 - 93) / 186 gives look 2.
    return (x - palette->Current() * 31) / (palette->Members() * 31);
  }
  // A cast to a reference throws on a mismatch, so a gadget of another type fails the test instead
  // of giving a false look.
  return dynamic_cast<PictureGadget&>(gadget).PaintedLook();
}

BarEffects Perform(GadgetBar& bar, const Step& s) {
  switch (s.action) {
    case Do::Move: return bar.MouseMove(s.at);
    case Do::Leave: return bar.MouseLeave();
    case Do::LDown: return bar.LButtonDown(s.at, s.keys);
    case Do::LUp: return bar.LButtonUp(s.at, s.keys);
    case Do::RDown: return bar.RButtonDown(s.at, s.keys);
    case Do::RUp: return bar.RButtonUp(s.at, s.keys);
    case Do::Tick: return bar.Timer(kHoldTimerId);
    case Do::PaletteMove: return bar.PaletteMouseMove(s.at);
    case Do::PaletteUp: return bar.PaletteButtonUp(s.at);
  }
  // Each enumerator returns above; this satisfies the compiler for other values.
  return {};
}

void RunScenario(const Scenario& c) {
  SCOPED_TRACE(c.name);
  GadgetBar bar(c.objectToolbar ? ObjectToolbarContents() : ControlBarContents(),
                [&](int id) { return c.enabled.count(id) > 0; });
  // Gadgets start disabled, so without this pass the bar would hold back every press from them.
  bar.EnableGadgets();
  const int watched = IndexOf(bar, c.watched);
  // Ends the scenario before a -1 can be used as an index.
  ASSERT_GE(watched, 0);
  int n = 0;
  for (const Step& s : c.steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    // Holds this step's effects alone, as the bar empties its store with each event.
    const BarEffects e = Perform(bar, s);
    EXPECT_EQ(e.commands, s.commands);
    EXPECT_EQ(e.timer, s.timer);
    if (s.hint == kNoHint) {
      EXPECT_FALSE(e.hint.has_value());
    } else if (s.hint != kAnyHint) {
      // A missing hint turns into kNoHint, which fails the comparison without reading an empty
      // optional.
      EXPECT_EQ(e.hint.value_or(kNoHint), s.hint);
    }
    EXPECT_EQ(e.unfold.has_value(), s.unfoldAt.has_value());
    // Presence was compared above; the details are read only when both sides have them, so a
    // mismatch is reported and not dereferenced.
    if (e.unfold && s.unfoldAt) {
      EXPECT_EQ(e.unfold->anchor, *s.unfoldAt);
      EXPECT_EQ(e.unfold->gadget, watched);
    }
    EXPECT_EQ(e.fold.has_value(), s.folds);
    if (s.look != kAnyLook) {
      EXPECT_EQ(PaintedLook(bar, watched), s.look);
    }
  }
}

// Command 24332 is left out, yet a scenario expects its hint: the pointer brings up the hint of a
// disabled gadget as well.
const std::set<int> kAll = {140, 141, 142, 101, 105, 2117, 10278, 10344, 10088, 11843, 139, 130};
// kPlanes is a point on the object toolbar, the other three are on the control bar. Using one with
// the other bar would hit a different gadget.
constexpr BarPoint kPlanes{15, 19}, kRender{655, 16}, kDuplicate{195, 16}, kNewFile{48, 16};
constexpr HoldTimer kStart = HoldTimer::Start, kStop = HoldTimer::Stop, kSame = HoldTimer::Unchanged;

// Planes has the members 140, 141 and 142. In the palette's own pixels x = 10, 30 and 50 fall on
// them in that order, and x = 80 or -5 falls outside. A tick during a press, Ctrl, Shift or the
// right button opens the palette. A release on a member closes it and makes that member the
// button's command, which is sent if the enabler allows it.
TEST(GadgetBar, PaletteButtons) {
  const Scenario cases[] = {
      {"a click sends the current member without a palette",
       true,
       "Planes",
       kAll,
       {
           {Do::Move, kPlanes, 0, {}, 140, kSame, {}, false, 1},
           {Do::LDown, kPlanes, 0, {}, kNoHint, kStart, {}, false, 2},
           {Do::LUp, kPlanes, 0, {140}, kNoHint, kStop, {}, false, 0},
           {Do::Tick, {}, 0, {}, kNoHint, kSame, {}, false, 0},
       }},
      {"a hold opens the palette; the third member is chosen and becomes the button",
       true,
       "Planes",
       kAll,
       {
           {Do::Move, kPlanes, 0, {}, 140},
           {Do::LDown, kPlanes, 0, {}, kNoHint, kStart},
           {Do::Tick, {}, 0, {}, kNoHint, kStop, BarPoint{23, 14}, false, 0},
           {Do::Tick, {}, 0, {}, kNoHint, kSame},
           {Do::PaletteMove, {10, 14}, 0, {}, 140},
           {Do::PaletteMove, {30, 14}, 0, {}, 141},
           {Do::PaletteMove, {50, 14}, 0, {}, 142},
           {Do::PaletteMove, {55, 20}, 0, {}, kNoHint},
           {Do::PaletteUp, {50, 14}, 0, {142}, 0, kStop, {}, true, 0},
           {Do::PaletteUp, {50, 14}, 0, {}, kNoHint},
           {Do::Move, kPlanes, 0, {}, 142, kSame, {}, false, 1},
           {Do::LDown, kPlanes, 0, {}, kNoHint, kStart, {}, false, 2},
           {Do::LUp, kPlanes, 0, {142}, kNoHint, kStop, {}, false, 0},
       }},
      {"a release outside the palette sends nothing and keeps the member",
       true,
       "Planes",
       kAll,
       {
           {Do::LDown, kPlanes, 0, {}, 140, kStart},
           {Do::Tick, {}, 0, {}, kNoHint, kStop, BarPoint{23, 14}},
           {Do::PaletteMove, {30, 14}, 0, {}, 141},
           {Do::PaletteMove, {80, 14}, 0, {}, 0},
           {Do::PaletteUp, {80, 14}, 0, {}, 0, kStop, {}, true},
           {Do::LDown, kPlanes, 0, {}, 140, kStart},
           {Do::LUp, kPlanes, 0, {140}, kNoHint, kStop},
       }},
      {"Ctrl, Shift and the right button open the palette at once",
       true,
       "Planes",
       kAll,
       {
           {Do::LDown, kPlanes, kKeyCtrl, {}, 140, kStop, BarPoint{23, 14}, false, 0},
           {Do::PaletteUp, {-5, 14}, 0, {}, 0, kStop, {}, true},
           {Do::LDown, kPlanes, kKeyShift, {}, 140, kStop, BarPoint{23, 14}},
           {Do::PaletteUp, {30, 14}, 0, {141}, 0, kStop, {}, true},
           {Do::RDown, kPlanes, 0, {}, 141, kStop, BarPoint{23, 14}},
           {Do::PaletteUp, {10, 30}, 0, {}, 0, kStop, {}, true},
       }},
      {"a press dragged off the button sends nothing",
       true,
       "Planes",
       kAll,
       {
           {Do::LDown, kPlanes, 0, {}, 140, kStart, {}, false, 2},
           {Do::Move, {15, 40}, 0, {}, kNoHint, kSame, {}, false, 0},
           {Do::Move, {15, 20}, 0, {}, kNoHint, kSame, {}, false, 2},
           {Do::Move, {40, 20}, 0, {}, kNoHint, kSame, {}, false, 0},
           {Do::LUp, {40, 20}, 0, {}, kNoHint, kStop, {}, false, 0},
       }},
      {"a disabled palette button shows look 3 and takes no click",
       true,
       "Planes",
       {141, 142},
       {
           {Do::Move, kPlanes, 0, {}, 140, kSame, {}, false, 3},
           {Do::LDown, kPlanes, 0, {}, kNoHint, kSame, {}, false, 3},
           {Do::Tick, {}, 0, {}, kNoHint, kSame},
           {Do::LUp, kPlanes, 0, {}, kNoHint, kSame},
           {Do::RDown, kPlanes, 0, {}, kNoHint, kSame},
           {Do::LDown, kPlanes, kKeyCtrl, {}, kNoHint, kSame},
       }},
      {"a chosen member its enabler refuses becomes current unsent",
       true,
       "Planes",
       {140, 141},
       {
           {Do::LDown, kPlanes, kKeyCtrl, {}, 140, kStop, BarPoint{23, 14}},
           {Do::PaletteUp, {50, 14}, 0, {}, 0, kStop, {}, true},
           {Do::Move, kPlanes, 0, {}, 142},
       }},
  };
  // The expected hints also show when the button is entered afresh. After a palette closes, the
  // next press gives the hint again because the bar has forgotten its gadget; after a move or an
  // earlier press on the same gadget it gives none.
  for (const Scenario& c : cases) RunScenario(c);
}

TEST(GadgetBar, DoubleButtons) {
  // Only the second command of Render is refused. The button itself stays enabled through its
  // first command, 10344, so the last scenario separates the two checks: a right click or a Ctrl
  // release sends nothing, a plain click still sends 10344.
  std::set<int> noSecond = kAll;
  noSecond.erase(10088);
  const Scenario cases[] = {
      {"a click sends the first command",
       false,
       "Render",
       kAll,
       {
           {Do::Move, kRender, 0, {}, 10344, kSame, {}, false, 1},
           {Do::LDown, kRender, 0, {}, kNoHint, kStart, {}, false, 2},
           {Do::LUp, kRender, 0, {10344}, kNoHint, kStop, {}, false, 0},
       }},
      {"Ctrl or Shift at the release sends the second",
       false,
       "Render",
       kAll,
       {
           {Do::LDown, kRender, 0, {}, 10344, kStart},
           {Do::LUp, kRender, kKeyCtrl, {10088}, kNoHint, kStop, {}, false, 0},
           {Do::LDown, kRender, kKeyShift, {}, kNoHint, kStart},
           {Do::LUp, kRender, kKeyShift, {10088}, kNoHint, kStop},
           {Do::LDown, kRender, kKeyCtrl, {}, kNoHint, kStart},
           {Do::LUp, kRender, 0, {10344}, kNoHint, kStop},
       }},
      {"a hold shows the second command's look and the release sends it",
       false,
       "Render",
       kAll,
       {
           {Do::LDown, kRender, 0, {}, 10344, kStart, {}, false, 2},
           {Do::Tick, {}, 0, {}, kNoHint, kSame, {}, false, 4},
           {Do::Tick, {}, 0, {}, kNoHint, kSame, {}, false, 4},
           {Do::LUp, kRender, 0, {10088}, kNoHint, kStop, {}, false, 0},
           {Do::Tick, {}, 0, {}, kNoHint, kSame, {}, false, 0},
       }},
      {"a hold released off the button sends nothing",
       false,
       "Render",
       kAll,
       {
           {Do::LDown, kRender, 0, {}, 10344, kStart},
           {Do::Tick, {}, 0, {}, kNoHint, kSame, {}, false, 4},
           {Do::Move, {655, 50}, 0, {}, kNoHint},
           {Do::LUp, {655, 50}, 0, {}, kNoHint, kStop, {}, false, 0},
       }},
      {"a right click sends the second command and the look returns",
       false,
       "Render",
       kAll,
       {
           {Do::RDown, kRender, 0, {}, 10344, kSame, {}, false, 4},
           {Do::RUp, kRender, 0, {10088}, kNoHint, kSame, {}, false, 0},
       }},
      {"a right click on Duplicate scatters",
       false,
       "Duplicate",
       kAll,
       {
           {Do::RDown, kDuplicate, 0, {}, 11843, kSame, {}, false, 4},
           {Do::RUp, kDuplicate, 0, {139}, kNoHint, kSame, {}, false, 0},
           {Do::LDown, kDuplicate, 0, {}, kNoHint, kStart},
           {Do::LUp, kDuplicate, 0, {11843}, kNoHint, kStop},
       }},
      {"a right button let go elsewhere sends nothing",
       false,
       "Render",
       kAll,
       {
           {Do::RDown, kRender, 0, {}, 10344, kSame, {}, false, 4},
           {Do::RUp, kNewFile, 0, {}, kNoHint},
       }},
      {"a second command its enabler refuses is not sent",
       false,
       "Render",
       noSecond,
       {
           {Do::RDown, kRender, 0, {}, 10344},
           {Do::RUp, kRender, 0, {}, kNoHint, kSame, {}, false, 0},
           {Do::LDown, kRender, 0, {}, kNoHint, kStart},
           {Do::LUp, kRender, kKeyCtrl, {}, kNoHint, kStop},
           {Do::LDown, kRender, 0, {}, kNoHint, kStart},
           {Do::LUp, kRender, 0, {10344}, kNoHint, kStop},
       }},
  };
  // The keys count at the release, not at the press: pressed with Ctrl and released without,
  // Render sends 10344. Unlike a palette button, a double button does not stop the timer at the
  // tick, so a second tick arrives and must leave look 4 as it is.
  for (const Scenario& c : cases) RunScenario(c);
}

TEST(GadgetBar, PictureButtonsAndBackgroundPieces) {
  // Without 2117 the background pieces are disabled. The press still gives their hint, because the
  // bar enters the gadget before it asks whether it is enabled, but the release sends nothing.
  std::set<int> nothingSelected = kAll;
  nothingSelected.erase(2117);
  const Scenario cases[] = {
      {"the pointer over a button lights it and shows its hint",
       false,
       "NewFile",
       kAll,
       {
           {Do::Move, kNewFile, 0, {}, 10278, kSame, {}, false, 1},
           {Do::Move, {50, 20}, 0, {}, kNoHint, kSame, {}, false, 1},
           {Do::Move, {62, 16}, 0, {}, 24332, kSame, {}, false, 0},
           {Do::Move, kNewFile, 0, {}, 10278, kSame, {}, false, 1},
           {Do::Move, {48, 40}, 0, {}, 0, kSame, {}, false, 0},
           {Do::Move, kNewFile, 0, {}, 10278},
           {Do::Leave, {}, 0, {}, 0, kSame, {}, false, 0},
       }},
      {"a click between Save last render and Timeline deselects",
       false,
       "ToolBarBackMiddle",
       kAll,
       {
           {Do::LDown, {603, 16}, 0, {}, 2117, kSame, {}, false, 0},
           {Do::LUp, {603, 16}, 0, {2117}, kNoHint, kSame, {}, false, 0},
       }},
      {"with nothing selected the background does nothing",
       false,
       "ToolBarBackMiddle",
       nothingSelected,
       {
           {Do::LDown, {603, 16}, 0, {}, 2117, kSame, {}, false, 0},
           {Do::LUp, {603, 16}, 0, {}, kNoHint},
       }},
      {"the toggle stays down until clicked again",
       false,
       "ToggleViews",
       kAll,
       {
           {Do::Move, {528, 16}, 0, {}, 130, kSame, {}, false, 1},
           {Do::LDown, {528, 16}, 0, {}, kNoHint, kSame, {}, false, 2},
           {Do::LUp, {528, 16}, 0, {130}, kNoHint, kSame, {}, false, 2},
           {Do::Move, {600, 16}, 0, {}, 2117, kSame, {}, false, 2},
           {Do::Move, {528, 16}, 0, {}, 130, kSame, {}, false, 2},
           {Do::LDown, {528, 16}, 0, {}, kNoHint, kSame, {}, false, 2},
           {Do::LUp, {528, 16}, 0, {130}, kNoHint, kSame, {}, false, 0},
       }},
  };
  // The toggle differs from other buttons in its look after a click: it stays at 2 through the
  // release and while the pointer is elsewhere, and the second click brings it back to 0. Both
  // clicks send 130.
  for (const Scenario& c : cases) RunScenario(c);
}

TEST(GadgetBar, TheToggleFollowsTheProgramAndGadgetsAreFoundByCommand) {
  GadgetBar bar(ControlBarContents(), [](int) { return true; });
  bar.EnableGadgets();
  // The pointer cast gives null both for a missing gadget and for one of another type, and the
  // assertion below catches either.
  auto* toggle = dynamic_cast<PictureGadget*>(bar.Find(130));
  ASSERT_NE(toggle, nullptr);
  EXPECT_STREQ(toggle->Entry().strip.name, "ToggleViews");
  EXPECT_FALSE(toggle->Down());
  BarEffects e = bar.SetPressed(130, true);
  EXPECT_TRUE(toggle->Down());
  EXPECT_EQ(toggle->PaintedLook(), 2);
  EXPECT_EQ(e.invalidated, (std::vector<int>{toggle->Index()}));
  // A state set by the program must not come back as a command, or the program would be told of
  // its own change.
  EXPECT_TRUE(e.commands.empty());
  e = bar.SetPressed(130, false);
  EXPECT_FALSE(toggle->Down());
  EXPECT_EQ(toggle->PaintedLook(), 0);
  // No gadget sends 4242, so the lookup gives null and the call changes nothing.
  EXPECT_TRUE(bar.SetPressed(4242, true).invalidated.empty());
  // The background pieces share 2117: the first is found.
  EXPECT_STREQ(bar.Find(2117)->Entry().strip.name, "ToolBarBackLeft");
  // 10088 is the second command of Render, and Find compares first commands alone.
  EXPECT_EQ(bar.Find(10088), nullptr);
  EXPECT_STREQ(bar.Find(10344)->Entry().strip.name, "Render");
}

TEST(GadgetBar, GadgetsStartDisabledAndFollowTheirEnablers) {
  // Both bars are checked, the column and the row.
  for (bool vertical : {false, true}) {
    std::set<int> allowed;
    std::vector<int> asked;
    // The enabler captures both containers by reference, so commands allowed after the first pass
    // count in the second, and each question is recorded.
    GadgetBar bar(vertical ? ObjectToolbarContents() : ControlBarContents(), [&](int id) {
      asked.push_back(id);
      return allowed.count(id) > 0;
    });
    for (int i = 0; i < bar.Count(); ++i) EXPECT_FALSE(bar.At(i).Enabled()) << i;
    // Nothing changes: nothing to repaint.
    EXPECT_TRUE(bar.EnableGadgets().invalidated.empty());
    // One question for each gadget, even where several share a command such as 2117.
    ASSERT_EQ(static_cast<int>(asked.size()), bar.Count());
    std::vector<int> repainted;
    for (int i = 0; i < bar.Count(); ++i) {
      // Questions come in index order. The second pass appends to asked, so these first entries
      // stay valid.
      EXPECT_EQ(asked[static_cast<std::size_t>(i)], bar.At(i).Command());
      allowed.insert(bar.At(i).Command());
      if (bar.At(i).Entry().looks > 1) repainted.push_back(i);
      const int look = PaintedLook(bar, i);
      // Gadgets with a single look have no disabled picture and paint 0 even when disabled.
      EXPECT_EQ(look, bar.At(i).Entry().looks > 1 ? 3 : 0) << i;
    }
    // One-look pieces never change; the others repaint once.
    EXPECT_EQ(bar.EnableGadgets().invalidated, repainted);
    for (int i = 0; i < bar.Count(); ++i) {
      EXPECT_TRUE(bar.At(i).Enabled());
      EXPECT_EQ(PaintedLook(bar, i), 0) << i;
    }
  }
}

TEST(GadgetBar, ThePaletteStripsColumnFollowsMemberAndLook) {
  GadgetBar bar(ObjectToolbarContents(), [](int) { return true; });
  auto& primitives = dynamic_cast<PaletteButtonGadget&>(*bar.Find(101));
  // Member 0 with look 3, before any enabling: 6 members of 31 pixels make 186 a look, so the
  // column is 558.
  EXPECT_EQ(primitives.PaintColumnX(), 6 * 31 * 3);  // disabled
  bar.EnableGadgets();
  // Moves the column by 3 * 31 = 93 in each look below: 279 under the pointer, 465 pressed and 93
  // after the release.
  primitives.SelectItem(3);
  const BarPoint over{15, 45};
  EXPECT_EQ(bar.GadgetAt(over), &primitives);
  bar.MouseMove(over);
  EXPECT_EQ(primitives.PaintColumnX(), 3 * 31 + 6 * 31 * 1);
  bar.LButtonDown(over, 0);
  EXPECT_EQ(primitives.PaintColumnX(), 3 * 31 + 6 * 31 * 2);
  bar.LButtonUp(over, 0);
  EXPECT_EQ(primitives.PaintColumnX(), 3 * 31);
  bar.EnableGadgets();
  auto& lights = dynamic_cast<PaletteButtonGadget&>(*bar.Find(10046));
  lights.SelectItem(2);
  // Disables the gadget directly, without going through the enabler, which allows everything here.
  bar.At(lights.Index()).SetEnabled(false);
  // Member 2 of 3 with look 3: 62 + 279 = 341. The run of a look is 93 wide here, not 186, as it
  // depends on the member count.
  EXPECT_EQ(lights.PaintColumnX(), 2 * 31 + 3 * 31 * 3);
  EXPECT_EQ(lights.PaletteSize(), (BarPoint{71, 28}));
  // Three more members than the lights add 63 pixels, 21 each, and the height stays the same.
  EXPECT_EQ(primitives.PaletteSize(), (BarPoint{134, 28}));
}

TEST(GadgetBar, SelectItemTakesOnlyAMemberAndDoesNotRepaint) {
  GadgetBar bar(ObjectToolbarContents(), [](int) { return true; });
  auto& primitives = dynamic_cast<PaletteButtonGadget&>(*bar.Find(101));
  const struct {
    // The rows run in order on one gadget, so a refused index must show the member of the row
    // before. With six members 5 is the last valid index and 6 the first refused one; -1 and 1000
    // are refused as well.
    int index, current, command;
  } cases[] = {{3, 3, 105}, {-1, 3, 105}, {6, 3, 105}, {1000, 3, 105}, {5, 5, 11845}, {0, 0, 101}, {3, 3, 105}};
  for (const auto& c : cases) {
    primitives.SelectItem(c.index);
    EXPECT_EQ(primitives.Current(), c.current) << c.index;
    EXPECT_EQ(primitives.Command(), c.command) << c.index;
    EXPECT_EQ(bar.Find(c.command), &primitives) << c.index;
  }
  // The palette answers to its current member's command alone, so with member 3 chosen its first
  // command finds nothing.
  EXPECT_EQ(bar.Find(101), nullptr);
  // Effects reads the store without emptying it, so a repaint asked for by any of the selections
  // above would still be there.
  EXPECT_TRUE(bar.Effects().invalidated.empty());
  // The tooltip and the click follow: a click sends the pyramid.
  bar.EnableGadgets();
  bar.LButtonDown({15, 45}, 0);
  // The press has already handed out its own effects, so this command comes from the release.
  EXPECT_EQ(bar.LButtonUp({15, 45}, 0).commands, (std::vector<int>{105}));
}

TEST(GadgetBar, ThePalettesChoicesAreFieldTwentysValues) {
  GadgetBar bar(ObjectToolbarContents(), [](int) { return true; });
  // One value for each of the 15 gadgets. The zeros at 1, 2, 7, 9, 11 and 12 are palettes on their
  // first member.
  EXPECT_EQ(bar.PaletteChoices(), (std::vector<std::int32_t>{-1, 0, 0, -1, -1, -1, -1, 0, -1, 0, -1, 0, 0, -1, -1}));
  // Chosen from its palette, the pyramid is what is stored.
  bar.EnableGadgets();
  // The right button opens the palette at once, so no tick is needed before the release below.
  bar.RButtonDown({15, 45}, 0);
  EXPECT_EQ(bar.PaletteButtonUp({70, 10}).commands, (std::vector<int>{105}));
  // Position 2 is the gadget's index on the bar, and 3 is the member's index in its palette.
  EXPECT_EQ(bar.PaletteChoices()[2], 3);
  // Restored from a file: out-of-range values leave their palette.
  bar.ApplyPaletteChoices({-1, 2, 5, 7, 7, 7, 7, 1, 7, 3, 7, 4, -1, 7, 7});
  // Position 9 was given 3 and position 12 was given -1; both lie outside their palettes, so these
  // stay at 0. The 7s stood at gadgets that are not palettes, which still report -1.
  EXPECT_EQ(bar.PaletteChoices(), (std::vector<std::int32_t>{-1, 2, 5, -1, -1, -1, -1, 1, -1, 0, -1, 4, 0, -1, -1}));
  // Find goes by the restored members: 142 is member 2 of the palette at index 1.
  EXPECT_EQ(bar.Find(142)->Index(), 1);
  EXPECT_EQ(bar.Find(11845)->Index(), 2);
  EXPECT_EQ(bar.Find(5016)->Index(), 7);
  EXPECT_EQ(bar.Find(251)->Index(), 11);
  // Another count changes nothing.
  bar.ApplyPaletteChoices({-1, 0, 0});
  // The short list had 0 at this position, so a value still at 2 shows that it was not applied
  // even in part.
  EXPECT_EQ(bar.PaletteChoices()[1], 2);
}

}  // namespace
