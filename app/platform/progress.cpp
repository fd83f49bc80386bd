/*
 * Places the box from the current screen metrics and converts progress values into the screen x
 * where the bar ends. Each accepted value goes to the view opened by the current UiContext,
 * together with the old and the new end.
 */
#include "app/platform/progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/platform/screen_metrics.h"

namespace {

ProgressBox Place(float maximum, const char* caption) {
  const ScreenMetrics screen = CurrentScreenMetrics();
  ProgressBox box;
  // strnlen stops at the limit, so a longer caption is cut without being read to its end.
  box.caption = caption ? std::string(caption, strnlen(caption, TProgres::kCaptionLength)) : std::string();
  box.maximum = maximum;
  box.textHeight = screen.fontHeight;
  box.left = screen.width / 2 - 97;
  box.right = box.left + TProgres::kBoxWidth;
  box.top = screen.height / 2 - 9 - ((screen.fontHeight + 10) >> 1);
  box.bottom = box.top + screen.fontHeight + 28;
  return box;
}

}  // namespace

// The box must be declared before barEnd_ and view_, which are initialized from it.
TProgres::TProgres(float maximum, const char* caption)
    : scale_(maximum != 0.0f ? static_cast<float>(kBarLength) / maximum : 0.0f),
      box_(Place(maximum, caption)),
      barEnd_(box_.left + 7),
      view_(CurrentUiContext().OpenProgress(box_)) {}

TProgres::~TProgres() = default;

void TProgres::SetProgress(float value) {
  const float offset = value * scale_;
  // Infinity times a scale of 0 also ends here.
  if (std::isnan(offset)) return;
  // Clamped before the conversion: no value the caller passes overflows an
  // int or paints outside the groove; a value below 0 empties the bar.
  const float end = std::clamp(static_cast<float>(BarLeft()) + offset, static_cast<float>(box_.left),
                               static_cast<float>(BarRight()));
  const int from = barEnd_;
  barEnd_ = static_cast<int>(std::trunc(end));
  if (view_) view_->Update(value, from, barEnd_);
}
