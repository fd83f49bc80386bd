// The colour-map button and its editor in a dialog of their own, driven by
// ids and by mouse events at points taken from the widgets: the markers as
// the strip paints them, the band's read-out, drags, the chooser, the
// button's menu, clipboard, drags and files, and what the dialog is told.
#include "app/editors/functions/colour_map_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/editors/functions/colour_map_files.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/editor_test_mouse.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/status_hint.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_drops.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/menu_entries.h"
#include "app/views/drag_drop.h"
#include "engine/materials/colour_map_lookup.h"

namespace {

using editor_test::MarkerColumns;
using editor_test::Mouse;

// One command as the dialog heard it. An edit in the editor arrives as (0, 0), a paste or a drop
// as (button id, 0), and a double click on the button as (button id, 5). The defaulted comparison
// lets whole lists be checked, so an extra notice fails as surely as a lost one.
struct Heard {
  int id, code;
  bool operator==(const Heard&) const = default;
};
// Lets gtest print the pairs in a failed comparison instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& t) { return out << "(" << t.id << ", " << t.code << ")"; }

// Two colour-map buttons, as the sky page holds them; it records what it is told.
class ColourMapControlsDialog final : public TDialog {
 public:
  static constexpr int kButton = 10611, kOther = 10612;

  ColourMapControlsDialog() : TDialog(nullptr, "ColourMapControls") {}

  // The buttons are given the addresses of these maps, so a test reads an edit straight from them
  // without asking the editor.
  TableDeCouleurs first, second;
  std::vector<Heard> told;

  void EvCommand(int id, int code, QWidget* control) override {
    // Recorded before the base class acts, so the list keeps the order of arrival even if handling
    // one command brings another.
    told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  TBoutonTableDeCouleurs* Button(int id = kButton) const { return gui::Find<TBoutonTableDeCouleurs>(*this, id); }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Colour map controls");
    w->resize(300, 90);
    // A button is constructed from an id alone, with no rectangle, so a placeholder with that id
    // and place has to be bound before it.
    auto place = [&](int id, const char* label, QRect at) {
      auto* text = new QLabel(label, w);
      text->setGeometry(at.x(), at.y() - 22, 130, 16);
      auto* placeholder = new QWidget(w);
      placeholder->setGeometry(at);
      Bind(placeholder, id);
    };
    place(kButton, "Sky color gradation", {10, 30, 126, 40});
    place(kOther, "Sun color map", {160, 30, 126, 40});
    new TBoutonTableDeCouleurs(&first, kButton, "Sky color gradation", this);
    new TBoutonTableDeCouleurs(&second, kOther, "Sun color map", this);
  }
};

TableDeCouleurs MapOf(const std::vector<std::pair<int, CLR>>& keys) {
  TableDeCouleurs map;
  // Flushed first, so the map holds just the listed keys whatever a new map starts with. An empty
  // list gives a map of no keys.
  map.Flush();
  for (const auto& [x, c] : keys) {
    VALCLR key;
    key.position = static_cast<std::int16_t>(x);
    key.colour = c;
    map.Add(key);
  }
  return map;
}

// CLR is blue, green, red.
TableDeCouleurs FiveKeys() {
  // Keys stand 2500 apart, which leaves room for drags between them, and the last is at 10000 as
  // the lock. The colours differ, so a key that is mixed up with another shows.
  return MapOf({{0, {40, 20, 10}}, {2500, {200, 30, 30}}, {5000, {30, 200, 30}}, {7500, {30, 30, 200}},
                {10000, {240, 240, 240}}});
}

// A chooser's answer has red in the lowest byte: Answer(1, 2, 3) is 0x030201.
std::uint32_t Answer(int r, int g, int b) { return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; }
// Takes red, green, blue and turns them round for CLR, so that Clr(10, 220, 30) is CLR{30, 220,
// 10} and matches Answer(10, 220, 30).
CLR Clr(int r, int g, int b) { return CLR{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)}; }

QLineEdit* PositionField(const TTableCouleur& editor) { return gui::Find<QLineEdit>(editor, TTableCouleur::kIdPosition); }
std::string Position(const TTableCouleur& editor) { return PositionField(editor)->text().toStdString(); }
// Selecting the old text first makes the typing replace it. The text arrives as the user's would,
// so the editor's handling of an edited position runs.
void Retype(QLineEdit* field, const std::string& text) {
  field->selectAll();
  gui::Type(field, text);
}
bool Enabled(const TTableCouleur& editor, int id) { return gui::Find(editor, id)->isEnabled(); }

