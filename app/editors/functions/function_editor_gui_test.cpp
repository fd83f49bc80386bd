// The function editor opened from a function button in a dialog of its own,
// driven by ids: its pages, layer commands, Cancel, profiles, the mapped
// picture and what the dialog is told.
#include "app/editors/functions/function_editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/functions/function_lists.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/functions/preview_object.h"
#include "app/editors/functions/preview_options_dialog.h"
#include "app/editors/functions/function_zoom.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/picture_by_path.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/gui_drops.h"
#include "app/platform/clipboard.h"
#include <QMimeData>
#include "app/test_support/test_files.h"
#include "app/scene/testdata/kind_files_fixture.h"

namespace function_editor_test {

// A dialog holding one function button, as a material page does; it counts
// the change notices it hears.
class Holder final : public TDialog {
 public:
  // The editor's change notices reach the button, and EvCommand below accepts either this id or 0
  // as a notice, so no other control of the holder may share this id.
  static constexpr int kButton = 10601;
  // By default the holder gets three fractal layers. Tests that need a single Null layer to start
  // from pass Fonction3D() instead.
  explicit Holder(Fonction3D f = ThreeLayerFractalFunction()) : TDialog(nullptr, "Holder"), function(std::move(f)) {}
  // The button gets the address of this member, so edits land here directly and the tests read
  // them without asking the editor. It has to outlive the button and its editor.
  Fonction3D function;
  int told = 0;
  // Only code 0 counts as a change notice, from id 0 or from the button's id. Everything is then
  // passed on to TDialog so that the dialog's own handling still runs.
  void EvCommand(int id, int code, QWidget* control) override {
    if (code == 0 && (id == 0 || id == kButton)) ++told;
    TDialog::EvCommand(id, code, control);
  }
  TBoutonFonction3D* Button() const { return gui::Find<TBoutonFonction3D>(*this, kButton); }
  // Opens through the button's Edit command, as a user would, so the button owns the link to the
  // editor. The reference is good only until that editor ends; a later Open returns another one.
  TFonction& Open() {
    Button()->SendCommand(TBoutonFonction3D::kCmEdit);
    EXPECT_TRUE(Button()->EditorOpen());
    return *Button()->Editor();
  }

 protected:
  // The plain 100 x 100 widget is bound to the id first, then the button is made with that same
  // id. Clicks at (50, 50) in the tests land in its middle.
  void SetupWindow() override {
    Widget()->resize(140, 140);
    auto* place = new QWidget(Widget());
    place->setGeometry(10, 10, 100, 100);
    Bind(place, kButton);
    new TBoutonFonction3D(&function, kButton, "Material color function", this);
  }
};

template <class T = QWidget>
T* In(TWindow& w, int id) {
  return gui::Find<T>(w, id);
}

// setCurrentIndex does not emit activated, which Qt keeps for a user's own choice, so the signal
// is emitted by hand once the index is in place.
void Choose(TWindow& w, int id, int index) {
  auto* box = In<QComboBox>(w, id);
  box->setCurrentIndex(index);
  Q_EMIT box->activated(index);
}

// Clearing and then typing key by key changes the text several times, so one Retype may send
// several notices. Tests that count after it therefore compare with "more than" or "at least".
void Retype(TWindow& w, int id, const std::string& text) {
  auto* edit = In<QLineEdit>(w, id);
  edit->clear();
  gui::Type(edit, text);
}

// The row counts from 0, while the number inside the summary text counts from 1: row 0 reads "1 :
// ...".
std::string Summary(TFonction& editor, int row) {
  return In<TListBox>(editor, TFonction::kIdLayers)->item(row)->text().toStdString();
}

TEST(FunctionEditor, OpensFromTheButtonOnceAndGivesItsPictureBackAtTheEnd) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TBoutonFonction3D* button = holder.Button();
  // Shift with a click opens it; a second Edit while open does nothing.
  QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50));
  ASSERT_TRUE(button->EditorOpen());
  TFonction* editor = button->Editor();
  EXPECT_EQ(editor->Widget()->windowTitle(), "Material color function");
  button->SendCommand(TBoutonFonction3D::kCmEdit);
  QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
  EXPECT_EQ(button->Editor(), editor);
  EXPECT_EQ(In<TListBox>(*editor, TFonction::kIdLayers)->count(), 3);
  EXPECT_EQ(editor->CurrentLayer(), 0);
  EXPECT_TRUE(editor->Computed().Widget()->isVisible());
  EXPECT_FALSE(editor->Bitmapped().Widget()->isVisible());
  // Nothing has been edited yet, so there is nothing to store. The later tests find Store enabled
  // after a layer is added or a field is changed.
  EXPECT_FALSE(editor->StoreEnabled());
  gui::Screenshot(editor->Widget(), "function_editor_procedural");
  // OK: the button takes the main preview's picture; the next Edit makes
  // a new editor.
  editor->MainPicture()->PictureDib().Gris();
  gui::Click(In(*editor, 1));
  EXPECT_FALSE(button->EditorOpen());
  gui::Pump();
  // The main preview was turned grey just before OK, which marks it: finding 192 in the button's
  // first byte shows that the button took that very picture and did not draw a new one.
  AccesDib24 pixels(button->PictureDib());
  EXPECT_EQ(pixels.GetBits()[0], 192);
  // Opening, clicking and leaving by OK without an edit sends no notice at all.
  EXPECT_EQ(holder.told, 0);
  holder.Open();
  EXPECT_TRUE(button->Editor()->HasWindow());
}

