// The terrain editor's presets, sizes, picture exchange and Add function,
// driven by id with their dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/terrain_add_function_dialog.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/editors/terrain/terrain_resize_dialog.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/clipboard.h"
#include "app/platform/controls.h"
#include "app/platform/window_handle.h"
#include "app/scene/picture_by_path.h"
#include "app/scenewindow/scene_document.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_save.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/testdata/settings_files.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/scripted_answerer.h"
#include "app/test_support/test_clock.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/noise_tables.h"

namespace terrain_presets_test {

namespace fs = std::filesystem;

// Locks and unlocks around a single read, so the terrain is not left locked while the editor works
// between two checks.
int Cell(Terrain& t, int x, int y) {
  t.Lock();
  const int a = t.GetAltitude(x, y);
  t.Unlock();
  return a;
}

// A relief with cells of every size: 300 + 37 x + 11 y.
void Slope(Terrain& t) {
  t.Lock();
  // The loops run past the terrain on each side to fill its border cells too. Column and row -1
  // repeat column and row 0 through std::max. Cell (2, 3) gets 300 + 74 + 33 = 407, and the far
  // corner (32, 16) of a 33 x 17 terrain gets 1660.
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) t.SetAltitude(x, y, 300 + 37 * std::max(x, 0) + 11 * std::max(y, 0));
  t.Unlock();
  t.PrepareClusters();
}

// Finds a control by its decimal id, which is its Qt object name. It serves dialogs that the
// editor opens itself, where a test has only the widget. An id that is not there gives null.
QWidget* In(QWidget* modal, int id) { return modal->findChild<QWidget*>(QString::number(id)); }

// The settings, map view, amplitudes, added function and filters are shared by the whole process.
// The fixture puts them in a known state before each test and restores or resets most of them
// after, so the tests do not depend on their order.
class TerrainPresetsEditor : public ::testing::Test {
 protected:
  TerrainPresetsEditor() : saved_(EngineEnvironment()) {
    InitNoise();
    ResetTerrainMapView();
    ResetFractalAmplitudes();
    ResetAddedFunction();
    TerrainAltitudeFilter() = FiltreNumerique();
    NoiseDistributionFilter() = FiltreNumerique();
    EngineEnvironment().TerrainResampleOption = 1;
    // The Add function test expects to find these two in the dialog as 30.00 and 20.00.
    EngineEnvironment().FunctionOnTerrainValue = 30;
    EngineEnvironment().FunctionOnTerrainScale = 20;
  }
  ~TerrainPresetsEditor() override {
    EngineEnvironment() = saved_;
    ResetTerrainMapView();
    ResetAddedFunction();
    ResetFractalAmplitudes();
    ActiveRuissellement().reset();
  }

