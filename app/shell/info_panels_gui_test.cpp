// The scene window's bar and panel commands in the program's frame: the
// information panels made by the first reset and toggled after, the bars on
// the harbour, the main-view-only layout, the tool windows kept for the run,
// the placements in the settings file and the harbour's lock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QLabel>
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/animation/time_line.h"
#include "app/panels/attributes.h"
#include "app/platform/tab_control.h"
#include "app/panels/label_edit.h"
#include "app/panels/list_of_objects.h"
#include "app/platform/command_enabler.h"
#include "app/platform/harbor.h"
#include "app/platform/menu.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/screen_metrics.h"
#include "app/scene/save_file.h"
#include "app/shell/app_defaults.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/settings_file.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/testdata/settings_files.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"

namespace {

namespace fs = std::filesystem;


// A settings file of the defaults but for the two panels' placements.
void WritePanelPlacements(const PanelPlacement& properties, const PanelPlacement& browser) {
  SettingsRecord r;
  r.environment = EngineEnvironment();
  r.objectToolbar = {1, kDockLeft, {}};
  r.controlBar = {1, kDockTop, {}};
  r.properties = properties;
  r.worldBrowser = browser;
  WriteSettingsFile(r);
}

bool Checked(TKorApp& app, int id) {
  QAction* item = app.MainFrame()->MenuWith(id) ? app.MainFrame()->MenuWith(id)->Item(id) : nullptr;
  EXPECT_TRUE(item) << id;
  return item && item->isChecked();
}

QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// Each test starts from a program folder without settings, with the
// preferences as a first start has them.
class InfoPanels : public testing::Test {
 protected:
  void SetUp() override {
    FreshSettingsFiles();
    OverrideScreenMetrics(&metrics_);
    EngineEnvironment().LockInfoPalettes = 0;
    // What a run without settings starts from (the placements live for the process).
    AppDefaults().properties = {};
    AppDefaults().worldBrowser = {};
  }
  void TearDown() override {
    OverrideScreenMetrics(nullptr);
    EngineEnvironment().LockInfoPalettes = 0;
  }
  // The program started, with its first scene open (the views shown).
  void StartWithScene() {
    app_.emplace(CommandLine());
    ASSERT_TRUE(app_->Start());
    OpenEmptyScene(*app_);
    gui::Pump();
  }
  QMainWindow* Frame() { return app_->MainFrame()->Frame(); }
  TKorChild& Window() { return *app_->SceneWindowOf(); }
  bool Shown(TDockableDialog* panel) {
    return panel && panel->HasWindow() && app_->Harbor()->Contains(panel->Dock()) && !panel->Dock()->isHidden();
  }

