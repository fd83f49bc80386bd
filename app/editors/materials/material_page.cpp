/*
 * Runs a page from its creation at the first show through hiding, commands and closing, with
 * helpers that place its controls. Ready is the gate between filling and editing: set-up,
 * transfers and OK clear it, a fill or a finished transfer sets it, and control notices reach the
 * material only while it is set. Requests that concern the whole editor go to the parent.
 */
#include "app/editors/materials/material_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "app/editors/functions/filter_editor.h"
#include "app/editors/materials/material_editor.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/tab_control.h"

TMaterialPage::TMaterialPage(TWindow* parent, const char* resourceName, int helpId, TTexture* editor,
                             Texture* material)
    : TDialogKor(parent, resourceName, helpId), editor_(editor), material_(material) {}

void TMaterialPage::SetupWindow() {
  // Cleared before the controls exist, so that notices sent while they are built are not read as
  // edits.
  Ready = 0;
  TDialogKor::SetupWindow();
  MakeControls();
  // Taken after MakeControls, which may resize the page; a later ShowPageIn does not change it.
  setupRect_ = QRect(QPoint(0, 0), Widget()->size());
}

QRect TMaterialPage::Units(int x, int y, int width, int height) const {
  return ResourceUnits::ForScreen(CurrentScreenMetrics().logicalDpi > 96)(x, y, width, height);
}

void TMaterialPage::SizeToUnits(int width, int height) { Widget()->resize(Units(0, 0, width, height).size()); }

bool TMaterialPage::ShowPageAt(int x, int y) {
  if (!CreatePage()) return false;
  Widget()->move(x, y);
  Widget()->raise();
  Widget()->show();
  return true;
}

bool TMaterialPage::ShowPageIn(const QRect& rect) {
  if (!CreatePage()) return false;
  Widget()->setGeometry(rect);
  Widget()->raise();
  Widget()->show();
  return true;
}

void TMaterialPage::HidePage() {
  if (HasWindow()) Widget()->hide();
}

// isHidden tells whether the page itself was hidden, so it counts as shown even while a parent is
// off screen.
bool TMaterialPage::Shown() const { return HasWindow() && !Widget()->isHidden(); }

bool TMaterialPage::Detached() const { return editor_ && editor_->Detaching(); }

void TMaterialPage::SendRefresh() {
  if (Parent()) Parent()->SendCommand(0, 0, nullptr);
}

void TMaterialPage::CloseEditor() {
  // Passed up page by page; the editor closes keeping the edits.
  if (auto* dialog = dynamic_cast<TDialog*>(Parent())) dialog->EvClose();
}

void TMaterialPage::EvCommand(int id, int code, QWidget* control) {
  if (Detached()) return;
  if (id == 0 && code == 0 && !control) {
    SendRefresh();
    return;
  }
  if (id == 2) {
    CloseEditor();
    return;
  }
  // A control's notice goes on to the transfer whether or not a handler was found; a command
  // without a control ends here.
  if (CommandCall call = Find(id, code)) {
    call();
  } else if (!control) {
    TDialogKor::EvCommand(id, code, control);
    return;
  }
  // Detached is asked again because the handler may have changed that state.
  if (!control || !Ready || !IsChangeCode(code) || Detached()) return;
  // Stays 0 through the refresh too, so controls rewritten meanwhile cannot start a second
  // transfer.
  Ready = 0;
  Transfer(id, code, control);
  if (code != 5) SendRefresh();
  Ready = 1;
}

int TMaterialPage::TabNotify(int code) {
  if (code == kTcnSelChange || code == kTcnKeyDown) UpdateControls();
  return 0;
}

void TMaterialPage::CmOk() {
  Ready = 0;
  if (Parent()) Parent()->SendCommand(1);
}

namespace material_page {

QWidget* Label(QWidget* page, const char* text, QRect at, Qt::Alignment align) {
  auto* label = new QLabel(QString::fromLatin1(text), page);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setGeometry(at);
  return label;
}

QWidget* Group(QWidget* page, const char* title, QRect at) {
  auto* group = new QGroupBox(QString::fromLatin1(title), page);
  group->setGeometry(at);
  // Put beneath its siblings, or the frame could cover controls made before it.
  group->lower();
  return group;
}

QLineEdit* Edit(TWindow& page, QWidget* w, int id, QRect r) {
  auto* edit = new QLineEdit(w);
  edit->setGeometry(r);
  page.Bind(edit, id);
  return edit;
}

void Radio(TWindow& page, QWidget* group, int id, const char* text, QRect r) {
  auto* radio = new QRadioButton(QString::fromLatin1(text), group);
  // From page to group coordinates: with the group at (50, 20), a radio at (60, 40) goes to (10,
  // 20).
  radio->setGeometry(r.translated(-group->pos()));
  page.Bind(radio, id);
}

void Placeholder(TWindow& page, QWidget* w, int id, QRect r) {
  auto* p = new QWidget(w);
  p->setGeometry(r);
  page.Bind(p, id);
}

void SetLatin1Text(QWidget* edit, const std::string& text) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->setText(QString::fromLatin1(text.c_str()));
}

std::string Latin1Text(const QWidget* edit) {
  const auto* line = qobject_cast<const QLineEdit*>(edit);
  return line ? line->text().toLatin1().toStdString() : std::string();
}

}  // namespace material_page
