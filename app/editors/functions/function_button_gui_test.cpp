// The function button and picture in a dialog of their own, driven by ids:
// the preview's blocks as the thread renders them, the menus, the function
// clipboard, drags between buttons, loading and saving, and what the dialog
// is told.
#include "app/editors/functions/function_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "app/browser/description_dialogs.h"
#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/status_hint.h"
#include "app/platform/timers.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_drops.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "app/test_support/menu_entries.h"

namespace {

// One notice as the dialog's EvCommand received it. The defaulted equality lets a test compare the
// whole list in one go, so a missing, extra or reordered notice fails it.
struct Told {
  int id, code;
  bool operator==(const Told&) const = default;
};
// Lets gtest print the ids and codes when such a comparison fails.
std::ostream& operator<<(std::ostream& out, const Told& t) { return out << "(" << t.id << ", " << t.code << ")"; }

// Two buttons, a trial thumbnail and a main picture, as a material page and
// the function editor hold them; it records what its controls tell it and
// which trial it is asked to restore.
class FunctionControlsDialog final : public TDialog, public TrialHost {
 public:
  // The trial's id is the second in the editor's row that starts at 10166, which is why restoring
  // it later yields version 2.
  static constexpr int kButton = 10601, kOther = 10602, kTrial = 10167, kMain = 10237;

  // The functions are filled before Create because SetupWindow hands their addresses to the
  // controls. The second gets another noise code so that a copy from the first is a visible
  // change.
  FunctionControlsDialog() : TDialog(nullptr, "FunctionControls") {
    first = ThreeLayerFractalFunction(1, 3);
    second = ThreeLayerFractalFunction(0, 0);
    second[0].noiseCode = 7;
    trial = ThreeLayerFractalFunction(3, 3);
  }

  // The controls work on these members directly: a paste, drop or load is checked by reading them.
  // They must therefore outlive the controls.
  Fonction3D first, second, trial;
  std::vector<Told> told;
  std::vector<int> restored;
  // Where the first button goes. A test may change it, but only before Create, since SetupWindow
  // reads it once.
  QRect resource{10, 30, 100, 100};

  // The notice is recorded first and then handled as usual, so recording does not alter what the
  // dialog does.
  void EvCommand(int id, int code, QWidget* control) override {
    told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  void RestoreVersion(int version) override { restored.push_back(version); }
  TBoutonFonction3D* Button(int id = kButton) const { return gui::Find<TBoutonFonction3D>(*this, id); }
  TImageFonction3D* Picture(int id) const { return gui::Find<TImageFonction3D>(*this, id); }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Function controls");
    w->resize(490, 150);
    // Puts a bare widget with the right id where a picture belongs; the control made later under
    // that id takes its position from it. The label sits 22 pixels higher: for a place at y 30 it
    // covers 8 to 24 and so clears the frame, which begins at 27.
    auto place = [&](int id, const char* label, QRect at) {
      auto* text = new QLabel(label, w);
      text->setGeometry(at.x(), at.y() - 22, 110, 16);
      auto* placeholder = new QWidget(w);
      placeholder->setGeometry(at);
      Bind(placeholder, id);
    };
    place(kButton, "Function button", resource);
    place(kOther, "Other button", {130, 30, 100, 100});
    place(kTrial, "Trial 2", {250, 30, 100, 100});
    place(kMain, "Main picture", {370, 30, 100, 100});
    new TBoutonFonction3D(&first, kButton, "Material color function", this);
    new TBoutonFonction3D(&second, kOther, "Bump function", this);
    // Both pictures show the same function. Once one has rendered it, the function counts as up to
    // date for the other as well.
    new TImageFonction3D(&trial, kTrial, nullptr, this, 1);
    new TImageFonction3D(&trial, kMain, nullptr, this, 2);
  }
};

// Copies the stored rows as they lie in memory, bottom row first. At 100 pixels of three bytes a
// row takes 300 bytes, already a multiple of four, so there is no padding to upset a comparison.
std::vector<std::uint8_t> BytesOf(const TDib24& picture) {
  AccesDib24 pixels(picture);
  return std::vector<std::uint8_t>(pixels.GetBits(), pixels.GetBits() + picture.Stride() * picture.Height());
}

// The stored rows the reference tracer paints for the function.
std::vector<std::uint8_t> Reference(const Fonction3D& shown) {
  // Sampling is prepared on a copy, so the dialog's own function, which the test goes on to
  // examine, is left as it was.
  Fonction3D function = shown;
  PreparedForSampling prepared(function);
  ReferencePixels reference(function, 100, 100);
  std::vector<std::uint8_t> bytes(300 * 100);
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      const CLRINT c = reference.At(j, i);
      // Matches the picture's layout: the top row goes last and blue comes before green and red.
      // The pixel in row 0, column 2 lands at 99 * 300 + 6 = 29706.
      std::uint8_t* p = &bytes[(99 - i) * 300 + j * 3];
      p[0] = static_cast<std::uint8_t>(c.b), p[1] = static_cast<std::uint8_t>(c.g), p[2] = static_cast<std::uint8_t>(c.r);
    }
  }
  return bytes;
}

