// The filter button and its editor in a dialog of their own, driven by ids
// and by mouse events at points taken from the widgets: the markers as the
// strips paint them, typed fields, drags, the read-out, the button's menu,
// clipboard, drags and files, and what the dialog is told.
#include "app/editors/functions/filter_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/editors/functions/editor_test_mouse.h"
#include "app/editors/functions/filter_files.h"
#include "app/editors/functions/filter_picture.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/platform/status_hint.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/platform/screen_metrics.h"
#include "app/shell/kind_table.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_drops.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/menu_entries.h"
#include "app/test_support/recording_ui.h"
#include "app/views/drag_drop.h"
#include "engine/foundation/filter.h"
#include "engine/materials/filter_evaluation.h"

namespace {

// One call of EvCommand as the dialog received it. The comparison lets whole lists of calls be
// checked at once, so a surplus or missing notification fails a test just as a wrong one does.
struct Told {
  int id, code;
  bool operator==(const Told&) const = default;
};
// GoogleTest prints a mismatch through this operator. It stands in the same namespace as Told so
// that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Told& t) { return out << "(" << t.id << ", " << t.code << ")"; }

// Two filter buttons, as a material page holds them; it records what it is told.
class FilterControlsDialog final : public TDialog {
 public:
  static constexpr int kButton = 10601, kOther = 10602;

  FilterControlsDialog() : TDialog(nullptr, "FilterControls") {}

  // The buttons are given the addresses of these curves in SetupWindow, so edits land here
  // directly and the tests compare the members. A test that wants another starting curve assigns
  // it before Create.
  FiltreNumerique first, second;
  std::vector<Told> told;

