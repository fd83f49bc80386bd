/*
 * Runs the modal-style window in which a colour map is edited in place through a shared pointer,
 * with a backup copy for Cancel. The position field is the hub: band read-outs, marker drags and
 * typing end in it, and the key commands read their position back from it. Mouse messages arrive
 * in dialog coordinates at EvMouse, and commands at EvCommand. An edit writes to the map, then
 * redraws the band, recomputes the markers and tells the button. SetupWindow must build the
 * controls first, since the marker geometry comes from the strip.
 */
#include "app/editors/functions/colour_map_editor.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/browser/browser.h"
#include "app/browser/element_pictures.h"
#include "app/editors/functions/colour_map_files.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "app/platform/ui_context.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/dib24.h"

namespace {
constexpr int kColourMapKind = 5;
constexpr int kEnd = 10000;
const QColor kGround(192, 192, 192);
const CLR kGrey{128, 128, 128};
}  // namespace

// The swatch's left press and release come to the editor as from 10070;
// its double click stays the swatch's (10070, 5).
class TTableCouleur::SwatchMouse final : public QObject {
 public:
  explicit SwatchMouse(TTableCouleur& editor) : editor_(editor) {}

 protected:
  // Returning true keeps the left press and release from the swatch itself, so it does not act on
  // them as well. Other buttons and other events pass through. The point is mapped to the dialog
  // because LButtonDown and LButtonUp compare it with the swatch's geometry there.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched != editor_.swatch_ || (!press && event->type() != QEvent::MouseButtonRelease)) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    editor_.EvMouse(press ? TAffichageImageNotify::kLeftButtonDown : TAffichageImageNotify::kLeftButtonUp, kIdSwatch,
                    editor_.swatch_->mapToParent(mouse->position().toPoint()));
    return true;
  }

 private:
  TTableCouleur& editor_;
};

TTableCouleur::TTableCouleur(TableDeCouleurs* map, const char* title, TWindow* dialog, TBoutonTableDeCouleurs* button)
    : TDialogKorAModal(dialog, "TableCouleur", kHelpContext), map_(map), button_(button),
      title_(title ? title : "Color map editor") {
  // The field starts at the end position, so the first colour is taken from there too. Without a
  // map current_ keeps its default.
  if (map_) current_ = KeyColourAt(*map_, kEnd);
}

// Qt forgets a filter that is gone.
TTableCouleur::~TTableCouleur() = default;

void TTableCouleur::SetupWindow() {
  // While Ready is 0 EvCommand ignores changes of the position field, so filling the controls does
  // not count as an edit and the button is told nothing.
  Ready = 0;
  big_ = CurrentScreenMetrics().logicalDpi > 96;
  MakeControls();
  PlaceKeyMarkers();
  SetField(kLastPositionText, false);
  if (map_) {
    // The backup is taken before the user can change anything, for CmCancel to compare with and
    // copy back.
    backup_ = *map_;
    const ColourKeyButtons b = ColourKeyButtonsAt(*map_, kEnd);
    Enable(kIdDeleteKeyColor, b.remove);
    Enable(kIdNewKeyColor, b.add);
  }
  DrawColorMap();
  Ready = 1;
}

