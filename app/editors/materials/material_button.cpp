/*
 * Gives a material picture its menu, clipboard and file commands and an editor of its own. Menu
 * choices come in through SendCommand, which splits an id into a node of the material's tree and a
 * command for it. Paste and load read into a fresh material, close the editor and then overwrite
 * the node in place, so pointers to that node stay valid. Changes mark previewRows, start the
 * preview's render and notify the parent window. The editor object is kept after its window
 * closes, so editorOpen_, not editor_, tells whether it is showing.
 */
#include "app/editors/materials/material_button.h"

#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <thread>

#include "app/browser/browser.h"
#include "app/editors/materials/material_button_parent.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_files.h"
#include "app/platform/clipboard.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/platform/window.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "engine/materials/texture.h"

namespace {

// The index in KindTable of the entry handed to the browser when loading.
constexpr int kMaterialKind = 2;

void AddItems(QMenu& menu, const std::vector<MaterialMenuItem>& items, const std::function<void(int)>& send) {
  for (const MaterialMenuItem& item : items) {
    // A submenu is tested for first, then an empty text, which means a separator; what remains is
    // a command.
    if (!item.submenu.empty()) {
      QMenu* sub = menu.addMenu(MenuText(item.text.c_str()));
      sub->setEnabled(item.enabled);
      AddItems(*sub, item.submenu, send);
    } else if (item.text.empty()) {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(MenuText(item.text.c_str()));
      action->setData(item.id);
      SetItemHint(action, MaterialHintId(item.id));
      action->setEnabled(item.enabled);
      const int id = item.id;
      // Captures copies, since the list of items may be gone by the time the user picks one. The
      // menu as context ends the connection with it.
      QObject::connect(action, &QAction::triggered, &menu, [send, id] { send(id); });
    }
  }
}

// A static inside the function is built at the first call, so a hook can be installed at any point
// of the program's start.
std::function<void()>& UndoHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<bool(const Texture*)>& InSceneTest() {
  static std::function<bool(const Texture*)> test;
  return test;
}

}  // namespace

void SetMaterialEditUndo(std::function<void()> hook) { UndoHook() = std::move(hook); }
void SetMaterialInScene(std::function<bool(const Texture*)> test) { InSceneTest() = std::move(test); }

TBoutonTexture::TBoutonTexture(Texture* material, int resourceId, const char* title, TWindow* parent)
    : TImageTexture(material, resourceId, title, parent, kButton) {}

// The editor's window goes with the editor, nobody told.
TBoutonTexture::~TBoutonTexture() { editorOpen_ = false; }

// Does nothing when no editor is open, so callers need not check. The editor object stays for
// EditMaterial to use again.
void TBoutonTexture::CloseEditor() {
  if (editorOpen_ && editor_) editor_->EvClose();
  editorOpen_ = false;
}

void TBoutonTexture::SetTexture(Texture* material) {
  if (!material) {
    // The old material may be going: the render stops and nothing paints it.
    TImageTexture::SetTexture(nullptr);
    CloseEditor();
    return;
  }
  // Worked out before the base class takes the new material, while GetTexture still gives the old
  // one. Setting the same material again leaves the editor alone.
  const bool follow = editorOpen_ && editor_ && material != GetTexture();
  TImageTexture::SetTexture(material);
  if (!follow) return;
  // Looks for the same position in the new tree: an editor open on node 2 moves to the new
  // material's node 2, or closes if that material has none.
  if (Texture* node = FindSubMaterial(subIndex_, 0, material, false)) {
    editor_->SetMaterial(node);
    editor_->UpdateControls();
  } else {
    CloseEditor();
  }
}

void TBoutonTexture::EditorClosed() {
  // Cleared before the parent is told, so a parent asking EditorOpen() in its handler gets false.
  editorOpen_ = false;
  PaintPreview();
  StartPreview();
  NotifyParent(Id(), kChangeNotice, this);
}

void TBoutonTexture::EditorChanged() {
  if (Texture* material = GetTexture()) material->previewRows = Texture::kPreviewSize;
  StartPreview();
  NotifyParent(0, 0, nullptr);
}

bool TBoutonTexture::OwnsWindow(const QWidget* widget) const {
  if (!widget) return false;
  if (widget == this) return true;
  return editorOpen_ && editor_ && editor_->OwnsWindow(widget);
}

bool TBoutonTexture::DataDropped(MemoryBlock& block) {
  const bool taken = TImageTexture::DataDropped(block);
  // Closed whether or not the base class took the data.
  CloseEditor();
  return taken;
}