// The preview a function file gives back.
std::vector<std::uint8_t> StoredPreview(const std::string& path) {
  // The function read here is thrown away; only the picture matters. A failed read is reported
  // with EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
  Fonction3D function;
  TDib24 picture(100, 100);
  EXPECT_TRUE(
      ReadKindFile(path, [&](TDataStream& s) { return ReadFunctionFile(function, s, &picture, nullptr, nullptr); }));
  return BytesOf(picture);
}

// Lets the running render end and its blocks arrive.
void Finish(TImageFonction3D& picture) {
  // The order matters. The thread posts its blocks to the dialog's event queue, so waiting makes
  // sure they are all posted and pumping then delivers them. Pumping first could miss the last
  // ones.
  picture.WaitForPreviewThread();
  gui::Pump();
}

// The first render of every control, at the set-up's 200 ms.
void RenderAll(FunctionControlsDialog& dialog) {
  // One step of the clock sets off both buttons' timers. The trial and the main picture have none
  // running and stay unrendered.
  gui::Clock().Advance(TImageFonction3D::kFirstRenderMs);
  Finish(*dialog.Button());
  Finish(*dialog.Button(FunctionControlsDialog::kOther));
}

using gui::Entries;
using gui::MenuEntry;
using gui::MenuItem;

// Replaces whatever function an earlier test may have left on the clipboard.
void ClipboardText() { gui::ClipboardText("not a function"); }
using gui::DragTo;
using gui::DropOn;

TEST(FunctionButton, RendersItsFunctionBlockByBlockFromTheFirstTick) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TBoutonFonction3D* button = dialog.Button();
  // The picture keeps its 100 pixels and gains a frame of 3 on each side: 10 - 3 = 7, 30 - 3 = 27
  // and 100 + 6 = 106.
  EXPECT_EQ(button->geometry(), QRect(7, 27, 106, 106));
  EXPECT_TRUE(TimerRunning(button->TimerHandle(), TImageFonction3D::kTimerPreview));
  // Stops one millisecond short to show that the render waits for the full delay; the next
  // millisecond starts it and ends the timer.
  gui::Clock().Advance(TImageFonction3D::kFirstRenderMs - 1);
  EXPECT_EQ(button->Preview().Thread(), nullptr);
  gui::Clock().Advance(1);
  ASSERT_NE(button->Preview().Thread(), nullptr);
  EXPECT_FALSE(TimerRunning(button->TimerHandle(), TImageFonction3D::kTimerPreview));
  Finish(*button);
  // previewRows counts what is still to be rendered: 100 marks the whole preview as stale, 0 as
  // finished.
  EXPECT_EQ(dialog.first.previewRows, 0);
  EXPECT_TRUE(BytesOf(button->PictureDib()) == Reference(dialog.first));
  // The screen shows the picture inside the frame.
  const QImage& shown = button->Picture();
  AccesDib24 pixels(button->PictureDib());
  // Rows are stored bottom-up, so the top row on the screen is the last one in memory, at 99 * 300
  // = 29700.
  const std::uint8_t* top = pixels.GetBits() + 99 * 300;
  // The mask drops the alpha byte, which the stored picture does not have.
  EXPECT_EQ(shown.pixel(40, 0) & 0xffffff, qRgb(top[40 * 3 + 2], top[40 * 3 + 1], top[40 * 3]) & 0xffffff);
  // Plain pictures render only when asked.
  EXPECT_EQ(dialog.Picture(FunctionControlsDialog::kTrial)->Preview().Thread(), nullptr);
  // Rendering is not a change to the function, so the dialog hears nothing of it.
  EXPECT_TRUE(dialog.told.empty());
  Finish(*dialog.Button(FunctionControlsDialog::kOther));
  // A trial renders when asked; the main picture, on the same function, is
  // then up to date and takes the trial's picture.
  TImageFonction3D* trial = dialog.Picture(FunctionControlsDialog::kTrial);
  TImageFonction3D* main = dialog.Picture(FunctionControlsDialog::kMain);
  trial->StartPreview();
  Finish(*trial);
  main->StartPreview();
  // The trial's render brought the shared function's previewRows to 0, so this start finds nothing
  // to do and the picture has to be copied.
  EXPECT_EQ(main->Preview().Thread(), nullptr);
  main->CopyFrom(*trial);
  main->PaintPreview();
  EXPECT_TRUE(BytesOf(main->PictureDib()) == Reference(dialog.trial));
  gui::Screenshot(dialog.Widget(), "function_controls");
  // An up-to-date function starts no thread.
  button->StartPreview();
  // A finished thread is kept until the next start. This start lets go of it and makes no new one,
  // hence the null.
  EXPECT_EQ(button->Preview().Thread(), nullptr);
}

