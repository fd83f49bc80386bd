#include "engine/foundation/rotation.h"

#include <algorithm>
#include <cmath>

namespace {
struct OutlineAngles {
  std::array<float, 17> cos, sin;
};

// A function-local static: filled once, by whichever thread comes first.
const OutlineAngles& Outline() {
  static const OutlineAngles table = [] {
    const double pi = 3.141592654;
    OutlineAngles t;
    for (int i = 0; i <= 16; ++i) {
      t.cos[i] = static_cast<float>(std::cos((i - 8) * pi / 16));
      t.sin[i] = static_cast<float>(std::sin((i - 8) * pi / 16));
    }
    return t;
  }();
  return table;
}
}  // namespace

const std::array<float, 17>& CosTable() { return Outline().cos; }
const std::array<float, 17>& SinTable() { return Outline().sin; }

namespace {
// Rows of Z(c) * Y(-b) * X(a) from the sines and cosines, in the precision of T.
template <class T>
void RotationRows(T out[3][3], T ca, T sa, T cb, T sb, T cc, T sc) {
  out[0][0] = cc * cb;
  out[0][1] = -cc * sa * sb - sc * ca;
  out[0][2] = -cc * sb * ca + sc * sa;
  out[1][0] = cb * sc;
  out[1][1] = -sc * sa * sb + cc * ca;
  out[1][2] = -ca * sc * sb - cc * sa;
  out[2][0] = sb;
  out[2][1] = cb * sa;
  out[2][2] = cb * ca;
}

float CosDeg(float a) { return static_cast<float>(std::cos(a * kDegToRad)); }
float SinDeg(float a) { return static_cast<float>(std::sin(a * kDegToRad)); }
}  // namespace

void BuildRotationMatrix(Matrix& m, float a, float b, float c) {
  RotationRows<float>(m.m, CosDeg(a), SinDeg(a), CosDeg(b), SinDeg(b), CosDeg(c), SinDeg(c));
}

void BuildTransformMatrix(Matrix& m, float sx, float sy, float sz, float rx, float ry, float rz, float slx,
                          float sly, float slz) {
  Matrix r;
  BuildRotationMatrix(r, rx, ry, rz);
  const float scale[3] = {sx, sy, sz};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] *= scale[j];
  auto slantSin = [](float deg) { return static_cast<float>(std::sin(deg * kDegToRadSlant)); };
  auto slantCos = [](float deg) { return static_cast<float>(std::cos(deg * kDegToRadSlant)); };
  Matrix s;
  s.m[1][0] = slantSin(slz);
  s.m[1][1] = slantCos(slz);
  s.m[2][0] = slantSin(slx);
  s.m[2][1] = slantSin(sly);
  s.m[2][2] = slantCos(slx) * slantCos(sly);
  Matrix result = r * s;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = result.m[i][j];
  m.rotation[0] = rx;
  m.rotation[1] = ry;
  m.rotation[2] = rz;
  m.slant[0] = slx;
  m.slant[1] = sly;
  m.slant[2] = slz;
}

