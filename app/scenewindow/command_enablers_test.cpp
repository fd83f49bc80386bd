/*
 * Checks the scene window's enabling table from two sides. The first test runs hand-written cases
 * through EnableSceneCommand, compares the enabled state, check mark and text, and then demands
 * that the cases together reached as many rules as the table has rows. The second starts from the
 * table itself: over a grid of states the ids of one row must answer alike, no id may stand in two
 * rows, and ids without a row must stay unhandled. Shown builds the visible states for both tests.
 */
#include "app/scenewindow/command_enablers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "app/platform/command_enabler.h"
#include "engine/foundation/basic_object.h"

namespace {

// kSender is the flag word without kNonSender. The two values pick the two branches of the rules
// that treat a sender differently, so those rules need cases with both.
constexpr unsigned kSender = 0, kNon = TCommandEnabler::kNonSender;

// A plain scene on screen with n objects selected and a walk of w. The other fields keep their
// defaults, so nothing is modified, resumable or undoable until a case says so.
EnablerState Shown(int n = 0, int w = 0) {
  EnablerState s;
  s.shown = true;
  s.allViewsShown = true;
  s.selected = n;
  s.walk = w;
  return s;
}

template <class Change>
EnablerState With(EnablerState s, Change change) {
  // The state came in by value, so a case can alter one field inside its table entry and leave the
  // base state as it was.
  change(s);
  return s;
}

struct Case {
  const char* what;
  int id;
  unsigned flags;
  EnablerState state;
  bool enabled;
  // Both optional fields are compared even when left empty: the row must then set neither a check
  // mark nor a text.
  std::optional<bool> checked = std::nullopt;
  std::optional<std::string> text = std::nullopt;
};

TEST(CommandEnablers, EachRowOverItsInputs) {
  // The default state has no views and no selection. A case that is enabled from it, such as the
  // group with a walk of 2, shows a rule that does not depend on visibility.
  const EnablerState hidden;
  const auto cameras = [](EnablerState s) {
    s.storedCameras = {"Sunrise", "Valley", "Top"};
    s.activeStoredCamera = 1;
    return s;
  };
  // The camera ids step by 100 from 10124, so the three names cover 10124, 10224 and 10324, while
  // 10424 asks for a fourth camera and gets no text. The active index counts from 0, so 1 puts the
  // check on Valley. For select-by the flag turns the answer round: two selected objects disable
  // it with kSender and enable it with kNon.
  const Case cases[] = {
      {"shown commands", 10344, kSender, Shown(), true},
      {"shown commands, hidden", 10344, kSender, hidden, false},
      {"the ids 0 and -1", -1, kSender, Shown(), true},
      {"delete with nothing selected", 1005, kSender, Shown(0), false},
      {"delete from a key", 1005, kNon, Shown(0), true},
      {"delete with one selected", 1005, kSender, Shown(1), true},
      {"delete, hidden", 1005, kNon, With(hidden, [](auto& s) { s.selected = 3; }), false},
      {"paste with objects on the clipboard", 5002, kSender,
       With(Shown(), [](auto& s) { s.clipboardHasObjects = [] { return true; }; }), true},
      {"paste with none", 5002, kSender, With(Shown(), [](auto& s) { s.clipboardHasObjects = [] { return false; }; }),
       false},
      {"select by, one selected", 5013, kSender, Shown(1), true},
      {"select by, two selected", 5014, kSender, Shown(2), false},
      {"select by palette, two selected", 5015, kNon, Shown(2), true},
      {"select by palette, walk of two", 5015, kNon, Shown(0, 2), true},
      {"select by palette, one selected", 5015, kNon, Shown(1, 1), false},
      {"group, one selected", 5010, kSender, Shown(1), false},
      {"group, two selected", 5010, kSender, Shown(2), true},
      {"group, walk of two though hidden", 5010, kSender, With(hidden, [](auto& s) { s.walk = 2; }), true},
      {"group palette, one selected", 5010, kNon, Shown(1), true},
      {"group palette, hidden", 5010, kNon, With(hidden, [](auto& s) { s.selected = 1; }), false},
      {"ungroup without an aggregate", 5011, kSender, Shown(1), false},
      {"ungroup with one", 5011, kSender, With(Shown(1), [](auto& s) { s.aggregateSelected = true; }), true},
      {"edit a terrain", 10143, kSender,
       With(Shown(1), [](auto& s) { s.singleSelectedType = BasicObject::TypeTerrain; }), true},
      {"edit a mesh", 10143, kSender, With(Shown(1), [](auto& s) { s.singleSelectedType = BasicObject::TypeMesh; }),
       true},
      {"edit a sphere", 10143, kSender,
       With(Shown(1), [](auto& s) { s.singleSelectedType = BasicObject::TypeSphere; }), false},
      {"edit two", 10143, kSender, With(Shown(2), [](auto& s) { s.singleSelectedType = BasicObject::TypeMesh; }),
       false},
      {"last render without picture", 10483, kSender, Shown(), false},
      {"last render with one", 33333, kSender, With(Shown(), [](auto& s) { s.lastRenderShown = true; }), true},
      {"undo", 108, kSender, With(Shown(), [](auto& s) { s.undoAvailable = true; }), true},
      {"undo without snapshot", 108, kSender, Shown(), false},
      {"save modified", 10159, kSender, With(Shown(), [](auto& s) { s.modified = true; }), true},
      {"save unmodified", 10159, kSender, Shown(), false},
      {"zoom, four views", 10459, kSender, Shown(), true},
      {"zoom, main view only", 13462, kSender, With(Shown(), [](auto& s) { s.allViewsShown = false; }), false},
      {"first camera", 10124, kSender, cameras(Shown()), true, false, "Sunrise\tCtrl+0"},
      {"active camera", 10224, kSender, cameras(Shown()), true, true, "Valley\tCtrl+1"},
      {"missing camera", 10424, kSender, cameras(Shown()), false, false},
      {"camera, hidden", 10324, kSender, cameras(hidden), false, false, "Top\tCtrl+2"},
      {"object information", 1000, kSender,
       With(Shown(), [](auto& s) { s.informationPanelsShown = true; }), true, true},
      {"object information, panels closed", 1000, kSender, Shown(), true, false},
      {"resume", 2120, kSender, With(Shown(), [](auto& s) { s.resumable = true; }), true},
      {"resume, hidden", 2120, kSender, With(hidden, [](auto& s) { s.resumable = true; }), false},
  };
  std::set<EnableRule> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCommandEnabler enabler(c.id, c.flags);
    ASSERT_TRUE(EnableSceneCommand(c.state, enabler));
    EXPECT_EQ(enabler.Enabled(), c.enabled);
    EXPECT_EQ(enabler.Checked(), c.checked);
    EXPECT_EQ(enabler.Text(), c.text);
    // No null test is needed, since the assertion above has already shown that a row holds this
    // id.
    covered.insert(FindEnablerRow(c.id)->rule);
  }
  // The rules are gathered in a set, so this fails when a row's rule has no case and also when two
  // rows share one rule. A new row needs a case above.
  EXPECT_EQ(covered.size(), SceneEnablerTable().size());
}

