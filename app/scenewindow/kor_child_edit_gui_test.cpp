// The editing commands in the program: by id and by key to a focused view,
// greyed keys that do nothing, the menu items and their hints, the object
// list's layer commands and Change material through the browser.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/browser/browser.h"
#include "app/platform/clipboard.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scenewindow/edit_commands.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/default_content.h"
#include "app/shell/kind_table.h"
#include "app/panels/list_of_objects.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/object3d.h"
#include "engine/materials/texture.h"

namespace {

namespace fs = std::filesystem;

// A program at its first start, an empty scene open, the main view focused.
class EditCommandsInTheProgram : public testing::Test {
 public:
  void SetUp() override {
    ForgetEarlierRuns();
    FillKindTable(KindTable());  // the collections of a first start
    ASSERT_TRUE(app_.Start());
    frame_ = app_.MainFrame()->Frame();
    window_ = app_.SceneWindowOf();
    EXPECT_FALSE(app_.IdleAction(0));
    OpenEmptyScene(app_);
    ASSERT_TRUE(window_->MainViewShown());
    frame_->activateWindow();
    View()->setFocus();
  }
  void TearDown() override {
    window_->Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
  }
  QWidget* View() const { return window_->Views[0]->Widget(); }
  int Count() const { return window_->Scene.objects->GetItemsInContainer(); }
  int Selected() const { return window_->SelectedObjects->GetItemsInContainer(); }
  BasicObject* Object(int i) const { return window_->Scene.objects->At(i); }
  void SelectOnly(int i) {
    window_->DeselectAll();
    window_->SetObjectSelected(Object(i), true);
  }
  static void PutText() {
    auto* text = new QMimeData;
    text->setText("two spheres");
    QGuiApplication::clipboard()->setMimeData(text);
  }

  TKorApp app_{CommandLine()};
  QMainWindow* frame_ = nullptr;
  TKorChild* window_ = nullptr;
};

struct Route {
  int id;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  std::function<void(EditCommandsInTheProgram&)> prepare;
  std::function<void(EditCommandsInTheProgram&, int countBefore)> check;
};

TEST_F(EditCommandsInTheProgram, EachCommandByIdAndByItsKeysToAFocusedView) {
  using T = EditCommandsInTheProgram;
  const auto none = Qt::NoModifier;
  const Route routes[] = {
      {1005, {{Qt::Key_Delete, none}}, [](T& t) { t.SelectOnly(0); },
       [](T& t, int before) { EXPECT_EQ(t.Count(), before - 1); }},
      {5000, {{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}},
       [](T& t) {
         PutText();
         t.SelectOnly(0);
       },
       [](T& t, int before) {
         EXPECT_EQ(t.Count(), before - 1);
         EXPECT_TRUE(ClipboardHeld(KorFormat::ObjectsList));
       }},
      {5001, {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier}},
       [](T& t) {
         PutText();
         t.SelectOnly(1);
       },
       [](T& t, int before) {
         EXPECT_EQ(t.Count(), before);
         const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::ObjectsList);
         ASSERT_TRUE(block);
         // Exactly the list's bytes, not the stream's whole block.
         const std::vector<std::uint8_t> expected = CopySelectionBytes(*t.window_);
         ASSERT_EQ(block->Size(), expected.size());
         BlockLock lock(*block);
         EXPECT_EQ(std::vector<std::uint8_t>(lock.As<std::uint8_t>(), lock.As<std::uint8_t>() + block->Size()), expected);
       }},
      {5002, {{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}},
       [](T& t) {
         t.SelectOnly(0);
         t.window_->CopySelection();
       },
       [](T& t, int before) {
         EXPECT_EQ(t.Count(), before + 1);
         ASSERT_EQ(t.Selected(), 1);
         EXPECT_EQ(t.window_->SelectedObjects->At(0), t.Object(t.Count() - 1));
       }},
      {11843, {{Qt::Key_D, Qt::ControlModifier}}, [](T& t) { t.SelectOnly(0); },
       [](T& t, int before) {
         EXPECT_EQ(t.Count(), before + 1);
         EXPECT_EQ(t.Selected(), 1);
       }},
      {13463, {{Qt::Key_A, Qt::ControlModifier}}, [](T& t) { t.window_->DeselectAll(); },
       [](T& t, int) { EXPECT_EQ(t.Selected(), t.Count()); }},
      {2117, {{Qt::Key_Escape, none}}, [](T& t) { SelectAllObjects(*t.window_); },
       [](T& t, int) { EXPECT_EQ(t.Selected(), 0); }},
      {13464, {{Qt::Key_M, Qt::ControlModifier}},
       [](T& t) {
         t.SelectOnly(0);
         gui::OnNextModal([](QWidget* browser) {
           EXPECT_EQ(browser->windowTitle().toStdString(), "Please select a material");
           gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel)));
         });
       },
       [](T& t, int before) {
         EXPECT_EQ(t.Count(), before);
         EXPECT_FALSE(t.window_->UndoAvailable);  // a cancelled browser takes no snapshot
       }},
      {108, {{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::AltModifier}},
       [](T& t) { t.window_->SendCommand(101); },
       [](T& t, int before) { EXPECT_EQ(t.Count(), before - 1); }},
  };
  for (int i = 0; i < 3; ++i) window_->SendCommand(101);
  for (const Route& r : routes) {
    SCOPED_TRACE(r.id);
    // The id, then each key, each after the same preparation.
    for (int k = -1; k < static_cast<int>(r.keys.size()); ++k) {
      SCOPED_TRACE(k);
      while (Count() < 3) window_->SendCommand(101);
      window_->DiscardUndo();
      r.prepare(*this);
      const int before = Count();
      if (k < 0)
        window_->SendCommand(r.id);
      else
        gui::Key(View(), r.keys[static_cast<std::size_t>(k)].first, r.keys[static_cast<std::size_t>(k)].second);
      r.check(*this, before);
    }
  }
  EXPECT_TRUE(gui::Answers().Boxes().empty());
}