void RefreshMaterialPreviews(TBoutonTexture* button, const Texture* changed) {
  if (!button || !changed || !button->GetTexture()) return;
  if (InSceneTest() && !InSceneTest()(button->GetTexture())) return;
  // Compares materials by value, not by address, so equal copies held by other pictures are
  // repainted too.
  if (*changed == *button->GetTexture()) button->PaintPreview();
  TTexture* editor = button->Editor();
  if (!button->EditorOpen() || !editor || !editor->HasWindow()) return;
  if (*changed == *editor->Edited()) editor->MainPicture()->PaintPreview();
  // Trials are numbered from 1, so the last one is TrialCount() itself.
  for (int k = 1; k <= editor->TrialCount(); ++k)
    if (*changed == editor->Trial(k)) editor->Thumbnail(k)->PaintPreview();
  // The descent ends at buttons without an open editor, through the return above.
  for (TBoutonTexture* nested : editor->NestedMaterialButtons()) RefreshMaterialPreviews(nested, changed);
}

std::unique_ptr<QMenu> TBoutonTexture::MakeMaterialMenu() {
  Texture* material = GetTexture();
  if (!material) return nullptr;
  auto menu = std::make_unique<QMenu>();
  AddItems(*menu, BuildMaterialMenu(*material, ClipboardHas(KorFormat::Material)),
           [this](int id) { SendCommand(id); });
  return menu;
}

bool TBoutonTexture::SendCommand(int id) {
  if (id == 0) {
    EditorChanged();
    return true;
  }
  int node = 0, command = 0;
  // Ids step by 100 for each node: 1204 is paste (1004) into node 2, and 1400 is edit (1000) of
  // node 4. Ids that do not decode go to the base class.
  if (!DecodeMaterialCommand(id, node, command)) return TImageTexture::SendCommand(id);
  Texture* target = FindSubMaterial(node, 0, GetTexture(), false);
  switch (command) {
    case kEditMaterial: EditMaterial(target); return true;
    case kCopyMaterial: CmCopy(node); return true;
    case kPasteMaterial: CmPaste(node); return true;
    case kLoadMaterial: CmLoadMaterial(node); return true;
    case kSaveMaterial: CmSaveMaterial(); return true;
    case kMaterialHelp: return TImageTexture::SendCommand(kCmHelp);
    default: return false;
  }
}

void TBoutonTexture::CmLoadMaterial(int node) {
  if (!GetTexture()) return;
  std::string chosen;
  bool ok = false;
  {
    // The inner block destroys the browser before the chosen file is read.
    TBrowser browser(KindTable()[kMaterialKind], 100, 100, chosen, ParentWindow());
    ok = browser.Execute() == kIdOk && !chosen.empty();
  }
  if (ok) LoadFile(node, chosen);
  StartPreview();
}

bool TBoutonTexture::LoadFile(int node, const std::string& chosen) {
  Texture* material = GetTexture();
  Texture* target = FindSubMaterial(node, 0, material, false);
  if (!target) return false;
  // Into a fresh material first: a file that does not read whole leaves the
  // target as it was.
  Texture read;
  const bool done =
      ReadKindFile(chosen, [&](TDataStream& stream) { return ReadMaterialFile(read, stream, nullptr, nullptr); });
  // Closed before the node is overwritten, so no editor stays open on values that are being
  // replaced; this happens for an unreadable file too.
  CloseEditor();
  if (done) {
    *target = read;
    PaintPreview();
  } else {
    MessageBoxResArg(kUnreadableMaterialFile, chosen.c_str(), kMbOk | kMbIconError);
  }
  NotifyParent(0, 0, nullptr);
  // A sub-material shows in the picture of the whole material, so that preview must be rendered
  // again as well.
  if (node != 0) material->previewRows = Texture::kPreviewSize;
  return done;
}

void TBoutonTexture::CmSaveMaterial() {
  Texture* material = GetTexture();
  if (!material) return;
  // The file takes a complete preview: while the thread renders, its blocks
  // arrive as posted calls, which a loop of our own takes (PumpEvents would
  // hold them back), the user's input left waiting.
  QEventLoop loop;
  // Ends when no rows are left or when the thread has stopped, so a render that ends early cannot
  // hold the save for ever.
  while (material->previewRows != 0 && Preview().ThreadRunning()) {
    loop.processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::yield();
  }
  // One more pass takes blocks posted between the last check and the thread's end.
  loop.processEvents(QEventLoop::ExcludeUserInputEvents);
  SaveMaterialDialog(ParentWindow(), *material);
}

