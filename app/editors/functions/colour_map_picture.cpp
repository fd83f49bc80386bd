/*
 * Shows a colour map as a picture and, as a button, lets the user edit, copy, paste, load and save
 * it. The map stays the caller's: picture, button and editor work on it through one pointer, which
 * may be null but must otherwise stay valid while they use it. Clipboard and drop data pass
 * through ElementBytes and ReadInto. When a paste, drop or load replaces the map, the editor is
 * closed first, then the picture is redrawn, then notice is given.
 */
#include "app/editors/functions/colour_map_picture.h"

#include <QMouseEvent>

#include <QMenu>

#include "app/browser/browser.h"
#include "app/browser/element_pictures.h"
#include "app/editors/functions/colour_map_editor.h"
#include "app/editors/functions/colour_map_files.h"
#include "app/platform/clipboard.h"
#include "app/platform/help.h"
#include "app/platform/key_state.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/shell/kind_table.h"
#include "app/editors/functions/written_bytes.h"
#include "app/platform/window.h"
#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/views/drag_drop.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/dib24.h"

TImageTableDeCouleurs::TImageTableDeCouleurs(TableDeCouleurs* map, int x, int y, int width, int height,
                                             TWindow* parent, int style)
    : TElementPicture(KorFormat::ColorGradation, x, y, width, height, 0, parent, style), map_(map) {
  SetUpPicture();
}

TImageTableDeCouleurs::TImageTableDeCouleurs(TableDeCouleurs* map, int resourceId, TWindow* parent, int style)
    : TElementPicture(KorFormat::ColorGradation, resourceId, parent, style), map_(map) {
  SetUpPicture();
}

TImageTableDeCouleurs::TImageTableDeCouleurs(TableDeCouleurs* map, QRect place, int id, TWindow* parent, int style)
    : TElementPicture(KorFormat::ColorGradation, place.x(), place.y(), place.width(), place.height(), id, parent,
                      style),
      map_(map) {
  SetUpPicture();
}

void TImageTableDeCouleurs::DrawColorMap() {
  if (!map_) return;
  const QRect area = GetPictureRect();
  TDib24 dib(area.width(), area.height());
  {
    // The inner scope ends the pixel access before ShowPicture takes the bitmap.
    AccesDib24 pixels(dib);
    ::DrawColorMap(map_, pixels.Buffer());
  }
  ShowPicture(dib);
}

// An empty result for no map tells CmCopy to leave the clipboard alone.
std::vector<std::uint8_t> TImageTableDeCouleurs::ElementBytes() const {
  if (!map_) return {};
  return WrittenBytes([&](TDataStream& stream) { return WriteColorMap(*map_, stream); });
}

// False means the map is untouched; paste and drop rely on this to leave an open editor as it is.
bool TImageTableDeCouleurs::ReadInto(MemoryBlock& block) {
  if (!map_) return false;
  // Into a fresh map first: a block that does not read changes nothing.
  TableDeCouleurs read;
  TDataStream stream;
  stream.AttachMemory(&block);
  if (!ReadColorMap(read, stream)) return false;
  *map_ = read;
  return true;
}

// ---- the button ----

TBoutonTableDeCouleurs::TBoutonTableDeCouleurs(TableDeCouleurs* map, int resourceId, const char* title,
                                               TWindow* parent, int style)
    : TImageTableDeCouleurs(map, resourceId, parent, style), title_(title) {}

TBoutonTableDeCouleurs::TBoutonTableDeCouleurs(TableDeCouleurs* map, QRect place, int id, const char* title,
                                               TWindow* parent, int style)
    : TImageTableDeCouleurs(map, place, id, parent, style), title_(title) {}

TBoutonTableDeCouleurs::~TBoutonTableDeCouleurs() {
  // The editor goes with the button and calls it no more.
  if (editor_) editor_->ForgetButton();
  editor_.reset();
}

// The editor object can outlast its window, since closing clears editorOpen_ but keeps editor_.
// Both are tested here and in the methods below.
void TBoutonTableDeCouleurs::Refresh() {
  DrawColorMap();
  if (editorOpen_ && editor_) {
    // The map may have changed under the editor: its markers follow too.
    editor_->DrawColorMap();
    editor_->PlaceKeyMarkers();
  }
}

// The pointer is changed before drawing, so the picture shows the new map. An open editor is moved
// to that map, not closed.
void TBoutonTableDeCouleurs::SetTable(TableDeCouleurs* map) {
  SetTablePointer(map);
  DrawColorMap();
  if (editorOpen_ && editor_) editor_->RefreshAll(map);
}

void TBoutonTableDeCouleurs::EditorClosed() {
  // Cleared before Refresh, so that just the button's picture is redrawn and the closing editor is
  // not touched. The object is not destroyed here, as it may still be running the call that led
  // here.
  editorOpen_ = false;
  Refresh();
}

