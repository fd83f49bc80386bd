// The colour swatch and button in a dialog of their own, beside a bordered
// display, driven by their ids: what the chooser is asked and what it
// changes, the menu, the colour clipboard, and what the dialog is told.
#include "app/picture_display/colour_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/menu_entries.h"

namespace {

// One message from a control. Equality takes in control, so comparing whole entries also checks
// who sent them.
struct Told {
  int id, code;
  QWidget* control;
  bool operator==(const Told&) const = default;
};

// Lets a failed comparison print ids and codes; the control is not printed.
std::ostream& operator<<(std::ostream& out, const Told& t) { return out << "(" << t.id << ", " << t.code << ")"; }

// A swatch, two colour buttons and a bordered display, as an editor page
// would hold them; it records what its controls tell it.
class ColourControlsDialog final : public TDialog {
 public:
  static constexpr int kSwatch = 10601, kButton = 10602, kOtherButton = 10603, kPreview = 10604;

  ColourControlsDialog() : TDialog(nullptr, "ColourControls") {}

  // The controls are given pointers to these, so a test can read an edit here or write a colour
  // from outside. The values run blue, green, red: buttonColour shows on screen as 0xc87828.
  CLR swatchColour{10, 20, 30}, buttonColour{40, 120, 200}, otherColour{0, 0, 0};
  std::vector<Told> told;

  // Recorded before the base class handles it, so told keeps the order of arrival.
  void EvCommand(int id, int code, QWidget* control) override {
    told.push_back({id, code, control});
    TDialog::EvCommand(id, code, control);
  }
  TAffichageCouleur* Swatch() const { return gui::Find<TAffichageCouleur>(*this, kSwatch); }
  TBoutonCouleur* Button(int id = kButton) const { return gui::Find<TBoutonCouleur>(*this, id); }
  TAffichageImageBordure* Preview() const { return gui::Find<TAffichageImageBordure>(*this, kPreview); }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Colour controls");
    w->resize(300, 124);
    // Puts a caption 20 pixels above a bare widget and binds that widget to id.
    auto place = [&](int id, const char* label, QRect at) {
      auto* text = new QLabel(label, w);
      text->setGeometry(at.x(), at.y() - 20, 90, 16);
      auto* placeholder = new QWidget(w);
      placeholder->setGeometry(at);
      Bind(placeholder, id);
    };
    place(kSwatch, "Swatch", {10, 30, 60, 28});
    place(kButton, "Button", {90, 30, 60, 28});
    place(kOtherButton, "Other", {90, 84, 60, 28});
    place(kPreview, "Preview", {180, 30, 100, 80});
    // The controls take the place of the widgets bound to their ids, so these lines must follow
    // the place calls.
    new TAffichageCouleur(kSwatch, &swatchColour, this);
    new TBoutonCouleur(kButton, &buttonColour, this);
    new TBoutonCouleur(kOtherButton, &otherColour, this);
    new TAffichageImageBordure(kPreview, this);
  }
};

// Renders at once into an image, so a test need not wait for a queued repaint to see the current
// colour.
QImage Shot(QWidget* widget) {
  QImage shot(widget->size(), QImage::Format_RGB32);
  widget->render(&shot);
  return shot;
}

// Pixel (3, 3) is the first one inside the frame. The mask drops the alpha byte, as in Rgb, so the
// two can be compared.
QRgb Fill(const QImage& shot) { return shot.pixel(3, 3) & 0xffffff; }
QRgb Rgb(const CLR& c) { return qRgb(c.r, c.g, c.b) & 0xffffff; }

// Replaces whatever colour an earlier test or case left on the clipboard, which takes ownership of
// the data.
void ClipboardText() {
  auto* text = new QMimeData;
  text->setText("not a colour");
  QGuiApplication::clipboard()->setMimeData(text);
}

// Creates an empty page named after the context under the test home, making the help folder if
// needed.
void WriteHelpPage(int context) {
  const std::filesystem::path path = std::filesystem::path(gui::Home()) / "help" / (std::to_string(context) + ".html");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "<html></html>";
}

