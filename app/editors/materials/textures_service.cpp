/*
 * Shows the scene's materials a few at a time, each slot with its name, preview button, scale and
 * load button, and a scroll bar that moves first_, the index in the leftmost slot. UpdateControls
 * fits first_ to the list and points every slot again; RewriteSlots refreshes only the texts.
 * EvCommand receives clicks, focus notices, scrolling and edits, and derives the material's index
 * as first_ plus the slot. The buttons hold pointers into the scene's list, so they must be
 * detached before those materials are freed.
 */
#include "app/editors/materials/textures_service.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/editors/materials/atmosphere_core.h"
#include "app/editors/materials/material_button.h"
#include "app/platform/control_values.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/response_table.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"

namespace {

// TEXTURESENSERVICE in pixels: columns of 108 from x 6.
constexpr int kColumn = 108, kLeft = 6, kWidth = 548, kHeight = 184;
constexpr int kAttributesPanel = 20;

// A slot button that takes the keyboard focus tells its window (id, 6).
class FocusNotice final : public QObject {
 public:
  FocusNotice(TWindow& window, int id, QObject* parent) : QObject(parent), window_(window), id_(id) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) window_.SendCommand(id_, TTexturesService::kFocusNotice, static_cast<QWidget*>(watched));
    // False lets the button handle the event as usual; the filter only listens.
    return false;
  }

 private:
  TWindow& window_;
  int id_;
};

// The scroll bar tells its user's moves with the trackbar codes.
int TrackbarCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kTbLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return kTbLineDown;
    case QAbstractSlider::SliderPageStepSub: return kTbPageUp;
    case QAbstractSlider::SliderPageStepAdd: return kTbPageDown;
    case QAbstractSlider::SliderToMinimum: return kTbTop;
    case QAbstractSlider::SliderToMaximum: return kTbBottom;
    case QAbstractSlider::SliderMove: return kTbThumbTrack;
    // Other actions give -1, which the scroll bar's handler drops.
    default: return -1;
  }
}

}  // namespace

TTexturesService::TTexturesService(TWindow* window, SceneDocument& document)
    : TDialogKorChildAModal(window, "TexturesEnService", kHelpContext), document_(document) {}

// A scene without a material list counts as empty, so callers need no test of their own.
int TTexturesService::MaterialCount() const {
  const TPaysage& scene = document_.Scene;
  return scene.materials ? scene.materials->GetItemsInContainer() : 0;
}

CommandCall TTexturesService::Find(int id, int code) {
  using Table = ResponseTable<TTexturesService>;
  static const Table table{
      Table::Command(kLoads[0], &TTexturesService::CmLoadMaterial0),
      Table::Command(kLoads[1], &TTexturesService::CmLoadMaterial1),
      Table::Command(kLoads[2], &TTexturesService::CmLoadMaterial2),
      Table::Command(kLoads[3], &TTexturesService::CmLoadMaterial3),
      Table::Command(kLoads[4], &TTexturesService::CmLoadMaterial4),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKorChildAModal::Find(id, code);
}

void TTexturesService::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  w->setFixedSize(kWidth, kHeight);
  for (int k = 0; k < kSummarySlots; ++k) {
    // Slot 2, for example, starts at 6 + 2 * 108 = 222, and the offsets below are counted from
    // there.
    const int x0 = kLeft + kColumn * k;
    auto* name = new QLabel("Material", w);
    name->setAlignment(Qt::AlignHCenter);
    name->setGeometry(x0, 6, 102, 14);
    Bind(name, kNames[k]);
    auto* place = new QWidget(w);
    place->setGeometry(x0 + 3, 26, 100, 100);
    Bind(place, kButtons[k]);
    // Every button starts empty; the UpdateControls call at the end of the set-up gives it its
    // material.
    auto* button = new TBoutonTexture(nullptr, kButtons[k], "", this);
    // Lets both a click and the Tab key give the button the focus, which the filter then reports.
    button->setFocusPolicy(Qt::StrongFocus);
    // The button is the filter's parent, so Qt deletes the two together.
    button->installEventFilter(new FocusNotice(*this, kButtons[k], button));
    buttons_[k] = button;
    auto* label = new QLabel("Scale", w);
    label->setGeometry(x0, 136, 31, 14);
    Bind(label, kLabels[k]);
    auto* edit = new QLineEdit(w);
    edit->setGeometry(x0 + 31, 133, 37, 20);
    Bind(edit, kScales[k]);
    new TKorUpDown(this, kSpins[k], edit, "%.2f", 0.1f, 0.1f, 30.0f);
    auto* load = new QPushButton("...", w);
    load->setAutoDefault(false);
    load->setGeometry(x0 + 87, 133, 18, 20);
    Bind(load, kLoads[k]);
  }
  scroll_ = new QScrollBar(Qt::Horizontal, w);
  scroll_->setGeometry(kLeft, 161, kWidth - 2 * kLeft, 16);
  scroll_->setPageStep(kSummarySlots);
  scroll_->setSingleStep(1);
  Bind(scroll_, kIdScroll);
  QObject::connect(scroll_, &QAbstractSlider::actionTriggered, [this](int action) {
    if (const int code = TrackbarCode(action); code >= 0) SendCommand(kIdScroll, code, scroll_);
  });
  // Releasing the thumb sends two commands, the final position and then the end of the move. The
  // second finds first_ already up to date.
  QObject::connect(scroll_, &QAbstractSlider::sliderReleased, [this] {
    SendCommand(kIdScroll, kTbThumbPosition, scroll_);
    SendCommand(kIdScroll, kTbEndTrack, scroll_);
  });
  // This also raises Ready, which ends the set-up.
  UpdateControls();
  // Opening selects nothing: no slot button has the focus.
  w->setFocus();
}

