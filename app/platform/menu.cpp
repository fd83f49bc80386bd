/*
 * Builds Qt menus whose actions carry their command id as data, so a later change finds an item by
 * id, not by position or caption. In a TMenu a chosen item sends its id to the target window, and
 * aboutToShow makes that window decide the state of every item but the separators. The free
 * functions build popups that need no window: the caller supplies the test and the send callback,
 * and a shown popup frees itself once hidden.
 */
#include "app/platform/menu.h"

#include <QAction>
#include <string>

#include "app/platform/message_box.h"
#include "app/platform/status_hint.h"
#include "app/platform/window.h"

QString MenuText(const char* caption) {
  std::string text = caption ? caption : "";
  for (char& c : text)
    if (c == '\b') c = '\t';
  return QString::fromLatin1(text.c_str());
}

TMenu::TMenu(TWindow& target, const char* title) : target_(target), menu_(new QMenu(MenuText(title))) {
  // The lambda holds this, so the connection must not outlast the TMenu; the destructor deletes
  // menu_, which ends it.
  QObject::connect(menu_, &QMenu::aboutToShow, [this] { EnableItems(); });
}

TMenu::~TMenu() { delete menu_; }

void TMenu::Append(int id, const char* caption) {
  QAction* action = menu_->addAction(MenuText(caption));
  action->setData(id);
  if (const char* hint = MessageText(id)) action->setStatusTip(QString::fromLatin1(hint));
  QObject::connect(action, &QAction::triggered, [this, id] { target_.SendCommand(id); });
}

void TMenu::AppendSeparator() { menu_->addSeparator(); }

// The first match wins when items share an id. A separator's unset data reads as 0 and would
// otherwise answer a search for id 0.
QAction* TMenu::Item(int id) const {
  for (QAction* action : menu_->actions())
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  return nullptr;
}

bool TMenu::Check(int id, bool checked) {
  QAction* action = Item(id);
  if (!action) return false;
  action->setCheckable(true);
  action->setChecked(checked);
  return true;
}

bool TMenu::Enable(int id, bool enabled) {
  QAction* action = Item(id);
  if (action) action->setEnabled(enabled);
  return action != nullptr;
}

bool TMenu::Rename(int id, const char* caption) {
  QAction* action = Item(id);
  if (action) action->setText(MenuText(caption));
  return action != nullptr;
}

bool TMenu::Delete(int id) {
  QAction* action = Item(id);
  if (!action) return false;
  menu_->removeAction(action);
  // removeAction only detaches; without the delete the action would live on until the menu dies.
  delete action;
  return true;
}

void TMenu::EnableItems() {
  for (QAction* action : menu_->actions()) {
    if (action->isSeparator()) continue;
    TCommandEnabler enabler(action->data().toInt());
    target_.EnableCommand(enabler);
    action->setEnabled(enabler.Enabled());
    // An enabler that sets no check or text leaves the item's earlier one in place.
    if (enabler.Checked()) Check(enabler.Id(), *enabler.Checked());
    if (enabler.Text()) action->setText(MenuText(enabler.Text()->c_str()));
  }
}

void AddPopupItems(QMenu& menu, std::span<const PopupItem> items, QObject* context,
                   const std::function<bool(int)>& enabled, std::function<void(int)> send) {
  for (const PopupItem& item : items) {
    if (!item.id) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(MenuText(item.caption));
    action->setData(item.id);
    action->setEnabled(enabled(item.id));
    QObject::connect(action, &QAction::triggered, context, [send, id = item.id] { send(id); });
  }
}

namespace {

constexpr char kHintProperty[] = "korHintId";

void ShowHintOf(QAction* action) {
  const QVariant hint = action->property(kHintProperty);
  // A property of 0 is still valid and so silences the hint; an unset one falls back to the item's
  // id.
  const int id = hint.isValid() ? hint.toInt() : action->data().toInt();
  SetStatusHint(id ? CommandHint(id) : std::string());
}

}  // namespace

void SetItemHint(QAction* action, int hintId) { action->setProperty(kHintProperty, hintId); }

void ShowPopupWithHints(QWidget* owner, std::unique_ptr<QMenu> menu, QPoint global) {
  if (!menu) return;
  QMenu* shown = menu.release();
  shown->setParent(owner, shown->windowFlags());
  // A submenu reports its own highlighted items.
  QList<QMenu*> menus = shown->findChildren<QMenu*>();
  menus.prepend(shown);
  for (QMenu* m : menus) QObject::connect(m, &QMenu::hovered, shown, &ShowHintOf);
  QObject::connect(shown, &QMenu::aboutToHide, shown, [] { SetStatusHint({}); });
  // Deferred to the event loop, because a chosen item's triggered signal can come after the menu
  // hides.
  QObject::connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
  shown->popup(global);
}
