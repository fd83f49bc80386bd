/*
 * Tests the render thread of material previews, and the GUI side that takes its blocks, without
 * any window. An Inbox collects what a thread posts, a Gate holds the thread at a chosen pixel,
 * and a PauseProbe controls its wait while a scene render is in progress, so no test depends on
 * timing. Pictures start out grey, and finished rows are compared with a render made in one go.
 * That tells rendered, marked and untouched rows apart byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "app/editors/materials/material_preview.h"
#include "app/editors/materials/material_preview_thread.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"

namespace {

constexpr int kSide = 100;

// A row is 100 pixels of 3 bytes, so row 85 starts at byte 85 * 300 = 25500.
const std::uint8_t* StoredRow(const std::vector<std::uint8_t>& bytes, int row) { return &bytes[row * 300]; }

bool RowIs(const std::vector<std::uint8_t>& bytes, int row, std::uint8_t value) {
  const std::uint8_t* p = StoredRow(bytes, row);
  return std::all_of(p, p + 300, [&](std::uint8_t b) { return b == value; });
}

// Blocks as the thread posts them, taken under a lock.
struct Inbox {
  std::mutex lock;
  std::vector<MaterialPreviewBlock> blocks;
  // The function keeps a pointer to this inbox, which must therefore outlive the thread; the tests
  // declare the inbox first.
  TUpdateMaterialThread::Post Post() {
    return [this](MaterialPreviewBlock&& block) {
      std::lock_guard<std::mutex> hold(lock);
      blocks.push_back(std::move(block));
    };
  }
  std::vector<MaterialPreviewBlock> Take() {
    std::lock_guard<std::mutex> hold(lock);
    // Moving out leaves the list empty, so a second call returns only the blocks posted since the
    // first.
    return std::move(blocks);
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> hold(lock);
    return blocks.size();
  }
};

// Holds the thread at one pixel until opened.
struct Gate {
  std::mutex lock;
  std::condition_variable change;
  bool reached = false, open = false;
  // Called on the render thread. It reports the arrival, then blocks until Open; once open, it
  // returns at once.
  void Arrive() {
    std::unique_lock<std::mutex> hold(lock);
    reached = true;
    change.notify_all();
    change.wait(hold, [&] { return open; });
  }
  void WaitReached() {
    std::unique_lock<std::mutex> hold(lock);
    change.wait(hold, [&] { return reached; });
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock);
    // Changed under the lock, so the waiting thread cannot miss it between checking the flag and
    // going to sleep.
    open = true;
    change.notify_all();
  }
};

// A render pause that tells the test and lasts until released or woken
// (termination), on the thread's own lock and condition.
struct PauseProbe {
  std::mutex lock;
  std::condition_variable change;
  int pauses = 0;
  // These point at the lock and the condition of the thread under test. Pause fills them in, so
  // Release may only be called after WaitPaused has returned.
  std::mutex* threadLock = nullptr;
  std::condition_variable* threadWake = nullptr;
  bool released = false;  // under the thread's lock
  void WaitPaused() {
    std::unique_lock<std::mutex> hold(lock);
    change.wait(hold, [&] { return pauses > 0; });
  }
  void Release() {
    std::mutex* mutex;
    std::condition_variable* wake;
    {
      // The probe's lock is dropped before the thread's lock is taken. Pause takes them the other
      // way round, so holding both here could deadlock.
      std::lock_guard<std::mutex> hold(lock);
      mutex = threadLock;
      wake = threadWake;
    }
    std::lock_guard<std::mutex> thread(*mutex);
    // Needs the thread's lock, because the waiting condition in Pause reads it under that lock.
    released = true;
    wake->notify_all();
  }
};

class ProbeWaiter : public TUpdateMaterialThread::Waiter {
 public:
  ProbeWaiter(PauseProbe& probe, std::atomic<bool>& busy) : probe_(probe), busy_(busy) {}
  // Replaces the timed pause: it returns only when the test releases it or the thread is asked to
  // stop. The caller already holds the thread's lock, and the wait gives it up meanwhile.
  void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable& wake, std::chrono::milliseconds time,
             const std::function<bool()>& woken) override {
    EXPECT_EQ(time, TUpdateMaterialThread::kRenderPause);
    {
      std::lock_guard<std::mutex> tell(probe_.lock);
      probe_.threadLock = hold.mutex();
      probe_.threadWake = &wake;
      ++probe_.pauses;
      probe_.change.notify_all();
    }
    wake.wait(hold, [&] { return probe_.released || woken(); });
    // After a stop busy stays true, so the scene still counts as rendering and no block may go
    // out.
    if (probe_.released) busy_.store(false);
  }

 private:
  PauseProbe& probe_;
  std::atomic<bool>& busy_;
};

// Grey is the byte 192 throughout, which makes untouched rows easy to recognise. The second
// argument is the row counter the render starts from.
Texture GreyMaterial(int kind = 1, int rows = 100) {
  Texture material = VeinedMaterial(kind);
  material.preview.Gris();
  material.previewRows = static_cast<std::int16_t>(rows);
  return material;
}

std::vector<std::uint8_t> Reference(const Texture& shown) {
  Texture material = shown;
  EXPECT_TRUE(RenderMaterialPicture(material));
  return PictureBytes(material.preview);
}

// The row counter at the start decides the blocks: each notice is ten rows
// further down, and while rows remain past the block the next one is white.
TEST(MaterialPreviewThreadTest, BlocksFollowTheRowCounter) {
  const struct {
    int rows;
    std::vector<int> notices;
  } cases[] = {
      {100, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {150, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {40, {30, 20, 10, 0}},
      {35, {25, 15, 5, 0}},
      {10, {0}},
      {0, {}},
      {-5, {}},
  };
  const std::vector<std::uint8_t> reference = Reference(GreyMaterial(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Inbox inbox;
    TUpdateMaterialThread thread(GreyMaterial(2, c.rows), inbox.Post());
    ASSERT_TRUE(thread.Start());
    thread.Wait();
    const std::vector<MaterialPreviewBlock> blocks = inbox.Take();
    std::vector<int> rows;
    for (const MaterialPreviewBlock& block : blocks) rows.push_back(block.rows);
    EXPECT_EQ(rows, c.notices);
    // A counter of 150 starts like 100, and a negative one like 0.
    const int start = std::clamp(c.rows, 0, 100);
    for (const MaterialPreviewBlock& block : blocks) {
      EXPECT_EQ(block.thread, thread.Serial());
      const std::vector<std::uint8_t> bytes = PictureBytes(block.picture);
      const int r = block.rows;
      for (int row = 0; row < kSide; ++row) {
        // With a start of 40 and a notice of 20, rows 20 to 39 are rendered, row 19 is white and
        // all others are still grey. At notice 0 no row is white, since r - 1 is -1.
        if (row >= r && row < start) {
          EXPECT_EQ(std::memcmp(StoredRow(bytes, row), StoredRow(reference, row), 300), 0) << "rendered row " << row;
        } else if (row == r - 1) {
          EXPECT_TRUE(RowIs(bytes, row, 255)) << "white row " << row;
        } else {
          EXPECT_TRUE(RowIs(bytes, row, 192)) << "kept row " << row;
        }
      }
    }
    if (!blocks.empty()) {
      // The last block carries the whole picture, the same as the thread's own copy at its end.
      EXPECT_TRUE(PictureBytes(thread.Material().preview) == PictureBytes(blocks.back().picture));
    }
  }
}

// Stopping at a pixel: that pixel and the rest of the block stay as they
// were and the block is not posted.
TEST(MaterialPreviewThreadTest, TerminationMidBlockPaintsAndPostsNothingMore) {
  Inbox inbox;
  Gate gate;
  TUpdateMaterialThread thread(GreyMaterial(0), inbox.Post());
  thread.SetPixelProbe([&](int row, int column) {
    // Row 85 lies in the middle of the second block, rows 89 to 80, so just one block has been
    // posted before it.
    if (row == 85 && column == 40) gate.Arrive();
  });
  ASSERT_TRUE(thread.Start());
  gate.WaitReached();
  // Asked while the thread is held, so it finds the request as soon as the gate opens.
  thread.Terminate();
  gate.Open();
  thread.Wait();
  EXPECT_FALSE(thread.Running());
  const std::vector<MaterialPreviewBlock> blocks = inbox.Take();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].rows, 90);
  const std::vector<std::uint8_t> bytes = PictureBytes(thread.Material().preview);
  const std::vector<std::uint8_t> reference = Reference(GreyMaterial(0));
  EXPECT_EQ(std::memcmp(StoredRow(bytes, 86), StoredRow(reference, 86), 300), 0);
  // Columns 0 to 39 are painted, which is 40 * 3 = 120 bytes; the other 180 bytes of the row must
  // still be grey.
  EXPECT_EQ(std::memcmp(StoredRow(bytes, 85), StoredRow(reference, 85), 40 * 3), 0);
  const std::uint8_t* stopped = StoredRow(bytes, 85) + 40 * 3;
  EXPECT_TRUE(std::all_of(stopped, stopped + 60 * 3, [](std::uint8_t b) { return b == 192; }));
  for (int row = 80; row < 85; ++row) EXPECT_TRUE(RowIs(bytes, row, 192)) << row;
  // The white row is drawn before the block's own rows, so it is there although the block was
  // never finished.
  EXPECT_TRUE(RowIs(bytes, 79, 255));
  // Only whole rows count: 86 is the last one completed.
  EXPECT_EQ(thread.Material().previewRows, 86);
}

// While the scene renders no block is posted; the pause ends when the render
// does, or at once when the thread is asked to stop.
TEST(MaterialPreviewThreadTest, RenderInProgressHoldsTheBlocks) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    std::atomic<bool> busy{true};
    PauseProbe probe;
    Inbox inbox;
    // Twenty rows make two blocks, which is the count expected when the pause is released.
    TUpdateMaterialThread thread(GreyMaterial(1, 20), inbox.Post(), [&] { return busy.load(); },
                                 std::make_unique<ProbeWaiter>(probe, busy));
    ASSERT_TRUE(thread.Start());
    // From here on the thread is surely inside its pause, so an empty inbox means that the block
    // is held back and not merely late.
    probe.WaitPaused();
    EXPECT_EQ(inbox.Count(), 0u);
    if (stop) {
      thread.Terminate();
    } else {
      probe.Release();
    }
    thread.Wait();
    EXPECT_EQ(inbox.Count(), stop ? 0u : 2u);
  }
}

// A material that cannot be prepared ends the thread before it touches anything: no block, no
// white row and the counter still at 100.
TEST(MaterialPreviewThreadTest, UnpreparedMaterialPostsNothingAndKeepsItsCounter) {
  Texture broken = BrokenMix();
  broken.preview.Gris();
  Inbox inbox;
  TUpdateMaterialThread thread(broken, inbox.Post());
  ASSERT_TRUE(thread.Start());
  thread.Wait();
  EXPECT_EQ(inbox.Count(), 0u);
  EXPECT_EQ(thread.Material().previewRows, 100);
  EXPECT_TRUE(PictureBytes(thread.Material().preview) == PictureBytes(broken.preview));
}

// Previews of different shapes at once each paint their own shape.
TEST(MaterialPreviewThreadTest, ShapesSideBySide) {
  // Kinds 1 and 5 appear twice, so that equal and different shapes run next to each other.
  const int kinds[] = {1, 5, 1, 5, 0, 3};
  std::vector<std::unique_ptr<Inbox>> inboxes;
  std::vector<std::unique_ptr<TUpdateMaterialThread>> threads;
  for (const int kind : kinds) {
    inboxes.push_back(std::make_unique<Inbox>());
    threads.push_back(std::make_unique<TUpdateMaterialThread>(GreyMaterial(kind), inboxes.back()->Post()));
  }
  // All are started before the first wait, so that the renders can overlap.
  for (auto& thread : threads) ASSERT_TRUE(thread->Start());
  for (std::size_t i = 0; i < threads.size(); ++i) {
    threads[i]->Wait();
    EXPECT_TRUE(PictureBytes(threads[i]->Material().preview) == Reference(GreyMaterial(kinds[i]))) << kinds[i];
  }
}

TEST(MaterialPreviewThreadTest, FailedThreadLeavesNothingRunning) {
  TUpdateMaterialThread::SetSpawnerForTests([](std::function<void()>) -> std::thread {
    // The same exception std::thread throws when the system cannot start another thread.
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  Inbox inbox;
  MaterialPreview preview(inbox.Post());
  Texture material = GreyMaterial(1);
  preview.SetMaterial(&material);
  EXPECT_EQ(preview.StartPreview(), MaterialPreview::Outcome::kFailed);
  EXPECT_EQ(preview.Thread(), nullptr);
  EXPECT_FALSE(preview.ThreadRunning());
  // Restores the normal start for this and later tests. The second attempt then shows that the
  // failed one left nothing in the way.
  TUpdateMaterialThread::SetSpawnerForTests({});
  EXPECT_EQ(preview.StartPreview(), MaterialPreview::Outcome::kStarted);
  preview.WaitForThread();
  // No event loop runs here, so the test hands over the blocks itself.
  for (const MaterialPreviewBlock& block : inbox.Take()) preview.TakeBlock(block);
  EXPECT_EQ(material.previewRows, 0);
  EXPECT_TRUE(PictureBytes(material.preview) == Reference(GreyMaterial(1)));
}

// A block lands only in the material its thread renders, while its counter
// is the one the last block left.
TEST(MaterialPreviewThreadTest, BlocksLandOnlyWhereTheyBelong) {
  enum Change { kNone, kOtherMaterial, kCounterReset, kStopped };
  const struct {
    Change change;
    // The counter expected in the first material: 90 where only the first block was taken, 100
    // where the test itself put it back.
    int rowsAfter;
  } cases[] = {{kNone, 0}, {kOtherMaterial, 90}, {kCounterReset, 100}, {kStopped, 90}};
  const std::vector<std::uint8_t> reference = Reference(GreyMaterial(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Inbox inbox;
    Gate gate;
    MaterialPreview preview(inbox.Post());
    Texture first = GreyMaterial(1), second = GreyMaterial(0);
    preview.SetMaterial(&first);
    preview.SetPixelProbe([&](int row, int column) {
      // The first pixel row of the second block: the block with notice 90 has been posted and the
      // next one is under way.
      if (row == 89 && column == 0) gate.Arrive();
    });
    ASSERT_EQ(preview.StartPreview(), MaterialPreview::Outcome::kStarted);
    gate.WaitReached();
    // The first block is in by now.
    for (const MaterialPreviewBlock& block : inbox.Take()) EXPECT_TRUE(preview.TakeBlock(block));
    EXPECT_EQ(first.previewRows, 90);
    if (c.change == kOtherMaterial) preview.SetMaterial(&second);
    if (c.change == kCounterReset) first.previewRows = 100;
    if (c.change == kStopped) preview.Thread()->Terminate();
    // Resetting the counter does not stop the thread. Its later blocks still arrive and must be
    // refused for not matching the counter.
    EXPECT_EQ(preview.Thread()->StopRequested(), c.change == kOtherMaterial || c.change == kStopped);
    gate.Open();
    preview.WaitForThread();
    // The answer is not checked here, since whether a block is taken depends on the case.
    for (const MaterialPreviewBlock& block : inbox.Take()) preview.TakeBlock(block);
    EXPECT_EQ(first.previewRows, c.rowsAfter);
    const std::vector<std::uint8_t> bytes = PictureBytes(first.preview);
    // Row 95 came with the first block, before the change, so it stays rendered in every case.
    EXPECT_EQ(std::memcmp(StoredRow(bytes, 95), StoredRow(reference, 95), 300), 0);
    if (c.change == kNone) {
      EXPECT_TRUE(bytes == reference);
    } else {
      // Row 85 belongs to the second block, which must not have landed.
      EXPECT_TRUE(RowIs(bytes, 85, 192));
    }
    // The other material gets none of the first one's rows, even while it is the one shown.
    EXPECT_EQ(second.previewRows, 100);
    EXPECT_TRUE(RowIs(PictureBytes(second.preview), 95, 192));
  }
}

}  // namespace