TEST(FunctionButton, AChangeDuringARenderRestartsOnceTheOldThreadHasStopped) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TBoutonFonction3D* button = dialog.Button();
  // The lock guards both flags, which the test and the render thread share: reached says the
  // render has got to row 50, open lets it go on.
  std::mutex lock;
  std::condition_variable change;
  bool reached = false, open = false;
  // Runs on the render thread and holds it at the first pixel of row 50, so the change below is
  // certain to fall in the middle of a render, however fast the machine is.
  button->Preview().SetPixelProbe([&](int row, int column) {
    if (row != 50 || column != 0) return;
    std::unique_lock<std::mutex> hold(lock);
    reached = true;
    change.notify_all();
    change.wait(hold, [&] { return open; });
  });
  gui::Clock().Advance(TImageFonction3D::kFirstRenderMs);
  {
    // Waits for the render to reach the probe. The predicate also covers a probe that got there
    // before this wait began.
    std::unique_lock<std::mutex> hold(lock);
    change.wait(hold, [&] { return reached; });
  }
  gui::Pump();  // the blocks above row 50 arrive
  // Part of the count has gone: it began at 100, stands at 60 now and would reach 0 with the last
  // block.
  EXPECT_EQ(dialog.first.previewRows, 60);
  // The function changes: the old render is asked to stop, and its late
  // blocks leave the change's 100 alone.
  dialog.first[0].noiseCode = 7;
  dialog.first.previewRows = 100;
  button->StartPreview();
  // With the old thread still running no second one is started. The timer is set instead, to look
  // again until the first has stopped.
  EXPECT_TRUE(TimerRunning(button->TimerHandle(), TImageFonction3D::kTimerPreview));
  button->Preview().SetPixelProbe(nullptr);
  {
    // The flag is set under the lock so that the probe cannot test it, miss the change and then
    // sleep through the wake-up.
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    change.notify_all();
  }
  Finish(*button);
  EXPECT_EQ(dialog.first.previewRows, 100);
  // This tick finds the old thread ended, stops the timer and starts the render of the changed
  // function.
  gui::Clock().Advance(TImageFonction3D::kStopPollMs);
  EXPECT_FALSE(TimerRunning(button->TimerHandle(), TImageFonction3D::kTimerPreview));
  Finish(*button);
  EXPECT_EQ(dialog.first.previewRows, 0);
  EXPECT_TRUE(BytesOf(button->PictureDib()) == Reference(dialog.first));
}