using gui::Entries;
using gui::MenuEntry;
using gui::MenuItem;

TEST(ColourSwatch, FillsInsideItsFrameWithTheBoundColourHoweverThatChanged) {
  ColourControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TAffichageCouleur* swatch = dialog.Swatch();
  const int w = swatch->width(), h = swatch->height();
  // blue, green, red; the fill as the screen shows it.
  struct Case {
    CLR colour;
    QRgb shown;
  } cases[] = {{{10, 20, 30}, 0x1e140a}, {{255, 0, 0}, 0x0000ff}, {{0, 0, 255}, 0xff0000}, {{1, 254, 128}, 0x80fe01}};
  for (const Case& c : cases) {
    // From outside: the dialog writes its own CLR.
    dialog.swatchColour = c.colour;
    // No SetColor and no update() came before this: painting reads the CLR through the pointer.
    QImage shot = Shot(swatch);
    // The first and last filled pixels and the middle; with a 60 by 28 swatch the last is (56,
    // 24).
    for (QPoint p : {QPoint(3, 3), QPoint(w - 4, h - 4), QPoint(w / 2, h / 2)})
      EXPECT_EQ(shot.pixel(p) & 0xffffff, c.shown) << p.x() << "," << p.y();
    // A device context's fill leaves out its right and bottom edges.
    EXPECT_NE(shot.pixel(w - 3, h / 2) & 0xffffff, c.shown);
    EXPECT_NE(shot.pixel(w / 2, h - 3) & 0xffffff, c.shown);
    EXPECT_EQ(swatch->GetColor(), c.colour);
    // SetColor writes the bound colour itself.
    const CLR inverse{static_cast<std::uint8_t>(255 - c.colour.b), static_cast<std::uint8_t>(255 - c.colour.g),
                      static_cast<std::uint8_t>(255 - c.colour.r)};
    swatch->SetColor(inverse);
    EXPECT_EQ(dialog.swatchColour, inverse);
    // Inverting each channel equals subtracting the whole value, as no byte borrows: 0x1e140a
    // becomes 0xe1ebf5.
    EXPECT_EQ(Fill(Shot(swatch)), 0xffffff - c.shown);
  }
  // Neither an outside write nor SetColor sends the dialog a message.
  EXPECT_TRUE(dialog.told.empty());
}

TEST(ChooseColorDialog, StartsOnTheColourWithWhiteCustomColoursAndWritesBackOnlyOnOk) {
  // start and after run blue, green, red, like the packed number read from its high byte down:
  // 0x00a0b0c0 comes back as blue 0xa0, green 0xb0, red 0xc0.
  struct Case {
    CLR start;
    std::uint32_t initial;  // 0x00bbggrr
    std::optional<std::uint32_t> answer;
    bool chosen;
    CLR after;
  } cases[] = {
      {{0x10, 0x20, 0x30}, 0x102030, 0x00a0b0c0, true, {0xa0, 0xb0, 0xc0}},
      {{0x10, 0x20, 0x30}, 0x102030, std::nullopt, false, {0x10, 0x20, 0x30}},
      {{0xff, 0x00, 0x01}, 0xff0001, 0x00000000, true, {0, 0, 0}},
      {{0, 0, 0}, 0x000000, 0x00ffffff, true, {0xff, 0xff, 0xff}},
  };
  QWidget owner;
  for (const Case& c : cases) {
    // Qt keeps custom colours for the whole process: the last use leaves one.
    QColorDialog::setCustomColor(5, QColor(12, 34, 56));
    // The callback looks at Qt's own store of custom colours, where slot 5 was just made dark; the
    // request's colours are checked further down.
    gui::Answers().ExpectColour(c.answer, [](const ColourRequest&) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(QColorDialog::customColor(i).rgb() & 0xffffff, 0xffffffu) << i;
    });
    CLR colour = c.start;
    EXPECT_EQ(ChooseColorDialog(&owner, colour), c.chosen);
    EXPECT_EQ(colour, c.after);
    const ColourRequest& asked = gui::Answers().ColourRequests().back();
    EXPECT_EQ(asked.caption, "Select color");
    EXPECT_EQ(asked.initial, c.initial);
    for (std::uint32_t custom : asked.custom) EXPECT_EQ(custom, 0x00ffffffu);
  }
  // One request for each case: no call skipped the chooser or opened it twice.
  EXPECT_EQ(gui::Answers().ColourRequests().size(), std::size(cases));
}

