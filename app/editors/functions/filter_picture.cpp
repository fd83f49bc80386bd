/*
 * Draws a filter curve as a picture and adds the button through which dialogs edit, copy, paste,
 * load and save it. Both classes work on a curve they do not own, reached through one pointer. New
 * data from the clipboard, a drop or a file is decoded aside first; only when that succeeds is the
 * curve replaced, the editor closed, the picture redrawn and the parent told, in that order. The
 * button owns its editor, and editorOpen_ says whether that editor is live, since a closed one
 * stays in editor_ for a while.
 */
#include "app/editors/functions/filter_picture.h"

#include <QMenu>
#include <QMouseEvent>

#include "app/browser/browser.h"
#include "app/browser/element_pictures.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/filter_files.h"
#include "app/platform/clipboard.h"
#include "app/platform/help.h"
#include "app/platform/key_state.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/platform/window.h"
#include "app/editors/functions/written_bytes.h"
#include "app/scene/data_stream.h"
#include "app/scene/filter_codec.h"
#include "app/shell/kind_table.h"
#include "app/views/drag_drop.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/filter.h"

namespace {
// Index into the kind table; it has to agree with the kind in kFilters, which the filter file
// dialogs use.
constexpr int kFilterKind = 4;
}

TImageFiltreNumerique::TImageFiltreNumerique(FiltreNumerique* filter, int x, int y, int width, int height,
                                             TWindow* parent, int style)
    : TElementPicture(KorFormat::Filter, x, y, width, height, 0, parent, style), filter_(filter) {
  SetUpPicture();
}

TImageFiltreNumerique::TImageFiltreNumerique(FiltreNumerique* filter, int resourceId, TWindow* parent, int style)
    : TElementPicture(KorFormat::Filter, resourceId, parent, style), filter_(filter) {
  SetUpPicture();
}

// Without a curve the picture stays as it was. The dib is made to the size of the picture area on
// each call, so a resized control gets a curve drawn to fit.
void TImageFiltreNumerique::DrawCurve() {
  if (!filter_) return;
  const QRect area = GetPictureRect();
  TDib24 dib(area.width(), area.height());
  {
    AccesDib24 pixels(dib);
    ::DrawCurve(filter_, pixels.Buffer());
  }
  ShowPicture(dib);
}

// Empty when there is no curve, which CmCopy takes as nothing to put on the clipboard.
std::vector<std::uint8_t> TImageFiltreNumerique::ElementBytes() const {
  if (!filter_) return {};
  return WrittenBytes([&](TDataStream& stream) { return WriteFilter(*filter_, stream); });
}

// Replaces the curve but does not redraw: the paste and drop handlers do that after closing the
// editor.
bool TImageFiltreNumerique::ReadInto(MemoryBlock& block) {
  if (!filter_) return false;
  // Into a fresh curve first: a block that does not read changes nothing.
  FiltreNumerique read;
  TDataStream stream;
  stream.AttachMemory(&block);
  if (!ReadFilter(read, stream)) return false;
  *filter_ = read;
  return true;
}

// ---- the button ----

TBoutonFiltreNumerique::TBoutonFiltreNumerique(FiltreNumerique* filter, int resourceId, const char* title,
                                               TWindow* parent, int style)
    : TImageFiltreNumerique(filter, resourceId, parent, style), title_(title) {}

TBoutonFiltreNumerique::~TBoutonFiltreNumerique() {
  // The editor goes with the button and calls it no more.
  if (editor_) editor_->ForgetButton();
  editor_.reset();
}

void TBoutonFiltreNumerique::Refresh() {
  DrawCurve();
  // Both tests matter: after EditorClosed the pointer is still set although the editor no longer
  // shows anything.
  if (editorOpen_ && editor_) editor_->DrawCurve();
}

void TBoutonFiltreNumerique::SetFiltre(FiltreNumerique* filter) {
  SetFiltrePointer(filter);
  if (editorOpen_ && editor_) editor_->RefreshAll(filter);
}

// Called by the editor itself, so its object must not be freed here; CmEdit or the destructor does
// that later. The flag drops first so that Refresh redraws the button alone.
void TBoutonFiltreNumerique::EditorClosed() {
  editorOpen_ = false;
  Refresh();
}