// Opens the editor by the button's own command and lets pending events run, so the window is set
// up before a test looks at it.
TTableCouleur* OpenEditor(ColourMapControlsDialog& dialog, int id = ColourMapControlsDialog::kButton) {
  dialog.Button(id)->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
  gui::Pump();
  return dialog.Button(id)->Editor();
}

// The expected marker runs in the strip's own coordinates: each marker is
// as wide as it is tall, and markers closer than that show as one run.
std::vector<int> ExpectedColumns(const TTableCouleur& editor, const TableDeCouleurs& map, QWidget* strip) {
  const MarkerGeometry& g = editor.Geometry();
  std::vector<int> columns;
  // Starts far to the left so that the first marker opens a run. With size 10 and a marker at 50
  // the run ends at 60: a marker at 60 still touches it and is merged, one at 61 begins a new run.
  int end = -1000;
  for (int i = 0; i < map.Count(); ++i) {
    // Scales the position to the room between the geometry's ends and cuts to a whole pixel before
    // the strip's x is taken off. The order matters, as the editor's markers are whole dialog
    // columns.
    const int c = static_cast<int>(map[i].position * (g.right - g.left) * 0.0001 + g.left) - strip->x();
    if (c > end) columns.push_back(c);
    end = c + g.size;
  }
  return columns;
}

QColor SwatchShows(const TTableCouleur& editor) {
  QWidget* swatch = gui::Find(editor, TTableCouleur::kIdSwatch);
  const QImage image = swatch->grab().toImage();
  // The middle pixel is read, well away from any frame at the edges.
  return image.pixelColor(image.width() / 2, image.height() / 2);
}
QColor Of(const CLR& c) { return QColor(c.r, c.g, c.b); }
CLR At(const TableDeCouleurs& map, int x) {
  CLR c;
  // The expected colour comes from the engine's lookup, not from the editor. The cast is there
  // because the lookup takes a pointer to a map that is not const.
  ExtraireCouleur(x, const_cast<TableDeCouleurs*>(&map), c);
  return c;
}

TEST(ColourMapEditor, ANewEditorOnOneKeyShowsTheLockAtTheRightEnd) {
  ColourMapControlsDialog dialog;
  dialog.first = MapOf({{10000, {10, 120, 230}}});
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Widget()->windowTitle().toStdString(), "Sky color gradation");
  EXPECT_EQ(Position(*editor), "1.0000");
  QWidget* strip = gui::Find(*editor, TTableCouleur::kIdStrip);
  // A single key is the lock, so one run is expected, starting at the right end of the geometry in
  // strip coordinates.
  EXPECT_EQ(MarkerColumns(strip), (std::vector<int>{editor->Geometry().right - strip->x()}));
  // The map's key is written blue first, {10, 120, 230}, so the screen colour is red 230, green
  // 120, blue 10.
  EXPECT_EQ(SwatchShows(*editor), QColor(230, 120, 10));
  // The field stands on the only key: there is one already, so none can be added, and it is the
  // lock, so it cannot be deleted.
  EXPECT_FALSE(Enabled(*editor, TTableCouleur::kIdNewKeyColor));
  EXPECT_FALSE(Enabled(*editor, TTableCouleur::kIdDeleteKeyColor));
  // The band fills the picture rectangle from its inner corner.
  auto* band = gui::Find<TAffichageImage>(*editor, TTableCouleur::kIdBand);
  // The inner margin is 3 pixels on each side, hence 6 less in width and in height. The pixel in
  // the last column then shows that the map reaches the right edge.
  EXPECT_EQ(band->Picture().size(), band->size() - QSize(6, 6));
  EXPECT_EQ(band->Picture().pixelColor(band->Picture().width() - 1, 2), QColor(230, 120, 10));
  gui::Screenshot(editor->Widget(), "colour_map_editor_one_key");
  // A second edit command must keep the open editor and not build another.
  dialog.Button()->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
  EXPECT_EQ(dialog.Button()->Editor(), editor);
}

