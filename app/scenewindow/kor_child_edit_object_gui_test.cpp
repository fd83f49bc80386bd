// Edit object, the mesh options and Scatter objects in the program: by id,
// by key, by the menus, the views, the object list and the attributes panel,
// with the dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/animation/time_line.h"
#include "app/panels/attributes.h"
#include "app/panels/list_of_objects.h"
#include "app/platform/command_enabler.h"
#include "app/platform/menu.h"
#include "app/platform/owner_draw_list.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/mesh_options_dialog.h"
#include "app/scenewindow/scatter.h"
#include "app/scenewindow/scatter_dialog.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace edit_object_gui_test {

// A mesh of two triangles, prepared as a loaded one is.
TMesh* NewMesh(const char* name) {
  auto* mesh = new TMesh(0);
  mesh->AddFace3(VECFLOAT{0, 0, 4}, VECFLOAT{10, 0, 4}, VECFLOAT{5, -3, 2}, 0);
  mesh->AddFace3(VECFLOAT{10, 0, 4}, VECFLOAT{0, 0, 4}, VECFLOAT{5, 3, 2}, 0);
  mesh->PrepareFaceNormals();
  mesh->SplitIntoBlocs();
  mesh->PrepareNormals();
  mesh->SetName(name);
  return mesh;
}

