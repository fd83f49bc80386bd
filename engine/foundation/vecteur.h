#pragma once
// Vectors of floats (vertices, light colours, scales) and of doubles
// (positions, directions, normals).

struct VECFLOAT {
  float x = 0, y = 0, z = 0;

  bool operator==(const VECFLOAT& o) const { return x == o.x && y == o.y && z == o.z; }
  // Lexicographic on x, then y, then z (strict).
  bool operator<(const VECFLOAT& o) const {
    if (x != o.x) return x < o.x;
    if (y != o.y) return y < o.y;
    return z < o.z;
  }
};

struct VECTEUR {
  double x = 0, y = 0, z = 0;

  bool operator==(const VECTEUR& o) const { return x == o.x && y == o.y && z == o.z; }
  // Relative: the tolerance on each axis grows with this vector's own component.
  bool ApproxEqual(const VECTEUR& o) const;
};

// Small vector helpers used across the engine.
inline VECTEUR operator+(const VECTEUR& a, const VECTEUR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline VECTEUR operator-(const VECTEUR& a, const VECTEUR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline VECTEUR operator*(const VECTEUR& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline VECTEUR operator*(double s, const VECTEUR& a) { return a * s; }
inline double Dot(const VECTEUR& a, const VECTEUR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VECTEUR Cross(const VECTEUR& a, const VECTEUR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Inline: both sit in every ray's inner loops.
inline double Length(const VECTEUR& v) { return __builtin_sqrt(Dot(v, v)); }
// Unit vector along v; v itself when its length is 0.
inline VECTEUR Normalized(const VECTEUR& v) {
  const double l = Length(v);
  return l == 0 ? v : v * (1.0 / l);
}
