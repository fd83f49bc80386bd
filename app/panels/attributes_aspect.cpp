/*
 * Shows and changes how the selected objects look: the material of ordinary objects, the settings
 * of lights and cameras, the wireframe colour and the box display. UpdateSelection reads the
 * selection into a view, writes it to the controls and shows those that belong to the kind found.
 * EvCommand goes the other way and sends a change to ApplyMaterialCommand or ApplyControl. Both
 * lower Ready meanwhile, so the page's own writes do not return as edits. edited_ holds the
 * objects the page was filled from, and written_ the field texts last shown, against which typed
 * changes are found.
 */
#include "app/panels/attributes_aspect.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>

#include "app/editors/materials/material_button.h"
#include "app/panels/panel_pictures.h"
#include "app/panels/panel_tooltips.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/clock.h"
#include "app/platform/frame_accelerators.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/message_box.h"
#include "app/render/render_job.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"

namespace {

using namespace attributes;
using namespace attributes::aspect;

constexpr int kFlashMs = 500;
constexpr int kItemWidth = 58, kItemHeight = 13;

// Dialog units of the resource to the page's pixels.
QRect Du(int x, int y, int w, int h) { return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8); }

QColor ToQColor(const CLR& c) { return QColor(c.r, c.g, c.b); }

// The system's three-state box: unchecked, checked, indeterminate, round.
class ThreeStateBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt's own order is unchecked, partial, checked. Here checked comes before partial, so a click
  // on a checked box lands on partial, which SettleThreeState then turns into unchecked. A click
  // on a box showing a mixed selection clears it directly.
  void nextCheckState() override {
    switch (checkState()) {
      case Qt::Unchecked: setCheckState(Qt::Checked); break;
      case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
      default: setCheckState(Qt::Unchecked); break;
    }
  }
};

// The wireframe colour list: each item a swatch of its colour number.
class SwatchDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kItemWidth, kItemHeight}; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // The inset of 2 leaves the highlight visible as a frame: a 58 by 13 item gets a 54 by 9
    // swatch.
    p->fillRect(option.rect.adjusted(2, 2, -2, -2), ToQColor(WireColour(index.data(Qt::UserRole).toInt())));
  }
};

class SwatchCombo final : public QComboBox {
 public:
  explicit SwatchCombo(QWidget* parent) : QComboBox(parent) { setItemDelegate(new SwatchDelegate(this)); }

 protected:
  // The delegate paints the items of the open list, so the closed box needs its swatch drawn here.
  // The 22 pixels on the right keep the arrow free: a 64 by 20 box gets a 38 by 12 swatch. With no
  // current item the box stays as Qt drew it.
  void paintEvent(QPaintEvent* event) override {
    QComboBox::paintEvent(event);
    if (currentIndex() < 0) return;
    QPainter p(this);
    const QRect r = rect().adjusted(4, 4, -22, -4);
    p.fillRect(r, ToQColor(WireColour(currentData(Qt::UserRole).toInt())));
  }
};

// The tab's material button: its editor opens on one material only.
class AspectMaterialButton final : public TBoutonTexture {
 public:
  AspectMaterialButton(Texture* material, TAttributesAspect& tab)
      : TBoutonTexture(material, kMaterial, "Object material", &tab), tab_(tab) {}
  void EditMaterial(Texture* target) override {
    if (tab_.UnifyMaterials()) TBoutonTexture::EditMaterial(target);
  }

 private:
  TAttributesAspect& tab_;
};

QLineEdit* MakeField(QWidget* page, QRect place) {
  auto* edit = new QLineEdit(page);
  edit->setGeometry(place);
  edit->setMaxLength(kFieldLength);
  // Enter, Escape and Tab are the panel's, not the frame's accelerators.
  edit->setProperty(kKeepsDialogKeys, true);
  return edit;
}

std::string TextOf(const QLineEdit* edit) {
  return edit ? edit->text().left(kFieldLength).toLatin1().toStdString() : std::string();
}

}  // namespace

