// "Material zoom" renders the material at its picture's size with the
// preview renderer, gives the material back untouched, and stops for Escape.
#include "app/editors/materials/material_zoom.h"

#include <gtest/gtest.h>

#include "app/editors/materials/material_preview_thread.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "app/platform/key_state.h"
#include "app/test_support/gui_harness.h"

namespace material_zoom_test {

// The shown picture against the renderer's own pixels, from a fresh copy.
int Mismatches(const QImage& shown, const Texture& shownMaterial) {
  // Prepare works on this local copy, so the reference the caller passes in stays as it was for
  // the caller's later checks.
  Texture material = shownMaterial;
  MaterialRenderer renderer(material, shown.width(), shown.height());
  EXPECT_TRUE(renderer.Prepare());
  int wrong = 0;
  for (int i = 0; i < shown.height(); ++i) {
    for (int j = 0; j < shown.width(); ++j) {
      // The picture counts rows from the top while the renderer is asked from the other end: with
      // 200 rows, row 0 reads 200 and row 199 reads 1. Render uses the same mapping, so both sides
      // sample the same points.
      const CLRINT c = renderer.At(j, shown.height() - i);
      // The mask drops the alpha byte, so only red, green and blue have to agree.
      wrong += (shown.pixel(j, i) & 0xffffff) != (qRgb(c.r, c.g, c.b) & 0xffffff);
    }
  }
  return wrong;
}

TEST(MaterialZoom, RendersAtThePicturesSizeAndGivesTheMaterialBack) {
  for (const int kind : {0, 1, 5}) {
    SCOPED_TRACE(kind);
    Texture material = VeinedMaterial(kind);
    // Set before the reference copy is taken, so the final comparison also covers a scale that the
    // render could have disturbed.
    material.scale = 3.0f;
    const Texture before = material;
    TAgrandiTexture zoom(&material, nullptr);
    ASSERT_TRUE(zoom.Create());
    EXPECT_EQ(zoom.Widget()->windowTitle().toStdString(), "Material zoom");
    zoom.Widget()->resize(316, 246);
    gui::Pump();
    TAffichageImage* picture = zoom.PictureControl();
    // The window's other parts take 16 pixels of the width and 46 of the height: 316 x 246 leaves
    // 300 x 200.
    ASSERT_EQ(picture->Picture().size(), QSize(300, 200));
    gui::Click(gui::Find(zoom, TAgrandiTexture::kIdRender));
    // One row per picture line means the render ran to its end without a break.
    EXPECT_EQ(zoom.RowsRendered(), 200);
    EXPECT_EQ(Mismatches(picture->Picture(), before), 0);
    EXPECT_TRUE(material == before);
    EXPECT_FALSE(material.IsPrepared());
    EXPECT_EQ(material.scale, 3.0f);
    if (kind == 1) gui::Screenshot(zoom.Widget(), "material_zoom");
  }
}

// At 100 x 100 the zoom paints what the preview thread paints.
TEST(MaterialZoom, AtPreviewSizeMatchesThePreviewThread) {
  Texture material = VeinedMaterial(3);
  TAgrandiTexture zoom(&material, nullptr);
  ASSERT_TRUE(zoom.Create());
  zoom.Widget()->resize(116, 146);
  gui::Pump();
  ASSERT_EQ(zoom.PictureControl()->Picture().size(), QSize(100, 100));
  zoom.CmRender();
  TUpdateMaterialThread thread(material, {});
  ASSERT_TRUE(thread.Start());
  thread.Wait();
  const std::vector<std::uint8_t> bytes = PictureBytes(thread.Material().preview);
  const QImage& shown = zoom.PictureControl()->Picture();
  int wrong = 0;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      // The preview stores its bottom row first, 300 bytes to a row and blue before red. The shown
      // pixel (0, 0) is therefore read at byte 99 * 300 = 29700, with red in p[2].
      const std::uint8_t* p = &bytes[(99 - i) * 300 + j * 3];
      wrong += (shown.pixel(j, i) & 0xffffff) != (qRgb(p[2], p[1], p[0]) & 0xffffff);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MaterialZoom, UnpreparedMaterialDrawsNothingAndStaysAsItWas) {
  Texture broken = BrokenMix();
  const Texture before = broken;
  TAgrandiTexture zoom(&broken, nullptr);
  ASSERT_TRUE(zoom.Create());
  zoom.CmRender();
  // Render sets the count to zero before Prepare fails, and returns before it touches a pixel, so
  // the picture keeps its background.
  EXPECT_EQ(zoom.RowsRendered(), 0);
  EXPECT_EQ(zoom.PictureControl()->Picture().pixel(10, 10), TAffichageImage::ButtonFace().rgb());
  EXPECT_TRUE(broken == before);
  EXPECT_FALSE(broken.IsPrepared());
}

// The first Escape stops the render (the window stays), the second closes.
TEST(MaterialZoom, EscapeStopsTheRenderAndTheNextOneCloses) {
  Texture material = VeinedMaterial(1);
  TAgrandiTexture zoom(&material, nullptr);
  ASSERT_TRUE(zoom.Create());
  PressEscapeOnce();
  zoom.CmRender();
  // The key is tested before each row, the first included, so a press already waiting leaves no
  // row drawn.
  EXPECT_EQ(zoom.RowsRendered(), 0);
  // Render clears the flag after the key is released. Were it still set, the CmCancel below would
  // be absorbed instead of closing the window.
  EXPECT_FALSE(zoom.Interrupted());
  EXPECT_FALSE(IsKeyDown(Key::Escape));
  EXPECT_TRUE(zoom.HasWindow());
  zoom.CmCancel();
  gui::Pump();
  EXPECT_FALSE(zoom.HasWindow());
}

}  // namespace material_zoom_test
