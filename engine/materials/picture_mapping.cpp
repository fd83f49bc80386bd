/*
 * Turns a point on an object into picture coordinates and reads a filtered pixel there.
 * SelectPictureMapping picks a projection, from the object type if the mode is automatic, shifts
 * the centre and divides by the scales; MapPointToPicture does the projection itself. The
 * coordinates may lie far outside 0..1: the samplers wrap or mirror them into pixel columns and
 * rows, then blend neighbouring pixels. Grey and colour sampling share the wrapping and the filter
 * and differ in pixel layout and output range.
 */
#include "engine/materials/picture_mapping.h"

#include <algorithm>
#include <cmath>

namespace {
// The system's 2 pi and pi, not the exact ones: u values depend on them.
constexpr double kTwoPi = 6.28318538;
constexpr double kPi = 3.1415927;
constexpr double kInversePi = 0.318309886142228049;

// Rounding can push a cosine just past 1, where acos would return NaN.
double Acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

// The angle of (x, y) about z, from the -x axis through +y, in 0..2 pi; h is
// the length of (x, y), not 0.
double AngleAboutZ(double x, double y, double h, bool singleCosine) {
  // On the x axis the answer is exact: 0 on the negative side, pi on the positive. Elsewhere (0,
  // 1) gives a quarter turn and (0, -1) three quarters, since acos alone covers only half a
  // circle.
  if (y == 0) return x > 0 ? kPi : 0.0;
  double cosine = -x / h;
  // The cylindrical mapping rounds the cosine to single precision and the others do not, so its u
  // can differ in the last digits.
  if (singleCosine) cosine = static_cast<float>(cosine);
  const double angle = Acos(cosine);
  return y < 0 ? kTwoPi - angle : angle;
}

void Write(float* u, float* v, double uu, double vv) {
  *u = static_cast<float>(uu);
  *v = static_cast<float>(vv);
}

// One axis of a sample: the columns (or rows) read and the fraction.
struct Axis {
  int i0, i1, i2, im;
  float f;
};

Axis Wrap(float u, bool mirror, int size) {
  const float n = static_cast<float>(size);
  float x;
  if (mirror) {
    // Halved because a mirrored picture repeats every 2 units, once forwards and once backwards.
    const float s = u / 2;
    float f = s - std::trunc(s);
    if (s < 0) f += 1;
    float t = 2 * f;
    if (t > 1) t = 2 - t;
    x = n * t;
  } else {
    float f = u - std::trunc(u);
    if (u < 0) f += 1;
    x = n * f;
  }
  if (!(x >= 0 && x < n)) x = 0;  // a whole negative u lands exactly on the size
  Axis a;
  a.i0 = static_cast<int>(x);
  a.i1 = x < n - 1 ? a.i0 + 1 : 0;
  a.i2 = x < n - 2 ? a.i0 + 2 : 1;
  // The neighbour before column 0 is the last column, so a tiled picture has no seam.
  a.im = x >= 1 ? a.i0 - 1 : size - 1;
  // Only a picture one pixel across takes a neighbour past its edge.
  if (a.i2 >= size) a.i2 %= size;
  a.f = x - static_cast<float>(a.i0);
  return a;
}

// The weight of a pixel hit exactly is huge but finite, so it outweighs the others and the
// division by the total still works.
float Weight(float squaredDistance) { return squaredDistance == 0 ? 1e19f : 1.0f / squaredDistance; }

// Passes through q1 at t = 0 and q2 at t = 1; the outer values only shape the slopes, which at q1
// is (q2 - q0) / 2.
float CatmullRom(float q0, float q1, float q2, float q3, float t) {
  return q1 + (q2 - q0) / 2 * t + (q0 - 2.5f * q1 + 2 * q2 - 0.5f * q3) * (t * t) +
         (-0.5f * q0 + 1.5f * q1 - 1.5f * q2 + 0.5f * q3) * (t * t * t);
}

// The filtered value of one channel; P(column, row) reads it. Bicubic
// results are neither truncated to a byte nor clamped here.
template <class Pixel>
int Filter(int code, const Axis& X, const Axis& Y, Pixel P, bool colour) {
  const float fx = X.f, fy = Y.f;
  switch (code) {
    case OverSamplingBilinear:
      return static_cast<int>((1 - fx) * ((1 - fy) * P(X.i0, Y.i0) + fy * P(X.i0, Y.i1)) +
                              fx * ((1 - fy) * P(X.i1, Y.i0) + fy * P(X.i1, Y.i1)));
    case OverSamplingNormalized: {
      // Each of the four pixels counts by the inverse square of its distance. In the middle, fx =
      // fy = 0.5, all weights are 2 and the result is the plain average.
      const float w00 = Weight(fx * fx + fy * fy), w10 = Weight((1 - fx) * (1 - fx) + fy * fy);
      const float w01 = Weight(fx * fx + (1 - fy) * (1 - fy)), w11 = Weight((1 - fx) * (1 - fx) + (1 - fy) * (1 - fy));
      const float total = w00 + w10 + w01 + w11;
      const int p00 = P(X.i0, Y.i0), p10 = P(X.i1, Y.i0), p01 = P(X.i0, Y.i1), p11 = P(X.i1, Y.i1);
      if (!colour) {
        const float sum = w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11;
        return static_cast<int>(sum / total);
      }
      // Colour sums in double and multiplies by a rounded reciprocal. The result is truncated, so
      // a tiny rounding difference from the grey path can change it by 1.
      const double sum = static_cast<double>(w00) * p00 + static_cast<double>(w10) * p10 +
                         static_cast<double>(w01) * p01 + static_cast<double>(w11) * p11;
      return static_cast<int>(sum * static_cast<double>(1.0f / total));
    }
    case OverSamplingBicubic: {
      // First interpolates down the columns on either side of the point, then joins the two values
      // across with a cubic that gives v0 at fx = 0 and v1 at fx = 1.
      const float v0 = CatmullRom(P(X.i0, Y.im), P(X.i0, Y.i0), P(X.i0, Y.i1), P(X.i0, Y.i2), fy);
      const float v1 = CatmullRom(P(X.i1, Y.im), P(X.i1, Y.i0), P(X.i1, Y.i1), P(X.i1, Y.i2), fy);
      // The slopes across are half the difference between the columns on each side, blended
      // linearly between the two rows.
      const float m0 = ((1 - fy) * (P(X.i1, Y.i0) - P(X.im, Y.i0)) + fy * (P(X.i1, Y.i1) - P(X.im, Y.i1))) / 2;
      const float m1 = ((1 - fy) * (P(X.i2, Y.i0) - P(X.i0, Y.i0)) + fy * (P(X.i2, Y.i1) - P(X.i0, Y.i1))) / 2;
      const float value = v0 + m0 * fx + (3 * v1 - 3 * v0 - 2 * m0 - m1) * (fx * fx) +
                          (2 * v0 - 2 * v1 + m0 + m1) * (fx * fx * fx);
      // Truncated toward zero; the bounds keep the conversion defined.
      return static_cast<int>(std::clamp(value, -1e6f, 1e6f));
    }
    // Any other code takes the single pixel the point falls in, without blending.
    default:
      return P(X.i0, Y.i0);
  }
}
}  // namespace

