/*
 * Paints a function's preview picture away from the GUI thread. The thread's constructor copies
 * the function and the picture into a render object. Prepare readies that copy and builds the
 * shapes and the sampler, and RenderRow then fills one stored row per call, asking before each
 * pixel whether to go on. The accessors at the end reach through the render to the same private
 * copies.
 */
#include "app/editors/functions/function_preview_thread.h"

#include <optional>

#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/preview_object.h"

namespace {

// The function on the shape of its options, through the function sampling.
class FunctionRender final : public PreviewRender {
 public:
  FunctionRender(const Fonction3D& function, const TDib24& picture) : function_(function), picture_(picture) {}

  std::int16_t& Rows() override { return function_.previewRows; }
  TDib24& Picture() override { return picture_; }
  bool Prepare() override {
    // The copy dies with the thread: it is never unprepared.
    function_.Preparer(VECFLOAT{1, 1, 1}, 1.0f);
    shapes_ = MakePreviewShapeSet();
    // The shapes come first: the sampler keeps a pointer to the chosen one and a reference to
    // function_, so both must stay in place while it is used.
    sampler_.emplace(function_, SelectPreviewObject(function_.previewOptions, shapes_), TPreviewThread::kSize,
                     TPreviewThread::kSize);
    return true;
  }
  bool RenderRow(int rows, std::uint8_t* row, const std::function<bool(int column)>& proceed) override {
    for (int j = 0; j < TPreviewThread::kSize; ++j) {
      // A refusal leaves the row painted up to column j - 1.
      if (!proceed(j)) return false;
      // rows counts the rows still to draw, from the top: 100 gives screen row 0, which is stored
      // row 99.
      const CLRINT c = sampler_->At(j, TPreviewThread::kSize - rows);
      row[j * 3] = static_cast<std::uint8_t>(c.b);
      row[j * 3 + 1] = static_cast<std::uint8_t>(c.g);
      row[j * 3 + 2] = static_cast<std::uint8_t>(c.r);
    }
    return true;
  }
  const Fonction3D& Function() const { return function_; }
  const TDib24& Shown() const { return picture_; }

 private:
  Fonction3D function_;
  TDib24 picture_;
  // Made on the preview thread, as every render has its own shapes.
  PreviewShapeSet shapes_;
  std::optional<FunctionSampler> sampler_;
};

}  // namespace

TUpdateFunctionThread::TUpdateFunctionThread(const Fonction3D& function, const TDib24& picture, Post post,
                                             int niceLevel)
    : TPreviewThread(std::make_unique<FunctionRender>(function, picture), std::move(post), niceLevel) {}

const Fonction3D& TUpdateFunctionThread::Function() const {
  // The cast holds because the constructor hands the base a FunctionRender.
  return static_cast<const FunctionRender&>(Render()).Function();
}

const TDib24& TUpdateFunctionThread::Picture() const { return static_cast<const FunctionRender&>(Render()).Shown(); }