TAttributesAspect::TAttributesAspect(TWindow* panel, TKorChild* sceneWindow)
    : TDialogKorAModal(panel, "Attributs1", 0), sceneWindow_(sceneWindow), thumbnail_(std::make_unique<Texture>()) {
  thumbnail_->previewRows = 0;
  placeholder_.SetName(kPlaceholderName);
  placeholder_.preview.Gris();
  placeholder_.previewRows = 0;
}

TAttributesAspect::~TAttributesAspect() {
  // The button and its preview thread go before the material they show.
  if (QWidget* widget = Widget()) {
    ForgetWindow();
    delete widget;
  }
}

QWidget* TAttributesAspect::MakeWidget(QWidget* parentWidget) {
  QWidget* page = TDialogKorAModal::MakeWidget(parentWidget);
  // Du drops fractions: 76 by 108 units become 114 by 175 pixels (108 * 13 / 8 is 175.5).
  page->resize(Du(0, 0, 76, 108).size());
  const auto label = [&](int id, const char* text, QRect place) {
    auto* l = new QLabel(QString::fromLatin1(text), page);
    l->setGeometry(place);
    Bind(l, id);
  };
  auto* materialPlace = new QWidget(page);
  // An empty widget holds the id and the rectangle; SetupWindow makes the material button for the
  // same id.
  materialPlace->setGeometry(Du(2, 6, 70, 63));
  Bind(materialPlace, kMaterial);
  label(kColourLabel, "Color", Du(2, 9, 24, 8));
  auto* cameras = new QComboBox(page);
  cameras->setGeometry(QRect(Du(2, 6, 56, 12).topLeft(), QSize(Du(2, 6, 56, 12).width(), 20)));
  Bind(cameras, kCameras);
  auto* colourPlace = new QWidget(page);
  colourPlace->setGeometry(Du(31, 4, 39, 18));
  Bind(colourPlace, kColour);
  auto* store = new QPushButton(page);
  store->setGeometry(Du(58, 7, 12, 12));
  Bind(store, kStoreCamera);
  // The field labels reach to their fields.
  constexpr int kLabelWidth = 45;
  // The 28 units give 42 pixels and the added 3 make 45, so the label, starting at 3, ends at 48,
  // just where the fields begin (32 units).
  label(kLabel1, "Softness", Du(2, 28, 28, 8).adjusted(0, 0, 3, 0));
  const auto field = [&](int id, int y) {
    QLineEdit* edit = MakeField(page, QRect(Du(32, y, 0, 12).topLeft(), QSize(44, Du(0, 0, 0, 12).height())));
    Bind(edit, id);
    return edit;
  };
  QLineEdit* field1 = field(kField1, 26);
  auto* keepLevel = new QCheckBox(QStringLiteral("Always keep level"), page);
  // This box and the Spread row lie over each other, 41 to 53 and 42 to 54 units down.
  // UpdateSelection decides by the kind which controls are visible.
  keepLevel->setGeometry(Du(1, 41, 69, 12));
  Bind(keepLevel, kKeepLevel);
  label(kLabel2, "Spread", QRect(Du(2, 44, 26, 8).topLeft(), QSize(kLabelWidth, 13)));
  QLineEdit* spread = field(kSpread, 42);
  auto* points = new ThreeStateBox(QStringLiteral("Always point\nat camera"), page);
  points->setTristate(true);
  points->setGeometry(Du(8, 50, 60, 17));
  Bind(points, kPointsAtCamera);
  label(kLabel3, "Falloff", QRect(Du(2, 60, 28, 8).topLeft(), QSize(kLabelWidth, 13)));
  QLineEdit* field3 = field(kField3, 58);
  label(kLabel4, "Power", QRect(Du(2, 76, 25, 8).topLeft(), QSize(kLabelWidth, 13)));
  QLineEdit* field4 = field(kField4, 74);
  auto* load = new QPushButton(page);
  // A first place; LayOutLastRow moves the button when the kind is ordinary.
  load->setGeometry(QRect(QPoint(field4->geometry().right() + 18, field4->y()), Du(58, 74, 12, 12).size()));
  Bind(load, kLoadButton);
  auto* colours = new SwatchCombo(page);
  colours->setGeometry(QRect(Du(2, 92, 0, 0).topLeft(), QSize(kItemWidth + 6, 20)));
  Bind(colours, kWireColour);
  auto* box = new ThreeStateBox(QStringLiteral("Box"), page);
  box->setTristate(true);
  // The colour list covers pixels 3 to 66, so the box starts at 70 and its 44 pixels end at the
  // page's width of 114.
  box->setGeometry(QRect(QPoint(colours->geometry().right() + 4, colours->y()), QSize(44, 20)));
  Bind(box, kBox);
  // Before the first update, the spins of the system's resource.
  spins_[kSpin1] = new TKorUpDown(this, kSpin1, field1, "%.1f", 0.1f, 10000, 10000);
  spins_[kSpin2] = new TKorUpDown(this, kSpin2, spread, "%.2f\xB0", 1, 0, 90);
  spins_[kSpin3] = new TKorUpDown(this, kSpin3, field3, "%.1f", 0.1f, 10000, 10000);
  spins_[kSpin4] = new TKorUpDown(this, kSpin4, field4, "%.1f", 0.1f, 10000, 10000);
  return page;
}

