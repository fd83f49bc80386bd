/*
 * Drives the preview options dialog through clicks and sent commands and checks three things
 * against each other: the record it edits, the radios it shows and the notices its opener counts.
 * The tests build an Opener first, then the record, then the dialog, so the dialog is destroyed
 * first and the two it points to outlive it. A new record, sphere on checker, is what many
 * expectations start from. The last two tests turn to the background colour map, first as a
 * picture and then through copy, paste and the editor.
 */
#include "app/editors/functions/preview_options_dialog.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QRadioButton>
#include <string>
#include <vector>

#include "app/editors/functions/colour_map_editor.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/picture_display/picture_display.h"
#include "app/test_support/gui_harness.h"
#include "engine/materials/function_options.h"

namespace {

// The window that opened the dialog: it counts the notices it gets.
class Opener final : public TWindow {
 public:
  Opener() { Create(); }
  void EvCommand(int id, int code, QWidget* control) override {
    if (id == 0 && code == 0 && !control) ++notices;
    else TWindow::EvCommand(id, code, control);
  }
  int notices = 0;
};

constexpr int kObjectIds[] = {TOptionsAffichage::kIdCube,     TOptionsAffichage::kIdMarble, TOptionsAffichage::kIdSphere,
                              TOptionsAffichage::kIdCylinder, TOptionsAffichage::kIdCone,   TOptionsAffichage::kIdPlane};
constexpr int kBackgroundIds[] = {TOptionsAffichage::kIdUniform, TOptionsAffichage::kIdChecker};

// The ids of the checked radios among ids.
std::vector<int> CheckedOf(const TOptionsAffichage& dialog, const int* begin, const int* end) {
  std::vector<int> checked;
  for (const int* id = begin; id != end; ++id)
    if (gui::Find<QRadioButton>(dialog, *id)->isChecked()) checked.push_back(*id);
  return checked;
}
std::vector<int> CheckedObjects(const TOptionsAffichage& d) { return CheckedOf(d, std::begin(kObjectIds), std::end(kObjectIds)); }
std::vector<int> CheckedBackgrounds(const TOptionsAffichage& d) {
  return CheckedOf(d, std::begin(kBackgroundIds), std::end(kBackgroundIds));
}

// Click, record and a second dialog form one chain: the click writes the record, and a dialog
// built later on the same record can know the choice from nowhere else.
TEST(PreviewOptionsDialog, EachObjectRadioStoresItsValueTellsTheOpenerAndShowsAgain) {
  const struct {
    int id;
    std::int32_t value;
  } cases[] = {{TOptionsAffichage::kIdCube, 0},     {TOptionsAffichage::kIdMarble, 5}, {TOptionsAffichage::kIdSphere, 1},
               {TOptionsAffichage::kIdCylinder, 2}, {TOptionsAffichage::kIdCone, 3},   {TOptionsAffichage::kIdPlane, 4}};
  Opener opener;
  Options record;
  TOptionsAffichage dialog(&record, &opener);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "Preview options");
  EXPECT_EQ(dialog.ResourceName(), "OptionsAffichage");
  EXPECT_EQ(dialog.HelpId, 1140);
  EXPECT_EQ(dialog.Widget()->parentWidget(), opener.Widget());
  // A new record: sphere on the checker.
  EXPECT_EQ(CheckedObjects(dialog), std::vector<int>{TOptionsAffichage::kIdSphere});
  EXPECT_EQ(CheckedBackgrounds(dialog), std::vector<int>{TOptionsAffichage::kIdChecker});
  gui::Screenshot(dialog.Widget(), "preview_options_dialog");
  for (auto c : cases) {
    const int before = opener.notices;
    gui::Click(gui::Find(dialog, c.id));
    EXPECT_EQ(record.previewObject, c.value) << c.id;
    EXPECT_EQ(record.backgroundType, 3) << c.id;
    // One notice per choice: the radio that loses its check in the same click must not send a
    // second one.
    EXPECT_EQ(opener.notices, before + 1) << c.id;
    // A dialog opened later on the record checks the same radio.
    TOptionsAffichage again(&record, &opener);
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(CheckedObjects(again), std::vector<int>{c.id});
  }
}

