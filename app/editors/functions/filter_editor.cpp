/*
 * Runs a modal dialog for shaping a filter curve through keypoints, using typed fields, buttons
 * and draggable markers. Picture, rulers and strips send their mouse events in dialog coordinates
 * to one handler, which drags a marker or reads out a point. Edits go straight into the filter
 * that filter_ points to, then the curve, fields and markers are refreshed and the button that
 * opened the editor is told. Ready is zero while the code itself writes fields, so those writes
 * don't count as typing. A backup copy taken when the filter is shown lets Cancel put it back.
 */
#include "app/editors/functions/filter_editor.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/browser/browser.h"
#include "app/browser/element_pictures.h"
#include "app/editors/functions/filter_files.h"
#include "app/editors/functions/filter_picture.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "app/platform/ui_context.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/dib24.h"

namespace {
constexpr int kFilterKind = 4;
// Positions and values are stored as integers, with 10000 standing for 1.0. The last keypoint is
// shown at this position.
constexpr int kEnd = 10000;
const QColor kGround(192, 192, 192);

// Takes at most the first 19 characters. A null pointer or a widget that isn't a line edit gives
// an empty string.
std::string Text(const QWidget* w) {
  const auto* edit = qobject_cast<const QLineEdit*>(w);
  return edit ? edit->text().left(19).toStdString() : std::string();
}
}  // namespace

// ---- the strips ----

TParentNotify::TParentNotify(int x, int y, int width, int height, int id, TWindow* parent)
    : TFen(x, y, width, height, id, parent) {
  // Qt otherwise reports moves only while a button is held down.
  setMouseTracking(true);
}

// Clamping keeps the point on the widget's own pixels: with a width of 153, x = 200 becomes 152
// and x = -5 becomes 0. mapToParent then puts points from different children into one coordinate
// system, the one the marker squares are kept in.
void TParentNotify::Send(int message, QPoint local, bool clamp) {
  if (clamp) local = QPoint(std::clamp(local.x(), 0, width() - 1), std::clamp(local.y(), 0, height() - 1));
  if (notify_) notify_(message, Id(), mapToParent(local));
}

void TParentNotify::mousePressEvent(QMouseEvent* event) {
  TFen::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) Send(TAffichageImageNotify::kLeftButtonDown, event->position().toPoint(), false);
}

// Qt keeps sending moves to the pressed widget after the pointer has left it, so a drag can report
// points far outside. Moves and releases are therefore clamped; a press starts inside and needs no
// clamp.
void TParentNotify::mouseMoveEvent(QMouseEvent* event) {
  TFen::mouseMoveEvent(event);
  Send(TAffichageImageNotify::kMouseMove, event->position().toPoint(), true);
}

void TParentNotify::mouseReleaseEvent(QMouseEvent* event) {
  TFen::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) Send(TAffichageImageNotify::kLeftButtonUp, event->position().toPoint(), true);
}

void TStaticCurseurF::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kGround);
  // The strip holds no marker data, so its parent paints the markers. A parent that isn't a
  // KeyMarkerHost leaves the plain ground.
  if (const auto* editor = dynamic_cast<const KeyMarkerHost*>(ParentWindow())) editor->PaintMarkers(painter, *this);
}

