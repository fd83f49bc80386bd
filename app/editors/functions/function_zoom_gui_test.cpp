// "Function zoom" renders at its picture's size, afresh after a resize, and
// stops for Escape without closing.
#include "app/editors/functions/function_zoom.h"

#include <gtest/gtest.h>

#include <QGroupBox>

#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/platform/key_state.h"
#include "app/test_support/gui_harness.h"

namespace {

// Pixels of the shown picture that differ from the reference tracer's.
int Mismatches(const QImage& shown, Fonction3D function) {
  PreparedForSampling prepared(function);
  ReferencePixels reference(function, shown.width(), shown.height());
  int wrong = 0;
  for (int i = 0; i < shown.height(); ++i) {
    for (int j = 0; j < shown.width(); ++j) {
      const CLRINT c = reference.At(j, i);
      wrong += (shown.pixel(j, i) & 0xffffff) != (qRgb(c.r, c.g, c.b) & 0xffffff);
    }
  }
  return wrong;
}

TEST(FunctionZoom, RendersAtThePicturesSizeAndAgainAfterAResize) {
  Fonction3D function = ThreeLayerFractalFunction(3, 3);
  const Fonction3D before = function;
  TAgrandiFonction zoom(&function, nullptr);
  ASSERT_TRUE(zoom.Create());
  EXPECT_EQ(zoom.Widget()->windowTitle().toStdString(), "Function zoom");
  // The first layout is for a 100 x 100 client.
  TAffichageImage* picture = zoom.PictureControl();
  EXPECT_EQ(picture->geometry(), QRect(8, 8, 84, 54));
  EXPECT_EQ(gui::Find(zoom, TAgrandiFonction::kIdRender)->geometry(), QRect(15, 70, 70, 24));
  EXPECT_EQ(gui::Find(zoom, TAgrandiFonction::kIdFrame)->geometry(), QRect(6, 6, 88, 58));
  gui::Click(gui::Find(zoom, TAgrandiFonction::kIdRender));
  EXPECT_EQ(zoom.RowsRendered(), 54);
  EXPECT_EQ(Mismatches(picture->Picture(), before), 0);
  // A wider window: the picture is cleared, and the next render fills it.
  zoom.Widget()->resize(176, 136);
  gui::Pump();
  ASSERT_EQ(picture->Picture().size(), QSize(160, 90));
  EXPECT_EQ(picture->Picture().pixel(80, 45), TAffichageImage::ButtonFace().rgb());
  zoom.CmRender();
  EXPECT_EQ(Mismatches(picture->Picture(), before), 0);
  EXPECT_FALSE(zoom.Interrupted());
  // The function is given back as it was.
  EXPECT_TRUE(function == before);
  EXPECT_FALSE(function.IsPrepared());
  gui::Screenshot(zoom.Widget(), "function_zoom");
}

// The first Escape stops the render (the window stays), the second closes.
TEST(FunctionZoom, EscapeStopsTheRenderAndTheNextOneCloses) {
  Fonction3D function = ThreeLayerFractalFunction(1, 0);
  TAgrandiFonction zoom(&function, nullptr);
  ASSERT_TRUE(zoom.Create());
  PressEscapeOnce();
  zoom.CmRender();
  EXPECT_EQ(zoom.RowsRendered(), 0);
  EXPECT_FALSE(zoom.Interrupted());
  EXPECT_EQ(zoom.PictureControl()->Picture().pixel(10, 10), TAffichageImage::ButtonFace().rgb());
  EXPECT_FALSE(IsKeyDown(Key::Escape));
  EXPECT_TRUE(zoom.HasWindow());
  zoom.CmCancel();
  gui::Pump();
  EXPECT_FALSE(zoom.HasWindow());
}

}  // namespace
