/*
 * Checks the background preview render and the control that takes its blocks. The thread tests run
 * a render over a grey picture and compare the stored bytes with those of the reference tracer,
 * for full, partial, stopped and concurrent renders. The control tests collect the posted blocks
 * in an Inbox and deliver them by hand, so a test can change the function or the thread between
 * posting and taking. A Gate holds a render at a known pixel where a test needs it to be still
 * running.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "app/editors/functions/function_preview.h"
#include "app/editors/functions/function_preview_thread.h"
#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/function_test_fixtures.h"

namespace {

constexpr int kSide = 100;

// Copies the whole pixel store, stride times height, so that two pictures can be compared byte for
// byte after the originals have changed.
std::vector<std::uint8_t> BytesOf(const TDib24& picture) {
  AccesDib24 pixels(picture);
  const std::size_t size = static_cast<std::size_t>(picture.Stride()) * picture.Height();
  return std::vector<std::uint8_t>(pixels.GetBits(), pixels.GetBits() + size);
}

// A row is 100 pixels of three bytes, 300 in all. Row 0 is the bottom of the screen picture and
// row 99 its top.
const std::uint8_t* StoredRow(const std::vector<std::uint8_t>& bytes, int row) { return &bytes[row * 300]; }

// Blocks as the thread posts them, taken under a lock.
struct Inbox {
  std::mutex lock;
  std::vector<FunctionPreviewBlock> blocks;
  // The returned function keeps a pointer to this inbox, so the inbox must outlive the thread. The
  // tests declare it before the thread or the preview for that reason.
  TUpdateFunctionThread::Post Post() {
    return [this](FunctionPreviewBlock&& block) {
      std::lock_guard<std::mutex> hold(lock);
      blocks.push_back(std::move(block));
    };
  }
  std::vector<FunctionPreviewBlock> Take() {
    std::lock_guard<std::mutex> hold(lock);
    // Moving the vector out leaves it empty, so a later Take returns just the blocks posted since.
    return std::move(blocks);
  }
};

// Holds the thread at one pixel until opened.
struct Gate {
  std::mutex lock;
  std::condition_variable change;
  bool reached = false, open = false;
  // Runs on the render thread, inside the pixel probe. It reports the arrival and then sleeps
  // until Open. Once the gate is open, later arrivals pass straight through.
  void Arrive() {
    std::unique_lock<std::mutex> hold(lock);
    reached = true;
    change.notify_all();
    change.wait(hold, [&] { return open; });
  }
  void WaitReached() {
    std::unique_lock<std::mutex> hold(lock);
    // The flag is tested before sleeping, so an arrival that came earlier than this call is not
    // missed.
    change.wait(hold, [&] { return reached; });
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    change.notify_all();
  }
};

// The untouched background of the thread tests: they expect 192 in every byte a render has not
// reached.
TDib24 GreyPicture() {
  TDib24 picture(kSide, kSide);
  picture.Gris();
  return picture;
}

// The stored rows of a picture the reference tracer paints.
std::vector<std::uint8_t> ReferencePicture(const Fonction3D& shown) {
  // Preparing changes the function, so a copy is prepared and the caller's stays as it was.
  Fonction3D function = shown;
  PreparedForSampling prepared(function);
  ReferencePixels reference(function, kSide, kSide);
  std::vector<std::uint8_t> bytes(300 * kSide);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const CLRINT c = reference.At(j, i);
      // Screen rows run down and stored rows up: screen row 0 starts at byte 99 * 300 = 29700. The
      // bytes within a pixel are blue, green, red.
      std::uint8_t* p = &bytes[(kSide - 1 - i) * 300 + j * 3];
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
    }
  }
  return bytes;
}

// Runs one render to its end and returns the thread's private picture. The wait must come before
// the picture and the blocks are read, as the render thread writes both until then.
std::vector<std::uint8_t> RenderAlone(const Fonction3D& function, std::vector<FunctionPreviewBlock>* blocks = nullptr) {
  Inbox inbox;
  TUpdateFunctionThread thread(function, GreyPicture(), inbox.Post());
  thread.Start();
  thread.Wait();
  if (blocks) *blocks = inbox.Take();
  return BytesOf(thread.Picture());
}

TEST(FunctionPreviewThreadTest, EveryKindAndBackgroundPaintsTheTracersPicture) {
  for (int kind = 0; kind <= 5; ++kind) {
    for (const int background : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " background " << background);
      const Fonction3D function = ThreeLayerFractalFunction(kind, background);
      std::vector<FunctionPreviewBlock> blocks;
      const std::vector<std::uint8_t> got = RenderAlone(function, &blocks);
      EXPECT_TRUE(got == ReferencePicture(function));
      // A fresh function has 100 rows to draw and each block covers ten, hence ten blocks. The
      // last one must already carry the finished picture.
      ASSERT_EQ(blocks.size(), 10u);
      EXPECT_TRUE(BytesOf(blocks.back().picture) == got);
    }
  }
}

// The row counter at the start decides the blocks: each notice is ten rows
// further down, and while rows remain past the block the next one is white.
TEST(FunctionPreviewThreadTest, BlocksFollowTheRowCounter) {
  // A count of 150 behaves as 100. A count of 35 gives three full blocks and a last one of five
  // rows, ending at 0. Zero or less leaves nothing to draw and posts nothing.
  const struct {
    int rows;
    std::vector<int> notices;
  } cases[] = {
      {100, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {150, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {35, {25, 15, 5, 0}},
      {10, {0}},
      {0, {}},
      {-5, {}},
  };
  const Fonction3D base = ThreeLayerFractalFunction(2, 3);
  const std::vector<std::uint8_t> reference = ReferencePicture(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Fonction3D function = base;
    function.previewRows = static_cast<std::int16_t>(c.rows);
    std::vector<FunctionPreviewBlock> blocks;
    const std::vector<std::uint8_t> final = RenderAlone(function, &blocks);
    std::vector<int> rows;
    for (const FunctionPreviewBlock& block : blocks) rows.push_back(block.rows);
    EXPECT_EQ(rows, c.notices);
    // The same limits give the first row that stays grey: for 35, stored rows 35 to 99 are not
    // touched.
    const int start = std::clamp(c.rows, 0, 100);
    for (const FunctionPreviewBlock& block : blocks) {
      const std::vector<std::uint8_t> bytes = BytesOf(block.picture);
      const int r = block.rows;
      for (int row = 0; row < kSide; ++row) {
        const std::uint8_t* got = StoredRow(bytes, row);
        // With a start of 35 and a block at 25, rows 25 to 34 are rendered, row 24 is white and
        // the rest is still grey. At block 0 the white row would be -1, which matches no row.
        if (row >= r && row < start) {
          EXPECT_EQ(std::memcmp(got, StoredRow(reference, row), 300), 0) << "rendered row " << row;
        } else if (row == r - 1) {
          EXPECT_TRUE(std::all_of(got, got + 300, [](std::uint8_t b) { return b == 255; })) << "white row " << row;
        } else {
          EXPECT_TRUE(std::all_of(got, got + 300, [](std::uint8_t b) { return b == 192; })) << "kept row " << row;
        }
      }
    }
    // A render with no rows to draw must hand back the picture it was given.
    if (blocks.empty()) {
      EXPECT_TRUE(final == BytesOf(GreyPicture()));
    }
  }
}

// A stop asked between blocks, or in the middle of a row, ends the render at
// once and nothing more is posted.
TEST(FunctionPreviewThreadTest, AStopEndsTheRenderAndPostsNothingMore) {
  const Fonction3D function = ThreeLayerFractalFunction(0, 0);
  const std::vector<std::uint8_t> reference = ReferencePicture(function);
  {
    std::vector<int> rows;
    // The callback needs the thread whose constructor it is passed to, so it goes through a
    // pointer that is filled in before Start.
    TUpdateFunctionThread* self = nullptr;
    TUpdateFunctionThread thread(function, GreyPicture(), [&](FunctionPreviewBlock&& block) {
      rows.push_back(block.rows);
      // Called from the post itself, so the stop comes exactly after the second block: the counter
      // stays at 80 and no third notice follows.
      if (rows.size() == 2) self->Terminate();
    });
    self = &thread;
    thread.Start();
    thread.Wait();
    EXPECT_EQ(rows, (std::vector<int>{90, 80}));
    EXPECT_EQ(thread.Function().previewRows, 80);
    EXPECT_FALSE(thread.Running());
  }
  {
    Inbox inbox;
    TUpdateFunctionThread thread(function, GreyPicture(), inbox.Post());
    thread.SetPixelProbe([&](int row, int column) {
      // Five rows, 99 to 95, are complete when the stop comes, fewer than a block, so nothing is
      // posted. The counter shows 95 because row 94 was not finished.
      if (row == 94 && column == 37) thread.Terminate();
    });
    thread.Start();
    thread.Wait();
    EXPECT_TRUE(inbox.Take().empty());
    EXPECT_EQ(thread.Function().previewRows, 95);
    const std::vector<std::uint8_t> bytes = BytesOf(thread.Picture());
    EXPECT_EQ(std::memcmp(StoredRow(bytes, 95), StoredRow(reference, 95), 300), 0);
    // Columns 0 to 36 of the broken row are painted, 37 * 3 = 111 bytes. The pixel where the stop
    // was asked is itself left grey.
    EXPECT_EQ(std::memcmp(StoredRow(bytes, 94), StoredRow(reference, 94), 37 * 3), 0);
    EXPECT_TRUE(std::all_of(StoredRow(bytes, 94) + 37 * 3, StoredRow(bytes, 94) + 300,
                            [](std::uint8_t b) { return b == 192; }));
  }
}

// Four previews of different shapes at once paint what each paints alone.
TEST(FunctionPreviewThreadTest, ConcurrentPreviewsOfDifferentShapesKeepApart) {
  const int kinds[] = {0, 1, 3, 5};
  std::vector<Fonction3D> functions;
  for (const int kind : kinds) functions.push_back(ThreeLayerFractalFunction(kind, 3));
  // Each function is first rendered with no other render running, which gives the pictures the
  // concurrent run must repeat.
  std::vector<std::vector<std::uint8_t>> alone;
  for (const Fonction3D& f : functions) alone.push_back(RenderAlone(f));
  // Declared before the threads, so the inboxes are destroyed after them.
  Inbox inboxes[4];
  std::vector<std::unique_ptr<TUpdateFunctionThread>> threads;
  for (int k = 0; k < 4; ++k) {
    threads.push_back(std::make_unique<TUpdateFunctionThread>(functions[k], GreyPicture(), inboxes[k].Post()));
  }
  // All four are started before the first wait, so that their renders can overlap.
  for (auto& thread : threads) thread->Start();
  for (int k = 0; k < 4; ++k) {
    threads[k]->Wait();
    EXPECT_TRUE(BytesOf(threads[k]->Picture()) == alone[k]) << kinds[k];
    EXPECT_EQ(inboxes[k].Take().size(), 10u);
  }
}

struct Delivered {
  int taken = 0, refused = 0;
};

// Hands up to count blocks to the preview in the order they were posted, as the GUI thread would,
// and counts how many it takes and how many it refuses.
Delivered Deliver(FunctionPreview& preview, std::vector<FunctionPreviewBlock> blocks, std::size_t count = SIZE_MAX) {
  Delivered d;
  for (std::size_t i = 0; i < blocks.size() && i < count; ++i) (preview.TakeBlock(blocks[i]) ? d.taken : d.refused)++;
  return d;
}

TEST(FunctionPreviewTest, StartingFollowsTheFunctionAndTheThread) {
  Inbox inbox;
  FunctionPreview preview(inbox.Post());
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kNothingShown);
  Fonction3D function = ThreeLayerFractalFunction(1, 3);
  // No rows left to draw means the picture is current, so no thread is made.
  function.previewRows = 0;
  preview.SetFunction(&function);
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kUpToDate);
  EXPECT_EQ(preview.Thread(), nullptr);

  function.previewRows = 100;
  Gate gate;
  // Holds the render at its first pixel. Without the gate it could end before the second
  // StartPreview, which would then not find a running thread.
  preview.SetPixelProbe([&](int row, int column) {
    if (row == 99 && column == 0) gate.Arrive();
  });
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  gate.WaitReached();
  EXPECT_TRUE(preview.ThreadRunning());
  // A change while it runs: the thread is asked to stop, and its blocks are
  // no longer taken.
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStopping);
  // The gate has to open before the wait, or the render thread would sleep in the probe and the
  // wait would not return.
  gate.Open();
  preview.WaitForThread();
  EXPECT_EQ(Deliver(preview, inbox.Take()).taken, 0);
  EXPECT_EQ(function.previewRows, 100);
  // Once it has ended, the next start renders afresh and its blocks land.
  preview.SetPixelProbe(nullptr);
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  preview.WaitForThread();
  EXPECT_EQ(Deliver(preview, inbox.Take()).taken, 10);
  EXPECT_EQ(function.previewRows, 0);
  EXPECT_TRUE(BytesOf(preview.Picture()) == ReferencePicture(function));
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kUpToDate);
  EXPECT_EQ(preview.Thread(), nullptr);
}

// A late block never overwrites a newer change's count, and blocks of an
// older thread are refused.
TEST(FunctionPreviewTest, StaleBlocksAreRefused) {
  Inbox inbox;
  FunctionPreview preview(inbox.Post());
  Fonction3D function = ThreeLayerFractalFunction(3, 0);
  preview.SetFunction(&function);
  // Kept to show at the end that taking the blocks really changed the picture.
  const std::vector<std::uint8_t> before = BytesOf(preview.Picture());
  ASSERT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  preview.WaitForThread();
  std::vector<FunctionPreviewBlock> first = inbox.Take();
  ASSERT_EQ(first.size(), 10u);
  // Three blocks bring the count from 100 to 90, 80 and 70.
  Delivered d = Deliver(preview, first, 3);
  EXPECT_EQ(d.taken, 3);
  EXPECT_EQ(function.previewRows, 70);
  function.previewRows = 100;  // a change before the rest arrives
  d = Deliver(preview, {first.begin() + 3, first.end()});
  // The seven left announce 60 down to 0 and would mark the changed function as drawn if they were
  // taken.
  EXPECT_EQ(d.refused, 7);
  EXPECT_EQ(function.previewRows, 100);

  ASSERT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  preview.WaitForThread();
  // The count is 100 again, just as when the first thread began, so it cannot give the old blocks
  // away. They have to be refused for the thread they come from.
  EXPECT_EQ(Deliver(preview, first).taken, 0);
  EXPECT_EQ(function.previewRows, 100);
  EXPECT_EQ(Deliver(preview, inbox.Take()).taken, 10);
  EXPECT_EQ(function.previewRows, 0);
  EXPECT_FALSE(BytesOf(preview.Picture()) == before);
}

// Showing another function asks the running thread to stop: its rows are
// the old function's and never land on the new one.
TEST(FunctionPreviewTest, AnotherFunctionStopsTheRunningThread) {
  Inbox inbox;
  Gate gate;
  FunctionPreview preview(inbox.Post());
  Fonction3D first = ThreeLayerFractalFunction(1, 3), second = ThreeLayerFractalFunction(0, 0);
  preview.SetFunction(&first);
  const std::vector<std::uint8_t> before = BytesOf(preview.Picture());
  preview.SetPixelProbe([&](int row, int column) {
    // Stored row 89 is the first one after a full block, so the block for row 90 is already in the
    // inbox when the thread is held. The check below that nothing is taken therefore has a block
    // to refuse.
    if (row == 89 && column == 0) gate.Arrive();
  });
  ASSERT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  gate.WaitReached();
  // Setting the function already shown must not disturb its render.
  preview.SetFunction(&first);
  EXPECT_FALSE(preview.Thread()->StopRequested());
  preview.SetFunction(&second);
  EXPECT_TRUE(preview.Thread()->StopRequested());
  gate.Open();
  preview.WaitForThread();
  EXPECT_EQ(Deliver(preview, inbox.Take()).taken, 0);
  EXPECT_EQ(second.previewRows, 100);
  EXPECT_TRUE(BytesOf(preview.Picture()) == before);
}

// A thread the system refuses leaves no thread; the next start renders.
TEST(FunctionPreviewTest, AFailedThreadLeavesNoThread) {
  // The spawner is shared by all preview threads. It is put back before the second start, and the
  // checks in between do not end the test on failure, so later tests get real threads.
  TPreviewThread::SetSpawnerForTests([](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  Inbox inbox;
  FunctionPreview preview(inbox.Post());
  Fonction3D function = ThreeLayerFractalFunction(2, 0);
  preview.SetFunction(&function);
  EXPECT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kFailed);
  EXPECT_EQ(preview.Thread(), nullptr);
  // The rows are still due, which is why the next start renders instead of reporting an up-to-date
  // picture.
  EXPECT_EQ(function.previewRows, 100);
  TPreviewThread::SetSpawnerForTests({});
  ASSERT_EQ(preview.StartPreview(), FunctionPreview::Outcome::kStarted);
  preview.WaitForThread();
  EXPECT_EQ(Deliver(preview, inbox.Take()).taken, 10);
  EXPECT_TRUE(BytesOf(preview.Picture()) == ReferencePicture(function));
}

}  // namespace