TEST(FunctionButton, ThePopupOffersPasteOnlyForAFunctionOnTheClipboard) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ClipboardText();
  std::unique_ptr<QMenu> menu = dialog.Button()->MakePopupMenu();
  // Each entry is id, text and whether it is enabled; id 0 with no text is a separator. Paste is
  // disabled because the clipboard holds plain text.
  const std::vector<MenuEntry> want = {{10146, "&Edit function", true}, {0, "", false},
                                       {20146, "&Copy function", true},  {30146, "&Paste function", false},
                                       {0, "", false},                   {10092, "&Load function", true},
                                       {10157, "&Save function", true},  {0, "", false},
                                       {10223, "&Help", true}};
  EXPECT_EQ(Entries(*menu), want);
  // Copying from one button enables Paste in the other's menu. The menu has to be made again, as
  // the one above was built for the earlier clipboard.
  dialog.Button()->SendCommand(TBoutonFonction3D::kCmCopy);
  menu = dialog.Button(FunctionControlsDialog::kOther)->MakePopupMenu();
  EXPECT_TRUE(MenuItem(*menu, TBoutonFonction3D::kCmPaste)->isEnabled());
  menu->popup(dialog.Widget()->mapToGlobal(QPoint(60, 60)));
  gui::Pump();
  gui::Screenshot(menu.get(), "function_button_popup");
  menu->hide();
  // Pictures that are no trial have no menu; trials, only with a function.
  EXPECT_EQ(dialog.Button()->TImageFonction3D::MakePopupMenu(), nullptr);
  TImageFonction3D* trial = dialog.Picture(FunctionControlsDialog::kTrial);
  menu = trial->MakePopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Entries(*menu), (std::vector<MenuEntry>{{10353, "&Restore this version", true}, {10223, "&Help", true}}));
  // With no function there is nothing to restore, so even a trial gives no menu.
  trial->SetFonction(nullptr);
  EXPECT_EQ(trial->MakePopupMenu(), nullptr);
}

// The right button's menu shows each item's hint while it is highlighted.
TEST(FunctionButton, MenuHintsReachTheStatusLine) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  std::vector<std::string> hints;
  SetStatusHintHandler([&](const std::string& hint) { hints.push_back(hint); });
  // The press is sent directly to the button. The menu opens without blocking, so the test regains
  // control and can find it among the button's children.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), dialog.Button()->mapToGlobal(QPointF(20, 20)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.Button(), &press);
  auto* menu = dialog.Button()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // Four hints are expected from three items: Load gives its text, Copy has none and blanks the
  // line, Help gives its text, and hiding the menu blanks the line again.
  for (const int id : {int{TBoutonFonction3D::kCmLoad}, int{TBoutonFonction3D::kCmCopy}, int{TImageFonction3D::kCmHelp}})
    MenuItem(*menu, id)->hover();
  menu->hide();
  // The handler refers to a local list, so it is taken off before the test ends or the list is
  // used for anything else.
  SetStatusHintHandler(nullptr);
  EXPECT_EQ(hints, (std::vector<std::string>{"Loads an existing function from disk", "",
                                             "Displays help on the function editor", ""}));
  // A trial's menu too.
  hints.clear();
  SetStatusHintHandler([&](const std::string& hint) { hints.push_back(hint); });
  TImageFonction3D* trial = dialog.Picture(FunctionControlsDialog::kTrial);
  QMouseEvent again(QEvent::MouseButtonPress, QPointF(20, 20), trial->mapToGlobal(QPointF(20, 20)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(trial, &again);
  auto* trialMenu = trial->findChild<QMenu*>();
  ASSERT_NE(trialMenu, nullptr);
  MenuItem(*trialMenu, TImageFonction3D::kCmHelp)->hover();
  trialMenu->hide();
  SetStatusHintHandler(nullptr);
  EXPECT_EQ(hints, (std::vector<std::string>{"Displays help on the function editor", ""}));
  gui::Pump();
}

TEST(FunctionButton, TrialsAskTheirHostToRestoreByTheirId) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The temporary menu lives until the end of this statement, so the action is triggered while its
  // menu still exists.
  MenuItem(*dialog.Picture(FunctionControlsDialog::kTrial)->MakePopupMenu(), TImageFonction3D::kCmRestoreVersion)
      ->trigger();
  dialog.Picture(FunctionControlsDialog::kMain)->SendCommand(TImageFonction3D::kCmRestoreVersion);
  // One entry proves two things: the trial with id 10167 asks for version 2, and the main picture,
  // sent the same command, asks for nothing.
  EXPECT_EQ(dialog.restored, std::vector<int>{2});
}

TEST(FunctionButton, CopyThenPasteGivesTheOtherButtonAnEqualFunctionAndOneNotice) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  TBoutonFonction3D* other = dialog.Button(FunctionControlsDialog::kOther);
  dialog.Button()->SendCommand(TBoutonFonction3D::kCmCopy);
  ASSERT_TRUE(ClipboardHas(KorFormat::Function));
  other->SendCommand(TBoutonFonction3D::kCmPaste);
  EXPECT_TRUE(dialog.second == dialog.first);
  // The button pasted into tells the dialog once, under its own id; the one copied from is silent.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FunctionControlsDialog::kOther, 0}}));
  EXPECT_EQ(dialog.second.previewRows, 100);
  // The paste starts the render at once, without waiting for a timer: the clock has not moved
  // since RenderAll.
  ASSERT_NE(other->Preview().Thread(), nullptr);
  Finish(*other);
  EXPECT_TRUE(BytesOf(other->PictureDib()) == BytesOf(dialog.Button()->PictureDib()));
}