void TBoutonFiltreNumerique::EditorChanged() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(0, 0, nullptr);
}

void TBoutonFiltreNumerique::CloseEditor() {
  if (editorOpen_ && editor_) editor_->EvClose();
  // Cleared here as well, so the Refresh that callers run next leaves the editor out whatever
  // EvClose did.
  editorOpen_ = false;
}

// Climbs from the widget through its parents until it meets the button or the editor's window. A
// null widget, or one under neither, gives false.
bool TBoutonFiltreNumerique::BelongsToEditor(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == this) return true;
    if (editorOpen_ && editor_ && editor_->HasWindow() && w == editor_->Widget()) return true;
  }
  return false;
}

std::unique_ptr<QMenu> TBoutonFiltreNumerique::MakePopupMenu() {
  auto menu = std::make_unique<QMenu>();
  // The clipboard is asked once, while the menu is built: Paste is greyed if it holds no filter
  // then, and the other commands stay enabled.
  const bool pasteable = ClipboardHas(KorFormat::Filter);
  static constexpr PopupItem kItems[] = {{kCmEdit, "&Edit filter"},    {0, nullptr},
                                         {kCmCopy, "&Copy filter"},    {kCmPaste, "&Paste filter"},
                                         {0, nullptr},                 {kCmLoad, "&Load a filter"},
                                         {kCmSave, "&Save filter"},    {0, nullptr},
                                         {kCmHelp, "Help"}};
  AddPopupItems(
      *menu, kItems, this, [&](int id) { return id != kCmPaste || pasteable; }, [this](int id) { SendCommand(id); });
  return menu;
}

// True means the id is one of the button's commands, not that it did anything: Edit with an editor
// already open also returns true.
bool TBoutonFiltreNumerique::SendCommand(int id) {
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

void TBoutonFiltreNumerique::CmEdit() {
  if (editorOpen_ || !GetFiltre()) return;
  // The editor is made again: the one that closed may still be going.
  editor_ = std::make_unique<TFiltre>(GetFiltre(), title_, ParentWindow(), this);
  // When the window cannot be made, the object is dropped and editorOpen_ stays false, so Edit can
  // be tried again.
  if (!editor_->Create()) {
    editor_.reset();
    return;
  }
  editorOpen_ = true;
}

void TBoutonFiltreNumerique::CmCopy() {
  const std::vector<std::uint8_t> bytes = ElementBytes();
  if (!bytes.empty()) PutOnClipboard(KorFormat::Filter, bytes);
}

void TBoutonFiltreNumerique::CmPaste() {
  // A block that does not read changes nothing, keeps the editor, tells nobody.
  const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::Filter);
  if (!block || !ReadInto(*block)) return;
  CloseEditor();
  Refresh();
  // Told last, so the parent finds the new curve in place and already drawn.
  NotifyPasted();
}

// Takes the same steps as a paste; the result tells the caller whether the block was used.
bool TBoutonFiltreNumerique::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  CloseEditor();
  Refresh();
  NotifyPasted();
  return true;
}

void TBoutonFiltreNumerique::CmLoad() {
  if (!GetFiltre()) return;
  std::string chosen;
  {
    TBrowser browser(KindTable()[kFilterKind], kPreviewWidth, kPreviewHeight, chosen, ParentWindow());
    // The inner scope destroys the browser before LoadFile runs, so an error box from the load
    // does not come up while the browser still exists. An OK without a path counts as a cancel.
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

bool TBoutonFiltreNumerique::LoadFile(const std::string& path) {
  if (!GetFiltre()) return false;
  if (!ReadFilterPath(path, *GetFiltre())) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  CloseEditor();
  Refresh();
  // Used without an editor too: a load sends the parent the same (0, 0) notice as an edit, not the
  // paste notice.
  EditorChanged();
  return true;
}

void TBoutonFiltreNumerique::CmSave() {
  if (GetFiltre()) SaveFilterDialog(ParentWindow(), *GetFiltre());
}

void TBoutonFiltreNumerique::CmHelp() { OpenHelp(kHelpContext); }

void TBoutonFiltreNumerique::Clicked() {
  // Shift or Ctrl at the release or the drag's end: Edit.
  if (IsKeyDown(Key::Shift) || IsKeyDown(Key::Ctrl)) CmEdit();
}