TEST(ColourMapEditor, MarkersLieWhereTheStripScalesThemAndDragsStopShortOfNeighbours) {
  ColourMapControlsDialog dialog;
  dialog.first = FiveKeys();
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  QWidget* strip = gui::Find(*editor, TTableCouleur::kIdStrip);
  EXPECT_EQ(MarkerColumns(strip), ExpectedColumns(*editor, dialog.first, strip));
  const MarkerGeometry& g = editor->Geometry();
  struct Case {
    const char* what;
    int key;
    int toX;  // dialog x the mouse goes to
    // Negative values are codes for columns known only at run time: -1 is one pixel past key 1, -2
    // one short of key 3, and -3 five pixels left of key 3's marker, kept between its neighbours.
    int wantMarker;
  } cases[] = {
      {"far left: a pixel past key 1", 2, -500, -1},
      {"far right: a pixel short of key 3", 2, 5000, -2},
      {"key 0 to the left limit", 0, -500, g.left},
      {"key 3 inside its room", 3, 0, -3},
  };
  // The cases share one map, and each starts from where the last left the keys. After the first,
  // key 2 is one pixel right of key 1: with size 10 and key 1 at 50, key 1 covers 50 to 59 and key
  // 2 covers 51 to 60.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied, not referenced, since the drag rewrites the editor's own list and the limits must
    // come from before it.
    const std::vector<int> before = editor->Markers();
    const int want = c.wantMarker == -1   ? before[1] + 1
                     : c.wantMarker == -2 ? before[3] - 1
                     : c.wantMarker == -3 ? std::clamp(before[3] - 5, before[2] + 1, before[4] - 1)
                                          : c.wantMarker;
    const int toX = c.wantMarker == -3 ? before[3] - 5 : c.toX;
    // The marker's right column: the one before it may overlap its left.
    const QPoint press = QPoint(before[c.key] + g.size - 1, g.top + 5) - strip->pos();
    dialog.told.clear();
    Mouse(strip, QEvent::MouseButtonPress, press);
    ASSERT_EQ(editor->Dragged(), c.key);
    // The target is a dialog column, so the strip's x is taken off for an event sent to the strip.
    // Columns far outside the strip are meant: the limit has to come from the neighbours.
    Mouse(strip, QEvent::MouseMove, QPoint(toX - strip->x(), press.y()));
    EXPECT_EQ(editor->Markers()[c.key], want);
    EXPECT_TRUE(dialog.told.empty());  // nothing told before the release
    if (c.key == 2 && c.wantMarker == -1) gui::Screenshot(editor->Widget(), "colour_map_editor_five_keys_dragging");
    Mouse(strip, QEvent::MouseButtonRelease, QPoint(toX - strip->x(), press.y()));
    EXPECT_EQ(editor->Dragged(), -1);
    // One notice for the whole drag, sent at the release, however many moves came before.
    EXPECT_EQ(dialog.told, (std::vector<Heard>{{0, 0}}));
    // The key lands where its marker was left and the strip shows it there.
    EXPECT_EQ(g.HorizontalMarker(dialog.first[c.key].position), want);
    EXPECT_EQ(MarkerColumns(strip), ExpectedColumns(*editor, dialog.first, strip));
    EXPECT_EQ(Position(*editor), ::FieldText(dialog.first[c.key].position * 0.0001));
  }
  // The lock does not move.
  const QPoint lock = QPoint(editor->Markers()[4] + 2, g.top + 2) - strip->pos();
  // The lock can be pressed like another marker, so the drag code does run; the checks show that
  // it leaves position, field and marker at the end.
  Mouse(strip, QEvent::MouseButtonPress, lock);
  Mouse(strip, QEvent::MouseMove, QPoint(0, lock.y()));
  EXPECT_EQ(Position(*editor), "1.0000");
  EXPECT_FALSE(Enabled(*editor, TTableCouleur::kIdDeleteKeyColor));
  Mouse(strip, QEvent::MouseButtonRelease, QPoint(0, lock.y()));
  EXPECT_EQ(dialog.first[4].position, 10000);
  EXPECT_EQ(editor->Markers()[4], g.right);
}