void TAttributesAspect::SetupWindow() {
  TDialogKorAModal::SetupWindow();
  auto* colours = qobject_cast<QComboBox*>(Control(kWireColour));
  // Item n stands for colour number n. UpdateSelection sets the current index from a colour number
  // and ApplyControl passes the index back as one, so this order has to hold.
  for (int n = 0; n < 8; ++n) colours->addItem(QString(), n);
  // The button is given this one Texture object for good. A new material is therefore shown by
  // copying it into *thumbnail_, not by replacing the pointer; colour_ below is shared with its
  // button in the same way.
  button_ = new AspectMaterialButton(thumbnail_.get(), *this);
  colourButton_ = new TBoutonCouleur(kColour, &colour_, this);
  QWidget* field4 = Control(kField4);
  // Saved before UpdateSelection, whose LayOutLastRow shifts this row and works from these
  // original places.
  saved_.edit = field4->geometry();
  saved_.spin = spins_[kSpin4]->geometry();
  saved_.label = Control(kLabel4)->geometry();
  for (auto [id, picture] : {std::pair{kStoreCamera, StoreCameraButtonImage()},
                             std::pair{kLoadButton, LoadMaterialButtonImage()}}) {
    auto* button = qobject_cast<QPushButton*>(Control(id));
    button->setIcon(picture);
    button->setIconSize(picture.size());
  }
  tips_ = PanelTooltips::Install(Widget(), [this](int id, QPoint) { return AspectTip(id, kind_); }, true);
  UpdateSelection();
}

