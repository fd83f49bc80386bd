/*
 * Drives real dialogs through the GUI harness and checks which commands, help pages, timers and
 * key forwards result. TestFrame stands at the end of the command route and records what reaches
 * it, while ControlsDialog adds a fixed set of bound controls to either dialog base and records
 * each command before passing it on. A test opens a window, sends clicks or keys to it, and
 * compares the recorded lists. State shared between tests, such as the current modeless dialog,
 * the installed answerer and the pressed keys, is put back by the tests that change it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/answerer.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_kor.h"
#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/platform/window_handle.h"
#include "app/test_support/gui_harness.h"

namespace {

using Command = std::pair<int, int>;  // (id, code)

constexpr int kRender = 10344, kDeleteSelection = 10111;
// Delete is also an editing key, so it can show both outcomes: forwarded from the dialog itself,
// kept by a focused control.
constexpr Accelerator kFrameKeys[] = {{kVkF9, kModNone, kRender}, {kVkDelete, kModNone, kDeleteSelection}};

// The main window: handles the two commands of its accelerators.
class TestFrame final : public TWindow {
 public:
  // ForwardAccelerator looks up MainWindow() and then its accelerators, so both calls are needed
  // before a forwarded key can arrive here.
  TestFrame() {
    SetAccelerators(kFrameKeys);
    SetMainWindow(this);
  }
  std::vector<int> commands;
  bool renderEnabled = true;
  // The id is captured by value because the returned call runs after Find has ended. Other ids and
  // non-zero codes go on to TWindow.
  CommandCall Find(int id, int code) override {
    if (code == 0 && (id == kRender || id == kDeleteSelection)) return [this, id] { commands.push_back(id); };
    return TWindow::Find(id, code);
  }
  // An enabler for another id is left as it came, so renderEnabled affects kRender alone.
  void FindEnabler(TCommandEnabler& enabler) override {
    if (enabler.Id() == kRender) enabler.Enable(renderEnabled);
  }
};

// Builds the controls a test clicks: in the order listed, in a layout.
template <class Base>
class ControlsDialog : public Base {
 public:
  ControlsDialog(TWindow* parent, const char* name, int help) : Base(parent, name, help) {}
  std::vector<Command> commands;
  std::vector<int> ticks;
  // Recorded before the base acts on it, so a command that closes the window is still in the list.
  void EvCommand(int id, int code, QWidget* control) override {
    commands.push_back({id, code});
    Base::EvCommand(id, code, control);
  }
  void EvTimer(int id) override { ticks.push_back(id); }


 protected:
  // The names from Base need this-> because Base is a template parameter, and a plain name would
  // not be looked up in it.
  void SetupWindow() override {
    QWidget* w = this->Widget();
    auto* layout = new QVBoxLayout(w);
    // The layout belongs to w, so adding a control also makes it a child of w, which deletes it
    // along with the window. The id given to Bind is the one the tests look the control up by.
    auto add = [&](QWidget* control, int id) {
      layout->addWidget(control);
      this->Bind(control, id);
    };
    add(new QPushButton("Apply"), 101);
    add(new QLineEdit, 102);
    auto* list = new TListBox;
    list->addItems({"Sky", "Clouds", "Fog"});
    add(list, 103);
    auto* combo = new QComboBox;
    combo->addItems({"Sketch", "Preview", "Final"});
    add(combo, 104);
    auto* slider = new THSlider;
    slider->setRange(0, 100);
    add(slider, 105);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    add(ok, 1);
    add(new QPushButton("Cancel"), 2);
    add(new QPushButton("Help"), 9);
    // Set last, once the controls are filled, so that handlers testing Ready ignore the changes
    // made above.
    this->Ready = 1;
  }
};

using ToolWindow = ControlsDialog<TDialogKorAModal>;

// A modal dialog that overrides CmOk without binding command 1 to it.
class OverridingDialog final : public ControlsDialog<TDialogKor> {
 public:
  OverridingDialog(TWindow* parent) : ControlsDialog(parent, "Preferences", 1151) {}
  int overrides = 0;
  // Counts the call and still runs the base's OK, without which Execute would not return kIdOk for
  // the Enter key.
  void CmOk() override {
    ++overrides;
    TDialogKor::CmOk();
  }
};

// Through the platform, as a click on the window would.
void Activate(QWidget* window) {
  window->activateWindow();
  gui::Pump();
  EXPECT_EQ(QApplication::activeWindow(), window);
}

// The path is relative to the harness's home folder, where the test expects OpenHelp to look. The
// folders are made first because ofstream does not create them.
void WriteHelpPage(const std::string& relative) {
  const std::filesystem::path path = std::filesystem::path(gui::Home()) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "<html></html>";
}

TEST(DialogKor, ModelessOkAndCancelCloseTheWindowAndKeepTheObject) {
  TestFrame frame;
  ToolWindow tool(&frame, "SkyAndClouds", 1175);
  std::vector<WindowHandle> handles;
  // The same object is created again after each close, which works because closing drops the
  // window and not the object. SetupWindow runs anew each time and brings Ready back to 1.
  for (int button : {1, 2}) {
    ASSERT_TRUE(tool.Create());
    handles.push_back(tool.Handle());
    EXPECT_EQ(tool.Ready, 1);
    if (button == 1) gui::Screenshot(tool.Widget(), "modeless_dialog");
    gui::Click(gui::Find(tool, button));
    EXPECT_FALSE(tool.HasWindow());  // gone at once for the object, deleted after the event
    EXPECT_EQ(tool.Ready, 0);
    gui::Pump();
  }
  // The close box: the system command, then EvClose.
  ASSERT_TRUE(tool.Create());
  handles.push_back(tool.Handle());
  tool.Widget()->close();
  EXPECT_FALSE(tool.HasWindow());
  // The close box adds no entry: the two commands are those of the OK and Cancel buttons.
  EXPECT_EQ(tool.commands, (std::vector<Command>{{1, 0}, {2, 0}}));
  // Each window got a handle of its own.
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], handles[2]);
  EXPECT_NE(handles[0], handles[2]);
  // Commands 1 and 2 are found in the dialog's own table, so the route does not go on to the
  // frame.
  EXPECT_TRUE(frame.commands.empty());
}

TEST(DialogKor, TheLastActivatedModelessDialogStaysCurrentAfterItCloses) {
  TestFrame frame;
  ASSERT_TRUE(frame.Create());  // closing B gives the activation back to its owner
  ToolWindow a(&frame, "SkyAndClouds", 1175), b(&frame, "FogAndHaze", 1101);
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  Activate(a.Widget());
  EXPECT_EQ(CurrentModelessDialog(), a.Handle());
  Activate(b.Widget());
  const WindowHandle bHandle = b.Handle();
  EXPECT_EQ(CurrentModelessDialog(), bHandle);
  Activate(frame.Widget());  // deactivation changes nothing
  EXPECT_EQ(CurrentModelessDialog(), bHandle);
  Activate(b.Widget());
  gui::Click(gui::Find(b, 2));
  gui::Pump();
  // Closing does not clear the stored handle, so it now names a window that is gone. Code that
  // uses it must allow for that.
  EXPECT_EQ(CurrentModelessDialog(), bHandle);
  // A fresh window of B is a new handle; the stored one stays B's old one.
  ASSERT_TRUE(b.Create());
  EXPECT_NE(b.Handle(), bHandle);
  EXPECT_EQ(CurrentModelessDialog(), bHandle);
  // The current modeless dialog outlives this test, so it is reset for the tests that follow.
  SetCurrentModelessDialog(kNoWindow);
}

TEST(DialogKor, F1OpensTheDialogsHelpPageOrNothing) {
  WriteHelpPage("help/1151.html");
  WriteHelpPage("help/travo/10001.html");
  TestFrame frame;
  struct Case {
    int help;
    bool fromControl;
    std::vector<std::string> pages;
  };
  // Help id 0 stands for no help: CmHelp returns without opening a page, whether F1 came from a
  // control or from the dialog itself.
  const Case cases[] = {
      {1151, false, {gui::Home() + "/help/1151.html"}},
      {1151, true, {gui::Home() + "/help/1151.html"}},
      {0, false, {}},
      {0, true, {}},
  };
  for (const Case& c : cases) {
    ToolWindow tool(&frame, "Preferences", c.help);
    ASSERT_TRUE(tool.Create());
    QWidget* target = c.fromControl ? gui::Find(tool, 102) : tool.Widget();
    target->setFocus();
    // The harness's list keeps growing over the cases, so the pages of this case are those after
    // the earlier count.
    const std::size_t before = gui::HelpPagesOpened().size();
    gui::Key(target, Qt::Key_F1);
    const std::vector<std::string> opened(gui::HelpPagesOpened().begin() + before, gui::HelpPagesOpened().end());
    EXPECT_EQ(opened, c.pages) << c.help << " " << c.fromControl;
    // The Help button does the same.
    gui::Click(gui::Find(tool, 9));
    // F1 and the button each open the page once: with one expected page the count is before + 2,
    // with none it stays at before.
    EXPECT_EQ(gui::HelpPagesOpened().size(), before + 2 * c.pages.size());
    EXPECT_TRUE(frame.commands.empty());
    tool.DestroyWindow();
    gui::Pump();
  }
  // A context without its page says so plainly (whatever other tests left).
  std::filesystem::remove(gui::Home() + "/help/1198.html");
  // The answer is queued ahead of the call, because the message box opens inside OpenHelp and
  // needs its reply there.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(OpenHelp(1198));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text,
            "No help is installed: the page " + gui::Home() + "/help/1198.html is missing.");
  // The book picks the folder: the Animation page comes from help/travo, written at the start of
  // the test.
  EXPECT_TRUE(OpenHelp(10001, HelpBook::Animation));
  EXPECT_EQ(gui::HelpPagesOpened().back(), gui::Home() + "/help/travo/10001.html");
}

TEST(DialogKor, AModelessWindowForwardsTheKeysItsControlsLeaveToTheMainWindow) {
  TestFrame frame;
  ToolWindow tool(&frame, "LightAndSun", 1181);
  ASSERT_TRUE(tool.Create());
  struct Case {
    QWidget* target;  // holds the focus
    Qt::Key key;
    std::vector<int> commands;
  };
  QWidget* dialog = tool.Widget();
  QWidget* edit = gui::Find(tool, 102);
  QWidget* apply = gui::Find(tool, 101);
  // F9 is no editing key, so it is forwarded even while the edit has the focus. Delete is one, so
  // WindowKey returns false for it when a control has the focus, and forwards it when the dialog
  // itself has.
  const Case cases[] = {
      {dialog, Qt::Key_F9, {kRender}},
      {dialog, Qt::Key_F8, {}},  // not in the table
      {edit, Qt::Key_F9, {kRender}},
      {dialog, Qt::Key_Delete, {kDeleteSelection}},
      {apply, Qt::Key_Delete, {}},  // a control's editing key stays with it
      {edit, Qt::Key_Delete, {}},
  };
  for (const Case& c : cases) {
    frame.commands.clear();
    c.target->setFocus();
    gui::Key(c.target, c.key);
    EXPECT_EQ(frame.commands, c.commands) << c.key;
    EXPECT_TRUE(tool.HasWindow());
  }
  // The frame's enablers decide as for its own keys: a grey command is not sent.
  frame.renderEnabled = false;
  for (QWidget* target : {dialog, edit}) {
    frame.commands.clear();
    target->setFocus();
    gui::Key(target, Qt::Key_F9);
    EXPECT_EQ(frame.commands, std::vector<int>{});
  }
  // Enter on the dialog itself is its own: CmOk closes it.
  dialog->setFocus();
  // With no modifier and the focus on the dialog, Enter goes to the base's WindowKey, which calls
  // CmOk, and that closes through EvClose. ForwardAccelerator is not reached.
  gui::Key(dialog, Qt::Key_Return);
  EXPECT_FALSE(tool.HasWindow());
  EXPECT_EQ(frame.commands, std::vector<int>{});
}

TEST(DialogKor, AModalOverrideOfCmOkRunsOnlyWhereTheTableSendsIt) {
  TestFrame frame;
  frame.Create();
  OverridingDialog dialog(&frame);
  // The button: command 1 through the library's table, not the override.
  gui::OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal, dialog.Widget());
    EXPECT_EQ(modal->windowModality(), Qt::WindowModal);
    gui::Click(gui::Find(dialog, 1));
  });
  EXPECT_EQ(dialog.Execute(), kIdOk);
  // TDialogKor's table has no entry for command 1, so the button's OK passes the override by and
  // still ends the dialog with kIdOk.
  EXPECT_EQ(dialog.overrides, 0);
  EXPECT_FALSE(dialog.HasWindow());
  // Enter at the dialog window itself: the override.
  gui::OnNextModal([&](QWidget* modal) {
    // The focus must be on the window itself, since WindowKey calls CmOk for Enter only when
    // dialogHasFocus is true.
    modal->setFocus();
    gui::Key(modal, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.Execute(), kIdOk);
  EXPECT_EQ(dialog.overrides, 1);
  // Escape sends 2 and the close box is Cancel.
  gui::OnNextModal([&](QWidget*) { gui::Key(gui::Find(dialog, 102), Qt::Key_Escape); });
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  gui::OnNextModal([&](QWidget* modal) { modal->close(); });
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  // Four runs leave three commands: the button's 1, then a 2 each for Escape and the close box.
  // Enter called CmOk directly and recorded nothing.
  EXPECT_EQ(dialog.commands, (std::vector<Command>{{1, 0}, {2, 0}, {2, 0}}));
}

// A dialog that carries out work, as the render pilot.
class WorkDialog final : public TDialogKor {
 public:
  WorkDialog(TWindow* parent) : TDialogKor(parent, "Calcul", 0) {}
  // This answer alone sets the dialog apart from the preferences above: in batch mode it is really
  // shown and has to be ended.
  bool RunsWork() const override { return true; }
};

TEST(DialogKor, BatchModeCancelsModalDialogsUnseenButThoseThatRunWork) {
  TestFrame frame;
  BatchAnswerer batch;
  Answerer* previous = InstallAnswerer(&batch);
  OverridingDialog preferences(&frame);
  // No modal callback is set here, as none is needed: the batch answerer makes Execute return at
  // once.
  EXPECT_EQ(preferences.Execute(), kIdCancel);
  EXPECT_TRUE(preferences.commands.empty());  // never built, never shown
  WorkDialog pilot(&frame);
  gui::OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal, pilot.Widget());
    // Ends the running Execute, which returns the value given here.
    pilot.EndDialog(kIdOk);
  });
  EXPECT_EQ(pilot.Execute(), kIdOk);
  // The batch answerer is a local of this test, so the earlier one goes back in before it is
  // destroyed.
  InstallAnswerer(previous);
}

TEST(DialogKor, ControlsReportTheirNotificationsOnlyAsTheSystemsDo) {
  TestFrame frame;
  ToolWindow tool(&frame, "Texture", 1188);
  ASSERT_TRUE(tool.Create());
  auto* edit = gui::Find<QLineEdit>(tool, 102);
  auto* list = gui::Find<TListBox>(tool, 103);
  auto* combo = gui::Find<QComboBox>(tool, 104);
  auto* slider = gui::Find<THSlider>(tool, 105);
  // The cases below use these pointers unchecked, so a control that is missing or of another type
  // must stop the test here.
  ASSERT_TRUE(edit && list && combo && slider);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Command> commands;
  };
  // The cases run in order and build on each other: row 2 set by code gives Up a row to move to,
  // and the slider set to 50 has room both ways. A change made by code is reported by the edit but
  // not by the list, the combo or the slider. Typing two characters reports two changes.
  const Case cases[] = {
      {"button", [&] { gui::Click(gui::Find(tool, 101)); }, {{101, 0}}},
      {"edit by code", [&] { edit->setText("12.5"); }, {{102, 0x300}}},
      {"edit typed", [&] { gui::Type(edit, "ab"); }, {{102, 0x300}, {102, 0x300}}},
      {"list by code", [&] { list->setCurrentRow(2); }, {}},
      {"list by the user", [&] { gui::Key(list, Qt::Key_Up); }, {{103, 1}}},
      {"combo by code", [&] { combo->setCurrentIndex(2); }, {}},
      {"combo by the user", [&] { gui::Key(combo, Qt::Key_Up); }, {{104, 1}}},
      {"slider by code", [&] { slider->setValue(50); }, {}},
      {"slider line", [&] { gui::Key(slider, Qt::Key_Right); }, {{105, 1}, {105, 8}}},
      {"slider line back", [&] { gui::Key(slider, Qt::Key_Left); }, {{105, 0}, {105, 8}}},
      {"slider ends", [&] { gui::Key(slider, Qt::Key_Home); }, {{105, 6}, {105, 8}}},
      {"slider far end", [&] { gui::Key(slider, Qt::Key_End); }, {{105, 7}, {105, 8}}},
  };
  for (const Case& c : cases) {
    tool.commands.clear();
    c.act();
    EXPECT_EQ(tool.commands, c.commands) << c.what;
  }
  // The last case pressed End, and the slider's range is 0 to 100.
  EXPECT_EQ(slider->Position(), 100);
  // Posted commands wait for the event loop; sent ones run at once.
  tool.commands.clear();
  // Posted first but recorded second: 102 is in the list before the event loop has run, and 101
  // joins it in Pump.
  tool.PostCommand(101);
  tool.SendCommand(102, 0x300);
  EXPECT_EQ(tool.commands, (std::vector<Command>{{102, 0x300}}));
  gui::Pump();
  EXPECT_EQ(tool.commands, (std::vector<Command>{{102, 0x300}, {101, 0}}));
}

TEST(DialogKor, TimersFireAsTheClockAdvancesAndDieWithTheWindow) {
  TestFrame frame;
  ToolWindow tool(&frame, "TimeLine", 10001);
  ASSERT_TRUE(tool.Create());
  tool.SetTimer(1, 100);
  tool.SetTimer(2, 250);
  gui::Clock().Advance(99);
  EXPECT_TRUE(tool.ticks.empty());
  gui::Clock().Advance(201);  // to 300
  // Timer 1 is due at 100, 200 and 300 and timer 2 at 250, so the order up to 300 is 1, 1, 2, 1.
  EXPECT_EQ(tool.ticks, (std::vector<int>{1, 1, 2, 1}));
  tool.SetTimer(1, 100);  // restarted: due at 400
  tool.KillTimer(2);
  tool.DestroyWindow();
  // Cleared after the window is destroyed, so that a tick found below could only come from a timer
  // that outlived it. The advance of 1000 goes well past 400, when timer 1 was due.
  tool.ticks.clear();
  gui::Clock().Advance(1000);
  EXPECT_TRUE(tool.ticks.empty());
}

TEST(DialogKor, CommandsAreEnabledWhereTheRouteHandlesThem) {
  TestFrame frame;
  ToolWindow tool(&frame, "Cyclage", 1066);
  struct Case {
    int id;
    bool enabled;
  };
  // 1 is found in the modeless table, 9 in TDialogKor's, and the two frame commands by going on to
  // the parent. No table has 101 or 4444. A button with id 101 would not change that, and the
  // window is not even created here.
  const Case cases[] = {{kRender, true}, {kDeleteSelection, true}, {101, false}, {1, true}, {9, true}, {4444, false}};
  for (const Case& c : cases) {
    TCommandEnabler enabler(c.id, TCommandEnabler::kNonSender);
    tool.EnableCommand(enabler);
    EXPECT_EQ(enabler.Enabled(), c.enabled) << c.id;
  }
}

TEST(DialogKor, PumpingEventsRunsNoCommandAndSwallowsInputButSeesTheKeys) {
  TestFrame frame;
  ToolWindow tool(&frame, "Calcul", 0);
  ASSERT_TRUE(tool.Create());
  tool.PostCommand(101);
  gui::WindowKey(tool.Widget(), Qt::Key_Escape, true);
  gui::WindowKey(tool.Widget(), Qt::Key_F9, true);
  // The keys are still queued at this point; PumpEvents is what takes them in and updates the key
  // state.
  EXPECT_FALSE(IsKeyDown(Key::Escape));
  PumpEvents();
  EXPECT_TRUE(IsKeyDown(Key::Escape));
  EXPECT_TRUE(tool.HasWindow());         // Escape did not cancel
  EXPECT_TRUE(frame.commands.empty());  // F9 did not render
  EXPECT_TRUE(tool.commands.empty());   // the posted command waits
  gui::Pump();
  // The posted command has survived PumpEvents and runs now, while the two keys are used up and
  // add nothing.
  EXPECT_EQ(tool.commands, (std::vector<Command>{{101, 0}}));
  // Escape and F9 were pressed without a release, and the key state is shared, so it is cleared
  // for later tests.
  ReleaseAllKeys();
}

}  // namespace