TEST(ColourMapEditor, TheBandReadsOutThePositionAndNewKeycolorAddsThereOnlyAfterOk) {
  // Under a locale with a decimal comma the field must still show and read a point. The expected
  // text is put together from whole numbers, so the locale cannot change it.
  CommaLocale comma;
  ColourMapControlsDialog dialog;
  dialog.first = MapOf({{10000, {200, 100, 0}}});
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  auto* band = gui::Find<TAffichageImage>(*editor, TTableCouleur::kIdBand);
  const int width = band->GetPictureRect().width();
  // Three pixels of margin and then three tenths of the inner width. For a width of 200 this is x
  // = 63, and 60 / 200 reads out as 0.30.
  const QPoint at(3 + width * 3 / 10, 10);
  Mouse(band, QEvent::MouseButtonPress, at);
  Mouse(band, QEvent::MouseMove, at);
  // The division by 10 cuts to a whole pixel, so the fraction can differ a little from 0.3: a
  // width of 204 gives 61 / 204, about 0.299, which still rounds to 0.30.
  const double p = static_cast<double>(width * 3 / 10) / width;
  char want[16];
  std::snprintf(want, sizeof want, "%d.%02d", 0, static_cast<int>(p * 100 + 0.5));
  EXPECT_EQ(Position(*editor), want);
  // Skips "0." and turns the two digits left into a map position: "0.30" gives 30 * 100 = 3000.
  const int q = std::atoi(Position(*editor).c_str() + 2) * 100;
  EXPECT_EQ(SwatchShows(*editor), Of(At(dialog.first, q)));
  Mouse(band, QEvent::MouseButtonRelease, at);
  EXPECT_EQ(Position(*editor), want);
  EXPECT_TRUE(Enabled(*editor, TTableCouleur::kIdNewKeyColor));
  const TableDeCouleurs before = dialog.first;
  // No colour stands for Cancel in the chooser; the map must then equal its copy.
  gui::Answers().ExpectColour(std::nullopt);
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNewKeyColor));
  EXPECT_TRUE(dialog.first == before);
  bool belonged = false;
  // The callback runs while the chooser is open, the one time at which BelongsToEditor is expected
  // to accept a widget that has nothing to do with the editor.
  gui::Answers().ExpectColour(Answer(10, 220, 30),
                              [&](const ColourRequest&) { belonged = dialog.Button()->BelongsToEditor(dialog.Button(ColourMapControlsDialog::kOther)); });
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNewKeyColor));
  EXPECT_TRUE(belonged);  // any widget while the chooser runs
  EXPECT_FALSE(dialog.Button()->BelongsToEditor(dialog.Button(ColourMapControlsDialog::kOther)));
  ASSERT_EQ(dialog.first.Count(), 2);
  // Keys are kept in order of position, so the new one comes before the lock at 10000.
  EXPECT_EQ(dialog.first[0].position, q);
  EXPECT_EQ(dialog.first[0].colour, Clr(10, 220, 30));
  // The field now stands on the new key, so the two buttons have changed places: it can be
  // deleted, and no second key can be added there.
  EXPECT_FALSE(Enabled(*editor, TTableCouleur::kIdNewKeyColor));
  EXPECT_TRUE(Enabled(*editor, TTableCouleur::kIdDeleteKeyColor));
  gui::Click(gui::Find(*editor, TTableCouleur::kIdDeleteKeyColor));
  EXPECT_TRUE(dialog.first == before);
}

TEST(ColourMapEditor, DoubleClicksAddOrRecolourAndNewGivesGrey) {
  ColourMapControlsDialog dialog;
  dialog.first = FiveKeys();
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  QWidget* swatch = gui::Find(*editor, TTableCouleur::kIdSwatch);
  // The double click is sent alone, without the press and release that come before it with a real
  // mouse, so a chooser that opens is due to the double click and not to the swatch's single
  // click.
  auto twice = [&] {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), swatch->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(swatch, &e);
  };
  struct Case {
    const char* what;
    const char* typed;
    std::optional<std::uint32_t> answer;
    std::vector<int> positions;
    int recoloured;  // index whose colour is the answer, -1 none
  } cases[] = {
      {"exactly on a key, cancelled", "0.50", std::nullopt, {0, 2500, 5000, 7500, 10000}, -1},
      {"exactly on a key", "0.50", Answer(1, 2, 3), {0, 2500, 5000, 7500, 10000}, 2},
      {"between keys, cancelled", "0.60", std::nullopt, {0, 2500, 5000, 7500, 10000}, -1},
      {"between keys", "0.60", Answer(9, 8, 7), {0, 2500, 5000, 6000, 7500, 10000}, 3},
  };
  // The cases build on each other: the recoloured key stays, and the last case leaves six keys,
  // with 6000 as key 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The double click takes its position from the field, so the typed text decides the key and
    // the point on the swatch does not matter.
    Retype(PositionField(*editor), c.typed);
    const TableDeCouleurs before = dialog.first;
    gui::Answers().ExpectColour(c.answer);
    twice();
    std::vector<int> positions;
    for (int i = 0; i < dialog.first.Count(); ++i) positions.push_back(dialog.first[i].position);
    EXPECT_EQ(positions, c.positions);
    // The answer is unpacked from the low byte up: Answer(9, 8, 7) gives red 9, green 8, blue 7.
    if (c.recoloured >= 0)
      EXPECT_EQ(dialog.first[c.recoloured].colour, Clr(*c.answer & 0xff, *c.answer >> 8 & 0xff, *c.answer >> 16 & 0xff));
    else
      EXPECT_TRUE(dialog.first == before);
  }
  // A key with no pixel of its own is not added: the chooser is not asked.
  Retype(PositionField(*editor), "0.6001");
  // Position 6001 lies one step from the key at 6000, too near for a marker column of its own. An
  // unchanged count of requests shows that the refusal comes before the chooser.
  const std::size_t asked = gui::Answers().ColourRequests().size();
  twice();
  EXPECT_EQ(gui::Answers().ColourRequests().size(), asked);
  EXPECT_EQ(dialog.first.Count(), 6);
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNew));
  // New drops the six keys and leaves a single grey one at the end.
  EXPECT_TRUE(dialog.first == MapOf({{10000, {128, 128, 128}}}));
  EXPECT_EQ(SwatchShows(*editor), QColor(128, 128, 128));
}