void TBoutonTexture::EditMaterial(Texture* target) {
  if (auto* host = dynamic_cast<MaterialButtonParent*>(ParentWindow())) {
    // The host hears of the edit first and may then answer that this button is not in use, which
    // cancels it.
    host->BeforeEdit(*this);
    if (!host->ButtonInUse(*this)) return;
  }
  if (editorOpen_) {
    CloseEditor();
    // Paints at once, not at the next pass of events, so the parent is redrawn before another
    // editor opens.
    if (TWindow* parent = ParentWindow(); parent && parent->HasWindow()) parent->Widget()->repaint();
  }
  // Finds the target's place in the tree. The index is kept rather than the pointer, so SetTexture
  // can find the same node in another material. A null target or one outside the tree opens
  // nothing.
  const int index = SubMaterialIndex(0, target, GetTexture());
  if (!target || index < 0) return;
  subIndex_ = index;
  if (editor_) {
    editor_->SetMaterial(FindSubMaterial(subIndex_, 0, GetTexture(), false));
  } else {
    editor_ = std::make_unique<TTexture>(target, Title(), this);
  }
  // Runs once the target is known to be valid but before the window exists, so it sees the scene
  // before any edit made there.
  if (UndoHook()) UndoHook()();
  if (editor_->Create()) editorOpen_ = true;
}

void TBoutonTexture::Refresh() {
  if (Texture* material = GetTexture()) material->previewRows = Texture::kPreviewSize;
  StartPreview();
  if (editorOpen_ && editor_) editor_->UpdateControls();
}

void TBoutonTexture::CmCopy(int node) {
  Texture* target = FindSubMaterial(node, 0, GetTexture(), false);
  if (!target) return;
  TDataStream stream;
  stream.CreateMemory();
  if (!stream.IsAttached() || !WriteMaterialFile(*target, stream, nullptr, 20)) return;
  // The position after writing is the number of bytes written; it is read before TakeBlock takes
  // the memory from the stream, and only that many go to the clipboard.
  const std::int32_t size = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  if (!block) return;
  // Must live until the clipboard has been filled, as bytes points into the locked block.
  BlockLock lock(*block);
  const auto* bytes = lock.As<const std::uint8_t>();
  PutOnClipboard(KorFormat::Material, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size)));
}

void TBoutonTexture::CmPaste(int node) {
  Texture* material = GetTexture();
  if (!material || !FindSubMaterial(node, 0, material, false)) return;
  const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::Material);
  if (!block) return;
  // Into a fresh material first: a block that does not read whole leaves
  // the target as it was.
  Texture read;
  TDataStream stream;
  stream.AttachMemory(block.get());
  if (!ReadMaterialFile(read, stream, nullptr, nullptr)) return;
  CloseEditor();
  // Looked up again after the editor has closed instead of being kept from the check above.
  Texture* target = FindSubMaterial(node, 0, material, true);
  *target = read;
  target->previewRows = Texture::kPreviewSize;
  // For node 0 this is the same material as target. Pasting into node 2 marks that node and the
  // whole material, and leaves node 1's finished preview as it is.
  material->previewRows = Texture::kPreviewSize;
  PaintPreview();
  NotifyParent(0, 0, nullptr);
  StartPreview();
}

bool TBoutonTexture::BlockRendered(const MaterialPreviewBlock& block) {
  if (!TImageTexture::BlockRendered(block)) return false;
  if (editorOpen_ && editor_ && editor_->HasWindow() && editor_->MainPicture()) {
    editor_->MainPicture()->PaintPreview();
    // Draws the editor's picture immediately, so it grows block by block during the render.
    editor_->MainPicture()->repaint();
  }
  NotifyParent(0, kBlockNotice, this);
  return true;
}

void TBoutonTexture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A host that does not have this button in use gets no menu; without such a host the menu
    // always opens.
    if (auto* host = dynamic_cast<MaterialButtonParent*>(ParentWindow()); host && !host->ButtonInUse(*this)) return;
    ShowPopup(MakeMaterialMenu(), event->globalPosition().toPoint());
    return;
  }
  // Shift or Ctrl with the left button only notes the edit here; it starts on release, after the
  // click has been handled.
  editOnRelease_ = event->button() == Qt::LeftButton &&
                   (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  TImageTexture::mousePressEvent(event);
}

void TBoutonTexture::mouseReleaseEvent(QMouseEvent* event) {
  const bool edit = editOnRelease_ && event->button() == Qt::LeftButton;
  // Cleared before the base class handles the release, so whatever the click sets off finds no
  // edit pending, and one press gives at most one edit.
  editOnRelease_ = false;
  TImageTexture::mouseReleaseEvent(event);
  if (edit) SendCommand(kEditMaterial);
}

void TBoutonTexture::mouseDoubleClickEvent(QMouseEvent* event) {
  TImageTexture::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) EditMaterial(GetTexture());
}