  // The call is recorded before it is forwarded, so the list keeps the order of arrival whatever
  // the base class then does. Tests clear told just before the step they measure, since opening
  // and typing may add entries of their own.
  void EvCommand(int id, int code, QWidget* control) override {
    told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  TBoutonFiltreNumerique* Button(int id = kButton) const { return gui::Find<TBoutonFiltreNumerique>(*this, id); }

 protected:
  // A plain widget is bound under the button's id first, and the button is then constructed with
  // that same id and the dialog as parent. The placeholder carries the rectangle, so binding has
  // to come before the constructors below. The label sits 22 pixels above the button's top.
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Filter controls");
    w->resize(300, 130);
    auto place = [&](int id, const char* label, QRect at) {
      auto* text = new QLabel(label, w);
      text->setGeometry(at.x(), at.y() - 22, 120, 16);
      auto* placeholder = new QWidget(w);
      placeholder->setGeometry(at);
      Bind(placeholder, id);
    };
    place(kButton, "Color filter", {10, 30, 126, 86});
    place(kOther, "Bump filter", {160, 30, 126, 86});
    new TBoutonFiltreNumerique(&first, kButton, "Material color filter", this);
    new TBoutonFiltreNumerique(&second, kOther, "Bump filter", this);
  }
};

// A smooth curve of four keys with slopes.
FiltreNumerique FourKeys() {
  // Positions and values run from 0 to 10000, shown in the fields as 0 to 1: x 4500 reads "0.45".
  // The keys are added in rising x and the last one lies at 10000, the curve's end. The values
  // rise and fall on purpose, so that marker rows come in another order than the keys.
  FiltreNumerique f;
  f.Flush();
  const int xs[] = {2000, 4500, 7000, 10000}, ys[] = {6000, 2500, 8000, 5000};
  const float slopes[] = {1.5f, -0.5f, 2.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    // The braces zero the members not set below, so two curves built here compare equal and no
    // stray bytes reach a comparison or a file.
    FILTRE key{};
    key.point = {static_cast<std::int16_t>(xs[i]), static_cast<std::int16_t>(ys[i])};
    key.readable.xKey = key.point.x;
    key.readable.yKey = key.point.y;
    key.readable.slopeKey = slopes[i];
    key.readable.smoothJoint = 1;
    f.Add(key);
  }
  f.smooth = 1;
  f.identity = 0;
  // Runs last because it works from the finished curve: the keys with their slopes and the smooth
  // flag must be in place first. The cancel test calls it again after changing a key for the same
  // reason.
  ComputeCubics(f);
  return f;
}

QLineEdit* Field(const TFiltre& editor, int id) { return gui::Find<QLineEdit>(editor, id); }
// This overload hides the global FieldText, which turns a number into a field's text. Inside this
// namespace that one has to be called as ::FieldText.
std::string FieldText(const TFiltre& editor, int id) { return Field(editor, id)->text().toStdString(); }
// Typed over the field's whole text, a key at a time.
void Retype(QLineEdit* field, const std::string& text) {
  // With the whole text selected, the first typed character replaces it. On the way to "0.40" the
  // field holds "0", "0." and "0.4", so the editor has to bear unfinished numbers.
  field->selectAll();
  gui::Type(field, text);
}
bool Enabled(const TFiltre& editor, int id) { return gui::Find(editor, id)->isEnabled(); }

using editor_test::MarkerColumns;
using editor_test::MarkerRows;
using editor_test::Mouse;

// Opens the editor by the button's Edit command, as its menu would, and lets pending events run
// before asking for it. The result is null when no editor opened, which callers check. Once an
// editor has closed, its pointer must not be used again: call this anew.
TFiltre* OpenEditor(FilterControlsDialog& dialog) {
  dialog.Button()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  gui::Pump();
  return dialog.Button()->Editor();
}

TEST(FilterEditor, ANewEditorOnTheDefaultShowsTheLockAtTheEndAndTheDiagonal) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(dialog.Button()->EditorOpen());
  EXPECT_EQ(editor->Widget()->windowTitle().toStdString(), "Material color filter");
  // The default curve has a single key at the end, and the editor opens on its position. The value
  // and both slopes stay blank.
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdPosition), "1.000");
  for (int id : {int{TFiltre::kIdValue}, int{TFiltre::kIdLeftSlope}, int{TFiltre::kIdRightSlope}})
    EXPECT_EQ(FieldText(*editor, id), "");
  // Geometry is in the dialog's coordinates while MarkerColumns and MarkerRows count from the
  // strip's own corner, so the strip's offset is taken off. The key at (10000, 10000) lands on the
  // right limit and on the top limit.
  const MarkerGeometry& g = editor->Geometry();
  QWidget* hStrip = gui::Find(*editor, TFiltre::kIdHorizontalStrip);
  QWidget* vStrip = gui::Find(*editor, TFiltre::kIdVerticalStrip);
  EXPECT_EQ(MarkerColumns(hStrip), (std::vector<int>{g.right - hStrip->x()}));
  EXPECT_EQ(MarkerRows(vStrip), (std::vector<int>{g.topLimit - vStrip->y()}));
  // The diagonal: white below it, grey above, along the picture's middle row.
  auto* picture = gui::Find<TAffichageImage>(*editor, TFiltre::kIdPicture);
  const QImage& shown = picture->Picture();
  // On the middle row the diagonal stands at half the width. Near the right edge the row is
  // therefore below the curve, and near the left edge above it.
  const int mid = shown.height() / 2;
  EXPECT_EQ(shown.pixelColor(shown.width() - 4, mid), QColor(255, 255, 255));
  EXPECT_EQ(shown.pixelColor(3, mid), QColor(192, 192, 192));
  // The picture is 6 pixels smaller than its widget each way, 3 for the border on either side. The
  // mouse test adds the same 3 to its points.
  EXPECT_EQ(shown.size(), picture->size() - QSize(6, 6));
  gui::Screenshot(editor->Widget(), "filter_editor_default");
  gui::Screenshot(dialog.Widget(), "filter_controls_dialog");
  // Edit while open does nothing more.
  dialog.Button()->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  EXPECT_EQ(dialog.Button()->Editor(), editor);
}

TEST(FilterEditor, EveryKeysMarkersLieWhereTheStripsScaleThem) {
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  const MarkerGeometry& g = editor->Geometry();
  QWidget* hStrip = gui::Find(*editor, TFiltre::kIdHorizontalStrip);
  QWidget* vStrip = gui::Find(*editor, TFiltre::kIdVerticalStrip);
  std::vector<int> columns, rows;
  for (int i = 0; i < dialog.first.Count(); ++i) {
    // The expected places are worked out here rather than asked of the editor. With left 10 and
    // right 210, x 4500 gives 4500 * 200 * 0.0001 + 10 = 100. Heights run the other way, from
    // bottomLimit at 0 to topLimit at 10000: with limits 110 and 10, y 2500 gives 85. The cast
    // drops the fraction.
    const FLTR& p = dialog.first[i].point;
    columns.push_back(static_cast<int>(p.x * (g.right - g.left) * 0.0001 + g.left) - hStrip->x());
    rows.push_back(static_cast<int>(p.y * (g.topLimit - g.bottomLimit) * 0.0001 + g.bottomLimit) - vStrip->y());
  }
  // MarkerRows reports from the top down, while the keys come in order of x with values 6000,
  // 2500, 8000, 5000. The columns need no sorting because x already rises.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(MarkerColumns(hStrip), columns);
  EXPECT_EQ(MarkerRows(vStrip), rows);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(gui::Find(*editor, TFiltre::kIdSmoothFilter))->isChecked());
  gui::Screenshot(editor->Widget(), "filter_editor_four_keys");
}

