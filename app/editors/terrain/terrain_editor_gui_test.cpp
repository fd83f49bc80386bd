/*
 * Drives the real editor window by mouse, keys and control ids, then checks the working copy, the
 * map view, the ruler and the scene. Each test hands Run() a callback that works while the modal
 * window is open and has to close it, usually with button 1 (OK) or 2 (Cancel). The expected
 * terrains come from the same algorithms run without a window, the other values from small ramps
 * that can be worked out by hand. Settings, view and colours are shared by the whole process, so
 * the fixture sets them before each test and restores them after it.
 */
#include "app/editors/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest/QTest>
#include <functional>
#include <string>

#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/terrain/altitude_filter_dialog.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/terrain_editor_pages.h"
#include "app/editors/terrain/fractal_options_dialog.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/group.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"

namespace {

// A relief with every altitude of its own: x + 3 y + 10.
void Ramp(Terrain& t) {
  // Writes from -1 to size + 1, so the rim outside the grid is filled too; max(0, ...) gives the
  // rim below 0 the value of the cell beside it. On 64 x 64 the last cell (63, 63) gets 63 + 189 +
  // 10 = 262.
  t.Lock();
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) t.SetAltitude(x, y, std::max(0, x) + 3 * std::max(0, y) + 10);
  t.Unlock();
  t.PrepareClusters();
}


// A missing control, or one that is neither label nor edit, gives an empty text, so the comparison
// fails and the test does not crash.
std::string Text(const TWindow& dialog, int id) {
  QWidget* w = gui::Find(dialog, id);
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
  return {};
}

// Gives each test the same starting settings, whatever ran before it, and the helpers that open
// the editor.
class TerrainEditor : public ::testing::Test {
 protected:
  // The settings are copied before the body below changes them, and the destructor puts the copy
  // back.
  TerrainEditor() : saved_(EngineEnvironment()) {
    InitNoise();
    ResetTerrainMapView();
    ResetMapAltitudeColors();
    ResetFractalAmplitudes();
    TerrainAltitudeFilter() = FiltreNumerique();
    NoiseDistributionFilter() = FiltreNumerique();
    TEnvironment& env = EngineEnvironment();
    env.TerrainMapShaded = 1;
    // The stroke test builds its windowless brush from these same values, so editor and
    // expectation cannot drift apart.
    env.BrushRadius = 6;
    env.BrushValue = 50;
    env.BrushStrength = 0.3f;
    env.BrushMode = kBrushRaise;
    // The editor opens on page 1, which lets tests check that pages 0 and 2 get their windows only
    // when shown.
    env.TerrainEditorPage = 1;
  }
  ~TerrainEditor() override {
    EngineEnvironment() = saved_;
    ResetMapAltitudeColors();
    ResetTerrainMapView();
    // The filter test leaves its halving curve here; later tests must not inherit it.
    LastAltitudeFilter() = FiltreNumerique();
    ResetFractalAmplitudes();
  }

  // Runs the editor; drive sees it open.
  int Run(TDialogPrinc& editor, std::function<void()> drive) {
    // Queued first, because Execute() blocks until the window closes. A callback that does not
    // close it would leave the test hanging.
    gui::OnNextModal([drive = std::move(drive)](QWidget*) { drive(); });
    return editor.Execute();
  }