TEST(ColourButton, ADoubleClickChoosesRepaintsAndTellsTheDialogZeroZeroChosenOrNot) {
  struct Case {
    std::optional<std::uint32_t> answer;
    CLR after;
  } cases[] = {{0x00336699, {0x33, 0x66, 0x99}}, {std::nullopt, {40, 120, 200}}};
  // A new dialog each time brings back the starting colour and an empty told.
  for (const Case& c : cases) {
    ColourControlsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    TBoutonCouleur* button = dialog.Button();
    gui::Answers().ExpectColour(c.answer);
    QTest::mouseDClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(dialog.buttonColour, c.after);
    EXPECT_EQ(Fill(Shot(button)), Rgb(c.after));
    // A single message with no control: the double click does not add the (id, 5) that the menu's
    // Edit does.
    EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0, nullptr}}));
    // The starting 40, 120 and 200 are 0x28, 0x78 and 0xc8, with blue in the high byte.
    EXPECT_EQ(gui::Answers().ColourRequests().back().initial, 0x2878c8u);
  }
}

TEST(ColourButton, TheMenuGreysPasteUnlessTheClipboardHoldsAColour) {
  ColourControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The one-byte colour still enables Paste, because the menu asks for the format alone; the
  // length is checked when pasting.
  struct Case {
    const char* clipboard;
    bool pasteable;
  } cases[] = {{"text", false}, {"material", false}, {"colour", true}, {"short colour", true}};
  for (const Case& c : cases) {
    // A std::string, so the comparisons below are of text and not of pointers.
    const std::string what = c.clipboard;
    if (what == "text") ClipboardText();
    if (what == "material") PutOnClipboard(KorFormat::Material, std::vector<std::uint8_t>{1, 2, 3});
    if (what == "colour") PutOnClipboard(KorFormat::Color, std::vector<std::uint8_t>{1, 2, 3});
    if (what == "short colour") PutOnClipboard(KorFormat::Color, std::vector<std::uint8_t>{1});
    const std::unique_ptr<QMenu> menu = dialog.Button()->MakePopupMenu();
    const std::vector<MenuEntry> expected = {{20150, "&Edit color", true}, {0, "", false},
                                             {20152, "&Copy color", true}, {30152, "&Paste color", c.pasteable},
                                             {0, "", false},               {20225, "&Help", true}};
    EXPECT_EQ(Entries(*menu), expected) << c.clipboard;
  }
}

TEST(ColourButton, ARightPressOpensTheMenuWithoutWaitingAndItsItemReachesTheButton) {
  ColourControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Leaves no colour on the clipboard, so finding one later proves that Copy ran.
  ClipboardText();
  TBoutonCouleur* button = dialog.Button();
  // The press is the button's: its dialog never sees it.
  struct PressCounter : QObject {
    int presses = 0;
    // Counts without consuming: false lets the event go on to the dialog.
    bool eventFilter(QObject*, QEvent* event) override {
      presses += event->type() == QEvent::MouseButtonPress;
      return false;
    }
  } counter;
  dialog.Widget()->installEventFilter(&counter);
  QTest::mousePress(button, Qt::RightButton, {}, QPoint(5, 5));
  dialog.Widget()->removeEventFilter(&counter);
  EXPECT_EQ(counter.presses, 0);
  // Still here: the menu is open and nothing waited on it.
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Entries(*popup).size(), 6u);
  QAction* copy = MenuItem(*popup, TBoutonCouleur::kCmCopyColor);
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  // Closing hides the popup, and hiding queues its deletion; the pump follows so that queued work
  // can run before the next check.
  popup->close();
  gui::Pump();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(ClipboardHas(KorFormat::Color));
  EXPECT_TRUE(dialog.told.empty());
}