TEST(FilterEditor, TypedFieldsAddMoveAndDeleteKeysUnderACommaLocale) {
  // Declared first, so it is destroyed last and the locale holds for the dialog's whole life. The
  // fields must go on reading and writing a decimal point under it.
  CommaLocale comma;
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  Retype(Field(*editor, TFiltre::kIdPosition), "0.40");
  // Typing a position reads the value off the curve, and on the diagonal 0.40 gives 0.40. With no
  // key near there, a key can be added but none deleted.
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdValue), "0.40");
  EXPECT_TRUE(Enabled(*editor, TFiltre::kIdNewKeyPoint));
  EXPECT_FALSE(Enabled(*editor, TFiltre::kIdDeleteKeyPoint));
  dialog.told.clear();
  Retype(Field(*editor, TFiltre::kIdValue), "0.70");
  EXPECT_EQ(dialog.first.Count(), 1);  // no key there: the value moves nothing
  gui::Click(gui::Find(*editor, TFiltre::kIdNewKeyPoint));
  ASSERT_EQ(dialog.first.Count(), 2);
  // The new key takes both typed fields, 0.40 and 0.70 times 10000, and goes in ahead of the end
  // key. The curve then stops being the identity.
  EXPECT_EQ(dialog.first[0].point, (FLTR{4000, 7000}));
  EXPECT_EQ(dialog.first.identity, 0);
  // The write-back counts as a typed position: the parent hears of it.
  ASSERT_FALSE(dialog.told.empty());
  EXPECT_EQ(dialog.told.back(), (Told{0, 0}));
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdPosition), "0.40");
  EXPECT_NEAR(ExtraireFiltre(4000, &dialog.first), 0.7, 1e-6);
  // A value typed within 49 of the key moves it.
  Retype(Field(*editor, TFiltre::kIdPosition), "0.4049");
  // The position reads as 4049, 49 away from the key at 4000, so the value still goes to that key:
  // 0.55 becomes 5500.
  Retype(Field(*editor, TFiltre::kIdValue), "0.55");
  EXPECT_EQ(dialog.first[0].point.y, 5500);
  // Delete: on the last key it beeps, on the new one it removes it.
  {
    // Counts beeps within this block. The count stays at 0 for the greyed button, rises to 1 when
    // the handler refuses the end key, and is still 1 after a delete that succeeds.
    RecordingUi ui;
    Retype(Field(*editor, TFiltre::kIdPosition), "1.00");
    gui::Click(gui::Find(*editor, TFiltre::kIdDeleteKeyPoint));
    EXPECT_EQ(ui.Beeps(), 0);  // greyed: the click never arrives
    // Called directly to get past the greyed button: the handler has to refuse the last key by
    // itself.
    editor->CmDeleteKeyPoint();
    EXPECT_EQ(ui.Beeps(), 1);
    Retype(Field(*editor, TFiltre::kIdPosition), "0.40");
    gui::Click(gui::Find(*editor, TFiltre::kIdDeleteKeyPoint));
    EXPECT_EQ(ui.Beeps(), 1);
  }
  EXPECT_EQ(dialog.first.Count(), 1);
  // With the added key gone, only the end key is left and the curve counts as the identity again.
  EXPECT_EQ(dialog.first.identity, 1);
}

