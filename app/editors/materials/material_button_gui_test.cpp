// The material button in a dialog of its own, driven by ids: its menu for a
// nested mix, copy and paste between buttons and into sub-materials, the
// relays of blocks and refreshes, and the edit hook.
#include "app/editors/materials/material_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <filesystem>
#include <fstream>

#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/status_hint.h"
#include "app/platform/ui_context.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/menu_entries.h"

namespace material_button_test {

using material_gui::Finish;
using material_gui::Told;

class ButtonsDialog final : public TDialog {
 public:
  static constexpr int kButton = 10601, kOther = 10602;

  ButtonsDialog() : TDialog(nullptr, "MaterialButtons"), first(NestedMix()), second(VeinedMaterial(2)) {
    second.SetName("Plain");
  }

  Texture first, second;
  std::vector<Told> told;
  QRect resource{10, 30, 100, 100};  // the first button's place

  void EvCommand(int id, int code, QWidget* control) override {
    told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  TBoutonTexture* Button(int id = kButton) const { return gui::Find<TBoutonTexture>(*this, id); }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Material buttons");
    w->resize(250, 150);
    auto place = [&](int id, const char* label, QRect at) { material_gui::Place(*this, w, id, label, at); };
    place(kButton, "Object material", resource);
    place(kOther, "Other material", {130, 30, 100, 100});
    new TBoutonTexture(&first, kButton, "Object material", this);
    new TBoutonTexture(&second, kOther, "Other material", this);
  }
};

void ClipboardText() {
  auto* text = new QMimeData;
  text->setText("not a material");
  QGuiApplication::clipboard()->setMimeData(text);
}

// Open menus drawn where they stand on the screen, in one picture.
void ScreenshotOfCascade(const std::vector<QMenu*>& menus, const std::string& name) {
  QRect area;
  for (const QMenu* m : menus) area |= m->geometry();
  QPixmap shot(area.size());
  shot.fill(Qt::darkCyan);
  {
    QPainter painter(&shot);
    for (QMenu* m : menus) painter.drawPixmap(m->geometry().topLeft() - area.topLeft(), m->grab());
  }
  QLabel picture;
  picture.setPixmap(shot);
  picture.resize(shot.size());
  gui::Screenshot(&picture, name);
}

TEST(MaterialButton, MenuOfANestedMixAndPasteOnlyWithAMaterial) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ClipboardText();
  std::unique_ptr<QMenu> menu = dialog.Button()->MakeMaterialMenu();
  using gui::MenuEntry;
  const std::vector<MenuEntry> top = {
      {1000, "&Edit material", true}, {0, "", false},       {1003, "&Copy material", true},
      {1004, "&Paste material", false}, {0, "", false},     {0, "Sub-material &1 : Rock && moss", true},
      {0, "Sub-material &2 : Sand", true}, {0, "", false},  {1002, "&Load a material", true},
      {1001, "&Save material", true}, {0, "", false},       {1005, "&Help", true}};
  EXPECT_EQ(gui::Entries(*menu), top);
  QMenu* inner = menu->actions()[5]->menu();
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(inner->actions()[5]->menu(), nullptr);
  EXPECT_EQ(gui::Entries(*inner->actions()[5]->menu())[0], (MenuEntry{1300, "&Edit material", true}));
  // A copied material makes Paste available.
  EXPECT_TRUE(dialog.Button(ButtonsDialog::kOther)->SendCommand(kCopyMaterial));
  menu = dialog.Button()->MakeMaterialMenu();
  EXPECT_TRUE(gui::MenuItem(*menu, 1004)->isEnabled());
  menu->popup(dialog.Widget()->mapToGlobal(QPoint(60, 60)));
  gui::Pump();
  gui::Screenshot(menu.get(), "material_button_popup");
  // Down to the nested mix's own items, as the cascade shows.
  QMenu* shown = menu->actions()[5]->menu();
  menu->move(menu->screen()->availableGeometry().topLeft());
  menu->setActiveAction(menu->actions()[5]);
  ASSERT_TRUE(shown->isVisible());
  gui::Pump();
  shown->setActiveAction(shown->actions()[5]);
  QMenu* nested = shown->actions()[5]->menu();
  ASSERT_TRUE(nested->isVisible());
  gui::Pump();
  ScreenshotOfCascade({menu.get(), shown, nested}, "material_button_nested_popup");
  menu->hide();
  Finish(*dialog.Button());
  Finish(*dialog.Button(ButtonsDialog::kOther));
}

