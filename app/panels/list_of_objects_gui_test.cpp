// The object list panel in its dock, over a scene window without views:
// rows and selection both ways, the list's gestures through real mouse
// events on the rows' rectangles, the rename box, the menu, material drops
// and how rows are drawn.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/panels/label_edit.h"
#include "app/panels/list_images.h"
#include "app/panels/list_of_objects.h"
#include "app/panels/panels_test_scene.h"
#include "app/platform/clipboard.h"
#include "app/platform/harbor.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/tool_cursors.h"
#include "app/scenewindow/kor_child.h"
#include "app/test_support/gui_harness.h"
#include "app/views/material_drag_record.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/light_point.h"
#include "engine/materials/texture.h"

namespace {

using namespace panels_test;

// A scene window that records the commands the panel sends it and
// enables them, beside those it carries out itself.
class RecordingScene final : public TKorChild {
 public:
  // Ids of the commands that were carried out, in order. The entry is made when the function
  // returned by Find runs, so looking a command up leaves no trace here.
  std::vector<int> commands;
  // The ids this window answers itself. A test may insert more before it builds a menu, as the
  // popup test does with 2032.
  std::set<int> recorded = {2030, 10143, 13462};
  // Answers a recorded id only with code 0; other codes and ids go to the real scene window. The
  // returned function holds this, so it must not be called after the window is gone.
  CommandCall Find(int id, int code) override {
    if (code == 0 && recorded.count(id)) return [this, id] { commands.push_back(id); };
    return TKorChild::Find(id, code);
  }
  // Enables exactly what Find records, so a recorded command is never grey because of the scene's
  // state. If such an id is still grey in a menu, the panel's menu code made it so.
  void FindEnabler(TCommandEnabler& enabler) override {
    if (recorded.count(enabler.Id())) enabler.Enable(true);
    else TKorChild::FindEnabler(enabler);
  }
};

// Layer 0: a, G(b, c) expanded, camera; layer 1 (locked): d, light; layer 2
// empty; layer 3 (hidden, collapsed): e; the active layer 0.
struct PanelFixture {
  // The order of the members is the order of construction: the harbor takes the frame, the host
  // takes the harbor, and the panel takes both the host and the scene. Destruction runs backwards,
  // so the panel goes before everything it points to.
  QMainWindow frame;
  THarbor harbor{&frame};
  RecordingScene scene;
  TDockableDialog host{nullptr, harbor, "World browser"};
  TListOfObjects panel{&host, TListOfObjects::kListId, 0, &scene};
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Sph* c = Sphere("c");
  // Takes b and c as children, so they have to be declared above it. They enter the scene through
  // the group and are not added on their own in the constructor.
  Group* g = GroupOf("G", {b, c}, true);
  BasicObject* camera = Named(new TCamera, "camera");
  Sph* d = Sphere("d");
  BasicObject* light = Named(new TPointLight, "light");
  Sph* e = Sphere("e");

  // Fills the scene before the panel gets its window, so the rows are right after docking and no
  // test has to call Update first.
  PanelFixture() {
    // One material is present from the start. The drop test counts on it: an unused drop leaves
    // the count at 1, a used one makes it 2, and the receiving objects then report texture 1 while
    // the others stay at 0.
    scene.Scene.materials->Add(new Texture);
    scene.AddObject(a, -1, 0);
    scene.AddObject(g, -1, 0);
    scene.AddObject(camera, -1, 0);
    scene.AddObject(d, -1, 1);
    scene.AddObject(light, -1, 1);
    scene.AddObject(e, -1, 3);
    // Collapses layer 3, so e has no row although it is in the scene; the layer's own row remains.
    scene.Scene.layerShown[3] = 0;
    scene.Scene.SetLayerStatus(1, TPaysage::kLayerLocked);
    scene.Scene.SetLayerStatus(3, TPaysage::kLayerHidden);
    scene.Scene.activeLayer = 0;
    frame.setCentralWidget(new QWidget);
    frame.resize(700, 560);
    frame.show();
    // The panel's list pointer is null until its window is made, so the panel is set, docked and
    // the events pumped here before a test reaches for List().
    host.SetDialog(&panel);
    host.SetTallAtSide(true);
    harbor.Insert(host, kSiteLeft);
    gui::Pump();
  }
  // Dereferences the panel's list without a check; good only once the constructor above has docked
  // the panel.
  TOwnerDrawList& List() { return *panel.List(); }
  QWidget* Viewport() { return List().viewport(); }
  const std::vector<TListItem>& Rows() { return panel.Model().Rows().Items; }
  // Searches the model's rows, whose indexes are also the list's. Gives -1 for an object without a
  // row, such as a child of a folded group, and the rectangle helpers must not be given that.
  int Row(const BasicObject* object) {
    for (int i = 0; i < static_cast<int>(Rows().size()); ++i)
      if (Rows()[i].ObjectOf() == object) return i;
    return -1;
  }
  // For a layer row, Level holds the layer's number and not a depth. In the fresh fixture
  // LayerRow(3) is 10: ten rows, from layer 0 down to the row of layer 2, come before it.
  int LayerRow(int layer) {
    for (int i = 0; i < static_cast<int>(Rows().size()); ++i)
      if (Rows()[i].Kind == TListItem::kLayer && Rows()[i].Level == layer) return i;
    return -1;
  }
  // A point on a row: on its name, its box, its status cell.
  QPoint NamePoint(int row) {
    // Columns are 15 pixels wide and the name starts one column after the row's depth, with 6 more
    // to land inside the text. A GetLevel() of 1 gives 15 * 2 + 6 = 36 pixels from the row's left
    // edge.
    const QRect r = List().ItemRect(row);
    return QPoint(r.left() + 15 * (Rows()[row].GetLevel() + 1) + 6, r.center().y());
  }
  QPoint BoxPoint(int row) {
    const QRect r = List().ItemRect(row);
    // A layer's box is in the first column; its Level is a layer number and would give a wrong
    // column. An object's box sits one column before its Level, so Level 2 gives column 1 and x =
    // 15 + 7 = 22.
    const int column = Rows()[row].Kind == TListItem::kLayer ? 0 : Rows()[row].Level - 1;
    return QPoint(r.left() + 15 * column + 7, r.center().y());
  }
  // Measured from the right edge of the viewport, because the list's horizontal extent is three
  // viewports wide and the status cells stay at the visible edge.
  QPoint StatusPoint(int row) { return QPoint(Viewport()->width() - 5, List().ItemRect(row).center().y()); }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // or double click carries its own button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, Viewport()->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(Viewport(), &event);
  }
  // Press and release at one point, then a pump so that work the panel has queued is done before
  // the test looks at the scene or the rows.
  void Click(QPoint at, Qt::KeyboardModifiers mods = {}) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    gui::Pump();
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    QMouseEvent move(QEvent::MouseMove, to, Viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(Viewport(), &move);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
    gui::Pump();
  }
  // Names in the order the objects were selected, not in row order. Selecting d, light and then b
  // gives "d,light,b".
  std::string Selection() {
    std::string text;
    for (BasicObject* o : *scene.SelectedObjects) text += std::string(text.empty() ? "" : ",") + o->name;
    return text;
  }
  // The selected rows as names ("Layer 1" for a layer row).
  std::string ListSelection() {
    // Names in row order, which is why the same selection reads differently here than in
    // Selection(): "b,Layer 2,d,light". Layer names count from 1, so layer 1 shows as "Layer 2".
    std::string text;
    for (int row : List().SelectedRows()) {
      const TListItem& item = Rows()[row];
      text += std::string(text.empty() ? "" : ",") + (item.Kind == TListItem::kLayer ? item.LayerName : item.ObjectOf()->name);
    }
    return text;
  }
};