TEST(FilterEditor, DraggingAMarkerMovesItsKeyAndTellsTheDialogOnceAtTheRelease) {
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  const MarkerGeometry& g = editor->Geometry();
  QWidget* hStrip = gui::Find(*editor, TFiltre::kIdHorizontalStrip);
  QWidget* vStrip = gui::Find(*editor, TFiltre::kIdVerticalStrip);
  dialog.told.clear();
  // A copy, so redraws during the drag leave it as it was and the later comparison shows that the
  // button followed the curve.
  const QImage buttonBefore = dialog.Button()->Picture();
  // Key 1 sideways, far to the left: it stops one pixel past key 0's marker.
  const QPoint press = QPoint(editor->HorizontalMarker(1) + 2, g.top + 2) - hStrip->pos();
  Mouse(hStrip, QEvent::MouseButtonPress, press);
  EXPECT_EQ(editor->Dragged(), 1);
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdPosition), "0.45");
  // The button picture must already differ after this move while the dialog has heard nothing; the
  // single (0, 0) comes with the release.
  Mouse(hStrip, QEvent::MouseMove, QPoint(0, press.y()));
  EXPECT_EQ(editor->HorizontalMarker(1), editor->HorizontalMarker(0) + 1);
  EXPECT_TRUE(dialog.told.empty());
  EXPECT_NE(dialog.Button()->Picture(), buttonBefore);
  Mouse(hStrip, QEvent::MouseButtonRelease, QPoint(0, press.y()));
  EXPECT_EQ(editor->Dragged(), -1);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  // The key's position is computed back from its marker's pixel, so it moves in steps of a pixel.
  // With 200 pixels between the limits and the marker 41 from the left, 10000 / 200 * 41 gives
  // 2050. The arithmetic is kept in float, divided first and then truncated, because another order
  // could round to a neighbouring number.
  const int wantX = static_cast<int>(10000.0f / static_cast<float>(g.right - g.left) *
                                     static_cast<float>(editor->HorizontalMarker(1) - g.left));
  EXPECT_EQ(dialog.first[1].point.x, wantX);
  // The last key's marker does not move sideways; its value goes to the top.
  const QPoint lockAt = QPoint(editor->HorizontalMarker(3) + 2, g.top + 2) - hStrip->pos();
  Mouse(hStrip, QEvent::MouseButtonPress, lockAt);
  Mouse(hStrip, QEvent::MouseMove, QPoint(0, lockAt.y()));
  Mouse(hStrip, QEvent::MouseButtonRelease, QPoint(0, lockAt.y()));
  EXPECT_EQ(dialog.first[3].point.x, 10000);
  EXPECT_EQ(editor->HorizontalMarker(3), g.right);
  // On the vertical strip the markers share the column g.x and differ in height, so the roles of x
  // and y are swapped against the press on the horizontal strip.
  const QPoint vAt = QPoint(g.x + 2, editor->VerticalMarker(3) + 2) - vStrip->pos();
  Mouse(vStrip, QEvent::MouseButtonPress, vAt);
  Mouse(vStrip, QEvent::MouseMove, QPoint(vAt.x(), -50));  // clamped into the strip
  Mouse(vStrip, QEvent::MouseButtonRelease, QPoint(vAt.x(), -50));
  // The pointer is clamped to the strip's first row, so the marker stops at that row or at the top
  // limit, whichever is lower on the screen. Either way the key's value must come out as the full
  // 10000.
  EXPECT_EQ(editor->VerticalMarker(3), std::max(g.topLimit, vStrip->mapToParent(QPoint(0, 0)).y()));
  EXPECT_EQ(dialog.first[3].point.y, 10000);
  // Overlapping markers show as one run from key 0's left edge.
  EXPECT_EQ(MarkerColumns(hStrip).front(), editor->HorizontalMarker(0) - hStrip->x());
}

TEST(FilterEditor, TheReadOutFollowsThePointerAndADoubleClickAddsAKeyThere) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  auto* picture = gui::Find<TAffichageImage>(*editor, TFiltre::kIdPicture);
  const QRect area = picture->GetPictureRect();
  // A quarter across, a quarter down the inner picture.
  const QPoint at(3 + area.width() / 4, 3 + area.height() / 4);
  // The press and the move are at the same point, since only the read-out matters here. Away from
  // a key there are no slopes to show, and both fields fill with dashes.
  Mouse(picture, QEvent::MouseButtonPress, at);
  Mouse(picture, QEvent::MouseMove, at);
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdLeftSlope), "-----------");
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdRightSlope), "-----------");
  Mouse(picture, QEvent::MouseButtonRelease, at);
  // The integer division is repeated as in the point above, so x is the fraction of the pixel
  // really hit. Rows count downwards and values upwards, hence the 1 minus: in an area 120 high,
  // row 30 stands for 0.75.
  const double x = static_cast<double>(area.width() / 4) / area.width();
  const double y = 1 - static_cast<double>(area.height() / 4) / area.height();
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdPosition), ::FieldText(x));
  EXPECT_EQ(FieldText(*editor, TFiltre::kIdValue), ::FieldText(y));
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), picture->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(picture, &twice);
  ASSERT_EQ(dialog.first.Count(), 2);
  // A tolerance of 50 in 10000 is 0.005, half a step of a number with two decimals.
  EXPECT_NEAR(dialog.first[0].point.x, x * 10000, 50);
  EXPECT_NEAR(dialog.first[0].point.y, y * 10000, 50);
}