TEST(FunctionEditor, LayerCommandsAddDeleteAndNew) {
  Holder holder{Fonction3D()};
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  // f is the holder's own object and stays in place, whereas Add and Delete may move its layers.
  // The layers are therefore looked up as f[0] each time and no FNCT reference is kept.
  Fonction3D& f = holder.function;
  // Add on a Null layer: the procedural message and no layer.
  gui::Answers().ExpectBox(kIdOk);
  gui::Click(In(editor, TFonction::kIdAdd));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text,
            "The function currently includes a Null layer. Select a procedural \"Type\" for that layer.");
  // The refused Add leaves the count at 1, yet the holder still hears one notice, as the next
  // check shows.
  EXPECT_EQ(f.GetItemsInContainer(), 1);
  EXPECT_EQ(holder.told, 1);
  // A noise chosen, Add appends a second layer and selects it.
  Choose(editor.Computed(), TFonctionComputed::kIdNoise, 3);
  // Row 3 of the type list gives noise code 1: the row and the stored code are different numbers.
  // ListIndexFromNoiseType turns a code into its row where a test starts from the code.
  EXPECT_EQ(f[0].noiseCode, 1);
  EXPECT_EQ(Summary(editor, 0), "1 : Noise (smooth)  1.0 {1.0,1.0,1.0} {0.0,0.0,0.0} 0.0 ---");
  gui::Click(In(editor, TFonction::kIdAdd));
  EXPECT_EQ(f.GetItemsInContainer(), 2);
  // The current layer is an index from 0, the caption counts from 1, so index 1 of two layers
  // reads "layer 2 of 2".
  EXPECT_EQ(editor.CurrentLayer(), 1);
  EXPECT_EQ(ControlText(In(editor.Computed(), TFonctionPage::kIdDetails)), "Details of layer 2 of 2");
  EXPECT_TRUE(editor.StoreEnabled());
  // Deleting the last of several selects the new last; the only one leaves a default.
  gui::Click(In(editor, TFonction::kIdDelete));
  EXPECT_EQ(f.GetItemsInContainer(), 1);
  EXPECT_EQ(editor.CurrentLayer(), 0);
  // Code 1 belongs to the first layer, so this shows that the added layer was the one removed.
  EXPECT_EQ(f[0].noiseCode, 1);
  gui::Click(In(editor, TFonction::kIdDelete));
  // Deleting the only layer resets it to Null and keeps the count at 1, so f[0] can still be read
  // and the list still has a row.
  EXPECT_EQ(f.GetItemsInContainer(), 1);
  EXPECT_EQ(f[0].noiseCode, 0);
  EXPECT_EQ(Summary(editor, 0), "1 :  Null");
  // New: a default function.
  Choose(editor.Computed(), TFonctionComputed::kIdNoise, 20);
  // Set directly in the function, so that New has a field outside the layers to put back as well.
  f.combination = 4;
  gui::Click(In(editor, TFonction::kIdNew));
  EXPECT_TRUE(f == Fonction3D());
  EXPECT_EQ(f.previewRows, 100);
}

