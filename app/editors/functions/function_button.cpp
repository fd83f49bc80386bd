/*
 * Gives a rendered function picture the commands to edit, copy, paste, load and save its function.
 * A change to the function starts a background render, whose blocks come back through
 * BlockRendered and are passed on to the main picture of an open editor. The function's
 * previewRows counts the rows still to render, from 100 down to 0, and CmSave waits for 0 before
 * it saves. editor_ may hold a closed editor, so the code that touches its windows asks
 * editorOpen_ as well.
 */
#include "app/editors/functions/function_button.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <thread>

#include "app/browser/browser.h"
#include "app/editors/functions/function_editor.h"
#include "app/platform/key_state.h"
#include "app/editors/functions/function_files.h"
#include "app/platform/clipboard.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/platform/window.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"

namespace {
constexpr int kFunctionKind = 3;
}

TBoutonFonction3D::TBoutonFonction3D(Fonction3D* function, int resourceId, const char* title, TWindow* parent)
    : TImageFonction3D(function, resourceId, title, parent, 0) {}

TBoutonFonction3D::~TBoutonFonction3D() {
  // The editor was given a pointer to this button; the link is cut before the editor is destroyed,
  // so its teardown cannot call back into a button that is going away.
  if (editor_) editor_->ForgetButton();
  editor_.reset();
}

void TBoutonFonction3D::SetFonction(Fonction3D* function) {
  // Compares pointers only: a function changed in place must be announced through FunctionEdited
  // instead.
  if (function == GetFonction()) return;
  // Even a closed editor is rebound, so that it does not keep a pointer to the former function;
  // only an open one is refreshed below.
  if (editor_) editor_->SetFonction(function);
  TImageFonction3D::SetFonction(function);
  if (editorOpen_ && editor_) editor_->RefreshAll();
  // Marks all 100 rows as still to render, so nothing left from an earlier render counts as
  // finished.
  if (function) function->previewRows = 100;
  StartPreview();
}

void TBoutonFonction3D::CmEdit() {
  if (editorOpen_ || !GetFonction()) return;
  // The old editor is destroyed before the new one is built, so the two never work on the function
  // and the shared picture together.
  editor_.reset();
  editor_ = std::make_unique<TFonction>(ParentWindow(), GetFonction(), Title(), PictureDib(), this);
  // If the window cannot be made, the flag stays false and the next Edit replaces the unused
  // object.
  if (editor_->Create()) editorOpen_ = true;
}

void TBoutonFonction3D::EditorClosed() {
  // Must come before PaintPreview, which would otherwise refresh the editor that is just closing.
  editorOpen_ = false;
  if (editor_ && editor_->MainPicture()) PictureDib() = editor_->MainPicture()->PictureDib();
  PaintPreview();
}

void TBoutonFonction3D::CloseEditor() {
  if (editorOpen_ && editor_) editor_->EvClose();
}

// Looks for the button among the widget's parents first. Only with an open editor is the question
// passed on, since the editor knows its own further windows.
bool TBoutonFonction3D::BelongsToEditor(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == this) return true;
  if (!GetFonction() || !editorOpen_ || !editor_) return false;
  return editor_->BelongsToEditor(widget);
}

void TBoutonFonction3D::PaintPreview() {
  TImageFonction3D::PaintPreview();
  // A block only shows itself: the editor's fields stay as the user types them.
  if (editorOpen_ && editor_ && !inBlock_) editor_->RefreshAll();
}

bool TBoutonFonction3D::BlockRendered(const FunctionPreviewBlock& block) {
  // While this is set, PaintPreview skips the editor's RefreshAll; a refresh for each block would
  // overwrite fields the user is typing in.
  inBlock_ = true;
  const bool taken = TImageFonction3D::BlockRendered(block);
  inBlock_ = false;
  // A block the base class turns down has not changed the picture, so there is nothing to hand to
  // the editor.
  if (!taken) return false;
  if (editorOpen_ && editor_ && editor_->MainPicture()) {
    editor_->MainPicture()->PictureDib() = PictureDib();
    // The qualified call runs the base painting directly and bypasses any override, so the
    // editor's picture is painted without setting off a wider refresh.
    editor_->MainPicture()->TImageFonction3D::PaintPreview();
  }
  return true;
}

bool TBoutonFonction3D::DataDropped(MemoryBlock& block) {
  const bool used = TImageFonction3D::DataDropped(block);
  // Closed whether or not the bytes read.
  CloseEditor();
  return used;
}

void TBoutonFonction3D::TimerTick() { StartPreview(); }

