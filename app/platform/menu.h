#pragma once
// A menu whose items carry command ids: items are checked, enabled, renamed,
// deleted and appended by id; a chosen item sends its command to the window
// the menu serves, and before the menu opens every item asks that window's
// route whether its command may run (command enablers). A caption's '\b'
// right-aligns the rest, as '\t' does in Qt: shown only, never a shortcut.
#include <QMenu>
#include <QString>
#include <functional>
#include <memory>
#include <span>

class TWindow;

// A caption of the system as Qt shows it.
QString MenuText(const char* caption);

// A control's own popup menu (no window's route): an item by id and
// caption, id 0 a separator.
struct PopupItem {
  int id;
  const char* caption;
};
// Appends items to menu, each carrying its id as data and greyed unless
// enabled(id); a chosen item calls send(id) while context lives.
void AddPopupItems(QMenu& menu, std::span<const PopupItem> items, QObject* context,
                   const std::function<bool(int)>& enabled, std::function<void(int)> send);
// Pops menu up at global, owned by owner, without waiting for it: the
// highlighted item's hint, in the menu or any of its submenus, goes to the
// status bar, cleared as the menu goes.
void ShowPopupWithHints(QWidget* owner, std::unique_ptr<QMenu> menu, QPoint global);
// The hint of an item whose id's string is another command's: the string
// hintId instead, none for 0.
void SetItemHint(QAction* action, int hintId);

class TMenu {
 public:
  TMenu(TWindow& target, const char* title);
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  QMenu* Menu() const { return menu_; }
  void Append(int id, const char* caption);
  void AppendSeparator();
  // false when no item has id.
  bool Check(int id, bool checked);
  bool Enable(int id, bool enabled);
  bool Rename(int id, const char* caption);
  bool Delete(int id);
  QAction* Item(int id) const;
  // Runs the enablers now (the menu does so each time it opens).
  void EnableItems();

 private:
  TWindow& target_;
  QMenu* menu_;
};
