/*
 * Checks the tab control through a dialog whose EvNotify records each notification with the
 * selection it reads at that moment. Synthetic clicks and keys go to the inner bar, and the
 * recorded list is compared with the expected one, order included. Each test builds its own Owner;
 * its tabs pointer is null until SetupWindow has run, so Create is asserted before the control is
 * used.
 */
#include "app/platform/tab_control.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <string>
#include <vector>

#include "app/platform/dialog_kor.h"
#include "app/test_support/gui_harness.h"

namespace {

constexpr int kTabs = 10103;

// The defaulted comparison lets whole lists of notices be compared at once.
struct Notice {
  int code;
  int selection;  // as the owner reads it when told
  // The virtual key of a kTcnKeyDown, 0 for the other codes.
  int key;
  bool operator==(const Notice&) const = default;
};

class Owner final : public TDialogKor {
 public:
  Owner() : TDialogKor(nullptr, "TextureMaterial", 0) {}
  TTabControl* tabs = nullptr;
  std::vector<Notice> notices;
  // While set, kTcnSelChanging is answered with 1, which keeps the old tab.
  bool refuse = false;
  int EvNotify(int id, int code, NotifyHeader& data) override {
    EXPECT_EQ(id, kTabs);
    EXPECT_EQ(data.id, kTabs);
    EXPECT_EQ(data.code, code);
    // The downcast relies on kTcnKeyDown arriving with an NmTcKeyDown, which is what the control's
    // KeyDown sends.
    const int key = code == kTcnKeyDown ? static_cast<NmTcKeyDown&>(data).virtualKey : 0;
    // The selection has to be read here: afterwards nothing would show whether the notice came
    // before or after the move.
    notices.push_back({code, tabs->GetSel(), key});
    return code == kTcnSelChanging && refuse ? 1 : 0;
  }

 protected:
  void SetupWindow() override {
    Widget()->resize(620, 272);
    // With no parent given, the control is a child of the dialog's widget, which owns it; tabs
    // only points to it.
    tabs = new TTabControl(*this, kTabs);
    tabs->setGeometry(4, 4, 610, 263);  // 407 × 162 dialog units
    for (const char* text : {"Colors", "Bumps", "Highlights", "Transparency", "Reflections", "Effects"})
      tabs->Add(text);
  }
};

// In the bar's own coordinates, as the local position of a mouse event sent to the bar must be.
QPoint TabCentre(const TTabControl& tabs, int index) {
  return tabs.Bar()->tabRect(index).center();
}

// sendEvent delivers at once, so the notices of a click are complete when this returns.
void ClickTab(TTabControl& tabs, int index) {

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(TabCentre(tabs, index)), tabs.Bar()->mapToGlobal(QPointF(TabCentre(tabs, index))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tabs.Bar(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(TabCentre(tabs, index)),
                      tabs.Bar()->mapToGlobal(QPointF(TabCentre(tabs, index))), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(tabs.Bar(), &release);
}

TEST(TabControl, UsersChangesAreAskedThenToldAndCodeChangesTellNobody) {
  Owner owner;
  ASSERT_TRUE(owner.Create());
  TTabControl& tabs = *owner.tabs;
  EXPECT_EQ(gui::Find(owner, kTabs), &tabs);
  EXPECT_EQ(tabs.GetCount(), 6);
  // QTabBar selects the first tab added to an empty bar.
  EXPECT_EQ(tabs.GetSel(), 0);
  gui::Screenshot(owner.Widget(), "tab_control");

  // A click: asked while the old tab is still selected, then told.
  ClickTab(tabs, 2);
  // Selection 0 in the first notice and 2 in the second place the move between them.
  EXPECT_EQ(owner.notices, (std::vector<Notice>{{kTcnSelChanging, 0, 0}, {kTcnSelChange, 2, 0}}));
  // Refused: nothing moves, nothing more is told.
  owner.notices.clear();
  owner.refuse = true;
  ClickTab(tabs, 4);
  EXPECT_EQ(tabs.GetSel(), 2);
  EXPECT_EQ(owner.notices, (std::vector<Notice>{{kTcnSelChanging, 2, 0}}));
  owner.refuse = false;
  // The selected tab again: nothing.
  owner.notices.clear();
  ClickTab(tabs, 2);
  EXPECT_TRUE(owner.notices.empty());
  // By code: silent, and out of range ignored.
  tabs.SetSel(5);
  // Six tabs have the indices 0 to 5, so 6 and -1 are the nearest values outside.
  tabs.SetSel(6);
  tabs.SetSel(-1);
  EXPECT_EQ(tabs.GetSel(), 5);
  EXPECT_TRUE(owner.notices.empty());
}

TEST(TabControl, KeysAreToldFirstAndMoveBetweenTheEnds) {
  Owner owner;
  ASSERT_TRUE(owner.Create());
  TTabControl& tabs = *owner.tabs;
  struct Case {
    Qt::Key key;
    int vk;
    int from, to;
  };
  // Left on tab 0, Right on tab 5 and Delete change nothing, so these cases expect the key notice
  // alone.
  const Case cases[] = {
      {Qt::Key_Right, kVkRight, 0, 1}, {Qt::Key_Left, kVkLeft, 1, 0}, {Qt::Key_Left, kVkLeft, 0, 0},
      {Qt::Key_End, kVkEnd, 0, 5},     {Qt::Key_Right, kVkRight, 5, 5}, {Qt::Key_Home, kVkHome, 5, 0},
      {Qt::Key_Delete, kVkDelete, 0, 0},
  };
  for (const Case& c : cases) {
    // Done before the clear, so that only the key's own notices are compared.
    tabs.SetSel(c.from);
    owner.notices.clear();
    tabs.Bar()->setFocus();
    gui::Key(tabs.Bar(), c.key);
    std::vector<Notice> expected{{kTcnKeyDown, c.from, c.vk}};
    // Right on tab 0 expects three notices: the key at 0, the question at 0, the change at 1.
    if (c.to != c.from) {
      expected.push_back({kTcnSelChanging, c.from, 0});
      expected.push_back({kTcnSelChange, c.to, 0});
    }
    EXPECT_EQ(owner.notices, expected) << c.key;
    EXPECT_EQ(tabs.GetSel(), c.to) << c.key;
  }
}

TEST(TabControl, TheDisplayAreaLiesBelowTheTabsInsideTheControl) {
  Owner owner;
  ASSERT_TRUE(owner.Create());
  TTabControl& tabs = *owner.tabs;
  const QRect window = tabs.geometry();
  // The geometry is in the parent's coordinates, and so is the area computed from it.
  const QRect area = tabs.AdjustRect(false, window);
  EXPECT_TRUE(window.contains(area));
  EXPECT_GE(area.top(), window.top() + tabs.Bar()->height());
  EXPECT_EQ(tabs.AdjustRect(true, area), window);
  // Tab rectangles are relative to the bar at the control's top edge; adding window.top() makes
  // them comparable with area.
  for (int i = 0; i < tabs.GetCount(); ++i)
    EXPECT_LT(tabs.Bar()->tabRect(i).bottom() + window.top(), area.top()) << i;
}

}  // namespace
