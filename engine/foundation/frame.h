#pragma once
// Key values of animated properties. Each kind knows how to produce the value
// between its own key and the next one.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/matrix.h"
#include "engine/foundation/vecteur.h"

// The spline parameter of every frame of a position path, frame 0 first. One
// table is shared, read-only, by the path and all of its keys.
using FrameTable = std::vector<float>;

// Linear interpolation in table at the fractional index x, as
// (x - i) * table[i + 1] + (i + 1 - x) * table[i] with i = trunc(x). The index
// is clamped to the table only when it falls outside, so the ends extrapolate
// linearly. A table of one entry gives that entry; an empty one gives 0.
float InterpolateTable(const float* table, int count, float x);

class TFrame {
 public:
  virtual ~TFrame() = default;
  // Called on the value of the earlier of two neighbouring keys: next is the
  // later key's value (of the same kind), t the time since the earlier key,
  // period the time between the two keys. Writes only the value part of out.
  virtual void InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const = 0;
};

class TFloatFrame : public TFrame {
 public:
  TFloatFrame() = default;
  explicit TFloatFrame(float v) : value(v) {}
  void InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const override;

  float value = 0;
};

// Geometric progression between the keys (focus distances).
class TLogFloatFrame : public TFloatFrame {
 public:
  using TFloatFrame::TFloatFrame;
  void InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const override;
};

// Orientation keys, interpolated along the shortest path of their quaternions
// as computed (no sign flip), so a pair whose quaternions have opposite signs
// takes the long way.
class TMatrixFrame : public TFrame {
 public:
  TMatrixFrame() = default;
  explicit TMatrixFrame(const Matrix& m) : value(m) {}
  // Writes the 3 x 3 part of out only; its angle triples are kept.
  void InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const override;

  Matrix value;
};

// Quaternion (x, y, z, w) of the 3 x 3 part of m, in the transposed form that
// QuaternionToMatrix inverts. False, with the identity quaternion, when m holds
// a non-finite element that makes the conversion undefined.
struct Quaternion {
  double x = 0, y = 0, z = 0, w = 1;
};
bool MatrixToQuaternion(const Matrix& m, Quaternion& q);
// Writes the 3 x 3 part of m from q (any length); a zero or non-finite q gives
// the identity. The angle triples of m are left alone.
void QuaternionToMatrix(const Quaternion& q, Matrix& m);

// One key of a position path: the position plus the segment of the path that
// starts at it, filled in by the owning list whenever it recomputes the path.
class TPositionFrame : public TFrame {
 public:
  TPositionFrame() = default;
  explicit TPositionFrame(const VECTEUR& p) : position(p) {}
  // Writes out's position only: the point of this key's segment at the
  // absolute time t + keyTime, or this key's position when no path exists.
  void InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const override;
  // The point of this key's cubic B-spline segment at parameter u, which may
  // lie outside [knots[3], knots[4]] (the cubic is then extrapolated).
  void GetFromSpline(VECTEUR* out, float u) const;

  VECTEUR position;
  VECTEUR controlPoints[4];
  float knots[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::int32_t framesPerSecond = 0;
  std::shared_ptr<const FrameTable> frameTable;  // null: no path computed
  float keyTime = 0;
};