  ScreenMetrics metrics_;
  std::optional<TKorApp> app_;
};

// The first reset makes both panels as their placements say; the command
// then shows both, the world browser under the properties at the right
// edge, and hides both.
TEST_F(InfoPanels, TheFirstResetPlacesThePanelsAndTheCommandTogglesBoth) {
  const PanelPlacement right{1, kDockRight, {0, 100, 0, 100}, 0};
  struct Case {
    const char* name;
    std::optional<std::pair<PanelPlacement, PanelPlacement>> stored;  // none: no settings file
    bool propertiesShown, browserShown;
  } cases[] = {
      {"first start: nothing stored", std::nullopt, false, false},
      {"properties hidden at exit", std::pair{PanelPlacement{0, kDockRight, {0, 0, 0, 0}, 0}, right}, false, true},
      {"world browser hidden at exit", std::pair{right, PanelPlacement{0, kDockLeft, {}, 0}}, true, false},
      {"both shown", std::pair{right, right}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(gui::HomeFile("Environment/kor2.env"));
    if (c.stored) WritePanelPlacements(c.stored->first, c.stored->second);
    app_.emplace(CommandLine());
    ASSERT_TRUE(app_->Start());
    EXPECT_FALSE(app_->PropertiesPanel || app_->WorldBrowserPanel) << "made by the first reset";
    OpenEmptyScene(*app_);
    gui::Pump();
    ASSERT_TRUE(app_->PropertiesPanel && app_->WorldBrowserPanel && app_->AttributesPanel && app_->ObjectList);
    EXPECT_FALSE(app_->SidePanelsPending());
    EXPECT_EQ(app_->PropertiesPanel->Dock()->windowTitle(), "Properties");
    EXPECT_EQ(app_->WorldBrowserPanel->Dock()->windowTitle(), "World browser");
    EXPECT_EQ(app_->PropertiesPanel->Dialog(), app_->AttributesPanel);
    EXPECT_EQ(app_->WorldBrowserPanel->Dialog(), app_->ObjectList);
    EXPECT_EQ(app_->ObjectList->GetSceneWindow(), &Window());
    EXPECT_EQ(Shown(app_->PropertiesPanel), c.propertiesShown);
    EXPECT_EQ(Shown(app_->WorldBrowserPanel), c.browserShown);
    EXPECT_EQ(Checked(*app_, 1000), c.propertiesShown && c.browserShown);

    // A second reset makes nothing new.
    TDockableDialog* properties = app_->PropertiesPanel;
    OpenEmptyScene(*app_);
    EXPECT_EQ(app_->PropertiesPanel, properties);

    for (bool shown : {!(c.propertiesShown && c.browserShown), c.propertiesShown && c.browserShown}) {
      Window().SendCommand(1000);
      gui::Pump();
      EXPECT_EQ(Shown(app_->PropertiesPanel), shown);
      EXPECT_EQ(Shown(app_->WorldBrowserPanel), shown);
      EXPECT_EQ(Checked(*app_, 1000), shown);
      EXPECT_EQ(app_->InformationPanelsShown(), shown);
      if (!shown) continue;
      QDockWidget *top = app_->PropertiesPanel->Dock(), *below = app_->WorldBrowserPanel->Dock();
      EXPECT_EQ(Frame()->dockWidgetArea(top), Qt::RightDockWidgetArea);
      EXPECT_EQ(Frame()->dockWidgetArea(below), Qt::RightDockWidgetArea);
      EXPECT_FALSE(top->isFloating() || below->isFloating());
      EXPECT_GE(below->geometry().top(), top->geometry().bottom()) << "the world browser below the properties";
      EXPECT_EQ(below->geometry().left(), top->geometry().left());
    }
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
}

TEST_F(InfoPanels, TheAttributesPanelOpensOnItsStoredTab) {
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    WritePanelPlacements({1, kDockRight, {0, 100, 0, 100}, tab}, {1, kDockRight, {0, 100, 0, 100}, 0});
    StartWithScene();
    TAttributes& attributes = *app_->AttributesPanel;
    EXPECT_EQ(attributes.Widget()->windowTitle(), "Attributs");
    EXPECT_EQ(app_->PropertiesPanel->FloatSize(), (PanelSize{TAttributes::kWidth, TAttributes::kHeight}));
    ASSERT_TRUE(gui::Find<TTabControl>(attributes, TAttributes::kTabsId));
    QTabBar* tabs = attributes.Tabs()->Bar();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Aspect");
    EXPECT_EQ(tabs->tabText(1), "Numerics");
    EXPECT_EQ(tabs->currentIndex(), tab);
    EXPECT_EQ(attributes.CurrentTab(), tab);
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
}

// A selection change reaches the panel through its change bit: the idle
// refresh shows the new object, and typing in the panel renames it.
TEST_F(InfoPanels, TheAttributesPanelFollowsTheSelectionAtTheRefresh) {
  StartWithScene();
  Window().SendCommand(1000);
  gui::Pump();
  TAttributes& attributes = *app_->AttributesPanel;
  ASSERT_TRUE(attributes.HasWindow());
  EXPECT_FALSE(attributes.Control(TAttributes::kTypeId)->isVisible());
  Window().CmCreateSphere();
  Window().RefreshToolWindows();
  gui::Pump();
  auto* type = qobject_cast<QLabel*>(attributes.Control(TAttributes::kTypeId));
  ASSERT_TRUE(type && type->isVisible());
  EXPECT_EQ(type->text().toStdString(), "Sphere (1)");
  gui::Type(attributes.Control(TAttributes::kNameId), "2");
  EXPECT_EQ(std::string(Window().SelectedObjects->At(0)->name).back(), '2');
  Window().Scene.modified = 0;
  ASSERT_TRUE(app_->CanClose());
  app_.reset();
}

// What the panels are at exit is what the next run makes them from: shown
// or hidden, edge or floating, where, and the attributes tab.
TEST_F(InfoPanels, ThePanelsPlacementsAndTabGoThroughTheSettings) {
  StartWithScene();
  Window().SendCommand(1000);  // a first start made them hidden
  gui::Pump();
  ASSERT_TRUE(app_->InformationPanelsShown());
  app_->AttributesPanel->SetCurrentTab(1);
  // The world browser floats at a point of the screen, with a size of its own.
  app_->Harbor()->Move(*app_->WorldBrowserPanel, kSiteFloating, QPoint(300, 200));
  app_->WorldBrowserPanel->Layout(kSiteFloating, PanelSize{150, 320});
  gui::Pump();
  // The panel's size at its dock's corner, where the harbour puts it back.
  const auto placedRect = [](const QDockWidget* dock, const QWidget* panel) {
    const QPoint corner = dock->isWindow() ? dock->frameGeometry().topLeft() : dock->mapToGlobal(QPoint(0, 0));
    return ScreenRect{corner.x(), corner.y(), corner.x() + panel->width(), corner.y() + panel->height()};
  };
  const ScreenRect propertiesRect = placedRect(app_->PropertiesPanel->Dock(), app_->AttributesPanel->Widget());
  const ScreenRect browserRect = placedRect(app_->WorldBrowserPanel->Dock(), app_->ObjectList->Widget());
  const QRect browserPanel = GlobalRect(app_->ObjectList->Widget());
  EXPECT_EQ(browserPanel.size(), QSize(150, 320));
  ASSERT_TRUE(app_->CanClose());
  app_.reset();

  SettingsRecord written = WrittenSettings();
  EXPECT_EQ(written.properties, (PanelPlacement{1, kDockRight, propertiesRect, 1}));
  EXPECT_EQ(written.worldBrowser, (PanelPlacement{1, kDockNone, browserRect, 0}));

  // The next run: read into the stored placements, made from them.
  StartWithScene();
  EXPECT_EQ(AppDefaults().properties, written.properties);
  EXPECT_EQ(AppDefaults().worldBrowser, written.worldBrowser);
  EXPECT_TRUE(app_->InformationPanelsShown());
  EXPECT_EQ(app_->AttributesPanel->CurrentTab(), 1);
  EXPECT_EQ(Frame()->dockWidgetArea(app_->PropertiesPanel->Dock()), Qt::RightDockWidgetArea);
  EXPECT_TRUE(app_->WorldBrowserPanel->Dock()->isFloating());
  EXPECT_EQ(GlobalRect(app_->ObjectList->Widget()), browserPanel) << "at its point, with its size";
  // Hidden at exit: the next run's reading gives its default placement.
  Window().SendCommand(1000);
  ASSERT_FALSE(app_->InformationPanelsShown());
  ASSERT_TRUE(app_->CanClose());
  app_.reset();
  written = WrittenSettings();
  EXPECT_EQ(written.properties, HiddenPanelDefault());
  EXPECT_EQ(written.worldBrowser, HiddenPanelDefault());

  // A run that never makes the panels writes what it read.
  app_.emplace(CommandLine());
  ASSERT_TRUE(app_->Start());
  AppDefaults().properties = {1, kDockLeft, {1, 2, 3, 4}, 1};
  ASSERT_TRUE(app_->CanClose());
  app_.reset();
  EXPECT_EQ(WrittenSettings().properties, (PanelPlacement{1, kDockLeft, {1, 2, 3, 4}, 1}));
}

TEST_F(InfoPanels, TheBarCommandsTakeTheBarsOutOfTheHarbourAndBack) {
  StartWithScene();
  struct Case {
    int id;
    QDockWidget* bar;
    Qt::DockWidgetArea edge;
  } cases[] = {{5019, app_->ControlBar, Qt::TopDockWidgetArea}, {2001, app_->ObjectToolbar, Qt::LeftDockWidgetArea}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QDockWidget* other = c.bar == app_->ControlBar ? app_->ObjectToolbar : app_->ControlBar;
    Window().SendCommand(c.id);
    EXPECT_FALSE(app_->Harbor()->Contains(c.bar));
    EXPECT_TRUE(c.bar->isHidden());
    EXPECT_FALSE(Checked(*app_, c.id));
    EXPECT_TRUE(app_->Harbor()->Contains(other)) << "the other bar stays";
    // A bar the user floated comes back at its edge.
    Window().SendCommand(c.id);
    EXPECT_TRUE(app_->Harbor()->Contains(c.bar));
    EXPECT_FALSE(c.bar->isHidden());
    EXPECT_FALSE(c.bar->isFloating());
    EXPECT_EQ(Frame()->dockWidgetArea(c.bar), c.edge);
    EXPECT_TRUE(Checked(*app_, c.id));
  }
  ASSERT_TRUE(app_->CanClose());
}

// Fields 16 and 17 at exit: a bar the command took out is written hidden.
TEST_F(InfoPanels, ABarHiddenByItsCommandIsWrittenHidden) {
  StartWithScene();
  Window().SendCommand(5019);
  gui::Pump();
  const QRect objectsRect = GlobalRect(app_->ObjectToolbar);
  ASSERT_TRUE(app_->CanClose());
  const SettingsRecord written = WrittenSettings();
  EXPECT_EQ(written.objectToolbar,
            (BarPlacement{1, kDockLeft,
                          {objectsRect.left(), objectsRect.top(), objectsRect.right() + 1, objectsRect.bottom() + 1}}));
  EXPECT_EQ(written.controlBar.visible, 0);
  EXPECT_EQ(written.controlBar.location, kDockNone);
}

// F7 twice, from either layout the last run left: the main view alone,
// then the four views again, or the other way round; the main camera view
// is the active view after each.
TEST_F(InfoPanels, F7ShowsTheMainViewAloneAndTheFourViewsAgain) {
  for (bool startAlone : {false, true}) {
    SCOPED_TRACE(startAlone);
    SettingsRecord r;
    r.environment = EngineEnvironment();
    r.objectToolbar = {1, kDockLeft, {}};
    r.controlBar = {1, kDockTop, {}};
    r.mainViewGadgetUp = startAlone ? 0 : 1;
    WriteSettingsFile(r);
    StartWithScene();
    TKorChild& window = Window();
    Frame()->activateWindow();
    const auto expectLayout = [&](bool alone) {
      for (int i = 1; i < 4; ++i) EXPECT_EQ(window.Views[i]->Widget()->isVisible(), !alone) << i;
      EXPECT_TRUE(window.Views[0]->Widget()->isVisible());
      EXPECT_EQ(app_->MainViewOnly(), alone);
      EXPECT_EQ(Checked(*app_, 130), alone);
      // The main view's drawing area fills the window alone, half of it else.
      const int right = window.Views[0]->GetDrawRect().right, width = window.Widget()->width();
      EXPECT_EQ(right > width * 0.7, alone) << right << " of " << width;
    };
    expectLayout(startAlone);
    for (bool alone : {!startAlone, startAlone}) {
      SCOPED_TRACE(alone);
      for (int i = 0; i < 4; ++i) window.Views[i]->Active = i == 2;  // the front view was active
      gui::Key(Frame(), Qt::Key_F7);
      gui::Pump();
      expectLayout(alone);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(window.Views[i]->Active, i == 0) << i;
    }
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
}

// A press or a double click on a docked panel's title bar does nothing
// while the preference locks the panels; the preference is read at each.
TEST_F(InfoPanels, TheLockRefusesTheTitleBarWhileThePreferenceIsSet) {
  StartWithScene();
  Window().SendCommand(1000);
  gui::Pump();
  QDockWidget* dock = app_->PropertiesPanel->Dock();
  const auto send = [dock](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, dock->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(dock, &event);
  };
  // Each floats a free panel: a double click on the title, or a drag from it.
  struct Case {
    const char* gesture;
    bool drag;
    bool locked;
  } cases[] = {{"double click", false, true}, {"double click", false, false},
               {"drag", true, true},          {"drag", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gesture) + (c.locked ? " locked" : " free"));
    app_->Harbor()->Insert(*app_->PropertiesPanel, kSiteRight);
    gui::Pump();
    ASSERT_FALSE(dock->isFloating());
    EngineEnvironment().LockInfoPalettes = c.locked ? 1 : 0;
    const QPointF title(dock->width() / 2.0, 4);
    send(QEvent::MouseButtonPress, title, Qt::LeftButton);
    if (c.drag) {
      send(QEvent::MouseMove, title + QPointF(-150, 120), Qt::LeftButton);
    } else {
      send(QEvent::MouseButtonDblClick, title, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, c.drag ? title + QPointF(-150, 120) : title, Qt::NoButton);
    gui::Pump();
    EXPECT_EQ(dock->isFloating(), !c.locked);
  }
  ASSERT_TRUE(app_->CanClose());
}

// Docked at a side, the world browser is the frame client's height less
// 260 after every resize of the scene window.
TEST_F(InfoPanels, TheWorldBrowserAtASideFollowsTheSceneWindowsHeight) {
  StartWithScene();
  Window().SendCommand(1000);
  Frame()->showNormal();
  for (QSize size : {QSize(900, 700), QSize(800, 560), QSize(1000, 760)}) {
    SCOPED_TRACE(size.height());
    Frame()->resize(size);
    gui::Pump();
    EXPECT_EQ(app_->ObjectList->Widget()->height(), Frame()->centralWidget()->height() - 260);
  }
  ASSERT_TRUE(app_->CanClose());
}

TEST_F(InfoPanels, TheObjectListFollowsTheSceneThroughTheSceneWindow) {
  app_.emplace(CommandLine());
  ASSERT_TRUE(app_->Start());
  EXPECT_FALSE(app_->RefreshToolWindow(0x40)) << "no list yet";
  OpenEmptyScene(*app_);
  ObjectListModel& model = app_->ObjectList->Model();
  const std::size_t rows = model.Rows().Items.size();
  ASSERT_GE(rows, 8u) << "the eight layers at least";
  // The list's refresh rebuilds its rows from the scene.
  model.Rows().Items.clear();
  EXPECT_TRUE(app_->RefreshToolWindow(0x40));
  EXPECT_EQ(model.Rows().Items.size(), rows);
  // And so does the scene window's call when its selection changes.
  auto* sphere = new Sph(0);
  {
    TEnableDrawMainThread parked;
    ASSERT_TRUE(Window().AddObject(sphere, -1, -1));
  }
  model.Rows().Items.clear();
  Window().SelectOnly(sphere);
  const auto& items = model.Rows().Items;
  EXPECT_GT(items.size(), rows);
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [sphere](const TListItem& row) { return row.ObjectOf() == sphere; }))
      << "the selected object's row shows";
  Window().Scene.modified = 0;
  ASSERT_TRUE(app_->CanClose());
}

// A tool window of the harness, as the atmosphere windows will be: a
// window of its own above the frame.
class HarnessToolWindow final : public TWindow {
 public:
  explicit HarnessToolWindow(TWindow* parent) : TWindow(parent) {}

 protected:
  QWidget* MakeWidget(QWidget*) override {
    auto* widget = new QWidget(KorApp()->MainFrame()->Frame(), Qt::Tool);
    widget->resize(200, 150);
    return widget;
  }
};

// The fog-and-haze, sky-and-clouds and sun-and-light commands: made once,
// raised when open, made again after a close; the atmosphere windows
// snapshot the scene each time they open (the time line's own tests cover it).
TEST_F(InfoPanels, AToolWindowIsMadeOnceAndEachOpeningOfAnAtmosphereWindowSnapshots) {
  StartWithScene();
  TKorChild& window = Window();
  struct Case {
    int id;
    void (TKorChild::*open)();
    TWindow* TKorApp::*slot;
    bool snapshots;
  } cases[] = {
      {10080, &TKorChild::CmFogAndHaze, &TKorApp::FogAndHazeWindow, true},
      {10283, &TKorChild::CmSkyAndClouds, &TKorApp::SkyAndCloudsWindow, true},
      {10376, &TKorChild::CmSunAndLight, &TKorApp::LightAndSunWindow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The snapshot holds the scene as it was at the opening; the time line takes none.
    const auto ExpectSnapshotOf = [&](float viewScale) {
      if (c.snapshots) {
        EXPECT_EQ(window.UndoScene.viewScale, viewScale);
      } else {
        EXPECT_FALSE(window.UndoAvailable);
      }
    };
    int made = 0;
    TKorChild::ToolWindowMakerFor(c.id) = [&made](TKorChild& owner) -> TWindow* {
      ++made;
      return new HarnessToolWindow(&owner);
    };
    // Bound: the application sets the three atmosphere windows' makers.
    TCommandEnabler enabler(c.id);
    window.EnableCommand(enabler);
    EXPECT_EQ(enabler.Enabled(), c.id == 10283 || c.id == 10376 || c.id == 10080);

    window.DiscardUndo();
    window.Scene.viewScale = 3;
    (window.*c.open)();
    TWindow* tool = (*app_).*c.slot;
    ASSERT_TRUE(tool && tool->HasWindow());
    EXPECT_TRUE(tool->Widget()->isVisible());
    EXPECT_EQ(window.UndoAvailable, c.snapshots);
    ExpectSnapshotOf(3);
    // Open: raised where it is, no new snapshot.
    tool->Widget()->move(40, 50);
    window.Scene.viewScale = 5;
    const WindowHandle handle = tool->Handle();
    (window.*c.open)();
    EXPECT_EQ((*app_).*c.slot, tool);
    EXPECT_EQ(tool->Handle(), handle);
    EXPECT_EQ(tool->Widget()->pos(), QPoint(40, 50));
    ExpectSnapshotOf(3);
    // Closed: the kept object makes a new window and snapshots again.
    tool->DestroyWindow();
    gui::Pump();
    window.Scene.viewScale = 7;
    (window.*c.open)();
    EXPECT_EQ((*app_).*c.slot, tool);
    EXPECT_TRUE(tool->HasWindow());
    EXPECT_NE(tool->Handle(), handle);
    ExpectSnapshotOf(7);
    EXPECT_EQ(made, 1);
    TKorChild::ToolWindowMakerFor(c.id) = nullptr;
  }
  window.Scene.modified = 0;
  ASSERT_TRUE(app_->CanClose());
}

// F11 opens the program's time line: made once by the application, kept as
// TimeLine and refreshed by the scene window's time-line bit.
TEST_F(InfoPanels, DisplayTimelineOpensTheTimeLineThatTheTimeLineBitRefreshes) {
  StartWithScene();
  TKorChild& window = Window();
  TCommandEnabler enabler(2121);
  window.EnableCommand(enabler);
  EXPECT_TRUE(enabler.Enabled());
  // No camera key: the time line opens the wizard first; Cancel ends it.
  gui::OnNextModal([](QWidget* page) { gui::Click(page->findChild<QWidget*>("2")); });
  window.SendCommand(2121);
  ASSERT_TRUE(app_->TimeLine);
  ASSERT_TRUE(app_->TimeLine->HasWindow());
  EXPECT_TRUE(app_->TimeLine->Widget()->isWindow());
  EXPECT_TRUE(app_->TimeLine->Rows().Items.empty());
  auto* camera = new TCamera(nullptr);
  {
    TEnableDrawMainThread parked;
    ASSERT_TRUE(window.AddObject(camera, -1, 5));
  }
  camera->SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, 2, true);
  window.NotifyChange(21);
  window.RefreshToolWindows();
  EXPECT_FALSE(app_->TimeLine->Rows().Items.empty());
  EXPECT_EQ(app_->TimeLine->KeyTimes().back(), 2);
  // Its window is outside the frame's key filter: Delete on the ruler deletes
  // the key there, not the selected camera.
  window.SetObjectSelected(camera, true);
  const int objects = window.Scene.objects->Count();
  QWidget* ruler = gui::Find(*app_->TimeLine, TTimeLine::kIdRuler);
  ruler->setFocus();
  app_->TimeLine->SendCommand(TTimeLine::kIdEnd);
  gui::Key(ruler, Qt::Key_Delete);
  EXPECT_EQ(window.Scene.objects->Count(), objects);
  EXPECT_EQ(app_->TimeLine->KeyTimes(), std::vector<float>{0});
  // "Hide all but this layer" from the time line's menu keeps its row's layer.
  camera->SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, 2, true);
  app_->TimeLine->Refresh();
  auto* list = gui::Find<TOwnerDrawList>(*app_->TimeLine, TTimeLine::kIdList);
  const QPoint row(20, 5);
  QMouseEvent release(QEvent::MouseButtonRelease, row, list->viewport()->mapToGlobal(row), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  EXPECT_EQ(app_->TimeLine->PopupRow(), 0);
  QAction* hide = nullptr;
  for (QMenu* menu : list->findChildren<QMenu*>())
    for (QAction* action : menu->actions())
      if (action->data().toInt() == 2032) hide = action;
  ASSERT_TRUE(hide);
  ASSERT_TRUE(hide->isEnabled());
  hide->trigger();
  for (int layer = 0; layer < 8; ++layer) EXPECT_EQ(window.Scene.layerStatus[layer], layer == 5 ? 2 : 0) << layer;
  EXPECT_EQ(window.Scene.activeLayer, 5);
  window.Scene.modified = 0;
  ASSERT_TRUE(app_->CanClose());
}

TEST_F(InfoPanels, TheDisplayItemsHintWhatTheyDo) {
  app_.emplace(CommandLine());
  ASSERT_TRUE(app_->Start());
  const std::pair<int, const char*> hints[] = {
      {5019, "Hides (or displays) the top toolbar."},
      {2001, "Hides (or displays) the left toolbar."},
      {1000, "Hides (or displays) the object information panels on the right side of the interface."},
      {130, "Enlarges the main view so that it fills up all of the interface, or reverts to the 4 views display."},
  };
  for (const auto& [id, hint] : hints) {
    TMenu* menu = app_->MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id)) << id;
    EXPECT_EQ(menu->Item(id)->statusTip(), hint) << id;
  }
  ASSERT_TRUE(app_->CanClose());
}

