#pragma once
// The function picture sampling shared by the preview thread (100 x 100) and
// the zoomed view (a window's size): the function's value on its preview
// shape, seen from the fixed direction (-3, -2, -1.5), over its background.
// The function must be prepared (Preparer with size (1, 1, 1), factor 1)
// for as long as the sampler is used.
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/vecteur.h"

class BasicObject;
class Fonction3D;

class FunctionSampler {
 public:
  // shape: the object SelectPreviewObject chose for the function's options.
  FunctionSampler(Fonction3D& function, BasicObject* shape, int width, int height);

  // The floor's level under each preview kind (single precision).
  static float FloorLevel(int kind);
  // The colour of column j, screen row i (0 at the top); each component at
  // most 255.
  CLRINT At(int j, int i);
  // The ray of that pixel.
  VECTEUR Origin(int j, int i) const;
  VECTEUR Direction() const { return direction_; }

 private:
  Fonction3D& function_;
  TGlobalInfo global_;
  TDrawInfo draw_;
  VECTEUR direction_;
  double a_, b_, step_;
  int cx_, cy_;
};

// Prepares a function for sampling and gives back what it changed when the
// scope ends (the zoomed view samples the shown function itself).
class PreparedForSampling {
 public:
  explicit PreparedForSampling(Fonction3D& function);
  ~PreparedForSampling();
  PreparedForSampling(const PreparedForSampling&) = delete;
  PreparedForSampling& operator=(const PreparedForSampling&) = delete;

 private:
  Fonction3D& function_;
};
