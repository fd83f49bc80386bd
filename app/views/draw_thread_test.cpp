/*
 * Drives the drawing thread's logic without starting a real thread: the tests call RunCycle
 * themselves and shape the pauses with a QuickWaiter. OneViewScene publishes a small scene with
 * one view, and logs record which objects were drawn or deleted and in what order. Between cycles
 * the tests read the state, the view's countdown and the suspension count. The current views,
 * thread and dialog are shared by the whole process, so tests that set them clear them again.
 */
#include "app/views/draw_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/platform/window_handle.h"
#include "app/views/picture_queue.h"
#include "app/views/purge_materials_pending.h"
#include "app/views/scene_views.h"
#include "app/views/view_core.h"
#include "app/views/view_test_support.h"
#include "engine/geometry/sphere.h"

namespace {
// Logs its id when destroyed, so the log shows the order of deletion. The log must outlive the
// object.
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
  // The null entry counts as taken although it logs nothing: three entries, two ids.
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
  // A new thread starts with a reset, so its first cycle with views arms them before any drawing.
  EXPECT_EQ(thread.GetState(), TDrawThread::kReset);
  thread.SetIdle();
  EXPECT_EQ(thread.GetState(), TDrawThread::kIdle);
}

namespace {
// The objects of a small scene, one view over it, published to the thread.
struct OneViewScene {
  explicit OneViewScene(int objects) {
    for (int i = 0; i < objects; ++i) fixture.objects.Add(new RecordingObject(log, i, 0));
    SortByLayer(fixture.scene);
    view.SetClientSize(46, 62);
    view.SetPictureSink(&pictures);
    views.scene = &fixture.scene;
    views.views[0] = &view;
    // Published last, when the scene and the view are complete, and taken back in the destructor
    // before the members go.
    SetCurrentSceneViews(&views);
  }
  ~OneViewScene() { SetCurrentSceneViews(nullptr); }
  std::vector<DrawRecord> log;
  SceneWindowFixture fixture;
  ViewCore view{ViewTop};
  PictureQueue pictures;
  SceneViews views;
};

// Queues one more object from its destructor when child is not 0. That one gets child 0, which
// ends the chain.
struct Reentrant : Sph {
  Reentrant(TDrawThread& thread, std::vector<int>& log, int id, int child) : thread(thread), log(log), id(id), child(child) {}
  ~Reentrant() override {
    log.push_back(id);
    if (child) thread.QueueObjectDeletion(new Reentrant(thread, log, child, 0));
  }
  TDrawThread& thread;
  std::vector<int>& log;
  int id, child;
};
}  // namespace

TEST(DrawThread, ACycleResetsThenDrawsThenIdles) {
  OneViewScene s(3);
  TDrawThread thread(std::make_unique<QuickWaiter>());
  // The reset arms a stale view. Without this the countdown would stay at 0, as the last part of
  // the test shows for a view that is up to date.
  s.view.MarkStale();
  thread.RunCycle();  // reset: the stale view is armed with every object
  EXPECT_EQ(thread.GetState(), TDrawThread::kDraw);
  EXPECT_EQ(s.view.Countdown(), 3);
  EXPECT_FALSE(s.view.IsStale());
  EXPECT_TRUE(s.log.empty());
  thread.RunCycle();  // draw: from the end of the list, then idle
  EXPECT_EQ(thread.GetState(), TDrawThread::kIdle);
  EXPECT_EQ(s.log, (std::vector<DrawRecord>{{2, false}, {1, false}, {0, false}}));
  EXPECT_EQ(s.view.Countdown(), 0);
  EXPECT_EQ(s.pictures.Drain(), 1u);
  ASSERT_NE(s.view.ShownPicture(), nullptr);
  thread.RequestRedraw();
  thread.RunCycle();  // an up-to-date view is left alone by the reset
  EXPECT_EQ(thread.GetState(), TDrawThread::kDraw);
  EXPECT_EQ(s.view.Countdown(), 0);
}

