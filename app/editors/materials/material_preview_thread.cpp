/*
 * Adapts the renderer of material pictures to the general preview thread. The thread prepares it,
 * asks for one row after another and ends it, all on a private copy of the material, so edits on
 * the GUI side cannot disturb a running render.
 */
#include "app/editors/materials/material_preview_thread.h"

#include <optional>

#include "app/editors/materials/material_renderer.h"

namespace {

// The copy through the one renderer of material pictures.
class MaterialRender final : public PreviewRender {
 public:
  explicit MaterialRender(const Texture& material) : material_(material) {}

  std::int16_t& Rows() override { return material_.previewRows; }
  TDib24& Picture() override { return material_.preview; }
  bool Prepare() override {
    renderer_.emplace(material_, TPreviewThread::kSize, TPreviewThread::kSize);
    return renderer_->Prepare();
  }
  bool RenderRow(int rows, std::uint8_t* row, const std::function<bool(int column)>& proceed) override {
    bool go = true;
    // The answer of proceed for a pixel is kept in go, from which the renderer's stop question is
    // then answered. It starts true so that a row can begin.
    return renderer_->RenderRow(rows, row, [&] { return !go; }, [&](int column) { go = proceed(column); });
  }
  // Gives back the preparation and the scene on the preview thread.
  void End() override { renderer_.reset(); }
  const Texture& Material() const { return material_; }

 private:
  Texture material_;
  std::optional<MaterialRenderer> renderer_;
};

}  // namespace

TUpdateMaterialThread::TUpdateMaterialThread(const Texture& material, Post post, RenderBusy busy,
                                             std::unique_ptr<Waiter> waiter, int niceLevel)
    : TPreviewThread(std::make_unique<MaterialRender>(material), std::move(post), niceLevel, std::move(busy),
                     std::move(waiter)) {}

const Texture& TUpdateMaterialThread::Material() const {
  // The cast holds because the constructor always passes a MaterialRender to the base class.
  return static_cast<const MaterialRender&>(Render()).Material();
}