  // The editor on a w x h terrain (f fills it); drive sees it open.
  void Edit(int w, int h, void (*f)(Terrain&), const std::function<void(TDialogPrinc&)>& drive) {
    Terrain terrain(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    if (f) f(terrain);
    TDialogPrinc editor(&terrain, 10388, document_, nullptr, "TerrainEditor");
    // The handler has to be registered before Execute, which returns only once the editor is
    // closed. A failed ASSERT inside drive leaves only that lambda, so the click on Cancel still
    // follows and ends the dialog. Checks on the edited terrain belong inside drive, as both
    // terrain and editor are gone when Edit returns.
    gui::OnNextModal([&](QWidget*) {
      drive(editor);
      gui::Click(gui::Find(editor, 2));
    });
    editor.Execute();
  }

  TEnvironment saved_;
  SceneDocument document_;
};

TEST_F(TerrainPresetsEditor, TheResizeDialogReadsItsSidesAndRemembersTheCrop) {
  struct Case {
    const char* typed;
    int side;
  };
  // Sides are held to 4..2048 and fractions are cut: 3 is raised to 4, 5000 lowered to 2048, and
  // 100.9 read as 100. Text that is no number ends at the lower limit.
  for (const Case& c : {Case{"3", 4}, Case{"5000", 2048}, Case{"100.9", 100}, Case{"abc", 4}}) {
    int w = 33, h = 17;
    std::uint8_t mode = 1;
    // The dialog works through these pointers, so its results are read from w, h and mode after
    // Execute.
    TResizeTerrain dialog(nullptr, &w, &h, &mode);
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Resize terrain");
      EXPECT_EQ(gui::Find<QLabel>(dialog, TResizeTerrain::kIdCurrentSize)->text().toStdString(), "33x17");
      EXPECT_EQ(gui::Find<QLineEdit>(dialog, TResizeTerrain::kIdWidth)->text().toStdString(), "33");
      EXPECT_TRUE(gui::Find<QRadioButton>(dialog, TResizeTerrain::kIdResample)->isChecked());
      gui::Find<QLineEdit>(dialog, TResizeTerrain::kIdWidth)->setText(c.typed);
      gui::Find<QLineEdit>(dialog, TResizeTerrain::kIdHeight)->setText(c.typed);
      gui::Click(gui::Find(dialog, TResizeTerrain::kIdCrop));
      if (c.side == 4) gui::Screenshot(modal, "resize_terrain");
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(dialog.Execute(), kIdOk);
    EXPECT_EQ(w, c.side) << c.typed;
    EXPECT_EQ(h, c.side);
    // Crop is stored as 0, resample as 1.
    EXPECT_EQ(mode, 0);
  }
  // Cancel changes nothing, the mode included.
  int w = 33, h = 17;
  std::uint8_t mode = 1;
  TResizeTerrain dialog(nullptr, &w, &h, &mode);
  gui::OnNextModal([&](QWidget*) {
    gui::Find<QLineEdit>(dialog, TResizeTerrain::kIdWidth)->setText("99");
    gui::Click(gui::Find(dialog, TResizeTerrain::kIdCrop));
    gui::Click(gui::Find(dialog, 2));
  });
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  EXPECT_EQ(w, 33);
  EXPECT_EQ(mode, 1);

  // Through the editor's Resize, the crop choice goes into the settings
  // block, and through the settings file to the next run.
  Edit(33, 17, Slope, [&](TDialogPrinc& editor) {
    // Registered while the editor is already open, because the click on Resize below opens the
    // second dialog and does not return before it closes.
    gui::OnNextModal([&](QWidget* modal) {
      static_cast<QLineEdit*>(In(modal, TResizeTerrain::kIdWidth))->setText("40");
      static_cast<QLineEdit*>(In(modal, TResizeTerrain::kIdHeight))->setText("20");
      gui::Click(In(modal, TResizeTerrain::kIdCrop));
      gui::Click(In(modal, 1));
    });
    // Cropping leaves the old cells where they were, so the former corner must keep its altitude,
    // while (39, 19), outside the old 33 x 17, must be 0. Resampling would have moved the corner's
    // altitude elsewhere.
    const int kept = Cell(*editor.Working(), 32, 16);
    gui::Click(gui::Find(editor, TDialogPrinc::kIdResize));
    EXPECT_EQ(editor.Working()->width, 40);
    EXPECT_EQ(editor.Working()->height, 20);
    EXPECT_EQ(Cell(*editor.Working(), 32, 16), kept);
    EXPECT_EQ(Cell(*editor.Working(), 39, 19), 0);
    // Button 108 is Undo: a change of size cannot be undone.
    EXPECT_FALSE(gui::Find(editor, 108)->isEnabled());
  });
  EXPECT_EQ(EngineEnvironment().TerrainResampleOption, 0);
  SettingsRecord written;
  written.environment = EngineEnvironment();
  WriteSettingsFile(written);
  // Set to the opposite value first, so that the 0 expected below can come only from the file.
  EngineEnvironment().TerrainResampleOption = 1;
  EngineEnvironment() = WrittenSettings().environment;
  EXPECT_EQ(EngineEnvironment().TerrainResampleOption, 0);
  int w2 = 8, h2 = 8;
  // A new dialog must open with the remembered choice already checked.
  TResizeTerrain again(nullptr, &w2, &h2, &EngineEnvironment().TerrainResampleOption);
  gui::OnNextModal([&](QWidget*) {
    EXPECT_TRUE(gui::Find<QRadioButton>(again, TResizeTerrain::kIdCrop)->isChecked());
    gui::Click(gui::Find(again, 2));
  });
  again.Execute();
}

TEST_F(TerrainPresetsEditor, HalveDoubleAndTheirLimits) {
  Edit(33, 17, Slope, [&](TDialogPrinc& editor) {
    // Halving rounds up, 33 to 17 and 17 to 9. Doubling then gives 34, not the 33 it began with.
    gui::Click(gui::Find(editor, TDialogPrinc::kIdHalve));
    EXPECT_EQ(editor.Working()->width, 17);
    EXPECT_EQ(editor.Working()->height, 9);
    EXPECT_EQ(gui::Find<QLabel>(editor, 103)->text().toStdString(), "17x9");
    EXPECT_FLOAT_EQ(editor.Map()->Zoom(), TerrainMapView().Zoom);
    gui::Click(gui::Find(editor, TDialogPrinc::kIdDouble));
    EXPECT_EQ(editor.Working()->width, 34);
    EXPECT_FALSE(gui::Find(editor, 108)->isEnabled());
    // Resize to the current size: nothing happens.
    gui::OnNextModal([&](QWidget* modal) { gui::Click(In(modal, 1)); });
    gui::Click(gui::Find(editor, TDialogPrinc::kIdResize));
    EXPECT_EQ(editor.Working()->width, 34);
  });
  // Past 2048 "x2" beeps and changes nothing.
  Edit(1100, 4, nullptr, [&](TDialogPrinc& editor) {
    // Doubling 1100 would give 2200, past the limit. Beeps are compared with the count taken
    // before, since earlier ones stay counted.
    const int beeps = gui::Beeps();
    gui::Click(gui::Find(editor, TDialogPrinc::kIdDouble));
    EXPECT_EQ(gui::Beeps(), beeps + 1);
    EXPECT_EQ(editor.Working()->width, 1100);
  });
}

TEST_F(TerrainPresetsEditor, CopyGivesAGreyPictureAndPasteTakesOneOfTheTerrainsSize) {
  // The check needs Python with its imaging library, and further down ImageMagick; without Python
  // the test fails rather than passing unproved.
  ASSERT_TRUE(ToolPresent("/usr/bin/python3"));
  Edit(33, 17, Slope, [&](TDialogPrinc& editor) {
    Terrain& t = *editor.Working();
    // The copy scales by the maximum altitude, so it is brought up to date before m is read.
    editor.UpdateMaximumAltitude();
    const int m = t.maxAltitude;
    gui::Click(gui::Find(editor, TDialogPrinc::kIdCopyPicture));
    const QImage copied = ClipboardImage();
    ASSERT_EQ(copied.width(), 33);
    ASSERT_EQ(copied.height(), 17);
    // Qt's writer, then an independent reader: each pixel is trunc(a 255 / m),
    // terrain row 0 at the bottom.
    const std::string png = gui::HomeFile("copied.png");
    ASSERT_TRUE(copied.save(QString::fromStdString(png), "PNG"));
    std::string listing;
    // The script prints the grey levels from the top line down, separated by spaces.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys; from PIL import Image; i = Image.open(sys.argv[1]).convert('L'); "
                          "w, h = i.size; print(' '.join(str(i.getpixel((x, y))) for y in range(h) for x in range(w)))",
                          png},
                         &listing),
              0);
    std::string expected;
    // Starts at the last terrain row because that is the picture's top line. The division
    // truncates: with a maximum of 1660, an altitude of 300 becomes 76500 / 1660 = 46.
    for (int y = 16; y >= 0; --y)
      for (int x = 0; x < 33; ++x) expected += std::to_string(Cell(t, x, y) * 255 / m) + ' ';
    // Python's print ends with a newline where the loop left a space.
    expected.back() = '\n';
    EXPECT_EQ(listing, expected);