void TTableCouleur::MakeControls() {
  QWidget* w = Widget();
  // Rectangles below are given in dialog resource units; u turns them into pixels for the small or
  // the large font, so big_ must be set before this call.
  const ResourceUnits u = ResourceUnits::ForScreen(big_);
  SetUpEditorWindow(w, title_, u, 205, 123, big_);
  auto frame = [w](QRect r, QFrame::Shadow shadow, int id) { AddEditorFrame(w, r, shadow, id); };
  frame(u(4, 4, 160, 55), QFrame::Sunken, 0);
  frame(u(4, 63, 160, 56), QFrame::Sunken, 101);
  auto* group = new QGroupBox("Current color", w);
  group->setGeometry(u(69, 67, 56, 48));
  auto* label = new QLabel("Position", w);
  label->setGeometry(u(10, 72, 30, 10));
  auto button = [&](int id, const char* text, QRect r, bool isDefault = false) {
    auto* b = new QPushButton(text, w);
    b->setGeometry(r);
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    Bind(b, id);
  };
  button(1, "OK", u(170, 6, 30, 14), true);
  button(2, "Cancel", u(170, 24, 30, 14));
  button(kIdHelp, "Help", u(170, 43, 30, 14));
  button(kIdNewKeyColor, "New keycolor", u(10, 88, 56, 12));
  button(kIdDeleteKeyColor, "Delete keycolor", u(10, 102, 56, 12));
  button(kIdNew, "New", u(130, 68, 28, 14));
  button(kIdLoad, "Load", u(130, 84, 28, 14));
  button(kIdSave, "Save", u(130, 100, 28, 14));
  auto* edit = new QLineEdit(w);
  edit->setGeometry(u(40, 71, 24, 12));
  Bind(edit, kIdPosition);
  frame(u(8, 41, 152, 15), QFrame::Plain, 0);

  const auto notify = [this](int message, int id, QPoint point) { EvMouse(message, id, point); };
  const QRect br = u(7, 8, 153, 32);
  band_ = new TAffichageImageNotify(br.x(), br.y(), br.width(), br.height(), kIdBand, this,
                                    TAffichageImage::StyleSunken | TAffichageImage::StyleInnerMargin);
  band_->SetNotify(notify);
  const QRect rr = u(11, 42, 146, 6);
  auto* ruler = new TRegleHorizontale(rr.x(), rr.y(), rr.width(), rr.height(), kIdRuler, this, 0);
  ruler->SetNotify(notify);
  // The ruler does not depend on the map, so it is painted once here and not again by
  // DrawColorMap.
  QPainter* painter = ruler->BeginDraw();
  painter->fillRect(ruler->Picture().rect(), kGround);
  DrawHorizontalRuler(*painter, 10, ruler->width(), ruler->height());
  ruler->EndDraw(painter);
  const QRect sr = u(10, 48, 148, 7);
  strip_ = new TStaticCurseur(sr.x(), sr.y(), sr.width(), sr.height(), kIdStrip, this);
  strip_->SetNotify(notify);
  // Marker columns are computed in dialog coordinates from the strip's place, with markers 13
  // pixels square for large fonts and 10 otherwise. PaintMarkers later takes the strip's origin
  // off again.
  geometry_ = MarkerGeometry::FromStrips(big_ ? 13 : 10, sr.x(), sr.y(), sr.width(), 0, 0, 0);
  // The swatch stands in the place of a control of the template.
  auto* place = new QWidget(w);
  place->setGeometry(u(73, 79, 48, 32));
  Bind(place, kIdSwatch);
  swatch_ = new TAffichageCouleur(kIdSwatch, &current_, this);
  swatch_->raise();
  // Installing a filter gives Qt no ownership of it, so the editor holds the object for as long as
  // the swatch may call it.
  swatchMouse_ = std::make_unique<SwatchMouse>(*this);
  swatch_->installEventFilter(swatchMouse_.get());
}

void TTableCouleur::RefreshAll(TableDeCouleurs* map) {
  map_ = map;
  // A drag is an index into the old map's keys and may lie outside the new one, so it is dropped
  // before anything is redrawn.
  dragged_ = -1;
  pressed_ = false;
  if (!map_) return;
  backup_ = *map_;
  DrawColorMap();
  PlaceKeyMarkers();
}

void TTableCouleur::DrawColorMap() {
  if (!band_ || !map_) return;
  // The picture rectangle from its inner corner, as the button draws.
  const QRect area = band_->GetPictureRect();
  // The dib gets the size of the band's inner rectangle, and the access object is confined to its
  // own block so that it is gone before the band shows the dib.
  TDib24 dib(area.width(), area.height());
  {
    AccesDib24 pixels(dib);
    ::DrawColorMap(map_, pixels.Buffer());
  }
  band_->ShowPicture(dib);
  // The swatch follows the map at the field's position, so a redraw replaces a colour that
  // ShowSwatch was given just before.
  ShowSwatch(KeyColourAt(*map_, static_cast<int>(ReadPosition())));
  if (button_) button_->DrawColorMap();
}

void TTableCouleur::PlaceKeyMarkers() {
  if (!map_ || !strip_) return;
  // Markers are in key order, one per key, so index i serves both markers_ and the map. Adding,
  // deleting or loading keys must be followed by this call.
  markers_ = ColourMarkers(geometry_, *map_);
  strip_->update();
}

void TTableCouleur::PaintMarkers(QPainter& painter, const TParentNotify& strip) const {
  if (&strip != strip_ || !map_) return;
  const int n = static_cast<int>(markers_.size());
  for (int i = 0; i < n; ++i) {
    // The last key is drawn as the lock wherever it stands, even while it is held. With five keys
    // index 4 is the lock, and indices 0 to 3 can show the dragged picture.
    const KeyMarker kind = i == n - 1                   ? KeyMarker::Lock
                           : pressed_ && dragged_ == i ? KeyMarker::HorizontalDragged
                                                       : KeyMarker::Horizontal;
    painter.drawImage(QPoint(markers_[static_cast<std::size_t>(i)] - strip.x(), geometry_.top - strip.y()),
                      KeyMarkerPicture(kind, big_));
  }
}

