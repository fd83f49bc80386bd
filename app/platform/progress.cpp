#include "app/platform/progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TProgres::TProgres(float maximum, const char* caption)
    : scale_(maximum != 0.0f ? static_cast<float>(kBarLength) / maximum : 0.0f),
      caption_(caption ? std::string(caption, strnlen(caption, kCaptionLength)) : std::string()),
      view_(CurrentUiContext().OpenProgress(caption_.c_str(), maximum)) {}

TProgres::~TProgres() = default;

void TProgres::SetProgress(float value) {
  float end = static_cast<float>(kBarLeft) + value * scale_;
  // Clamped before the conversion: no value the caller passes overflows an
  // int or paints outside the groove; a value below 0 empties the bar.
  if (std::isnan(end)) end = static_cast<float>(kBarLeft);
  end = std::clamp(end, 0.0f, static_cast<float>(kBarRight));
  barEnd_ = static_cast<int>(std::trunc(end));
  if (view_) view_->Update(value, barEnd_);
}
