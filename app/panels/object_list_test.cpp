/*
 * Exercises the object list model and its free functions on real scene documents, with no window.
 * Most tests run a table of cases, each on a fresh scene, and find rows by object or layer instead
 * of by fixed index. Fill carries the scene's selection into the rows and SyncSelection carries
 * the rows back, so the tests set up one side, run one step and compare the other. Layer clicks,
 * presses, material drags and the menu follow the same pattern, and RowSelection is also driven
 * alone with clicks and keys.
 */
#include "app/panels/object_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/panels/panels_test_scene.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/light_point.h"
#include "app/views/material_drag_record.h"
#include <memory>

namespace {

using namespace panels_test;

// 0:a,G(b,c) 1:d,light 2:(empty) 3:e collapsed; every layer but 3 expanded.
struct Panel {
  // Members are built in declaration order: the document must exist before the model that receives
  // its address, and b and c before the group that takes them.
  SceneDocument document;
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Sph* c = Sphere("c");
  Group* g = GroupOf("G", {b, c}, true);
  Sph* d = Sphere("d");
  BasicObject* light = Named(new TPointLight, "light");
  Sph* e = Sphere("e");
  ObjectListModel model{&document};

  Panel() {
    // Only top-level objects are added; b and c come in through G. With -1 the objects keep the
    // order of these calls inside their layer.
    document.AddObject(a, -1, 0);
    document.AddObject(g, -1, 0);
    document.AddObject(d, -1, 1);
    document.AddObject(light, -1, 1);
    document.AddObject(e, -1, 3);
    // Set before Fill, which leaves out the rows of a collapsed layer: layer 3 gets its own row,
    // but Row(e) is -1.
    document.Scene.layerShown[3] = 0;
    model.Fill();
  }
  // Searches the rows of the last Fill, so an index is good only until the next one. An object
  // without a row gives -1.
  int Row(BasicObject* object) const {
    const auto& items = model.Rows().Items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[i].ObjectOf() == object) return i;
    return -1;
  }
  int LayerRow(int layer) const {
    const auto& items = model.Rows().Items;
    // On a layer row Level holds the layer number, so the kind has to match as well before the two
    // are compared.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[i].Kind == TListItem::kLayer && items[i].Level == layer) return i;
    return -1;
  }
  // Joins the names in the order of the scene's own selection list, so comparing with "a,c,d"
  // checks the order too. An empty selection gives an empty string.
  std::string Selection() const {
    std::string text;
    for (BasicObject* object : *document.SelectedObjects) text += std::string(text.empty() ? "" : ",") + object->name;
    return text;
  }
  // Changes the model's rows only. The scene keeps its selection, which leaves SyncSelection a
  // difference to apply.
  void SelectRows(const std::vector<int>& rows) {
    model.Selection().Clear();
    for (int row : rows) model.Selection().Set(row, true);
  }
};