// Bytes of another format, or damaged ones, change nothing and tell nobody,
// whether pasted or dropped.
TEST(FunctionButton, ForeignOrDamagedBytesChangeNothing) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  const Fonction3D before = dialog.second;
  // The picture before any attempt, to be compared byte for byte after each one.
  const std::vector<std::uint8_t> picture = BytesOf(dialog.Button(FunctionControlsDialog::kOther)->PictureDib());
  TBoutonFonction3D* other = dialog.Button(FunctionControlsDialog::kOther);
  // The render that ended stays until the next start.
  const TUpdateFunctionThread* ended = other->Preview().Thread();
  // Eleven bytes that do not read as a function. They are offered under the function format
  // itself, so it is the reading that must refuse them, not the check of the format.
  const std::uint8_t damaged[] = {0x46, 0x4e, 0x43, 0x54, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3};
  // The four ways in turn: pasted text, a pasted damaged function, dropped text and a dropped
  // damaged function.
  for (int form = 0; form < 4; ++form) {
    SCOPED_TRACE(form);
    QMimeData data;
    if (form == 0) {
      ClipboardText();
      other->SendCommand(TBoutonFonction3D::kCmPaste);
    } else if (form == 1) {
      PutOnClipboard(KorFormat::Function, damaged);
      other->SendCommand(TBoutonFonction3D::kCmPaste);
    } else if (form == 2) {
      data.setText("not a function");
      EXPECT_FALSE(DropOn(other, &data));
    } else {
      PutIntoMimeData(data, KorFormat::Function, damaged);
      EXPECT_FALSE(DropOn(other, &data));
    }
    EXPECT_TRUE(dialog.second == before);
    EXPECT_EQ(dialog.second.previewRows, 0);
    EXPECT_TRUE(dialog.told.empty());
    // The same thread object as before means no render was started, since a start would have let
    // go of the ended one.
    EXPECT_EQ(other->Preview().Thread(), ended);
    EXPECT_TRUE(BytesOf(other->PictureDib()) == picture);
  }
}

TEST(FunctionButton, DragsCarryTheFunctionToAnotherButtonOrBackToItself) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  TBoutonFonction3D* button = dialog.Button();
  TBoutonFonction3D* other = dialog.Button(FunctionControlsDialog::kOther);
  // A drop overwrites the target's function, and the notice carries the target's id, not the
  // source's.
  DragTo(button, other);
  EXPECT_TRUE(dialog.second == dialog.first);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FunctionControlsDialog::kOther, 0}}));
  Finish(*other);
  EXPECT_EQ(dialog.second.previewRows, 0);
  dialog.told.clear();
  const Fonction3D before = dialog.first;
  // Dropping a button's function on itself leaves it equal but still counts as a change: the
  // dialog is told once.
  DragTo(button, button);
  EXPECT_TRUE(dialog.first == before);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FunctionControlsDialog::kButton, 0}}));
  Finish(*button);
  // A plain picture takes a drop too.
  dialog.told.clear();
  // The trial was never rendered, yet it accepts the function and reports under its own id like a
  // button.
  DragTo(button, dialog.Picture(FunctionControlsDialog::kTrial));
  EXPECT_TRUE(dialog.trial == dialog.first);
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FunctionControlsDialog::kTrial, 0}}));
  Finish(*dialog.Picture(FunctionControlsDialog::kTrial));
}

// The editor's change reaches the dialog as (0, 0) and renders afresh.
TEST(FunctionButton, AnEditorsChangeIsRelayedAndRendered) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  TBoutonFonction3D* button = dialog.Button();
  // The serial number is kept and not the pointer, because a new thread object could be given the
  // address of the old one.
  const std::uint64_t ended = button->Preview().Thread()->Serial();
  dialog.first[0].noiseCode = 33;
  // The editor marks the preview stale before it reports. With previewRows still at 0 the button
  // would take the function as up to date and start nothing.
  dialog.first.previewRows = 100;
  button->FunctionEdited();
  EXPECT_EQ(dialog.told, (std::vector<Told>{{0, 0}}));
  ASSERT_NE(button->Preview().Thread(), nullptr);
  EXPECT_NE(button->Preview().Thread()->Serial(), ended);
  Finish(*button);
  EXPECT_EQ(dialog.first.previewRows, 0);
  EXPECT_TRUE(BytesOf(button->PictureDib()) == Reference(dialog.first));
}