void TTexturesService::UpdateControls() {
  if (!HasWindow()) return;
  // Writing the texts below makes the edits report changes. With Ready down EvCommand ignores
  // them, so a rounded text is not written back as a scale.
  Ready = 0;
  const TPaysage& scene = document_.Scene;
  const int n = MaterialCount();
  Widget()->setWindowTitle(QString::fromLatin1(SummaryCaption(n).c_str()));
  // The list may have shrunk since the last call, so the first index is fitted to the new count
  // before any slot uses it.
  first_ = SummaryFirst(first_, n);
  for (int k = 0; k < kSummarySlots; ++k) {
    TBoutonTexture* button = Button(k);
    const bool shown = SlotShown(k);
    Texture* material = shown ? scene.materials->At(first_ + k) : nullptr;
    // A hidden slot's button lets go too: nothing of it may read a material
    // that a later change frees.
    if (button && button->GetTexture() != material) button->SetTexture(material);
    if (shown && material) {
      SetControlText(Control(kNames[k]), material->name);
      SetControlText(Control(kScales[k]), FormatValue("%.2f", material->scale));
      button->PaintPreview();
      button->StartPreview();
    } else {
      SetControlText(Control(kNames[k]), "");
    }
    for (int id : {kButtons[k], kNames[k], kLabels[k], kScales[k], kSpins[k], kLoads[k]})
      if (QWidget* control = Control(id)) control->setVisible(shown);
  }
  if (scroll_) {
    scroll_->setRange(0, SummaryScrollMaximum(n));
    // The range has to be set first, because Qt clamps a value to the current range. Setting the
    // value raises no actionTriggered, so no scroll command comes back.
    scroll_->setValue(first_);
    scroll_->setVisible(n > kSummarySlots);
  }
  Ready = 1;
}

// Leaves the buttons and their previews alone, unlike UpdateControls, so a notice from a button
// does not start its render again.
void TTexturesService::RewriteSlots() {
  Ready = 0;
  for (int k = 0; k < kSummarySlots; ++k) {
    if (!SlotShown(k)) continue;
    const Texture* material = document_.Scene.materials->At(first_ + k);
    SetControlText(Control(kNames[k]), material->name);
    SetControlText(Control(kScales[k]), FormatValue("%.2f", material->scale));
  }
  Ready = 1;
}

int TTexturesService::SlotOfButton(int id) const {
  for (int k = 0; k < kSummarySlots; ++k)
    if (kButtons[k] == id) return k;
  return -1;
}

int TTexturesService::SlotOfScale(int id) const {
  for (int k = 0; k < kSummarySlots; ++k)
    if (kScales[k] == id) return k;
  return -1;
}