namespace {
using Rows = double[3][3];

double Deg(double radians) { return radians * kRadToDeg; }
double Clamp1(double v) { return std::clamp(v, -1.0, 1.0); }
double SafeSqrt(double v) { return std::sqrt(std::max(v, 0.0)); }

void Normalize(double v[3]) {
  double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l == 0) return;
  for (int i = 0; i < 3; ++i) v[i] /= l;
}
void CrossRows(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
double DotRows(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Angle from a cosine and sine, choosing the inverse that is well conditioned.
double AngleFrom(double c, double s) {
  if (std::fabs(c) > 1) return c > 1 ? 0 : 180;
  double angle;
  if (std::fabs(c) > 0.707) {
    angle = Deg(std::asin(Clamp1(s)));
    if (c < 0) angle = 180 - angle;
  } else {
    angle = Deg(std::acos(c));
    if (s < 0) angle = 360 - angle;
  }
  return angle;
}
// The y angle takes the same choice with its roles as given by cb and sb.
double AngleY(double cb, double sb) {
  double angle;
  if (std::fabs(cb) > 0.707) {
    angle = Deg(std::asin(Clamp1(sb)));
    if (cb < 0) angle = 180 - angle;
  } else {
    angle = Deg(std::acos(Clamp1(cb)));
    if (sb < 0) angle = 360 - angle;
  }
  return angle;
}

Matrix ToMatrix(const Rows a) {
  Matrix m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(a[i][j]);
  return m;
}

double MaxDifference(const Matrix& a, const Matrix& b) {
  double d = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d = std::max(d, static_cast<double>(std::fabs(a.m[i][j] - b.m[i][j])));
  return d;
}

// A := A * Ry(0.1 degree), in double, to move off the +-90 degree pole.
void Nudge(Rows a) {
  Rows r;
  double b = 0.1 * kDegToRad;
  RotationRows<double>(r, 1, 0, std::cos(b), std::sin(b), 1, 0);
  Rows out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * r[0][j] + a[i][1] * r[1][j] + a[i][2] * r[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = out[i][j];
}
}  // namespace

void GetRotationMatrixAngles(const Matrix& m, float& rx, float& ry, float& rz, float& slx, float& sly,
                             float& slz) {
  Rows a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = m.m[i][j];

  // Take the scale out of each column; a zero column stays as it is.
  for (int j = 0; j < 3; ++j) {
    double l = std::sqrt(a[0][j] * a[0][j] + a[1][j] * a[1][j] + a[2][j] * a[2][j]);
    if (l == 0) continue;
    for (int i = 0; i < 3; ++i) a[i][j] /= l;
  }

  double n[3], u[3];
  CrossRows(a[0], a[1], n);
  Normalize(n);
  CrossRows(n, a[0], u);
  Normalize(u);

  // z slant: the angle between row 1 and its upright u; its sign is the side
  // of row 1 relative to row 0, which keeps the sign the slant was built with.
  // k is judged in the matrix's own single precision: a float matrix without
  // slant gives k within rounding of 1, which must read as no slant at all.
  double k = static_cast<float>(DotRows(u, a[1]));
  double z = std::fabs(k) >= 1 ? 0 : Deg(std::acos(k));
  if (DotRows(a[1], a[0]) < 0) z = -z;
  slz = static_cast<float>(z);

  for (int i = 0; i < 3; ++i) a[1][i] = u[i];
  auto slantAngle = [](double d) { return std::fabs(d) >= 1 ? (d > 0 ? 90.0 : -90.0) : Deg(std::asin(d)); };
  slx = static_cast<float>(slantAngle(DotRows(a[2], a[0])));
  sly = static_cast<float>(slantAngle(DotRows(a[2], u)));
  for (int i = 0; i < 3; ++i) a[2][i] = n[i];

  Matrix unNudged = ToMatrix(a);
  double sb = a[2][0];
  double cb = SafeSqrt(1 - sb * sb);
  bool nudged = false;
  if (cb == 0) {
    Nudge(a);
    nudged = true;
    sb = a[2][0];
    cb = SafeSqrt(1 - sb * sb);
  }
  double sc = a[1][0] / cb, cc = a[0][0] / cb, sa = a[2][1] / cb, ca = a[2][2] / cb;

  double x = AngleFrom(ca, sa), y = AngleY(cb, sb), zr = AngleFrom(cc, sc);
  Matrix check;
  BuildRotationMatrix(check, static_cast<float>(x), static_cast<float>(y), static_cast<float>(zr));
  if (!check.ApproxEqual(ToMatrix(a))) {
    // The other solution of the same matrix: cos b of the other sign.
    cb = -cb;
    if (cb == 0 && !nudged) {
      Nudge(a);
      nudged = true;
      sb = a[2][0];
      cb = -SafeSqrt(1 - sb * sb);
      sc = a[1][0] / cb, cc = a[0][0] / cb, sa = a[2][1] / cb, ca = a[2][2] / cb;
    } else {
      sc = -sc, cc = -cc, sa = -sa, ca = -ca;
    }
    x = AngleFrom(ca, sa);
    y = AngleY(cb, sb);
    zr = AngleFrom(cc, sc);
  }
  if (nudged) {
    // Undo the nudge on whichever side rebuilds the matrix we were given.
    Matrix up, down;
    BuildRotationMatrix(up, static_cast<float>(x), static_cast<float>(y + 0.1), static_cast<float>(zr));
    BuildRotationMatrix(down, static_cast<float>(x), static_cast<float>(y - 0.1), static_cast<float>(zr));
    y += MaxDifference(up, unNudged) <= MaxDifference(down, unNudged) ? 0.1 : -0.1;
  }
  rx = static_cast<float>(x);
  ry = static_cast<float>(y);
  rz = static_cast<float>(zr);
}
