#include "app/views/draw_thread.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/geometry/sphere.h"

namespace {
struct Counted : Sph {
  explicit Counted(std::vector<int>& log, int id) : log(log), id(id) {}
  ~Counted() override { log.push_back(id); }
  std::vector<int>& log;
  int id;
};
}  // namespace

TEST(DrawThread, QueuedObjectsAreDeletedInOrderOnce) {
  TDrawThread thread;
  std::vector<int> log;
  thread.QueueObjectDeletion(new Counted(log, 1));
  thread.QueueObjectDeletion(nullptr);
  thread.QueueObjectDeletion(new Counted(log, 2));
  EXPECT_EQ(thread.QueuedObjectCount(), 3u);
  EXPECT_EQ(thread.DeleteQueuedObjects(), 3u);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  EXPECT_EQ(thread.DeleteQueuedObjects(), 0u);
}

TEST(DrawThread, ScopesNestAndDoNothingWithoutAThread) {
  { TEnableDrawMainThread none; }  // no thread: nothing to suspend
  TDrawThread thread;
  SetDrawThread(&thread);
  {
    TEnableDrawMainThread outer;
    {
      TEnableDrawMainThread inner;
      EXPECT_EQ(thread.SuspendCount(), 2);
    }
    EXPECT_EQ(thread.SuspendCount(), 1);
  }
  EXPECT_EQ(thread.SuspendCount(), 0);
  SetDrawThread(nullptr);
  EXPECT_EQ(thread.GetState(), TDrawThread::kReset);
  thread.SetIdle();
  EXPECT_EQ(thread.GetState(), TDrawThread::kIdle);
}
