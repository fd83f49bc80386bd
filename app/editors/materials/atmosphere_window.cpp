/*
 * Runs a frame of two tabbed pages that edit one shared scene in place. A control's change reaches
 * the page's EvCommand, which marks the scene modified and calls Transfer; a fill goes the other
 * way, from scene to controls, with Ready clear so that its writes are not taken for edits. Pages
 * pass their OK and Cancel to the frame as commands 1 and 2. SetPages has to run before
 * SetupWindow, which shows the selected page and takes the snapshot that CmCancel gives back.
 */
#include "app/editors/materials/atmosphere_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "engine/foundation/paysage.h"

namespace {

// SKYANDCLOUDS and its kin in pixels: the tab control on the left, the
// buttons on the right.
constexpr int kFrameWidth = 512, kFrameHeight = 348, kTabsWidth = 443;
constexpr int kButtonLeft = 452, kButtonWidth = 54, kButtonHeight = 23;

}  // namespace

AtmospherePage::AtmospherePage(AtmosphereWindow& window, const char* resourceName, TPaysage& scene)
    : TDialogKorAModal(&window, resourceName, 0), window_(window), scene_(scene) {}

void AtmospherePage::UpdateControls() {
  if (!HasWindow()) return;
  Ready = 0;
  unready_ = false;
  Fill();
  // Fill may have called LeaveUnready; Ready then stays 0 and EvCommand drops changes before
  // Reached and Transfer.
  Ready = unready_ ? 0 : 1;
}

void AtmospherePage::CmOk() {
  // Cleared before the frame acts, so a change arriving while it handles OK is not transferred.
  Ready = 0;
  window_.SendCommand(1);
}

void AtmospherePage::CmCancel() {
  Ready = 0;
  window_.SendCommand(2);
}

bool AtmospherePage::TakesCode(int code) const { return (code >= 0 && code <= 8) || code == kEnChange; }

void AtmospherePage::EvCommand(int id, int code, QWidget* control) {
  (void)control;
  if (id == 2 && EscapeCloses()) {
    window_.EvClose();
    return;
  }
  // The page's own table only: nothing of a page goes on to the window.
  if (CommandCall call = Find(id, code)) call();
  // Tested after the page's own handler, which therefore runs even on an unfilled page and may
  // itself clear Ready to end the command here.
  if (!Ready) return;
  Reached(id, code);
  if (!TakesCode(code)) return;
  scene_.modified = 1;
  Transfer(id, code);
}

void AtmospherePage::WriteText(int id, const std::string& latin1) {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  if (!edit) return;
  // Saved rather than set to 1 afterwards: inside a Fill it is 0 and must stay so, while from
  // TransferRow it is 1.
  const std::uint8_t ready = Ready;
  Ready = 0;
  edit->setText(QString::fromLatin1(latin1.c_str()));
  Ready = ready;
}

std::string AtmospherePage::ReadText(int id) const {
  const auto* edit = qobject_cast<const QLineEdit*>(Control(id));
  return edit ? edit->text().toLatin1().toStdString() : std::string();
}

void AtmospherePage::WriteSlider(int id, int position) {
  if (auto* slider = dynamic_cast<THSlider*>(Control(id))) slider->setValue(position);
}

int AtmospherePage::SliderAt(int id) const {
  const auto* slider = dynamic_cast<const THSlider*>(Control(id));
  return slider ? slider->Position() : 0;
}

THSlider* AtmospherePage::MakeSlider(int id, int maximum) {
  auto* slider = new THSlider;
  slider->setRange(0, maximum);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setMinimumWidth(slider->fontMetrics().averageCharWidth() * 12);
  Bind(slider, id);
  return slider;
}

QLineEdit* AtmospherePage::MakeEdit(int id, int characters) {
  auto* edit = new QLineEdit;
  edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * characters);
  Bind(edit, id);
  return edit;
}

AtmosphereWindow::AtmosphereWindow(TWindow* sceneWindow, TPaysage& scene, const char* resourceName, int helpId,
                                   const char* caption, std::array<const char*, 2> tabs)
    : TDialogKorChildAModal(sceneWindow, resourceName, helpId), scene_(scene), caption_(caption), tabNames_(tabs) {}

AtmosphereWindow::~AtmosphereWindow() = default;

void AtmosphereWindow::SetPages(std::unique_ptr<AtmospherePage> first, std::unique_ptr<AtmospherePage> second) {
  pages_[0] = std::move(first);
  pages_[1] = std::move(second);
}

void AtmosphereWindow::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle(QString::fromLatin1(caption_));
  w->setFixedSize(kFrameWidth, kFrameHeight);
  tabs_ = new TTabControl(*this, kIdTabs);
  tabs_->setGeometry(0, 0, kTabsWidth, kFrameHeight);
  for (const char* name : tabNames_) tabs_->Add(name);
  int y = 6;
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}, std::pair{kIdHelp, "Help"}}) {
    auto* button = new QPushButton(text, w);
    button->setGeometry(kButtonLeft, y, kButtonWidth, kButtonHeight);
    button->setDefault(id == 1);
    Bind(button, id);
    // Tops fall at 6, 35 and 64.
    y += kButtonHeight + 6;
  }
  tabs_->SetSel(SelectedTab);
  // The order decides what Cancel returns to: the scene before the first fill, or as that fill
  // left it.
  if (SnapshotFirst()) TakeSnapshot();
  ShowSelectedPage();
  if (!SnapshotFirst()) TakeSnapshot();
  w->setFocus();
}

void AtmosphereWindow::ShowSelectedPage() {
  Ready = 0;
  if (!HasWindow() || !tabs_) return;
  const QRect area = tabs_->AdjustRect(false, tabs_->geometry());
  // Only focus held by the tabs is moved to the frame below.
  const bool focus = tabs_->Bar()->hasFocus() || tabs_->hasFocus();
  const int s = tabs_->GetSel();
  if (s == 0 || s == 1) {
    AtmospherePage& page = Page(s);
    // Placed once, at creation; the frame's fixed size keeps the area valid.
    if (!page.HasWindow() && page.CreatePage()) page.Widget()->setGeometry(area);
    page.UpdateControls();
    // A fill may close the window (the sun page's question).
    if (!HasWindow()) {
      SelectedTab = s;
      return;
    }
  }
  // Runs after the fill, so the new page appears with its values; a selection other than 0 or 1
  // hides both.
  for (int i = 0; i < 2; ++i)
    if (Page(i).HasWindow()) Page(i).Widget()->setVisible(i == s);
  if (focus) Widget()->setFocus();
  SelectedTab = s;
  Ready = 1;
  PageShown();
}

QSize AtmosphereWindow::PageSize() const {
  return tabs_ ? tabs_->AdjustRect(false, tabs_->geometry()).size() : QSize(kTabsWidth, kFrameHeight);
}

void AtmosphereWindow::CmCancel() {
  // The scene gets its old values before the base class handles the Cancel.
  RestoreSnapshot();
  TDialogKorChildAModal::CmCancel();
}

int AtmosphereWindow::EvNotify(int id, int code, NotifyHeader& data) {
  if (id != kIdTabs) return TDialogKorChildAModal::EvNotify(id, code, data);
  // The selection is read afresh, so a key that leaves the tab unchanged merely refills its page.
  if (code == kTcnSelChange || code == kTcnKeyDown) ShowSelectedPage();
  return 0;  // a change is always allowed
}