QLineEdit* TAttributesAspect::Field(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

void TAttributesAspect::SetField(int id, const std::string& text) {
  if (QLineEdit* edit = Field(id)) edit->setText(QString::fromLatin1(text.c_str()));
  written_[id] = text;
}

// Compares the fields with the texts last written to them. A field showing "12.5" is left out
// until it reads something else, so a rounded display does not overwrite the finer value behind
// it. A field not written so far counts as changed.
Edits TAttributesAspect::ChangedFields(std::initializer_list<int> ids) const {
  Edits edits;
  for (int id : ids) {
    const std::string text = TextOf(Field(id));
    const auto written = written_.find(id);
    if (written == written_.end() || written->second != text) edits[id] = text;
  }
  return edits;
}

// Makes the applied texts the new baseline, so the next command does not apply them again.
void TAttributesAspect::Remember(const Edits& edits) {
  for (const auto& [id, text] : edits) written_[id] = text;
}

void TAttributesAspect::UpdateSelection() {
  if (!HasWindow() || !sceneWindow_) return;
  Ready = 0;
  TPaysage& scene = sceneWindow_->Scene;
  info_.scene = &scene;
  info_.camera = GetActiveCamera(&info_);
  // Tells whether the list of objects differs from the one held; the preview further down is
  // restarted on that.
  const bool changed = edited_.Take(*sceneWindow_->SelectedObjects);
  if (edited_.Empty()) {
    // The rest of the page can stay as it is, since the panel hides the page when nothing is
    // selected.
    button_->hide();
    Ready = 1;
    return;
  }
  const AspectView view = ReadAspect(scene, edited_.Objects());
  kind_ = view.kind;
  commonMaterial_ = view.commonMaterial;
  for (int id : {static_cast<int>(kMaterial), static_cast<int>(kColour), static_cast<int>(kField1),
                 static_cast<int>(kField4), static_cast<int>(kSpread), static_cast<int>(kField3),
                 static_cast<int>(kLabel1), static_cast<int>(kLabel4), static_cast<int>(kLabel2),
                 static_cast<int>(kLabel3), static_cast<int>(kWireColour), static_cast<int>(kBox)})
    if (QWidget* w = Control(id)) w->setEnabled(true);
  const auto setCheck = [&](int id, int state) {
    if (auto* box = qobject_cast<QCheckBox*>(Control(id)))
      box->setCheckState(state == kIndeterminate ? Qt::PartiallyChecked : state == kChecked ? Qt::Checked : Qt::Unchecked);
  };
  setCheck(kBox, view.box);
  for (const auto& [id, text] : view.labels)
    if (auto* l = qobject_cast<QLabel*>(Control(id))) l->setText(QString::fromLatin1(text.c_str()));
  for (const auto& [id, text] : view.texts) SetField(id, text);
  for (const auto& [id, range] : view.spins) spins_[id]->SetRange(range.format, range.step, range.minimum, range.maximum);
  if (kind_ == kKindCamera) {
    setCheck(kKeepLevel, view.keepLevel ? kChecked : kUnchecked);
    auto* cameras = qobject_cast<QComboBox*>(Control(kCameras));
    // Refilling the list moves its current index. Ready is 0 here, so EvCommand does not take that
    // for a choice and switch cameras.
    cameras->clear();
    for (const std::string& name : view.cameras) cameras->addItem(QString::fromLatin1(name.c_str()));
    cameras->setCurrentIndex(view.cameraSelection);
    cameras->setToolTip(QString());
  }
  if (kind_ >= kKindDirectional && kind_ <= kKindSpot) {
    colour_ = view.colour;
    colourButton_->update();
    if (kind_ == kKindDirectional) {
      setCheck(kPointsAtCamera, view.pointsAtCamera);
      Control(kPointsAtCamera)->setEnabled(view.pointsAtCameraEnabled);
    }
  }
  if (kind_ == kKindOrdinary) {
    // A negative index means the objects share no single material, and the placeholder is shown.
    // Otherwise the scene's material is copied, so edits stay in the copy until
    // ApplyMaterialCommand puts them into the scene.
    if (commonMaterial_ < 0) {
      *thumbnail_ = placeholder_;
      button_->PaintPreview();
      button_->StartPreview();
    } else {
      *thumbnail_ = *(*scene.materials)[commonMaterial_];
      button_->PaintPreview();
      if (changed) button_->StartPreview();
    }
  }
  auto* colours = qobject_cast<QComboBox*>(Control(kWireColour));
  colours->setCurrentIndex(view.wireColour);
  colours->update();
  const std::vector<int> shown = ShownControls(kind_);
  for (int id : {kMaterial, kColourLabel, kCameras, kColour, kStoreCamera, kLabel1, kField1, kSpin1, kKeepLevel, kLabel2,
                 kSpread, kSpin2, kPointsAtCamera, kLabel3, kField3, kSpin3, kLabel4, kField4, kSpin4, kLoadButton,
                 kWireColour, kBox}) {
    const bool on = std::find(shown.begin(), shown.end(), id) != shown.end();
    // The material id goes to button_ rather than to the widget holding its place. Ids that
    // Control does not find are looked up among the spins.
    if (QWidget* w = id == kMaterial ? button_ : Control(id)) w->setVisible(on);
    else if (auto it = spins_.find(id); it != spins_.end()) it->second->setVisible(on);
  }
  LayOutLastRow();
  Ready = 1;
}

void TAttributesAspect::LayOutLastRow() {
  QWidget* edit = Control(kField4);
  QWidget* label = Control(kLabel4);
  if (kind_ == kKindOrdinary) {
    // Room for the load button: the row moves left, the label narrows.
    const double d = LargeFonts() ? 4 / 0.495 : 4 / 0.665;
    // Moves the field's right edge 18 pixels left, as far as the spin moves. From a saved field at
    // 48, 44 wide, d is about 6.02 with small fonts and gives left 37, width 37; with large fonts
    // it is about 8.08 and gives 39 and 35. Both end at 74 instead of 92.
    edit->setGeometry(static_cast<int>(saved_.edit.left() - 17 + d), saved_.edit.top(),
                      static_cast<int>(saved_.edit.width() - d), saved_.edit.height());
    spins_[kSpin4]->move(saved_.spin.left() - 18, saved_.spin.top());
    label->resize(saved_.label.width() - 4, saved_.label.height());
    // The spin follows its edit: the load button goes right of it.
    const QRect spin = spins_[kSpin4]->geometry();
    Control(kLoadButton)->move(spin.right() + 2, saved_.edit.top());
  } else {
    edit->setGeometry(saved_.edit);
    spins_[kSpin4]->move(saved_.spin.topLeft());
    label->resize(saved_.label.size());
  }
}

CommandCall TAttributesAspect::Find(int id, int code) {
  switch (id) {
    case kStoreCamera: return [this] { CmStoreCamera(); };
    case kLoadButton: return [this] { CmLoadMaterial(); };
    default: return TDialogKorAModal::Find(id, code);
  }
}

void TAttributesAspect::EvCommand(int id, int code, QWidget* control) {
  // The table first; nothing of this tab goes on to the panel.
  if (CommandCall call = Find(id, code)) call();
  // A preview block changes nothing: the material is the one assigned.
  if (code == TImageTexture::kBlockNotice) return;
  if (code != 0 && code != kCbnSelChange && code != kNotifyChanged && code != kEnChange) return;
  if (!Ready || edited_.Empty() || !sceneWindow_) return;
  // The selection went on without us (a delete before the idle refresh):
  // the objects listed may be gone.
  if (!edited_.InStep(*sceneWindow_->SelectedObjects)) {
    UpdateSelection();
    return;
  }
  TEnableDrawMainThread parked;
  Ready = 0;
  sceneWindow_->Scene.modified = 1;
  // Id 0 with code 0 and no control is the general refresh command, which comes from no particular
  // control.
  const bool refresh = id == 0 && code == 0 && !control;
  // The last field has two meanings: for an ordinary object it is the material's scale and belongs
  // here, for a light or camera it goes to ApplyControl.
  const bool material = refresh || (id == kField4 && code == kEnChange && kind_ == kKindOrdinary) ||
                        (id == kMaterial && code == kNotifyChanged);
  const bool light = kind_ >= kKindDirectional && kind_ <= kKindSpot;
  // A refresh while lights are shown is about their colour, so it goes to ApplyControl even though
  // it counts as a material command above.
  if (material && !(refresh && light)) ApplyMaterialCommand(id, code, control);
  else ApplyControl(id, code);
  if (HasWindow()) Ready = 1;
}

void TAttributesAspect::ApplyMaterialCommand(int id, int code, QWidget*) {
  TPaysage& scene = sceneWindow_->Scene;
  if (kind_ == kKindOrdinary) {
    // On a refresh the material's own scale goes into the field first. ChangedFields then finds no
    // difference, and the old text does not overwrite the scale of a material just chosen.
    if (id == 0) SetField(kField4, Fixed(thumbnail_->scale, 2));
    // With differing materials a typed scale alone assigns nothing, as there is no common material
    // to change; a command with code 0 still does. Nothing is assigned during a render.
    if ((commonMaterial_ >= 0 || code == 0) && !RenderInProgress) {
      const Edits edits = ChangedFields({kField4});
      // An empty text is skipped, so clearing the field before typing a new number leaves the
      // scale alone.
      if (auto it = edits.find(kField4); it != edits.end() && !it->second.empty()) {
        thumbnail_->scale = ReadScale(it->second);
        Remember(edits);
      }
      // The edited copy is looked up or added as a whole, and its index goes to the objects. A
      // negative index leaves them with the materials they had.
      const int index = scene.FindOrAddMaterial(*thumbnail_);
      if (index >= 0) {
        for (BasicObject* o : edited_.Objects()) o->SetTexture(static_cast<unsigned>(index));
        scene.currentMaterial = index;
        commonMaterial_ = index;
      }
    }
  }
  sceneWindow_->NotifyChange(18);
}

// Partial is a state for showing a mixed selection, not one a user can pick. A click on a checked
// box moves it to partial, and this turns that into unchecked; the result tells whether it did.
bool TAttributesAspect::SettleThreeState(int id) {
  auto* box = qobject_cast<QCheckBox*>(Control(id));
  if (!box || box->checkState() != Qt::PartiallyChecked) return false;
  box->setCheckState(Qt::Unchecked);
  return true;
}

void TAttributesAspect::ApplyControl(int id, int code) {
  const std::vector<BasicObject*>& objects = edited_.Objects();
  if (id == kBox && code == kBnClicked) {
    // Has to come before isChecked, which in Qt is also true for a partially checked box.
    SettleThreeState(kBox);
    SetBoxOnly(*sceneWindow_->SelectedObjects, qobject_cast<QCheckBox*>(Control(kBox))->isChecked());
    sceneWindow_->RedrawViews(false);
  } else if (id == kWireColour && code == kCbnSelChange) {
    SetWireColour(*sceneWindow_, qobject_cast<QComboBox*>(Control(kWireColour))->currentIndex());
    if (EngineEnvironment().FlashOnColorChange) FlashSelection();
  }
  // Whatever the control, the kind's fields follow (those the user changed).
  if (kind_ >= kKindDirectional && kind_ <= kKindSpot) {
    // T's button tells a double click's choice only as the refresh command.
    if ((id == kColour && code == kNotifyChanged) || (id == 0 && code == 0)) ApplyLightColour(objects, colour_);
    // Runs for whichever control sent the command, so a text typed earlier but not yet applied
    // goes in as well.
    const Edits edits = ChangedFields({kField1, kField4, kSpread, kField3});
    ApplyLightFields(objects, kind_, edits);
    Remember(edits);
    if (kind_ == kKindDirectional && id == kPointsAtCamera && code == kBnClicked) {
      SettleThreeState(kPointsAtCamera);
      SetPointsAtCamera(objects, qobject_cast<QCheckBox*>(Control(kPointsAtCamera))->isChecked(), info_);
      sceneWindow_->RedrawViews(false);
      UpdateSelection();
      // UpdateSelection has raised Ready, but EvCommand is still at work and raises it itself at
      // the end.
      Ready = 0;
    }
  } else if (kind_ == kKindCamera) {
    // The fields of one camera are applied: the first object's, even if more are selected.
    if (auto* camera = dynamic_cast<TCamera*>(objects.front())) {
      const Edits edits = ChangedFields({kField4, kField1, kField3});
      ApplyCameraFields(*camera, edits);
      Remember(edits);
      camera->keepLevel = qobject_cast<QCheckBox*>(Control(kKeepLevel))->isChecked();
    }
    if (id == kCameras && code == kCbnSelChange) {
      const int index = qobject_cast<QComboBox*>(Control(kCameras))->currentIndex();
      // The commands are 100 apart: index 0 sends 10124, index 2 sends 10324. An index of -1 means
      // no item is current.
      if (index >= 0) sceneWindow_->SendCommand(10124 + 100 * index);
    } else if (TCamera* sceneCamera = SceneCamera(sceneWindow_->Scene)) {
      sceneCamera->SetObjectAtTime(&info_, sceneWindow_->Scene.currentTime, false);
      WriteBackStoredCamera(sceneWindow_->Scene);
    }
  }
  if (code == kEnChange) sceneWindow_->RedrawViews(false);
  sceneWindow_->NotifyChange(10);
}

void TAttributesAspect::FlashSelection() {
  ObjectsList& selection = *sceneWindow_->SelectedObjects;
  const auto paint = [&] {
    sceneWindow_->RedrawViews(false);
    // repaint draws at once. A mere update would wait for the event loop, which does not run
    // during the sleep, and the deselected state would not be seen.
    if (QWidget* w = sceneWindow_->Widget()) w->repaint();
  };
  for (BasicObject* o : selection) o->Select(false);
  paint();
  SleepMs(kFlashMs);
  // Walks the same list again, so the flash relies on Select(false) leaving the objects in it.
  for (BasicObject* o : selection) o->Select(true);
  sceneWindow_->RedrawViews(false);
}

void TAttributesAspect::CmLoadMaterial() {
  if (kind_ != kKindOrdinary || !button_ || !sceneWindow_ || edited_.Empty()) return;
  // The undo state is saved before loading, while the objects still have their old material.
  sceneWindow_->SaveUndo(sceneWindow_->SelectedObjects);
  button_->CmLoadMaterial(0);
  if (button_) button_->Refresh();
}

// Tells whether the material editor may open. With a common material, or nothing to unify, it
// agrees at once. Otherwise the user is asked, and on OK the selected objects all take the
// material at the index FirstMaterialIndex gives: if that is 3, an object with 5 gets 3 too.
// Cancel changes nothing and keeps the editor shut.
bool TAttributesAspect::UnifyMaterials() {
  if (kind_ != kKindOrdinary || commonMaterial_ >= 0 || !sceneWindow_ || edited_.Empty()) return true;
  constexpr int kDifferentMaterials = 50021;
  if (MessageBoxRes(kDifferentMaterials, kMbOkCancel | kMbIconWarning) != kIdOk) return false;
  TEnableDrawMainThread parked;
  TPaysage& scene = sceneWindow_->Scene;
  const int index = FirstMaterialIndex(*sceneWindow_->SelectedObjects);
  // Without a material list, or with an index past its end, the objects keep their materials and
  // the editor stays closed.
  if (!scene.materials || index >= scene.materials->GetItemsInContainer()) return false;
  *thumbnail_ = *(*scene.materials)[index];
  for (BasicObject* o : *sceneWindow_->SelectedObjects) o->SetTexture(static_cast<unsigned>(index));
  // From now on there is a common material, so the question is not put again for this selection.
  commonMaterial_ = index;
  // The objects changed: the scene is to be saved, the summary told.
  scene.modified = 1;
  sceneWindow_->NotifyChange(18);
  SetField(kField4, Fixed(thumbnail_->scale, 2));
  button_->Refresh();
  return true;
}

void TAttributesAspect::CmStoreCamera() {
  if (!sceneWindow_) return;
  // The scene window's command: its dialog, and the modified mark after it.
  sceneWindow_->SendCommand(10131);
  // Reads the scene again after the command, so that with a camera selected the list of cameras is
  // rebuilt.
  UpdateSelection();
}