  // The editor on a ramp of w x h; drive sees it open.
  void EditRamp(int w, int h, const std::function<void(TDialogPrinc&)>& drive) {
    // The terrain and the editor are locals that outlive the modal run, so the callback may use
    // both, but must not keep them.
    Terrain terrain(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    Ramp(terrain);
    TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
    Run(editor, [&] { drive(editor); });
  }

  TEnvironment saved_;
  SceneDocument document_;
};

// The client point of a picture point of the map.
QPoint On(int x, int y) { return {x + TAffichageCarte::kFrame, y + TAffichageCarte::kFrame}; }

// Zoom is cells per pixel and the label its inverse, so 2 reads 50%. For 64 x 128 the longer side
// gives 128 / 256 = 0.5, and the scroll across is (64 - 256 x 0.5) / 2 = -32. The longer side fits
// exactly, hence no scroll bars.
TEST_F(TerrainEditor, OpensCentredWithItsLabelsAndBothMapTypes) {
  struct Case {
    int w, h;
    float zoom;
    int scrollX, scrollY;
    bool hbar, vbar;
    const char* zoomText;
  } cases[] = {
      {512, 256, 2, 0, -128, false, false, "50%"},  // the whole terrain in view
      {64, 128, 0.5f, -32, 0, false, false, "200%"},
      {256, 256, 1, 0, 0, false, false, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EditRamp(c.w, c.h, [&](TDialogPrinc& editor) {
      const TerrainMapViewRecord& view = TerrainMapView();
      EXPECT_FLOAT_EQ(view.Zoom, c.zoom);
      EXPECT_EQ(view.ScrollX, c.scrollX);
      EXPECT_EQ(view.ScrollY, c.scrollY);
      // The picture's 256 pixels and a frame of 3 on each side.
      EXPECT_EQ(editor.Map()->width(), 262);
      EXPECT_EQ(editor.Map()->PictureW(), 256);
      EXPECT_EQ(Text(editor, 103), std::to_string(c.w) + "x" + std::to_string(c.h));
      EXPECT_EQ(Text(editor, 10446), c.zoomText);
      EXPECT_EQ(gui::Find(editor, 10473)->isVisible(), c.hbar);
      EXPECT_EQ(gui::Find(editor, 10474)->isVisible(), c.vbar);
      EXPECT_FALSE(gui::Find(editor, 108)->isEnabled());
      EXPECT_TRUE(gui::Find<QRadioButton>(editor, 10436)->isChecked());
      EXPECT_EQ(editor.Tabs()->GetSel(), 1);  // the page shown last
      ASSERT_TRUE(editor.Page(1) && editor.Page(1)->HasWindow());
      EXPECT_TRUE(editor.Page(1)->Widget()->isVisible());
      EXPECT_FALSE(editor.Page(0)->HasWindow());  // made when first shown
      // Cancel ends the modal run; without it Execute() would not return.
      gui::Click(gui::Find(editor, 2));
    });
  }

  // A clip, both map types: the picture is black below the clip.
  Terrain terrain(128, 128, 0);
  Ramp(terrain);
  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  Run(editor, [&] {
    gui::Find<QLineEdit>(editor, 10389)->setText("2");  // 2 / 0.04 = 50 steps
    EXPECT_EQ(editor.Working()->clipAltitude, 50);
    EXPECT_EQ(static_cast<THSlider*>(gui::Find(editor, 10366))->value(), 50);
    for (auto [id, name] : {std::pair{10435, "terrain_editor_altitude"}, std::pair{10436, "terrain_editor_shaded"}}) {
      gui::Click(gui::Find(editor, id));
      EXPECT_EQ(EngineEnvironment().TerrainMapShaded, id == 10436 ? 1 : 0);
      gui::Pump();
      // Forces the paint now, so that the picture and the ruler read below show the map type just
      // clicked.
      editor.Widget()->repaint();
      // Cell (0, 0) (altitude 10) shows at the bottom-left pixel: black.
      const TerrainMapPicture& picture = editor.Map()->MapPicture();
      EXPECT_EQ(picture.At(0, picture.H()), 0);
      EXPECT_NE(picture.At(255, 0), 0);
      // The ruler's first column is black, its last coloured.
      const QImage& ruler = editor.Ruler()->Picture();
      EXPECT_EQ(ruler.pixel(6, ruler.height() / 2), qRgb(0, 0, 0));
      EXPECT_NE(ruler.pixel(ruler.width() - 10, ruler.height() / 2), qRgb(0, 0, 0));
      gui::Screenshot(editor.Widget(), name);
    }
    // The slider moves the clip and rewrites the edit.
    auto* slider = static_cast<THSlider*>(gui::Find(editor, 10366));
    slider->setSliderPosition(75);
    // Together with the line above this acts like a drag of the handle: the action is what tells
    // the editor of a move. 75 steps x 0.04 read 3.00.
    slider->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(editor.Working()->clipAltitude, 75);
    EXPECT_EQ(Text(editor, 10389), "3.00");
    // "2000" would wrap in 16 bits: held to the maximum.
    gui::Find<QLineEdit>(editor, 10389)->setText("2000");
    // The maximum here is 127 + 381 + 10 = 518, far below the 50000 steps that were typed.
    EXPECT_EQ(editor.Working()->clipAltitude, editor.Working()->maxAltitude);
    gui::Click(gui::Find(editor, 2));
  });
  EXPECT_EQ(terrain.clipAltitude, 0);  // cancelled
}

TEST_F(TerrainEditor, AStrokePaintsAsTheBrushDoesAndLeavingErasesTheCircle) {
  Terrain terrain(128, 128, 0);
  Ramp(terrain);
  const std::vector<int> before = AllAltitudes(terrain);
  // The same stroke without the window.
  Terrain expected(128, 128, 0);
  expected = terrain;
  // At the press of the button the editor's stroke start and undo snapshot both equal the
  // untouched terrain, so these two do as well.
  Terrain start(128, 128, 0), undo(128, 128, 0);
  start = terrain;
  undo = terrain;
  const TEnvironment& env = EngineEnvironment();
  const std::vector<std::uint8_t> profile = BuildBrushProfile(env.BrushRadius, env.BrushStrength);
  BrushStroke stroke;
  stroke.Begin(128, 128);
  const BrushStroke::Brush brush{&expected, &start, &undo, &profile, env.BrushRadius, env.BrushMode,
                                 BrushStrengthFactor(env.BrushMode, env.BrushValue, 0.04f, expected.maxAltitude)};
  // Zoom 0.5, scroll 0: picture (x, y) is cell (x / 2, (256 - y) / 2).
  stroke.Move(brush, 30, 60, 30, 60);
  // Picture point (140, 156) is cell (70, 50), as (60, 136) was cell (30, 60). The band runs back
  // to the press, as it does for the mouse move below.
  stroke.Move(brush, 70, 50, 30, 60);

  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  Run(editor, [&] {
    TAffichageCarte* map = editor.Map();
    // Moves without a button first: the circle has to show before any stroke.
    gui::MouseMove(map, On(60, 136));
    EXPECT_TRUE(map->CircleShown());
    QTest::mousePress(map, Qt::LeftButton, {}, On(60, 136));
    gui::MouseMove(map, On(140, 156), Qt::LeftButton);
    QTest::mouseRelease(map, Qt::LeftButton, {}, On(140, 156));
    // Compares all altitudes, so a wrong cell, a missed band or a second application of the brush
    // would show.
    EXPECT_EQ(AllAltitudes(*editor.Working()), AllAltitudes(expected));
    EXPECT_NE(AllAltitudes(*editor.Working()), before);
    EXPECT_TRUE(gui::Find(editor, 108)->isEnabled());

    // The circle is painted over the picture, never into it.
    QEvent leave(QEvent::Leave);
    // Sent by hand, since the simulated mouse does not really leave the widget.
    QApplication::sendEvent(map, &leave);
    EXPECT_FALSE(map->CircleShown());
    EXPECT_EQ(map->LastX(), TAffichageCarte::kLastNone);
    const QImage shown = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = map->Picture().convertToFormat(QImage::Format_RGB32);
    // The copy starts at (3, 3) to skip the frame. Both images were brought to one format, so that
    // only their pixels can differ.
    EXPECT_EQ(shown.copy(3, 3, picture.width(), picture.height()), picture);

    // Undo twice returns to the stroke.
    const std::vector<int> painted = AllAltitudes(*editor.Working());
    gui::Click(gui::Find(editor, 108));
    EXPECT_EQ(AllAltitudes(*editor.Working()), before);
    gui::Click(gui::Find(editor, 108));
    // Undo exchanges the terrain with its snapshot, so the second click works as a redo.
    EXPECT_EQ(AllAltitudes(*editor.Working()), painted);
    gui::Click(gui::Find(editor, 2));
  });
  EXPECT_EQ(AllAltitudes(terrain), before);  // Cancel keeps the caller's terrain
}

TEST_F(TerrainEditor, ZoomBarsAndPanningMoveTheView) {
  Terrain terrain(512, 512, 0);
  Ramp(terrain);
  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  Run(editor, [&] {
    TerrainMapViewRecord& view = TerrainMapView();
    ASSERT_FLOAT_EQ(view.Zoom, 2);
    gui::Click(gui::Find(editor, 10459));  // in: the centre stays
    EXPECT_FLOAT_EQ(view.Zoom, 1);
    // The centre cell 256 stays in the middle: 256 pixels now show 256 cells, so the view starts
    // at 256 - 128 = 128.
    EXPECT_EQ(view.ScrollX, 128);
    EXPECT_EQ(view.ScrollY, 128);
    EXPECT_EQ(Text(editor, 10446), "100%");
    auto* hbar = gui::Find<QScrollBar>(editor, 10473);
    auto* vbar = gui::Find<QScrollBar>(editor, 10474);
    EXPECT_TRUE(hbar->isVisible());
    // The bar's range is the terrain's size less the cells in view.
    EXPECT_EQ(hbar->maximum(), 512 - 256);
    EXPECT_EQ(hbar->value(), 128);
    // The view counts from the bottom of the terrain and the vertical bar from its top, hence the
    // subtraction; the same flip makes the bar's minimum a ScrollY of 256 below.
    EXPECT_EQ(vbar->value(), 512 - 128 - 256);
    hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One arrow step moves the view by 8 cells.
    EXPECT_EQ(view.ScrollX, 136);
    vbar->triggerAction(QAbstractSlider::SliderToMinimum);  // the top of the terrain
    EXPECT_EQ(view.ScrollY, 256);

    // Panning drags the terrain with the mouse, held within it.
    TAffichageCarte* map = editor.Map();
    QTest::mousePress(map, Qt::RightButton, {}, On(100, 100));
    EXPECT_TRUE(map->Panning());
    gui::MouseMove(map, On(90, 120), Qt::RightButton);
    // At zoom 1 a drag of 10 pixels to the left moves the view 10 cells to the right, 136 + 10.
    // The 20 pixels downward would give 276, but the view is held at 256.
    EXPECT_EQ(view.ScrollX, 146);
    EXPECT_EQ(view.ScrollY, 256);  // already at the top
    QTest::mouseRelease(map, Qt::RightButton, {}, On(90, 120));
    EXPECT_EQ(map->LastX(), TAffichageCarte::kLastAfterPan);
    // The scroll bar follows the pan.
    EXPECT_EQ(hbar->value(), 146);

    // A zoom past the limits does nothing.
    for (int i = 0; i < 12; ++i) gui::Click(gui::Find(editor, 10459));
    // From 1, ten halvings reach 1 / 1024; the last two clicks are refused.
    EXPECT_FLOAT_EQ(view.Zoom, 1.0f / 1024);
    for (int i = 0; i < 25; ++i) gui::Click(gui::Find(editor, 10458));
    // Twenty doublings lead from 1 / 1024 to 1024, and the five clicks left over change nothing.
    EXPECT_FLOAT_EQ(view.Zoom, 1024);
    gui::Click(gui::Find(editor, 2));
  });
}

TEST_F(TerrainEditor, ResetInvertLowerEdgesAndTheirUndo) {
  Terrain terrain(64, 64, 0);
  Ramp(terrain);
  const int top = terrain.maxAltitude;
  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  Run(editor, [&] {
    Terrain& t = *editor.Working();
    gui::Click(gui::Find(editor, 10234));
    t.Lock();
    // Inverting turns an altitude a into the maximum less a: the lowest cell goes from 10 to 252
    // and the highest, 262, to 0.
    EXPECT_EQ(t.GetAltitude(0, 0), top - 10);
    EXPECT_EQ(t.GetAltitude(63, 63), 0);
    t.Unlock();
    gui::Click(gui::Find(editor, 10489));
    // The flat terrain after a reset has maximum 1, the case in which the ruler goes black with
    // its fixed labels.
    EXPECT_EQ(t.maxAltitude, 1);
    EXPECT_EQ(Text(editor, 10037), "-0.00");
    EXPECT_EQ(Text(editor, 10036), "0.00");
    EXPECT_EQ(editor.Ruler()->Picture().pixel(100, 5), qRgb(0, 0, 0));
    gui::Click(gui::Find(editor, 108));  // back to the inverted terrain
    t.Lock();
    EXPECT_EQ(t.GetAltitude(0, 0), top - 10);
    t.Unlock();
    EXPECT_EQ(Text(editor, 10036), "10.48");  // 262 x 0.04

    Terrain lowered(64, 64, 0);
    lowered = t;
    // The same function run on a copy of the current terrain: the button must do this and nothing
    // else to the altitudes.
    LowerTerrainEdges(&lowered);
    gui::Click(gui::Find(editor, 10342));
    EXPECT_EQ(AllAltitudes(t), AllAltitudes(lowered));
    gui::Click(gui::Find(editor, 2));
  });
}

TEST_F(TerrainEditor, OkPutsTheCopyIntoTheCallersTerrainOrTheScene) {
  // Not in the scene: the caller's terrain takes the edit.
  Terrain loose(32, 32, 0);
  Ramp(loose);
  {
    TDialogPrinc editor(&loose, 10388, document_, nullptr, "TerrainEditor");
    EXPECT_EQ(Run(editor,
                  [&] {
                    // Reset first, so that the edit can be told from the ramp once it arrives in
                    // the caller's terrain.
                    gui::Click(gui::Find(editor, 10489));
                    gui::Click(gui::Find(editor, 1));
                  }),
              kIdOk);
  }
  EXPECT_EQ(loose.maxAltitude, 10);  // the clusters' floor
  // A terrain the scene does not hold is edited in place and not added to the scene.
  EXPECT_EQ(document_.Scene.objects->Count(), 0);

  // In the scene: replaced at its place, selected alone.
  auto* held = new Terrain(32, 32, 3);
  Ramp(*held);
  ASSERT_TRUE(document_.AddObject(held, -1, -1));
  {
    TDialogPrinc editor(held, 10388, document_, nullptr, "TerrainEditor");
    EXPECT_EQ(Run(editor,
                  [&] {
                    gui::Click(gui::Find(editor, 10234));
                    gui::Click(gui::Find(editor, 1));
                  }),
              kIdOk);
  }
  ASSERT_EQ(document_.Scene.objects->Count(), 1);
  auto* placed = dynamic_cast<Terrain*>(document_.Scene.objects->At(0));
  ASSERT_TRUE(placed);
  // Only the address is compared: after OK the copy stands in the old terrain's place, so the old
  // one must not be read.
  EXPECT_NE(placed, held);
  // The copy carries the texture number given to the old terrain's constructor.
  EXPECT_EQ(placed->GetTexture(), 3u);
  ASSERT_EQ(document_.SelectedObjects->Count(), 1);
  EXPECT_EQ(document_.SelectedObjects->At(0), placed);
  placed->Lock();
  // Cell (31, 31) had the ramp's highest altitude, 31 + 93 + 10 = 134.
  EXPECT_EQ(placed->GetAltitude(31, 31), 0);  // inverted
  placed->Unlock();

  // In a group: the edited copy goes to the group's end; Cancel changes nothing.
  auto* group = new Group;
  auto* grouped = new Terrain(16, 16, 0);
  Ramp(*grouped);
  group->Add(grouped, 0xFFFFFFFFu);
  // A second child makes the group's end a different place from its start; with one child the two
  // could not be told apart.
  group->Add(new Terrain(2, 2, 0), 0xFFFFFFFFu);
  ASSERT_TRUE(document_.AddObject(group, -1, -1));
  // Cancel runs first because it keeps the grouped terrain, which the OK round needs again. The
  // button ids are also the results expected of Execute().
  for (int button : {2, 1}) {
    TDialogPrinc editor(grouped, 10388, document_, nullptr, "TerrainEditor");
    EXPECT_EQ(Run(editor,
                  [&] {
                    gui::Click(gui::Find(editor, 10489));
                    gui::Click(gui::Find(editor, button));
                  }),
              button);
    ObjectsList* children = group->GetPointerToList();
    // Still two children: the copy takes the old terrain's place in the count, though not its
    // position.
    ASSERT_EQ(children->Count(), 2);
    if (button == 2) {
      EXPECT_EQ(children->At(0), grouped);
      continue;
    }
    auto* edited = dynamic_cast<Terrain*>(children->At(1));
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, grouped);
    EXPECT_EQ(edited->maxAltitude, 10);  // reset
    // The selection points to the copy inside the group, not to the group.
    EXPECT_EQ(document_.SelectedObjects->At(0), edited);
  }
}

TEST_F(TerrainEditor, FractalOptionsShowGenerateAndCancel) {
  Terrain terrain(64, 64, 0);
  Ramp(terrain);
  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  Run(editor, [&] {
    const std::vector<int> before = AllAltitudes(*editor.Working());
    // Cancelled: the terrain stays as it was.
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Fractal terrain options");
      const char* shown[8] = {"0.20", "0.40", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"};
      for (int k = 0; k < 8; ++k) {
        // Controls carry their id as object name, so they can be found from the bare widget of a
        // modal dialog.
        auto* edit = modal->findChild<QLineEdit*>(QString::number(TParametres::kIdFirstAmplitude + k));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text().toStdString(), shown[k]);
      }
      modal->findChild<QLineEdit*>(QString::number(TParametres::kIdSeed))->setText("321");
      gui::Screenshot(modal, "fractal_terrain_options");
      gui::Click(modal->findChild<QWidget*>("2"));
    });
    // The click returns only when the options dialog has closed, so the callback that drives it
    // had to be queued before.
    gui::Click(gui::Find(editor, 10089));
    EXPECT_EQ(AllAltitudes(*editor.Working()), before);
    EXPECT_EQ(EngineEnvironment().FractalSeed, 321);  // every redraw stores it

    // OK: generated with the typed seed, filtered, averaged with the snapshot.
    Terrain expected(64, 64, 0);
    // Taken before the second dialog, as the terrain from which both the editor and the replay
    // start.
    expected = *editor.Working();
    gui::OnNextModal([&](QWidget* modal) {
      modal->findChild<QLineEdit*>(QString::number(TParametres::kIdSeed))->setText("77");
      modal->findChild<QLineEdit*>(QString::number(TParametres::kIdFirstAmplitude))->setText("10");
      gui::Click(modal->findChild<QWidget*>("1"));
    });
    gui::Click(gui::Find(editor, 10089));
    EXPECT_EQ(FractalAmplitudes()[0], 32000);  // 10 held to 5, x 6400
    // Replays the command without windows in the same order: snapshot, generate with the typed
    // seed, blend with the snapshot. It runs after the dialog because the amplitudes typed there
    // are kept outside the editor.
    TerrainEditorState check(&expected);
    *check.Working() = expected;
    check.EnableUndo(true);
    GenerateFractalTerrain(check.Working(), nullptr, 77);
    check.BlendGeneratedWithSnapshot();
    EXPECT_EQ(AllAltitudes(*editor.Working()), AllAltitudes(*check.Working()));
    EXPECT_EQ(editor.Working()->maxAltitude, check.Working()->maxAltitude);
    EXPECT_TRUE(gui::Find(editor, 108)->isEnabled());
    gui::Click(gui::Find(editor, 2));
  });
}