    // Paste: each level times trunc(m / 255).
    gui::Click(gui::Find(editor, TDialogPrinc::kIdPastePicture));
    EXPECT_TRUE(gui::Find(editor, 108)->isEnabled());
    // The division drops the remainder, so a paste does not restore the exact altitudes. With a
    // maximum of 1660, f is 6 and the brightest level, 255, comes back as 1530.
    const int f = m / 255;
    for (int x = 0; x < 33; x += 4)
      for (int y = 0; y < 17; y += 3) EXPECT_EQ(Cell(t, x, y), copied.pixelIndex(x, 16 - y) * f);

    // ImageMagick's 8-bit grey pictures of the terrain's size paste as pixel x f.
    for (const char* kind : {"BMP3:", "PNG:"}) {
      const std::string file = gui::HomeFile(std::string("magick") + (kind[0] == 'B' ? ".bmp" : ".png"));
      ASSERT_EQ(RunProgram({"/usr/bin/convert", "-size", "33x17", "gradient:white-black", "-colorspace", "Gray", "-depth", "8",
                            "-type", kind[0] == 'B' ? "Palette" : "Grayscale", std::string(kind) + file}),
                0);
      QImage grey(QString::fromStdString(file));
      ASSERT_FALSE(grey.isNull()) << kind;
      ASSERT_EQ(grey.depth(), 8) << kind;
      PutImageOnClipboard(grey);
      // Taken before the click because the paste itself changes the maximum. A maximum below 256
      // counts as 2550, which makes the factor 10 and keeps a nearly flat terrain from being
      // multiplied by 0 or 1.
      const int before = (t.maxAltitude < 256 ? 2550 : t.maxAltitude) / 255;
      gui::Click(gui::Find(editor, TDialogPrinc::kIdPastePicture));
      // The palette BMP is compared by pixel index, the value the paste reads. The PNG may load as
      // a greyscale image, for which Qt defines no index, so its level is taken from the colour.
      for (int y = 0; y < 17; y += 4)
        EXPECT_EQ(Cell(t, 5, y), (kind[0] == 'B' ? grey.pixelIndex(5, 16 - y) : qGray(grey.pixel(5, 16 - y))) * before) << kind;
    }

