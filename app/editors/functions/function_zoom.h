#pragma once
// "Function zoom": the function picture at the window's size, rendered on
// the GUI thread row by row; Escape stops it before the next row.
#include "app/editors/functions/zoomed_view.h"

class Fonction3D;

class TAgrandiFonction : public TKorDetaillee<Fonction3D> {
 public:
  TAgrandiFonction(Fonction3D* function, TWindow* parent);
  // The rows the last render drew.
  int RowsRendered() const { return rows_; }

 protected:
  void Render() override;

 private:
  int rows_ = 0;
};
