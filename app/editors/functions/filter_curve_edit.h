#pragma once
// Editing a filter curve without a window: finding keys, the segments'
// cubics, adding and deleting keys, the typed fields, the marker strips'
// geometry and drags, and the texts the editor shows. Positions and values
// are on the curve's 0..10000 scale, slopes on the 0..1 scale.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/filter.h"

// The editor adds no key past this count; curves read from files may hold more.
constexpr int kFilterEditorKeys = 200;

// The curve's value 0..1 at x.
float FilterValue(const FiltreNumerique& filter, float x);

// The key within 49 of q, walking from the first key to the first one at
// or past q - 50; -1 when there is none.
int FindKeyPoint(const FiltreNumerique& filter, int q);

// A straight curve's segments from its keys: every slope 0, every joint
// smooth, then the cubics.
void InitSegments(FiltreNumerique& filter);

// Each key's segment start from the key before it (its slope too where that
// joint is smooth) and the cubic through both ends with their slopes.
void ComputeCubics(FiltreNumerique& filter);

// Identity exactly for one straight key at value 10000.
void UpdateIdentity(FiltreNumerique& filter);

// The key typed into the fields: position P, value V, left and right slope.
struct TypedKey {
  float position = 0;
  int value = 0;
  float left = 0, right = 0;
  bool joint = false;  // the "Smooth joint" box
};

// Inserts the key in order; false (nothing changed) at 200 keys, when the
// value is the curve's there already, or with no key at or past P.
bool AddKeyPoint(FiltreNumerique& filter, const TypedKey& key);

// Removes the key at position; false (the caller beeps) when there is none
// or it is the last key.
bool DeleteKeyPoint(FiltreNumerique& filter, float position);

// A typed value moves the value of the key at position; false when there is
// no key there or the value is the curve's already.
bool TypeValue(FiltreNumerique& filter, float position, int value);

// A typed slope. joint is the state the "Smooth joint" box takes: the key's
// flag, cleared when the two slopes differ. changed when the key's slope
// was not the curve's already.
struct SlopeEdit {
  bool joint = false;
  bool changed = false;
};
SlopeEdit TypeLeftSlope(FiltreNumerique& filter, float position, float left, float right);
SlopeEdit TypeRightSlope(FiltreNumerique& filter, float position, float left, float right);

// The box's state into the key at position; false when there is none.
bool SetSmoothJoint(FiltreNumerique& filter, float position, bool joint);

// Which key buttons a position enables.
struct KeyButtons {
  bool joint = false;   // smooth curve and a key there
  bool remove = false;  // a key there, below 10000
  bool add = false;     // no key there
};
KeyButtons KeyButtonsAt(const FiltreNumerique& filter, float position);

// "%.2f" in the C locale.
std::string FieldText(double value);
// The slopes left and right of q as the fields show them ("?????????" past
// the ends), and the value there.
std::string LeftSlopeText(const FiltreNumerique& filter, int q);
std::string RightSlopeText(const FiltreNumerique& filter, int q);
std::string ValueText(const FiltreNumerique& filter, int q);
inline constexpr const char* kReadOutSlopeText = "-----------";

// The strips' marker geometry in the dialog's coordinates.
struct MarkerGeometry {
  int size = 10;
  int left = 0, right = 0, top = 0;        // horizontal strip: limits of the markers' left edge, its top
  int topLimit = 0, bottomLimit = 0, x = 0;  // vertical strip: limits of the markers' top edge, its left
  // From the strips' rectangles (left, top, width, height).
  static MarkerGeometry FromStrips(int size, int hLeft, int hTop, int hWidth, int vLeft, int vTop, int vHeight);
  int HorizontalMarker(int x) const;
  int VerticalMarker(int y) const;
};

// A horizontal drag of key index to mouse x: the key's new marker and x,
// kept one pixel from its neighbours' markers and at the left limit. False
// (the key stays) for the last key, or with no free pixel between the
// neighbours.
struct DragStep {
  int marker = 0;
  int value = 0;
};
bool DragHorizontal(const MarkerGeometry& geometry, const std::vector<int>& markers, int index, int mouseX,
                    DragStep& step);
// A vertical drag to mouse y, within the strip's limits.
DragStep DragVertical(const MarkerGeometry& geometry, int mouseY);

// The position and value 0..1 under a point of the picture (its rectangle
// width x height from its inner corner).
struct ReadOut {
  float x = 0, y = 0;
};
ReadOut ReadOutAt(int px, int py, int width, int height);
