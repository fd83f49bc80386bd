#pragma once
// The picture of a material: its stored 100 x 100 preview, kept up to date
// by a preview thread of its own (MaterialPreview) and shown block by
// block. It takes materials dropped on it ("KOR_MATERIAL") and drags its
// own. The shown material belongs to the dialog that shows it.
//
// Modes: 0 a button or a browser's preview, 1 a trial thumbnail, 2 the
// editor's main preview (which never renders by itself: its material's
// picture comes from the button that renders the same material).
// Notices to the parent: (id, 0) for a click, (id, 5) after a drop or, from
// a thumbnail, to restore the version it shows; (0, 0, null) after a change.
#include <memory>
#include <vector>

#include "app/editors/functions/preview_poster.h"
#include "app/editors/materials/material_preview.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/window_handle.h"
#include "app/views/drag_drop.h"
#include "engine/foundation/dib24.h"

class QMenu;
class Texture;

// Who takes a material dropped on an editor's main preview in place of the
// edited one (the editor: its nested buttons must let go of the old
// sub-materials first).
class MaterialReplacer {
 public:
  virtual ~MaterialReplacer() = default;
  virtual void ReplaceEdited(const Texture& source) = 0;
};

class TImageTexture : public TAffichageImageBordure {
 public:
  enum : int {
    kCmRestoreVersion = 10353,
    kCmHelp = 1005,
    kTimerPreview = 101,
    kBlockNotice = 6024,
    kChangeNotice = 5,
  };
  enum Mode : int { kButton = 0, kTrial = 1, kMainPreview = 2 };
  static constexpr int kHelpContext = 1070;
  static constexpr int kFirstRenderMs = 200, kStopPollMs = 100;

  // In the place of the parent's control resourceId. material (may be null)
  // must outlive the control or be replaced first.
  TImageTexture(Texture* material, int resourceId, const char* title, TWindow* parent, int mode = kButton);
  // Stops a running render and waits for it.
  ~TImageTexture() override;

  Texture* GetTexture() const { return preview_->Material(); }
  // Another material stops the old one's render: its rows are not this one's.
  void SetTexture(Texture* material) { preview_->SetMaterial(material); }
  // The editors' trial pictures (trials.h): a material carries its own
  // picture, so a moved trial brings it along; an empty slot shows grey.
  void SetThing(Texture* material) { SetTexture(material); }
  void CopyFrom(TImageTexture&) {}
  TDib24& PictureDib();
  void ClearToGrey();
  const char* Title() const { return title_; }
  int Mode() const { return mode_; }
  void StartPreview();
  // Copies the material's stored picture onto the screen.
  void PaintPreview();
  WindowHandle TimerHandle() const { return handle_; }
  TDragDrop& DragDrop();
  virtual bool SendCommand(int id);
  // The thumbnail menu (Restore this version, Help); null where there is none.
  std::unique_ptr<QMenu> MakePopupMenu();

  // Tests: the running render's end, without asking it to stop; its blocks
  // are then waiting to be handled (gui::Pump).
  void WaitForPreviewThread() { preview_->WaitForThread(); }
  MaterialPreview& Preview() { return *preview_; }

 protected:
  // A block from the preview thread, on the GUI thread; true when taken.
  virtual bool BlockRendered(const MaterialPreviewBlock& block);
  // Timer 101: the set-up's first render for a button, else the restart
  // that waited for an old thread to stop.
  virtual void TimerTick();
  // Reads a material from a block into the shown one; false (nothing
  // changed) when the block does not read whole.
  bool ReadInto(MemoryBlock& block);
  // The shown material's bytes; empty when it cannot be written.
  std::vector<std::uint8_t> MaterialBytes();
  void BeginDrag();
  virtual bool DataDropped(MemoryBlock& block);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void ShowPopup(std::unique_ptr<QMenu> menu, QPoint global);
  void NotifyParent(int id, int code, QWidget* control);

 private:
  class Drop;
  void Place();
  std::unique_ptr<Drop> drop_;
  std::unique_ptr<MaterialPreview> preview_;
  PreviewPoster poster_;
  const char* title_;
  int mode_;
  WindowHandle handle_;
  TDib24 grey_{TUpdateMaterialThread::kSize, TUpdateMaterialThread::kSize};
  bool restartArmed_ = false;
  DragPress press_;
};