// ---- the field ----

float TTableCouleur::ReadPosition() const {
  const auto* edit = qobject_cast<const QLineEdit*>(Control(kIdPosition));
  // At most 19 characters are read. A field of "0.25" gives 2500; with no field the end position
  // stands in.
  return edit ? TextToFloat(edit->text().left(19).toStdString(), 0, 1) * 10000 : static_cast<float>(kEnd);
}

void TTableCouleur::SetField(const std::string& text, bool asTyped) {
  auto* edit = qobject_cast<QLineEdit*>(Control(kIdPosition));
  if (!edit) return;
  // The old value is put back rather than 1, so a call made during SetupWindow leaves the editor
  // not ready.
  const std::uint8_t ready = Ready;
  if (!asTyped) Ready = 0;
  const QString t = QString::fromStdString(text);
  // Handled as typed even when the text is what it was (Qt then tells nothing).
  const bool same = edit->text() == t;
  edit->setText(t);
  edit->setCursorPosition(0);  // the narrow field shows the text's start
  // PositionEdited must run once for text set as typed. Changed text brings it through EvCommand;
  // unchanged text brings no signal, so it is called here.
  if (asTyped && same && Ready) PositionEdited();
  edit->repaint();
  Ready = ready;
}

void TTableCouleur::Enable(int id, bool on) {
  if (QWidget* c = Control(id)) c->setEnabled(on);
}

void TTableCouleur::ShowSwatch(const CLR& colour) {
  if (swatch_) swatch_->SetColor(colour);
}

void TTableCouleur::PositionEdited() {
  if (!map_) return;
  const float p = ReadPosition();
  ShowSwatch(KeyColourAt(*map_, static_cast<int>(p)));
  // During a drag only the swatch follows. DragTo sets the delete button itself, and the button
  // hears of the change once, from LButtonUp.
  if (dragged_ >= 0) return;
  const ColourKeyButtons b = ColourKeyButtonsAt(*map_, p);
  Enable(kIdDeleteKeyColor, b.remove);
  Enable(kIdNewKeyColor, b.add);
  Changed();
}

void TTableCouleur::Changed() {
  if (button_) button_->EditorChanged();
}

bool TTableCouleur::RunChooser(CLR& colour) {
  // ChooserOpen tells others that the colour dialog is running; the flag covers exactly the time
  // of that call, whether it ends in a choice or a cancel.
  chooserOpen_ = true;
  const bool chosen = ChooseColorDialog(Widget(), colour);
  chooserOpen_ = false;
  return chosen;
}

// ---- commands ----

void TTableCouleur::EvCommand(int id, int code, QWidget* control) {
  // Id 0 with code 0 and no control is a request to redraw the band from the map, with no edit
  // behind it.
  if (id == 0 && code == 0 && !control) {
    DrawColorMap();
    return;
  }
  if (code == kNotifyChanged && (id == kIdRuler || id == kIdBand || id == kIdSwatch || id == kIdStrip)) {
    EvPictureDoubleClick();
    return;
  }
  if (id == kIdPosition && code == kEnChange) {
    if (Ready) PositionEdited();
    return;
  }
  // The handlers below use the map without testing it, so without one the click goes on to the
  // base class.
  if (code == kBnClicked && map_) {
    switch (id) {
      case kIdNew: CmNew(); return;
      case kIdLoad: CmLoad(); return;
      case kIdSave: CmSave(); return;
      case kIdNewKeyColor: CmNewKeyColor(); return;
      case kIdDeleteKeyColor: CmDeleteKeyColor(); return;
      default: break;
    }
  }
  TDialogKorAModal::EvCommand(id, code, control);
}

void TTableCouleur::CmCancel() {
  if (map_) {
    // The comparison has to come before the copy, or the maps would always be equal. Edits that
    // were undone by hand count as no difference, and then the button is not told.
    const bool differed = !(*map_ == backup_);
    *map_ = backup_;
    if (differed && button_) {
      button_->DrawColorMap();
      button_->EditorChanged();
    }
  }
  TDialogKorAModal::CmCancel();
}

