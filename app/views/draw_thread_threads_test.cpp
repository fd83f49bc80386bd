/*
 * Runs the drawing thread for real beside the test's own thread, which plays the GUI side, and
 * checks parking, the idle handshake, stopping and drawing under change. Four small views share
 * one scene and one picture queue; a redraw marks the views stale and asks the thread for new
 * pictures, which the GUI side takes in by draining the queue. Scene changes are made inside a
 * TEnableDrawMainThread scope, which parks the thread and can nest. Counted objects carry serial
 * numbers, so a test can tell afterwards how often each was destroyed. The tests make the thread
 * current before starting it and clear it after Stop.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "app/platform/window_handle.h"
#include "app/views/draw_thread.h"
#include "app/views/picture_queue.h"
#include "app/views/scene_views.h"
#include "app/views/view_core.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
// Counts each object's destructions by its serial number.
struct Destructions {
  // Atomics can be neither copied nor moved, so the vector can't grow and capacity must cover
  // every serial number handed out. The stress test asks for 120 + 2000 = 2120 and uses 120 + 250
  // = 370, one for each MakeObject call.
  explicit Destructions(int capacity) : counts(capacity) {}
  std::vector<std::atomic<int>> counts;
  std::atomic<int> next{0};
  std::atomic<long> drawings{0};
};

// Wraps a kind so that its drawing and its end leave a trace in d, which must outlive the object
// because the destructor writes to it.
template <class Kind>
class Counted : public Kind {
 public:
  template <class... Args>
  Counted(Destructions& d, Args&&... args) : Kind(std::forward<Args>(args)...), d_(d), serial_(d.next++) {}
  // With override the code compiles only if Kind's destructor is virtual, which is what lets a
  // delete through BasicObject* reach this count.
  ~Counted() override { d_.counts[static_cast<std::size_t>(serial_)].fetch_add(1); }
  void DrawWireFrame(TDrawInfo* info, bool locked) override {
    d_.drawings.fetch_add(1);
    // The qualified call runs the kind's own drawing; an unqualified one would recurse into this
    // override.
    Kind::DrawWireFrame(info, locked);
  }

 private:
  Destructions& d_;
  int serial_;
};

// An object of the kind chosen by i, on layer i % 4, somewhere in view.
BasicObject* MakeObject(Destructions& d, int i) {
  BasicObject* o = nullptr;
  switch (i % 9) {
    case 0: {
      auto terrain = FlatTerrain(6, 6, 40 + i % 7);
      o = terrain.release();  // counted through the group below instead
      // The group carries the count. The terrain and the sphere inside it take no serial number,
      // so this branch uses exactly one like the others.
      auto* group = new Counted<Group>(d);
      group->Add(o, ~0u);
      group->Add(new Sph(0), ~0u);
      o = group;
      break;
    }
    case 1: {
      auto* mesh = new Counted<TMesh>(d, 0u);
      MakeCubeMesh(*mesh, 2);
      o = mesh;
      break;
    }
    case 2:
      o = new Counted<TPlant>(d, 0u);
      break;
    case 3:
      o = new Counted<TDirectionLight>(d);
      break;
    case 4:
      o = new Counted<TPointLight>(d);
      break;
    case 5:
      o = new Counted<TSpotLight>(d);
      break;
    case 6:
      o = new Counted<TCamera>(d, nullptr);
      break;
    case 7:
      o = new Counted<TCube>(d, 0u);
      break;
    default:
      o = new Counted<Sph>(d, 0u);
      break;
  }
  // The remainders spread the objects over x from -8 to 8, y from -5 to 5 and z from 0 to 4: i =
  // 20 goes to (-5, 4, 0) on layer 0.
  o->MoveTo(static_cast<float>(i % 17) - 8, static_cast<float>(i % 11) - 5, static_cast<float>(i % 5), nullptr);
  o->SetLayer(static_cast<unsigned>(i % 4));
  return o;
}

// A scene with four views that stay current as long as this object lives. The SceneViews member
// borrows the cores by raw pointer, so the destructor withdraws it before the members go.
struct FourViews {
  explicit FourViews(int width = 40, int height = 44) {
    for (int i = 0; i < 4; ++i) {
      cores[i] = std::make_unique<ViewCore>(static_cast<EViewType>(i));
      // The default widths are 40, 41, 42 and 43, so the views have rows of different lengths.
      cores[i]->SetClientSize(width + i, height);
      cores[i]->SetQualities(1, 1);
      cores[i]->SetPictureSink(&pictures);
      views.views[i] = cores[i].get();
    }
    views.scene = &fixture.scene;
    SetCurrentSceneViews(&views);
  }
  ~FourViews() { SetCurrentSceneViews(nullptr); }
  void Redraw(TDrawThread& thread) {
    // The marks come first, so that the request finds all four views stale.
    for (auto& core : cores) core->MarkStale();
    thread.RequestRedraw();
  }
  SceneWindowFixture fixture;
  std::array<std::unique_ptr<ViewCore>, 4> cores;
  PictureQueue pictures;
  SceneViews views;
};

// Draws while someone watches: raises a flag for the length of its drawing.
class Watched : public TestObj {
 public:
  explicit Watched(std::atomic<bool>& drawing) : drawing_(drawing) {}
  void DrawWireFrame(TDrawInfo*, bool) override {
    drawing_.store(true);
    // The yields stretch the drawing, so a suspend is likely to fall inside one; if it returned
    // too early, the test would see the flag still up.
    for (int i = 0; i < 50; ++i) std::this_thread::yield();
    drawing_.store(false);
  }

 private:
  std::atomic<bool>& drawing_;
};

// The picture a view gets from drawing the scene alone, in the thread's order.
std::unique_ptr<TDib24> ReferencePicture(const ViewCore& like, TPaysage& scene) {
  PictureQueue out;
  ViewCore view(like.Kind());
  view.SetClientSize(like.ClientWidth(), like.ClientHeight());
  view.SetQualities(1, 1);
  view.SetPictureSink(&out);
  view.ArmForObjects(scene.objects->GetItemsInContainer());
  // Steps the view by hand until DrawStep returns false. ShownPicture is read after the drain,
  // which hands over what the view has put in the queue.
  while (view.DrawStep(scene)) {
  }
  out.Drain();
  // Copied, because the view that shows the picture ends with this function.
  return view.ShownPicture() ? std::make_unique<TDib24>(*view.ShownPicture()) : nullptr;
}

bool SamePixels(const TDib24& a, const TDib24& b) {
  // The sizes are compared first because the comparison below reads a's length, stride times
  // height, from both pictures. That length takes in any padding at the row ends.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const AccesDib24 la(a), lb(b);
  return std::equal(la.GetBits(), la.GetBits() + a.Stride() * a.Height(), lb.GetBits());
}
}  // namespace

TEST(DrawThreadThreads, SuspendReturnsWithTheThreadParkedBetweenObjects) {
  FourViews v;
  std::atomic<bool> drawing{false};
  for (int i = 0; i < 40; ++i) v.fixture.objects.Add(new Watched(drawing));
  SortByLayer(v.fixture.scene);
  TDrawThread thread(std::make_unique<QuickWaiter>());
  SetDrawThread(&thread);
  thread.Start();
  for (int round = 0; round < 300; ++round) {
    // Gives the thread work just before the suspend, so the rounds can catch it at different
    // points of its drawing.
    v.Redraw(thread);
    TEnableDrawMainThread outer;
    ASSERT_FALSE(drawing.load());
    ASSERT_TRUE(thread.Parked());
    {
      TEnableDrawMainThread inner;
      EXPECT_EQ(thread.SuspendCount(), 2);
    }
    ASSERT_TRUE(thread.Parked());  // still held by the outer scope
  }
  thread.Stop();
  SetDrawThread(nullptr);
}

TEST(DrawThreadThreads, TheHandshakeCountsAParkedThreadAndLeavesItParked) {
  for (bool scopeHeld : {false, true}) {
    SCOPED_TRACE(scopeHeld ? "scope held" : "no scope");
    FourViews v;
    for (int i = 0; i < 30; ++i) v.fixture.objects.Add(new Sph(0));
    SortByLayer(v.fixture.scene);
    TDrawThread thread(std::make_unique<QuickWaiter>());
    SetDrawThread(&thread);
    thread.Start();
    v.Redraw(thread);
    // Set before the wait, so that kNoWindow further down shows that the handshake cleared the
    // dialog.
    SetCurrentModelessDialog(NewWindowHandle());
    std::unique_ptr<TEnableDrawMainThread> scope;
    if (scopeHeld) scope = std::make_unique<TEnableDrawMainThread>();
    // With the scope held the thread is parked, so the wait has to end without a cycle from it.
    // The suspend count must come out as it went in, 1 or 0.
    thread.AwaitIdleAcknowledgement();
    EXPECT_TRUE(thread.IdleAcknowledged());
    EXPECT_EQ(thread.GetState(), TDrawThread::kIdle);
    EXPECT_EQ(CurrentModelessDialog(), kNoWindow);
    EXPECT_EQ(thread.SuspendCount(), scopeHeld ? 1 : 0);
    if (scopeHeld) {
      EXPECT_TRUE(thread.Parked());
    }
    scope.reset();
    thread.Stop();
    SetDrawThread(nullptr);
  }
}

TEST(DrawThreadThreads, StopNeverHangsAndDeletesEveryQueuedObjectOnce) {
  for (bool quick : {false, true})
    for (bool scopeHeld : {false, true}) {
      SCOPED_TRACE(testing::Message() << (quick ? "quick" : "timed") << (scopeHeld ? ", scope held" : ""));
      Destructions d(64);
      FourViews v;
      for (int i = 0; i < 20; ++i) v.fixture.objects.Add(MakeObject(d, i));
      SortByLayer(v.fixture.scene);
      auto thread = quick ? std::make_unique<TDrawThread>(std::make_unique<QuickWaiter>())
                          : std::make_unique<TDrawThread>();
      SetDrawThread(thread.get());
      thread->Start();
      v.Redraw(*thread);
      std::unique_ptr<TEnableDrawMainThread> scope;
      if (scopeHeld) scope = std::make_unique<TEnableDrawMainThread>();
      // The scene's objects took serials 0 to 19, so these get 20 to 29. Indices 100 to 109 give i
      // % 9 = 1 to 8, 0 and 1, which queues each kind at least once.
      for (int i = 0; i < 10; ++i) thread->QueueObjectDeletion(MakeObject(d, 100 + i));
      // The scope may still be held here: Stop must not wait for it to end, and must leave the
      // queue empty.
      thread->Stop();
      EXPECT_FALSE(thread->Running());
      EXPECT_EQ(thread->QueuedObjectCount(), 0u);
      SetDrawThread(nullptr);
      scope.reset();
      for (int i = 20; i < d.next.load(); ++i) EXPECT_EQ(d.counts[i].load(), 1) << i;
    }
}

// The thread draws a scene of every kind while the GUI side changes it in
// every way the views allow, then stops with a scope held.
TEST(DrawThreadThreads, StressDrawingWhileTheSceneChanges) {
  constexpr int kObjects = 120, kRounds = 2000;
  Destructions d(kObjects + kRounds);
  FourViews v;
  TPaysage& scene = v.fixture.scene;
  ObjectsList& objects = v.fixture.objects;
  for (int i = 0; i < kObjects; ++i) objects.Add(MakeObject(d, i));
  SortByLayer(scene);
  TDrawThread thread(std::make_unique<QuickWaiter>());
  SetDrawThread(&thread);
  thread.Start();
  int queued = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Four divides eight, so each case keeps to one view: case 0 paints view 0 and case 2 resizes
    // view 2.
    ViewCore& view = *v.cores[static_cast<std::size_t>(round % 4)];
    switch (round % 8) {
      case 0:
        EXPECT_NE(view.PaintPicture(scene), nullptr);
        break;
      case 1:
        v.Redraw(thread);
        break;
      case 2: {
        TEnableDrawMainThread scope;
        view.SetClientSize(36 + round % 9, 40 + round % 5);
        v.Redraw(thread);
        break;
      }
      case 3: {
        TEnableDrawMainThread scope;
        objects.Add(MakeObject(d, kObjects + round));
        SortByLayer(scene);
        v.Redraw(thread);
        break;
      }
      case 4: {
        BasicObject* gone = nullptr;
        {
          TEnableDrawMainThread scope;
          // Picking, detaching and sorting share one scope, so the thread can't draw from a
          // half-changed list. In round 4 the index is 28 modulo the count.
          gone = objects[(round * 7) % objects.GetItemsInContainer()];
          objects.DetachItem(gone);
          SortByLayer(scene);
        }
        // From here the object belongs to the queue and this side must not touch it again.
        thread.QueueObjectDeletion(gone);
        ++queued;
        v.Redraw(thread);
        break;
      }
      case 5: {
        TEnableDrawMainThread outer;
        TEnableDrawMainThread inner;
        // In this case round % 4 is 1, so layer 1 alone changes, going through the states 2, 1 and
        // 0 in turn.
        scene.SetLayerStatus(static_cast<unsigned>(round % 4), round % 3);
        v.Redraw(thread);
        break;
      }
      case 6: {
        // The render waits when the main view is being drawn; every other
        // time it waits anyway here.
        if (round % 16 == 6 || v.cores[0]->HasOpenPicture()) thread.AwaitIdleAcknowledgement();
        TEnableDrawMainThread scope;  // the render's
        SetCurrentModelessDialog(NewWindowHandle());
        thread.SetIdle();
        break;
      }
      default:
        v.pictures.Drain();
        break;
    }
  }
  // The last pictures are those of the final scene.
  {
    TEnableDrawMainThread scope;
    // Puts all four layers into a known state whatever the rounds left. The hidden one makes the
    // comparison cover objects that must not appear.
    for (unsigned l = 0; l < 4; ++l) scene.SetLayerStatus(l, l == 2 ? TPaysage::kLayerHidden : TPaysage::kLayerNormal);
  }
  v.pictures.Drain();
  v.Redraw(thread);
  auto drawn = [&] {
    for (auto& core : v.cores)
      if (core->Countdown() != 0 || core->IsStale()) return false;
    return thread.GetState() == TDrawThread::kIdle;
  };
  while (!drawn()) std::this_thread::yield();
  {
    // The reference is drawn from the same scene objects on this thread, so the drawing thread has
    // to stay parked meanwhile.
    TEnableDrawMainThread scope;
    EXPECT_EQ(v.pictures.Drain(), 4u);
    for (auto& core : v.cores) {
      const auto reference = ReferencePicture(*core, scene);
      ASSERT_NE(core->ShownPicture(), nullptr);
      ASSERT_NE(reference, nullptr);
      EXPECT_TRUE(SamePixels(*core->ShownPicture(), *reference)) << core->Kind();
    }
  }
  {
    TEnableDrawMainThread held;
    thread.Stop();
  }
  SetDrawThread(nullptr);
  RecordProperty("objects_drawn", static_cast<int>(d.drawings.load()));
  // Every queued object went exactly once; the scene's own are still alive.
  int destroyed = 0;
  for (int i = 0; i < d.next.load(); ++i) {
    EXPECT_LE(d.counts[static_cast<std::size_t>(i)].load(), 1) << i;
    destroyed += d.counts[static_cast<std::size_t>(i)].load();
  }
  // With no count above 1, a sum equal to queued, here 250, means that 250 different objects went.
  EXPECT_EQ(destroyed, queued);
  // Deleting what the scene still holds should bring every serial to 1: a lost object would show
  // 0, one deleted twice 2.
  for (int i = 0; i < objects.GetItemsInContainer(); ++i) delete objects[i];
  objects.Flush();
  for (int i = 0; i < d.next.load(); ++i) EXPECT_EQ(d.counts[static_cast<std::size_t>(i)].load(), 1) << i;
}