    // 24-bit, another size, or nothing: 50007, nothing changed.
    const std::vector<int> kept = AllAltitudes(t);
    // Each refused picture breaks one condition: the first has the right size but 24 bits, the
    // second has 8 bits but lacks a column, and the third is empty.
    QImage colour(33, 17, QImage::Format_RGB888);
    colour.fill(Qt::gray);
    QImage small(32, 17, QImage::Format_Indexed8);
    small.setColorCount(256);
    small.fill(7);
    for (const QImage& refused : {colour, small, QImage()}) {
      // A null image stands for an empty clipboard.
      if (refused.isNull()) QGuiApplication::clipboard()->clear();
      else PutImageOnClipboard(refused);
      // The answer is queued before the click, since the message box opens during it. The count
      // taken next shows that exactly one box appeared.
      gui::Answers().ExpectBox(kIdOk);
      const std::size_t asked = gui::Answers().Boxes().size();
      gui::Click(gui::Find(editor, TDialogPrinc::kIdPastePicture));
      ASSERT_EQ(gui::Answers().Boxes().size(), asked + 1);
      EXPECT_NE(gui::Answers().Boxes().back().text.find("256 shades of gray"), std::string::npos);
      EXPECT_EQ(AllAltitudes(t), kept);
    }
  });
}

