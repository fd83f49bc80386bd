#pragma once
// The progress box of long operations (reading and writing pictures,
// generating terrains): a caption and a bar that fills towards the maximum.
// It lives on the stack of the operation and closes when it is destroyed,
// also when the operation ends early. The bar's geometry is kept here, in
// pixels from the box's left edge, so that every context draws the same bar;
// the box itself is the installed UiContext's (ui_context.h).
#include <memory>
#include <string>

#include "app/platform/ui_context.h"

class TProgres {
 public:
  static constexpr int kBoxWidth = 194;
  static constexpr int kBarStart = 7;   // the bar's end before any progress
  static constexpr int kBarLeft = 9;    // where progress 0 ends the bar
  static constexpr int kBarRight = kBoxWidth - 10;  // the bar never passes it
  static constexpr int kBarLength = 182;  // pixels for the whole maximum
  static constexpr std::size_t kCaptionLength = 24;

  // maximum in the caller's units (0: the bar never grows); caption cut to
  // its first 24 characters.
  TProgres(float maximum, const char* caption);
  virtual ~TProgres();
  TProgres(const TProgres&) = delete;
  TProgres& operator=(const TProgres&) = delete;

  // Moves the bar's end to value (0..maximum); a value below the last one
  // moves the end back, a value past the maximum stops at the groove's end.
  virtual void SetProgress(float value);

  float Scale() const { return scale_; }
  int BarEnd() const { return barEnd_; }
  const std::string& Caption() const { return caption_; }

 private:
  float scale_;
  int barEnd_ = kBarStart;
  std::string caption_;
  std::unique_ptr<ProgressView> view_;
};
