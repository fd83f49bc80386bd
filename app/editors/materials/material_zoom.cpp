#include "app/editors/materials/material_zoom.h"

#include <QApplication>
#include <QImage>

#include "app/editors/materials/material_renderer.h"
#include "app/platform/key_state.h"
#include "engine/materials/texture.h"

TAgrandiTexture::TAgrandiTexture(Texture* material, TWindow* parent)
    : TKorDetaillee<Texture>(material, parent, "Material zoom") {}

void TAgrandiTexture::Render() {
  TAffichageImage* control = PictureControl();
  rows_ = 0;
  if (!thing_ || !control) return;
  QImage& image = control->WritablePicture();
  const int w = image.width(), h = image.height();
  Texture copy = *thing_;
  MaterialRenderer renderer(copy, w, h);
  if (!renderer.Prepare()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < h; ++i) {
    PumpEvents();
    if (IsKeyDown(Key::Escape)) break;
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(i));
    for (int j = 0; j < w; ++j) {
      const CLRINT c = renderer.At(j, h - i);
      row[j] = qRgb(c.r, c.g, c.b);
    }
    ++rows_;
    control->repaint(0, i, w, 1);
  }
  QApplication::restoreOverrideCursor();
  control->update();
  // PumpEvents swallowed the press that stopped the render: it is the one
  // the flag absorbs, so once the key is up the next press closes.
  if (rows_ < h) WaitForEscapeRelease();
  interrupted_ = false;
}
