/*
 * Shows the preview of a function and keeps it in step with drops, drags and restore requests.
 * Rendered blocks come in through the poster, are accepted or refused by the preview object and
 * are painted when accepted. A dropped function is read, announced to the parent and then rendered
 * again. One timer serves both the first tick after construction and the polling for an old render
 * to stop, and restartArmed_ tells the two apart.
 */
#include "app/editors/functions/function_picture.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "app/platform/help.h"
#include "app/platform/menu.h"
#include "app/platform/timers.h"
#include "app/platform/window.h"
#include "app/editors/functions/written_bytes.h"
#include "app/scene/data_stream.h"
#include "app/scene/function_codec.h"

TrialHost::~TrialHost() = default;

// Forwards drops to the control. As a nested class it may call the protected DataDropped, and
// since that is virtual, a derived control's version is reached too.
class TImageFonction3D::Drop final : public TDragDrop {
 public:
  explicit Drop(TImageFonction3D& control) : TDragDrop(KorFormat::Function), control_(control) {}

 protected:
  bool DataDropped(MemoryBlock& block) override { return control_.DataDropped(block); }

 private:
  TImageFonction3D& control_;
};

TImageFonction3D::TImageFonction3D(Fonction3D* function, int resourceId, const char* title, TWindow* parent,
                                   int trial)
    : TAffichageImageBordure(resourceId, parent), drop_(std::make_unique<Drop>(*this)),
      poster_([this](const PreviewBlock& block) { BlockRendered(block); }), title_(title), trial_(trial),
      handle_(NewWindowHandle()) {
  // Made in the body and not in the initializer list, because preview_ is declared before poster_
  // and needs a poster that is already constructed.
  preview_ = std::make_unique<FunctionPreview>(poster_.Post());
  preview_->SetFunction(function);
  // With this policy a right click arrives as an ordinary mouse press, where the menu is opened.
  setContextMenuPolicy(Qt::PreventContextMenu);
  Place();
  drop_->RegisterDragDrop(this);
  ::SetTimer(handle_, kTimerPreview, kFirstRenderMs, [this] { TimerTick(); });
}

TImageFonction3D::~TImageFonction3D() {
  // The order matters: without timers no tick can start another render, after the wait no thread
  // posts any more, and only then is the poster revoked so that blocks still queued do not reach a
  // dying control.
  KillTimers(handle_);
  preview_->StopAndWait();
  poster_.Revoke();
  drop_->RevokeDragDrop();
}

void TImageFonction3D::Place() {
  // The picture is always 100 x 100, centred in a larger rectangle when
  // fonts are large.
  PlaceSquare(TUpdateFunctionThread::kSize);
  ShowPicture(preview_->Picture());
}

void TImageFonction3D::CopyFrom(TImageFonction3D& other) {
  // The render of the old function must not land on the new one.
  preview_->StopAndWait();
  // Both controls now refer to the same function object; only the picture is assigned.
  preview_->SetFunction(other.GetFonction());
  title_ = other.title_;
  preview_->Picture() = other.preview_->Picture();
}

TDragDrop& TImageFonction3D::DragDrop() { return *drop_; }

// Changes the pixels only; the screen follows with the next PaintPreview.
void TImageFonction3D::ClearToGrey() { preview_->Picture().Gris(); }

// If an old render is still stopping, the start is tried again every 100 ms until it is accepted.
// Any other outcome ends the timer, including a first tick that has not come yet.
void TImageFonction3D::StartPreview() {
  if (preview_->StartPreview() == FunctionPreview::Outcome::kStopping) {
    restartArmed_ = true;
    ::SetTimer(handle_, kTimerPreview, kStopPollMs, [this] { TimerTick(); });
    return;
  }
  restartArmed_ = false;
  KillTimer(handle_, kTimerPreview);
}

// Without an armed restart the tick only ends the timer, so the plain control renders nothing by
// itself after construction.
void TImageFonction3D::TimerTick() {
  if (restartArmed_) {
    StartPreview();
  } else {
    KillTimer(handle_, kTimerPreview);
  }
}

