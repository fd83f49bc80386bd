#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <vector>

#include "app/platform/menu.h"
#include "app/platform/window.h"

namespace {

// Handles 100 and 101 (with an enabler that checks 101 and renames it);
// 102 has nobody.
class Scene final : public TWindow {
 public:
  std::vector<int> commands;
  bool snap = true;
  CommandCall Find(int id, int code) override {
    if (code == 0 && (id == 100 || id == 101)) return [this, id] { commands.push_back(id); };
    return TWindow::Find(id, code);
  }
  void FindEnabler(TCommandEnabler& enabler) override {
    if (enabler.Id() != 101) return;
    enabler.SetCheck(snap);
    enabler.SetText(snap ? "Snap on\bCtrl+G" : "Snap off\bCtrl+G");
  }
};

TEST(Menu, ItemsAreEnabledByTheirRouteAndSendTheirCommands) {
  Scene scene;
  TMenu menu(scene, "&View");
  menu.Append(100, "&Render\bF9");
  menu.Append(101, "Snap");
  menu.AppendSeparator();
  menu.Append(102, "&Nothing");
  // '\b' shows the key text at the right; it binds no shortcut.
  EXPECT_EQ(menu.Item(100)->text(), "&Render\tF9");
  EXPECT_EQ(menu.Item(100)->shortcut(), QKeySequence());
  menu.EnableItems();
  EXPECT_TRUE(menu.Item(100)->isEnabled());
  EXPECT_TRUE(menu.Item(101)->isEnabled());
  EXPECT_TRUE(menu.Item(101)->isChecked());
  EXPECT_EQ(menu.Item(101)->text(), "Snap on\tCtrl+G");
  EXPECT_FALSE(menu.Item(102)->isEnabled());  // nobody handles it: grey
  scene.snap = false;
  Q_EMIT menu.Menu()->aboutToShow();  // what opening it does
  EXPECT_FALSE(menu.Item(101)->isChecked());
  EXPECT_EQ(menu.Item(101)->text(), "Snap off\tCtrl+G");
  menu.Item(100)->trigger();
  menu.Item(101)->trigger();
  EXPECT_EQ(scene.commands, (std::vector<int>{100, 101}));
  // By id: rename, delete, append; an unknown id changes nothing.
  EXPECT_TRUE(menu.Rename(100, "Render &again"));
  EXPECT_TRUE(menu.Delete(102));
  EXPECT_FALSE(menu.Delete(102));
  EXPECT_FALSE(menu.Check(555, true));
  menu.Append(103, "Last");
  std::vector<int> ids;
  for (QAction* a : menu.Menu()->actions())
    if (!a->isSeparator()) ids.push_back(a->data().toInt());
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 103}));
  EXPECT_EQ(menu.Item(100)->text(), "Render &again");
}

}  // namespace
