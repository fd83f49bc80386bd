/*
 * Computes in-between values for animation keys: numbers along a line or a geometric progression,
 * rotations through quaternions, positions along a spline. For numbers and matrices t runs from 0
 * at this key to period at the next, and period must not be 0. The next and out frames are cast
 * without a check, so callers must pass frames of the matching class. A position frame ignores its
 * neighbour and looks up its place on the curve in a table.
 */
#include "engine/foundation/frame.h"

#include <cmath>

namespace {

// Quotients whose denominator is exactly 0 count as 0 in the spline formulas.
float Quotient(float a, float b) { return b == 0 ? 0.0f : a / b; }

}  // namespace

// Clamps the index but not x, so values outside the table continue the line of the end segment.
// With {10, 20, 40}, x = 1.5 gives i = 1 and 0.5 * 40 + 0.5 * 20 = 30, while x = 3 gives 60.
float InterpolateTable(const float* table, int count, float x) {
  if (count <= 0) return 0;
  if (count == 1) return table[0];
  // Clamp in float first: a NaN, a negative or a huge x must not reach the
  // integer conversion.
  int i;
  if (!(x > 0))
    i = 0;
  else if (x >= static_cast<float>(count - 2))
    i = count - 2;
  else
    i = static_cast<int>(x);
  return (x - static_cast<float>(i)) * table[i + 1] + (static_cast<float>(i + 1) - x) * table[i];
}

void TFloatFrame::InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const {
  float b = static_cast<const TFloatFrame*>(next)->value;
  static_cast<TFloatFrame*>(out)->value = ((period - t) * value + t * b) / period;
}

void TLogFloatFrame::InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const {
  float a = value;
  float b = static_cast<const TFloatFrame*>(next)->value;
  float& result = static_cast<TFloatFrame*>(out)->value;
  // A geometric progression needs one sign; across zero (or from zero) the
  // only sound choice left is the straight line.
  if (a == 0 || b / a < 0) {
    result = (a * (period - t) + t * b) / period;
    return;
  }
  // Equal steps in time multiply by equal factors: from 1 to 100, half the period gives 10, where
  // the straight line would give 50.5.
  result = a * std::exp(std::log(b / a) * (t / period));
}

bool MatrixToQuaternion(const Matrix& matrix, Quaternion& q) {
  const auto& m = matrix.m;
  double trace = m[0][0] + m[1][1] + m[2][2];
  double qv[3];
  double w;
  // A positive trace makes w greater than 0.5, so the division is well conditioned. The identity
  // has trace 3, hence r = 2, w = 1 and a zero vector part.
  if (trace > 0) {
    double r = std::sqrt(trace + 1);
    w = r / 2;
    r = 0.5 / r;
    qv[0] = (m[1][2] - m[2][1]) * r;
    qv[1] = (m[2][0] - m[0][2]) * r;
    qv[2] = (m[0][1] - m[1][0]) * r;
  } else {
    // Otherwise w may be near 0, so the largest diagonal element picks the component to take the
    // root for, and the others are divided by that one.
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    double s = m[i][i] - (m[j][j] + m[k][k]) + 1.0;
    // Finite matrices keep s >= 1 here; only a non-finite element breaks it.
    if (!(s > 0) || !std::isfinite(s)) {
      q = Quaternion{};
      return false;
    }
    double r = std::sqrt(s);
    qv[i] = r / 2;
    r = 0.5 / r;
    w = (m[j][k] - m[k][j]) * r;
    qv[j] = (m[i][j] + m[j][i]) * r;
    qv[k] = (m[i][k] + m[k][i]) * r;
  }
  q = Quaternion{qv[0], qv[1], qv[2], w};
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
    q = Quaternion{};
    return false;
  }
  return true;
}

void QuaternionToMatrix(const Quaternion& q, Matrix& matrix) {
  auto& m = matrix.m;
  double norm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(norm2 > 0) || !std::isfinite(norm2)) {
    m[0][0] = 1, m[0][1] = 0, m[0][2] = 0;
    m[1][0] = 0, m[1][1] = 1, m[1][2] = 0;
    m[2][0] = 0, m[2][1] = 0, m[2][2] = 1;
    return;
  }
  // Dividing by the squared length lets callers pass quaternions that are not of unit length. For
  // (0, 0, 1, 1) n is 1, which gives m[0][1] = 1 and m[1][0] = -1, a quarter turn about z.
  double n = 2 / norm2;
  double xs = q.x * n, ys = q.y * n, zs = q.z * n;
  double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
  double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
  double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
  m[0][0] = static_cast<float>(1 - (yy + zz));
  m[0][1] = static_cast<float>(xy + wz);
  m[0][2] = static_cast<float>(xz - wy);
  m[1][0] = static_cast<float>(xy - wz);
  m[1][1] = static_cast<float>(1 - (xx + zz));
  m[1][2] = static_cast<float>(yz + wx);
  m[2][0] = static_cast<float>(xz + wy);
  m[2][1] = static_cast<float>(yz - wx);
  m[2][2] = static_cast<float>(1 - (xx + yy));
}