TEST(ColourButton, EachMenuCommandDoesItsPartAndTellsTheDialogAsItShould) {
  WriteHelpPage(TBoutonCouleur::kHelpContext);
  // The answer 0x00010203 unpacks to blue 1, green 2, red 3. Edit reports twice even on Cancel,
  // while Copy and Help report nothing.
  struct Case {
    int id;
    std::optional<std::uint32_t> chooser;  // scripted when the chooser opens
    bool colourOnClipboard;
    CLR after;
    std::vector<std::pair<int, int>> told;  // (id, code) in order
    int helpPages;
  } cases[] = {
      {20150, 0x00010203, false, {1, 2, 3}, {{0, 0}, {ColourControlsDialog::kButton, 5}}, 0},
      {20150, std::nullopt, false, {40, 120, 200}, {{0, 0}, {ColourControlsDialog::kButton, 5}}, 0},
      {30152, std::nullopt, true, {7, 8, 9}, {{ColourControlsDialog::kButton, 5}}, 0},
      {30152, std::nullopt, false, {40, 120, 200}, {}, 0},
      {20152, std::nullopt, false, {40, 120, 200}, {}, 0},
      {20225, std::nullopt, false, {40, 120, 200}, {}, 1},
  };
  for (const Case& c : cases) {
    ColourControlsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    if (c.colourOnClipboard)
      PutOnClipboard(KorFormat::Color, std::vector<std::uint8_t>{7, 8, 9});
    else
      ClipboardText();
    if (c.id == 20150) gui::Answers().ExpectColour(c.chooser);
    // Opened pages add up over the cases, so the check below is on the difference.
    const std::size_t pages = gui::HelpPagesOpened().size();
    TBoutonCouleur* button = dialog.Button();
    // Built after the clipboard is set, since the menu fixes Paste's state as it is made.
    const std::unique_ptr<QMenu> menu = button->MakePopupMenu();
    QAction* item = MenuItem(*menu, c.id);
    ASSERT_NE(item, nullptr);
    // With text on the clipboard Paste is grey and is left alone, so that case expects the old
    // colour and no message.
    if (item->isEnabled()) item->trigger();
    EXPECT_EQ(dialog.buttonColour, c.after) << c.id;
    EXPECT_EQ(Fill(Shot(button)), Rgb(c.after)) << c.id;
    std::vector<std::pair<int, int>> told;
    for (const Told& t : dialog.told) {
      told.push_back({t.id, t.code});
      // The change notification names the button; the double click's (0, 0)
      // names nothing.
      EXPECT_EQ(t.control, t.id ? static_cast<QWidget*>(button) : nullptr);
    }
    EXPECT_EQ(told, c.told) << c.id;
    EXPECT_EQ(gui::HelpPagesOpened().size() - pages, static_cast<std::size_t>(c.helpPages)) << c.id;
    if (c.helpPages) {
      EXPECT_EQ(gui::HelpPagesOpened().back(), gui::Home() + "/help/1169.html");
    }
  }
}

TEST(ColourButton, CopyInOneButtonAndPasteInAnotherCarriesTheThreeBytes) {
  const CLR colours[] = {{40, 120, 200}, {0, 0, 0}, {255, 255, 255}, {0, 10, 0}};
  for (const CLR& colour : colours) {
    ColourControlsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.buttonColour = colour;
    ASSERT_TRUE(dialog.Button()->SendCommand(TBoutonCouleur::kCmCopyColor));
    const std::unique_ptr<MemoryBlock> data = ReadClipboard(KorFormat::Color);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Size(), 3u);
    {
      // The lock ends with this block, before the other button reads the clipboard.
      BlockLock lock(*data);
      const auto* bytes = lock.As<const std::uint8_t>();
      EXPECT_EQ(bytes[0], colour.b);
      EXPECT_EQ(bytes[1], colour.g);
      EXPECT_EQ(bytes[2], colour.r);
    }
    TBoutonCouleur* other = dialog.Button(ColourControlsDialog::kOtherButton);
    ASSERT_TRUE(other->SendCommand(TBoutonCouleur::kCmPasteColor));
    EXPECT_EQ(dialog.otherColour, colour);
    // The sole message is the paste's and names the pasting button; the copy was silent. For black
    // the other button already matches, so this message is what shows that the paste took place.
    EXPECT_EQ(dialog.told, (std::vector<Told>{{ColourControlsDialog::kOtherButton, 5, other}}));
    EXPECT_EQ(Fill(Shot(other)), Rgb(colour));
  }
}