// The side of 10 or 13 pixels must equal the size MakeControls gives geometry_, since hit tests
// and repaint squares use that one.
QImage KeyMarkerPicture(KeyMarker marker, bool big) {
  const int s = big ? 13 : 10;
  QImage image(s, s, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter p(&image);
  const bool dragged = marker == KeyMarker::HorizontalDragged || marker == KeyMarker::VerticalDragged;
  const QColor fill = dragged ? QColor(255, 0, 0) : marker == KeyMarker::Lock ? QColor(128, 128, 128) : QColor(0, 0, 128);
  p.setPen(Qt::black);
  p.setBrush(fill);
  const int m = s - 1;
  if (marker == KeyMarker::Vertical || marker == KeyMarker::VerticalDragged) {
    // Points right, at the curve.
    const QPoint arrow[] = {{0, 0}, {m, m / 2}, {0, m}};
    p.drawPolygon(arrow, 3);
  } else {
    // Points up, at the curve.
    const QPoint arrow[] = {{m / 2, 0}, {m, m}, {0, m}};
    p.drawPolygon(arrow, 3);
    if (marker == KeyMarker::Lock) {
      p.setBrush(Qt::black);
      // For the small picture, s = 10 and m = 9 give a rectangle at (3, 4) of 2 by 2; the pen's
      // outline adds one pixel in each direction.
      p.drawRect(m / 2 - s / 6, m / 2, 2 * (s / 6), s / 4);
    }
  }
  return image;
}

// ---- the editor ----

TFiltre::TFiltre(FiltreNumerique* filter, const char* title, TWindow* dialog, TBoutonFiltreNumerique* button)
    : TDialogKorAModal(dialog, "Filtre", kHelpContext), filter_(filter), button_(button),
      title_(title ? title : "Filter editor") {
  if (filter_ && !filter_->smooth) InitSegments(*filter_);
}

// Sizes are given in resource units and turned into pixels by u. The child widgets inherit the
// font set here, so their texts follow the big or small layout.
void SetUpEditorWindow(QWidget* w, const std::string& title, const ResourceUnits& u, int width, int height, bool big) {
  w->setWindowTitle(QString::fromStdString(title));
  w->setFixedSize(u(0, 0, width, height).size());
  QFont font = w->font();
  font.setPixelSize(big ? 13 : 10);
  w->setFont(font);
}

void AddEditorFrame(QWidget* w, QRect r, QFrame::Shadow shadow, int id) {
  auto* f = new QFrame(w);
  f->setFrameStyle(QFrame::Box | shadow);
  f->setGeometry(r);
  if (id) f->setObjectName(QString::number(id));
}

// The controls must exist first: PlaceKeyMarkers and DrawCurve return without doing anything while
// the strips and the picture are null. Ready stays 0 until the end, so filling the fields isn't
// handled as typing.
void TFiltre::SetupWindow() {
  Ready = 0;
  // 96 dpi still gives the small layout; 120 dpi gives the big one.
  big_ = CurrentScreenMetrics().logicalDpi > 96;
  MakeControls();
  PlaceKeyMarkers();
  DrawCurve();
  SetField(kIdPosition, "1.000");
  SetCheck(kIdSmoothFilter, filter_ && filter_->smooth);
  // CmCancel restores this copy, so it must be taken before the user can edit.
  if (filter_) backup_ = *filter_;
  Ready = 1;
}

void TFiltre::MakeControls() {
  QWidget* w = Widget();
  const ResourceUnits u = ResourceUnits::ForScreen(big_);
  SetUpEditorWindow(w, title_, u, 228, 193, big_);
  auto frame = [w](QRect r, QFrame::Shadow shadow, int id) { AddEditorFrame(w, r, shadow, id); };
  frame(u(4, 4, 181, 104), QFrame::Sunken, 101);
  frame(u(4, 112, 181, 76), QFrame::Sunken, 102);
  auto* group = new QGroupBox("Keypoint", w);
  group->setGeometry(u(8, 132, 173, 52));
  auto label = [&](const char* text, QRect r) {
    auto* l = new QLabel(text, w);
    l->setGeometry(r);
  };
  label("Position : ", u(12, 154, 40, 10));
  label("Slopes :", u(12, 168, 40, 10));
  // One pass for each row of fields: the first brackets position and value, the second the left
  // and right slopes.
  for (int row : {153, 167}) {
    label("[", u(49, row + 1, 4, 10));
    label(",", u(79, row + 1, 4, 10));
    label("]", u(111, row + 1, 4, 10));
  }
  auto button = [&](int id, const char* text, QRect r, bool isDefault = false) {
    auto* b = new QPushButton(text, w);
    b->setGeometry(r);
    // Without this, Qt may let Enter press another focused button instead of the default OK.
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    Bind(b, id);
  };
  button(1, "OK", u(192, 4, 30, 14), true);
  button(2, "Cancel", u(192, 22, 30, 14));
  button(kIdHelp, "Help", u(192, 41, 30, 14));
  button(kIdNew, "New", u(12, 116, 32, 14));
  button(kIdLoad, "Load", u(48, 116, 32, 14));
  button(kIdSave, "Save", u(84, 116, 32, 14));
  button(kIdNewKeyPoint, "New keypoint", u(121, 142, 54, 12));
  button(kIdDeleteKeyPoint, "Delete keypoint", u(121, 156, 54, 12));
  auto check = [&](int id, const char* text, QRect r) {
    auto* c = new QCheckBox(text, w);
    c->setGeometry(r);
    Bind(c, id);
  };
  // Wider than the resource's boxes, which cut the texts in our font.
  check(kIdSmoothFilter, "Smooth filter", u(124, 120, 58, 8));
  check(kIdSmoothJoint, "Smooth joint", u(121, 172, 58, 8));
  auto edit = [&](int id, QRect r) {
    auto* e = new QLineEdit(w);
    e->setGeometry(r);
    Bind(e, id);
  };
  edit(kIdPosition, u(53, 153, 24, 12));
  edit(kIdValue, u(85, 153, 24, 12));
  edit(kIdLeftSlope, u(53, 167, 24, 12));
  edit(kIdRightSlope, u(85, 167, 24, 12));
  // The black frames around the rulers and strips.
  frame(u(24, 90, 157, 15), QFrame::Plain, 0);
  frame(u(7, 7, 16, 81), QFrame::Plain, 0);

  // The picture, both rulers and both strips share this handler, so a drag or read-out works the
  // same wherever it starts. EvMouse gets the id to tell them apart.
  const auto notify = [this](int message, int id, QPoint point) { EvMouse(message, id, point); };
  const QRect pr = u(24, 7, 158, 82);
  picture_ = new TAffichageImageNotify(pr.x(), pr.y(), pr.width(), pr.height(), kIdPicture, this,
                                       TAffichageImage::StyleSunken | TAffichageImage::StyleInnerMargin);
  picture_->SetNotify(notify);
  const QRect vr = u(16, 10, 6, 75), hr = u(27, 91, 151, 6);
  auto* vertical = new TRegleVerticale(vr.x(), vr.y(), vr.width(), vr.height(), kIdVerticalRuler, this, 0);
  auto* horizontal = new TRegleHorizontale(hr.x(), hr.y(), hr.width(), hr.height(), kIdHorizontalRuler, this, 0);
  // The rulers don't depend on the filter, so they are drawn once here and not again in DrawCurve.
  for (TAffichageImageNotify* ruler : {static_cast<TAffichageImageNotify*>(vertical),
                                       static_cast<TAffichageImageNotify*>(horizontal)}) {
    ruler->SetNotify(notify);
    QPainter* painter = ruler->BeginDraw();
    painter->fillRect(ruler->Picture().rect(), kGround);
    if (ruler == vertical)
      DrawVerticalRuler(*painter, 10, ruler->width(), ruler->height());
    else
      DrawHorizontalRuler(*painter, 10, ruler->width(), ruler->height());
    ruler->EndDraw(painter);
  }
  const QRect hs = u(26, 97, 153, 7), vs = u(9, 9, 7, 77);
  hStrip_ = new TStaticCurseurF(hs.x(), hs.y(), hs.width(), hs.height(), kIdHorizontalStrip, this);
  vStrip_ = new TStaticCurseurF(vs.x(), vs.y(), vs.width(), vs.height(), kIdVerticalStrip, this);
  hStrip_->SetNotify(notify);
  vStrip_->SetNotify(notify);
  const int size = big_ ? 13 : 10;
  // Needs the strips' final pixel rectangles. Marker placing, hit tests and dragging all work from
  // this geometry, so moving a strip later would put them out of step.
  geometry_ = MarkerGeometry::FromStrips(size, hs.x(), hs.y(), hs.width(), vs.x(), vs.y(), vs.height());
}

// Points the editor at another filter, or at the same one changed elsewhere. A null filter leaves
// the display as it was, and later mouse and button handling does nothing with it. Without a
// window only the data is brought up to date.
void TFiltre::RefreshAll(FiltreNumerique* filter) {
  filter_ = filter;
  if (!filter_) return;
  // An xPrevious of -1 in the first key is taken to mean that the segments haven't been set up.
  // This comes before the backup so that the copy holds the segments too.
  if (!filter_->smooth && filter_->Count() > 0 && filter_->At(0).readable.xPrevious == -1) InitSegments(*filter_);
  backup_ = *filter_;
  if (!HasWindow()) return;
  DrawCurve();
  SetCheck(kIdSmoothFilter, filter_->smooth);
  const int p = static_cast<int>(ReadPosition());
  ShowSlopes(p);
  ShowValue(p);
  PlaceKeyMarkers();
}

void TFiltre::DrawCurve() {
  if (!picture_ || !filter_) return;
  // The picture rectangle from its inner corner, as the button draws.
  const QRect area = picture_->GetPictureRect();
  TDib24 dib(area.width(), area.height());
  {
    // The inner scope ends the pixel access before the dib is handed to the picture.
    AccesDib24 pixels(dib);
    ::DrawCurve(filter_, pixels.Buffer());
  }
  picture_->ShowPicture(dib);
  // The button's own small curve follows each redraw, including the steps of a drag.
  if (button_) button_->DrawCurve();
}

// Must run whenever the number of keypoints changes: painting and hit tests loop over the marker
// arrays and use the same index into the filter.
void TFiltre::PlaceKeyMarkers() {
  if (!filter_ || !hStrip_) return;
  const std::size_t n = static_cast<std::size_t>(filter_->Count());
  // -100 is a placeholder outside the strips. The old drawn positions are lost here, so both
  // strips are repainted whole; square-by-square updates would leave the markers of deleted keys
  // standing.
  hMarkers_.assign(n, -100);
  vMarkers_.assign(n, -100);
  hDrawn_.assign(n, -100);
  vDrawn_.assign(n, -100);
  for (std::size_t i = 0; i < n; ++i) {
    const FLTR& p = filter_->At(static_cast<int>(i)).point;
    hMarkers_[i] = geometry_.HorizontalMarker(p.x);
    vMarkers_[i] = geometry_.VerticalMarker(p.y);
  }
  hStrip_->update();
  vStrip_->update();
  DrawKeyMarkers();
}

// Marks two squares on each strip, where the marker was last drawn and where it is now, or a moved
// marker would leave its old picture behind. Marker coordinates belong to the dialog, so the
// strip's origin is subtracted.
void TFiltre::UpdateStripSquare(int i) {
  const std::size_t k = static_cast<std::size_t>(i);
  const int s = geometry_.size;
  for (int left : {hDrawn_[k], hMarkers_[k]})
    hStrip_->update(QRect(left - hStrip_->x(), geometry_.top - hStrip_->y(), s, s));
  for (int top : {vDrawn_[k], vMarkers_[k]})
    vStrip_->update(QRect(geometry_.x - vStrip_->x(), top - vStrip_->y(), s, s));
}

// Schedules a repaint and doesn't paint; PaintMarkers does that when Qt sends the paint event. The
// drawn position is updated after the squares are marked, because UpdateStripSquare still needs
// the old one.
void TFiltre::DrawKeyMarker(int i) {
  if (!hStrip_ || i < 0 || i >= static_cast<int>(hMarkers_.size())) return;
  UpdateStripSquare(i);
  hDrawn_[static_cast<std::size_t>(i)] = hMarkers_[static_cast<std::size_t>(i)];
  vDrawn_[static_cast<std::size_t>(i)] = vMarkers_[static_cast<std::size_t>(i)];
}

void TFiltre::DrawKeyMarkers() {
  for (int i = 0; i < static_cast<int>(hMarkers_.size()); ++i) DrawKeyMarker(i);
}

void TFiltre::PaintMarkers(QPainter& painter, const TParentNotify& strip) const {
  const int n = static_cast<int>(hMarkers_.size());
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const bool dragging = tracking_ && dragged_ == i;
    if (&strip == hStrip_) {
      // The last keypoint can't move sideways, so it shows a lock on the horizontal strip. Its
      // value can still be dragged on the vertical strip.
      const KeyMarker kind = i == n - 1                 ? KeyMarker::Lock
                             : dragging && axis_ == 0 ? KeyMarker::HorizontalDragged
                                                      : KeyMarker::Horizontal;
      painter.drawImage(QPoint(hMarkers_[k] - strip.x(), geometry_.top - strip.y()), KeyMarkerPicture(kind, big_));
    } else if (&strip == vStrip_) {
      const KeyMarker kind = dragging && axis_ == 1 ? KeyMarker::VerticalDragged : KeyMarker::Vertical;
      painter.drawImage(QPoint(geometry_.x - strip.x(), vMarkers_[k] - strip.y()), KeyMarkerPicture(kind, big_));
    }
  }
}