TEST(ColourMapEditor, TheSwatchRecoloursTheKeyAtThePositionAndNothingWithoutOne) {
  ColourMapControlsDialog dialog;
  dialog.first = FiveKeys();
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  QWidget* swatch = gui::Find(*editor, TTableCouleur::kIdSwatch);
  struct Case {
    const char* typed;
    bool asked;
    // 0.2549 is 49 steps past the key at 2500 and still finds it; 0.40 is 1000 steps or more from
    // its neighbours and finds none.
    int key;
  } cases[] = {{"0.2549", true, 1}, {"0.40", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Retype(PositionField(*editor), c.typed);
    const TableDeCouleurs before = dialog.first;
    const std::size_t asked = gui::Answers().ColourRequests().size();
    // An answer is prepared only where the chooser should open, so none is left over for the next
    // case.
    if (c.asked) gui::Answers().ExpectColour(Answer(50, 60, 70));
    Mouse(swatch, QEvent::MouseButtonPress, QPoint(4, 4));
    Mouse(swatch, QEvent::MouseButtonRelease, QPoint(4, 4));
    EXPECT_EQ(gui::Answers().ColourRequests().size(), asked + (c.asked ? 1 : 0));
    if (c.key >= 0) {
      EXPECT_EQ(dialog.first[c.key].colour, Clr(50, 60, 70));
      // The position is beside the key, so the swatch ends on the map's blend at 2549 rather than
      // the picked colour: the redraw after the recolouring reads it from the map again.
      EXPECT_EQ(SwatchShows(*editor), Of(At(dialog.first, 2549)));  // the map at the position
    } else {
      EXPECT_TRUE(dialog.first == before);
    }
  }
}

TEST(ColourMapEditor, CancelRestoresTheMapAndTellsOnlyWhenItHadChanged) {
  ColourMapControlsDialog dialog;
  dialog.first = FiveKeys();
  const TableDeCouleurs before = dialog.first;
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  dialog.told.clear();
  // Id 2 is the dialog's Cancel button. Nothing was edited, so the restored map equals the old one
  // and no notice is due.
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.told.empty());
  EXPECT_FALSE(dialog.Button()->EditorOpen());
  editor = OpenEditor(dialog);
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNew));
  // Cleared after New, so the one notice that is left must come from Cancel putting the map back.
  dialog.told.clear();
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.first == before);
  EXPECT_EQ(dialog.told, (std::vector<Heard>{{0, 0}}));
  // A rebinding takes a new backup: Cancel leaves the other map as it was bound.
  editor = OpenEditor(dialog);
  // The second map is filled before it is bound, because the backup is taken at the moment of
  // binding.
  dialog.second = MapOf({{3000, {1, 1, 1}}, {10000, {2, 2, 2}}});
  const TableDeCouleurs other = dialog.second;
  dialog.Button()->SetTable(&dialog.second);
  EXPECT_EQ(editor->Map(), &dialog.second);
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNew));
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(dialog.second == other);
  // New was pressed after the rebinding, so it may have touched the second map only; the first
  // must be as it was when its own editing was cancelled.
  EXPECT_TRUE(dialog.first == before);
}