TEST_F(TerrainEditor, FilterDialogPreviewsAndCancelRestoresByteForByte) {
  // The longer side of the preview is 128 and the other follows in proportion, but never below 1:
  // for 2048 x 4 the height would be 0.25.
  struct Case {
    int w, h, pw, ph;
  } cases[] = {{512, 256, 128, 64}, {64, 64, 128, 128}, {2048, 4, 128, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EditRamp(c.w, c.h, [&](TDialogPrinc& editor) {
      const std::vector<int> before = AllAltitudes(*editor.Working());
      const int maximum = editor.Working()->maxAltitude;
      gui::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle().toStdString(), "Altitude filtering");
        auto* map = modal->findChild<TAffichageCarte*>(QString::number(TFilterAltitudes::kIdMap));
        ASSERT_TRUE(map);
        Terrain* preview = map->GetTerrain();
        EXPECT_EQ(preview->width, c.pw);
        EXPECT_EQ(preview->height, c.ph);
        // 128 pixels of picture and the frame of 3 on each side.
        EXPECT_EQ(map->width(), 134);
        // Its own view, centred, whatever the editor's scroll.
        EXPECT_FLOAT_EQ(map->View().Zoom, 1);
        // A lower preview is centred with a negative scroll: height 64 gives -32, and height 1
        // gives -63, since the division drops the half.
        EXPECT_EQ(map->View().ScrollY, c.ph < 128 ? (c.ph - 128) / 2 : 0);
        // A filter that halves every altitude, then Preview, then Cancel.
        FiltreNumerique half;
        half.Flush();
        FILTRE key;
        // The single key maps 10000 to 5000, half of its input.
        key.point = {10000, 5000};
        half.Add(key);
        half.identity = 0;
        LastAltitudeFilter() = half;
        // The button's change notice: the reduced terrain shows the curve at once.
        auto* button = modal->findChild<TBoutonFiltreNumerique*>(QString::number(TFilterAltitudes::kIdFilter));
        ASSERT_TRUE(button);
        button->Refresh();
        // Read before the notice, so that the change it causes can be measured. On a ramp the last
        // altitude is the highest one.
        const int unfiltered = InnerAltitudes(*preview).back();
        button->EditorChanged();
        // One step of tolerance for rounding when halving.
        EXPECT_NEAR(InnerAltitudes(*preview).back(), unfiltered / 2, 1);
        gui::Click(modal->findChild<QWidget*>(QString::number(TFilterAltitudes::kIdPreview)));
        // Until Preview is clicked only the small terrain shows the filter; now the working copy
        // is changed as well.
        EXPECT_NE(AllAltitudes(*editor.Working()), before);
        editor.Working()->Lock();
        const int last = editor.Working()->GetAltitude(c.w - 1, c.h - 1);
        editor.Working()->Unlock();
        // The last cell held the maximum: 2047 + 9 + 10 = 2066 for 2048 x 4, so about 1033 after
        // the filter.
        EXPECT_NEAR(last, maximum / 2, 1);
        if (c.w == 512) gui::Screenshot(modal, "altitude_filtering");
        gui::Click(modal->findChild<QWidget*>("2"));
      });
      gui::Click(gui::Find(editor, 1112));
      // Cancel in the filter dialog takes back even a preview that had reached the working copy.
      EXPECT_EQ(AllAltitudes(*editor.Working()), before);
      gui::Click(gui::Find(editor, 2));
    });
  }
}

}  // namespace