// First compares the whole row list with the scene, then runs each selection case in a fresh
// fixture and compares three results: the scene's selection, the list's selection and whether an
// undo step was taken.
TEST(ObjectListPanel, RowsAndSelectionFollowTheSceneAndTheListBothWays) {
  PanelFixture f;
  // Rows: the layers, the expanded layers' trees, nothing under the
  // collapsed or empty ones.
  std::vector<std::string> names;
  for (const TListItem& item : f.Rows())
    names.push_back(item.Kind == TListItem::kLayer ? std::string("L") + std::to_string(item.Level) : item.ObjectOf()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"L0", "a", "G", "b", "c", "camera", "L1", "d", "light", "L2", "L3", "L4",
                                             "L5", "L6", "L7"}));
  EXPECT_EQ(f.List().Count(), static_cast<int>(f.Rows().size()));
  EXPECT_EQ(f.List().RowHeight(), 14);
  // The extent follows the viewport's width, so it is compared with the live width and not with a
  // fixed number.
  EXPECT_EQ(f.List().HorizontalExtent(), 3 * f.Viewport()->width());

  struct Case {
    const char* name;
    std::function<void(PanelFixture&)> act;
    std::string scene, list;
    // Whether the act must leave an undo step. Choosing rows in the list does; showing a selection
    // the scene already has does not.
    bool snapshot;
  };
  const Case cases[] = {
      {"the scene's selection shown: a layer row when all its objects are",
       [](PanelFixture& f) {
         // d and light are all that layer 1 holds, so its row is selected with them. In layer 0
         // only b is selected, which selects neither the row of G nor that of the layer.
         f.scene.SetObjectSelected(f.d, true);
         f.scene.SetObjectSelected(f.light, true);
         f.scene.SetObjectSelected(f.b, true);
         f.panel.Update();
       },
       "d,light,b", "b,Layer 2,d,light", false},
      {"a click on an object row selects it in the scene",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.Row(f.c))); }, "c", "c", true},
      {"Ctrl adds a row", [](PanelFixture& f) {
         f.Click(f.NamePoint(f.Row(f.a)));
         f.Click(f.NamePoint(f.Row(f.camera)), Qt::ControlModifier);
       }, "a,camera", "a,camera", true},
      {"Shift takes the range", [](PanelFixture& f) {
         // The range runs over rows and not over siblings: from a to b it passes the row of G, so
         // both the group and its child b end up selected.
         f.Click(f.NamePoint(f.Row(f.a)));
         f.Click(f.NamePoint(f.Row(f.b)), Qt::ShiftModifier);
       }, "a,G,b", "a,G,b", true},
      {"an arrow key moves the selection", [](PanelFixture& f) {
         f.Click(f.NamePoint(f.Row(f.a)));
         f.List().setFocus();
         gui::Key(&f.List(), Qt::Key_Down);
         gui::Pump();
       }, "G", "G", true},
      {"an aggregate's row selects the aggregate alone",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.Row(f.g))); }, "G", "G", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    // Building the scene may have left an undo step; it is dropped here so that UndoAvailable
    // afterwards tells about the act alone.
    f.scene.DiscardUndo();
    c.act(f);
    EXPECT_EQ(f.Selection(), c.scene);
    EXPECT_EQ(f.ListSelection(), c.list);
    EXPECT_EQ(f.scene.UndoAvailable, c.snapshot);
  }
}

