#pragma once
// The program's drag and drop. The receiving side: a control that takes
// one kind of item (a material, a function...) registers its window as a
// target of that format. A drag whose data carries the format is offered a
// copy (only copies exist); its drop hands the item's bytes, as the
// clipboard carries them, to the host's DataDropped. Hosts may also follow
// the drag as it enters, moves and leaves.
#include <QObject>
#include <QPoint>
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "app/platform/clipboard.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

// A left press that may become a drag: it does once the mouse has moved the
// system's drag distance away from it.
class DragPress {
 public:
  void Press(QPoint at) {
    held_ = true;
    at_ = at;
  }
  // True once a held press has moved far enough; the press is then spent.
  bool MovedAway(QPoint at);
  // Whether a press was held; it is spent either way.
  bool Release() { return std::exchange(held_, false); }

 private:
  bool held_ = false;
  QPoint at_;
};

class TDragDrop : public QObject {
 public:
  // Runs a drag of data from source to its end; answers the drop's action
  // (Qt::IgnoreAction when nothing took it).
  using DragRunner = std::function<Qt::DropAction(QMimeData* data, QWidget* source)>;
  // Null restores QDrag's loop.
  static void SetDragRunner(DragRunner runner);

  explicit TDragDrop(KorFormat format) : format_(format) {}
  ~TDragDrop() override;

  KorFormat Format() const { return format_; }
  // Makes target a drop target of the format (its drag events come here)
  // until RevokeDragDrop or its end.
  void RegisterDragDrop(QWidget* target);
  void RevokeDragDrop();
  QWidget* Target() const { return target_; }
  // Whether the drag in progress carries the format (set at its entry).
  bool Accepting() const { return accept_; }
  // Drags bytes as the format's data from source (copies only), the drawing
  // thread parked throughout; true when a target took them.
  bool StartDrag(QWidget* source, std::span<const std::uint8_t> bytes);
  // The same for the first size bytes of a stream's block (TakeBlock), which
  // goes with the drag whatever its end.
  bool StartDrag(QWidget* source, std::unique_ptr<MemoryBlock> block, std::size_t size);

 protected:
  // The drag comes in: the base accepts a copy when the data carries the
  // format. point in the target's coordinates.
  virtual void DragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys);
  // True when a copy may drop at point: the base, while accepting.
  virtual bool DragOver(QPoint point, Qt::KeyboardModifiers keys);
  virtual void DragLeave() {}
  // The drop: the format's bytes to DataDropped; true when the host used
  // them.
  virtual bool Drop(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys);
  // The host takes the dropped item; true when it used it. The block is
  // the drop's: the host neither keeps nor frees it.
  virtual bool DataDropped(MemoryBlock& block) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KorFormat format_;
  QWidget* target_ = nullptr;
  bool accept_ = false;
};