// ---- fields ----

float TFiltre::ReadNumber(int id, float minimum, float maximum) const {
  return TextToFloat(Text(Control(id)), minimum, maximum);
}

// Turns the field's 0 to 1 into the filter's units: "0.25" gives 2500. Callers keep the float for
// editing functions and truncate it for lookups.
float TFiltre::ReadPosition() const { return ReadNumber(kIdPosition, 0, 1) * 10000; }

// setText makes Qt report a change, which would come back through EvCommand as typing. The former
// Ready is restored instead of setting 1, so a caller that has already cleared it stays protected
// across several calls.
void TFiltre::SetField(int id, const std::string& text) {
  const std::uint8_t ready = Ready;
  Ready = 0;
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(QString::fromStdString(text));
  Ready = ready;
}

void TFiltre::SetCheck(int id, bool on) {
  const std::uint8_t ready = Ready;
  Ready = 0;
  if (auto* box = qobject_cast<QCheckBox*>(Control(id))) box->setChecked(on);
  Ready = ready;
}

void TFiltre::Enable(int id, bool on) {
  if (QWidget* c = Control(id)) c->setEnabled(on);
}

void TFiltre::ShowSlopes(int q) {
  if (!filter_) return;
  SetField(kIdLeftSlope, LeftSlopeText(*filter_, q));
  SetField(kIdRightSlope, RightSlopeText(*filter_, q));
  // A negative index means no keypoint was found at q, and the joint box is then cleared.
  const int k = FindKeyPoint(*filter_, q);
  SetCheck(kIdSmoothJoint, k >= 0 && filter_->At(k).readable.smoothJoint);
}

