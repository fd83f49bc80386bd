/*
 * Drives the panel that names the selection and hosts its two property pages. UpdateSelection is
 * the centre: it reads the scene window's selection, fills the name and type, makes the chosen
 * page's window when first needed and shows that page alone. Tab changes reach it through
 * EvNotify, while typing in the name field comes through EvCommand and renames the selection.
 * Ready is 0 while controls are being filled, so change notices raised by the code are not taken
 * for typing. SetupWindow prepares the tabs and the press filter that UpdateSelection relies on.
 */
#include "app/panels/attributes.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/panels/attributes_aspect.h"
#include "app/panels/attributes_coords.h"
#include "app/panels/attributes_model.h"
#include "app/panels/latin1_validator.h"
#include "app/panels/panel_pictures.h"
#include "app/panels/panel_tooltips.h"
#include "app/platform/frame_accelerators.h"
#include "app/platform/harbor.h"
#include "app/platform/tab_control.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"

namespace {

constexpr int kTabsTop = 52;
// The type label is 111 pixels wide from x 3; less 18 it ends at 96, where the Edit object button
// starts (117 - 21).
constexpr int kEditButtonRoom = 18;

}  // namespace

// Left presses on the panel window or on a page's own window (not on a
// control) go to the dock, once. Tab and Shift+Tab move the focus among the
// panel's own controls, never out of it.
class TAttributes::Presses final : public QObject {
 public:
  explicit Presses(TAttributes& panel) : QObject(panel.Widget()), panel_(panel) {}
  // The filter goes on the widget and the descendants it has at this moment, so call this once the
  // controls exist. The widget alone enters watched_: its controls have their Tab keys caught, but
  // their presses go through.
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    watched_.push_back(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
      MoveFocus(widget, key == Qt::Key_Tab);
      return true;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (std::find(watched_.begin(), watched_.end(), widget) == watched_.end()) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() != Qt::LeftButton) return false;
    panel_.PassPressToHost(widget, e->position().toPoint(), e->modifiers());
    return true;
  }

 private:
  // The next (or previous) control of the panel that takes the Tab key.
  void MoveFocus(QWidget* from, bool forward) {
    QWidget* root = panel_.Widget();
    QWidget* w = from;
    // The focus chain is a ring through the whole top-level window, so controls outside the panel
    // are stepped over. Coming back to the start means there is nowhere else to go; the count
    // bounds the walk should the start not turn up again.
    for (int guard = 0; guard < 1000; ++guard) {
      w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
      if (!w || w == from) return;
      if (root->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
      }
    }
  }

  TAttributes& panel_;
  std::vector<QWidget*> watched_;
};

TAttributes::TAttributes(TDockableDialog* host, TKorChild* sceneWindow, int tab)
    : TDialogKorAModal(host, "Attributs", 0),
      sceneWindow_(sceneWindow),
      host_(host),
      tab_(tab == 1 ? 1 : 0),
      aspect_(std::make_unique<TAttributesAspect>(this, sceneWindow)),
      coords_(std::make_unique<TAttributesCoords>(this, sceneWindow)) {}

TAttributes::~TAttributes() {
  // The pages' windows are the panel's children: they go first, with their objects.
  aspect_.reset();
  coords_.reset();
}

// The tab control answers while the window exists; before and after that, tab_ holds the choice.
int TAttributes::CurrentTab() const {
  if (tabs_ && HasWindow()) return tabs_->GetSel() == 1 ? 1 : 0;
  return tab_;
}

void TAttributes::SetCurrentTab(int tab) {
  tab_ = tab == 1 ? 1 : 0;
  if (tabs_ && HasWindow()) {
    tabs_->SetSel(tab_);
    UpdateSelection();
  }
}