TEST(FilterEditor, CancelRestoresTheCurveAndTellsOnlyWhenItHadChanged) {
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  const FiltreNumerique before = dialog.first;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  dialog.told.clear();
  // Id 2 is Cancel. Nothing was edited, so the dialog hears nothing, and the events are pumped
  // before asking whether the editor is gone.
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.told.empty());
  EXPECT_FALSE(dialog.Button()->EditorOpen());
  editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  gui::Click(gui::Find(*editor, TFiltre::kIdSmoothFilter));
  EXPECT_EQ(dialog.first.smooth, 0);
  // Cleared after the check box has reported its own change, so the one entry expected below is
  // that of Cancel putting the curve back.
  dialog.told.clear();
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.first == before);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  // A rebinding takes a new backup: Cancel leaves the other curve as it was bound.
  editor = OpenEditor(dialog);
  dialog.second = FourKeys();
  // One value is made different from the first curve, so that a Cancel restoring the wrong backup
  // would show.
  dialog.second[1].point.y = 100;
  ComputeCubics(dialog.second);
  const FiltreNumerique other = dialog.second;
  // The open editor follows the button to the new curve without being reopened. New then cuts that
  // curve to one key, and Cancel must bring back the curve as it was at this call, with the first
  // left alone.
  dialog.Button()->SetFiltre(&dialog.second);
  EXPECT_EQ(editor->Filter(), &dialog.second);
  gui::Click(gui::Find(*editor, TFiltre::kIdNew));
  EXPECT_EQ(dialog.second.Count(), 1);
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.second == other);
  EXPECT_TRUE(dialog.first == before);
}

TEST(FilterEditor, LoadRefusesADamagedFileAndTakesAGoodOne) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  const std::string junk = gui::HomeFile("junk.flt");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the load reads it.
  std::ofstream(junk) << "no filter here";
  const FiltreNumerique before = dialog.first;
  dialog.told.clear();
  // The answer is queued before the load, because the error box asks for it while LoadFile is
  // still running.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(editor->LoadFile(junk));
  ASSERT_FALSE(gui::Answers().Boxes().empty());
  EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
  EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
  EXPECT_TRUE(dialog.first == before);
  EXPECT_TRUE(dialog.told.empty());
  const std::string good = gui::HomeFile("four.flt");
  const FiltreNumerique four = FourKeys();
  ASSERT_EQ(SaveKindFile(good, [&](TDataStream& s) { return WriteFilterFile(four, s, nullptr, nullptr); }),
            SaveResult::kSaved);
  EXPECT_TRUE(editor->LoadFile(good));
  EXPECT_TRUE(dialog.first == four);
  // The list was last cleared before the damaged file, so this single entry belongs to the good
  // load alone.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  EXPECT_EQ(MarkerColumns(gui::Find(*editor, TFiltre::kIdHorizontalStrip)).size(), 4u);
}

// Large fonts: the resource at 8 x 16 and the big markers, a 7-unit strip
// of 14 pixels holding a 13-pixel marker.
TEST(FilterEditor, LargeFontsUseTheBigMarkersInTallerStrips) {
  ScreenMetrics large;
  large.logicalDpi = 120;
  OverrideScreenMetrics(&large);
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  // The editor took its measures when it opened, so the override can end here. Ending it ahead of
  // the next check keeps a missing editor from leaving it on for later tests.
  OverrideScreenMetrics(nullptr);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Geometry().size, 13);
  QWidget* hStrip = gui::Find(*editor, TFiltre::kIdHorizontalStrip);
  EXPECT_EQ(hStrip->height(), 14);
  // At base units 8 x 16 a horizontal unit is 8 / 4 = 2 pixels and a vertical one 16 / 8 = 2, so
  // 228 x 193 units make 456 x 386 pixels.
  EXPECT_EQ(editor->Widget()->size(), QSize(228 * 2, 193 * 2));
  EXPECT_EQ(KeyMarkerPicture(KeyMarker::Lock, true).size(), QSize(13, 13));
  EXPECT_EQ(KeyMarkerPicture(KeyMarker::Vertical, false).size(), QSize(10, 10));
  EXPECT_EQ(MarkerColumns(hStrip).size(), 4u);
}

