#pragma once
// "Material zoom": the material's preview at the window's size, rendered on
// the GUI thread row by row by the preview renderer; Escape stops it before
// the next row. The render traces a copy: the shown material is never
// prepared nor changed.
#include "app/editors/functions/zoomed_view.h"

class Texture;

class TAgrandiTexture : public TKorDetaillee<Texture> {
 public:
  TAgrandiTexture(Texture* material, TWindow* parent);
  // The rows the last render drew.
  int RowsRendered() const { return rows_; }

 protected:
  void Render() override;

 private:
  int rows_ = 0;
};