TEST_F(EditCommandsInTheProgram, AKeyTheEnablerGreysDoesNothing) {
  window_->SendCommand(101);
  window_->DiscardUndo();
  window_->Scene.modified = 0;
  // Only text on the clipboard: Paste is grey, its snapshot is not taken.
  PutText();
  gui::Key(View(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Count(), 1);
  EXPECT_FALSE(window_->UndoAvailable);
  // No snapshot: Undo is grey and does not mark the scene.
  gui::Key(View(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window_->Scene.modified, 0);
  // Nothing selected: Delete, Copy, Duplicate and Change material are grey.
  window_->DeselectAll();
  gui::Key(View(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(ClipboardHeld(KorFormat::ObjectsList));
  gui::Key(View(), Qt::Key_D, Qt::ControlModifier);
  gui::Key(View(), Qt::Key_M, Qt::ControlModifier);  // an unexpected browser would fail the test
  EXPECT_EQ(Count(), 1);
  EXPECT_FALSE(window_->UndoAvailable);
}

TEST_F(EditCommandsInTheProgram, TheMenuItemsAreLiveAndCarryTheirHints) {
  window_->SendCommand(101);  // selected alone, a snapshot taken
  window_->CopySelection();
  for (int id : {108, 5000, 5001, 5002, 11843, 13463, 2117, 13464}) {
    SCOPED_TRACE(id);
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id));
    menu->EnableItems();
    EXPECT_TRUE(menu->Item(id)->isEnabled());
  }
  for (int id : {13463, 13464}) {
    ASSERT_TRUE(MessageText(id)) << id;
    EXPECT_EQ(app_.MainFrame()->MenuWith(id)->Item(id)->statusTip().toStdString(), MessageText(id)) << id;
  }
  ASSERT_TRUE(MessageText(10143));
  EXPECT_EQ(std::string(MessageText(10143)).rfind("Opens the terrain editor", 0), 0u);
  // The summary of materials is live; Edit object is grey for a sphere.
  for (auto [id, live] : {std::pair{10001, true}, std::pair{10143, false}}) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id)) << id;
    menu->EnableItems();
    EXPECT_EQ(menu->Item(id)->isEnabled(), live) << id;
  }
}

// The views' and the object list's menus: the editing items live, Edit
// object grey for a sphere.
TEST_F(EditCommandsInTheProgram, TheViewAndObjectListMenusOfferTheEditingCommands) {
  window_->SendCommand(101);
  window_->CopySelection();
  ASSERT_TRUE(app_.ObjectList);
  std::unique_ptr<QMenu> view = window_->Views[0]->MakeContextMenu();
  std::unique_ptr<QMenu> list = app_.ObjectList->MakePopup(QPoint(1, 1));  // the first layer's row
  const auto enabled = [](const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
      if (action->data().toInt() == id) return action->isEnabled();
    ADD_FAILURE() << "no item " << id;
    return false;
  };
  for (int id : {5000, 5001, 5002, 13463, 2117, 13464}) {
    EXPECT_TRUE(enabled(*view, id)) << id;
    EXPECT_TRUE(enabled(*list, id)) << id;
  }
  EXPECT_TRUE(enabled(*list, 2030));
  EXPECT_TRUE(enabled(*list, 2032));
  EXPECT_FALSE(enabled(*view, 10143));
  EXPECT_FALSE(enabled(*list, 10143));
  // A chosen item reaches the scene window: Select all, then Deselect all.
  window_->DeselectAll();
  for (QAction* action : view->actions())
    if (action->data().toInt() == 13463) action->trigger();
  EXPECT_EQ(Selected(), Count());
  for (QAction* action : list->actions())
    if (action->data().toInt() == 2117) action->trigger();
  EXPECT_EQ(Selected(), 0);
}