std::unique_ptr<QMenu> TBoutonFonction3D::MakePopupMenu() {
  auto menu = std::make_unique<QMenu>();
  const bool pasteable = ClipboardHas(KorFormat::Function);
  static constexpr PopupItem kItems[] = {{kCmEdit, "&Edit function"}, {0, nullptr},
                                         {kCmCopy, "&Copy function"}, {kCmPaste, "&Paste function"},
                                         {0, nullptr},                {kCmLoad, "&Load function"},
                                         {kCmSave, "&Save function"}, {0, nullptr},
                                         {kCmHelp, "&Help"}};
  AddPopupItems(
      *menu, kItems, this, [&](int id) { return id != kCmPaste || pasteable; },
      [this](int id) { SendCommand(id); });
  return menu;
}

// True for an id the button knows, even when the command had nothing to do, such as Copy without a
// function.
bool TBoutonFonction3D::SendCommand(int id) {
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

void TBoutonFonction3D::CmCopy() {
  const std::vector<std::uint8_t> bytes = FunctionBytes();
  // No bytes means no function to copy, and the clipboard keeps what it had.
  if (!bytes.empty()) PutOnClipboard(KorFormat::Function, bytes);
}

void TBoutonFonction3D::CmPaste() {
  // A block that does not read is no function: nothing changes, nobody is told.
  const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::Function);
  if (!block || !ReadInto(*block)) return;
  CloseEditor();
  NotifyChanged();
  StartPreview();
}

void TBoutonFonction3D::CmLoad() {
  if (!GetFonction()) return;
  std::string chosen;
  {
    TBrowser browser(KindTable()[kFunctionKind], 100, 100, chosen, ParentWindow());
    // Cancel, or OK without a path, ends here with the function untouched.
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

bool TBoutonFonction3D::LoadFile(const std::string& chosen) {
  Fonction3D* function = GetFonction();
  if (!function) return false;
  // Function and picture are both read into locals, so a file that fails halfway leaves the shown
  // ones alone.
  Fonction3D read;
  TDib24 picture(100, 100);
  if (!ReadKindFile(chosen, [&](TDataStream& stream) {
        return ReadFunctionFile(read, stream, &picture, nullptr, nullptr);
      })) {
    MessageBoxResArg(50100, chosen.c_str(), kMbOk | kMbIconError);
    return false;
  }
  PictureDib() = picture;
  *function = read;
  // Set after the assignment, which has just overwritten the count with the one that was read.
  function->previewRows = 100;
  CloseEditor();
  PaintPreview();
  NotifyChanged();
  StartPreview();
  return true;
}

void TBoutonFonction3D::CmSave() {
  Fonction3D* function = GetFonction();
  if (!function) return;
  // Rows are still missing, so the picture is incomplete; saving now would store it half rendered.
  if (function->previewRows != 0) {
    if (!Preview().ThreadRunning()) StartPreview();
    // The blocks arrive as posted calls, which PumpEvents would hold back:
    // a loop of our own takes them, the user's input left waiting.
    TProgres progress(100.0f, "Rendering function");
    QEventLoop loop;
    while (function->previewRows != 0) {
      // Turns rows left into progress: with 30 rows to go the bar stands at 70.
      progress.SetProgress(static_cast<float>(100 - function->previewRows));
      // A render thread that has ended with rows left is started again, otherwise the loop would
      // wait for blocks that never come.
      if (!Preview().ThreadRunning() && function->previewRows != 0) StartPreview();
      // Leaving user input out keeps the user from changing the function or starting another
      // command during the wait.
      loop.processEvents(QEventLoop::ExcludeUserInputEvents);
      // Gives the render thread a chance to run, as this loop does not sleep between rounds.
      std::this_thread::yield();
    }
  }
  SaveFunctionDialog(ParentWindow(), *function, PictureDib());
}

void TBoutonFonction3D::FunctionEdited() {
  // A button without a parent window drops the notice, but the new render starts all the same.
  if (TWindow* parent = ParentWindow()) parent->SendCommand(0, 0, nullptr);
  StartPreview();
}

void TBoutonFonction3D::mousePressEvent(QMouseEvent* event) {
  // The right button is fully handled here: the base class does not see the press, and the menu
  // opens at the cursor's screen position.
  if (event->button() == Qt::RightButton) {
    ShowPopup(MakePopupMenu(), event->globalPosition().toPoint());
    event->accept();
    return;
  }
  TImageFonction3D::mousePressEvent(event);
  // Either source is enough, the modifiers carried by the event or the current key state. The base
  // class has handled the press by now, so a Ctrl or Shift left click does its usual work and then
  // opens the editor.
  const bool editKey = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) || IsKeyDown(Key::Shift) ||
                       IsKeyDown(Key::Ctrl);
  if (event->button() == Qt::LeftButton && editKey) CmEdit();
}

void TBoutonFonction3D::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Goes straight to QWidget, past the picture class, so only a left double click loads a
    // function.
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  CmLoad();
}