// Values 1 and 2 leave the group empty, so ReadBack finds no checked radio there and leaves
// backgroundType alone, although a click on an object reads both groups.
TEST(PreviewOptionsDialog, BackgroundsWithoutARadioShowNoneAndStayUntilOneIsPicked) {
  const struct {
    std::int32_t background;
    std::vector<int> checked;
  } cases[] = {{0, {TOptionsAffichage::kIdUniform}}, {1, {}}, {2, {}}, {3, {TOptionsAffichage::kIdChecker}}};
  for (const auto& c : cases) {
    Opener opener;
    Options record;
    record.backgroundType = c.background;
    TOptionsAffichage dialog(&record, &opener);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(CheckedBackgrounds(dialog), c.checked) << c.background;
    gui::Click(gui::Find(dialog, TOptionsAffichage::kIdCone));
    EXPECT_EQ(record.previewObject, 3);
    EXPECT_EQ(record.backgroundType, c.background);
    for (auto [id, value] : {std::pair{TOptionsAffichage::kIdUniform, 0}, std::pair{TOptionsAffichage::kIdChecker, 3}}) {
      gui::Click(gui::Find(dialog, id));
      EXPECT_EQ(record.backgroundType, value) << c.background;
      EXPECT_EQ(CheckedBackgrounds(dialog), std::vector<int>{id}) << c.background;
    }
    // Cone, Uniform and Checker make three. For the record that starts at 0, Uniform is already
    // checked, and clicking it is still counted.
    EXPECT_EQ(opener.notices, 3);
  }
}

TEST(PreviewOptionsDialog, AnObjectWithoutARadioStaysThroughABackgroundChange) {
  Opener opener;
  Options record;
  // No radio holds 7, so the object group stays empty and the later background click must not
  // replace it with a default.
  record.previewObject = 7;
  TOptionsAffichage dialog(&record, &opener);
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(CheckedObjects(dialog).empty());
  gui::Click(gui::Find(dialog, TOptionsAffichage::kIdUniform));
  EXPECT_EQ(record.previewObject, 7);
  EXPECT_EQ(record.backgroundType, 0);
  EXPECT_EQ(opener.notices, 1);
  // Shown again from a record without radios, the checked ones clear.
  record.backgroundType = 2;
  // Uniform is checked from the click above. Qt would hold on to it in an exclusive group, so this
  // passes only because Refresh lifts the exclusivity while it sets each radio.
  dialog.Refresh();
  EXPECT_TRUE(CheckedBackgrounds(dialog).empty());
  EXPECT_TRUE(CheckedObjects(dialog).empty());
}

TEST(PreviewOptionsDialog, OnlyClicksAndTheEmptyCommandReachTheOpener) {
  Opener opener;
  Options record;
  TOptionsAffichage dialog(&record, &opener);
  ASSERT_TRUE(dialog.Create());
  // The notice of a control inside (the colour map's, later) is passed on.
  dialog.SendCommand(0, 0);
  EXPECT_EQ(opener.notices, 1);
  // Another code, as the band's double click sends, reads nothing back.
  gui::Find<QRadioButton>(dialog, TOptionsAffichage::kIdCube)->setChecked(true);
  // setChecked sends no click, so the cube is checked on the screen alone. Were this code to cause
  // a read-back, previewObject would turn from 1 to 0.
  dialog.SendCommand(TOptionsAffichage::kIdBackgroundMap, kNotifyChanged, gui::Find(dialog, TOptionsAffichage::kIdBackgroundMap));
  EXPECT_EQ(record.previewObject, 1);
  EXPECT_EQ(opener.notices, 1);
  // While the controls are filled nothing is read either.
  dialog.Ready = 0;
  // The marble radio does change, but with Ready at 0 EvCommand stops before ReadBack and
  // TellParent.
  gui::Click(gui::Find(dialog, TOptionsAffichage::kIdMarble));
  EXPECT_EQ(record.previewObject, 1);
  EXPECT_EQ(opener.notices, 1);
  // The record still says 1, so Refresh drops the unread marble and shows the sphere; it also sets
  // Ready again, which the next click needs.
  dialog.Refresh();
  EXPECT_EQ(dialog.Ready, 1);
  EXPECT_EQ(CheckedObjects(dialog), std::vector<int>{TOptionsAffichage::kIdSphere});
  // OK closes without a notice; the record keeps what was chosen.
  gui::Click(gui::Find(dialog, TOptionsAffichage::kIdPlane));
  dialog.SendCommand(1);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.Ready, 0);
  EXPECT_EQ(opener.notices, 2);
  EXPECT_EQ(record.previewObject, 4);
}