QWidget* TAttributes::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = TDialogKorAModal::MakeWidget(parentWidget);
  widget->setWindowTitle(QStringLiteral("Attributs"));
  widget->resize(kWidth, kHeight);
  // The small type of the system's panels, for the panel and its pages.
  QFont font = widget->font();
  font.setPointSize(8);
  widget->setFont(font);
  // The band behind the name and type, and the type text: the mouse goes
  // through both to the panel, whose tip covers them.
  auto* band = new QLabel(widget);
  // Made first so that the type, button and name lie above it: Qt puts later siblings on top.
  band->setGeometry(0, 0, kWidth, kTabsTop);
  band->setAutoFillBackground(true);
  band->setAttribute(Qt::WA_TransparentForMouseEvents);
  Bind(band, kBandId);
  auto* type = new QLabel(QStringLiteral("No objects selected"), widget);
  type->setGeometry(3, 5, kWidth - 6, 14);
  type->setAttribute(Qt::WA_TransparentForMouseEvents);
  Bind(type, kTypeId);
  auto* edit = new QPushButton(widget);
  edit->setGeometry(kWidth - 21, 3, 18, 19);
  Bind(edit, kEditObjectId);
  auto* name = new QLineEdit(widget);
  name->setGeometry(3, 26, kWidth - 6, 20);
  name->setMaxLength(attributes::kNameLength);
  name->setValidator(new Latin1Validator(name));
  name->setProperty(kKeepsDialogKeys, true);
  Bind(name, kNameId);
  tabs_ = new TTabControl(*this, kTabsId, widget);
  tabs_->setGeometry(0, kTabsTop, kWidth, kHeight - kTabsTop);
  // Both tabs in the panel's width.
  tabs_->Bar()->setUsesScrollButtons(false);
  tabs_->Bar()->setExpanding(false);
  tabs_->Bar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
  return widget;
}

void TAttributes::SetupWindow() {
  Ready = 0;
  TDialogKorAModal::SetupWindow();
  tabs_->Add("Aspect");
  tabs_->Add("Numerics");
  tabs_->SetSel(tab_);
  // Taken before UpdateSelection can narrow the label, so that the full width can be restored.
  typeSize_ = Control(kTypeId)->size();
  auto* edit = qobject_cast<QPushButton*>(Control(kEditObjectId));
  const QPixmap picture = EditObjectButtonImage();
  edit->setIcon(picture);
  edit->setIconSize(picture.size());
  tips_ = PanelTooltips::Install(Widget(), [this](int id, QPoint at) { return TipText(id, at); }, false);
  // The filter must exist before UpdateSelection runs, which hands it the window of a newly made
  // page.
  presses_ = new Presses(*this);
  presses_->Watch(Widget());
  UpdateSelection();
}

void TAttributes::PlacePage(TDialog& page) {
  // The display area of the tabs, in the panel's coordinates.
  page.Widget()->setGeometry(tabs_->AdjustRect(false, tabs_->geometry()));
  // The page is a sibling of the tab control and covers part of its area, so it must be raised to
  // be seen.
  page.Widget()->raise();
}