// Sends the list's change notice while rows and scene already agree. The panel has to compare
// before it takes a snapshot, or every refresh that touches the list would add an undo step that
// undoes nothing.
TEST(ObjectListPanel, ASelectionChangeThatMatchesTheSceneTakesNoSnapshot) {
  PanelFixture f;
  f.scene.SetObjectSelected(f.a, true);
  f.panel.Update();
  f.scene.DiscardUndo();
  f.scene.Scene.modified = 0;
  // Raises the notice directly, without moving the selection, which no mouse click could do.
  f.List().NotifySelChange();
  gui::Pump();
  EXPECT_FALSE(f.scene.UndoAvailable);
  EXPECT_EQ(f.Selection(), "a");
  // Escape in the panel deselects every object, Enter does nothing.
  f.List().setFocus();
  // Both keys go to the list and not to the panel, since the list has the focus in use. Neither
  // may close the panel's window.
  gui::Key(&f.List(), Qt::Key_Return);
  EXPECT_EQ(f.Selection(), "a");
  EXPECT_TRUE(f.panel.HasWindow());
  gui::Key(&f.List(), Qt::Key_Escape);
  EXPECT_EQ(f.Selection(), "");
  EXPECT_TRUE(f.panel.HasWindow());
  // ClearSelection empties the rows alone.
  f.scene.SetObjectSelected(f.a, true);
  f.panel.Update();
  f.panel.ClearSelection();
  EXPECT_EQ(f.List().SelCount(), 0);
  EXPECT_EQ(f.Selection(), "a");
}