TEST(FunctionEditor, TheProceduralPageReadsBackItsFieldsUnderACommaLocale) {
  // It must stay in scope for the whole test. The locale writes decimals with a comma, while the
  // page has to read "2.5" and show "2.500" with a point.
  CommaLocale comma;
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  TFonctionComputed& page = editor.Computed();
  // A reference can be held here because nothing in this test adds, deletes or loads layers.
  FNCT& layer = holder.function[0];
  const int before = holder.told;
  // A typed scale of 0 is stored as 1e19, which stands for an infinite scale, and is shown as 0
  // again. The field therefore survives a round trip: 0 typed, 1e19 kept, "0.000" displayed
  // further down.
  Retype(page, TFonctionComputed::kScaleIds[1], "0");
  EXPECT_EQ(layer.scale.y, 1e19f);
  Retype(page, TFonctionPage::kIdAmplitude, "0");
  // A typed amplitude of 0 is not kept: the layer holds 1 afterwards.
  EXPECT_EQ(layer.amplitude, 1.0f);
  Retype(page, TFonctionComputed::kOriginIds[2], "2.5");
  EXPECT_EQ(layer.origin.z, 2.5f);
  EXPECT_GT(holder.told, before);
  EXPECT_TRUE(editor.StoreEnabled());
  // The summary shows the infinite scale as 0.0.
  EXPECT_EQ(Summary(editor, 0), "1 : Noise (smooth)  1.0 {0.7,0.0,0.9} {0.0,0.0,2.5} 0.0 F--");
  // Agate turns turbulence on and fractal off; " Null" keeps the values.
  const int agate = ListIndexFromNoiseType(8);
  Choose(page, TFonctionComputed::kIdNoise, agate);
  EXPECT_EQ(layer.turbulenceOn, 1);
  EXPECT_FALSE(In(page, TFonctionComputed::kIdFractal)->isEnabled());
  EXPECT_TRUE(In(page, TFonctionPage::kIdTurbulenceEdit)->isEnabled());
  // Row 0 is the Null type. Only the noise code changes; the origin typed above must still be
  // there when a type is chosen again.
  Choose(page, TFonctionComputed::kIdNoise, 0);
  EXPECT_EQ(layer.noiseCode, 0);
  EXPECT_EQ(layer.origin.z, 2.5f);
  // int{} gives the braced list a single type. The ids come from two different unnamed enums and
  // an int array, and the loop could not deduce the list's element type from such a mix.
  for (int id : {int{TFonctionPage::kIdAmplitude}, TFonctionComputed::kScaleIds[0], int{TFonctionPage::kIdTurbulence},
                 int{TFonctionPage::kIdTurbulenceEdit}, int{TFonctionComputed::kIdFractal}})
    EXPECT_FALSE(In(page, id)->isEnabled()) << id;
  // The type list has to stay live on a Null layer, since it is the way out of that state on this
  // page.
  EXPECT_TRUE(In(page, TFonctionComputed::kIdNoise)->isEnabled());
  Choose(page, TFonctionComputed::kIdNoise, 3);
  EXPECT_EQ(ControlText(In(page, TFonctionComputed::kScaleIds[1])), "0.000");
  EXPECT_EQ(ControlText(In(page, TFonctionComputed::kOriginIds[2])), "2.500");
  // Enter in the page is the editor's OK.
  gui::Key(page.Widget(), Qt::Key_Return);
  EXPECT_FALSE(holder.Button()->EditorOpen());
}

// Runs Cancel once on an untouched function and once after an added layer and a typed offset. The
// function must equal its first state both times, but only the second run may tell the holder.
TEST(FunctionEditor, CancelRestoresAndTellsOnlyAfterAChange) {
  struct Case {
    const char* what;
    bool change;
    int told;
  } const cases[] = {{"unchanged", false, 0}, {"changed", true, 1}};
  for (const Case& c : cases) {
    Holder holder;
    ASSERT_TRUE(holder.Create());
    // Copied before the editor opens, so the comparison does not lean on the editor's own backup.
    const Fonction3D original = holder.function;
    TFonction& editor = holder.Open();
    if (c.change) {
      gui::Click(In(editor, TFonction::kIdAdd));
      Retype(editor.Computed(), TFonctionPage::kIdOffset, "0.5");
    }
    // Taken after the edits, so the difference holds only what Cancel itself sends.
    const int before = holder.told;
    gui::Click(In(editor, 2));
    EXPECT_TRUE(holder.function == original) << c.what;
    EXPECT_EQ(holder.told - before, c.told) << c.what;
    EXPECT_FALSE(holder.Button()->EditorOpen()) << c.what;
  }
  // Escape in a page is the editor's Cancel.
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  gui::Click(In(editor, TFonction::kIdDelete));
  gui::Key(In(editor.Computed(), TFonctionPage::kIdOffset), Qt::Key_Escape);
  // Delete had left two layers; three again means that Escape restored the function and did not
  // merely close the window.
  EXPECT_EQ(holder.function.GetItemsInContainer(), 3);
  EXPECT_FALSE(holder.Button()->EditorOpen());
}