// For a person to look at: both panels docked, the world browser showing
// a group, a locked and a hidden layer, with the rename box open.
TEST_F(InfoPanels, ScreenshotOfTheFrameWithBothPanels) {
  StartWithScene();
  Window().SendCommand(1000);
  Frame()->showNormal();
  Frame()->resize(1000, 720);
  const auto named = [](const char* name) {
    auto* sphere = new Sph(0);
    sphere->SetName(name);
    return sphere;
  };
  BasicObject* renamed = named("Boulder");
  {
    TEnableDrawMainThread parked;
    TKorChild& window = Window();
    ObjectsList children;
    children.Add(named("Pine"));
    children.Add(named("Birch"));
    auto* group = new Group(&children);
    group->SetName("Trees");
    group->SetDroppedDown(true);
    window.AddObject(group, -1, 0);
    window.AddObject(renamed, -1, 0);
    window.AddObject(named("Rock"), -1, 1);
    window.AddObject(named("Cloud"), -1, 2);
    window.Scene.SetLayerStatus(1, 1);
    window.Scene.SetLayerStatus(2, 0);
    window.NotifyChange(19);
  }
  app_->IdleAction(0);
  gui::Pump();
  auto* list = static_cast<TListOfObjects*>(app_->ObjectList);
  const std::vector<TListItem>& rows = list->Model().Rows().Items;
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const TListItem& r) { return r.ObjectOf() == renamed; });
  ASSERT_NE(row, rows.end());
  QWidget* viewport = list->List()->viewport();
  const QRect r = list->List()->ItemRect(static_cast<int>(row - rows.begin()));
  const QPoint name(r.left() + 15 * (row->GetLevel() + 1) + 6, r.center().y());
  for (int click = 0; click < 2; ++click)
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, name, viewport->mapToGlobal(name), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
      gui::Pump();
    }
  gui::Clock().Advance(TListOfObjects::kRenameDelayMs);
  ASSERT_NE(list->RenameBox(), nullptr);
  gui::Type(list->RenameBox()->Edit(), "Boulders");
  gui::Pump();
  EXPECT_FALSE(gui::Screenshot(Frame(), "frame_with_panels").empty());
  list->ClearSelection();
  Window().Scene.modified = 0;
  ASSERT_TRUE(app_->CanClose());
}

}  // namespace