// Runs one mouse gesture per fresh fixture; check may go on clicking, so cases with several steps,
// such as the status cycle, continue from the state act left.
TEST(ObjectListPanel, LayerRowsBoxesAndStatusCellsAnswerTheMouse) {
  struct Case {
    const char* name;
    std::function<void(PanelFixture&)> act;
    std::function<void(PanelFixture&)> check;
  };
  const Case cases[] = {
      {"a click on a layer's name selects its objects, a second one deselects them",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.LayerRow(0))); },
       [](PanelFixture& f) {
         // The group counts as one object: b and c are not selected beside G. With all of the
         // layer's objects selected, the next click on the name takes the opposite way and
         // deselects them.
         EXPECT_EQ(f.Selection(), "a,G,camera");
         f.Click(f.NamePoint(f.LayerRow(0)));
         EXPECT_EQ(f.Selection(), "");
       }},
      {"an empty layer's row is selected alone",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.LayerRow(2))); },
       [](PanelFixture& f) {
         // With no objects to select, the scene's selection stays empty while the row itself is
         // selected, so the list's selection cannot be worked out from the scene alone. The normal
         // layer also becomes active.
         EXPECT_EQ(f.Selection(), "");
         EXPECT_EQ(f.ListSelection(), "Layer 3");
         EXPECT_EQ(f.scene.Scene.activeLayer, 2);
       }},
      {"a layer's box flips its expanded flag",
       [](PanelFixture& f) { f.Click(f.BoxPoint(f.LayerRow(0))); },
       [](PanelFixture& f) {
         // The box acts on the fold alone; the press must not also count as a click on the layer's
         // name, which would select its objects.
         EXPECT_EQ(f.scene.Scene.layerShown[0], 0);
         EXPECT_EQ(f.Selection(), "");
       }},
      {"a group's box folds it",
       [](PanelFixture& f) { f.Click(f.BoxPoint(f.Row(f.g))); },
       [](PanelFixture& f) {
         EXPECT_FALSE(f.g->GetDroppedDown());
         // Refills the rows so that the folded group's children are gone from the model; Row then
         // finds no b.
         f.panel.Update();
         EXPECT_EQ(f.Row(f.b), -1);
       }},
      {"the status cell steps normal, locked, hidden, normal",
       [](PanelFixture& f) { f.Click(f.StatusPoint(f.LayerRow(2))); },
       [](PanelFixture& f) {
         // Starts from a normal layer, so three clicks bring the status back to where it began.
         // The row keeps its place through the cycle, and the layer ends up as the active one.
         EXPECT_EQ(f.scene.Scene.GetLayerStatus(2), TPaysage::kLayerLocked);
         f.Click(f.StatusPoint(f.LayerRow(2)));
         EXPECT_EQ(f.scene.Scene.GetLayerStatus(2), TPaysage::kLayerHidden);
         f.Click(f.StatusPoint(f.LayerRow(2)));
         EXPECT_EQ(f.scene.Scene.GetLayerStatus(2), TPaysage::kLayerNormal);
         EXPECT_EQ(f.scene.Scene.activeLayer, 2);
       }},
      {"a click on a row of another normal layer activates it",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.LayerRow(5))); },
       [](PanelFixture& f) { EXPECT_EQ(f.scene.Scene.activeLayer, 5); }},
      {"a click on a locked layer's row leaves the active layer",
       [](PanelFixture& f) { f.Click(f.NamePoint(f.Row(f.d))); },
       [](PanelFixture& f) {
         // The object on the locked layer is still selected by its row; it is only the change of
         // active layer that a locked layer refuses.
         EXPECT_EQ(f.scene.Scene.activeLayer, 0);
         EXPECT_EQ(f.Selection(), "d");
       }},
      {"a double click on a status cell makes the layer normal and active",
       [](PanelFixture& f) { f.Mouse(QEvent::MouseButtonDblClick, f.StatusPoint(f.LayerRow(3)), Qt::LeftButton); },
       [](PanelFixture& f) {
         // Layer 3 starts hidden, and the one event takes it straight to normal without passing
         // through the click cycle.
         EXPECT_EQ(f.scene.Scene.GetLayerStatus(3), TPaysage::kLayerNormal);
         EXPECT_EQ(f.scene.Scene.activeLayer, 3);
       }},
      {"a double click on a plain object's row edits it",
       [](PanelFixture& f) { f.Mouse(QEvent::MouseButtonDblClick, f.NamePoint(f.Row(f.a)), Qt::LeftButton); },
       [](PanelFixture& f) { EXPECT_EQ(f.scene.commands, std::vector<int>{10143}); }},
      {"a double click on a group's row folds it",
       [](PanelFixture& f) { f.Mouse(QEvent::MouseButtonDblClick, f.NamePoint(f.Row(f.g)), Qt::LeftButton); },
       [](PanelFixture& f) {
         // A group's row answers a double click with its fold, so no edit command (10143) may
         // reach the scene window.
         EXPECT_FALSE(f.g->GetDroppedDown());
         EXPECT_TRUE(f.scene.commands.empty());
       }},
      {"a click below the rows deselects everything",
       [](PanelFixture& f) {
         f.scene.SetObjectSelected(f.a, true);
         // The fifteen rows take 15 * 14 = 210 pixels, well short of the docked panel's height in
         // this frame, so a point 3 pixels above the viewport's bottom is on no row.
         f.Click(QPoint(30, f.Viewport()->height() - 3));
       },
       [](PanelFixture& f) { EXPECT_EQ(f.Selection(), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    c.act(f);
    c.check(f);
  }
}

// Selects the rows to drag, presses on the first, moves to the target, back over the dragged row
// and to the target again, then releases. Expected scenes are written as layer:objects with a
// group's children in brackets, and layers without objects are left out.
TEST(ObjectListPanel, RowsDraggedOntoARowMoveOrCopy) {
  struct Case {
    const char* name;
    // The objects to drag; the first is clicked plainly and is where the drag starts, the rest are
    // added with Ctrl.
    std::function<std::vector<BasicObject*>(PanelFixture&)> dragged;
    std::function<int(PanelFixture&)> target;
    Qt::KeyboardModifiers mods;
    std::string scene;
  };
  const Case cases[] = {
      {"onto a layer row", [](PanelFixture& f) { return std::vector<BasicObject*>{f.a}; },
       [](PanelFixture& f) { return f.LayerRow(2); }, {}, "0:G(b,c),camera 1:d,light 2:a 3:e"},
      {"into a group after a child", [](PanelFixture& f) { return std::vector<BasicObject*>{f.a}; },
       [](PanelFixture& f) { return f.Row(f.b); }, {}, "0:G(b,a,c),camera 1:d,light 3:e"},
      {"Ctrl copies", [](PanelFixture& f) { return std::vector<BasicObject*>{f.a}; },
       [](PanelFixture& f) { return f.LayerRow(2); }, Qt::ControlModifier, "0:a,G(b,c),camera 1:d,light 2:a 3:e"},
      {"rows of two depths drop nothing", [](PanelFixture& f) { return std::vector<BasicObject*>{f.a, f.b}; },
       [](PanelFixture& f) { return f.LayerRow(2); }, {}, "0:a,G(b,c),camera 1:d,light 3:e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    const std::vector<BasicObject*> dragged = c.dragged(f);
    f.Click(f.NamePoint(f.Row(dragged[0])));
    for (std::size_t i = 1; i < dragged.size(); ++i) f.Click(f.NamePoint(f.Row(dragged[i])), Qt::ControlModifier);
    const QPoint from = f.NamePoint(f.Row(dragged[0])), to = f.NamePoint(c.target(f));
    // Ctrl at the press on a selected row would toggle it: it is held from
    // the first move on.
    f.Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, to, f.Viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, c.mods);
    QApplication::sendEvent(f.Viewport(), &move);
    if (dragged.size() == 1) {
      // A cursor made from a picture has no shape of its own to compare, so the pixmaps' cache
      // keys are compared; copies of one pixmap share the key. Ctrl held in the move chooses the
      // copy cursor.
      const QCursor& expected = ToolCursors()[c.mods & Qt::ControlModifier ? kCursorDragCopy : kCursorDragMove];
      EXPECT_EQ(f.Viewport()->cursor().pixmap().cacheKey(), expected.pixmap().cacheKey());
    }
    // Over a selected row the cursor forbids the drop.
    const QPoint own = f.NamePoint(f.Row(dragged[0]));
    QMouseEvent back(QEvent::MouseMove, own, f.Viewport()->mapToGlobal(own), Qt::NoButton, Qt::LeftButton, c.mods);
    QApplication::sendEvent(f.Viewport(), &back);
    if (dragged.size() == 1) {
      EXPECT_EQ(f.Viewport()->cursor().shape(), Qt::ForbiddenCursor);
    }
    // Goes back to the target before the release, since the move before this one ended over a row
    // that refuses the drop.
    QApplication::sendEvent(f.Viewport(), &move);
    f.Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, c.mods);
    gui::Pump();
    // Dropping a on b, a child of G, puts it in the group right after b: G(b,a,c). Rows of two
    // depths, here a and b, are refused as a whole, so the scene is unchanged.
    EXPECT_EQ(SceneText(f.scene), c.scene);
    EXPECT_EQ(f.Viewport()->cursor().shape(), Qt::ArrowCursor);
    // The rows were filled again from the scene.
    EXPECT_EQ(f.List().Count(), static_cast<int>(f.Rows().size()));
  }
}