void TFiltre::ShowValue(int q) {
  if (filter_) SetField(kIdValue, ValueText(*filter_, q));
}

void TFiltre::ShowKeyButtons(float position, bool withJoint) {
  const KeyButtons b = KeyButtonsAt(*filter_, position);
  if (withJoint) Enable(kIdSmoothJoint, b.joint);
  Enable(kIdDeleteKeyPoint, b.remove);
  Enable(kIdNewKeyPoint, b.add);
}

// Needs a filter. The identity is updated before the button is told, so that the button finds it
// current.
void TFiltre::Changed() {
  UpdateIdentity(*filter_);
  if (button_) button_->EditorChanged();
}

// Changes made while Ready is 0 end here and aren't passed on. Buttons not listed, such as OK,
// Cancel and Help, go to the base class, as do clicks made while there is no filter.
void TFiltre::EvCommand(int id, int code, QWidget* control) {
  if (code == kNotifyChanged &&
      (id == kIdPicture || id == kIdVerticalRuler || id == kIdHorizontalRuler || id == kIdHorizontalStrip ||
       id == kIdVerticalStrip)) {
    EvPictureDoubleClick();
    return;
  }
  if (code == kEnChange && (id == kIdPosition || id == kIdValue || id == kIdLeftSlope || id == kIdRightSlope)) {
    if (Ready && filter_) FieldEdited(id);
    return;
  }
  if (code == kBnClicked && filter_) {
    switch (id) {
      case kIdNew: CmNew(); return;
      case kIdLoad: CmLoad(); return;
      case kIdSave: CmSave(); return;
      case kIdNewKeyPoint: CmNewKeyPoint(); return;
      case kIdDeleteKeyPoint: CmDeleteKeyPoint(); return;
      case kIdSmoothFilter: CmSmoothFilter(); return;
      case kIdSmoothJoint: CmSmoothJoint(); return;
      default: break;
    }
  }
  TDialogKorAModal::EvCommand(id, code, control);
}