TEST(FunctionEditor, LoadFailsWithoutChangeAndAnIndexPastTheLayersBeeps) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  const Fonction3D before = holder.function;
  const std::string bad = gui::HomeFile("bad.fnc");
  std::ofstream(bad) << "not a function";
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(editor.LoadFile(bad));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_NE(gui::Answers().Boxes()[0].text.find("bad.fnc"), std::string::npos);
  // The flags also carry the choice of buttons, so they are masked down to the icon bits before
  // the comparison.
  EXPECT_EQ(gui::Answers().Boxes()[0].flags & kMbIconMask, kMbIconError);
  EXPECT_TRUE(holder.function == before);
  // Layer 3 current, then the function loses its last layer behind the
  // editor's back (as a restore of a shorter version does).
  In<TListBox>(editor, TFonction::kIdLayers)->setCurrentRow(2);
  // The selection notice is sent by hand after the row is set; it is what makes the editor move
  // its current layer.
  editor.SendCommand(TFonction::kIdLayers, kLbnSelChange, In(editor, TFonction::kIdLayers));
  ASSERT_EQ(editor.CurrentLayer(), 2);
  // Two layers are left, with valid indices 0 and 1, while the editor still holds 2.
  holder.function.Destroy(2);
  // Made only now, so that it records the beeps of the typing below and none from the steps
  // before.
  RecordingUi ui;
  Retype(editor, TFonction::kIdExtension, "2");
  EXPECT_GE(ui.Beeps(), 1);
  // The typed 2 must not reach the function while the current index is out of range, so the value
  // stays at 1.
  EXPECT_EQ(holder.function.amplitudeNorm, 1.0f);
}

// Computes each profile again from a copy of the function and checks that the curve's pixel in
// each column but the last is black.
TEST(FunctionEditor, ProfilesReachTheRowsOfTheFunctionAlongEachAxis) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  // A copy, because Preparer and DePreparer below work on the function and must not disturb the
  // one the editor is showing.
  Fonction3D f = holder.function;
  PreviewShapeSet shapes = MakePreviewShapeSet();
  BasicObject* shape = SelectPreviewObject(f.previewOptions, shapes);
  // The function is prepared before the first value is taken and released after the last one, with
  // the same arguments both times.
  f.Preparer(VECFLOAT{1, 1, 1}, 1);
  for (int axis = 0; axis < 3; ++axis) {
    // Adding the axis to the X id works because the three profile ids are consecutive: 10068,
    // 10069, 10070.
    auto* picture = In<TAffichageImage>(editor, TFonction::kIdProfileX + axis);
    const QImage& image = picture->Picture();
    const int w = image.width(), h = image.height();
    ASSERT_GT(w, 50);
    for (int i = 0; i + 1 < w; ++i) {
      // Columns cover -7.5 up to just under 7.5. With w = 100, column 0 gives -7.5 and column 50
      // gives 0. The float factor comes first, so i / w is never an integer division.
      const float t = -7.5f + 15.0f * i / w;
      float p[3] = {0, 0, 0};
      p[axis] = t;
      VECTEUR n{axis == 0 ? 1.0 : 0, axis == 1 ? 1.0 : 0, axis == 2 ? 1.0 : 0};
      const float v = f.ExtraireFonction(p[0], p[1], p[2], n, shape, true);
      // Value 1 is the top row and 0 the bottom one. With h = 41, v = 0.25 gives 0.75 * 40 = row
      // 30. The cast drops the fraction, and the drawing has to round the same way to hit this
      // pixel.
      const int row = static_cast<int>((1 - v) * (h - 1));
      EXPECT_EQ(image.pixelColor(i, row), QColor(Qt::black)) << axis << " " << i;
    }
  }
  f.DePreparer(VECFLOAT{1, 1, 1}, 1);
}