TEST(PreviewOptionsDialog, TheBandShowsTheBackgroundColourMapFromLeftToRight) {
  Opener opener;
  Options record;
  record.backgroundColours.Flush();
  // Colours are stored blue first: {0, 0, 255} is red. Positions run from 0 at the left end to
  // 10000 at the right.
  record.backgroundColours.Add({0, {0, 0, 255}});      // red
  record.backgroundColours.Add({10000, {255, 0, 0}});  // blue
  TOptionsAffichage dialog(&record, &opener);
  ASSERT_TRUE(dialog.Create());
  auto* band = gui::Find<TAffichageImage>(dialog, TOptionsAffichage::kIdBackgroundMap);
  ASSERT_TRUE(band);
  const QImage& picture = band->Picture();
  ASSERT_GT(picture.width(), 6);
  const QColor left = picture.pixelColor(0, picture.height() / 2);
  const QColor right = picture.pixelColor(picture.width() - 1, picture.height() / 2);
  EXPECT_GT(left.red(), 200);
  EXPECT_LT(left.blue(), 40);
  EXPECT_GT(right.blue(), 200);
  EXPECT_LT(right.red(), 60);
  // Not editable yet: a double click changes nothing and tells nobody.
  dialog.SendCommand(TOptionsAffichage::kIdBackgroundMap, kNotifyChanged, band);
  EXPECT_EQ(record.backgroundColours.Count(), 2);
  EXPECT_EQ(opener.notices, 0);
  // Refresh follows the record.
  record.backgroundColours.Flush();
  record.backgroundColours.Add({10000, {0, 255, 0}});
  dialog.Refresh();
  EXPECT_GT(band->Picture().pixelColor(0, picture.height() / 2).green(), 200);
}

// The band is the colour-map button: a paste (form B) reads the radios back
// and tells the opener; the editor's change (form A) is passed on.
TEST(PreviewOptionsDialog, TheBackgroundColourMapButtonEditsTheRecord) {
  Opener opener;
  Options record;
  record.backgroundType = 0;
  TOptionsAffichage dialog(&record, &opener);
  ASSERT_TRUE(dialog.Create());
  auto* button = gui::Find<TBoutonTableDeCouleurs>(dialog, TOptionsAffichage::kIdBackgroundMap);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Title(), std::string("Background color map"));
  EXPECT_EQ(button->StyleBits(), 13);
  EXPECT_EQ(button->GetTable(), &record.backgroundColours);
  TableDeCouleurs copied;
  copied.Flush();
  copied.Add({4000, {10, 20, 30}});
  copied.Add({10000, {40, 50, 60}});
  // The button copies the table it is bound to, so it is lent the prepared one for the copy and
  // then given back the record's; otherwise the paste would land in copied.
  TableDeCouleurs* bound = button->GetTable();
  button->AssignTable(&copied);
  button->SendCommand(TBoutonTableDeCouleurs::kCmCopy);
  button->AssignTable(bound);
  gui::Find<QRadioButton>(dialog, TOptionsAffichage::kIdChecker)->setChecked(true);
  // The checker was set without a click, so backgroundType is still 0 here; the 3 expected below
  // shows that the paste made the dialog read its radios.
  button->SendCommand(TBoutonTableDeCouleurs::kCmPaste);
  EXPECT_TRUE(record.backgroundColours == copied);
  EXPECT_EQ(record.backgroundType, 3);
  EXPECT_EQ(opener.notices, 1);
  button->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
  ASSERT_TRUE(button->EditorOpen());
  gui::Click(gui::Find(*button->Editor(), TTableCouleur::kIdNew));
  EXPECT_EQ(record.backgroundColours.Count(), 1);
  // One notice came from the paste, so the editor sent at least one; its exact number is left
  // open.
  EXPECT_GE(opener.notices, 2);
  // Refresh follows the record into the open editor.
  record.backgroundColours = copied;
  // The assignment keeps the record's table at the same address; Refresh makes the open editor
  // show its two entries again.
  dialog.Refresh();
  EXPECT_EQ(button->Editor()->Markers().size(), 2u);
  gui::Screenshot(dialog.Widget(), "preview_options_colour_map_button");
}

}  // namespace