// Copy one button's material, paste it into another's sub-material 2: the
// material and that node are marked for redraw, the parent hears a refresh.
TEST(MaterialButton, CopyAndPasteIntoASubMaterial) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  gui::Clock().Advance(TImageTexture::kFirstRenderMs);
  Finish(*dialog.Button());
  Finish(*dialog.Button(ButtonsDialog::kOther));
  ASSERT_EQ(dialog.first.previewRows, 0);
  dialog.told.clear();
  ASSERT_TRUE(dialog.Button(ButtonsDialog::kOther)->SendCommand(1003));
  Texture* sub1 = dialog.first.material1;
  Texture* sub2 = dialog.first.material2;
  const Texture* holder = sub2->owner;
  sub1->previewRows = 0;
  ASSERT_TRUE(dialog.Button()->SendCommand(1204));
  EXPECT_TRUE(*dialog.first.material2 == dialog.second);
  // Read in place: the node and its holder stay.
  EXPECT_EQ(dialog.first.material2, sub2);
  EXPECT_EQ(sub2->owner, holder);
  EXPECT_EQ(dialog.first.material1, sub1);
  EXPECT_EQ(sub1->previewRows, 0);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  ASSERT_NE(dialog.Button()->Preview().Thread(), nullptr);
  Finish(*dialog.Button());
  EXPECT_EQ(dialog.first.previewRows, 0);
  // Each block was relayed as (0, 6024).
  EXPECT_EQ(std::count(dialog.told.begin(), dialog.told.end(), Told{0, TImageTexture::kBlockNotice}), 10);
  // Damaged clipboard bytes change nothing and tell nothing.
  const Texture before = dialog.first;
  std::vector<std::uint8_t> half(40, 7);
  PutOnClipboard(KorFormat::Material, half);
  dialog.told.clear();
  EXPECT_TRUE(dialog.Button()->SendCommand(1004));
  EXPECT_TRUE(dialog.first == before);
  EXPECT_TRUE(dialog.told.empty());
}

TEST(MaterialButton, RefreshRestartsAndRelaysAndShiftClickEdits) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  gui::Clock().Advance(TImageTexture::kFirstRenderMs);
  Finish(*dialog.Button());
  Finish(*dialog.Button(ButtonsDialog::kOther));
  dialog.told.clear();
  // Up to date: no thread; the refresh command marks, restarts and relays.
  dialog.Button()->StartPreview();
  EXPECT_EQ(dialog.Button()->Preview().Thread(), nullptr);
  EXPECT_TRUE(dialog.Button()->SendCommand(0));
  EXPECT_EQ(dialog.told.front(), (Told{0, 0}));
  ASSERT_NE(dialog.Button()->Preview().Thread(), nullptr);
  Finish(*dialog.Button());
  EXPECT_EQ(dialog.first.previewRows, 0);
  // Shift and a click: first the click, then the edit of node 0.
  dialog.told.clear();
  TBoutonTexture* button = dialog.Button();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  QApplication::sendEvent(button, &release);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{ButtonsDialog::kButton, 0}}));
  EXPECT_EQ(button->SubIndex(), 0);
  // The edit of node 4 (sub-material 2 of sub-material 1).
  EXPECT_TRUE(button->SendCommand(1400));
  EXPECT_EQ(button->SubIndex(), 4);
}

TEST(MaterialButton, LoadTakesAWholeFileIntoItsNodeAndRefusesAnUnreadableOne) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const std::string good = gui::HomeFile("green.mat");
  const std::string junk = gui::HomeFile("junk.mat");
  std::ofstream(junk) << "no material";
  ASSERT_EQ(SaveKindFile(good, [&](TDataStream& s) { return WriteMaterialFile(dialog.second, s, nullptr); }),
            SaveResult::kSaved);
  const struct {
    const std::string* file;
    bool read;
  } cases[] = {{&good, true}, {&junk, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.file);
    Texture* sub2 = dialog.first.material2;
    const Texture before = *sub2;
    dialog.first.previewRows = 0;
    dialog.told.clear();
    const std::size_t boxes = gui::Answers().Boxes().size();
    if (!c.read) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(dialog.Button()->LoadFile(2, *c.file), c.read);
    EXPECT_EQ(dialog.first.material2, sub2);
    if (c.read) {
      Texture want = dialog.second;
      want.previewRows = sub2->previewRows;
      EXPECT_TRUE(*sub2 == want);
    } else {
      EXPECT_TRUE(*sub2 == before);
      ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
      EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
    }
    EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
    EXPECT_EQ(dialog.first.previewRows, 100);
  }
  Finish(*dialog.Button());
  Finish(*dialog.Button(ButtonsDialog::kOther));
}