// Opens the rename box with two clicks and the delay, types a name and ends it with the key of the
// case. Works the same for objects and layers, whose names live in different buffers.
TEST(ObjectListPanel, APressHeldOnASelectedRowRenamesIt) {
  struct Case {
    const char* name;
    std::function<int(PanelFixture&)> row;
    std::string typed;
    Qt::Key key;
    std::string kept;
  };
  const Case cases[] = {
      {"Enter keeps the name", [](PanelFixture& f) { return f.Row(f.b); }, "ball", Qt::Key_Return, "ball"},
      {"Tab keeps it too", [](PanelFixture& f) { return f.Row(f.a); }, "apple", Qt::Key_Tab, "apple"},
      {"Escape leaves it", [](PanelFixture& f) { return f.Row(f.b); }, "ball", Qt::Key_Escape, "b"},
      {"at most 23 characters", [](PanelFixture& f) { return f.Row(f.c); }, "abcdefghijklmnopqrstuvwxyz0123",
       Qt::Key_Return, "abcdefghijklmnopqrstuvw"},
      {"a layer's name", [](PanelFixture& f) { return f.LayerRow(5); }, "Sky", Qt::Key_Return, "Sky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    const int row = c.row(f);
    const TListItem item = f.Rows()[row];
    // Points at the object's or the layer's own name buffer, so reading it again after the key
    // shows what the rename wrote there.
    char* name = item.Kind == TListItem::kLayer ? item.LayerName : item.ObjectOf()->name;
    f.Click(f.NamePoint(row));
    // The first click merely selects the row. The second one is a plain press on a row already
    // selected, and that is what starts the rename's timer.
    f.Click(f.NamePoint(row));
    EXPECT_EQ(f.panel.RenameBox(), nullptr) << "not before the delay";
    // Moves the test's clock by the whole 300 ms, so the timer fires without a real wait.
    gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
    TLabelEdit* box = f.panel.RenameBox();
    ASSERT_NE(box, nullptr);
    const QRect r = f.List().ItemRect(row);
    // The box covers the name from its first column to the viewport's right edge. At a GetLevel()
    // of 1 with no scrolling it starts at x = 30 and is 30 pixels narrower than the viewport.
    EXPECT_EQ(box->Widget()->geometry(),
              QRect(15 * (item.GetLevel() + 1) - f.List().HorizontalScroll(), r.top(),
                    f.Viewport()->width() - 15 * (item.GetLevel() + 1), 14));
    QLineEdit* edit = box->Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "10386");
    // The typed text has to replace the old name and not join it. In the length case 30 characters
    // are typed and the name keeps the first 23, ending at "w".
    edit->selectAll();
    gui::Type(edit, c.typed);
    // Cleared right before the key, so the flag checked below can come only from ending the edit:
    // Enter and Tab set it, Escape leaves it at 0.
    f.scene.Scene.modified = 0;
    gui::Key(edit, c.key);
    gui::Pump();
    EXPECT_EQ(f.panel.RenameBox(), nullptr);
    EXPECT_EQ(std::string(name), c.kept);
    EXPECT_EQ(f.scene.Scene.modified, c.key == Qt::Key_Escape ? 0 : 1);
  }
}

TEST(ObjectListPanel, TheListFollowsThePanelAndScrollsARowPerMovePastAnEdge) {
  PanelFixture f;
  // At 70 pixels there is room for at most five rows of 14, fewer than the fifteen there are, so
  // the list can scroll.
  f.panel.Widget()->resize(117, 70);
  gui::Pump();
  EXPECT_EQ(f.List().size(), QSize(117, 70));
  EXPECT_EQ(f.List().HorizontalExtent(), 3 * f.Viewport()->width());
  ASSERT_LT(f.List().VisibleRows(), f.List().Count());
  const int bottom = f.Viewport()->height();
  f.Click(f.NamePoint(f.Row(f.a)));
  // Pressed on a selected row and not released: the moves below belong to this one gesture.
  f.Mouse(QEvent::MouseButtonPress, f.NamePoint(f.Row(f.a)), Qt::LeftButton);
  int top = f.List().TopIndex();
  // The distances are deliberately out of order: 40 pixels past the edge scrolls one row just as 1
  // pixel does. Three moves down and two up leave top one row above its starting value.
  for (int y : {bottom + 5, bottom + 40, bottom + 1}) {
    const QPoint at(30, y);
    QMouseEvent move(QEvent::MouseMove, at, f.Viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.Viewport(), &move);
    EXPECT_EQ(f.List().TopIndex(), ++top) << "one row per move, however far";
  }
  for (int y : {-3, -30}) {
    const QPoint at(30, y);
    QMouseEvent move(QEvent::MouseMove, at, f.Viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.Viewport(), &move);
    EXPECT_EQ(f.List().TopIndex(), --top);
  }
  // Released outside the list: nothing drops.
  f.Mouse(QEvent::MouseButtonRelease, QPoint(30, -30), Qt::LeftButton);
  gui::Pump();
  EXPECT_EQ(SceneText(f.scene), "0:a,G(b,c),camera 1:d,light 3:e");
  // A refill keeps the first row shown.
  f.panel.Update();
  // The list is filled anew here, and without restoring the first row the user would be thrown
  // back to the top on each change of the scene.
  EXPECT_EQ(f.List().TopIndex(), top);
}

// The presses a widget receives, at their points.
class PressRecorder final : public QObject {
 public:
  std::vector<QPoint> presses;
  // Returning false lets the event go on to the widget, so recording a press does not change what
  // the host does with it. Points are in the coordinates of the watched widget.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) presses.push_back(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
};

// Presses that hit no row are handed on to the dock's host, in the host's own coordinates, while
// presses on rows stay with the list.
TEST(ObjectListPanel, PressesOffTheRowsGoToTheHost) {
  PanelFixture f;
  PressRecorder host;
  f.host.Widget()->installEventFilter(&host);
  // Gives the click below the rows something to deselect, so the test sees that the press both
  // clears the selection and reaches the host.
  f.scene.SetObjectSelected(f.a, true);
  const QPoint below(30, f.Viewport()->height() - 3);
  f.Click(below);
  // The same spot seen from the host: the panel has to translate the point, as a press passed on
  // in viewport coordinates would land elsewhere in the host.
  const QPoint expected = f.Viewport()->mapTo(f.host.Widget(), below);
  EXPECT_EQ(host.presses, std::vector<QPoint>{expected});
  EXPECT_EQ(f.Selection(), "");
  // A press on a row stays the list's; the panel's own presses go on too.
  f.Click(f.NamePoint(f.Row(f.a)));
  EXPECT_EQ(host.presses.size(), 1u);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), f.panel.Widget()->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Sent to the panel's widget itself, not to the list's viewport, to cover the panel's own ground
  // as well.
  QApplication::sendEvent(f.panel.Widget(), &press);
  ASSERT_EQ(host.presses.size(), 2u);
  EXPECT_EQ(host.presses[1], f.panel.Widget()->mapTo(f.host.Widget(), QPoint(3, 3)));
  f.host.Widget()->removeEventFilter(&host);
}