TEST(FunctionEditor, TheMappedPageSwitchesTheHeightAndTakesAPicture) {
  CommaLocale comma;
  Holder holder{Fonction3D()};
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  const int procedural = editor.Widget()->height();
  gui::Click(In(editor, TFonction::kIdMapped));
  FNCT& layer = holder.function[0];
  EXPECT_EQ(layer.kind, 1);
  TFonctionBitmapped& page = editor.Bitmapped();
  EXPECT_TRUE(page.Widget()->isVisible());
  EXPECT_FALSE(editor.Computed().Widget()->isVisible());
  // Integer arithmetic: 27 * 13 = 351, 351 / 8 = 43, plus 1 makes the window 44 pixels taller with
  // the mapped page.
  EXPECT_EQ(editor.Widget()->height() - procedural, 27 * 13 / 8 + 1);
  EXPECT_EQ(ControlText(In(page, TFonctionBitmapped::kIdFileName)), "None (1x1)");
  EXPECT_FALSE(In(page, TFonctionPage::kIdAmplitude)->isEnabled());
  // On a layer without a picture the amplitude is disabled, but the picture button must stay live
  // or no picture could be chosen.
  EXPECT_TRUE(In(page, TFonctionBitmapped::kIdPicture)->isEnabled());
  // Cancel in the picture dialog: nothing changes, nobody is told.
  int before = holder.told;
  // Answers are queued before the click because the dialog opens, and needs its answer, while the
  // click is being handled. nullopt stands for Cancel.
  gui::Answers().ExpectFile(std::nullopt);
  gui::Click(In(page, TFonctionBitmapped::kIdPicture));
  EXPECT_EQ(holder.told, before);
  EXPECT_EQ(layer.noiseCode, 0);
  // A 64 x 48 picture: grey, noise 1, the fields live, rows 100, told.
  const std::string path = gui::HomeFile("Bitmaps/ramp.bmp");
  std::filesystem::create_directories(gui::HomeFile("Bitmaps"));
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // BMP rows are padded to a multiple of 4 bytes. 64 * 3 = 192 already is one, so no padding is
    // written; another width might need it.
    const int w = 64, h = 48, row = w * 3;
    // 54 bytes of headers and 192 * 48 = 9216 bytes of pixels make 9270.
    const std::uint32_t size = 54 + row * h;
    std::uint8_t header[54] = {'B', 'M'};
    // Writes the low n bytes of v, least significant first, as BMP requires: put(10, 54, 4) stores
    // 54, 0, 0, 0.
    auto put = [&](int at, std::uint32_t v, int n) {
      for (int k = 0; k < n; ++k) header[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    // In order: file size, start of the pixels, size of the info header, width, height, planes,
    // bits per pixel. The fields left at zero include the compression, where 0 means uncompressed.
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
    std::fwrite(header, 1, 54, out);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so neither cast wraps. The
        // channels differ, so the file is a colour picture and the grey type found later comes
        // from the loading.
        const std::uint8_t c[3] = {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 90};
        std::fwrite(c, 1, 3, out);
      }
    // Closing flushes the file, which must be complete before the picture dialog's answer makes
    // the editor read it.
    std::fclose(out);
  }
  // Set to 0 so that the 100 found afterwards can only come from taking the picture.
  holder.function.previewRows = 0;
  before = holder.told;
  gui::Answers().ExpectFile(path);
  gui::Click(In(page, TFonctionBitmapped::kIdPicture));
  EXPECT_EQ(layer.noiseCode, 1);
  EXPECT_EQ(layer.picture.width, 64);
  EXPECT_EQ(layer.picture.type, kGreyPicture);
  EXPECT_EQ(holder.function.previewRows, 100);
  EXPECT_EQ(holder.told, before + 1);
  EXPECT_EQ(ControlText(In(page, TFonctionBitmapped::kIdFileName)).find(" (64x48)") != std::string::npos, true);
  EXPECT_TRUE(In(page, TFonctionPage::kIdAmplitude)->isEnabled());
  EXPECT_EQ(Summary(editor, 0).substr(0, 4), "1 : ");
  EXPECT_NE(Summary(editor, 0).find("ramp.bmp 1.0 {1.0,1.0}"), std::string::npos);
  // Offsets truncate toward zero; mapping 5 has no radio and is kept.
  Retype(page, TFonctionBitmapped::kOffsetIds[0], "12.9");
  Retype(page, TFonctionBitmapped::kOffsetIds[1], "-12.9");
  EXPECT_EQ(layer.pictureOffsetX, 12);
  // Rounding down would give -13 here, so this negative value tells truncation apart from it.
  EXPECT_EQ(layer.pictureOffsetY, -12);
  layer.mappingMode = 5;
  // The mode was written behind the page's back, so its controls have to be refreshed before they
  // are examined.
  page.RefreshControls();
  for (int id : TFonctionBitmapped::kMappingIds) EXPECT_FALSE(ControlChecked(In(page, id)));
  gui::Click(In(page, TFonctionBitmapped::kIdMirrorX));
  // With no radio checked, another control's change must leave the mode alone and not replace it
  // with a default.
  EXPECT_EQ(layer.mappingMode, 5);
  EXPECT_EQ(layer.mirrorX, 1);
  gui::Click(In(page, TFonctionBitmapped::kMappingIds[3]));
  // The radio at index 3 stands for kMappingModes[3], which is 2; the position and the mode differ
  // because the first radio means 6.
  EXPECT_EQ(layer.mappingMode, 2);
  gui::Screenshot(editor.Widget(), "function_editor_mapped");
  // Back to procedural: the other fields kept.
  gui::Click(In(editor, TFonction::kIdProcedural));
  EXPECT_EQ(layer.kind, 0);
  EXPECT_EQ(layer.pictureOffsetX, 12);
  EXPECT_EQ(editor.Widget()->height(), procedural);
}