TEST_F(EditCommandsInTheProgram, TheObjectListsLayerCommands) {
  TPaysage& scene = window_->Scene;
  const auto statuses = [&scene] { return std::vector<std::int32_t>(scene.layerStatus, scene.layerStatus + TPaysage::kLayers); };
  scene.SetLayerStatus(2, 0);
  scene.SetLayerStatus(5, 1);
  scene.activeLayer = 4;
  // The panel's popup was never opened: its point is the top left, the
  // first layer's row, whose layer alone stays shown and becomes active.
  window_->SendCommand(2032);
  EXPECT_EQ(statuses(), (std::vector<std::int32_t>{2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(scene.activeLayer, 0);
  window_->SendCommand(2030);
  EXPECT_EQ(statuses(), std::vector<std::int32_t>(TPaysage::kLayers, 2));
  EXPECT_FALSE(window_->UndoAvailable);
}

class ChangeMaterialInTheProgram : public EditCommandsInTheProgram {
 protected:
  std::string MaterialFile(const std::string& name, float scale) {
    Texture t;
    t.scale = scale;
    t.SetName(name.c_str());
    const std::string path = gui::HomeFile("Materials/" + name + ".mat");
    EXPECT_EQ(SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(t, stream, nullptr); }),
              SaveResult::kSaved);
    return path;
  }
  static void BrowseByFile(const std::string& path) {
    gui::OnNextModal([](QWidget* browser) {
      gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
    });
    gui::Answers().ExpectFile(path);
  }
  int MaterialOf(int i) const { return static_cast<int>(static_cast<TObject3D*>(Object(i))->material); }
  int Materials() const { return window_->Scene.materials->GetItemsInContainer(); }
};

TEST_F(ChangeMaterialInTheProgram, AFirstStartShowsTheRocksAndACellPicksOne) {
  window_->SendCommand(101);
  window_->SendCommand(101);
  SelectAllObjects(*window_);
  const int materials = Materials();
  std::string shot;
  std::vector<std::string> collections;
  int current = -1;
  gui::OnNextModal([&](QWidget* browser) {
    shot = gui::Screenshot(browser, "change_material_browser_first_start");
    const BrowserKind& kind = KindTable()[2];
    for (const TFamily& f : kind.collections) collections.emplace_back(f.name);
    current = kind.currentCollection;
    QWidget* cell = browser->findChild<QWidget*>(QString::number(TBrowser::kIdFirstCell));
    ASSERT_TRUE(cell);
    gui::Click(cell);
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdOk)));
  });
  gui::Key(View(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(shot.empty());
  EXPECT_EQ(collections, (std::vector<std::string>{"Materials", "rocks", "liquids", "clouds"}));
  EXPECT_EQ(current, 1);
  // The first-start rock, new to the scene: appended once, given to both.
  ASSERT_EQ(Materials(), materials + 1);
  EXPECT_EQ(MaterialOf(0), materials);
  EXPECT_EQ(MaterialOf(1), materials);
  EXPECT_EQ(window_->Scene.currentMaterial, materials);
  window_->SendCommand(101);
  EXPECT_EQ(MaterialOf(2), materials);  // the next sphere takes it
  // Undo brings back the list and the objects' indices together.
  window_->SendCommand(108);
  window_->SendCommand(108);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
}

TEST_F(ChangeMaterialInTheProgram, CancelAndAnUnreadableFileChangeNothing) {
  window_->SendCommand(101);
  window_->DiscardUndo();
  const std::string good = MaterialFile("Marble", 4);
  std::vector<std::uint8_t> bytes = ReadFileBytes(good);
  bytes.resize(bytes.size() / 2);
  const std::string cut = gui::HomeFile("Materials/Cut.mat");
  ASSERT_TRUE(WriteFileBytes(cut, bytes));
  const int materials = Materials(), material = MaterialOf(0);

  gui::OnNextModal([](QWidget* browser) { gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel))); });
  window_->SendCommand(13464);
  // "Open a material" refuses the damaged file: the browser stays open
  // for another choice, and Cancel ends it.
  gui::OnNextModal([](QWidget* browser) {
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel)));
  });
  gui::Answers().ExpectFile(cut);
  gui::Answers().ExpectBox(kIdOk);
  window_->SendCommand(13464);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Unable to read file " + cut + ".");
  EXPECT_EQ(gui::Answers().Boxes()[0].flags & kMbIconMask, unsigned{kMbIconError});
  EXPECT_EQ(Materials(), materials);
  EXPECT_EQ(MaterialOf(0), material);
  EXPECT_FALSE(window_->UndoAvailable);

  // A readable one, then Undo: the old list and index come back together.
  BrowseByFile(good);
  window_->SendCommand(13464);
  ASSERT_EQ(Materials(), materials + 1);
  EXPECT_EQ(MaterialOf(0), materials);
  window_->SendCommand(108);
  EXPECT_EQ(Materials(), materials);
  EXPECT_EQ(MaterialOf(0), material);
}

}  // namespace