TEST(FunctionButton, AnotherFunctionRendersAfreshAndTheSameChangesNothing) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  TBoutonFonction3D* button = dialog.Button();
  const TUpdateFunctionThread* ended = button->Preview().Thread();
  // Setting the function that is already shown neither restarts the render nor drops the ended
  // thread.
  button->SetFonction(&dialog.first);
  EXPECT_EQ(button->Preview().Thread(), ended);
  Fonction3D third = ThreeLayerFractalFunction(5, 0);
  // A count of 0 claims that the preview is finished. SetFonction must set it back to 100, as the
  // button's picture still shows the other function.
  third.previewRows = 0;
  button->SetFonction(&third);
  EXPECT_EQ(third.previewRows, 100);
  ASSERT_NE(button->Preview().Thread(), nullptr);
  Finish(*button);
  EXPECT_TRUE(BytesOf(button->PictureDib()) == Reference(third));
  // third is declared after the dialog and so is destroyed first. The button is given its old
  // function back so that it does not point at a dead one.
  button->SetFonction(&dialog.first);
}

TEST(FunctionButton, LoadTakesTheFilesFunctionAndPictureAndRefusesAnUnreadableFile) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  TBoutonFonction3D* button = dialog.Button();
  const std::string path = gui::HomeFile("saved.fnc");
  // This picture is not a render of saved, so the test can tell the preview taken from the file
  // from one the button rendered itself.
  TDib24 stored(100, 100);
  stored.Blanc();
  Fonction3D saved = ThreeLayerFractalFunction(2, 0);
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteFunctionFile(saved, s, stored, nullptr, nullptr); }),
            SaveResult::kSaved);
  const std::string junk = gui::HomeFile("junk.fnc");
  std::ofstream(junk) << "no function here";

  const Fonction3D before = dialog.first;
  // The answer is queued beforehand because LoadFile shows its message box before it returns.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(button->LoadFile(junk));
  ASSERT_FALSE(gui::Answers().Boxes().empty());
  // The box must name the file that could not be read. The function and the list of notices are
  // then checked to be untouched.
  EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
  EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
  EXPECT_TRUE(dialog.first == before);
  EXPECT_TRUE(dialog.told.empty());

  EXPECT_TRUE(button->LoadFile(path));
  EXPECT_EQ(dialog.told, (std::vector<Told>{{FunctionControlsDialog::kButton, 0}}));
  // The file's picture is shown at once, but the function still counts as stale, so a proper
  // render follows.
  EXPECT_EQ(dialog.first.previewRows, 100);
  // The file keeps its preview in fewer colours: the button shows what it kept.
  EXPECT_TRUE(BytesOf(button->PictureDib()) == StoredPreview(path));
  Finish(*button);
  Fonction3D expect = saved;
  expect.previewRows = 0;
  EXPECT_TRUE(dialog.first == expect);
}

TEST(FunctionButton, DoubleClickOpensTheBrowserAndCancelChangesNothing) {
  // The kind table is shared by the whole program. It is kept here and put back on the last line
  // so that other tests do not see the filled one.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RenderAll(dialog);
  const Fonction3D before = dialog.first;
  std::string caption;
  // Set before the double click because the browser runs modally: sendEvent does not return until
  // it is closed. The button found under the name 2 is Cancel.
  gui::OnNextModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    if (QWidget* cancel = modal->findChild<QWidget*>("2")) gui::Click(cancel);
  });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), dialog.Button()->mapToGlobal(QPointF(20, 20)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.Button(), &click);
  EXPECT_EQ(caption, "Please select a function");
  EXPECT_TRUE(dialog.first == before);
  EXPECT_TRUE(dialog.told.empty());
  KindTable() = saved;
}