QWidget* Child(QWidget* modal, int id) { return modal->findChild<QWidget*>(QString::number(id)); }
void ClickIn(QWidget* modal, int id) { gui::Click(Child(modal, id)); }
std::string TextIn(QWidget* modal, int id) {
  QWidget* w = Child(modal, id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  return {};
}
void TypeIn(QWidget* modal, int id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(Child(modal, id));
  ASSERT_TRUE(edit) << id;
  edit->setText(QString::fromStdString(text));
}
bool CheckedIn(QWidget* modal, int id) {
  auto* box = qobject_cast<QCheckBox*>(Child(modal, id));
  return box && box->isChecked();
}
// Clicks the box unless it already shows on.
void SetCheckIn(QWidget* modal, int id, bool on) {
  if (CheckedIn(modal, id) != on) ClickIn(modal, id);
}

// The program started on an empty scene, its views shown; the settings the
// commands change are put back afterwards.
class EditObjectInTheProgram : public ::testing::Test {
 public:
  void SetUp() override {
    saved_ = EngineEnvironment();
    ForgetEarlierRuns();
    ASSERT_TRUE(app_.Start());
    OpenEmptyScene(app_);
    ASSERT_TRUE(W().MainViewShown());
    Frame()->activateWindow();
    EngineEnvironment().ShowWizardOnNewAnimation = 0;
    // The dialogs' help pages.
    std::filesystem::create_directories(gui::Home() + "/help");
    for (const char* page : {"/help/1001.html", "/help/1165.html"}) std::ofstream(gui::Home() + page) << "<html></html>";
  }
  void TearDown() override {
    W().Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
    EngineEnvironment() = saved_;
  }
  TKorChild& W() { return *app_.SceneWindowOf(); }
  QMainWindow* Frame() { return app_.MainFrame()->Frame(); }
  int Count() { return W().Scene.objects->GetItemsInContainer(); }
  void Add(BasicObject* object) {
    TEnableDrawMainThread parked;
    ASSERT_TRUE(W().AddObject(object, -1, -1));
  }
  void Select(std::vector<BasicObject*> objects) {
    W().DeselectAll();
    for (BasicObject* o : objects) W().SetObjectSelected(o, true);
    W().RefreshToolWindows();
  }
  // The command as its menu item sends it; false when the item is grey.
  bool ChooseMenuItem(int id) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    EXPECT_TRUE(menu && menu->Item(id)) << id;
    if (!menu || !menu->Item(id)) return false;
    menu->EnableItems();
    if (!menu->Item(id)->isEnabled()) return false;
    menu->Item(id)->trigger();
    return true;
  }
  // A left double click inside the main view, below its caption, after a
  // first click there.
  void DoubleClickView() {
    QWidget* view = W().Views[0]->Widget();
    TKorWireFrame::ViewClicked() = true;
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
  // A left double click on the object's name in the object list.
  void DoubleClickRow(const BasicObject* object) {
    ASSERT_TRUE(app_.ObjectList);
    const auto& rows = app_.ObjectList->Model().Rows().Items;
    int row = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      if (rows[static_cast<std::size_t>(i)].ObjectOf() == object) row = i;
    ASSERT_GE(row, 0);
    TOwnerDrawList* list = app_.ObjectList->List();
    const QRect r = list->ItemRect(row);
    const QPointF at(r.left() + 15 * (rows[static_cast<std::size_t>(row)].GetLevel() + 1) + 6, r.center().y());
    QMouseEvent event(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  }
  // The attributes panel's Edit object button, once the panel shows the selection.
  void ClickAttributesEdit() {
    ASSERT_TRUE(app_.AttributesPanel);
    QWidget* button = app_.AttributesPanel->Control(TAttributes::kEditObjectId);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    gui::Click(button);
  }
  bool TimeLineShown() {
    return app_.TimeLine && app_.TimeLine->HasWindow() && app_.TimeLine->Widget()->isVisible();
  }

  TEnvironment saved_;
  TKorApp app_{CommandLine()};
};

TEST_F(EditObjectInTheProgram, TheFirstSelectedObjectOpensItsEditorAfterOneSnapshot) {
  auto* terrain = new Terrain(8, 8, 0);
  TMesh* mesh = NewMesh("roof");
  auto* camera = new TCamera;
  auto* sphere = new Sph(0);
  for (BasicObject* o : std::vector<BasicObject*>{terrain, mesh, camera, sphere}) Add(o);

  struct Case {
    const char* name;
    std::vector<BasicObject*> selection;
    const char* title;  // of the modal window opened, "" none
    bool timeLine;
  } cases[] = {
      {"a terrain", {terrain}, "Terrain editor", false},
      {"a mesh", {mesh}, "3D mesh options", false},
      {"terrain, then mesh", {terrain, mesh}, "Terrain editor", false},
      {"mesh, then terrain", {mesh, terrain}, "3D mesh options", false},
      {"the camera", {camera}, "", true},
      {"a sphere", {sphere}, "", false},
      {"nothing", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selection);
    // A first snapshot stands for the command before: only an editor replaces it.
    W().SaveUndo(nullptr);
    const int undoObjects = W().UndoScene.objects->GetItemsInContainer();
    W().Scene.modified = 0;
    std::string opened;
    bool snapshotBeforeEditor = false;
    if (*c.title)
      gui::OnNextModal([&](QWidget* modal) {
        opened = modal->windowTitle().toStdString();
        snapshotBeforeEditor = W().UndoCopies && W().UndoCopies->GetItemsInContainer() ==
                                                     static_cast<int>(c.selection.size());
        // Cancelled: the terrain editor by its button, the mesh options by Escape.
        if (opened == "Terrain editor") ClickIn(modal, 2);
        else gui::Key(modal, Qt::Key_Escape);
      });
    W().SendCommand(10143);
    gui::Pump();
    EXPECT_EQ(opened, c.title);
    const bool editor = *c.title || c.timeLine;
    if (*c.title) {
      EXPECT_TRUE(snapshotBeforeEditor);
    }
    EXPECT_EQ(TimeLineShown(), c.timeLine);
    // The snapshot of the selection stays after Cancel; without an editor
    // the earlier one is left alone and the scene unmodified.
    EXPECT_EQ(W().UndoCopies ? W().UndoCopies->GetItemsInContainer() : 0,
              editor ? static_cast<int>(c.selection.size()) : 0);
    EXPECT_EQ(W().UndoScene.objects->GetItemsInContainer(), undoObjects);
    EXPECT_EQ(W().Scene.modified != 0, editor);
    if (c.timeLine) app_.TimeLine->DestroyWindow();
    gui::Pump();
  }
  // The time line is made once: the camera shows the same window again.
  TTimeLine* made = app_.TimeLine;
  ASSERT_TRUE(made);
  Select({camera});
  W().SendCommand(10143);
  gui::Pump();
  EXPECT_TRUE(TimeLineShown());
  EXPECT_EQ(app_.TimeLine, made);
}

TEST_F(EditObjectInTheProgram, EverySenderReachesTheMeshOptionsAndTheDoubleClicksTheTimeLine) {
  TMesh* mesh = NewMesh("roof");
  auto* camera = new TCamera;
  Add(mesh);
  Add(camera);
  struct Sender {
    const char* name;
    std::function<bool(EditObjectInTheProgram&)> send;  // false: the sender refused (grey)
  } senders[] = {
      {"Ctrl+E", [](EditObjectInTheProgram& t) { return gui::Key(t.Frame(), Qt::Key_E, Qt::ControlModifier), true; }},
      {"the menu item", [](EditObjectInTheProgram& t) { return t.ChooseMenuItem(10143); }},
      {"a view's double click", [](EditObjectInTheProgram& t) { return t.DoubleClickView(), true; }},
      {"a row's double click",
       [](EditObjectInTheProgram& t) {
         t.DoubleClickRow(t.W().SelectedObjects->At(0));
         return true;
       }},
      {"the attributes panel's button", [](EditObjectInTheProgram& t) { return t.ClickAttributesEdit(), true; }},
      {"13465", [](EditObjectInTheProgram& t) { return t.W().SendCommand(13465), true; }},
  };
  for (const Sender& s : senders) {
    SCOPED_TRACE(s.name);
    Select({mesh});
    int opened = 0;
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "3D mesh options");
      ++opened;
      ClickIn(modal, 1);
    });
    EXPECT_TRUE(s.send(*this));
    gui::Pump();
    EXPECT_EQ(opened, 1);
  }
  gui::Pump();  // the modal call queued for nothing goes

  // The camera: the key and the menu item are grey for it, the double clicks
  // open the time line.
  Select({camera});
  W().Scene.modified = 0;
  ASSERT_FALSE(ChooseMenuItem(10143));
  gui::Key(Frame(), Qt::Key_E, Qt::ControlModifier);
  gui::Pump();
  EXPECT_FALSE(TimeLineShown());
  EXPECT_FALSE(W().Scene.modified);
  for (const std::function<void()>& click :
       {std::function<void()>([this] { DoubleClickView(); }), std::function<void()>([&] { DoubleClickRow(camera); })}) {
    click();
    gui::Pump();
    EXPECT_TRUE(TimeLineShown());
    app_.TimeLine->DestroyWindow();
    gui::Pump();
  }
}