TEST(CommandEnablers, EveryIdOfARowAnswersAsItsRow) {
  // Over a grid of states, each id gives its row's first id's answer.
  std::set<int> ids;
  int count = 0;
  for (const EnablerRow& row : SceneEnablerTable()) {
    for (int id : row.ids) {
      ++count;
      ids.insert(id);
      if (row.rule == EnableRule::kStoredCamera) continue;  // each camera its own
      for (int shown = 0; shown < 2; ++shown)
        for (int n : {0, 1, 2})
          for (int w : {0, 2})
            for (unsigned flags : {kSender, kNon}) {
              EnablerState s = shown ? Shown(n, w) : EnablerState{};
              // Set again for both kinds of state, because the hidden one starts with 0 and 0 and
              // the group rule answers to w even when nothing is shown. The grid makes 2 x 3 x 2 x
              // 2 = 24 comparisons for each id.
              s.selected = n;
              s.walk = w;
              s.clipboardHasObjects = [n] { return n > 0; };
              TCommandEnabler first(row.ids.front(), flags), each(id, flags);
              EnableSceneCommand(s, first);
              EnableSceneCommand(s, each);
              EXPECT_EQ(each.Enabled(), first.Enabled()) << id;
            }
    }
  }
  // A command added to or dropped from the table changes both numbers. If count grows alone, an id
  // was listed twice.
  EXPECT_EQ(count, 97);
  EXPECT_EQ(ids.size(), 97u);  // no id in two rows
  // Ids that the table leaves out: the false answer tells the caller that there is no enabler, and
  // the object must not look handled.
  for (int id : {13465, 2030, 2032, 2123, 24310}) {
    TCommandEnabler enabler(id);
    EXPECT_FALSE(EnableSceneCommand(Shown(1), enabler)) << id;
    EXPECT_FALSE(enabler.Handled());
  }
}

}  // namespace