void TMatrixFrame::InterpolateWith(const TFrame* next, TFrame* out, float t, float period) const {
  float s = t / period;
  Quaternion q0, q1;
  bool ok = MatrixToQuaternion(value, q0);
  ok = MatrixToQuaternion(static_cast<const TMatrixFrame*>(next)->value, q1) && ok;
  Matrix& result = static_cast<TMatrixFrame*>(out)->value;
  if (!ok) {
    QuaternionToMatrix(Quaternion{}, result);
    return;
  }
  Quaternion r;
  double dot = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
  if (1 + dot > 0.00001) {
    double a, b;
    // For nearly equal rotations sinOmega approaches 0 and the quotients below would lose their
    // meaning, so plain linear weights take over.
    if (1 - dot > 0.00001) {
      double omega = std::acos(dot);
      double sinOmega = std::sin(omega);
      a = std::sin((1 - s) * omega) / sinOmega;
      b = std::sin(s * omega) / sinOmega;
    } else {
      a = 1 - s;
      b = s;
    }
    r = Quaternion{a * q0.x + b * q1.x, a * q0.y + b * q1.y, a * q0.z + b * q1.z, a * q0.w + b * q1.w};
  } else {
    // Opposite quaternions: turn towards the perpendicular p = (-y, x, -w, z).
    const double halfPi = 1.5707963267948966;
    double a = std::sin((1 - s) * halfPi);
    double b = std::sin(s * halfPi);
    r = Quaternion{a * q0.x - b * q0.y, a * q0.y + b * q0.x, a * q0.z - b * q0.w, q0.z};
  }
  QuaternionToMatrix(r, result);
}

void TPositionFrame::InterpolateWith(const TFrame*, TFrame* out, float t, float) const {
  VECTEUR& result = static_cast<TPositionFrame*>(out)->position;
  if (!frameTable) {
    result = position;
    return;
  }
  // Turns time into a fractional frame number, the index into the table that yields the spline
  // parameter: keyTime 2 and t 0.5 at 24 frames per second give 60.
  float x = (t + keyTime) * static_cast<float>(framesPerSecond);
  float u = InterpolateTable(frameTable->data(), static_cast<int>(frameTable->size()), x);
  VECTEUR point;
  GetFromSpline(&point, u);
  result = point;
}

// Evaluates one segment of a cubic B-spline with uneven knots, for u between knots[3] and
// knots[4]. With knots[i] = i and u = 3 the weights n0 to n3 are 1/6, 2/3, 1/6 and 0, which add up
// to 1.
void TPositionFrame::GetFromSpline(VECTEUR* out, float u) const {
  const float k1 = knots[1], k2 = knots[2], k3 = knots[3], k4 = knots[4], k5 = knots[5], k6 = knots[6];
  // Products are rounded to float before they are tested against 0.
  const float d1 = (k4 - k3) * (k4 - k2);
  const float d0 = d1 * (k4 - k1);
  const float d2 = (k4 - k3) * (k5 - k3);
  const float d3 = d2 * (k6 - k3);
  const float a4 = k4 - u, a5 = k5 - u, a6 = k6 - u;
  const float b1 = u - k1, b2 = u - k2, b3 = u - k3;
  // The part that n1 and n2 share, computed once and split between them in the ratio of a5 to b2.
  const float middle = Quotient(a4 * b2, d1) + Quotient(a5 * b3, d2);
  const float n0 = Quotient(a4 * a4 * a4, d0);
  const float n1 = Quotient(a4 * a4 * b1, d0) + middle * Quotient(a5, k5 - k2);
  const float n2 = middle * Quotient(b2, k5 - k2) + Quotient(a6 * b3 * b3, d3);
  const float n3 = Quotient(b3 * b3 * b3, d3);
  const VECTEUR* p = controlPoints;
  out->x = n0 * p[0].x + n1 * p[1].x + n2 * p[2].x + n3 * p[3].x;
  out->y = n0 * p[0].y + n1 * p[1].y + n2 * p[2].y + n3 * p[3].y;
  out->z = n0 * p[0].z + n1 * p[1].z + n2 * p[2].z + n3 * p[3].z;
}
