#pragma once
// A horizontal slider of the transparency and lighting tabs, made at a
// resource rectangle with its range (the other pages' percent sliders and
// the reading and setting of a slider are in material_variable_pages.h).
#include <QRect>

class QWidget;
class THSlider;
class TWindow;

namespace material_page {
// ticks: a ruler of one tick per unit; no snapping either way.
THSlider* Slider(TWindow& page, QWidget* w, int id, QRect r, int maximum, bool ticks);
}  // namespace material_page