// Types into an open box and then cancels it in three ways; in each the typed text is thrown away
// and the object keeps its name. The second half covers presses after which no box may open at
// all.
TEST(ObjectListPanel, TheRenameWaitsAndAClickARefillOrAClearCancelsIt) {
  const std::function<void(PanelFixture&)> cancels[] = {
      [](PanelFixture& f) { f.Click(f.NamePoint(f.Row(f.c))); },
      [](PanelFixture& f) { f.panel.Update(); },
      [](PanelFixture& f) { f.panel.ClearSelection(); },
  };
  for (const auto& cancel : cancels) {
    PanelFixture f;
    f.Click(f.NamePoint(f.Row(f.a)));
    f.Click(f.NamePoint(f.Row(f.a)));
    gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
    ASSERT_NE(f.panel.RenameBox(), nullptr);
    gui::Type(f.panel.RenameBox()->Edit(), "zzz");
    cancel(f);
    gui::Pump();
    EXPECT_EQ(f.panel.RenameBox(), nullptr);
    EXPECT_STREQ(f.a->name, "a");
  }
  // A double click kills the pending rename; a press with Ctrl starts none.
  PanelFixture f;
  f.Click(f.NamePoint(f.Row(f.a)));
  f.Click(f.NamePoint(f.Row(f.a)));
  // Comes before the 300 ms are over, so the timer is running when the double click arrives and
  // has to be stopped; the clock is then moved past the delay to show that it was.
  f.Mouse(QEvent::MouseButtonDblClick, f.NamePoint(f.Row(f.a)), Qt::LeftButton);
  gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
  EXPECT_EQ(f.panel.RenameBox(), nullptr);
  f.Click(f.NamePoint(f.Row(f.a)), Qt::ControlModifier);
  // Ctrl toggles the row, so with two clicks one of the presses meets it selected, and even that
  // press must not start the rename.
  f.Click(f.NamePoint(f.Row(f.a)), Qt::ControlModifier);
  gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
  EXPECT_EQ(f.panel.RenameBox(), nullptr);
}

TEST(ObjectListPanel, ThePopupGreysWhatNobodyHandlesAndSendsToTheSceneWindow) {
  PanelFixture f;
  // With 2032 enabled by the scene window, its being grey in the first case can come only from the
  // pointer being over no row.
  f.scene.recorded.insert(2032);
  struct Case {
    const char* name;
    std::vector<BasicObject*> selected;
    bool onRow;
    const char* frame;
    // Just these five ids are compared; the state of the other entries is not checked. 5010 is in
    // no case's set, so it has to stay grey throughout.
    std::set<int> enabled;  // among 13462, 2030, 2032, 10143, 5010
  };
  // Edit (10143) is recorded and so enabled by the scene, yet it is expected for the terrain and
  // not for the sphere: the menu also looks at what is selected.
  Sph* terrain = Sphere("terrain");
  terrain->type = BasicObject::TypeTerrain;
  f.scene.AddObject(terrain, -1, 4);
  const Case cases[] = {
      {"no selection, under no row", {}, false, "Frame all", {13462, 2030}},
      {"one terrain over a row", {terrain}, true, "Frame selected objects", {13462, 2030, 2032, 10143}},
      {"a sphere", {f.a}, true, "Frame selected objects", {13462, 2030, 2032}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all the cases, so the selection of the case before has to go first.
    f.scene.DeselectAll();
    for (BasicObject* o : c.selected) f.scene.SetObjectSelected(o, true);
    const QPoint at = c.onRow ? f.NamePoint(f.Row(f.a)) : QPoint(30, f.Viewport()->height() - 3);
    // Builds the menu without opening it, so no popup loop blocks the test. The caller owns it,
    // and it is deleted at the end of each round.
    std::unique_ptr<QMenu> menu = f.panel.MakePopup(at);
    std::vector<std::string> texts;
    std::set<int> enabled;
    int separators = 0;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        ++separators;
        texts.push_back("-");
        continue;
      }
      texts.push_back(action->text().toStdString());
      // An action carries its command id as data; separators have none and are skipped above.
      const int id = action->data().toInt();
      if (action->isEnabled() && (id == 13462 || id == 2030 || id == 2032 || id == 10143 || id == 5010))
        enabled.insert(id);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{c.frame, "-", "Show all layers", "Hide all but this layer", "-",
                                               "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                                               "Select &all\tCtrl+A", "&Deselect all", "-",
                                               "&Group objects\tCtrl+G", "&Ungroup objects\tCtrl+U", "-",
                                               "Change &material\tCtrl+M", "&Edit object\tCtrl+E",
                                               "&Save object\tCtrl+Shift+S", "-", "Help"}));
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(enabled, c.enabled);
  }
  std::unique_ptr<QMenu> menu = f.panel.MakePopup(f.NamePoint(f.Row(f.a)));
  for (QAction* action : menu->actions())
    if (action->data().toInt() == 2030) action->trigger();
  // Exactly one command in the whole test: building and reading the menus in the loop sent
  // nothing, and triggering sends the id once.
  EXPECT_EQ(f.scene.commands, std::vector<int>{2030});
}