// A file's curve of more keys than the editor adds: every marker placed,
// no key added past them.
TEST(FilterEditor, ACurveOfMoreThan200KeysShowsEveryMarker) {
  FilterControlsDialog dialog;
  dialog.first.Flush();
  for (int i = 1; i <= 250; ++i) {
    FILTRE key{};
    // The positions run from 40 to 250 * 40 = 10000, so the last key is the curve's end, and the
    // values cycle from 0 to 6000. Flush above first drops the default key.
    key.point = {static_cast<std::int16_t>(i * 40), static_cast<std::int16_t>((i % 7) * 1000)};
    dialog.first.Add(key);
  }
  dialog.first.identity = 0;
  ASSERT_TRUE(dialog.Create());
  TFiltre* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  const MarkerGeometry& g = editor->Geometry();
  // The first and last keys and the pair on either side of 200. The editor's own numbers are
  // compared, because so many markers overlap in the painted strip.
  for (int i : {0, 199, 200, 249})
    EXPECT_EQ(editor->HorizontalMarker(i), g.HorizontalMarker(dialog.first[i].point.x)) << i;
  Retype(Field(*editor, TFiltre::kIdPosition), "0.0123");
  Retype(Field(*editor, TFiltre::kIdValue), "0.9");
  // The handler is called directly, so it is the handler that holds the count at 250 and not a
  // greyed button.
  editor->CmNewKeyPoint();
  EXPECT_EQ(dialog.first.Count(), 250);
  // Help of the editor and of the button.
  for (const char* page : {"/help/1097.html", "/help/1067.html"}) {
    std::filesystem::create_directories(gui::Home() + "/help");
    std::ofstream(gui::Home() + page) << "<html></html>";
  }
  // Pages opened earlier stay in the list, so the two new ones are looked up from this index on.
  // The editor opens page 1097, its help context, and the button page 1067.
  const std::size_t pages = gui::HelpPagesOpened().size();
  gui::Click(gui::Find(*editor, TDialogKor::kIdHelp));
  dialog.Button()->SendCommand(TBoutonFiltreNumerique::kCmHelp);
  ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 2);
  EXPECT_NE(gui::HelpPagesOpened()[pages].find("1097"), std::string::npos) << gui::HelpPagesOpened()[pages];
  EXPECT_NE(gui::HelpPagesOpened()[pages + 1].find("1067"), std::string::npos) << gui::HelpPagesOpened()[pages + 1];
}

// A double click tells the dialog (id, 5) and opens the browser on filters;
// Cancel changes nothing.
TEST(FilterButton, DoubleClickOpensTheFilterBrowser) {
  // The kind table is shared by the whole program. It is filled for the browser and put back at
  // the end, so that other tests find it as it was.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const FiltreNumerique before = dialog.first;
  std::string caption;
  // Must be set before the double click: the browser is modal, so sendEvent returns only once it
  // has closed. The callback notes the caption and presses the widget named "2", Cancel.
  gui::OnNextModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    if (QWidget* cancel = modal->findChild<QWidget*>("2")) gui::Click(cancel);
  });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), dialog.Button()->mapToGlobal(QPointF(20, 20)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.Button(), &click);
  EXPECT_EQ(caption, "Please select a filter");
  EXPECT_FALSE(dialog.Button()->EditorOpen());
  EXPECT_TRUE(dialog.first == before);
  // Code 5 under the button's own id reports the double click. The cancelled browser adds no
  // second entry.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FilterControlsDialog::kButton, 5}}));
  KindTable() = saved;
}

// A strip in a dialog that is no editor paints its grey ground only, and
// still reports the mouse clamped into itself.
TEST(FilterEditor, AStripElsewherePaintsItsGroundAndReportsClampedPoints) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* strip = new TStaticCurseurF(40, 5, 60, 12, 10310, &dialog);
  std::vector<QPoint> points;
  strip->SetNotify([&](int, int, QPoint at) { points.push_back(at); });
  const QImage image = strip->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(192, 192, 192)) << x << "," << y;
  EXPECT_TRUE(MarkerColumns(strip).empty());
  Mouse(strip, QEvent::MouseButtonPress, QPoint(5, 5));
  Mouse(strip, QEvent::MouseMove, QPoint(500, -40));
  Mouse(strip, QEvent::MouseButtonRelease, QPoint(-9, 90));
  // The strip lies at (40, 5) and measures 60 x 12. The press at (5, 5) becomes (45, 10). The move
  // to (500, -40) is held to (59, 0) and becomes (99, 5), and the release at (-9, 90) is held to
  // (0, 11) and becomes (40, 16).
  EXPECT_EQ(points, (std::vector<QPoint>{{45, 10}, {99, 5}, {40, 16}}));
}