TEST(ColourButton, PasteTakesTheFirstThreeBytesAndRefusesLessThanAColour) {
  // A block far longer than a colour, with the colour at its start and filler behind it that must
  // not matter.
  std::vector<std::uint8_t> block(16384, 0xee);
  block[0] = 1, block[1] = 2, block[2] = 3;
  struct Case {
    std::vector<std::uint8_t> data;
    bool pasted;
  } cases[] = {{{}, false}, {{1}, false}, {{1, 2}, false}, {{1, 2, 3}, true}, {{1, 2, 3, 4}, true}, {block, true}};
  for (const Case& c : cases) {
    ColourControlsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    PutOnClipboard(KorFormat::Color, c.data);
    TBoutonCouleur* button = dialog.Button();
    // The result is not checked: it is true even for refused data, as the command itself exists.
    button->SendCommand(TBoutonCouleur::kCmPasteColor);
    const CLR expected = c.pasted ? CLR{1, 2, 3} : CLR{40, 120, 200};
    EXPECT_EQ(dialog.buttonColour, expected) << c.data.size();
    // Two bytes are refused with no message; three or more send one.
    EXPECT_EQ(dialog.told.size(), c.pasted ? 1u : 0u) << c.data.size();
  }
}

TEST(ColourControlsDialog, ShowsTheSwatchTheButtonsAndTheHighlightedPreview) {
  ColourControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TAffichageImageBordure* preview = dialog.Preview();
  QPainter* painter = preview->BeginDraw();
  const QRect area = preview->GetPictureRect();
  QLinearGradient gradient(area.topLeft(), area.bottomRight());
  gradient.setColorAt(0, QColor(30, 60, 140));
  gradient.setColorAt(1, QColor(230, 200, 90));
  painter->fillRect(area, gradient);
  preview->EndDraw(painter);
  preview->SetHighlight(true);
  // Changed without update(), so the picture has to pick up the new value as it is taken.
  dialog.otherColour = {0, 160, 0};
  const std::string path = gui::Screenshot(dialog.Widget(), "colour_controls");
  ASSERT_FALSE(path.empty());
  const QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  // Six pixels in is well inside the fill, which starts at 3. Geometry is relative to the dialog,
  // so these are also positions in its picture.
  const QPoint swatch = dialog.Swatch()->geometry().topLeft() + QPoint(6, 6);
  const QPoint button = dialog.Button()->geometry().topLeft() + QPoint(6, 6);
  const QPoint other = dialog.Button(ColourControlsDialog::kOtherButton)->geometry().topLeft() + QPoint(6, 6);
  const QRect outline = preview->geometry();
  EXPECT_EQ(shot.pixel(swatch) & 0xffffff, 0x1e140au);
  EXPECT_EQ(shot.pixel(button) & 0xffffff, 0xc87828u);
  EXPECT_EQ(shot.pixel(other) & 0xffffff, 0x00a000u);
  // QRect's bottomRight is the last pixel inside: (279, 109) for the preview at (180, 30) sized
  // 100 by 80. The highlight is brighter at this corner than at the top left.
  EXPECT_EQ(shot.pixel(outline.bottomRight()) & 0xffffff, 0xff0000u);
  EXPECT_EQ(shot.pixel(outline.topLeft()) & 0xffffff, 0x800000u);
}

}  // namespace