TEST(ColourMapEditor, LoadRefusesADamagedFileAndTakesAGoodOne) {
  ColourMapControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  const std::string junk = gui::HomeFile("junk.clr");
  std::ofstream(junk) << "no colour map here";
  const TableDeCouleurs before = dialog.first;
  dialog.told.clear();
  // The box must have its answer ready before LoadFile is called, since the call returns only
  // after the box is closed.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(editor->LoadFile(junk));
  ASSERT_FALSE(gui::Answers().Boxes().empty());
  EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
  EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
  // A refused file leaves the map as it was, and as nothing changed the dialog hears nothing.
  EXPECT_TRUE(dialog.first == before);
  EXPECT_TRUE(dialog.told.empty());
  const std::string good = gui::HomeFile("five.clr");
  const TableDeCouleurs five = FiveKeys();
  // The good file is written by the program's own writer, so the test checks that what is saved
  // can be loaded again and needs no stored sample.
  ASSERT_EQ(SaveKindFile(good, [&](TDataStream& s) { return WriteColorMapFile(five, s, nullptr, nullptr); }),
            SaveResult::kSaved);
  EXPECT_TRUE(editor->LoadFile(good));
  EXPECT_TRUE(dialog.first == five);
  EXPECT_EQ(dialog.told, (std::vector<Heard>{{0, 0}}));
  EXPECT_EQ(MarkerColumns(gui::Find(*editor, TTableCouleur::kIdStrip)).size(), 5u);
  // Load runs the browser on colour maps.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  std::string caption;
  // The handler is set before the click, because the browser is modal and the click does not
  // return until it is closed. The handler notes its title and presses Cancel.
  gui::OnNextModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    if (QWidget* cancel = modal->findChild<QWidget*>("2")) gui::Click(cancel);
  });
  gui::Click(gui::Find(*editor, TTableCouleur::kIdLoad));
  EXPECT_EQ(caption, "Please select a color map");
  EXPECT_TRUE(dialog.first == five);
  KindTable() = saved;
}

// A map that ends short of 10000 or holds no key: its last key is the lock,
// and a map of none shows black and takes a new key.
TEST(ColourMapEditor, MapsEndingShortOrEmptyAreReadWithinTheirKeys) {
  ColourMapControlsDialog dialog;
  dialog.first = MapOf({{2000, {9, 9, 9}}, {6000, {90, 90, 90}}});
  dialog.second = MapOf({});
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  ASSERT_NE(editor, nullptr);
  Retype(PositionField(*editor), "0.60");
  // The field is on 6000, the last key. It is the lock by its place in the list, although it
  // stands short of 10000, so it cannot be deleted.
  EXPECT_FALSE(Enabled(*editor, TTableCouleur::kIdDeleteKeyColor));
  // Called directly, since the disabled button would stop a click: the command itself has to
  // refuse as well.
  editor->CmDeleteKeyColor();
  EXPECT_EQ(dialog.first.Count(), 2);
  Retype(PositionField(*editor), "0.90");
  gui::Answers().ExpectColour(Answer(1, 2, 3));
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNewKeyColor));
  ASSERT_EQ(dialog.first.Count(), 3);
  // A position past the last key is allowed, and the new key goes to the end of the list at index
  // 2.
  EXPECT_EQ(dialog.first[2].position, 9000);
  TTableCouleur* empty = OpenEditor(dialog, ColourMapControlsDialog::kOther);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SwatchShows(*empty), QColor(0, 0, 0));
  EXPECT_TRUE(MarkerColumns(gui::Find(*empty, TTableCouleur::kIdStrip)).empty());
  Retype(PositionField(*empty), "0.50");
  // With no keys there is nothing to delete, and the command must come through that without
  // touching the map.
  empty->CmDeleteKeyColor();
  gui::Answers().ExpectColour(Answer(4, 5, 6));
  gui::Click(gui::Find(*empty, TTableCouleur::kIdNewKeyColor));
  // The first key added to an empty map stays where it was put, at 5000; no second key is made at
  // the end.
  EXPECT_TRUE(dialog.second == MapOf({{5000, Clr(4, 5, 6)}}));
}

// Large fonts: the resource at 8 x 16 and the big markers; a map of more
// keys than the marker tables once held places every one.
TEST(ColourMapEditor, LargeFontsAndLongMapsPlaceEveryMarker) {
  ScreenMetrics large;
  // Anything above 96 makes the editor take its large layout.
  large.logicalDpi = 120;
  OverrideScreenMetrics(&large);
  ColourMapControlsDialog dialog;
  dialog.first.Flush();
  // The 250 keys stand 40 apart, from 40 up to 250 * 40 = 10000, so the last one is the lock at
  // the very end.
  for (int i = 1; i <= 250; ++i) dialog.first.Add({static_cast<std::int16_t>(i * 40), {static_cast<std::uint8_t>(i), 0, 0}});
  ASSERT_TRUE(dialog.Create());
  TTableCouleur* editor = OpenEditor(dialog);
  // The override points to a local variable and applies to the whole program, so it is lifted as
  // soon as the editor has read it in its setup.
  OverrideScreenMetrics(nullptr);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Geometry().size, 13);
  // Resource units are a quarter of the font's width and an eighth of its height. At 8 x 16 both
  // come to 2 pixels, so 205 by 123 units make 410 by 246.
  EXPECT_EQ(editor->Widget()->size(), QSize(205 * 2, 123 * 2));
  ASSERT_EQ(editor->Markers().size(), 250u);
  // Key i is at i * 40 + 40, so 199 is at 8000 and 200 at 8040. These two and the first and last
  // key are checked.
  for (int i : {0, 199, 200, 249}) EXPECT_EQ(editor->Markers()[i], editor->Geometry().HorizontalMarker(i * 40 + 40)) << i;
}

