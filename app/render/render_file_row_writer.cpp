/*
 * Adapts the render-to-file writer to the row interface of the render job. Rows pass straight
 * through; Close finishes the picture once and remembers the outcome, and the destructor calls it
 * for owners that did not.
 */
#include "app/render/render_file_row_writer.h"

#include "app/render/render_companion.h"
#include "app/render/render_file_writer.h"

RenderFileRowWriter::RenderFileRowWriter(std::unique_ptr<TEcrireImage> writer) : writer_(std::move(writer)) {}

RenderFileRowWriter::~RenderFileRowWriter() { Close(); }

bool RenderFileRowWriter::Close() {
  if (closed_) return written_;
  // Set before Finish and the callback, so a Close made from inside either returns at once.
  closed_ = true;
  written_ = writer_->Finish();
  if (Finished) Finished(written_);
  return written_;
}

std::int32_t RenderFileRowWriter::Height() const { return writer_->Height(); }

void RenderFileRowWriter::WriteRow(const CLR* pixels, std::int32_t index) { writer_->WriteRow(pixels, index); }

std::unique_ptr<RenderFileRowWriter> OpenRenderFileWriter(const RowWriterRequest& request,
                                                          const RenderCompanion* companion) {
  const RenderPictureOutput& out = request.output;
  auto writer = std::make_unique<TEcrireImage>(request.width, request.height, out.path, out.depth, out.format,
                                               out.quality, out.dither, request.resume, request.reopen, companion);
  // Dropping the inactive writer here means no Finish is called on it.
  if (!writer->Active()) return nullptr;
  return std::make_unique<RenderFileRowWriter>(std::move(writer));
}