void TBoutonTableDeCouleurs::EditorChanged() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(0, 0, nullptr);
}

void TBoutonTableDeCouleurs::CloseEditor() {
  if (editorOpen_ && editor_) editor_->EvClose();
  // Cleared here as well, so the state is right whether or not EvClose leads to EditorClosed.
  editorOpen_ = false;
}

// While the editor's chooser is open, any widget counts as the editor's, even null. Otherwise the
// parents are climbed until the button or the editor's window is met.
bool TBoutonTableDeCouleurs::BelongsToEditor(const QWidget* widget) const {
  if (editorOpen_ && editor_ && editor_->ChooserOpen()) return true;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == this) return true;
    if (editorOpen_ && editor_ && editor_->HasWindow() && w == editor_->Widget()) return true;
  }
  return false;
}

std::unique_ptr<QMenu> TBoutonTableDeCouleurs::MakePopupMenu() {
  auto menu = std::make_unique<QMenu>();
  // Looked up once, when the menu is made, to enable or grey Paste. CmPaste reads the clipboard
  // again for itself, since the contents may have changed by then.
  const bool pasteable = ClipboardHas(KorFormat::ColorGradation);
  static constexpr PopupItem kItems[] = {{kCmEdit, "&Edit color map"},  {0, nullptr},
                                         {kCmCopy, "&Copy color map"},  {kCmPaste, "&Paste color map"},
                                         {0, nullptr},                  {kCmLoad, "&Load a color map"},
                                         {kCmSave, "&Save color map"},  {0, nullptr},
                                         {kCmHelp, "&Help"}};
  AddPopupItems(
      *menu, kItems, this, [&](int id) { return id != kCmPaste || pasteable; }, [this](int id) { SendCommand(id); });
  return menu;
}

bool TBoutonTableDeCouleurs::SendCommand(int id) {
  switch (id) {
    case kCmEdit: CmEdit(); return true;
    case kCmCopy: CmCopy(); return true;
    case kCmPaste: CmPaste(); return true;
    case kCmLoad: CmLoad(); return true;
    case kCmSave: CmSave(); return true;
    case kCmHelp: CmHelp(); return true;
    default: return false;
  }
}

void TBoutonTableDeCouleurs::CmEdit() {
  // A second Edit while the editor is open does nothing.
  if (editorOpen_ || !GetTable()) return;
  // Made again each time: the one that closed may still be going.
  editor_ = std::make_unique<TTableCouleur>(GetTable(), title_, ParentWindow(), this);
  if (!editor_->Create()) {
    editor_.reset();
    return;
  }
  editorOpen_ = true;
}

void TBoutonTableDeCouleurs::CmCopy() {
  const std::vector<std::uint8_t> bytes = ElementBytes();
  if (!bytes.empty()) PutOnClipboard(KorFormat::ColorGradation, bytes);
}

// Follows a successful ReadInto, from either the clipboard or a drop. Closing comes first, so
// Refresh does not redraw an editor about to go.
void TBoutonTableDeCouleurs::Replaced() {
  CloseEditor();
  Refresh();
  NotifyPasted();
}

void TBoutonTableDeCouleurs::CmPaste() {
  // A block that does not read changes nothing, keeps the editor, tells nobody.
  const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::ColorGradation);
  if (block && ReadInto(*block)) Replaced();
}

bool TBoutonTableDeCouleurs::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  Replaced();
  return true;
}

void TBoutonTableDeCouleurs::CmLoad() {
  if (!GetTable()) return;
  std::string chosen;
  {
    // The inner scope destroys the browser before the file is loaded and before an error box can
    // appear.
    TBrowser browser(KindTable()[5], kPreviewWidth, kPreviewHeight, chosen, ParentWindow());
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

// Reads straight into the shown map: ReadColorMapPath changes it only on success, so a failure can
// return with the editor still open and valid.
bool TBoutonTableDeCouleurs::LoadFile(const std::string& path) {
  if (!GetTable()) return false;
  if (!ReadColorMapPath(path, *GetTable())) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  CloseEditor();
  Refresh();
  // A load reports to the parent as an editor change does, while paste and drop go through
  // NotifyPasted.
  EditorChanged();
  return true;
}

void TBoutonTableDeCouleurs::CmSave() {
  if (GetTable()) SaveColorMapDialog(ParentWindow(), *GetTable());
}

void TBoutonTableDeCouleurs::CmHelp() { OpenHelp(kHelpContext); }

// A plain click, with neither key down, does nothing here.
void TBoutonTableDeCouleurs::Clicked() {
  // Shift or Ctrl at the release or the drag's end: Edit.
  if (IsKeyDown(Key::Shift) || IsKeyDown(Key::Ctrl)) CmEdit();
}