TEST(ObjectListPanel, HideAllButThisLayerKeepsTheLayerUnderTheLastRightClick) {
  PanelFixture f;
  const QPoint at = f.NamePoint(f.LayerRow(3));
  // The menu belongs to the release of the right button, so no press is needed. The point is kept
  // and is what ShowLayerUnderCursor looks up later, when the mouse may be elsewhere.
  f.Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
  EXPECT_EQ(f.panel.PopupPoint(), at);
  // The popup is a child of the list and would stay open over the rest of the test; closing it
  // must not disturb the kept point.
  for (QMenu* menu : f.List().findChildren<QMenu*>()) menu->close();
  gui::Pump();
  // Hides all layers by hand, the one under the click too, so that the call below has to bring
  // layer 3 back by itself.
  for (int k = 0; k < TPaysage::kLayers; ++k) f.scene.Scene.SetLayerStatus(k, TPaysage::kLayerHidden);
  f.panel.ShowLayerUnderCursor();
  for (int k = 0; k < TPaysage::kLayers; ++k)
    EXPECT_EQ(f.scene.Scene.GetLayerStatus(k), k == 3 ? TPaysage::kLayerNormal : TPaysage::kLayerHidden) << k;
  EXPECT_EQ(f.scene.Scene.activeLayer, 3);
}

