/*
 * Changes the keys of a filter curve and rebuilds the cubics between them. A key's readable part
 * describes the segment that ends at that key: where it starts, where it ends and the slope at
 * both ends; its smooth part holds the coefficients derived from these. An edit finds its place
 * among the keys, changes the readable data there or in the following key, and finishes with
 * ComputeCubics. The edits leave the identity flag alone, so UpdateIdentity is a separate call.
 * The remaining functions turn positions into field texts, and keys into marker pixels and back.
 */
#include "app/editors/functions/filter_curve_edit.h"

#include <algorithm>
#include <cstdio>

#include "app/platform/c_locale.h"
#include "engine/materials/filter_evaluation.h"

namespace {
constexpr int kReach = 50;
constexpr int kEnd = 10000;

// Cuts toward zero: a typed position of 1000.7 means 1000.
int Truncated(float value) { return static_cast<int>(value); }

// One position step is 0.0001 on the 0..1 scale, so the difference over one step times 10000 is
// the slope. On the diagonal, 0.5000 - 0.4999 gives 1.
float LeftSlope(const FiltreNumerique& filter, float q) {
  return (FilterValue(filter, q) - FilterValue(filter, q - 1)) * 10000;
}
float RightSlope(const FiltreNumerique& filter, float q) {
  return (FilterValue(filter, q + 1) - FilterValue(filter, q)) * 10000;
}
bool IsLast(const FiltreNumerique& filter, int k) { return k == filter.Count() - 1; }
}  // namespace

float FilterValue(const FiltreNumerique& filter, float x) {
  // The engine reads through a plain pointer and changes nothing.
  return ExtraireFiltre(x, const_cast<FiltreNumerique*>(&filter));
}

int FindKeyPoint(const FiltreNumerique& filter, int q) {
  for (int i = 0; i < filter.Count(); ++i) {
    const int x = filter[i].point.x;
    // The keys must be in ascending order, because the first one at or past q - 50 decides alone.
    // With keys at 2000 and 6000, q = 2049 finds the first; q = 2050 stops at the same key but is
    // 50 away, so the answer is -1.
    if (x >= q - kReach) return (q - x < kReach && x - q < kReach) ? i : -1;
  }
  return -1;  // a curve that stops short of 10000
}

void InitSegments(FiltreNumerique& filter) {
  for (int i = 0; i < filter.Count(); ++i) {
    FLLISIBLE& r = filter[i].readable;
    // The first segment starts at the origin, since no key stands before it.
    r.xPrevious = i == 0 ? 0 : filter[i - 1].point.x;
    r.yPrevious = i == 0 ? 0 : filter[i - 1].point.y;
    r.xKey = filter[i].point.x;
    r.yKey = filter[i].point.y;
    r.slopePrevious = r.slopeKey = 0;
    r.smoothJoint = 1;
  }
  ComputeCubics(filter);
}

void ComputeCubics(FiltreNumerique& filter) {
  for (int i = 0; i < filter.Count(); ++i) {
    FILTRE& key = filter[i];
    FLLISIBLE& r = key.readable;
    // Passes this key's end on as the next segment's start before the loop reaches that segment.
    // Without a smooth joint the next segment keeps its own starting slope, which allows a corner
    // at the key.
    if (key.point.x < kEnd && i + 1 < filter.Count()) {
      FLLISIBLE& next = filter[i + 1].readable;
      next.yPrevious = r.yKey;
      next.xPrevious = key.point.x;
      if (r.smoothJoint) next.slopePrevious = r.slopeKey;
    }
    FLTRLISSE& c = key.smooth;
    c.x0 = key.point.x;
    // Each scaled once in double and rounded to float, as the engine reads keys.
    const float f = static_cast<float>((r.xPrevious - key.point.x) * 0.0001);
    const float g = f * f;
    if (g != 0) {
      // The cubic is a*t^3 + b*t^2 + c*t + d with t counted from the key, so t = 0 gives the key's
      // value and slope, and t = f (zero or negative) must give the previous ones. Solving those
      // two conditions yields b, then a, which needs b. From (0, 0) to (10000, 10000) with flat
      // slopes, f = -1, b = -3 and a = -2; halfway, at t = -0.5, the value is 0.25 - 0.75 + 1 =
      // 0.5.
      c.b = (static_cast<float>((r.yPrevious - r.yKey) * 0.0001) - (2 * r.slopeKey + r.slopePrevious) * f / 3) * 3 / g;
      c.a = (r.slopePrevious - r.slopeKey - 2 * c.b * f) / (3 * g);
    } else {
      // The segment has no length, as with a first key at position 0; dividing by g is not
      // possible.
      c.a = c.b = 0;
    }
    c.c = r.slopeKey;
    c.d = static_cast<float>(r.yKey * 0.0001);
    if (key.point.x >= kEnd) break;
  }
}