// Opens the dialogs that point into a layer, then runs each command that may move the layers.
// After each one, check compares the dialogs' pointers with the current layer and types into them,
// so a stale pointer shows up either way.
TEST(FunctionEditor, LayerDialogsFollowTheCurrentLayerAcrossEveryCommand) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  TFonctionComputed& page = editor.Computed();
  // Turbulence on layer 2 (already on), rotation switched on for layer 1.
  In<TListBox>(editor, TFonction::kIdLayers)->setCurrentRow(1);
  editor.SendCommand(TFonction::kIdLayers, kLbnSelChange, In(editor, TFonction::kIdLayers));
  gui::Click(In(page, TFonctionPage::kIdTurbulenceEdit));
  ASSERT_NE(editor.TurbulenceDialog(), nullptr);
  EXPECT_EQ(editor.TurbulenceDialog()->Widget()->windowTitle(), "Turbulence - Layer 2");
  gui::Click(In(page, TFonctionPage::kIdRotation));
  EXPECT_EQ(holder.function[1].rotationOn, 1);
  gui::Click(In(page, TFonctionPage::kIdRotationEdit));
  ASSERT_NE(editor.TransformationDialog(), nullptr);
  gui::Click(In(page, TFonctionComputed::kIdFractalEdit));
  ASSERT_NE(page.FractalDialog(), nullptr);
  page.FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  ASSERT_TRUE(page.FilterButton()->EditorOpen());
  // Each command moves the layers; every open dialog must point into the new ones.
  auto check = [&](const char* what) {
    // Looked up again on every call, because the address from before the command may no longer be
    // the layer's.
    FNCT& layer = holder.function[editor.CurrentLayer()];
    if (editor.TurbulenceDialog()) {
      EXPECT_EQ(editor.TurbulenceDialog()->Record(), &layer.turbulence) << what;
    }
    if (editor.TransformationDialog()) {
      EXPECT_EQ(editor.TransformationDialog()->Record(), &layer.rotation) << what;
    }
    // The fractal dialog object may outlive its window, as the end of this test shows, so its
    // record counts only while it has a window.
    if (page.FractalDialog() && page.FractalDialog()->HasWindow()) {
      EXPECT_EQ(page.FractalDialog()->Record(), &layer) << what;
    }
    if (page.FilterButton()->EditorOpen()) {
      EXPECT_EQ(page.FilterButton()->Editor()->Filter(), &layer.filter) << what;
    }
    // Typing into each writes the current layer.
    if (editor.TransformationDialog() && editor.TransformationDialog()->HasWindow() &&
        In(*editor.TransformationDialog(), TTransformation::kEdits[0])->isEnabled()) {
      Retype(*editor.TransformationDialog(), TTransformation::kEdits[0], "90");
      // A 90 degree turn puts -sin 90 = -1 here. The small tolerance covers the rounding of the
      // sine and cosine.
      EXPECT_NEAR(layer.rotation.m[1][2], -1, 1e-6) << what;
    }
    if (editor.TurbulenceDialog() && editor.TurbulenceDialog()->HasWindow() &&
        In(*editor.TurbulenceDialog(), TTurbulence::kIdAmplitude)->isEnabled()) {
      Retype(*editor.TurbulenceDialog(), TTurbulence::kIdAmplitude, "0.4");
      EXPECT_FLOAT_EQ(layer.turbulence.amplitude, 0.4f) << what;
    }
  };
  check("opened");
  gui::Click(In(editor, TFonction::kIdAdd));
  check("add");
  gui::Click(In(editor, TFonction::kIdDelete));
  check("delete");
  // Stores the function as a trial, so that the Delete that follows gives the restore something to
  // bring back.
  editor.Store();
  gui::Click(In(editor, TFonction::kIdDelete));
  const int told = holder.told;
  editor.RestoreTrial(1);
  EXPECT_EQ(holder.told, told + 1);  // the holder's previews follow
  check("restore");
  // The preview options and the zoomed view hold the function itself: a
  // new function deletes them; a second Options or Zoom while open does nothing.
  gui::Click(In(editor, TFonction::kIdOptions));
  gui::Click(In(editor, TFonction::kIdZoom));
  // Kept so that the second Options click can be shown to leave the same dialog in place.
  TOptionsAffichage* options = editor.OptionsDialog();
  ASSERT_NE(options, nullptr);
  ASSERT_NE(editor.ZoomDialog(), nullptr);
  EXPECT_EQ(options->Record(), &holder.function.previewOptions);
  gui::Click(In(editor, TFonction::kIdOptions));
  EXPECT_EQ(editor.OptionsDialog(), options);
  Fonction3D other = ThreeLayerFractalFunction(0, 0);
  holder.Button()->SetFonction(&other);
  EXPECT_EQ(editor.ZoomDialog(), nullptr);
  EXPECT_EQ(editor.TrialCount(), 0);
  EXPECT_EQ(editor.OptionsDialog(), nullptr);
  // Assigned while the editor works on the other function, so no open dialog points at the layers
  // being replaced.
  holder.function = other;  // the old function's layers move away
  // The editor must be back on the holder's function before the end of the test, because the local
  // one is destroyed before the holder.
  holder.Button()->SetFonction(&holder.function);
  check("rebound");
  // Load and New replace the whole function.
  const std::string saved = gui::HomeFile("Functions/three.fnc");
  std::filesystem::create_directories(gui::HomeFile("Functions"));
  gui::Answers().ExpectFile(saved);
  gui::Click(In(editor, TFonction::kIdSave));
  In<TListBox>(editor, TFonction::kIdLayers)->setCurrentRow(1);
  editor.SendCommand(TFonction::kIdLayers, kLbnSelChange, In(editor, TFonction::kIdLayers));
  gui::Click(In(page, TFonctionPage::kIdTurbulenceEdit));
  ASSERT_TRUE(editor.LoadFile(saved));
  check("load");
  gui::Click(In(editor, TFonction::kIdNew));
  EXPECT_EQ(editor.CurrentLayer(), 0);
  check("new");
  // New left a single Null layer, whose Edit buttons are disabled, so the file is loaded again to
  // have layers whose dialogs can open.
  ASSERT_TRUE(editor.LoadFile(saved));
  gui::Click(In(page, TFonctionPage::kIdTurbulenceEdit));
  gui::Click(In(page, TFonctionComputed::kIdFractalEdit));
  page.FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  check("reloaded");
  // Another noise type closes the three dialogs.
  Choose(page, TFonctionComputed::kIdNoise, 5);
  gui::Pump();
  EXPECT_EQ(editor.TurbulenceDialog(), nullptr);
  EXPECT_EQ(editor.TransformationDialog(), nullptr);
  // Only the window is gone: the page keeps the fractal dialog object, while the two pointers
  // above have become null.
  EXPECT_FALSE(page.FractalDialog()->HasWindow());
  // A mapped layer closes the filter editor.
  gui::Click(In(editor, TFonction::kIdMapped));
  EXPECT_FALSE(page.FilterButton()->EditorOpen());
  gui::Click(In(editor, 2));
  gui::Pump();
}