TEST(FunctionButton, SaveWaitsForTheRenderThenWritesTheFunctionWithItsPicture) {
  FunctionControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TBoutonFonction3D* button = dialog.Button();
  std::filesystem::create_directories(gui::HomeFile("Functions"));
  const std::string path = gui::HomeFile("Functions/kept.fnc");
  // No render has started yet: the save starts one and takes its blocks.
  gui::Answers().ExpectFile(path);
  button->SendCommand(TBoutonFonction3D::kCmSave);
  // The count is already 0 although the clock was never advanced and nothing waited here, so the
  // render and its blocks were dealt with inside the save command.
  EXPECT_EQ(dialog.first.previewRows, 0);
  Fonction3D read;
  TDib24 picture(100, 100);
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadFunctionFile(read, s, &picture, nullptr, nullptr); }));
  // The same picture as the file keeps it.
  TDib24 reference(100, 100);
  {
    // The inner scope ends the access to the pixels before the picture is written. The 30000 bytes
    // fit exactly, as both sides have 100 rows of 300.
    AccesDib24 pixels(reference);
    const std::vector<std::uint8_t> bytes = Reference(dialog.first);
    std::memcpy(pixels.GetBits(), bytes.data(), bytes.size());
  }
  const std::string other = gui::HomeFile("reference.fnc");
  // The reference goes through the same writer, which keeps fewer colours, so both previews have
  // lost the same detail and can be compared exactly.
  ASSERT_EQ(SaveKindFile(other, [&](TDataStream& s) { return WriteFunctionFile(read, s, reference, nullptr, nullptr); }),
            SaveResult::kSaved);
  EXPECT_TRUE(BytesOf(picture) == StoredPreview(other));
  // The independent walker reads the file, and Pillow its preview: the
  // picture the button showed, as the file keeps it (its rows stored
  // bottom-up, as the picture's are).
  const std::string gif = path + ".preview.gif";
  std::string lines, decoded;
  // The walk also writes the preview to the gif path, which the next program opens, so it has to
  // come first.
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path, gif}, &lines,
                       true),
            0)
      << lines;
  EXPECT_NE(lines.find("kind fnc\n"), std::string::npos) << lines;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                        "import sys; from PIL import Image; p = Image.open(sys.argv[1]).convert('RGB'); "
                        "print(p.size, *[p.getpixel((x, y)) for x, y in ((0, 0), (50, 50), (99, 99), (20, 70))])",
                        gif},
                       &decoded, true),
            0)
      << decoded;
  const std::vector<std::uint8_t> kept = StoredPreview(path);
  std::string want = "(100, 100)";
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{50, 50}, std::pair{99, 99}, std::pair{20, 70}}) {
    // The gif's y indexes the stored rows directly, with no flip: point (20, 70) is at 70 * 300 +
    // 60 = 21060. The bytes are then taken in reverse to turn blue, green, red into Pillow's
    // order.
    const std::uint8_t* p = &kept[y * 300 + x * 3];
    want += " (" + std::to_string(p[2]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[0]) + ")";
  }
  EXPECT_EQ(decoded, want + "\n");
  // The dialog's function stands at 0 after its render, so the one read back is set to the same
  // count before the two are compared.
  read.previewRows = 0;
  EXPECT_TRUE(read == dialog.first);
}

TEST(FunctionButton, LargeFontsCentreTheHundredPixelsInTheirPlace) {
  ScreenMetrics large;
  large.logicalDpi = 120;
  // The metrics must be in place before Create, which lays the button out. They are taken away
  // right after it, as the pointer refers to a local.
  OverrideScreenMetrics(&large);
  FunctionControlsDialog dialog;
  dialog.resource = QRect(10, 30, 125, 111);
  ASSERT_TRUE(dialog.Create());
  OverrideScreenMetrics(nullptr);
  // The place is larger than the picture, so half the spare room goes before it, rounded down:
  // (125 - 100) / 2 = 12 and (111 - 100) / 2 = 5. The frame then takes 3 back on each side.
  EXPECT_EQ(dialog.Button()->geometry(), QRect(10 + 12 - 3, 30 + 5 - 3, 106, 106));
}

TEST(FunctionButton, ClosingDuringARenderWaitsForTheThread) {
  auto dialog = std::make_unique<FunctionControlsDialog>();
  ASSERT_TRUE(dialog->Create());
  gui::Clock().Advance(TImageFonction3D::kFirstRenderMs);
  // Finish is deliberately not called, so the render may still be running when the dialog is
  // destroyed on the next line.
  ASSERT_NE(dialog->Button()->Preview().Thread(), nullptr);
  dialog.reset();
  gui::Pump();  // blocks posted before the end find no control
}

}  // namespace