void MapPointToPicture(int mode, const VECTEUR* point, const VECTEUR* normal, float* u, float* v,
                       const VECFLOAT* centre) {
  if (!u || !v) return;
  // Written first, so every early return below leaves (0, 0).
  Write(u, v, 0, 0);
  if (!point) return;
  const VECFLOAT c = centre ? *centre : VECFLOAT{};
  const double x = point->x - c.x, y = point->y - c.y, z = point->z - c.z;
  switch (mode) {
    case MappingFlat:
      Write(u, v, -x, -y);
      return;
    case MappingFaces: {
      // Without a normal all three components tie at 0, and the last case applies.
      const VECTEUR n = normal ? *normal : VECTEUR{};
      const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
      // An axis must dominate strictly: every tie falls to the last case.
      if (az > ay && az > ax)
        Write(u, v, -x, -y);
      else if (ay > ax && ay > az)
        Write(u, v, -z, -x);
      else
        Write(u, v, -z, y);
      return;
    }
    case MappingCylindrical: {
      const double length = std::sqrt(x * x + y * y + z * z);
      if (length == 0) return;
      const double nx = x / length, ny = y / length, h = std::sqrt(nx * nx + ny * ny);
      if (h == 0) return;
      // u runs once round the axis in 0..1, while v is the plain height, not divided by the
      // length.
      Write(u, v, AngleAboutZ(nx, ny, h, true) / kTwoPi, z);
      return;
    }
    case MappingSpherical: {
      const double length = std::sqrt(x * x + y * y + z * z);
      if (length == 0) return;
      const double nx = x / length, ny = y / length, nz = z / length, h = std::sqrt(nx * nx + ny * ny);
      if (h == 0) return;  // the poles
      const double latitude = std::asin(std::clamp(-nz, -1.0, 1.0));
      // v runs from 0 at the lower pole (nz = -1) to 1 at the upper (nz = 1).
      Write(u, v, AngleAboutZ(nx, ny, h, false) / kTwoPi, 0.5 - latitude * kInversePi);
      return;
    }
    case MappingTorical: {
      const double h = std::sqrt(x * x + y * y);
      if (h == 0) return;
      // The ring has radius 1 about z, so r and z are the offsets from the tube's centre line. The
      // point (1, 0, 0.5) has r = 0 and a quarter-turn angle, which z > 0 turns into v = 0.75.
      const double r = h - 1, t = std::sqrt(r * r + z * z);
      if (t == 0) return;  // on the ring
      double tube = Acos(r / t);
      if (z > 0) tube = kTwoPi - tube;
      Write(u, v, -AngleAboutZ(x, y, h, false) / kTwoPi, tube / kTwoPi);
      return;
    }
    default:
      return;
  }
}

