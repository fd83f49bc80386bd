// The receiving side of drags: what a target offers, and the bytes its host
// gets, with drag events sent to it directly (no drag loop).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/views/drag_drop.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/memory_block.h"

namespace {

// A host that records what reaches it and keeps a drop when told to.
class Host final : public TDragDrop {
 public:
  explicit Host(KorFormat format) : TDragDrop(format) {}
  bool keep = true;
  std::vector<std::string> calls;
  std::vector<std::uint8_t> dropped;

 protected:
  void DragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys) override {
    // The base sets the flag that DragOver answers with; without this call the moves that follow
    // would be refused.
    TDragDrop::DragEnter(data, point, keys);
    calls.push_back("enter");
  }
  void DragLeave() override { calls.push_back("leave"); }
  bool DataDropped(MemoryBlock& block) override {
    calls.push_back("data");
    BlockLock lock(block);
    const auto* bytes = lock.As<std::uint8_t>();
    // The bytes are copied because the block belongs to the drop and is gone once it ends.
    dropped.assign(bytes, bytes + block.Size());
    return keep;
  }
};

TEST(DragDrop, ACopyIsOfferedOnlyForTheFormatAndTheDropHandsItsBytes) {
  const std::vector<std::uint8_t> bytes = {7, 0, 255, 3, 9};
  // accepted is the answer to the enter and the move, dropped the answer to the drop. They differ
  // when the format fits but the host declines the item, as in the second row.
  struct Case {
    const char* name;
    KorFormat carried;
    bool keep;
    bool accepted, dropped;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"its format, kept", KorFormat::Material, true, true, true, {"enter", "data"}},
      {"its format, refused by the host", KorFormat::Material, false, true, false, {"enter", "data"}},
      {"another format", KorFormat::Function, true, false, false, {"enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget target;
    target.resize(50, 50);
    // Declared after the widget, so the host goes first and revokes itself while its target still
    // exists.
    Host host(KorFormat::Material);
    host.keep = c.keep;
    host.RegisterDragDrop(&target);
    EXPECT_TRUE(target.acceptDrops());
    QMimeData data;
    PutIntoMimeData(data, c.carried, bytes);
    // Offers a move as well, so the check for a copy below shows that the target narrowed the
    // choice.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, through the host's event filter, so the results can be checked
    // on the next line.
    QApplication::sendEvent(&target, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    EXPECT_EQ(host.Accepting(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    QDragMoveEvent move(QPoint(9, 9), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    EXPECT_EQ(move.isAccepted(), c.accepted);
    // QApplication passes moves, leaves and drops on to the widget that accepted the enter. After
    // a refused enter there is none, so this drop reaches nobody and stays ignored, and the calls
    // end at "enter".
    QDropEvent drop(QPointF(9, 9), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(drop.isAccepted(), c.dropped);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(host.dropped, c.carried == KorFormat::Material ? bytes : std::vector<std::uint8_t>{});
  }
}

TEST(DragDrop, LeavingAndRevokingReachTheHost) {
  QWidget target;
  target.show();
  Host host(KorFormat::Material);
  host.RegisterDragDrop(&target);
  QMimeData data;
  PutIntoMimeData(data, KorFormat::Material, std::vector<std::uint8_t>{1});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDragLeaveEvent leave;
  QApplication::sendEvent(&target, &leave);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enter", "leave"}));
  host.RevokeDragDrop();
  EXPECT_FALSE(target.acceptDrops());
  EXPECT_EQ(host.Target(), nullptr);
  // The same two events again: with the filter removed and drops no longer accepted, the count
  // must stay at the two calls recorded before.
  QApplication::sendEvent(&target, &leave);
  QApplication::sendEvent(&target, &enter);
  EXPECT_EQ(host.calls.size(), 2u) << "a revoked target hears nothing";
  // A target that goes first leaves the host without it.
  auto gone = std::make_unique<QWidget>();
  host.RegisterDragDrop(gone.get());
  // Deleting the widget emits destroyed, which clears the host's pointer, so the host's own end
  // has no target left to touch.
  gone.reset();
  EXPECT_EQ(host.Target(), nullptr);
}

// A whole drag from a source without a pointer: the runner sends the
// events a drag would to the widget the test chose and answers the action
// as Qt's loop would (Escape: a leave and no action).
class EventRunner {
 public:
  // Must be set before the drag starts, since Run sends its events there.
  QWidget* over = nullptr;
  bool escape = false;
  // Stays -1 until a drag has run, which tells "never ran" from "ran with nothing suspended".
  int suspendedDuring = -1;
  explicit EventRunner(TDrawThread& thread) : thread_(thread) {
    // The runner is shared by all TDragDrop objects and captures this, so the destructor has to
    // take it back before the object goes.
    TDragDrop::SetDragRunner([this](QMimeData* data, QWidget*) { return Run(data); });
  }
  ~EventRunner() { TDragDrop::SetDragRunner(nullptr); }

 private:
  Qt::DropAction Run(QMimeData* data) {
    suspendedDuring = thread_.SuspendCount();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &enter);
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &move);
    // A refused move ends like Escape, with a leave and no drop. The host hears that leave only if
    // it accepted the enter, which is why the function host in the test below records "enter"
    // alone.
    if (escape || !move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(over, &leave);
      return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(6, 6), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &drop);
    // The filter has set the action to a copy on an accepted drop, and that is the value StartDrag
    // takes as success.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  TDrawThread& thread_;
};

TEST(DragDrop, ADragRunsFromItsSourceWithTheDrawingParked) {
  struct Case {
    const char* name;
    KorFormat target;
    bool self, escape;
    bool taken;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"onto a function host", KorFormat::Function, false, false, false, {"enter"}},
      {"cancelled by Escape", KorFormat::Material, false, true, false, {"enter", "leave"}},
      {"onto the source itself", KorFormat::Material, true, false, true, {"enter", "data"}},
  };
  const std::vector<std::uint8_t> written = {4, 8, 15, 16, 23, 42};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDrawThread thread;
    TDrawThread* previous = DrawThread();
    // The thread is never started, so suspending it just raises the count and waits for nothing.
    // It has to be the current one before StartDrag, whose scope looks it up.
    SetDrawThread(&thread);
    QWidget source, other;
    Host sourceHost(KorFormat::Material), otherHost(c.target);
    sourceHost.RegisterDragDrop(&source);
    otherHost.RegisterDragDrop(&other);
    EventRunner runner(thread);
    runner.over = c.self ? &source : &other;
    runner.escape = c.escape;
    // The stream's block: larger than what was written, as the writer leaves it.
    auto block = std::make_unique<MemoryBlock>(64);
    {
      // The inner scope ends the lock before the block is handed over.
      BlockLock lock(*block);
      std::copy(written.begin(), written.end(), lock.As<std::uint8_t>());
    }
    // Six of the block's 64 bytes are named, and just those six may arrive. The overload for
    // blocks calls the one for bytes, so a single suspension is counted during the drag and none
    // after it.
    const bool taken = sourceHost.StartDrag(&source, std::move(block), written.size());
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(runner.suspendedDuring, 1);
    EXPECT_EQ(thread.SuspendCount(), 0);
    const Host& reached = c.self ? sourceHost : otherHost;
    EXPECT_EQ(reached.calls, c.calls);
    EXPECT_EQ(reached.dropped, c.taken ? written : std::vector<std::uint8_t>{});
    SetDrawThread(previous);
  }
}

}  // namespace
