/*
 * Draws the function picture at the window's size on the GUI thread, one screen row at a time.
 * Events are pumped before each row, so Escape can stop the render between rows.
 */
#include "app/editors/functions/function_zoom.h"

#include <QApplication>
#include <QImage>

#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/preview_object.h"
#include "app/platform/key_state.h"
#include "engine/materials/fonction3d.h"

TAgrandiFonction::TAgrandiFonction(Fonction3D* function, TWindow* parent)
    : TKorDetaillee<Fonction3D>(function, parent, "Function zoom") {}

void TAgrandiFonction::Render() {
  TAffichageImage* control = PictureControl();
  if (!thing_ || !control) return;
  QImage& image = control->WritablePicture();
  const int w = image.width(), h = image.height();
  PreviewShapeSet shapes = MakePreviewShapeSet();
  rows_ = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    // The inner scope gives the shown function back as soon as the rows end, also after a break.
    PreparedForSampling prepared(*thing_);
    FunctionSampler sampler(*thing_, SelectPreviewObject(thing_->previewOptions, shapes), w, h);
    for (int i = 0; i < h; ++i) {
      PumpEvents();
      // Leaves before row i is drawn, so rows_ counts complete rows.
      if (IsKeyDown(Key::Escape)) break;
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(i));
      for (int j = 0; j < w; ++j) {
        const CLRINT c = sampler.At(j, i);
        row[j] = qRgb(c.r, c.g, c.b);
      }
      ++rows_;
      // Paints the new row at once, as the loop holds up ordinary updates.
      control->repaint(0, i, w, 1);
    }
  }
  QApplication::restoreOverrideCursor();
  control->update();
  // PumpEvents swallowed the press that stopped the render: it is the one
  // the flag absorbs, so once the key is up the next press closes.
  if (rows_ < h) WaitForEscapeRelease();
  interrupted_ = false;
}
