#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include <vector>

#include "app/platform/dialog_kor.h"
#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"

namespace {

using Command = std::pair<int, int>;  // (id, code)

constexpr int kShared = 10103, kDeleteSelection = 10111;
constexpr Accelerator kFrameKeys[] = {{kVkDelete, kModNone, kDeleteSelection}, {kVkF9, kModNone, 10344}};

class Frame final : public TWindow {
 public:
  Frame() {
    SetAccelerators(kFrameKeys);
    SetMainWindow(this);
  }
  std::vector<int> commands;
  CommandCall Find(int id, int code) override {
    if (code == 0) return [this, id] { commands.push_back(id); };
    return TWindow::Find(id, code);
  }
};

// Records what reaches it; one edit on kShared, as the pages have.
template <class Base>
class Recording : public Base {
 public:
  Recording(TWindow* parent, const char* name, int help) : Base(parent, name, help) {}
  std::vector<Command> commands;
  void EvCommand(int id, int code, QWidget* control) override {
    commands.push_back({id, code});
    Base::EvCommand(id, code, control);
  }

 protected:
  void SetupWindow() override {
    auto* edit = new QLineEdit(this->Widget());
    this->Bind(edit, kShared);
    this->Ready = 1;
  }
};

using Host = Recording<TDialogKorAModal>;
using Page = Recording<TDialogKor>;

TEST(DialogPage, APageIsAHiddenChildOfItsHostWithControlsOfItsOwn) {
  Frame frame;
  Host host(&frame, "Texture", 1188);
  Page page(&host, "TextureCouleur", 1020);
  EXPECT_FALSE(page.CreatePage());  // no host window yet
  ASSERT_TRUE(host.Create());
  ASSERT_TRUE(page.CreatePage());
  EXPECT_TRUE(page.IsPage());
  EXPECT_EQ(page.Widget()->parentWidget(), host.Widget());
  EXPECT_FALSE(page.Widget()->isWindow());
  EXPECT_FALSE(page.Widget()->isVisible());
  EXPECT_TRUE(page.CreatePage());  // made once
  // The two 10103s: each window finds its own; the host's search stops at
  // the page.
  EXPECT_NE(host.Control(kShared), page.Control(kShared));
  EXPECT_EQ(host.Control(kShared)->parentWidget(), host.Widget());
  EXPECT_EQ(page.Control(kShared)->parentWidget(), page.Widget());
  delete host.Control(kShared);
  EXPECT_EQ(host.Control(kShared), nullptr);
  host.Widget()->resize(220, 130);
  page.Widget()->setGeometry(10, 40, 200, 80);
  page.Widget()->show();
  gui::Screenshot(host.Widget(), "dialog_page");
}

TEST(DialogPage, APagesOkCancelAndKeysGoToItsHostNeverToTheFrame) {
  Frame frame;
  Host host(&frame, "Texture", 1188);
  Page page(&host, "TextureCouleur", 1020);
  ASSERT_TRUE(host.Create());
  ASSERT_TRUE(page.CreatePage());
  page.Widget()->show();
  QWidget* edit = page.Control(kShared);
  struct Case {
    const char* what;
    QWidget* target;
    Qt::Key key;
    std::vector<Command> pageGets, hostGets;
  };
  const Case cases[] = {
      // Escape is the page's command 2, which no table of it binds.
      {"escape on the edit", edit, Qt::Key_Escape, {{2, 0}}, {{2, 0}}},
      {"escape on the page", page.Widget(), Qt::Key_Escape, {{2, 0}}, {{2, 0}}},
      // Enter: CmOk, the library's OK, sent to the host.
      {"enter on the page", page.Widget(), Qt::Key_Return, {}, {{1, 0}}},
      // The frame's keys stay in the page.
      {"delete on the page", page.Widget(), Qt::Key_Delete, {}, {}},
      {"F9 on the edit", edit, Qt::Key_F9, {}, {}},
  };
  for (const Case& c : cases) {
    page.commands.clear();
    host.commands.clear();
    frame.commands.clear();
    c.target->setFocus();
    gui::Key(c.target, c.key);
    EXPECT_EQ(page.commands, c.pageGets) << c.what;
    EXPECT_EQ(host.commands, c.hostGets) << c.what;
    EXPECT_EQ(frame.commands, std::vector<int>{}) << c.what;
  }
  // The host's own Cancel closed it at the first case; the page went with it.
  EXPECT_FALSE(host.HasWindow());
  gui::Pump();
  EXPECT_FALSE(page.HasWindow());
}

TEST(DialogPage, APageIsNeverTheCurrentModelessDialog) {
  Frame frame;
  Host host(&frame, "SkyAndClouds", 1175);
  Recording<TDialogKorAModal> page(&host, "Ciel", 1176);
  ASSERT_TRUE(host.Create());
  ASSERT_TRUE(page.CreatePage());
  page.Widget()->show();
  host.Widget()->activateWindow();
  gui::Pump();
  page.Control(kShared)->setFocus();
  gui::Pump();
  EXPECT_EQ(CurrentModelessDialog(), host.Handle());
  // A modeless page's keys are not forwarded either.
  gui::Key(page.Widget(), Qt::Key_Delete);
  EXPECT_EQ(frame.commands, std::vector<int>{});
  SetCurrentModelessDialog(kNoWindow);
}

}  // namespace