// Applies the field the user has just changed. A typed position changes no key and just shows the
// curve's slopes and value there; a typed value or slope edits the filter.
void TFiltre::FieldEdited(int id) {
  const float p = ReadPosition();
  const int q = static_cast<int>(p);
  ShowKeyButtons(p, true);
  const bool typingValue = id == kIdValue;
  if (typingValue) {
    // A typed "0.5" is passed on as 5000. If this changes the filter, ShowSlopes rewrites the
    // slope fields, and the slopes read below are then the new ones.
    if (TypeValue(*filter_, p, static_cast<int>(ReadNumber(kIdValue, 0, 1) * 10000))) {
      DrawCurve();
      ShowSlopes(q);
    }
    id = kIdLeftSlope;  // then as a typed left slope
  }
  // The wide limits leave slopes practically unbounded, unlike positions and values.
  const float left = ReadNumber(kIdLeftSlope, -1e9f, 1e9f), right = ReadNumber(kIdRightSlope, -1e9f, 1e9f);
  if (id == kIdLeftSlope || id == kIdRightSlope) {
    const SlopeEdit edit =
        id == kIdLeftSlope ? TypeLeftSlope(*filter_, p, left, right) : TypeRightSlope(*filter_, p, left, right);
    SetCheck(kIdSmoothJoint, edit.joint);
    if (edit.changed) {
      DrawCurve();
      // Never over the value the user is typing: the next key would land in
      // the rewritten text.
      if (!typingValue) ShowValue(q);
    }
  } else {
    ShowSlopes(q);
    ShowValue(q);
  }
  Changed();
}