// ---- the button ----

using gui::DragTo;
using gui::DropOn;

TEST(FilterButton, ThePopupOffersPasteOnlyForAFilterOnTheClipboard) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  gui::ClipboardText("not a filter");
  std::unique_ptr<QMenu> menu = dialog.Button()->MakePopupMenu();
  // The entries are id, text and enabled, with separators as id 0. Paste is the one command
  // greyed, as the clipboard holds plain text.
  const std::vector<gui::MenuEntry> want = {{10145, "&Edit filter", true},   {0, "", false},
                                       {20145, "&Copy filter", true},   {30145, "&Paste filter", false},
                                       {0, "", false},                  {10091, "&Load a filter", true},
                                       {10156, "&Save filter", true},   {0, "", false},
                                       {10222, "Help", true}};
  EXPECT_EQ(gui::Entries(*menu), want);
  dialog.Button()->SendCommand(TBoutonFiltreNumerique::kCmCopy);
  // The menu is made anew, since Paste is enabled or greyed by what the clipboard holds when the
  // menu is built. The other button offers it too, so the copy isn't tied to its source.
  menu = dialog.Button(FilterControlsDialog::kOther)->MakePopupMenu();
  EXPECT_TRUE(gui::MenuItem(*menu, TBoutonFiltreNumerique::kCmPaste)->isEnabled());
  menu->popup(dialog.Widget()->mapToGlobal(QPoint(60, 60)));
  gui::Pump();
  gui::Screenshot(menu.get(), "filter_button_popup");
  menu->hide();
  // The hints reach the status line.
  std::vector<std::string> hints;
  SetStatusHintHandler([&](const std::string& hint) { hints.push_back(hint); });
  Mouse(dialog.Button(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton);
  auto* shown = dialog.Button()->findChild<QMenu*>();
  ASSERT_NE(shown, nullptr);
  // Five entries are hovered and six hints arrive: Copy has an empty one, and hiding the menu
  // sends a last empty one that clears the line.
  for (int id : {10145, 20145, 10091, 10156, 10222}) gui::MenuItem(*shown, id)->hover();
  shown->hide();
  // The handler holds a reference to the local hints, so it has to be taken off before the test
  // ends.
  SetStatusHintHandler(nullptr);
  EXPECT_EQ(hints, (std::vector<std::string>{"Displays the filter editor, enabling you to edit this filter", "",
                                             "Loads an existing filter from disk",
                                             "Saves this filter onto disk, under the filename you will indicate",
                                             "Displays help on the filter editor", ""}));
}

TEST(FilterButton, CopyPasteAndDropsCarryEqualCurvesAndCloseAnOpenEditor) {
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  ASSERT_TRUE(dialog.Create());
  TBoutonFiltreNumerique* button = dialog.Button();
  TBoutonFiltreNumerique* other = dialog.Button(FilterControlsDialog::kOther);
  other->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  ASSERT_TRUE(other->EditorOpen());
  button->SendCommand(TBoutonFiltreNumerique::kCmCopy);
  dialog.told.clear();
  other->SendCommand(TBoutonFiltreNumerique::kCmPaste);
  EXPECT_TRUE(dialog.second == dialog.first);
  // A paste reports under the button's own id with code 0, unlike changes made in the editor or by
  // loading a file, which arrive as (0, 0).
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FilterControlsDialog::kOther, 0}}));
  EXPECT_FALSE(other->EditorOpen());
  EXPECT_EQ(other->Picture(), button->Picture());
  // Damaged bytes: nothing changes, the editor stays, nobody is told.
  other->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  // Three bytes under the filter format: the clipboard claims to hold a filter, so the refusal
  // must come from reading the bytes.
  const std::uint8_t junk[] = {1, 2, 3};
  PutOnClipboard(KorFormat::Filter, junk);
  dialog.told.clear();
  other->SendCommand(TBoutonFiltreNumerique::kCmPaste);
  EXPECT_TRUE(dialog.second == dialog.first);
  EXPECT_TRUE(other->EditorOpen());
  EXPECT_TRUE(dialog.told.empty());
  // A drop from the button itself keeps its curve and still tells.
  const FiltreNumerique before = dialog.first;
  DragTo(button, button);
  EXPECT_TRUE(dialog.first == before);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FilterControlsDialog::kButton, 0}}));
  // A material is no filter.
  auto* material = new QMimeData;
  const std::uint8_t bytes[] = {0, 1};
  PutIntoMimeData(*material, KorFormat::Material, bytes);
  EXPECT_FALSE(DropOn(other, material));
  // DropOn leaves the data with its caller, so the test deletes it.
  delete material;
  EXPECT_TRUE(other->EditorOpen());
  // The editor's window belongs to the button; the dialog's does not.
  EXPECT_TRUE(other->BelongsToEditor(other));
  EXPECT_TRUE(other->BelongsToEditor(gui::Find(*other->Editor(), TFiltre::kIdPicture)));
  EXPECT_FALSE(other->BelongsToEditor(button));
}

