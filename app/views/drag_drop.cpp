/*
 * Carries typed items between widgets as mime data. On the sending side StartDrag wraps the bytes
 * and runs the drag to its end, through Qt's loop or a replacement runner. On the receiving side
 * RegisterDragDrop puts an event filter on the target widget, which routes drag events to the
 * virtual handlers and turns their answers into an accepted copy or a refusal.
 */
#include "app/views/drag_drop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <algorithm>

#include "app/views/draw_thread.h"
#include "engine/foundation/memory_block.h"

bool DragPress::MovedAway(QPoint at) {
  // Horizontal and vertical travel are added: with a drag distance of 10, a move by (6, 4) is just
  // enough.
  if (!held_ || (at - at_).manhattanLength() < QApplication::startDragDistance()) return false;
  held_ = false;
  return true;
}

namespace {
TDragDrop::DragRunner& Runner() {
  static TDragDrop::DragRunner runner;
  return runner;
}
}  // namespace

void TDragDrop::SetDragRunner(DragRunner runner) { Runner() = std::move(runner); }

// Qt would drop the filter by itself, but a surviving target would go on accepting drops.
TDragDrop::~TDragDrop() { RevokeDragDrop(); }

bool TDragDrop::StartDrag(QWidget* source, std::unique_ptr<MemoryBlock> block, std::size_t size) {
  if (!source || !block) return false;
  // The lock is held for the whole drag because the span points into the block. As a local it is
  // released before the parameter frees the block.
  BlockLock lock(*block);
  const auto* bytes = lock.As<const std::uint8_t>();
  if (!bytes) return false;
  return StartDrag(source, std::span<const std::uint8_t>(bytes, std::min(size, block->Size())));
}

bool TDragDrop::StartDrag(QWidget* source, std::span<const std::uint8_t> bytes) {
  if (!source) return false;
  // No view redraws while the drag's loop runs.
  TEnableDrawMainThread parked;
  if (Runner()) {
    QMimeData data;
    PutIntoMimeData(data, format_, bytes);
    return Runner()(&data, source) == Qt::CopyAction;
  }
  auto* data = new QMimeData;
  PutIntoMimeData(*data, format_, bytes);
  auto* drag = new QDrag(source);  // owns data; deleted with the drag's end
  drag->setMimeData(data);
  const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
  return action == Qt::CopyAction;
}

void TDragDrop::RegisterDragDrop(QWidget* target) {
  // One target at a time: the old one is let go first, so passing null merely revokes.
  RevokeDragDrop();
  target_ = target;
  if (!target_) return;
  target_->setAcceptDrops(true);
  target_->installEventFilter(this);
  // A target that goes first leaves no dangling pointer here.
  connect(target_, &QObject::destroyed, this, [this] { target_ = nullptr; });
}

void TDragDrop::RevokeDragDrop() {
  if (!target_) return;
  target_->removeEventFilter(this);
  target_->setAcceptDrops(false);
  // Without this, the old target's later destruction would clear a newer target_.
  disconnect(target_, nullptr, this, nullptr);
  target_ = nullptr;
}

void TDragDrop::DragEnter(const QMimeData* data, QPoint, Qt::KeyboardModifiers) {
  accept_ = MimeDataHas(data, format_);
}

bool TDragDrop::DragOver(QPoint, Qt::KeyboardModifiers) { return accept_; }

bool TDragDrop::Drop(const QMimeData* data, QPoint, Qt::KeyboardModifiers) {
  // The block is freed on return. Without readable data the host's DataDropped is not called.
  std::unique_ptr<MemoryBlock> block = ReadMimeData(data, format_);
  return block && DataDropped(*block);
}

bool TDragDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      DragEnter(e->mimeData(), e->position().toPoint(), e->modifiers());
      if (accept_) {
        // The proposed action may be a move, so the copy is set explicitly before accepting.
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      if (DragOver(e->position().toPoint(), e->modifiers())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::DragLeave:
      DragLeave();
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      const bool used = Drop(e->mimeData(), e->position().toPoint(), e->modifiers());
      if (used) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    default:
      return false;
  }
}