void TTableCouleur::EvClose() {
  Ready = 0;
  // Told first: the button no longer counts this editor as open.
  if (button_) button_->EditorClosed();
  TDialogKorAModal::EvClose();
}

void TTableCouleur::CmNew() {
  // Flush leaves no key, so one is added at the end at once: it becomes the lock, and the whole
  // band turns grey.
  map_->Flush();
  VALCLR key;
  key.position = kEnd;
  key.colour = kGrey;
  map_->Add(key);
  ShowSwatch(kGrey);
  DrawColorMap();
  PlaceKeyMarkers();
  Changed();
}

void TTableCouleur::CmLoad() {
  std::string chosen;
  {
    // The browser is closed and destroyed before the file is read, so a message box from LoadFile
    // does not come up over it.
    TBrowser browser(KindTable()[kColourMapKind], TImageTableDeCouleurs::kPreviewWidth,
                     TImageTableDeCouleurs::kPreviewHeight, chosen, this);
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

bool TTableCouleur::LoadFile(const std::string& path) {
  if (!map_ || !ReadColorMapPath(path, *map_)) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  DrawColorMap();
  PlaceKeyMarkers();
  Changed();
  return true;
}

void TTableCouleur::CmSave() { SaveColorMapDialog(this, *map_); }

void TTableCouleur::CmNewKeyColor() {
  // The position is read once, before the chooser runs, so the start colour, the new key and the
  // button states all belong to the same place.
  const float p = ReadPosition();
  current_ = KeyColourAt(*map_, static_cast<int>(p));
  // A copy goes to the chooser, so current_ is not overwritten by the choice.
  CLR chosen = current_;
  if (!RunChooser(chosen)) return;
  ShowSwatch(chosen);
  if (!AddKeyColor(*map_, geometry_, p, chosen)) {
    // Its marker would sit on a neighbour's.
    CurrentUiContext().Beep();
    return;
  }
  Changed();
  DrawColorMap();
  PlaceKeyMarkers();
  const ColourKeyButtons b = ColourKeyButtonsAt(*map_, p);
  Enable(kIdDeleteKeyColor, b.remove);
  Enable(kIdNewKeyColor, b.add);
  Widget()->update();
}

void TTableCouleur::CmDeleteKeyColor() {
  const float p = ReadPosition();
  // A refusal, as when the position is on the lock, leaves the map, the buttons and the dialog as
  // they were.
  if (!DeleteKeyColor(*map_, p)) return;
  DrawColorMap();
  PlaceKeyMarkers();
  Enable(kIdDeleteKeyColor, false);
  Enable(kIdNewKeyColor, ColourKeyButtonsAt(*map_, p).add);
  Changed();
}

void TTableCouleur::EvPictureDoubleClick() {
  if (!map_) return;
  Changed();
  // The release that ends the double click then finds nothing pressed, so LButtonUp does not open
  // a second chooser for the swatch.
  pressed_ = false;
  const float p = ReadPosition();
  // The double click works at the field's position, not at the mouse. With keys at 0, 2500, 5000,
  // 7500 and 10000, 0.50 recolours key 2, while 0.60 inserts position 6000 as key 3.
  const int k = KeyInsertIndex(*map_, p);
  const DoubleClickAction action = DoubleClickAt(*map_, geometry_, p);
  // With no pixel of its own, a new key would pass its neighbour in a drag.
  if (action == DoubleClickAction::None) return;
  CLR kc = KeyColourAt(*map_, static_cast<int>(p));
  const bool chosen = RunChooser(kc);
  if (action == DoubleClickAction::Insert) {
    if (!chosen || !AddKeyColor(*map_, geometry_, p, kc)) return;
    Changed();
  } else if (chosen) {
    (*map_)[k].colour = kc;
  }
  Changed();
  ShowSwatch(kc);
  DrawColorMap();
  PlaceKeyMarkers();
  const ColourKeyButtons b = ColourKeyButtonsAt(*map_, p);
  Enable(kIdDeleteKeyColor, b.remove);
  Enable(kIdNewKeyColor, b.add);
}

// ---- the mouse ----

void TTableCouleur::EvMouse(int message, int id, QPoint point) {
  if (!map_ || !HasWindow()) return;
  switch (message) {
    case TAffichageImageNotify::kLeftButtonDown: LButtonDown(id, point); break;
    case TAffichageImageNotify::kMouseMove:
      // A drag goes on whichever control the move came from and uses only x. Without one, a move
      // reads out colours only on the band after a press there or on the swatch.
      if (dragged_ >= 0)
        DragTo(point.x());
      else if (pressed_ && id == kIdBand)
        ReadOutAtPoint(point);
      break;
    case TAffichageImageNotify::kLeftButtonUp: LButtonUp(id, point); break;
    default: break;
  }
}

void TTableCouleur::LButtonDown(int id, QPoint point) {
  dragged_ = -1;
  if (id == kIdBand || (swatch_ && swatch_->geometry().contains(point))) {
    pressed_ = true;
    return;
  }
  const int s = geometry_.size;
  // Markers can overlap, and the first hit wins, so the key with the lower index is taken where
  // two share a pixel.
  for (int i = 0; i < static_cast<int>(markers_.size()); ++i) {
    if (!QRect(markers_[static_cast<std::size_t>(i)], geometry_.top, s, s).contains(point)) continue;
    pressed_ = true;
    dragged_ = i;
    strip_->update();
    const int x = (*map_)[i].position;
    // Set as not typed, so PositionEdited does not run: a press is no edit, and the buttons and
    // the swatch are set here for the held key.
    SetField(FieldText(x * 0.0001), false);
    Enable(kIdDeleteKeyColor, !IsLockedKey(*map_, i) && x < kEnd);
    Enable(kIdNewKeyColor, false);
    ShowSwatch(KeyColourAt(*map_, x));
    return;
  }
  pressed_ = false;
}

void TTableCouleur::ReadOutAtPoint(QPoint point) {
  // In the band's inner rectangle, as the map is drawn.
  const QRect area = band_->GetPictureRect();
  // The 3 is the band's inner margin, taken off x before it is divided by the inner width. As
  // typed text it goes through PositionEdited, which updates the swatch and buttons.
  SetField(FieldText(BandReadOut(band_->mapFromParent(point).x(), 3, area.width())), true);
}

void TTableCouleur::DragTo(int x) {
  const int i = dragged_;
  // The lock can be held but not moved; its position and colour are shown again and the map stays
  // untouched.
  if (IsLockedKey(*map_, i)) {
    const int at = (*map_)[i].position;
    SetField(at >= kEnd ? kLastPositionText : FieldText(at * 0.0001), false);
    ShowSwatch(KeyColourAt(*map_, at));
    Enable(kIdDeleteKeyColor, false);
    return;
  }
  DragStep step;
  // On false neither the marker nor the key moves, and the display is still brought up to date. On
  // true both change together, which keeps the strip and the map in step.
  if (DragColourKey(geometry_, markers_, i, x, step)) {
    markers_[static_cast<std::size_t>(i)] = step.marker;
    (*map_)[i].position = static_cast<std::int16_t>(step.value);
  }
  DrawColorMap();
  // repaint draws at once, so the band keeps up with a fast drag; update would wait for the event
  // loop.
  band_->repaint();
  SetField(FieldText((*map_)[i].position * 0.0001), true);
  Enable(kIdDeleteKeyColor, true);
  strip_->repaint();
}

void TTableCouleur::LButtonUp(int id, QPoint point) {
  if (dragged_ >= 0) {
    const int i = dragged_;
    // The last step needs dragged_, so it comes before the reset. PlaceKeyMarkers then computes
    // the markers anew from the stored positions.
    if (!IsLockedKey(*map_, i)) DragTo(point.x());
    dragged_ = -1;
    pressed_ = false;
    DrawColorMap();
    const int x = (*map_)[i].position;
    SetField(FieldText(x * 0.0001), false);
    Enable(kIdDeleteKeyColor, !IsLockedKey(*map_, i) && x < kEnd);
    Enable(kIdNewKeyColor, false);
    PlaceKeyMarkers();
    Changed();
    return;
  }
  if (id == kIdRuler || id == kIdBand || id == kIdStrip) {
    ReadOutAtPoint(point);
    pressed_ = false;
    Changed();
    return;
  }
  // The swatch counts as clicked only when the press began a hold and the release is still inside
  // it.
  if (id != kIdSwatch || !pressed_ || !swatch_ || !swatch_->geometry().contains(point)) return;
  Changed();
  pressed_ = false;
  // A key near the position is enough: with a key at 2500, a field of 0.2549 finds it, while 0.40
  // finds none.
  const int k = FindKeyColor(*map_, static_cast<int>(ReadPosition()));
  // No key at the position: there is none to recolour.
  if (k < 0) return;
  CLR colour = (*map_)[k].colour;
  if (!RunChooser(colour)) return;
  (*map_)[k].colour = colour;
  Changed();
  ShowSwatch(colour);
  DrawColorMap();
}