TEST(DrawThread, ARequestMadeDuringACycleOutlivesIt) {
  struct Row {
    const char* name;
    std::function<void(TDrawThread&)> request;  // at the pause after the view
    int expected;
  };
  const Row rows[] = {
      {"nothing asked", [](TDrawThread&) {}, TDrawThread::kIdle},
      {"redraw asked", [](TDrawThread& t) { t.RequestRedraw(); }, TDrawThread::kReset},
      {"idle asked", [](TDrawThread& t) { t.SetIdle(); }, TDrawThread::kIdle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OneViewScene s(2);
    // The callback needs the thread, which does not exist yet while its waiter is being built, so
    // the pointer is filled in afterwards.
    TDrawThread* self = nullptr;
    bool asked = false;
    TDrawThread thread(std::make_unique<QuickWaiter>([&] {
      // Picks the pause after the view inside the drawing cycle. After the reset the state is
      // already draw but the countdown is still 2; here it is 0 and the state has not yet moved on
      // to idle. A redraw asked now changes the word, so the move to idle fails and the reset
      // remains.
      if (!asked && self->GetState() == TDrawThread::kDraw && s.view.Countdown() == 0) {
        asked = true;
        row.request(*self);
      }
    }));
    self = &thread;
    s.view.MarkStale();
    thread.RunCycle();
    thread.RunCycle();
    EXPECT_EQ(thread.GetState(), row.expected);
  }
}

TEST(DrawThread, IdleAcknowledgesOnlyWithoutAModelessDialog) {
  for (bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "a modeless dialog was activated" : "no modeless dialog");
    OneViewScene s(1);
    SetCurrentModelessDialog(dialog ? NewWindowHandle() : kNoWindow);
    std::vector<bool> seen;
    TDrawThread* self = nullptr;
    TDrawThread thread(std::make_unique<QuickWaiter>([&] {
      seen.push_back(self->IdleAcknowledgementSet());
      // The loop pauses three times, and the dialog set in the third ends it. The fourth pause
      // comes before the flag is cleared and the fifth belongs to the cycle, hence four times true
      // and then false. With a dialog from the start the loop is never entered and two pauses
      // remain.
      if (seen.size() == 3) SetCurrentModelessDialog(NewWindowHandle());  // ends the wait
    }));
    self = &thread;
    thread.SetIdle();
    thread.RunCycle();
    EXPECT_FALSE(thread.IdleAcknowledgementSet());
    if (dialog)
      EXPECT_EQ(seen, (std::vector<bool>{false, false}));  // the pause after the loop and the cycle's
    else
      EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, false}));
    SetCurrentModelessDialog(kNoWindow);
  }
}

TEST(DrawThread, DeletionIsFirstInFirstOutEvenWhenADestructorQueuesMore) {
  TDrawThread thread;
  std::vector<int> log;
  PurgeMaterialsPending().store(false);
  // Deleting 1 queues 3 behind the waiting 2, so the order is 1, 2, 3 and the same call takes all
  // three.
  thread.QueueObjectDeletion(new Reentrant(thread, log, 1, 3));
  thread.QueueObjectDeletion(new Reentrant(thread, log, 2, 0));
  EXPECT_EQ(thread.DeleteQueuedObjects(), 3u);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  // Clears the flag as it reads it, so the check after the empty run shows that a run without
  // entries does not set it.
  EXPECT_TRUE(PurgeMaterialsPending().exchange(false));
  EXPECT_EQ(thread.DeleteQueuedObjects(), 0u);
  EXPECT_FALSE(PurgeMaterialsPending().load());
}

TEST(DrawThread, WithoutAScenesViewsACycleOnlyDeletes) {
  SetCurrentSceneViews(nullptr);
  TDrawThread thread(std::make_unique<QuickWaiter>());
  std::vector<int> log;
  thread.QueueObjectDeletion(new Counted(log, 7));
  thread.RunCycle();
  EXPECT_EQ(log, std::vector<int>{7});
  // Deletion comes before the views are looked up, and with none the reset stays pending for a
  // later cycle.
  EXPECT_EQ(thread.GetState(), TDrawThread::kReset);
}

TEST(DrawThread, StopDrainsTheQueueAndScopesEndingAfterItDoNothing) {
  std::vector<int> log;
  auto thread = std::make_unique<TDrawThread>();
  SetDrawThread(thread.get());
  // Holds a suspension across Stop, which must not block on it.
  auto scope = std::make_unique<TEnableDrawMainThread>();
  thread->QueueObjectDeletion(new Counted(log, 1));
  thread->Stop();  // never started
  EXPECT_EQ(log, std::vector<int>{1});
  SetDrawThread(nullptr);
  thread.reset();
  // The current thread is null by now, so the scope's comparison fails and the deleted thread is
  // not touched.
  scope.reset();  // its thread is gone: nothing to resume
  EXPECT_EQ(log, std::vector<int>{1});
}