// A notice from a button is answered first and ends here. Any other command runs its table entry,
// and then the selection, the scroll position and the scale are looked at in that order.
void TTexturesService::EvCommand(int id, int code, QWidget* control) {
  const int buttonSlot = SlotOfButton(id);
  if (Ready && ((id == 0 && !control && code == 0) || (code == kNotifyChanged && buttonSlot >= 0))) {
    RewriteSlots();
    // The attributes panel alone, at once.
    document_.NotifyChange(kAttributesPanel);
    document_.RefreshToolWindows();
    document_.NotifyChange(0);
    return;
  }
  if (CommandCall call = Find(id, code)) call();
  // The table's command has already run by now; Ready only holds back what follows.
  if (id == 2 || !Ready) return;
  if (!((code >= 0 && code <= 8) || code == kEnChange)) return;
  // A click and a newly taken focus both select, if the setting is on. With first_ at 4, slot 1
  // stands for material 5.
  if (EngineEnvironment().SelectByMaterial && (code == 0 || code == kFocusNotice) && buttonSlot >= 0 &&
      SlotShown(buttonSlot))
    SelectObjectsUsing(first_ + buttonSlot);
  // Qt moves sliderPosition before it emits actionTriggered and value only afterwards, so value
  // would still give the old place here.
  const int position = scroll_ ? scroll_->sliderPosition() : first_;
  if (position != first_) {
    first_ = position;
    // All slots now show other materials, so the command ends without reading an edit.
    UpdateControls();
    return;
  }
  // Only the edit that changed writes its scale: rewriting the others from
  // their "%.2f" texts would round them.
  const int scaleSlot = code == kEnChange ? SlotOfScale(id) : -1;
  if (scaleSlot >= 0 && SlotShown(scaleSlot)) {
    // Stored as typed within these wide limits; the text itself is not reformatted while the user
    // is typing.
    document_.Scene.materials->At(first_ + scaleSlot)->scale =
        ReadTyped(ControlText(Control(id)), -1000000000.0f, 1000000000.0f);
    document_.Scene.modified = 1;
  }
}

void TTexturesService::SelectObjectsUsing(int material) {
  const std::vector<BasicObject*> found = ObjectsUsingMaterial(document_.Scene, material);
  // A click on an unfocused button arrives twice, as focus and as click. The second time the
  // objects are selected already, and the selection and the views are left alone.
  if (!AnyUnselected(found)) return;
  // Stays in force to the end of the method, so it covers the change of selection and the redraw.
  TEnableDrawMainThread parked;
  document_.DeselectAll();
  ObjectsList list;
  for (BasicObject* object : found) list.Add(object);
  document_.SetObjectsSelected(list);
  list.Flush();
  document_.RedrawViews(false);
}

void TTexturesService::LoadInto(int slot) {
  TBoutonTexture* button = Button(slot);
  // An empty slot is turned away before SaveUndo, so no undo step is made for nothing.
  if (!button || !SlotShown(slot) || !button->GetTexture()) return;
  // Has to come before the load, which changes the material in place.
  document_.SaveUndo(nullptr);
  button->CmLoadMaterial(0);
  UpdateControls();
}

void TTexturesService::EvClose() {
  // The slots' editors close with the window once the material editor
  // exists (its buttons close them when they go).
  TDialogKorChildAModal::EvClose();
}

TBoutonTexture* TTexturesService::ButtonShowing(const Texture* material) const {
  if (!HasWindow() || !material) return nullptr;
  // Stops at the first slot not shown, which is enough because the shown slots are filled from the
  // left without gaps.
  for (int k = 0; k < kSummarySlots && SlotShown(k); ++k)
    if (Button(k) && Button(k)->GetTexture() == material) return Button(k);
  return nullptr;
}

void TTexturesService::DetachMaterialButtons() {
  for (const QPointer<TBoutonTexture>& button : buttons_) {
    // A QPointer turns null when its button is destroyed, so a slot may have nothing to detach.
    if (!button) continue;
    button->SetTexture(nullptr);
    button->hide();
  }
}

bool TTexturesService::ButtonInUse(TBoutonTexture& button) {
  const int slot = SlotOfButton(button.Id());
  // A button that is none of the slots' own also counts as in use; only a slot past the list gives
  // false.
  if (slot < 0 || SlotShown(slot)) return true;
  // Past the end of the list: the summary is refreshed, nothing else.
  document_.NotifyChange(18);
  document_.RefreshToolWindows();
  return false;
}

void TTexturesService::BeforeEdit(TBoutonTexture& button) {
  (void)button;
  // The selection is dropped for whichever button is edited, and the redraw after it makes the
  // views show that.
  document_.DeselectAll();
  document_.RedrawViews(false);
}