// ---- the button ----

// A double click tells the dialog (id, 5) and opens the browser on colour
// maps; Cancel changes nothing.
TEST(ColourMapButton, DoubleClickOpensTheColourMapBrowser) {
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  ColourMapControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const TableDeCouleurs before = dialog.first;
  std::string caption;
  gui::OnNextModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    if (QWidget* cancel = modal->findChild<QWidget*>("2")) gui::Click(cancel);
  });
  // Sent straight to the button; the call returns once the handler above has cancelled the
  // browser.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), dialog.Button()->mapToGlobal(QPointF(20, 20)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.Button(), &click);
  EXPECT_EQ(caption, "Please select a color map");
  EXPECT_FALSE(dialog.Button()->EditorOpen());
  EXPECT_TRUE(dialog.first == before);
  // The notice goes out although the browser was cancelled, and it is the only one: with no file
  // taken, no change is reported.
  EXPECT_EQ(dialog.told, (std::vector<Heard>{{ColourMapControlsDialog::kButton, 5}}));
  KindTable() = saved;
}

TEST(ColourMapButton, ThePopupOffersPasteOnlyForAColourMapAndShowsItsHints) {
  ColourMapControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Plain text on the clipboard makes sure that Paste is disabled for its content and not because
  // the clipboard is empty.
  gui::ClipboardText("not a colour map");
  std::unique_ptr<QMenu> menu = dialog.Button()->MakePopupMenu();
  const std::vector<gui::MenuEntry> want = {{10150, "&Edit color map", true},  {0, "", false},
                                            {20151, "&Copy color map", true},  {30151, "&Paste color map", false},
                                            {0, "", false},                    {10096, "&Load a color map", true},
                                            {10163, "&Save color map", true},  {0, "", false},
                                            {10225, "&Help", true}};
  EXPECT_EQ(gui::Entries(*menu), want);
  // After a copy from the first button the second one's menu is made anew, since the state of
  // Paste is settled when a menu is built.
  dialog.Button()->SendCommand(TBoutonTableDeCouleurs::kCmCopy);
  menu = dialog.Button(ColourMapControlsDialog::kOther)->MakePopupMenu();
  EXPECT_TRUE(gui::MenuItem(*menu, TBoutonTableDeCouleurs::kCmPaste)->isEnabled());
  menu->popup(dialog.Widget()->mapToGlobal(QPoint(60, 60)));
  gui::Pump();
  gui::Screenshot(menu.get(), "colour_map_button_popup");
  menu->hide();
  std::vector<std::string> hints;
  SetStatusHintHandler([&](const std::string& hint) { hints.push_back(hint); });
  // The handler is in place before the right press opens the menu, so no hint can be missed.
  Mouse(dialog.Button(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton);
  auto* shown = dialog.Button()->findChild<QMenu*>();
  ASSERT_NE(shown, nullptr);
  // Five entries are hovered but six hints are expected: Copy gives an empty one, and the last
  // empty one comes when the menu is hidden and the hint is cleared.
  for (int id : {10150, 20151, 10096, 10163, 10225}) gui::MenuItem(*shown, id)->hover();
  shown->hide();
  // The handler refers to the local list, so it is taken out before the test ends.
  SetStatusHintHandler(nullptr);
  EXPECT_EQ(hints, (std::vector<std::string>{"Displays the color map editor, enabling you to edit this color map", "",
                                             "Loads an existing color map from disk",
                                             "Saves this color map onto disk, under the filename you will indicate",
                                             "Displays help on the color map editor", ""}));
}

TEST(ColourMapButton, CopyPasteAndDropsCarryEqualMapsAndCloseAnOpenEditor) {
  ColourMapControlsDialog dialog;
  dialog.first = FiveKeys();
  ASSERT_TRUE(dialog.Create());
  TBoutonTableDeCouleurs* button = dialog.Button();
  TBoutonTableDeCouleurs* other = dialog.Button(ColourMapControlsDialog::kOther);
  // The target's editor is open on purpose: a paste replaces the map under it, and the editor must
  // be closed by that.
  other->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
  ASSERT_TRUE(other->EditorOpen());
  button->SendCommand(TBoutonTableDeCouleurs::kCmCopy);
  dialog.told.clear();
  other->SendCommand(TBoutonTableDeCouleurs::kCmPaste);
  EXPECT_TRUE(dialog.second == dialog.first);
  // The notice carries the id of the button pasted into, unlike an edit in the editor, which
  // arrives as (0, 0).
  EXPECT_EQ(dialog.told, (std::vector<Heard>{{ColourMapControlsDialog::kOther, 0}}));
  EXPECT_FALSE(other->EditorOpen());
  EXPECT_EQ(other->Picture(), button->Picture());
  // Damaged bytes (no key, no end mark): nothing changes, the editor stays, nobody is told.
  other->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
  const std::uint8_t junk[] = {1, 2, 3};
  // The bytes are put under the colour-map format, so the paste gets as far as reading them and
  // has to refuse by their content.
  PutOnClipboard(KorFormat::ColorGradation, junk);
  dialog.told.clear();
  other->SendCommand(TBoutonTableDeCouleurs::kCmPaste);
  EXPECT_TRUE(dialog.second == dialog.first);
  EXPECT_TRUE(other->EditorOpen());
  EXPECT_TRUE(dialog.told.empty());
  // A drop from the button itself keeps its map and still tells.
  const TableDeCouleurs before = dialog.first;
  gui::DragTo(button, button);
  EXPECT_TRUE(dialog.first == before);
  // The list was cleared before the failed paste and stayed empty, so this single entry comes from
  // the drop.
  EXPECT_EQ(dialog.told, (std::vector<Heard>{{ColourMapControlsDialog::kButton, 0}}));
  // A filter is no colour map.
  auto* filter = new QMimeData;
  const std::uint8_t bytes[] = {0, 1};
  // Here the format is the wrong one, so the drop has to be turned down for its kind, whatever the
  // bytes are.
  PutIntoMimeData(*filter, KorFormat::Filter, bytes);
  EXPECT_FALSE(gui::DropOn(other, filter));
  // The drop does not take over the data, so the test deletes it.
  delete filter;
  EXPECT_TRUE(other->EditorOpen());
  // The button itself and the widgets inside its editor belong together; the neighbouring button
  // does not while no chooser is open.
  EXPECT_TRUE(other->BelongsToEditor(other));
  EXPECT_TRUE(other->BelongsToEditor(gui::Find(*other->Editor(), TTableCouleur::kIdBand)));
  EXPECT_FALSE(other->BelongsToEditor(button));
}

TEST(ColourMapButton, ShiftClickEditsAndTheEditorsChangesRedrawTheButton) {
  ColourMapControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TBoutonTableDeCouleurs* button = dialog.Button();
  // A plain click comes first, to show that it is Shift which opens the editor and not the click
  // alone.
  Mouse(button, QEvent::MouseButtonPress, QPoint(20, 20));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(20, 20));
  EXPECT_FALSE(button->EditorOpen());
  gui::WindowKey(button, Qt::Key_Shift, true);
  // The key press is let through before the click, so that the button already counts Shift as held
  // when the press arrives.
  gui::Pump();
  Mouse(button, QEvent::MouseButtonPress, QPoint(20, 20));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(20, 20));
  gui::WindowKey(button, Qt::Key_Shift, false);
  gui::Pump();
  ASSERT_TRUE(button->EditorOpen());
  TTableCouleur* editor = button->Editor();
  const QImage before = button->Picture();
  gui::Click(gui::Find(*editor, TTableCouleur::kIdNew));
  // The button must show the new map at once, without the editor being closed or confirmed.
  EXPECT_NE(button->Picture(), before);
  EXPECT_EQ(button->Picture().pixelColor(2, 2), QColor(128, 128, 128));
  // Help of the editor and of the button.
  for (const char* page : {"/help/1184.html", "/help/1069.html"}) {
    std::filesystem::create_directories(gui::Home() + "/help");
    std::ofstream(gui::Home() + page) << "<html></html>";
  }
  // Earlier tests may have opened pages too, so the two new ones are looked up from the count
  // noted here: the editor's page first, then the button's.
  const std::size_t pages = gui::HelpPagesOpened().size();
  gui::Click(gui::Find(*editor, TDialogKor::kIdHelp));
  button->SendCommand(TBoutonTableDeCouleurs::kCmHelp);
  ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 2);
  EXPECT_NE(gui::HelpPagesOpened()[pages].find("1184"), std::string::npos);
  EXPECT_NE(gui::HelpPagesOpened()[pages + 1].find("1069"), std::string::npos);
}

}  // namespace