// ---- commands ----

void TFiltre::CmCancel() {
  if (filter_) {
    // Compared before the copy goes back, since afterwards the two would be equal. The button
    // redraws only if something had changed.
    const bool differed = !(*filter_ == backup_);
    *filter_ = backup_;
    if (differed && button_) {
      button_->DrawCurve();
      button_->EditorChanged();
    }
  }
  TDialogKorAModal::CmCancel();
}

void TFiltre::EvClose() {
  // Changes reported while the window goes down are no longer handled as typing.
  Ready = 0;
  // Told first: the button no longer counts this editor as open.
  if (button_) button_->EditorClosed();
  TDialogKorAModal::EvClose();
}

void TFiltre::CmNew() {
  *filter_ = FiltreNumerique();
  InitSegments(*filter_);
  // The new filter takes its smooth flag from the check box, so the user's choice outlives New.
  // This call also redraws the curve and the fields; the markers still have to be placed
  // afterwards.
  CmSmoothFilter();
  PlaceKeyMarkers();
  Changed();
}

void TFiltre::CmLoad() {
  std::string chosen;
  {
    TBrowser browser(KindTable()[kFilterKind], TImageFiltreNumerique::kPreviewWidth,
                     TImageFiltreNumerique::kPreviewHeight, chosen, this);
    // A cancelled browser or an empty choice leaves the filter alone. The scope destroys the
    // browser before the file is loaded.
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

// On failure it shows a message and returns false without touching the display. backup_ isn't
// renewed, so Cancel also undoes a successful load.
bool TFiltre::LoadFile(const std::string& path) {
  if (!ReadFilterPath(path, *filter_)) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  DrawCurve();
  SetCheck(kIdSmoothFilter, filter_->smooth);
  const int q = static_cast<int>(ReadPosition());
  ShowSlopes(q);
  ShowValue(q);
  PlaceKeyMarkers();
  Changed();
  return true;
}

void TFiltre::CmSave() { SaveFilterDialog(this, *filter_); }

// Builds the key from what the fields show. Changed isn't called here directly: writing the
// position back leads to FieldEdited, which calls it and also sets the buttons for the new key.
void TFiltre::CmNewKeyPoint() {
  const float p = ReadPosition();
  TypedKey key;
  key.position = p;
  key.value = static_cast<int>(ReadNumber(kIdValue, 0, 1) * 10000);
  key.left = ReadNumber(kIdLeftSlope, -1e9f, 1e9f);
  key.right = ReadNumber(kIdRightSlope, -1e9f, 1e9f);
  const auto* joint = qobject_cast<QCheckBox*>(Control(kIdSmoothJoint));
  key.joint = joint && joint->isChecked();
  if (!AddKeyPoint(*filter_, key)) return;
  const int q = static_cast<int>(p);
  DrawCurve();
  ShowSlopes(q);
  ShowValue(q);
  // Written back while ready: handled as a typed position, even when the
  // text is what it was (Qt then sends no change).
  if (auto* edit = qobject_cast<QLineEdit*>(Control(kIdPosition))) {
    const QString text = QString::fromStdString(FieldText(q * 0.0001));
    const bool same = edit->text() == text;
    edit->setText(text);
    if (same && Ready) FieldEdited(kIdPosition);
  }
  PlaceKeyMarkers();
}

void TFiltre::CmDeleteKeyPoint() {
  const float p = ReadPosition();
  // When no key is deleted, a beep is the sole effect.
  if (!DeleteKeyPoint(*filter_, p)) {
    CurrentUiContext().Beep();
    return;
  }
  Enable(kIdDeleteKeyPoint, false);
  const int q = static_cast<int>(p);
  DrawCurve();
  PlaceKeyMarkers();
  ShowSlopes(q);
  ShowValue(q);
  Changed();
}

// Applies to the key at the typed position. If SetSmoothJoint refuses, nothing is redrawn or
// reported.
void TFiltre::CmSmoothJoint() {
  const float p = ReadPosition();
  const auto* box = qobject_cast<QCheckBox*>(Control(kIdSmoothJoint));
  if (!SetSmoothJoint(*filter_, p, box && box->isChecked())) return;
  const int q = static_cast<int>(p);
  DrawCurve();
  ShowSlopes(q);
  ShowValue(q);
  Changed();
}

void TFiltre::CmSmoothFilter() {
  const auto* box = qobject_cast<QCheckBox*>(Control(kIdSmoothFilter));
  filter_->smooth = box && box->isChecked() ? 1 : 0;
  const int q = static_cast<int>(ReadPosition());
  DrawCurve();
  ShowSlopes(q);
  ShowValue(q);
  Changed();
}

// Works from the position field, not from the mouse. The release of the first click has already
// filled the fields through ReadOutAtPoint, so a new key lands on the clicked point.
void TFiltre::EvPictureDoubleClick() {
  if (!filter_) return;
  const float p = ReadPosition();
  if (FindKeyPoint(*filter_, static_cast<int>(p)) < 0)
    CmNewKeyPoint();
  else
    ShowSlopes(static_cast<int>(p));
}

// ---- the mouse ----

void TFiltre::EvMouse(int message, int id, QPoint point) {
  if (!filter_ || !HasWindow()) return;
  switch (message) {
    case TAffichageImageNotify::kLeftButtonDown: LButtonDown(point); break;
    case TAffichageImageNotify::kMouseMove: MouseMove(point); break;
    case TAffichageImageNotify::kLeftButtonUp: LButtonUp(id, point); break;
    default: break;
  }
}

// Looks for a marker under the pointer, in index order, so the lowest key wins where squares
// overlap. Axis 0 drags the position, axis 1 the value.
void TFiltre::LButtonDown(QPoint point) {
  const int s = geometry_.size;
  for (int i = 0; i < static_cast<int>(hMarkers_.size()); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const QRect hSquare(hMarkers_[k], geometry_.top, s, s), vSquare(geometry_.x, vMarkers_[k], s, s);
    const int axis = hSquare.contains(point) ? 0 : vSquare.contains(point) ? 1 : -1;
    if (axis < 0) continue;
    tracking_ = true;
    dragged_ = i;
    axis_ = axis;
    DrawKeyMarker(i);
    const std::uint8_t ready = Ready;
    Ready = 0;
    const int x = filter_->At(i).point.x;
    SetField(kIdPosition, FieldText(x * 0.0001));
    ShowSlopes(x);
    ShowValue(x);
    SetCheck(kIdSmoothJoint, filter_->At(i).readable.smoothJoint);
    // The last key must stay, so it can't be deleted. New is off because a key already sits at
    // this position.
    Enable(kIdDeleteKeyPoint, i != filter_->Count() - 1);
    Enable(kIdNewKeyPoint, false);
    Ready = ready;
    return;
  }
  // A press in the picture starts a running read-out. One on a ruler or on an empty part of a
  // strip doesn't, but its release still reads out the point.
  tracking_ = picture_->geometry().contains(point);
  dragged_ = -1;
}

void TFiltre::ReadOutAtPoint(QPoint point) {
  // In the picture's inner rectangle, as the curve is drawn.
  const QPoint local = picture_->mapFromParent(point) - QPoint(3, 3);
  const QRect area = picture_->GetPictureRect();
  const ReadOut r = ReadOutAt(local.x(), local.y(), area.width(), area.height());
  const std::uint8_t ready = Ready;
  Ready = 0;
  SetField(kIdPosition, FieldText(r.x));
  SetField(kIdLeftSlope, kReadOutSlopeText);
  SetField(kIdRightSlope, kReadOutSlopeText);
  SetField(kIdValue, FieldText(r.y));
  // The read-out runs from 0 to 1, the keys from 0 to 10000, so 0.5 looks for a key at 5000. At
  // exactly 1, Delete stays off to protect the last key.
  const bool found = FindKeyPoint(*filter_, static_cast<int>(r.x * 10000)) >= 0;
  Enable(kIdDeleteKeyPoint, found && r.x < 1);
  Enable(kIdNewKeyPoint, !found);
  Ready = ready;
}

void TFiltre::MouseMove(QPoint point) {
  if (dragged_ < 0) {
    if (tracking_) ReadOutAtPoint(point);
    return;
  }
  const int i = dragged_;
  const std::size_t k = static_cast<std::size_t>(i);
  // The reference stays valid because a drag neither adds nor removes keys.
  FILTRE& key = (*filter_)[i];
  const bool last = i == filter_->Count() - 1;
  const std::uint8_t ready = Ready;
  Ready = 0;
  if (axis_ == 1) {
    const DragStep step = DragVertical(geometry_, point.y());
    vMarkers_[k] = step.marker;
    // Point and readable hold the same value twice and must be written together. Up to 10000 fits
    // a 16-bit integer.
    key.point.y = key.readable.yKey = static_cast<std::int16_t>(step.value);
  } else if (!last) {
    DragStep step;
    // Gets the other markers as well as this one; when it returns false, the key and its marker
    // stay where they are.
    if (DragHorizontal(geometry_, hMarkers_, i, point.x(), step)) {
      hMarkers_[k] = step.marker;
      key.point.x = key.readable.xKey = static_cast<std::int16_t>(step.value);
    }
  }
  // The cubics depend on the moved key, so they come before the redraw. repaint then shows the
  // curve at once instead of waiting for the event queue to empty.
  ComputeCubics(*filter_);
  DrawCurve();
  picture_->repaint();
  if (last) {
    SetField(kIdPosition, "1.0000");
    Enable(kIdDeleteKeyPoint, false);
    Enable(kIdNewKeyPoint, false);
    DrawKeyMarker(i);
    // Restoring Ready early does no harm, as ShowSlopes and ShowValue clear it themselves around
    // each write.
    Ready = ready;
    ShowSlopes(kEnd);
    ShowValue(kEnd);
    return;
  }
  const int x = key.point.x;
  SetField(kIdPosition, FieldText(x * 0.0001));
  ShowSlopes(x);
  ShowValue(x);
  SetCheck(kIdSmoothJoint, key.readable.smoothJoint);
  DrawKeyMarker(i);
  Enable(kIdDeleteKeyPoint, true);
  Enable(kIdNewKeyPoint, false);
  Ready = ready;
  hStrip_->update();
}

void TFiltre::LButtonUp(int id, QPoint point) {
  tracking_ = false;
  if (dragged_ < 0) {
    if (id == kIdPicture || id == kIdVerticalRuler || id == kIdHorizontalRuler || id == kIdHorizontalStrip ||
        id == kIdVerticalStrip)
      ReadOutAtPoint(point);
    return;
  }
  const int i = dragged_;
  // Cleared before the redraw, so that the marker loses its dragged colour.
  dragged_ = -1;
  DrawKeyMarker(i);
  DrawKeyMarkers();
  ShowKeyButtons(ReadPosition(), true);
  // A drag is reported once, on release; its single steps update just the display and the button's
  // curve.
  Changed();
}