void UpdateIdentity(FiltreNumerique& filter) {
  filter.identity = filter.Count() == 1 && !filter.smooth && filter[0].point.y == kEnd ? 1 : 0;
}

bool AddKeyPoint(FiltreNumerique& filter, const TypedKey& typed) {
  if (filter.Count() >= kFilterEditorKeys) return false;
  const int p = Truncated(typed.position);
  // Compared as whole steps of the 0..10000 scale, the form in which the value would be stored.
  if (typed.value == Truncated(FilterValue(filter, static_cast<float>(p)) * 10000)) return false;
  int k = 0;
  while (k < filter.Count() && filter[k].point.x < p) ++k;
  // A new key is only put in front of an existing one, so the last key stays the end of the curve.
  if (k == filter.Count()) return false;
  FILTRE key{};  // the unused part is saved: zero, not whatever was there
  key.point = {static_cast<std::int16_t>(p), static_cast<std::int16_t>(typed.value)};
  FLLISIBLE& r = key.readable;
  r.xKey = key.point.x;
  r.yKey = key.point.y;
  r.slopeKey = typed.left;
  r.smoothJoint = 1;
  // ComputeCubics never writes the start of the first segment, so a new first key must bring its
  // own.
  if (k == 0) {
    r.xPrevious = r.yPrevious = 0;
    r.slopePrevious = 1.0f;
  } else {
    r.xPrevious = filter[k].point.x;
    r.yPrevious = filter[k].point.y;
    r.slopePrevious = filter[k].readable.slopeKey;
  }
  // Written before AddAt, while index k still means the key that will follow the new one.
  FLLISIBLE& following = filter[k].readable;
  following.xPrevious = key.point.x;
  following.yPrevious = key.point.y;
  following.slopePrevious = typed.joint ? typed.left : typed.right;
  filter.AddAt(key, k);
  ComputeCubics(filter);
  return true;
}

bool DeleteKeyPoint(FiltreNumerique& filter, float position) {
  const int k = FindKeyPoint(filter, Truncated(position));
  if (k < 0 || IsLast(filter, k)) return false;
  // The following segment now starts where the removed one did. This matters most for k == 0,
  // where ComputeCubics would not supply the start. Removing 6000 from keys at 2000, 6000 and
  // 10000 makes the last segment start at 2000.
  FLLISIBLE& next = filter[k + 1].readable;
  next.xPrevious = k == 0 ? 0 : filter[k - 1].point.x;
  next.yPrevious = k == 0 ? 0 : filter[k - 1].point.y;
  next.smoothJoint = 1;
  filter.Detach(k);
  ComputeCubics(filter);
  return true;
}

bool TypeValue(FiltreNumerique& filter, float position, int value) {
  const int k = FindKeyPoint(filter, Truncated(position));
  if (k < 0 || value == Truncated(FilterValue(filter, position) * 10000)) return false;
  // The value is held in the point, in the key's readable part and as the start of the next
  // segment; the three must agree.
  filter[k].point.y = filter[k].readable.yKey = static_cast<std::int16_t>(value);
  if (!IsLast(filter, k)) filter[k + 1].readable.yPrevious = static_cast<std::int16_t>(value);
  ComputeCubics(filter);
  return true;
}

namespace {
// The left slope belongs to the key's own segment and the right slope to the start of the next
// one, so each field writes to a different key. A joint survives only if it was set and both
// slopes are equal; it is never switched on here. If the typed slope is exactly the curve's, the
// filter stays untouched and only the joint state is reported.
SlopeEdit TypeSlope(FiltreNumerique& filter, float position, float left, float right, bool leftField) {
  const int k = FindKeyPoint(filter, Truncated(position));
  SlopeEdit edit;
  edit.joint = k >= 0 && filter[k].readable.smoothJoint != 0 && left == right;
  if (k < 0) return edit;
  if (leftField) {
    if (left == LeftSlope(filter, position)) return edit;
    filter[k].readable.slopeKey = left;
  } else {
    if (right == RightSlope(filter, position)) return edit;
    if (!IsLast(filter, k)) filter[k + 1].readable.slopePrevious = right;
  }
  // Stored before the cubics are computed: a joint still set would make ComputeCubics overwrite
  // the typed right slope with the left one.
  filter[k].readable.smoothJoint = edit.joint ? 1 : 0;
  ComputeCubics(filter);
  edit.changed = true;
  return edit;
}
}  // namespace

SlopeEdit TypeLeftSlope(FiltreNumerique& filter, float position, float left, float right) {
  return TypeSlope(filter, position, left, right, true);
}