TEST_F(EditObjectInTheProgram, TheMeshOptionsShowTheMeshAndOkAloneWritesItBack) {
  TMesh* mesh = NewMesh("roof");
  Add(mesh);
  Select({mesh});
  const std::size_t smoothBlock = mesh->block.Size();

  // The dialog as built: what is seen, and what the resource puts below its edge.
  gui::OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle().toStdString(), "3D mesh options");
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdName), "roof");
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdVertices), "4");
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdFaces3), "2");
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdFaces4), "0");
    EXPECT_FALSE(Child(modal, TMeshOptions::kIdFaces4)->isVisibleTo(modal));
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdAngle), "45\u00B0");
    EXPECT_TRUE(CheckedIn(modal, TMeshOptions::kIdSmooth));
    EXPECT_TRUE(CheckedIn(modal, TMeshOptions::kIdDoubleSided));
    EXPECT_FALSE(Child(modal, 2)) << "no Cancel button";
    EXPECT_EQ(modal->findChildren<QPushButton*>().size(), 2);
    EXPECT_TRUE(Child(modal, 1) && Child(modal, 9));
    gui::Screenshot(modal, "mesh_options_dialog");
    // Help opens its page; the dialog stays.
    ClickIn(modal, 9);
    ASSERT_FALSE(gui::HelpPagesOpened().empty());
    EXPECT_NE(gui::HelpPagesOpened().back().find("1001"), std::string::npos);
    // Changes, then Escape: nothing is written.
    ClickIn(modal, TMeshOptions::kIdSmooth);
    TypeIn(modal, TMeshOptions::kIdAngle, "80");
    gui::Key(modal, Qt::Key_Escape);
  });
  W().SendCommand(10143);
  gui::Pump();
  EXPECT_EQ(mesh->smooth, 1);
  EXPECT_EQ(mesh->block.Size(), smoothBlock);
  EXPECT_EQ(mesh->smoothingCosine, TMesh().smoothingCosine);
  EXPECT_TRUE(W().UndoAvailable);

  // OK writes the boxes and the angle.
  gui::OnNextModal([&](QWidget* modal) {
    ClickIn(modal, TMeshOptions::kIdSmooth);
    ClickIn(modal, TMeshOptions::kIdDoubleSided);
    TypeIn(modal, TMeshOptions::kIdAngle, "200");
    ClickIn(modal, 1);
  });
  W().SendCommand(10143);
  gui::Pump();
  EXPECT_EQ(mesh->smooth, 0);
  EXPECT_EQ(mesh->doubleSided, 0);
  EXPECT_EQ(mesh->block.Size(), smoothBlock - sizeof(VECFLOAT) * mesh->vertexCount);
  EXPECT_EQ(mesh->smoothingCosine, -1.0f);
  // The next opening shows what was stored.
  gui::OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(TextIn(modal, TMeshOptions::kIdAngle), "180\u00B0");
    EXPECT_FALSE(CheckedIn(modal, TMeshOptions::kIdSmooth));
    ClickIn(modal, 1);
  });
  W().SendCommand(10143);
  gui::Pump();
  EXPECT_EQ(mesh->smoothingCosine, -1.0f);
}

