#pragma once
// The terrain map's round brush without a window: its radial profile, the
// strength factor of each effect, what an effect makes of one cell, and a
// stroke: the coverage each cell has met since the stroke began, a dab at
// the mouse and the band swept toward the previous mouse point. Values in
// single precision, left to right as the effects are written.
#include <cstdint>
#include <vector>

class Terrain;

enum BrushEffect : int { kBrushRaise = 0, kBrushDig, kBrushAltitude, kBrushUndo, kBrushMaximum, kBrushMinimum };

// 15 R^2 + 2 entries: entry i the strength 0..255 at squared distance i / 10
// from the centre (0 beyond the radius). R is held to 1..51.
std::vector<std::uint8_t> BuildBrushProfile(int radius, float softness);
// The profile at a squared distance; 0 past the table.
int BrushProfileAt(const std::vector<std::uint8_t>& profile, float squaredDistance);

// O of the effect for strength S (0..100), the altitude unit and the
// terrain's maximum altitude.
float BrushStrengthFactor(int effect, int strength, float altitudeUnit, int maximumAltitude);
// The new altitude (0 when negative, saturated) of a cell with coverage c,
// stroke-start altitude a and undo altitude u.
int BrushEffectValue(int effect, int coverage, float factor, int a, int u);

class BrushStroke {
 public:
  // The coverage of a width x height terrain, all 0.
  void Begin(int width, int height);
  bool Active() const { return !coverage_.empty(); }
  void End() { coverage_.clear(); }
  int Coverage(int x, int y) const { return coverage_[Index(x, y)]; }

  // What a move paints: the terrain, its state when the stroke began and
  // the undo snapshot (all the same size), the profile and the effect.
  struct Brush {
    Terrain* terrain;
    Terrain* start;
    Terrain* undo;
    const std::vector<std::uint8_t>* profile;
    int radius;
    int effect;
    float factor;
  };
  // The dab at cell (cx, cy), then the band from it toward (lx, ly).
  void Move(const Brush& brush, int cx, int cy, int lx, int ly);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
  }
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> coverage_;
};
