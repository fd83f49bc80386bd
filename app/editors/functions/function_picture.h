#pragma once
// The picture of a procedural function: 100 x 100 pixels of the function on
// its preview shape, rendered ten rows at a time by a thread of its own
// (FunctionPreview) and shown block by block. It takes functions dropped on
// it ("KOR_FUNCTION") and drags its own. The shown function belongs to the
// dialog that shows it.
//
// Notices to the parent: (id, 0, control) after a change the control made;
// (0, 0, null) is passed on as the editor's change notice. A trial value
// other than 0 (the editor's main picture 2, its trials 1) gives the right
// button a menu that asks the parent (a TrialHost) to restore the
// version shown.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/editors/functions/function_preview.h"
#include "app/editors/functions/preview_poster.h"
#include "app/editors/functions/trial_host.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/window_handle.h"
#include "app/views/drag_drop.h"

class QMenu;
class Fonction3D;

class TImageFonction3D : public TAffichageImageBordure {
 public:
  enum : int {
    kCmRestoreVersion = 10353,
    kCmHelp = 10223,
    kTimerPreview = 101,
    kBlockNotice = 6024,
    kMainPictureId = 10237,
    kFirstTrialId = 10166,
  };
  static constexpr int kHelpContext = 1068;
  static constexpr int kFirstRenderMs = 200, kStopPollMs = 100;

  // In the place of the parent's control resourceId. function (may be null)
  // must outlive the control or be replaced first.
  TImageFonction3D(Fonction3D* function, int resourceId, const char* title, TWindow* parent, int trial = 0);
  // Waits for a running render.
  ~TImageFonction3D() override;

  Fonction3D* GetFonction() const { return preview_->Function(); }
  // The pointer only: no redraw, no restart.
  void SetFonction(Fonction3D* function) { preview_->SetFunction(function); }
  void SetThing(Fonction3D* function) { SetFonction(function); }
  const char* Title() const { return title_; }
  int Trial() const { return trial_; }
  TDib24& PictureDib() { return preview_->Picture(); }
  // Takes other's function, title and picture; a render of the old
  // function is stopped first.
  void CopyFrom(TImageFonction3D& other);
  void ClearToGrey();
  void StartPreview();
  // Copies the picture onto the screen.
  virtual void PaintPreview();
  WindowHandle TimerHandle() const { return handle_; }
  TDragDrop& DragDrop();

  bool SendCommand(int id);
  // The trial menu (Restore this version, Help); null where there is none.
  std::unique_ptr<QMenu> MakePopupMenu();
  void CmRestoreVersion();
  void CmHelp();

  // Tests: the running render's end, without asking it to stop; its blocks
  // are then waiting to be handled (gui::Pump).
  void WaitForPreviewThread() { preview_->WaitForThread(); }
  FunctionPreview& Preview() { return *preview_; }

 protected:
  // A block from a preview thread, on the GUI thread; true when taken.
  virtual bool BlockRendered(const FunctionPreviewBlock& block);
  // Timer 101: the plain control restarts only a render that waited for an
  // old thread to stop.
  virtual void TimerTick();
  // The change notice to the parent.
  void NotifyChanged();
  // Reads a function from a block into the shown one; false (nothing
  // changed) when the block does not read.
  bool ReadInto(MemoryBlock& block);
  // The shown function's bytes; empty when it cannot be written.
  std::vector<std::uint8_t> FunctionBytes();
  void BeginDrag();
  // The drop of a function's bytes; true when they were used.
  virtual bool DataDropped(MemoryBlock& block);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Not modal; the highlighted item's hint goes to the status bar.
  void ShowPopup(std::unique_ptr<QMenu> menu, QPoint global);

 private:
  class Drop;
  void Place();
  std::unique_ptr<Drop> drop_;
  std::unique_ptr<FunctionPreview> preview_;
  PreviewPoster poster_;
  const char* title_;
  int trial_;
  WindowHandle handle_;
  bool restartArmed_ = false;
  DragPress press_;
};