void TAttributes::UpdateSelection() {
  if (!HasWindow() || !sceneWindow_) return;
  Ready = 0;
  const attributes::Band band = attributes::DescribeSelection(*sceneWindow_->SelectedObjects);
  any_ = band.any;
  qobject_cast<QLineEdit*>(Control(kNameId))->setText(QString::fromLatin1(band.name.c_str()));
  auto* type = qobject_cast<QLabel*>(Control(kTypeId));
  if (band.any) type->setText(QString::fromLatin1(band.typeText.c_str()));
  type->setVisible(band.any);
  Control(kBandId)->setVisible(band.any);
  tabs_->setVisible(band.any);
  Control(kNameId)->setVisible(band.any);
  tabs_->setEnabled(band.any);
  QWidget* edit = Control(kEditObjectId);
  if (band.editObject) {
    type->resize(typeSize_.width() - kEditButtonRoom, typeSize_.height());
    // The scene window's Edit object is greyed until something carries it out.
    edit->setEnabled(sceneWindow_->RouteHandles(kCmEditObject));
    edit->show();
  } else {
    type->resize(typeSize_);
    edit->hide();
  }
  // The bar inside the tab control counts too. Focus found here goes to the panel's window below,
  // even with objects selected.
  const bool tabsHadFocus = tabs_->hasFocus() || tabs_->isAncestorOf(QApplication::focusWidget());
  const int selected = tabs_->GetSel() == 1 ? 1 : 0;
  TDialog& page = selected == 0 ? static_cast<TDialog&>(*aspect_) : static_cast<TDialog&>(*coords_);
  // The Aspect page's SetupWindow ends in its own UpdateSelection, so a page just made is not
  // refreshed a second time here. If no window could be made, the Aspect page's refresh returns at
  // once.
  if (!page.HasWindow() && page.CreatePage()) {
    PlacePage(page);
    presses_->Watch(page.Widget());
  } else if (selected == 0) {
    aspect_->UpdateSelection();
  } else {
    coords_->UpdateSelection();
  }
  for (int k = 0; k < 2; ++k) {
    TDialog& p = k == 0 ? static_cast<TDialog&>(*aspect_) : static_cast<TDialog&>(*coords_);
    if (p.HasWindow()) p.Widget()->setVisible(band.any && k == selected);
  }
  // Hidden controls keep no focus: it goes to the panel.
  if (tabsHadFocus || (!band.any && Widget()->isAncestorOf(QApplication::focusWidget()))) Widget()->setFocus();
  tab_ = selected;
  // EvPaint decides by any_ what to draw, and any_ may just have changed.
  Widget()->update();
  Ready = 1;
}

CommandCall TAttributes::Find(int id, int code) {
  if (id == kEditObjectId) return [this] { CmEditObject(); };
  return TDialogKorAModal::Find(id, code);
}

void TAttributes::CmEditObject() {
  if (sceneWindow_) sceneWindow_->SendCommand(kCmEditObject);
}

void TAttributes::EvCommand(int id, int code, QWidget* control) {
  TDialogKorAModal::EvCommand(id, code, control);
  // The rename runs on each change notice from the name field, not when editing ends: typing "ab"
  // renames the selection to "a", then to "ab".
  if (!Ready || id != kNameId || code != kEnChange || !sceneWindow_) return;
  TEnableDrawMainThread parked;
  const QString text = qobject_cast<QLineEdit*>(Control(kNameId))->text();
  attributes::RenameSelection(*sceneWindow_, text.toLatin1().toStdString());
}

int TAttributes::EvNotify(int id, int code, NotifyHeader& data) {
  if (id == kTabsId) {
    // As in Win32, answering 0 here lets the tab change; the page is switched on the notice that
    // follows.
    if (code == kTcnSelChanging) return 0;
    if (code == kTcnSelChange || code == kTcnKeyDown) {
      UpdateSelection();
      return 0;
    }
  }
  return TDialogKorAModal::EvNotify(id, code, data);
}

std::string TAttributes::TipText(int id, QPoint global) const {
  bool over = false;
  if (const QWidget* type = Control(kTypeId); type && type->isVisible()) {
    // The label lets the mouse through, so being over it is worked out from its screen rectangle
    // at its present width: 93 pixels beside the Edit object button, 111 without it.
    const QRect screen(type->mapToGlobal(QPoint(0, 0)), type->size());
    over = screen.contains(global);
  }
  return attributes::PanelTip(id, any_, over);
}

void TAttributes::EvPaint(QPainter& painter) {
  if (any_) {
    TDialogKorAModal::EvPaint(painter);
    return;
  }
  painter.drawPixmap(0, 0, AttributesBackground(LargeFonts()));
}

// The point is relative to the pressed window and is mapped into the host's, so the pressed window
// has to lie inside the host's for mapTo to hold. sendEvent delivers before it returns, which is
// why the event can live on the stack. The counter goes up for a press sent, whether or not the
// host acts on it.
void TAttributes::PassPressToHost(QWidget* from, QPoint point, Qt::KeyboardModifiers modifiers) {
  if (!host_ || !host_->Widget() || !from) return;
  QWidget* target = host_->Widget();
  const QPoint at = from->mapTo(target, point);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
  ++pressesPassed_;
  QApplication::sendEvent(target, &press);
}
