#pragma once
// The horizontal sliders of the material pages that take a slider and an
// edit per value: made at a resource rectangle with their range, and read
// and set by their control.
#include <QRect>

class QWidget;
class THSlider;
class TWindow;

namespace material_page {
// ticks: a ruler of one tick per unit; no snapping either way.
THSlider* Slider(TWindow& page, QWidget* w, int id, QRect r, int maximum, bool ticks);
void SetSlider(QWidget* control, int position);
int SliderPosition(const QWidget* control);
}  // namespace material_page