TEST(ObjectList, FillSelectsTheRowsOfTheSelection) {
  struct Case {
    const char* name;
    std::function<void(Panel&)> select;
    std::function<std::vector<int>(const Panel&)> rows;
  };
  const Case cases[] = {
      {"a layer row when every object of its layer is selected",
       [](Panel& p) {
         p.document.SetObjectSelected(p.d, true);
         p.document.SetObjectSelected(p.light, true);
       },
       [](const Panel& p) { return std::vector<int>{p.LayerRow(1), p.Row(p.d), p.Row(p.light)}; }},
      {"not while one is missing", [](Panel& p) { p.document.SetObjectSelected(p.d, true); },
       [](const Panel& p) { return std::vector<int>{p.Row(p.d)}; }},
      {"an empty layer's row never, even with everything selected",
       [](Panel& p) {
         // Walks the top-level list only, so b and c stay unselected and their rows are not
         // expected. Layer 2 is empty and gets no selected row, and the collapsed layer 3 answers
         // with its layer row alone, as e has none.
         for (BasicObject* o : *p.document.Scene.objects) p.document.SetObjectSelected(o, true);
       },
       [](const Panel& p) {
         return std::vector<int>{p.LayerRow(0), p.Row(p.a), p.Row(p.g), p.LayerRow(1), p.Row(p.d),
                                 p.Row(p.light), p.LayerRow(3)};
       }},
      {"a child's row for a selected child", [](Panel& p) { p.document.SetObjectSelected(p.c, true); },
       [](const Panel& p) { return std::vector<int>{p.Row(p.c)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    c.select(p);
    // The constructor filled the rows before anything was selected, so they are filled again. The
    // expected indices are computed afterwards, from these new rows.
    p.model.Fill();
    EXPECT_EQ(p.model.Selection().Selected(), c.rows(p));
    // Update, ClearSelection and SyncSelection do nothing while the model is not ready, so Fill
    // must leave it ready.
    EXPECT_TRUE(p.model.Ready());
  }
}

// The panel's own document: counts snapshots and redraws.
struct Counting : SceneDocument {
  int redraws = 0;
  // Counts the call and does not pass it on to the base class.
  void RedrawViews(bool) override { ++redraws; }
};

TEST(ObjectList, SyncAppliesTheRowsAndSnapshotsNothingWhileTheyMatch) {
  struct Case {
    const char* name;
    std::function<std::vector<int>(const Panel&)> rows;
    std::string selection;  // after the sync
    bool changes;
  };
  // Layer 1 is expanded, so its row together with d's selects d and leaves the light out. Layer 3
  // is collapsed, so its row stands for e. The last case selects no row, and the sync must report
  // no change.
  const Case cases[] = {
      {"a collapsed layer's row selects its objects", [](const Panel& p) { return std::vector<int>{p.LayerRow(3)}; },
       "e", true},
      {"an expanded layer's row adds nothing by itself",
       [](const Panel& p) { return std::vector<int>{p.LayerRow(1), p.Row(p.d)}; }, "d", true},
      {"an aggregate's row selects the aggregate, not its children",
       [](const Panel& p) { return std::vector<int>{p.Row(p.g)}; }, "G", true},
      {"rows in list order", [](const Panel& p) { return std::vector<int>{p.Row(p.a), p.Row(p.c), p.Row(p.d)}; },
       "a,c,d", true},
      {"no row leaves the selection", [](const Panel&) { return std::vector<int>{}; }, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    p.SelectRows(c.rows(p));
    EXPECT_EQ(p.model.SyncSelection(false), c.changes);
    EXPECT_EQ(p.Selection(), c.selection);
    // An available undo step shows that a snapshot was taken, which has to happen exactly when the
    // selection changed.
    EXPECT_EQ(p.document.UndoAvailable, c.changes);
    // Rows filled from the selection the sync made find it matching.
    p.model.Fill();
    // Clears the traces of the first sync, so that an undo step or a modified flag found below
    // could come only from the second one.
    p.document.DiscardUndo();
    p.document.Scene.modified = 0;
    EXPECT_FALSE(p.model.SyncSelection(false));
    EXPECT_FALSE(p.document.UndoAvailable);
    EXPECT_EQ(p.document.Scene.modified, 0);
  }
}

TEST(ObjectList, SyncRedrawsOnlyOnAChangeAndCentresOnlyWhenAsked) {
  Counting document;
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  a->MoveTo(10, 20, 30, nullptr);
  b->MoveTo(30, 40, 50, nullptr);
  document.AddObject(a, -1, 0);
  document.AddObject(b, -1, 0);
  document.Scene.viewScale = 3;
  ObjectListModel model(&document);
  model.Fill();
  for (bool centre : {false, true}) {
    SCOPED_TRACE(centre ? "centring" : "not centring");
    // The previous pass left a and b selected. Without this the rows would already match in the
    // second pass, and the sync would return false without centring.
    document.DeselectAll();
    document.Scene.viewOffset = VECTEUR{1, 2, 3};
    document.redraws = 0;
    model.Fill();
    // Row 0 is the row of layer 0, so its two objects follow at 1 and 2.
    model.Selection().Set(1, true);  // a
    model.Selection().Set(2, true);  // b
    EXPECT_TRUE(model.SyncSelection(centre));
    EXPECT_EQ(document.redraws, 1);
    // The barycentre of (10, 20, 30) and (30, 40, 50) is (20, 30, 40). The view offset stores x
    // with its sign reversed, hence -20, while y and z are taken as they are. Without centring the
    // offset keeps the values set above.
    const VECTEUR expected = centre ? VECTEUR{-20, 30, 40} : VECTEUR{1, 2, 3};
    EXPECT_DOUBLE_EQ(document.Scene.viewOffset.x, expected.x);
    EXPECT_DOUBLE_EQ(document.Scene.viewOffset.y, expected.y);
    EXPECT_DOUBLE_EQ(document.Scene.viewOffset.z, expected.z);
    EXPECT_EQ(document.Scene.viewScale, 3);
    // The rows now match the scene, so a second sync neither redraws nor reports a change, even
    // when centring is asked for.
    EXPECT_FALSE(model.SyncSelection(centre));
    EXPECT_EQ(document.redraws, 1);
  }
  // The scene has a and b selected while the rows are set to a alone. A ready model would apply
  // that difference, so the false result comes from the ready flag. ClearSelection is held back in
  // the same way, and the one selected row stays.
  model.SetReady(false);
  model.Selection().Clear();
  model.Selection().Set(1, true);
  EXPECT_FALSE(model.SyncSelection(false));  // while not ready
  model.ClearSelection();
  EXPECT_EQ(model.Selection().SelectedCount(), 1);
}

TEST(ObjectList, ToggledRowsAreNotified) {
  struct Notified : SceneDocument {
    std::vector<int> kinds;
    // Records the kind, then still calls the base class, because the change flags checked at the
    // end of each case are read from the document.
    void NotifyChange(int kind) override {
      kinds.push_back(kind);
      SceneDocument::NotifyChange(kind);
    }
  };
  struct Case {
    const char* name;
    int kind;
    bool properties;
    std::vector<int> notified;
  };
  // The order of the notifications counts: 19 comes before 21 for layer and aggregate rows, while
  // the row of a plain object sends 21 alone.
  const Case cases[] = {
      {"a layer row", TListItem::kLayer, false, {19, 21}},
      {"an aggregate row", TListItem::kAggregate, false, {19, 21}},
      {"a plain object row with properties shown", TListItem::kObject, true, {21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Notified document;
    Group* group = GroupOf("g", {Sphere("a")}, false);
    document.AddObject(group, -1, 0);
    TreeRows rows(c.properties);
    rows.SceneWindow = &document;
    // One row is put in by hand at index 0 instead of filling the model, so each case controls the
    // row's kind. The plain object is the group's child; the aggregate row takes the group itself.
    if (c.kind == TListItem::kLayer)
      rows.InsertItem(TListItem::LayerRow(document.Scene.layerNames[0], 0, 11), 0);
    else
      rows.InsertItem(TListItem::ObjectRow(c.kind == TListItem::kObject ? group->GetPointerToList()->At(0) : group,
                                           1, 5, 0, nullptr),
                      0);
    ToggleRow(rows, 0);
    EXPECT_EQ(document.kinds, c.notified);
    EXPECT_NE(document.GetChangeFlags(), 0u);
  }
}

TEST(ObjectList, LayerRowClickSelectsTheLayerOrEmptiesTheSelection) {
  Panel p;
  EXPECT_TRUE(SelectLayerObjects(p.document, 1));
  EXPECT_EQ(p.Selection(), "d,light");
  // Both objects of layer 1 are already selected, so the same click empties the selection. It
  // still returns true, since false is kept for an empty layer.
  EXPECT_TRUE(SelectLayerObjects(p.document, 1));
  EXPECT_EQ(p.Selection(), "");
  // Selecting a from layer 0 shows that the click replaces the selection: a is gone afterwards,
  // and only d and the light remain.
  p.document.SetObjectSelected(p.a, true);
  EXPECT_TRUE(SelectLayerObjects(p.document, 1));
  EXPECT_EQ(p.Selection(), "d,light");
  EXPECT_FALSE(SelectLayerObjects(p.document, 2));  // empty: nothing changes
  EXPECT_EQ(p.Selection(), "d,light");
}

TEST(ObjectList, LayerStatusSteps) {
  struct Case {
    const char* name;
    std::vector<int> statuses;
    int active;
    int layer;
    std::vector<int> after;
    int activeAfter;
    bool refused;
  };
  const std::vector<int> normal(8, 2);
  // Statuses are 2 for normal, 1 for locked and 0 for hidden, and a step goes 2, 1, 0, then 2
  // again. In the three refused cases layer 3 is the only normal one: it keeps its 2 and ends up
  // active, whether the active layer was 3, none or 1. The last case steps layer 0 from 1 to 0,
  // which is allowed because layer 7 stays normal.
  const Case cases[] = {
      {"normal to locked; the activity passes to the first normal layer", normal, 0, 0, {1, 2, 2, 2, 2, 2, 2, 2}, 1,
       false},
      {"locked to hidden, another layer stays active", {1, 2, 2, 2, 2, 2, 2, 2}, 4, 0, {0, 2, 2, 2, 2, 2, 2, 2}, 4,
       false},
      {"hidden to normal, which makes it active", {0, 2, 2, 2, 2, 2, 2, 2}, 4, 0, normal, 0, false},
      {"locking the only normal layer while it is active", {0, 1, 0, 2, 0, 0, 0, 1}, 3, 3, {0, 1, 0, 2, 0, 0, 0, 1}, 3,
       true},
      {"locking the only normal layer without an active layer", {0, 1, 0, 2, 0, 0, 0, 1}, -1, 3,
       {0, 1, 0, 2, 0, 0, 0, 1}, 3, true},
      {"locking the only normal layer while another is active", {0, 1, 0, 2, 0, 0, 0, 1}, 1, 3,
       {0, 1, 0, 2, 0, 0, 0, 1}, 3, true},
      {"hiding a locked layer needs only some other normal layer", {1, 0, 0, 0, 0, 0, 0, 2}, 7, 0,
       {0, 0, 0, 0, 0, 0, 0, 2}, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, so the boxes counted below belong to this one step.
    RecordingUi ui;
    SceneDocument document;
    for (int k = 0; k < 8; ++k) document.Scene.SetLayerStatus(k, c.statuses[k]);
    // Set after the statuses, so that the step starts from exactly the active layer the case
    // names.
    document.Scene.activeLayer = c.active;
    StepLayerStatus(document, c.layer);
    std::vector<int> after;
    for (int k = 0; k < 8; ++k) after.push_back(document.Scene.GetLayerStatus(k));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(document.Scene.activeLayer, c.activeAfter);
    EXPECT_EQ(ui.Boxes().size(), c.refused ? 1u : 0u);
    // A failed EXPECT does not end the test, so the list is checked again before its first box is
    // read.
    if (c.refused && !ui.Boxes().empty()) {
      EXPECT_EQ(ui.Boxes()[0].text,
                "If you lock this layer, all layers will be locked or hidden, which is not allowed. Please activate "
                "another layer before locking this one.");
      EXPECT_EQ(ui.Boxes()[0].flags & kMbIconMask, static_cast<unsigned>(kMbIconWarning));
    }
  }
}

TEST(ObjectList, PressesOnRows) {
  struct Case {
    const char* name;
    std::function<std::vector<int>(const Panel&)> before;  // selected rows
    std::function<int(const Panel&)> row;
    bool shift, ctrl;
    std::function<std::vector<int>(const Panel&)> after;
    std::string selection;  // the scene's, after
    int active;
    bool rebuild, rename;
  };
  const auto none = [](const Panel&) { return std::vector<int>{}; };
  // Rebuild is expected exactly where the active layer changes. The scene's selection changes only
  // for the plain press on a layer row with objects; in the other cases the press alters rows and
  // leaves the scene alone.
  const Case cases[] = {
      {"a row of another layer activates it and selects the row", none, [](const Panel& p) { return p.Row(p.d); },
       false, false, [](const Panel& p) { return std::vector<int>{p.Row(p.d)}; }, "", 1, true, false},
      {"a plain press on a selected row keeps it alone and leaves the rename",
       [](const Panel& p) { return std::vector<int>{p.Row(p.a), p.Row(p.c)}; },
       [](const Panel& p) { return p.Row(p.a); }, false, false,
       [](const Panel& p) { return std::vector<int>{p.Row(p.a)}; }, "", 0, false, true},
      {"Ctrl on a selected row deselects it",
       [](const Panel& p) { return std::vector<int>{p.Row(p.a), p.Row(p.c)}; },
       [](const Panel& p) { return p.Row(p.a); }, false, true,
       [](const Panel& p) { return std::vector<int>{p.Row(p.c)}; }, "", 0, false, false},
      {"a plain press on a layer row selects its objects", none, [](const Panel& p) { return p.LayerRow(1); }, false,
       false, [](const Panel& p) { return std::vector<int>{p.LayerRow(1)}; }, "d,light", 1, true, false},
      {"an empty layer's row alone", none, [](const Panel& p) { return p.LayerRow(2); }, false, false,
       [](const Panel& p) { return std::vector<int>{p.LayerRow(2)}; }, "", 2, true, false},
      {"Shift on a layer row only extends the rows",
       [](const Panel& p) { return std::vector<int>{p.Row(p.g)}; }, [](const Panel& p) { return p.LayerRow(1); },
       true, false, [](const Panel& p) {
         std::vector<int> rows;
         // The rows run layer 0, a, G, b, c, layer 1, so Shift from G at row 2 to layer 1 at row 5
         // selects rows 2 to 5, with G's children among them.
         for (int i = p.Row(p.g); i <= p.LayerRow(1); ++i) rows.push_back(i);
         return rows;
       }, "", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    p.document.Scene.activeLayer = 0;
    // Clicking with Ctrl adds each row without dropping the earlier ones, and the last click
    // becomes the start of a Shift range. None of this reaches the scene.
    for (int row : c.before(p)) p.model.Selection().Click(row, false, true);
    const ObjectListModel::Press press = p.model.PressRow(c.row(p), c.shift, c.ctrl);
    EXPECT_EQ(p.model.Selection().Selected(), c.after(p));
    EXPECT_EQ(p.Selection(), c.selection);
    EXPECT_EQ(p.document.Scene.activeLayer, c.active);
    EXPECT_EQ(press.rebuild, c.rebuild);
    EXPECT_EQ(press.renamePending, c.rename);
  }
}

TEST(ObjectList, ActivatingAndShowingLayers) {
  Panel p;
  p.document.Scene.activeLayer = 0;
  p.document.Scene.SetLayerStatus(1, TPaysage::kLayerLocked);
  EXPECT_FALSE(ActivateLayerOf(p.document, 1));  // locked
  EXPECT_FALSE(ActivateLayerOf(p.document, 0));  // already
  EXPECT_TRUE(ActivateLayerOf(p.document, 3));
  EXPECT_EQ(p.document.Scene.activeLayer, 3);
  // Unlike the plain activation refused above, this lifts the lock on layer 1 before making it
  // active.
  MakeLayerNormalAndActive(p.document, 1);
  EXPECT_EQ(p.document.Scene.GetLayerStatus(1), TPaysage::kLayerNormal);
  EXPECT_EQ(p.document.Scene.activeLayer, 1);
  for (int k = 0; k < 8; ++k) p.document.Scene.SetLayerStatus(k, TPaysage::kLayerHidden);
  // c sits inside G, so its row has to lead back to layer 0. The row can still be looked up with
  // every layer hidden, because the model has not been filled again.
  EXPECT_TRUE(p.model.ShowLayerOfRow(p.Row(p.c)));
  EXPECT_EQ(p.document.Scene.GetLayerStatus(0), TPaysage::kLayerNormal);
  EXPECT_EQ(p.document.Scene.activeLayer, 0);
  EXPECT_FALSE(p.model.ShowLayerOfRow(-1));
}

TEST(ObjectList, MaterialDragOverSelectsWhatTheRowShowsButCamerasAndLights) {
  struct Case {
    const char* name;
    std::function<int(const Panel&)> row;
    bool shift;
    std::string selection;
    bool changed;
  };
  // Each case starts with a selected. Without Shift, the light's row and no row both end with
  // nothing selected, which counts as a change. Only a's own row brings back the same selection
  // and returns false.
  const Case cases[] = {
      {"a layer row: its objects, the light left out", [](const Panel& p) { return p.LayerRow(1); }, false, "d", true},
      {"an object row", [](const Panel& p) { return p.Row(p.c); }, false, "c", true},
      {"the same row again changes nothing", [](const Panel& p) { return p.Row(p.a); }, false, "a", false},
      {"with Shift the rows passed stay", [](const Panel& p) { return p.Row(p.c); }, true, "a,c", true},
      {"a light's row selects nothing", [](const Panel& p) { return p.Row(p.light); }, false, "", true},
      {"no row", [](const Panel&) { return -1; }, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    p.document.SetObjectSelected(p.a, true);
    EXPECT_EQ(MaterialDragOver(p.document, p.model.Rows(), c.row(p), c.shift), c.changed);
    EXPECT_EQ(p.Selection(), c.selection);
  }
}

TEST(RowSelection, ClicksAndKeys) {
  struct Step {
    bool key;
    int value;  // row or virtual key
    bool shift, ctrl;
    std::vector<int> selected;
  };
  // The steps build on each other. Ctrl on 3 deselects it but leaves the range starting there, so
  // Shift on 7 gives 3 to 7, and Shift with Ctrl on 1 adds 1 to 3. Key 40 then moves on from row 1
  // to 2. With a page of 4 rows, keys 33 and 34 move by three: 9 to 6 and back. Key 38 with Ctrl
  // leaves the selection alone, and a click on row 20 of 10 is ignored.
  const std::vector<Step> steps = {
      {false, 3, false, false, {3}},       {false, 5, false, true, {3, 5}},
      {false, 3, false, true, {5}},        {false, 7, true, false, {3, 4, 5, 6, 7}},
      {false, 1, true, true, {1, 2, 3, 4, 5, 6, 7}},
      {true, 40, false, false, {2}},       {true, 40, true, false, {2, 3}},
      {true, 36, false, false, {0}},       {true, 35, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {true, 33, false, false, {6}},       {true, 34, false, false, {9}},
      {true, 38, false, true, {9}},        {false, 20, false, false, {9}},
  };
  RowSelection selection;
  selection.Reset(10);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& s = steps[i];
    if (s.key)
      EXPECT_TRUE(selection.Key(s.value, s.shift, s.ctrl, 4));
    else
      selection.Click(s.value, s.shift, s.ctrl);
    EXPECT_EQ(selection.Selected(), s.selected);
  }
  // A key the selection does not handle returns false.
  EXPECT_FALSE(selection.Key(13, false, false, 4));
}

}  // namespace

TEST(ObjectList, AMaterialDragGivesTheSavedSelectionBackWhenItLeaves) {
  struct Case {
    const char* name;
    std::vector<const char*> before;
    const char* over;  // the row the drag passes, by object name; null: a layer row
    std::string during, after;
  };
  const Case cases[] = {
      {"a selection comes back", {"a", "d"}, "c", "c", "a,d"},
      {"over a layer", {"c"}, nullptr, "d", "c"},
      {"an empty one stays empty", {}, "a", "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    for (const char* name : c.before)
      for (BasicObject* o : {p.a, p.b, p.c, p.d, p.e})
        if (std::string(o->name) == name) p.document.SetObjectSelected(o, true);
    MaterialDragRecord record;
    // Stands for a drawing thread parked during the drag; leaving must release it, which the null
    // check below confirms.
    record.drawingParked = std::make_unique<TEnableDrawMainThread>();
    MaterialDragEnter(p.document, record);
    EXPECT_EQ(p.Selection(), "");
    BasicObject* over = nullptr;
    for (BasicObject* o : {p.a, p.b, p.c, p.d, p.e})
      if (c.over && std::string(o->name) == c.over) over = o;
    // With no object named, the drag passes over layer 1, where d is selected and the light is
    // left out.
    MaterialDragOver(p.document, p.model.Rows(), over ? p.Row(over) : p.LayerRow(1), false);
    EXPECT_EQ(p.Selection(), c.during);
    // True also for the case that saved an empty selection: the result tells that a saved
    // selection was given back, not that it held objects.
    EXPECT_TRUE(MaterialDragLeave(p.document, record));
    EXPECT_EQ(p.Selection(), c.after);
    // Compares each object's own flag with the list. Searching the text works because these names
    // are single, distinct letters.
    for (BasicObject* o : {p.a, p.b, p.c, p.d, p.e}) EXPECT_EQ(o->IsSelected(), c.after.find(o->name) != std::string::npos);
    EXPECT_FALSE(record.holding);
    EXPECT_EQ(record.drawingParked, nullptr);
    // Leaving used up the saved selection, so a second call returns false and must not disturb the
    // one just restored.
    EXPECT_FALSE(MaterialDragLeave(p.document, record)) << "nothing saved any more";
    EXPECT_EQ(p.Selection(), c.after);
  }
}

TEST(ObjectList, TheMenuFollowsTheSelectionAndThePointer) {
  struct Case {
    const char* name;
    std::vector<int> types;  // of the selected objects
    bool row;
    const char* frame;
    bool hide, edit;
  };
  const Case cases[] = {
      {"nothing selected, no row", {}, false, "Frame all", false, false},
      {"one terrain over a row", {BasicObject::TypeTerrain}, true, "Frame selected objects", true, true},
      {"one mesh", {BasicObject::TypeMesh}, true, "Frame selected objects", true, true},
      {"one sphere", {BasicObject::TypeSphere}, true, "Frame selected objects", true, false},
      {"two meshes", {BasicObject::TypeMesh, BasicObject::TypeMesh}, false, "Frame selected objects", false, false},
  };
  // The whole menu in order. The ids are the same in every case; only the first item's text and
  // two enabled states vary.
  const std::vector<int> ids = {13462, 0, 2030, 2032, 0, 5000, 5001, 5002, 13463, 2117, 0,
                                5010,  5011, 0, 13464, 10143, 128, 0, 10221};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDocument document;
    for (int type : c.types) {
      Sph* object = Sphere("o");
      // Only the type field is overwritten on a sphere, so a case can count as terrain or mesh
      // without building one.
      object->type = static_cast<BasicObject::ObjectType>(type);
      document.AddObject(object, -1, 0);
      document.SetObjectSelected(object, true);
    }
    const std::vector<ContextMenuItem> menu = ObjectListMenu(document, c.row);
    std::vector<int> got;
    for (const ContextMenuItem& item : menu) got.push_back(item.id);
    EXPECT_EQ(got, ids);
    EXPECT_STREQ(menu[0].text, c.frame);
    for (const ContextMenuItem& item : menu) {
      // Item 2032 needs a row under the pointer and 10143 exactly one selected terrain or mesh, so
      // two meshes leave it disabled. The remaining items must be enabled in each case.
      const bool want = item.id == 2032 ? c.hide : item.id == 10143 ? c.edit : true;
      EXPECT_EQ(item.enabled, want) << item.id;
    }
  }
}