// Save during a render waits for the whole preview, which goes into the file.
TEST(MaterialButton, SaveWaitsForTheRenderThenWritesTheWholePreview) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const std::string file = gui::HomeFile("Materials/cliff.mat");
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  gui::Clock().Advance(TImageTexture::kFirstRenderMs);
  // Blocks are taken on this thread only: none is in yet.
  ASSERT_NE(dialog.Button()->Preview().Thread(), nullptr);
  ASSERT_EQ(dialog.first.previewRows, 100);
  gui::Answers().ExpectFile(file);
  dialog.Button()->CmSaveMaterial();
  EXPECT_EQ(dialog.first.previewRows, 0);
  Texture read;
  ASSERT_TRUE(ReadKindFile(file, [&](TDataStream& s) { return ReadMaterialFile(read, s, nullptr, nullptr); }));
  Texture reference = dialog.first;
  ASSERT_TRUE(RenderMaterialPicture(reference));
  // The stored preview is the whole rendered one, as the file keeps pictures.
  ASSERT_EQ(SaveKindFile(gui::HomeFile("again.mat"), [&](TDataStream& s) {
              return WriteMaterialFile(reference, s, nullptr);
            }),
            SaveResult::kSaved);
  Texture again;
  ASSERT_TRUE(ReadKindFile(gui::HomeFile("again.mat"),
                           [&](TDataStream& s) { return ReadMaterialFile(again, s, nullptr, nullptr); }));
  EXPECT_TRUE(PictureBytes(read.preview) == PictureBytes(again.preview));
  EXPECT_TRUE(PictureBytes(dialog.first.preview) == PictureBytes(reference.preview));
  Finish(*dialog.Button(ButtonsDialog::kOther));
}

// The right button's menu shows the hints of Load, Save and Help while they
// are highlighted, in the sub-materials' menus too, and clears the status
// line when it closes. Edit shares its id with a main-menu command whose
// hint it must not show.
TEST(MaterialButton, MenuHintsReachTheStatusLine) {
  ButtonsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  std::vector<std::string> hints;
  SetStatusHintHandler([&](const std::string& hint) { hints.push_back(hint); });
  TBoutonTexture* button = dialog.Button();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), button->mapToGlobal(QPointF(20, 20)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  auto* menu = button->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  for (const int id :
       {int{kLoadMaterial}, int{kCopyMaterial}, int{kSaveMaterial}, int{kMaterialHelp}, int{kEditMaterial}})
    gui::MenuItem(*menu, id)->hover();
  QMenu* sub = menu->actions()[5]->menu();
  ASSERT_NE(sub, nullptr);
  gui::MenuItem(*sub, kLoadMaterial + kMaterialNodeStep)->hover();
  gui::MenuItem(*sub, kEditMaterial + kMaterialNodeStep)->hover();
  menu->hide();
  SetStatusHintHandler(nullptr);
  const std::string load = "Loads an existing material from disk";
  EXPECT_EQ(hints, (std::vector<std::string>{load, "",
                                             "Saves this material onto disk, under the filename you will indicate",
                                             "Displays help on the material editor", "", load, "", ""}));
  gui::Pump();
  Finish(*button);
  Finish(*dialog.Button(ButtonsDialog::kOther));
}

// With large fonts the picture stays 100 x 100, centred in its place; else
// it stands at the place's corner.
TEST(MaterialButton, LargeFontsCentreTheHundredPixelsInTheirPlace) {
  const struct {
    int dpi;
    QRect want;
  } cases[] = {{96, {5 - 3, 30 - 3, 106, 106}}, {120, {5 + 10 - 3, 30 + 5 - 3, 106, 106}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    ScreenMetrics metrics;
    metrics.logicalDpi = c.dpi;
    OverrideScreenMetrics(&metrics);
    ButtonsDialog dialog;
    dialog.resource = QRect(5, 30, 120, 110);
    const bool made = dialog.Create();
    OverrideScreenMetrics(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(dialog.Button()->geometry(), c.want);
    EXPECT_EQ(dialog.Button()->PictureDib().Width(), 100);
    gui::Clock().Advance(TImageTexture::kFirstRenderMs);
    Finish(*dialog.Button());
    Finish(*dialog.Button(ButtonsDialog::kOther));
    EXPECT_EQ(dialog.first.previewRows, 0);
    if (c.dpi > 96) gui::Screenshot(dialog.Widget(), "material_button_large_fonts");
  }
}

}  // namespace material_button_test