// A 24-bit BMP written by Qt: grey level grey(x, y), y from the top.
std::string GreyBmp(const std::string& name, int w, int h, const std::function<int(int, int)>& grey) {
  fs::create_directories(gui::HomeFile("Bitmaps"));
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int g = grey(x, y);
      image.setPixel(x, y, qRgb(g, g, g));
    }
  const std::string path = gui::HomeFile("Bitmaps/" + name);
  // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return nothing.
  EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
  return path;
}

TEST_F(TerrainPresetsEditor, APictureOrADemBecomesAltitudesAndCancelChangesNothing) {
  // The different factors for x and y make a swapped axis or a flipped picture show up in the
  // comparison.
  const auto grey = [](int x, int y) { return (x * 7 + y * 13) % 256; };
  // One pixel larger than the terrain each way, so that pixels fall on cells without scaling. Cell
  // (0, 0) takes picture row 17, where the level is 17 * 13 = 221, and becomes 442.
  const std::string bmp = GreyBmp("levels.bmp", 34, 18, grey);
  Edit(33, 17, nullptr, [&](TDialogPrinc& editor) {
    Terrain& t = *editor.Working();
    // No file chosen stands for Cancel: the cells stay 0 and Undo stays disabled.
    gui::Answers().ExpectFile(std::nullopt);
    gui::Click(gui::Find(editor, TDialogPrinc::kIdPicture));
    EXPECT_EQ(InnerAltitudes(t), std::vector<int>(33 * 17, 0));
    EXPECT_FALSE(gui::Find(editor, 108)->isEnabled());
    gui::Answers().ExpectFile(bmp);
    gui::Click(gui::Find(editor, TDialogPrinc::kIdPicture));
    // Pixel to cell, picture row 0 at the top: cell row y is picture row 17 - y.
    for (int x = 0; x < 33; ++x)
      for (int y = 0; y < 17; ++y) ASSERT_EQ(Cell(t, x, y), 2 * grey(x, 17 - y)) << x << "," << y;
    EXPECT_TRUE(gui::Find(editor, 108)->isEnabled());
    gui::Screenshot(editor.Widget(), "terrain_editor_after_picture");
  });
  // The DEM fixtures, in any case of extension: half their raw heights.
  for (const char* name : {"utm_30m.dem", "geographic_3s_sw.dem"}) {
    SCOPED_TRACE(name);
    fs::create_directories(gui::HomeFile("Bitmaps"));
    // Only the last three characters change, giving a name such as utm_30m.DEM.
    std::string upper = name;
    upper.replace(upper.size() - 3, 3, "DEM");
    const std::string path = gui::HomeFile("Bitmaps/" + upper);
    fs::copy_file(SourcePath(std::string("fuzz/corpus/dem_reader/") + name), path, fs::copy_options::overwrite_existing);
    // The same file is loaded apart from the editor to give the heights to compare with.
    Image raw;
    ASSERT_TRUE(LoadPictureByPath(raw, path.c_str(), kColourImage, false, false, true, true));
    ASSERT_GT(raw.width, 1);
    ImagePixels pixels(raw);
    // A raw height lies in the first two bytes of a three-byte pixel, low byte first: 0x2C and
    // 0x01 make 300.
    const auto height = [&](int x, int y) {
      const std::uint8_t* p = pixels.Row(y) + 3 * x;
      return p[0] | (p[1] << 8);
    };
    // Starts above 65535, the largest height two bytes can hold. The lowest point of each fixture
    // must come out as 0.
    int lowest = 1 << 20;
    for (int y = 0; y < raw.height; ++y)
      for (int x = 0; x < raw.width; ++x) lowest = std::min(lowest, height(x, y));
    EXPECT_EQ(lowest, 0);
    // The terrain is again one smaller than the picture each way, but at least one cell high. A
    // picture of a single row is still converted, without comparing cells.
    Edit(raw.width - 1, std::max(raw.height - 1, 1), nullptr, [&](TDialogPrinc& editor) {
      gui::Answers().ExpectFile(path);
      gui::Click(gui::Find(editor, TDialogPrinc::kIdPicture));
      Terrain& t = *editor.Working();
      if (raw.height > 1) {
        // Unlike the BMP above there is no flip: row y of the pixels belongs to terrain row y. A
        // raw height of 300 becomes 150, and the largest, 65535, halves to exactly the cap of
        // 32767.
        for (int x = 0; x < t.width; ++x)
          for (int y = 0; y < t.height; ++y) ASSERT_EQ(Cell(t, x, y), std::min(height(x, y) / 2, 32767));
      }
    });
  }
}