void SelectPictureMapping(int mode, int objectType, const VECTEUR* point, const VECTEUR* normal, float* u, float* v,
                          float scaleX, float scaleY, const VECFLOAT* centre, const VECFLOAT* size) {
  if (!u || !v) return;
  if (mode != MappingAutomatic) {
    // A mode outside the known range gives (0, 0) without dividing by the scales.
    if (mode < MappingFlat || mode > MappingTorical) {
      Write(u, v, 0, 0);
      return;
    }
    MapPointToPicture(mode, point, normal, u, v, centre);
    *u /= scaleX;
    *v /= scaleY;
    return;
  }
  // A local copy, because the centre is shifted below and the caller's must stay as it is.
  VECFLOAT c = centre ? *centre : VECFLOAT{};
  const VECFLOAT s = size ? *size : VECFLOAT{};
  int projection = MappingFaces;
  bool scaleU = true, scaleV = true, cylinder = false;
  switch (objectType) {
    case 1:  // infinite plane
    case 2:  // plane
    case 8:  // terrain
      projection = MappingFlat;
      break;
    case 3:  // cylinder
    case 6:  // cone
      projection = MappingCylindrical;
      // u already counts turns round the axis, so the object's size does not enter; it is still
      // divided by scaleX at the end.
      scaleU = false;
      cylinder = true;
      break;
    case 4:  // sphere
      projection = MappingSpherical;
      scaleU = scaleV = false;
      break;
    default:  // cube, pyramid, mesh, plant; and the types with no choice of their own
      break;
  }
  // A size of 0 pins the coordinate near 0.
  if (scaleU) {
    scaleX = scaleX * 10;
    if (s.x != 0) {
      // With scaleX 1 and size 2 the picture spans 1 * 10 * 1.5 * 2 = 30 units. Moving the centre
      // back by 15 makes the object's middle fall halfway across it, at u = -0.5 for the flat
      // projection.
      scaleX = scaleX * 1.5f * s.x;
      c.x -= scaleX / 2;
      // Shifted as well as x, because the faces projection reads u from z on two of its sides.
      c.z -= scaleX / 2;
    } else {
      scaleX = scaleX * 1e19f;
    }
  }
  if (scaleV) {
    scaleY = scaleY * 10;
    if (s.y != 0) {
      scaleY = scaleY * 1.5f * s.y;
      if (!cylinder) c.y -= scaleY / 2;
    } else {
      scaleY = scaleY * 1e19f;
    }
    // The cylindrical v comes from z, so its shift goes there in place of y.
    if (cylinder) c.z -= scaleY / 2;
  }
  MapPointToPicture(projection, point, normal, u, v, &c);
  *u /= scaleX;
  *v /= scaleY;
}

// Returns 0 for a missing picture, a coordinate that is not finite or pixels that cannot be had.
// The finite check must come before Wrap, which converts to int.
std::uint8_t SamplePicture(const Image* picture, int overSampling, bool mirrorX, bool mirrorY, float u, float v) {
  if (!picture || !std::isfinite(u) || !std::isfinite(v)) return 0;
  ImagePixels pixels(*picture);
  if (!pixels.Rows()) return 0;
  const Axis X = Wrap(u, mirrorX, picture->width), Y = Wrap(v, mirrorY, picture->height);
  auto P = [&](int column, int row) -> int { return pixels.Row(row)[column]; };
  const int value = Filter(overSampling, X, Y, P, false);
  // Bicubic filtering can overshoot either end, and without the clamp the byte would wrap round.
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void SamplePictureColour(const Image* picture, int overSampling, bool mirrorX, bool mirrorY, float u, float v,
                         CLRINT& out) {
  out = CLRINT{};
  // Only a colour picture has the three bytes per pixel that the reader below steps over; for
  // other types out stays zero.
  if (!picture || picture->type != kColourImage || !std::isfinite(u) || !std::isfinite(v)) return;
  ImagePixels pixels(*picture);
  if (!pixels.Rows()) return;
  const Axis X = Wrap(u, mirrorX, picture->width), Y = Wrap(v, mirrorY, picture->height);
  std::uint16_t* channels[3] = {&out.b, &out.g, &out.r};  // the pixel's byte order
  for (int k = 0; k < 3; ++k) {
    // Three bytes per column: column 2 of channel 1 is byte 7 of the row.
    auto P = [&](int column, int row) -> int { return pixels.Row(row)[3 * column + k]; };
    // A channel may pass 255 (bicubic), never go below 0.
    *channels[k] = static_cast<std::uint16_t>(std::clamp(Filter(overSampling, X, Y, P, true), 0, 0xffff));
  }
}
