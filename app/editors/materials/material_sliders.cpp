/*
 * Makes one slider from 0 to maximum as a child of w and binds it to the page under the given id.
 */
#include "app/editors/materials/material_sliders.h"

#include "app/platform/controls.h"
#include "app/platform/window.h"

namespace material_page {

THSlider* Slider(TWindow& page, QWidget* w, int id, QRect r, int maximum, bool ticks) {
  auto* slider = new THSlider(w);
  slider->setGeometry(r);
  slider->setRange(0, maximum);
  slider->setTickPosition(ticks ? QSlider::TicksBelow : QSlider::NoTicks);
  slider->setTickInterval(1);
  page.Bind(slider, id);
  return slider;
}

}  // namespace material_page
