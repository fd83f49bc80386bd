#pragma once
// What the highlights and reflections pages share: the variable sub-page
// (a function, two filters and the function's scale, each page's own block
// of the material), the empty uniform sub-page, the pages' sliders, and the
// switch between the two sub-pages beside or under a page's controls.
#include <QPointer>
#include <QSize>

#include "app/editors/materials/material_page.h"

class FiltreNumerique;
class Fonction3D;
class QRect;
class TBoutonFiltreNumerique;
class TBoutonFonction3D;
class THSlider;
struct VECFLOAT;

// The fields a variable sub-page edits in a material.
struct VariableFields {
  FiltreNumerique* filters[2];
  Fonction3D* function;
  VECFLOAT* scale;
};

// The template of a variable sub-page, in resource units.
struct VariableLayout {
  const char* resource;
  VariableFields (*fields)(Texture& material);
  int width, height;
  const char* scaleGroup;
  const char* productionGroup;
  int scaleY;  // the scale edits' row
  int functionId;
  const char* functionTitle;
  struct Filter {
    int id;
    const char* title;
    const char* label;
    int labelY, y;
  } filters[2];
};

class TVariableSubPage : public TMaterialPage {
 public:
  enum : int { kIdScaleX = 10139 };
  TVariableSubPage(const VariableLayout& layout, Texture* material, TWindow* parent, TTexture* editor);
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  void EvCommand(int id, int code, QWidget* control) override;
  QSize ClientSize() const;
  TBoutonFonction3D* FunctionButton() const;
  TBoutonFiltreNumerique* FilterButton(int k) const;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  const VariableLayout& layout_;
  QPointer<TBoutonFonction3D> function_;
  QPointer<TBoutonFiltreNumerique> filters_[2];
};

// The uniform sub-page: no controls, width x height units.
class TUniformSubPage : public TMaterialPage {
 public:
  TUniformSubPage(const char* resource, int width, int height, Texture* material, TWindow* parent, TTexture* editor);
  QSize ClientSize() const;

 protected:
  void MakeControls() override;

 private:
  int width_, height_;
};

namespace material_page {
// A trackbar without ticks bound to id, 0..100.
THSlider* PercentSlider(TWindow& page, QWidget* w, int id, QRect r);
void SetSlider(QWidget* control, int position);
// The template's hidden default button 1 ("OK"), last in the tab order.
void HiddenOk(TWindow& page, QWidget* w, QRect r);
int SliderPosition(const QWidget* control);
// The sub-page of the flag shown, the other hidden: the variable one right
// of the page's set-up rectangle, from its top, at least as high as it;
// the uniform one centred under it. Each is given the material and filled.
void ShowSubPage(const QRect& setup, bool variable, TVariableSubPage& variablePage, TUniformSubPage& uniformPage,
                 Texture* material);
}  // namespace material_page