void TImageFonction3D::PaintPreview() { ShowPicture(preview_->Picture()); }

bool TImageFonction3D::BlockRendered(const FunctionPreviewBlock& block) {
  // A refused block leaves the screen as it is.
  if (!preview_->TakeBlock(block)) return false;
  PaintPreview();
  repaint();
  return true;
}

void TImageFonction3D::NotifyChanged() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(Id(), 0, this);
}

bool TImageFonction3D::ReadInto(MemoryBlock& block) {
  Fonction3D* function = GetFonction();
  if (!function) return false;
  // Into a fresh function first: a block that does not read leaves the
  // shown one as it was.
  Fonction3D read;
  TDataStream stream;
  stream.AttachMemory(&block);
  if (!ReadFunction(read, stream)) return false;
  *function = read;
  function->previewRows = 100;
  return true;
}

std::vector<std::uint8_t> TImageFonction3D::FunctionBytes() {
  Fonction3D* function = GetFonction();
  if (!function) return {};
  return WrittenBytes([&](TDataStream& stream) { return WriteFunction(*function, stream); });
}

void TImageFonction3D::BeginDrag() {
  const std::vector<std::uint8_t> bytes = FunctionBytes();
  // No bytes means no function or a failed write, and then no drag begins.
  if (!bytes.empty()) drop_->StartDrag(this, bytes);
}

bool TImageFonction3D::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  // The parent hears of the new function before its render starts.
  NotifyChanged();
  StartPreview();
  return true;
}

void TImageFonction3D::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    press_.Press(event->position().toPoint());
  } else if (event->button() == Qt::RightButton) {
    ShowPopup(MakePopupMenu(), event->globalPosition().toPoint());
  }
  TAffichageImageBordure::mousePressEvent(event);
}

void TImageFonction3D::mouseMoveEvent(QMouseEvent* event) {
  // A press alone starts nothing; the drag begins once the pointer has moved far enough from the
  // pressed point.
  if (press_.MovedAway(event->position().toPoint())) {
    BeginDrag();
    return;
  }
  TAffichageImageBordure::mouseMoveEvent(event);
}

void TImageFonction3D::mouseReleaseEvent(QMouseEvent* event) {
  press_.Release();
  TAffichageImageBordure::mouseReleaseEvent(event);
}

void TImageFonction3D::ShowPopup(std::unique_ptr<QMenu> menu, QPoint global) {
  // Not modal: nothing waits for the menu; its chosen item comes back as a
  // command.
  ShowPopupWithHints(this, std::move(menu), global);
}

std::unique_ptr<QMenu> TImageFonction3D::MakePopupMenu() {
  if (trial_ == 0 || !GetFonction()) return nullptr;
  auto menu = std::make_unique<QMenu>();
  static constexpr PopupItem kItems[] = {{kCmRestoreVersion, "&Restore this version"}, {kCmHelp, "&Help"}};
  AddPopupItems(*menu, kItems, this, [](int) { return true; }, [this](int id) { SendCommand(id); });
  return menu;
}

bool TImageFonction3D::SendCommand(int id) {
  switch (id) {
    case kCmRestoreVersion: CmRestoreVersion(); return true;
    case kCmHelp: CmHelp(); return true;
    default: return false;
  }
}

void TImageFonction3D::CmRestoreVersion() {
  if (trial_ == 0) return;
  // Ids from 10166 to 10169 give trials 1 to 4. The main picture's 10237 gives 72 and is turned
  // away by the range check.
  const int trial = Id() - kFirstTrialId + 1;
  if (trial < 1 || trial > 4) return;  // the main picture restores nothing
  // A parent that is not a TrialHost is passed over without effect.
  if (auto* host = dynamic_cast<TrialHost*>(ParentWindow())) host->RestoreVersion(trial);
}

void TImageFonction3D::CmHelp() { OpenHelp(kHelpContext); }