TEST_F(TerrainPresetsEditor, EveryPresetChangesTheTerrainAndUndoGivesItBack) {
  // Eroded generates nothing: it works on a relief.
  const struct {
    int id;
    const char* name;
    void (*fill)(Terrain&);
  } presets[] = {{112, "mountain", nullptr}, {101, "eroded", Slope},  {111, "canyon", nullptr},
                 {2100, "mounds", nullptr},  {2101, "dunes", nullptr}, {2102, "iceberg", nullptr},
                 {2106, "lunar", nullptr}};
  for (const auto& p : presets) {
    SCOPED_TRACE(p.name);
    Edit(65, 33, p.fill, [&](TDialogPrinc& editor) {
      // Taken after the editor has opened, so both the change and the undo are measured against
      // the terrain it works on.
      const std::vector<int> before = InnerAltitudes(*editor.Working());
      gui::Click(gui::Find(editor, p.id));
      EXPECT_EQ(editor.Working()->width, 65);
      EXPECT_EQ(editor.Working()->height, 33);
      EXPECT_NE(InnerAltitudes(*editor.Working()), before);
      EXPECT_TRUE(gui::Find(editor, 108)->isEnabled());
      // Lets pending events run, so the screenshot shows the new terrain.
      gui::Pump();
      gui::Screenshot(editor.Widget(), std::string("terrain_editor_") + p.name);
      // One undo must bring back every inner cell, however many steps the preset took.
      gui::Click(gui::Find(editor, 108));
      EXPECT_EQ(InnerAltitudes(*editor.Working()), before);
    });
  }
}

