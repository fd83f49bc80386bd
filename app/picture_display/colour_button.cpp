/*
 * Paints a colour that belongs to the caller and lets the user change it in place through the
 * colour chooser or the clipboard. The swatch keeps just a pointer, so edits write straight
 * through it and then ask for a repaint. Menu choices return through SendCommand, which looks the
 * id up in kTable, while a left double click calls EditColor directly; the two routes therefore
 * send the parent different messages. Copy and paste share one byte layout: blue, green, red.
 */
#include "app/picture_display/colour_button.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <cstdint>

#include "app/platform/answerer.h"
#include "app/platform/clipboard.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/help.h"
#include "app/platform/menu.h"
#include "app/platform/window.h"

bool ChooseColorDialog(QWidget* owner, CLR& colour) {
  ColourRequest request;
  request.caption = "Select color";
  // Packs the colour as 0x00bbggrr: blue 0x10, green 0x20 and red 0x30 give 0x00102030. The
  // chooser's answer is unpacked from the same layout.
  request.initial = std::uint32_t{colour.r} | std::uint32_t{colour.g} << 8 | std::uint32_t{colour.b} << 16;
  // Fresh custom colours each time: nothing is remembered between calls.
  request.custom.fill(0x00ffffff);
  const std::optional<std::uint32_t> chosen = ChooseColour(request, owner);
  if (!chosen) return false;
  colour.r = static_cast<std::uint8_t>(*chosen & 0xff);
  colour.g = static_cast<std::uint8_t>(*chosen >> 8 & 0xff);
  colour.b = static_cast<std::uint8_t>(*chosen >> 16 & 0xff);
  return true;
}

TAffichageCouleur::TAffichageCouleur(int resourceId, CLR* colour, TWindow* parent)
    : TFen(resourceId, parent), colour_(colour) {}

void TAffichageCouleur::SetColor(const CLR& colour) {
  *colour_ = colour;
  update();
}

void TAffichageCouleur::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  EvPaint(painter);
}

void TAffichageCouleur::EvPaint(QPainter& painter) {
  // No background of its own: between the frame's strokes the parent shows.
  const int w = width(), h = height();
  // The far corner is exclusive: in a 60 by 28 control the fill covers x 3 to 56 and y 3 to 24.
  GdiFillRect(painter, 3, 3, w - 3, h - 3, QColor(colour_->r, colour_->g, colour_->b));
  DrawSunkenFrame(painter, 0, 0, w, h);
}

// An id offered in MakePopupMenu needs its entry here, or choosing it does nothing.
const ResponseTable<TBoutonCouleur> TBoutonCouleur::kTable = {
    ResponseTable<TBoutonCouleur>::Command(kCmEditColor, &TBoutonCouleur::CmEditColor),
    ResponseTable<TBoutonCouleur>::Command(kCmCopyColor, &TBoutonCouleur::CmCopyColor),
    ResponseTable<TBoutonCouleur>::Command(kCmPasteColor, &TBoutonCouleur::CmPasteColor),
    ResponseTable<TBoutonCouleur>::Command(kCmHelp, &TBoutonCouleur::CmHelp),
};

TBoutonCouleur::TBoutonCouleur(int resourceId, CLR* colour, TWindow* parent) : TAffichageCouleur(resourceId, colour, parent) {
  // The right button opens the button's own menu, never one of its dialog.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

bool TBoutonCouleur::SendCommand(int id) {
  CommandCall call = kTable.Find(this, id, 0);
  if (call) call();
  // Tells whether the id has a handler, not whether it changed anything: a refused paste still
  // answers true.
  return static_cast<bool>(call);
}

std::unique_ptr<QMenu> TBoutonCouleur::MakePopupMenu() {
  auto menu = std::make_unique<QMenu>();
  // Asked once, as the menu is built. Only the format is checked here; CmPasteColor checks the
  // length.
  const bool pasteable = ClipboardHas(KorFormat::Color);
  static constexpr PopupItem kItems[] = {{kCmEditColor, "&Edit color"}, {0, nullptr},          {kCmCopyColor, "&Copy color"},
                                         {kCmPasteColor, "&Paste color"}, {0, nullptr},        {kCmHelp, "&Help"}};
  AddPopupItems(
      *menu, kItems, this, [&](int id) { return id != kCmPasteColor || pasteable; },
      [this](int id) { SendCommand(id); });
  return menu;
}

void TBoutonCouleur::mousePressEvent(QMouseEvent* event) {
  TAffichageCouleur::mousePressEvent(event);
  if (event->button() != Qt::RightButton) return;
  // Not modal: nothing waits for the menu; its chosen item comes back as a
  // command.
  QMenu* menu = MakePopupMenu().release();
  // The flags are passed on because setParent alone would clear them and embed the menu in the
  // button as a plain child. With the button as parent, the menu cannot outlive the object its
  // items call.
  menu->setParent(this, menu->windowFlags());
  // Deletion is put off to the event loop, since the menu is still at work when it hides and the
  // chosen action may yet have to fire.
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(event->globalPosition().toPoint());
  event->accept();
}

void TBoutonCouleur::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  EditColor();
}

void TBoutonCouleur::EditColor() {
  ChooseColorDialog(this, Colour());
  update();
  if (TWindow* parent = ParentWindow()) parent->SendCommand(0, 0);
}

void TBoutonCouleur::NotifyChanged() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(Id(), kNotifyChanged, this);
}

void TBoutonCouleur::CmEditColor() {
  EditColor();
  NotifyChanged();
}

void TBoutonCouleur::CmCopyColor() {
  const CLR& c = Colour();
  const std::array<std::uint8_t, 3> bytes = {c.b, c.g, c.r};
  PutOnClipboard(KorFormat::Color, bytes);
}

void TBoutonCouleur::CmPasteColor() {
  // Shorter data is no colour: nothing changes and the parent hears nothing.
  const std::unique_ptr<MemoryBlock> data = ReadClipboard(KorFormat::Color);
  if (!data || data->Size() < 3) return;
  {
    // Scoped so that the lock ends before the parent is told. Bytes past the third are ignored.
    BlockLock lock(*data);
    const auto* bytes = lock.As<const std::uint8_t>();
    Colour() = CLR{bytes[0], bytes[1], bytes[2]};
  }
  update();
  NotifyChanged();
}

void TBoutonCouleur::CmHelp() { OpenHelp(kHelpContext); }