namespace {

TEST_F(TerrainEditor, TheMapColoursButtonRecoloursTheMapAndARefusedCopyNeverOpens) {
  // The altitude map takes its colours straight from the table, so the exact colour can be
  // expected in the palette.
  EngineEnvironment().TerrainMapShaded = 0;
  EditRamp(64, 64, [&](TDialogPrinc& editor) {
    auto* button = gui::Find<TBoutonTableDeCouleurs>(editor, TDialogPrinc::kIdMapColours);
    ASSERT_TRUE(button);
    TableDeCouleurs& colours = MapAltitudeColors();
    for (int i = 0; i < colours.GetItemsInContainer(); ++i) {
      VALCLR key = colours.At(i);
      key.colour.r = 200;
      key.colour.g = 10;
      key.colour.b = 20;
      // Each key is taken out and put back at its own index, so the count and the order stay the
      // same while the loop runs. Only the colour changes, not the key's place in the scale.
      colours.Detach(i);
      colours.AddAt(key, i);
    }
    button->EditorChanged();  // the refresh command
    // Opaque red 200 (c8), green 10 (0a) and blue 20 (14).
    EXPECT_EQ(editor.Map()->MapPicture().Palette()[255], 0xffc80a14u);
    EXPECT_EQ(editor.Ruler()->Picture().pixel(editor.Ruler()->Picture().width() - 10, 9), qRgb(200, 10, 20));
    gui::Click(gui::Find(editor, 2));
  });

  // A terrain whose grid memory refused: nothing opens, the caller keeps it.
  Terrain gridless(16, 16, 0);
  // An empty block stands for an allocation that failed.
  gridless.block = MemoryBlock();
  TDialogPrinc editor(&gridless, 10388, document_, nullptr, "TerrainEditor");
  // No callback is queued for a modal window: Execute() has to return at once without opening one.
  EXPECT_EQ(editor.Execute(), kIdCancel);
  EXPECT_FALSE(editor.HasWindow());
}

}  // namespace