TEST_F(TerrainPresetsEditor, AddFunctionAddsOnOkAndCancelGivesTheFunctionBack) {
  Edit(33, 17, Slope, [&](TDialogPrinc& editor) {
    Terrain& t = *editor.Working();
    const std::vector<int> before = InnerAltitudes(t);
    // A copy, because the dialog edits the shared function in place.
    const Fonction3D original = AddedFunction();
    // Cancel: the function as it was, what was typed kept.
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Add a function to terrain");
      TAjouterFonctionRelief* dialog = editor.AddFunctionDialog();
      ASSERT_TRUE(dialog);
      // While it is open the dialog is also registered as the current modeless one; after it
      // closes that must be kNoWindow again.
      EXPECT_EQ(CurrentModelessDialog(), dialog->Handle());
      auto* amplitude = static_cast<QLineEdit*>(In(modal, TAjouterFonctionRelief::kIdAmplitude));
      EXPECT_EQ(amplitude->text().toStdString(), "30.00");
      EXPECT_EQ(static_cast<QLineEdit*>(In(modal, TAjouterFonctionRelief::kIdScale))->text().toStdString(), "20.00");
      EXPECT_EQ(static_cast<THSlider*>(In(modal, TAjouterFonctionRelief::kIdSlider))->value(), 30);
      ASSERT_TRUE(dialog->FunctionButton());
      ASSERT_TRUE(dialog->FilterButton());
      // The edit field accepts more than the slider can show: the slider stops at 100 while 250 is
      // kept and stored.
      amplitude->setText("250");
      EXPECT_EQ(static_cast<THSlider*>(In(modal, TAjouterFonctionRelief::kIdSlider))->value(), 100);
      static_cast<QLineEdit*>(In(modal, TAjouterFonctionRelief::kIdScale))->setText("7.5");
      // The preview waits for its first render time on the test clock. Advancing the clock starts
      // it, waiting lets its thread finish, and pumping handles the events left over before the
      // screenshot.
      gui::Clock().Advance(TImageFonction3D::kFirstRenderMs);
      dialog->FunctionButton()->WaitForPreviewThread();
      gui::Pump();
      gui::Screenshot(modal, "add_function_to_terrain");
      AddedFunction()[0].noiseCode = 3;  // as an edit through the button would
      gui::Click(In(modal, 2));
    });
    gui::Click(gui::Find(editor, TDialogPrinc::kIdAddFunction));
    // Cancel restores the function but not the two numbers, which keep what was typed. The value
    // 7.5 is exact in a float, so it can be compared directly.
    EXPECT_TRUE(AddedFunction() == original);
    EXPECT_EQ(EngineEnvironment().FunctionOnTerrainValue, 250);
    EXPECT_EQ(EngineEnvironment().FunctionOnTerrainScale, 7.5f);
    EXPECT_EQ(CurrentModelessDialog(), kNoWindow);
    EXPECT_EQ(InnerAltitudes(t), before);

    // OK with a filter of 1 everywhere and the slider at 10: each cell up by
    // 0.5 x 10 / 0.04 = 125.
    AddedFunctionFilter() = ConstantFilter(1);
    gui::OnNextModal([&](QWidget* modal) {
      auto* slider = static_cast<THSlider*>(In(modal, TAjouterFonctionRelief::kIdSlider));
      // Setting the position and then triggering the move sends the action signal that a user's
      // drag would, and the amplitude field must follow.
      slider->setSliderPosition(10);
      slider->triggerAction(QAbstractSlider::SliderMove);
      EXPECT_EQ(static_cast<QLineEdit*>(In(modal, TAjouterFonctionRelief::kIdAmplitude))->text().toStdString(),
                "10.00");
      gui::Click(In(modal, 1));
    });
    gui::Click(gui::Find(editor, TDialogPrinc::kIdAddFunction));
    // The dialog object survives its window and is replaced only when the command runs again.
    EXPECT_FALSE(editor.AddFunctionDialog()->HasWindow());
    const std::vector<int> after = InnerAltitudes(t);
    // The constant filter makes the rise the same in each cell, whatever its altitude: the corner
    // at 300 must reach 425.
    for (std::size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i] + 125);
    gui::Click(gui::Find(editor, 108));
    EXPECT_EQ(InnerAltitudes(t), before);
  });
}