SlopeEdit TypeRightSlope(FiltreNumerique& filter, float position, float left, float right) {
  return TypeSlope(filter, position, left, right, false);
}

bool SetSmoothJoint(FiltreNumerique& filter, float position, bool joint) {
  const int k = FindKeyPoint(filter, Truncated(position));
  if (k < 0) return false;
  filter[k].readable.smoothJoint = joint ? 1 : 0;
  // With the joint set, this copies the key's slope into the next segment. With it cleared, the
  // next segment keeps the starting slope it had.
  ComputeCubics(filter);
  return true;
}

KeyButtons KeyButtonsAt(const FiltreNumerique& filter, float position) {
  const bool found = FindKeyPoint(filter, Truncated(position)) >= 0;
  return {filter.smooth != 0 && found, found && position < kEnd, !found};
}

std::string FieldText(double value) {
  // Holds the C numeric locale while snprintf runs, so the text has a decimal point.
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string LeftSlopeText(const FiltreNumerique& filter, int q) {
  return q <= 0 ? "?????????" : FieldText(LeftSlope(filter, static_cast<float>(q)));
}

std::string RightSlopeText(const FiltreNumerique& filter, int q) {
  // The right slope reads the curve at q + 1, so 9999 is the last position that has one.
  return q > 9999 ? "?????????" : FieldText(RightSlope(filter, static_cast<float>(q)));
}

std::string ValueText(const FiltreNumerique& filter, int q) {
  return FieldText(Truncated(FilterValue(filter, static_cast<float>(q)) * 10000) * 0.0001);
}

MarkerGeometry MarkerGeometry::FromStrips(int size, int hLeft, int hTop, int hWidth, int vLeft, int vTop,
                                          int vHeight) {
  MarkerGeometry g;
  g.size = size;
  g.left = hLeft;
  // Limits the marker's left edge so that the whole marker fits: a strip at 52, 153 wide, with
  // markers of 10 gives 196.
  g.right = hLeft + hWidth - size + 1;
  g.top = hTop;
  g.topLimit = vTop;
  g.bottomLimit = vTop + vHeight - size + 1;
  g.x = vLeft;
  return g;
}

int MarkerGeometry::HorizontalMarker(int keyX) const {
  return static_cast<int>(keyX * (right - left) * 0.0001 + left);
}

int MarkerGeometry::VerticalMarker(int keyY) const {
  // Pixels grow downwards, so the factor is negative: with limits 12 and 80, a value of 5000 gives
  // -34 + 80 = 46.
  return static_cast<int>(keyY * (topLimit - bottomLimit) * 0.0001 + bottomLimit);
}

bool DragHorizontal(const MarkerGeometry& geometry, const std::vector<int>& markers, int index, int mouseX,
                    DragStep& step) {
  const int count = static_cast<int>(markers.size());
  if (index < 0 || index >= count - 1) return false;  // the last key never moves sideways
  // Keeping one pixel clear of both neighbours preserves the key order. With markers 70 and 100,
  // the first can go no further right than 99.
  const int lowest = std::max(index > 0 ? markers[index - 1] + 1 : geometry.left, geometry.left);
  const int highest = markers[index + 1] - 1;
  if (lowest > highest) return false;  // keys closer than a pixel: passing would reorder them
  step.marker = std::clamp(mouseX, lowest, highest);
  // Computed from the clamped marker, not from the mouse: with limits 52 and 196, marker 60 gives
  // 10000 / 144 * 8, cut to 555.
  step.value = static_cast<int>(10000.0f / static_cast<float>(geometry.right - geometry.left) *
                                static_cast<float>(step.marker - geometry.left));
  return true;
}

DragStep DragVertical(const MarkerGeometry& geometry, int mouseY) {
  DragStep step;
  step.marker = std::clamp(mouseY, geometry.topLimit, geometry.bottomLimit);
  // Both differences are zero or negative, so the value is not: with limits 12 and 80, marker 79
  // gives 147.
  step.value = static_cast<int>(10000.0f / static_cast<float>(geometry.topLimit - geometry.bottomLimit) *
                                static_cast<float>(step.marker - geometry.bottomLimit));
  return step;
}

ReadOut ReadOutAt(int px, int py, int width, int height) {
  ReadOut r;
  // An empty picture reads as (0, 0) instead of dividing by zero.
  if (width <= 0 || height <= 0) return r;
  r.x = std::clamp(static_cast<float>(px) / static_cast<float>(width), 0.0f, 1.0f);
  r.y = std::clamp(1.0f - static_cast<float>(py) / static_cast<float>(height), 0.0f, 1.0f);
  return r;
}