// The scatter dialog's fields by quantity and axis, minimum first.
int FieldId(int quantity, int axis, bool maximum) {
  return TScatter::kIdFields[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(axis + (maximum ? 3 : 0))];
}

TEST_F(EditObjectInTheProgram, TheScatterDialogProposesTheSelectionsBoundsAndCancelKeepsEverything) {
  EngineEnvironment().CopyCount = 0;
  for (auto& flag : EngineEnvironment().Options102) flag = 0;
  EngineEnvironment().Options102[2] = 1;  // resize
  // Nothing selected: the far limits.
  gui::OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle().toStdString(), "Scatter objects");
    EXPECT_EQ(TextIn(modal, FieldId(0, 0, false)), "100000000.00");
    EXPECT_EQ(TextIn(modal, FieldId(3, 2, true)), "-100000000.00");
    EXPECT_FALSE(CheckedIn(modal, TScatter::kIdGenerate));
    EXPECT_EQ(TextIn(modal, TScatter::kIdCount), "1");
    EXPECT_FALSE(Child(modal, TScatter::kIdCount)->isEnabled());
    const bool flags[] = {false, false, true, false};
    for (std::size_t q = 0; q < 4; ++q) EXPECT_EQ(CheckedIn(modal, TScatter::kIdChecks[q]), flags[q]) << q;
    // The headings are check boxes of their own; only the count follows its box.
    EXPECT_TRUE(modal->findChildren<QGroupBox*>().size() >= 13u);
    for (QGroupBox* box : modal->findChildren<QGroupBox*>()) EXPECT_FALSE(box->isCheckable());
    ClickIn(modal, TScatter::kIdGenerate);
    EXPECT_TRUE(Child(modal, TScatter::kIdCount)->isEnabled());
    ClickIn(modal, TScatter::kIdChecks[0]);
    EXPECT_TRUE(Child(modal, TScatter::kIdCount)->isEnabled());
    EXPECT_TRUE(Child(modal, FieldId(0, 0, false))->isEnabled());
    ClickIn(modal, TScatter::kIdGenerate);
    EXPECT_FALSE(Child(modal, TScatter::kIdCount)->isEnabled());
    ClickIn(modal, 9);
    ASSERT_FALSE(gui::HelpPagesOpened().empty());
    EXPECT_NE(gui::HelpPagesOpened().back().find("1165"), std::string::npos);
    ClickIn(modal, 2);
  });
  W().SendCommand(139);
  gui::Pump();

  auto* a = new Sph(0);
  auto* b = new TCube(0);
  a->MoveTo(-3.256f, 4, 10, nullptr);
  b->MoveTo(5, -2, 1, nullptr);
  b->Scale(2, 3, 4, nullptr, false);
  Add(a);
  Add(b);
  Select({a, b});
  EngineEnvironment().CopyCount = 4;
  const std::vector<BasicObject*> before(W().Scene.objects->begin(), W().Scene.objects->end());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_TRUE(CheckedIn(modal, TScatter::kIdGenerate));
      EXPECT_TRUE(Child(modal, TScatter::kIdCount)->isEnabled());
      EXPECT_EQ(TextIn(modal, TScatter::kIdCount), "4");
      // The objects' values, not the ones typed before.
      EXPECT_EQ(TextIn(modal, FieldId(0, 0, false)), "-3.26");
      EXPECT_EQ(TextIn(modal, FieldId(0, 0, true)), "5.00");
      EXPECT_EQ(TextIn(modal, FieldId(0, 2, false)), "1.00");
      EXPECT_EQ(TextIn(modal, FieldId(2, 1, true)), "3.00");
      EXPECT_EQ(TextIn(modal, FieldId(2, 1, false)), "1.00");
      if (round == 0) gui::Screenshot(modal, "scatter_dialog");
      TypeIn(modal, FieldId(0, 0, false), "77");
      TypeIn(modal, TScatter::kIdCount, "9");
      ClickIn(modal, TScatter::kIdChecks[3]);
      ClickIn(modal, 2);
    });
    W().SendCommand(139);
    gui::Pump();
  }
  EXPECT_EQ(EngineEnvironment().CopyCount, 4);
  EXPECT_EQ(EngineEnvironment().Options102[3], 0);
  EXPECT_EQ(std::vector<BasicObject*>(W().Scene.objects->begin(), W().Scene.objects->end()), before);
  EXPECT_EQ(a->GetCenter(), (VECTEUR{-3.256f, 4, 10}));
  EXPECT_FALSE(W().UndoAvailable);
}

