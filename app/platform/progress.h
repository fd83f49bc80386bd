#pragma once
// The progress box of long operations (reading and writing pictures,
// generating terrains): a caption and a bar that fills towards the maximum.
// It lives on the stack of the operation and closes when it is destroyed,
// also when the operation ends early. It stands in the middle of the screen
// (screen_metrics.h); its geometry is kept here, in screen pixels, so that
// every context draws the same box. The box itself is the installed
// UiContext's (ui_context.h): it never takes the focus nor dispatches events.
#include <memory>
#include <string>

#include "app/platform/ui_context.h"

class TProgres {
 public:
  static constexpr int kBoxWidth = 194;
  static constexpr int kBarLength = 182;  // pixels for the whole maximum
  static constexpr std::size_t kCaptionLength = 24;

  // maximum in the caller's units (0: the bar never grows); caption cut to
  // its first 24 characters.
  TProgres(float maximum, const char* caption);
  virtual ~TProgres();
  TProgres(const TProgres&) = delete;
  TProgres& operator=(const TProgres&) = delete;

  // Moves the bar's end to value (0..maximum); a value below the last one
  // moves the end back (what was filled stays), a value past the maximum
  // stops at the groove's end, a value that is not a number changes nothing.
  virtual void SetProgress(float value);

  float Scale() const { return scale_; }
  // Screen x where the filled part ends.
  int BarEnd() const { return barEnd_; }
  const std::string& Caption() const { return box_.caption; }
  const ProgressBox& Box() const { return box_; }
  // Where progress 0 ends the bar, and where the bar always stops.
  int BarLeft() const { return box_.left + 9; }
  int BarRight() const { return box_.right - 10; }

 private:
  float scale_;
  ProgressBox box_;
  int barEnd_;
  std::unique_ptr<ProgressView> view_;
};