TEST(FilterButton, AnEditorsChangeRedrawsTheButtonAndShiftClickOpensIt) {
  FilterControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TBoutonFiltreNumerique* button = dialog.Button();
  // A plain click comes first, to show that it is the Shift held below that opens the editor.
  Mouse(button, QEvent::MouseButtonPress, QPoint(20, 20));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(20, 20));
  EXPECT_FALSE(button->EditorOpen());
  gui::WindowKey(button, Qt::Key_Shift, true);
  gui::Pump();
  Mouse(button, QEvent::MouseButtonPress, QPoint(20, 20));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(20, 20));
  gui::WindowKey(button, Qt::Key_Shift, false);
  gui::Pump();
  ASSERT_TRUE(button->EditorOpen());
  TFiltre* editor = button->Editor();
  const QImage before = button->Picture();
  dialog.told.clear();
  gui::Click(gui::Find(*editor, TFiltre::kIdSmoothFilter));
  Retype(Field(*editor, TFiltre::kIdPosition), "0.50");
  Retype(Field(*editor, TFiltre::kIdValue), "0.90");
  gui::Click(gui::Find(*editor, TFiltre::kIdNewKeyPoint));
  EXPECT_NE(button->Picture(), before);
  EXPECT_FALSE(dialog.told.empty());
  // Toggling, typing and adding a key may each report, so the number of entries is left open and
  // only their form is checked.
  for (const Told& t : dialog.told) EXPECT_EQ(t, (Told{0, 0}));
  // Id 1 closes the editor and keeps the edited curve, where id 2 would have restored it: both
  // keys are still there afterwards.
  gui::Click(gui::Find(*editor, 1));
  gui::Pump();
  EXPECT_FALSE(button->EditorOpen());
  EXPECT_EQ(dialog.first.Count(), 2);
  // Ctrl held through a drag: the editor opens at the drag's end.
  gui::WindowKey(button, Qt::Key_Control, true);
  gui::Pump();
  // One gesture does two things: the drop copies the first curve into the other button, and the
  // held Ctrl opens the editor of the button the drag began on.
  DragTo(button, dialog.Button(FilterControlsDialog::kOther));
  gui::WindowKey(button, Qt::Key_Control, false);
  gui::Pump();
  EXPECT_TRUE(dialog.second == dialog.first);
  EXPECT_TRUE(button->EditorOpen());
}

TEST(FilterButton, LoadRefusesADamagedFileAndSaveWritesAFileThatReadsBack) {
  FilterControlsDialog dialog;
  dialog.first = FourKeys();
  ASSERT_TRUE(dialog.Create());
  TBoutonFiltreNumerique* button = dialog.Button();
  const std::string junk = gui::HomeFile("junk2.flt");
  std::ofstream(junk) << "junk";
  const FiltreNumerique before = dialog.first;
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(button->LoadFile(junk));
  EXPECT_TRUE(dialog.first == before);
  // No clearing is needed before this check: creating the dialog and the refused load must both
  // have told nothing.
  EXPECT_TRUE(dialog.told.empty());
  // Saved and loaded back into the other button.
  const std::string path = gui::HomeFile("saved.flt");
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteFilterFile(dialog.first, s, nullptr, nullptr); }),
            SaveResult::kSaved);
  // A load closes the other button's open editor, its backup not restored.
  TBoutonFiltreNumerique* other = dialog.Button(FilterControlsDialog::kOther);
  // Opened so that the load has an editor to close. Were its backup restored on closing, the
  // loaded curve would be lost and the comparison below would fail.
  other->SendCommand(TBoutonFiltreNumerique::kCmEdit);
  ASSERT_TRUE(other->EditorOpen());
  EXPECT_TRUE(other->LoadFile(path));
  gui::Pump();
  EXPECT_FALSE(other->EditorOpen());
  EXPECT_TRUE(dialog.second == dialog.first);
  // Opening the editor and closing it by the load add nothing of their own; the load reports once.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  EXPECT_EQ(other->Picture(), button->Picture());
}

}  // namespace
