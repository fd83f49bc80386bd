#pragma once
// A disk render's rows through the render-to-file writer: what a render
// host hands the render job for RenderHost::OpenRowWriter.
#include <functional>
#include <memory>

#include "app/render/render_host.h"

class TEcrireImage;
struct RenderCompanion;

class RenderFileRowWriter final : public RenderRowWriter {
 public:
  explicit RenderFileRowWriter(std::unique_ptr<TEcrireImage> writer);
  // Converts the work file into the picture, unless Close did.
  ~RenderFileRowWriter() override;
  std::int32_t Height() const override;
  void WriteRow(const CLR* pixels, std::int32_t index) override;
  bool Close() override;
  TEcrireImage& Writer() { return *writer_; }
  // Told at the end whether the picture was written.
  std::function<void(bool)> Finished;

 private:
  std::unique_ptr<TEcrireImage> writer_;
  bool closed_ = false, written_ = false;
};

// The writer for request, or null when it cannot start (its message shown):
// the render is then refused rather than run without writing. companion,
// when given, names the render beside the work file.
std::unique_ptr<RenderFileRowWriter> OpenRenderFileWriter(const RowWriterRequest& request,
                                                          const RenderCompanion* companion = nullptr);