TEST(FunctionEditor, BelongsToEditorKnowsEveryWindowOfItsBranches) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TBoutonFonction3D* button = holder.Button();
  // A top-level window with no tie to the holder, for the case that must be refused.
  QWidget outside;
  EXPECT_TRUE(button->BelongsToEditor(button));
  // The holder contains the button but is not part of the editor's branch, so a mere parent does
  // not belong.
  EXPECT_FALSE(button->BelongsToEditor(holder.Widget()));
  TFonction& editor = holder.Open();
  In<TListBox>(editor, TFonction::kIdLayers)->setCurrentRow(1);
  editor.SendCommand(TFonction::kIdLayers, kLbnSelChange, In(editor, TFonction::kIdLayers));
  TFonctionComputed& page = editor.Computed();
  gui::Click(In(page, TFonctionPage::kIdTurbulenceEdit));
  gui::Click(In(page, TFonctionPage::kIdRotation));
  gui::Click(In(page, TFonctionPage::kIdRotationEdit));
  gui::Click(In(page, TFonctionComputed::kIdFractalEdit));
  page.FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  // The table is built only once every dialog is open, since it takes the widget pointers at that
  // moment.
  struct Case {
    const char* what;
    const QWidget* widget;
    bool belongs;
  } const cases[] = {
      {"button", button, true},
      {"editor", editor.Widget(), true},
      {"editor's list", In(editor, TFonction::kIdLayers), true},
      {"turbulence", In(*editor.TurbulenceDialog(), TTurbulence::kIdAmplitude), true},
      {"transformation", editor.TransformationDialog()->Widget(), true},
      {"procedural page", In(page, TFonctionPage::kIdOffset), true},
      {"fractal dialog", In(*page.FractalDialog(), TFractalLayer::kIdOctaves), true},
      {"filter editor", page.FilterButton()->Editor()->Widget(), true},
      {"holder", holder.Widget(), false},
      {"outside", &outside, false},
  };
  for (const Case& c : cases) EXPECT_EQ(button->BelongsToEditor(c.widget), c.belongs) << c.what;
  gui::Click(In(editor, 1));
  EXPECT_FALSE(button->BelongsToEditor(editor.Widget()));
}

