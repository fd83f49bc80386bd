#include "app/editors/functions/function_preview_thread.h"

#include <algorithm>
#include <cstring>

#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/preview_object.h"
#include "app/platform/thread_priority.h"

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

TUpdateFunctionThread::TUpdateFunctionThread(const Fonction3D& function, const TDib24& picture, Post post,
                                             int niceLevel)
    : function_(function), picture_(picture), post_(std::move(post)), niceLevel_(niceLevel),
      serial_(nextSerial.fetch_add(1)) {}

TUpdateFunctionThread::~TUpdateFunctionThread() { TerminateAndWait(); }

void TUpdateFunctionThread::Start() {
  if (thread_.joinable()) return;
  running_.store(true);
  thread_ = std::thread([this] {
    Run();
    running_.store(false);
  });
}

void TUpdateFunctionThread::TerminateAndWait() {
  Terminate();
  Wait();
}

void TUpdateFunctionThread::Wait() {
  if (thread_.joinable()) thread_.join();
}

void TUpdateFunctionThread::Run() {
  LowerThisThreadsPriority(niceLevel_);
  std::int16_t& r = function_.previewRows;
  r = std::clamp<std::int16_t>(r, 0, kSize);
  if (r == 0) return;
  if (picture_.Width() != kSize || picture_.Height() != kSize || !picture_.HasPixels()) return;

  PreviewShapeSet shapes = MakePreviewShapeSet();
  function_.Preparer(VECFLOAT{1, 1, 1}, 1.0f);
  FunctionSampler sampler(function_, SelectPreviewObject(function_.previewOptions, shapes), kSize, kSize);
  {
    AccesDib24 pixels(picture_);
    std::uint8_t* bits = pixels.GetBits();
    const int stride = picture_.Stride();
    while (r > 0 && !StopRequested()) {
      // A white line marks where the render goes on.
      if (r > kBlockRows) std::memset(bits + static_cast<std::size_t>(r - 11) * stride, 255, kSize * 3);
      for (int n = 0; n < kBlockRows && r > 0 && !StopRequested(); ++n) {
        const int stored = r - 1;
        std::uint8_t* row = bits + static_cast<std::size_t>(stored) * stride;
        int j = 0;
        for (; j < kSize; ++j) {
          if (probe_) probe_(stored, j);
          if (StopRequested()) break;
          const CLRINT c = sampler.At(j, kSize - r);
          row[j * 3] = static_cast<std::uint8_t>(c.b);
          row[j * 3 + 1] = static_cast<std::uint8_t>(c.g);
          row[j * 3 + 2] = static_cast<std::uint8_t>(c.r);
        }
        if (j < kSize) break;
        --r;
      }
      if (StopRequested()) break;
      if (post_) post_(FunctionPreviewBlock{serial_, r, picture_});
      std::this_thread::yield();
    }
  }
}