TEST_F(EditObjectInTheProgram, ScatterOkCopiesAndMovesAndTheSceneIsModifiedAndShown) {
  auto* a = new Sph(0);
  auto* b = new TCube(0);
  Add(a);
  Add(b);
  Select({a, b});
  W().SaveUndo(nullptr);  // the command before
  W().Scene.modified = 0;
  gui::OnNextModal([&](QWidget* modal) {
    SetCheckIn(modal, TScatter::kIdGenerate, true);
    TypeIn(modal, TScatter::kIdCount, "3");
    for (std::size_t q = 0; q < 4; ++q) SetCheckIn(modal, TScatter::kIdChecks[q], q == 0);
    const double low[3] = {100, 200, 300}, high[3] = {150, 260, 370};
    for (int axis = 0; axis < 3; ++axis) {
      TypeIn(modal, FieldId(0, axis, false), ScatterFieldText(low[axis]));
      TypeIn(modal, FieldId(0, axis, true), ScatterFieldText(high[axis]));
    }
    ClickIn(modal, 1);
  });
  ASSERT_TRUE(ChooseMenuItem(139));
  gui::Pump();
  ASSERT_EQ(Count(), 8);
  ASSERT_EQ(W().SelectedObjects->GetItemsInContainer(), 8);
  for (BasicObject* o : *W().SelectedObjects) {
    const VECTEUR c = o->GetCenter();
    EXPECT_TRUE(c.x >= 100 && c.x <= 150 && c.y >= 200 && c.y <= 260 && c.z >= 300 && c.z <= 370);
  }
  EXPECT_EQ(EngineEnvironment().CopyCount, 3);
  EXPECT_EQ(W().Scene.modified, 1);
  // Save is live, the views are to be redrawn, the list shows the copies.
  TCommandEnabler save(10159);
  W().EnableCommand(save);
  EXPECT_TRUE(save.Enabled());
  for (auto& view : W().Views) EXPECT_TRUE(view->Core().IsStale());
  ASSERT_TRUE(app_.ObjectList);
  int objectRows = 0;
  for (const auto& row : app_.ObjectList->Model().Rows().Items) objectRows += row.ObjectOf() ? 1 : 0;
  EXPECT_EQ(objectRows, 8);
  // The selection box is where the objects went.
  const TBoundingBox box = W().SelectionBox;
  W().ComputeSelectionBox();
  EXPECT_EQ(box.GetMin(), W().SelectionBox.GetMin());
  EXPECT_EQ(box.GetMax(), W().SelectionBox.GetMax());
  EXPECT_GE(box.GetMin().x, 90);
  // No snapshot of its own: Undo gives back the scene before it, without the copies.
  W().SendCommand(108);
  gui::Pump();
  EXPECT_EQ(Count(), 2);
  for (BasicObject* o : *W().SelectedObjects) EXPECT_GE(W().Scene.objects->Find(o), 0);
}

}  // namespace edit_object_gui_test
