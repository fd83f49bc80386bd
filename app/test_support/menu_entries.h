#pragma once
// What GUI tests read of a popup menu: its items by command id, and all of
// them as (id, text, enabled), a separator as (0, "", false).
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <ostream>
#include <string>
#include <vector>

namespace gui {

// The item of command id; a test failure when the menu has none.
inline QAction* MenuItem(QMenu& menu, int id) {
  for (QAction* action : menu.actions())
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  ADD_FAILURE() << "no item " << id;
  return nullptr;
}

struct MenuEntry {
  int id;
  std::string text;
  bool enabled;
  bool operator==(const MenuEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
  return out << e.id << " " << e.text << (e.enabled ? "" : " (grey)");
}

inline std::vector<MenuEntry> Entries(const QMenu& menu) {
  std::vector<MenuEntry> entries;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      entries.push_back({0, "", false});
    } else {
      entries.push_back({action->data().toInt(), action->text().toStdString(), action->isEnabled()});
    }
  }
  return entries;
}

}  // namespace gui