// What the editor changed is what its Save writes: the independent walk of
// the saved file finds the edited layers.
TEST(FunctionEditor, TheWalkerReadsAFunctionEditedAndSaved) {
  Holder holder{Fonction3D()};
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  Choose(editor.Computed(), TFonctionComputed::kIdNoise, ListIndexFromNoiseType(14));
  Retype(editor.Computed(), TFonctionPage::kIdAmplitude, "0.25");
  gui::Click(In(editor, TFonction::kIdAdd));
  Choose(editor.Computed(), TFonctionComputed::kIdNoise, ListIndexFromNoiseType(6));
  gui::Click(In(editor.Computed(), TFonctionComputed::kIdFractal));
  gui::Click(In(editor.Computed(), TFonctionComputed::kIdFractalEdit));
  Retype(*editor.Computed().FractalDialog(), TFractalLayer::kIdOctaves, "7");
  const std::string file = gui::HomeFile("Functions/edited.fnc");
  std::filesystem::create_directories(gui::HomeFile("Functions"));
  gui::Answers().ExpectFile(file);
  gui::Click(In(editor, TFonction::kIdSave));
  TempFolder scratch;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  ASSERT_FALSE(bytes.empty());
  // Reads the bytes without the program's own loader, so a mistake shared by Save and Load cannot
  // hide.
  const auto fields = kind_test::WalkWithScript(scratch, bytes);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->at("kind"), "fnc");
  // The values are compared as text. 0.25 is exact in binary, so it is written without rounding
  // digits.
  const std::map<std::string, std::string> want = {
      {"body.layers.0.noiseCode", "14"},  {"body.layers.0.amplitude", "0.25"},
      {"body.layers.0.scale.1", "1.0"},   {"body.layers.1.noiseCode", "6"},
      {"body.layers.1.fractalOn", "1"},   {"body.layers.1.octaves", "7"},
  };
  for (const auto& [path, value] : want) {
    ASSERT_EQ(fields->count(path), 1u) << path;
    EXPECT_EQ(fields->at(path), value) << path;
  }
  // Two layers were made, at indices 0 and 1, so an entry for index 2 would mean that a layer too
  // many was saved.
  EXPECT_EQ(fields->count("body.layers.2.noiseCode"), 0u);
}

// A paste, a drop (read or not) and the button's end take the editor down.
TEST(FunctionEditor, ThePastesDropsAndTheButtonsEndCloseIt) {
  Holder holder;
  ASSERT_TRUE(holder.Create());
  TBoutonFonction3D* button = holder.Button();
  // Puts the function on the clipboard, where both the paste and the good drop below take it from.
  button->SendCommand(TBoutonFonction3D::kCmCopy);
  struct Case {
    const char* what;
    std::function<void()> act;
  } const cases[] = {
      {"paste", [&] { button->SendCommand(TBoutonFonction3D::kCmPaste); }},
      {"good drop",
       [&] {
         auto data = std::make_unique<QMimeData>();
         data->setData(MimeType(KorFormat::Function), QGuiApplication::clipboard()->mimeData()->data(
                                                          MimeType(KorFormat::Function)));
         gui::DropOn(button, data.get());
       }},
      {"bad drop",
       [&] {
         auto data = std::make_unique<QMimeData>();
         // Carries the function format with unreadable contents, so the button starts on the drop
         // and fails only at reading.
         data->setData(MimeType(KorFormat::Function), QByteArray("no function"));
         gui::DropOn(button, data.get());
       }},
  };
  for (const Case& c : cases) {
    // Each case ends the editor, so every round opens a new one, with a turbulence dialog on it
    // that has to go as well.
    TFonction& editor = holder.Open();
    In<TListBox>(editor, TFonction::kIdLayers)->setCurrentRow(1);
    editor.SendCommand(TFonction::kIdLayers, kLbnSelChange, In(editor, TFonction::kIdLayers));
    gui::Click(In(editor.Computed(), TFonctionPage::kIdTurbulenceEdit));
    c.act();
    EXPECT_FALSE(button->EditorOpen()) << c.what;
    // Handles the events left over from closing before the next round opens an editor.
    gui::Pump();
  }
  // The holder goes with the editor and its dialogs open.
  holder.Open();
  gui::Click(In(holder.Button()->Editor()->Computed(), TFonctionComputed::kIdFractalEdit));
  holder.Button()->Editor()->Computed().FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  // Takes the window down while the editor, the fractal dialog and the filter editor are open.
  // Nothing is compared afterwards: the test passes if this and the pending events run through.
  holder.DestroyWindow();
  gui::Pump();
}

TEST(FunctionEditor, ANullMappedLayerTakesItsPictureFromAddOrTheThumbnail) {
  Holder holder{Fonction3D()};
  ASSERT_TRUE(holder.Create());
  TFonction& editor = holder.Open();
  gui::Click(In(editor, TFonction::kIdMapped));
  gui::Answers().ExpectBox(kIdOk);
  gui::Answers().ExpectFile(std::nullopt);
  // One click uses both queued answers: the message box comes first, then the picture dialog,
  // which is cancelled. No picture is taken, so no layer is added.
  gui::Click(In(editor, TFonction::kIdAdd));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text,
            "The function currently includes a Null layer. Select the picture to map in that layer.");
  EXPECT_EQ(holder.function.GetItemsInContainer(), 1);
  // A double click on the thumbnail opens the picture dialog as well.
  gui::Answers().ExpectFile(std::nullopt);
  QTest::mouseDClick(editor.Bitmapped().Thumbnail(), Qt::LeftButton);
  EXPECT_EQ(holder.function[0].noiseCode, 0);
}

}  // namespace function_editor_test