// Plays a drag as enter, move and drop on the list's viewport. Enter judges the format and empties
// the selection, each move selects the objects that would receive the material, and the drop or
// the leave brings the old selection back.
TEST(ObjectListPanel, AMaterialDroppedOnARowGoesToItsObjects) {
  Texture material;
  material.scale = 9;
  const std::vector<std::uint8_t> bytes = MaterialFileBytes(material);
  ASSERT_FALSE(bytes.empty());
  struct Case {
    const char* name;
    KorFormat format;
    std::function<int(PanelFixture&)> row;
    // The answer to the enter alone, which depends on the format. Over a light the enter is
    // accepted but the move and the drop are not, as no object there takes a material.
    bool accepted;
    std::string receivers;  // the objects given the material
  };
  const Case cases[] = {
      {"on an object row", KorFormat::Material, [](PanelFixture& f) { return f.Row(f.a); }, true, "a"},
      {"on a layer row: its objects but the camera", KorFormat::Material,
       [](PanelFixture& f) { return f.LayerRow(0); }, true, "a,G"},
      {"on a light: nothing", KorFormat::Material, [](PanelFixture& f) { return f.Row(f.light); }, true, ""},
      {"a function is not taken", KorFormat::Function, [](PanelFixture& f) { return f.Row(f.a); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    // d lies on another layer than any target, so finding it selected again at the end proves that
    // the selection was restored and not merely left.
    f.scene.SetObjectSelected(f.d, true);
    f.panel.Update();
    QMimeData data;
    PutIntoMimeData(data, c.format, bytes);
    const QPoint at = f.NamePoint(c.row(f));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(f.Selection(), "") << "the selection is saved while the drag is over the list";
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Viewport(), &move);
    // Acceptance of a move follows the row under the pointer, not the format: without receivers
    // the drag shows as refused.
    EXPECT_EQ(move.isAccepted(), !c.receivers.empty());
    if (c.accepted) {
      EXPECT_EQ(f.Selection(), c.receivers);
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Viewport(), &drop);
    EXPECT_EQ(drop.isAccepted(), !c.receivers.empty());
    EXPECT_EQ(f.Selection(), "d") << "the old selection comes back";
    for (BasicObject* o : std::vector<BasicObject*>{f.a, f.g, f.camera, f.d}) {
      // Commas around both strings make whole names match: "a" is found in ",a,G," but not inside
      // a longer name, and an empty list gives ",,", in which no name is found.
      const bool given = ("," + c.receivers + ",").find("," + std::string(o->name) + ",") != std::string::npos;
      EXPECT_EQ(o->GetTexture(), given ? 1u : 0u) << o->name;
    }
    EXPECT_EQ(f.scene.Scene.materials->Count(), c.receivers.empty() ? 1 : 2);
    EXPECT_FALSE(SharedMaterialDrag().holding);
  }
  // A drag that leaves without a drop gives the selection back.
  PanelFixture f;
  f.scene.SetObjectSelected(f.d, true);
  QMimeData data;
  PutIntoMimeData(data, KorFormat::Material, bytes);
  const QPoint at = f.NamePoint(f.Row(f.a));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.Viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // A move is needed before the leave, because it is what selects a as the receiver; without it
  // there would be no changed selection to take back.
  QApplication::sendEvent(f.Viewport(), &move);
  EXPECT_EQ(f.ListSelection(), "a");
  QDragLeaveEvent leave;
  QApplication::sendEvent(f.Viewport(), &leave);
  EXPECT_EQ(f.Selection(), "d");
  EXPECT_EQ(f.ListSelection(), "d");
  EXPECT_EQ(f.a->GetTexture(), 0u);
}

// The ink of a row drawn into a picture: which colours its name shows in,
// and how many pixel rows its letters span.
struct RowInk {
  std::set<QRgb> colours;
  int darkest = 255;  // the grey level of the darkest ink
  // Start values beyond any row, so the first ink pixel sets both. The height in pixel rows is
  // bottom - top + 1.
  int top = 1000, bottom = -1;
  // Stays 0 when no coloured ground is found. Pixels of the picture are opaque, so none equals 0
  // and nothing is left out by mistake.
  QRgb background = 0;
};

// Has the panel draw one row straight into a picture of the row's size, without the list, so
// colours and letter heights can be read from its pixels.
RowInk DrawRow(PanelFixture& f, int row, bool selected) {
  QImage picture(117, 14, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // In a scope of its own so that the painter has finished with the picture before its pixels
    // are read.
    QPainter painter(&picture);
    DrawItemStruct draw;
    draw.id = TListOfObjects::kListId;
    draw.item = row;
    draw.state = selected ? DrawItemStruct::kSelected : 0u;
    draw.painter = &painter;
    draw.rect = QRect(0, 0, 117, 14);
    f.panel.EvDrawItem(TListOfObjects::kListId, draw);
  }
  RowInk ink;
  // The first pixel of the name: past the row's columns and one pixel more, so 1 + 15 * 2 = 31 at
  // a GetLevel() of 1.
  const int x0 = 1 + 15 * (f.Rows()[row].GetLevel() + 1);
  // The name ends with a blank: the last pixels of its box show the ground.
  for (int x = 117 - 16; x >= x0; --x)
    if (picture.pixel(x, 1) != qRgb(255, 255, 255)) {
      ink.background = picture.pixel(x, 1);
      break;
    }
  for (int y = 0; y < 13; ++y)
    for (int x = x0; x < 117 - 15; ++x) {
      const QRgb p = picture.pixel(x, y);
      // Ground and white are no ink. A name drawn in pure white therefore leaves no colour behind,
      // which the check of the selected row has to allow for.
      if (p == ink.background || p == qRgb(255, 255, 255)) continue;
      ink.colours.insert(p);
      ink.darkest = std::min(ink.darkest, qGray(p));
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// Compares rows of a normal, a locked and a hidden layer, plain and selected. d stands for the
// locked layer through its object row, layer 3 for the hidden one through its layer row.
TEST(ObjectListPanel, RowsShowTheirLayersStatusInTheirColoursAndFont) {
  PanelFixture f;
  const QPalette& palette = f.List().palette();
  const QRgb grey = qRgb(0x80, 0x80, 0x80);
  const RowInk normal = DrawRow(f, f.Row(f.a), false);
  const RowInk locked = DrawRow(f, f.Row(f.d), false);
  const RowInk hidden = DrawRow(f, f.LayerRow(3), false);
  const RowInk selectedHidden = DrawRow(f, f.LayerRow(3), true);
  const RowInk selected = DrawRow(f, f.Row(f.a), true);
  // Window text is black here; grey text is never darker than its grey.
  EXPECT_LT(normal.darkest, 0x50);
  for (const RowInk* greyText : {&locked, &hidden}) {
    // The grey 0x80 has the level 128, so the darkest ink must lie from 126 up. Smoothed letter
    // edges mix with the white ground and can only be lighter; the upper bound shows that solid
    // grey was reached.
    EXPECT_GE(greyText->darkest, qGray(grey) - 2);
    EXPECT_LT(greyText->darkest, 0xb0);
  }
  // The hidden layer's italic face, 8 pixels high, is smaller than the
  // list's own.
  EXPECT_LE(hidden.bottom - hidden.top + 1, 9);
  // The locked row is grey too but keeps the list's own font, so the height tells the two states
  // apart where the colour does not.
  EXPECT_GT(locked.bottom - locked.top + 1, hidden.bottom - hidden.top + 1);
  EXPECT_EQ(selected.background, palette.color(QPalette::Highlight).rgb());
  // If the palette's highlighted text is white, DrawRow has skipped it as no ink, so its absence
  // from the colours is accepted then.
  EXPECT_TRUE(selected.colours.count(palette.color(QPalette::HighlightedText).rgb()) ||
              palette.color(QPalette::HighlightedText).rgb() == qRgb(255, 255, 255));
  EXPECT_EQ(selectedHidden.background, palette.color(QPalette::Highlight).rgb());
  EXPECT_LE(selectedHidden.bottom - selectedHidden.top + 1, 9);
  // Past the rows, nothing is drawn.
  QImage blank(117, 14, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const QImage before = blank;
  {
    QPainter painter(&blank);
    DrawItemStruct draw;
    // The first index past the last row. The list may ask for it while its count and the model
    // differ, and the panel must then leave the picture untouched.
    draw.item = static_cast<int>(f.Rows().size());
    draw.painter = &painter;
    draw.rect = QRect(0, 0, 117, 14);
    f.panel.EvDrawItem(TListOfObjects::kListId, draw);
  }
  EXPECT_EQ(blank, before);
}

TEST(ObjectListPanel, TheStripHasItsCellsAndThePanelIsShown) {
  // Cells are 15 pixels wide and as high as a row, so the strip has room for 570 / 15 = 38 of
  // them.
  EXPECT_EQ(ListImages().size(), QSize(570, 14));
  // Every cell draws something of its own, and no two are alike.
  const QImage strip = ListImages().toImage();
  // A set drops equal entries, so its size reaches the number of cells only if no two have the
  // same pixels.
  std::set<QByteArray> cells;
  for (int n = 0; n < list_images::kCells; ++n) {
    // In this format a pixel takes 4 bytes, so a cell is 15 * 14 * 4 = 840 bytes without padding
    // and equal pictures give equal bytes.
    const QImage cell = strip.copy(15 * n, 0, 15, 14).convertToFormat(QImage::Format_RGB32);
    cells.insert(QByteArray(reinterpret_cast<const char*>(cell.constBits()), static_cast<int>(cell.sizeInBytes())));
  }
  EXPECT_EQ(cells.size(), static_cast<std::size_t>(list_images::kCells));

  PanelFixture f;
  // Writes the scene's name buffer directly, past the panel, so Update is needed before the row
  // shows it.
  std::strcpy(f.scene.Scene.layerNames[5], "Sky");
  f.panel.Update();
  f.Click(f.NamePoint(f.Row(f.c)));
  f.Click(f.NamePoint(f.Row(f.c)));
  gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
  ASSERT_NE(f.panel.RenameBox(), nullptr);
  gui::Type(f.panel.RenameBox()->Edit(), "renamed");
  // Taken with the rename box still open and text in it, so the picture shows the panel in the
  // middle of an edit.
  EXPECT_FALSE(gui::Screenshot(&f.frame, "object_list_panel").empty());
}

}  // namespace
