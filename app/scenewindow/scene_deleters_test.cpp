/*
 * Tests when an object is queued and when it is freed at once, by counting destructor calls. The
 * drawing thread installed here is never started, so queued objects stay alive until the test
 * empties the queue itself.
 */
#include "app/scenewindow/scene_deleters.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"
#include "engine/test_support/test_obj.h"

namespace {

// Counts its own destruction.
struct Counted : TestObj {
  int* deaths;
  explicit Counted(int* d) : deaths(d) {}
  ~Counted() override { ++*deaths; }
};

// Unregisters the thread before emptying its queue, so nothing can be queued after the last pass.
struct DrawThreadInstalled {
  TDrawThread thread;  // never started: the queue alone
  DrawThreadInstalled() { SetDrawThread(&thread); }
  ~DrawThreadInstalled() {
    SetDrawThread(nullptr);
    thread.DeleteQueuedObjects();
  }
};

TEST(SceneDeleters, QueuedOnlyFromTheGuiThreadWhileTheDrawingThreadExists) {
  const std::thread::id saved = GuiThreadId();
  const struct {
    bool drawThread, onGuiThread;
    bool queued;
  } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawThread << c.onGuiThread);
    std::unique_ptr<DrawThreadInstalled> installed;
    if (c.drawThread) installed = std::make_unique<DrawThreadInstalled>();
    // A default id matches no running thread, so this thread then counts as a foreign one.
    SetGuiThreadId(c.onGuiThread ? std::this_thread::get_id() : std::thread::id());
    int deaths = 0;
    DeleteObjectDeferred(new Counted(&deaths));
    ObjectsList list;
    list.Add(new Counted(&deaths));
    list.Add(new Counted(&deaths));
    DeleteListItemDeferred(&list, 0);
    EXPECT_EQ(list.GetItemsInContainer(), 1);  // removed, queued or not
    DeleteListItemDeferred(&list, 5);          // outside: nothing
    EXPECT_EQ(list.GetItemsInContainer(), 1);
    // Two objects were handed over so far, the single one and list entry 0.
    EXPECT_EQ(deaths, c.queued ? 0 : 2);
    if (installed) {
      EXPECT_EQ(installed->thread.QueuedObjectCount(), c.queued ? 2u : 0u);
    }
    // Ending the installation empties the queue, so both are dead in every case.
    installed.reset();
    EXPECT_EQ(deaths, 2);
    // With no drawing thread left, the last entry is freed at once.
    DeleteListItemDeferred(&list, 0);
    EXPECT_EQ(deaths, 3);
    DeleteObjectDeferred(nullptr);
  }
  SetGuiThreadId(saved);
}

TEST(SceneDeleters, FromAnotherThreadAtOnce) {
  DrawThreadInstalled installed;
  SetGuiThreadId(std::this_thread::get_id());
  int deaths = 0;
  std::thread other([&deaths] { DeleteObjectDeferred(new Counted(&deaths)); });
  // The join makes the count safe to read here.
  other.join();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(installed.thread.QueuedObjectCount(), 0u);
  SetGuiThreadId(std::thread::id());
}

}  // namespace