namespace {

TEST_F(TerrainEditor, TabsShowTheirPagesAndAPagesEscapeCancelsTheEditor) {
  Terrain terrain(32, 32, 0);
  TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
  const int result = Run(editor, [&] {
    QTabBar* tabs = editor.Tabs()->Bar();
    // The area inside the tab control, worked out as the editor does it, where each page must lie.
    const QRect area = editor.Tabs()->AdjustRect(false, editor.Tabs()->geometry());
    for (int tab : {2, 0}) {
      // A real click on the tab, so the change travels through the notification and not by a
      // direct call.
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
      EXPECT_EQ(EngineEnvironment().TerrainEditorPage, tab);
      ASSERT_TRUE(editor.Page(tab)->HasWindow());
      EXPECT_TRUE(editor.Page(tab)->Widget()->isVisible());
      EXPECT_EQ(editor.Page(tab)->Widget()->geometry(), area);
      // Page 1 was shown at the opening: it keeps its window and is only hidden.
      EXPECT_FALSE(editor.Page(1)->Widget()->isVisible());
    }
    QWidget* page = editor.Page(0)->Widget();
    page->setFocus();
    // The key goes to the page, not to the editor. It must still close the whole editor, or the
    // modal run would not end.
    gui::Key(page, Qt::Key_Escape);
  });
  EXPECT_EQ(result, kIdCancel);
  // The page shown last is remembered even when the edit is cancelled.
  EXPECT_EQ(EngineEnvironment().TerrainEditorPage, 0);
}

}  // namespace