// From the frame: every new button of the editor, then Mountain, a resize
// to 40 x 20 and OK; the saved scene walks and reads back with the cells.
TEST(TerrainPresetsProgram, EveryButtonFromTheFrameAndAResizedMountainSaved) {
  // Saved by hand, since this test does not use the fixture.
  const TEnvironment saved = EngineEnvironment();
  ForgetEarlierRuns();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  OpenEmptyScene(app);
  TKorChild& window = *app.SceneWindowOf();
  // The presets fall back to default shapes without a message when a file cannot be read, so its
  // presence is checked here.
  for (const char* file : {"Environment/canyon.prv", "Environment/iceberg.prv", "Environment/dune.prv"})
    EXPECT_TRUE(fs::exists(gui::HomeFile(file))) << file;
  EngineEnvironment().NewTerrainWidth = 33;
  EngineEnvironment().NewTerrainHeight = 17;
  EngineEnvironment().TerrainResampleOption = 1;
  std::vector<int> edited;
  // The handlers are nested in the order the dialogs open: the size dialog, the editor, then the
  // dialogs of its buttons. Each is registered just before the click that opens its dialog.
  gui::OnNextModal([&](QWidget* size) {
    static_cast<QCheckBox*>(In(size, 1002))->setChecked(false);
    gui::OnNextModal([&](QWidget* editorWidget) {
      EXPECT_EQ(editorWidget->windowTitle().toStdString(), "Terrain editor");
      // Checks that the button exists and is enabled first, since clicking a disabled one would do
      // nothing and go unnoticed.
      const auto click = [&](int id) {
        QWidget* button = In(editorWidget, id);
        ASSERT_TRUE(button) << id;
        EXPECT_TRUE(button->isEnabled()) << id;
        gui::Click(button);
      };
      // The presets run one on top of another with no undo between them.
      for (int id : {112, 101, 111, 2100, 2101, 2102, 2106}) click(id);
      click(TDialogPrinc::kIdHalve);
      click(TDialogPrinc::kIdDouble);
      click(TDialogPrinc::kIdCopyPicture);
      click(TDialogPrinc::kIdPastePicture);  // the copy has the terrain's size
      // No box means the paste was accepted, even after halving and doubling have changed the
      // sides.
      EXPECT_TRUE(gui::Answers().Boxes().empty());
      // The picture, function and resize dialogs are only opened and cancelled here; what they do
      // is covered by the tests above.
      gui::Answers().ExpectFile(std::nullopt);
      click(TDialogPrinc::kIdPicture);
      gui::OnNextModal([&](QWidget* modal) { gui::Click(In(modal, 2)); });
      click(TDialogPrinc::kIdAddFunction);
      gui::OnNextModal([&](QWidget* modal) { gui::Click(In(modal, 2)); });
      click(TDialogPrinc::kIdResize);
      click(10489);  // Reset
      // Made anew after the reset, so the saved relief does not build on the earlier clicks.
      click(112);
      gui::OnNextModal([&](QWidget* modal) {
        static_cast<QLineEdit*>(In(modal, TResizeTerrain::kIdWidth))->setText("40");
        static_cast<QLineEdit*>(In(modal, TResizeTerrain::kIdHeight))->setText("20");
        gui::Click(In(modal, 1));
      });
      click(TDialogPrinc::kIdResize);
      // Read as a Qt property, which needs no cast to the label's class.
      EXPECT_EQ(In(editorWidget, 103)->property("text").toString().toStdString(), "40x20");
      gui::Click(In(editorWidget, 1));
    });
    gui::Click(In(size, 1));
  });
  // Runs the whole chain of dialogs prepared above and returns when they are closed, so the
  // terrain can be looked up in the scene straight away.
  window.SendCommand(10279);
  Terrain* made = nullptr;
  for (BasicObject* object : *window.Scene.objects)
    if (auto* t = dynamic_cast<Terrain*>(object)) made = t;
  ASSERT_TRUE(made);
  EXPECT_EQ(made->width, 40);
  EXPECT_EQ(made->height, 20);
  edited = InnerAltitudes(*made);
  // Guards the comparison at the end, which a flat terrain would pass without proving much.
  EXPECT_GT(*std::max_element(edited.begin(), edited.end()), 0);

  const std::string path = gui::HomeFile("mountain.kor");
  ASSERT_TRUE(SaveScene(window.Scene, path, "", "mountain", nullptr));
  std::string output;
  // A separate Python reader walks the file, so an error shared by the program's own writer and
  // reader would still show. Its output is printed on failure.
  EXPECT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &output, true),
            0)
      << output;
  // Read into a fresh scene, so the cells compared below can come only from the file.
  TPaysage read;
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& stream) { return ReadSceneFile(read, stream, nullptr, nullptr); }));
  Terrain* back = nullptr;
  for (BasicObject* object : *read.objects)
    if (auto* t = dynamic_cast<Terrain*>(object)) back = t;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 40);
  EXPECT_EQ(back->height, 20);
  EXPECT_EQ(InnerAltitudes(*back), edited);
  // Cleared so that closing does not stop to ask about saving the scene.
  window.Scene.modified = 0;
  EXPECT_TRUE(app.CanClose());
  EngineEnvironment() = saved;
}

}  // namespace terrain_presets_test
