// The camera's wireframe: field of view, focus marks and icon in the top,
// front and side views, and on request its path as a ladder of rungs. It
// lives with the renderer's camera code; the shared library resolves the
// camera's virtual here.
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/view_projection.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/camera.h"

namespace {

// The film is 36 x 27 at twice the focal, as the camera's lens sees it.
constexpr double kHalfFilmWidth = 18;
constexpr double kHalfFilmHeight = 13.5;
constexpr double kHalfFilmDiagonal = 22.5;
constexpr double kPyramidLength = 10000;
constexpr double kRungHalfWidth = 5;
// A day of keys at the highest frame rate would be 28.8 million rungs, minutes
// of drawing for a picture that cannot show a thousandth of them.
constexpr double kMaxPathRungs = 10000;
// The four film corners as signs of the width and height terms, in drawing order.
constexpr int kCorners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

struct CameraAxes {
  VECTEUR eye, side, up, view;
  VECTEUR At(double s, double u, double v) const { return eye + s * side + u * up + v * view; }
};

void Box(TDrawInfo* info, const CameraAxes& c, double s0, double s1, double u0, double u1, double v0, double v1) {
  for (double v : {v0, v1}) {
    DrawClippedLine3D(info, c.At(s0, u0, v), c.At(s1, u0, v));
    DrawClippedLine3D(info, c.At(s1, u0, v), c.At(s1, u1, v));
    DrawClippedLine3D(info, c.At(s1, u1, v), c.At(s0, u1, v));
    DrawClippedLine3D(info, c.At(s0, u1, v), c.At(s0, u0, v));
  }
  for (double s : {s0, s1})
    for (double u : {u0, u1}) DrawClippedLine3D(info, c.At(s, u, v0), c.At(s, u, v1));
}

// A depth-of-field frame through the film corners scaled by sigma.
void Frame(TDrawInfo* info, const CameraAxes& c, double sigma, double twoFocal) {
  if (!(sigma > 0 && sigma < kPyramidLength)) return;
  for (int i = 0; i < 4; ++i) {
    const int* a = kCorners[i];
    const int* b = kCorners[(i + 1) % 4];
    DrawClippedLine3D(info, c.At(sigma * kHalfFilmWidth * a[0], sigma * kHalfFilmHeight * a[1], sigma * twoFocal),
                      c.At(sigma * kHalfFilmWidth * b[0], sigma * kHalfFilmHeight * b[1], sigma * twoFocal));
  }
}

}  // namespace

void TCamera::DrawWireFrame(TDrawInfo* info, bool grey) {
  if (!info || !info->surface) return;
  const bool selected = IsSelected();
  if (info->viewType == ViewCamera && !selected) return;
  int guide, outline;
  if (grey) {
    guide = PenGhostDotted;
    outline = PenGhost;
  } else if (selected) {
    guide = PenSelectedDotted;
    outline = PenSelected;
  } else {
    guide = DottedPenId(GetWireFrameColor());
    outline = SolidPenId(GetWireFrameColor());
  }
  DrawingSurface* surface = info->surface;
  const int found = surface->SelectPen(guide);

  if (info->viewType != ViewCamera) {
    const CameraAxes c{center, SideAxis(), UpAxis(), normal};
    const double twoFocal = 2.0 * focal;
    const double k = 1 / std::sqrt(twoFocal * twoFocal + kHalfFilmDiagonal * kHalfFilmDiagonal);
    const double reach = kPyramidLength * k;
    for (const auto& corner : kCorners)
      DrawClippedLine3D(info, c.eye,
                        c.At(reach * kHalfFilmWidth * corner[0], reach * kHalfFilmHeight * corner[1], reach * twoFocal));
    if (blur != 0) {
      if (focus > 0 && k * focus < 20000) {
        const double d = twoFocal * k * focus;
        DrawClippedLine3D(info, c.eye, c.At(0, 0, d));
        DrawClippedLine3D(info, c.At(10, -10, d), c.At(-10, 10, d));
        DrawClippedLine3D(info, c.At(10, 10, d), c.At(-10, -10, d));
      }
      const double lens = static_cast<double>(focal) * blur;
      Frame(info, c, (1 - 0.3 / lens) * k * focus, twoFocal);
      Frame(info, c, (1 + 0.6 / lens) * k * focus, twoFocal);
    }
    surface->SelectPen(outline);
    Box(info, c, -10, 10, -7, 7, -8, 0);
    Box(info, c, -4, 4, -4, 4, 0, 0.2 * focal);
  }

  if (EngineEnvironment().PersistentCameraPath || selected) {
    // One sample every third frame, at the rate the animation runs at; a path
    // longer than a view could show is sampled more sparsely.
    const double last = LastKeyTime();
    double rate = SceneFrameRate(info->scene) / 3.0;
    if (last * rate > kMaxPathRungs) rate = kMaxPathRungs / last;
    const double samples = last * rate;
    // Evaluated on a copy: drawing runs beside the GUI thread and must not
    // touch this camera.
    TCamera copy(nullptr);
    copy = *this;
    copy.GetObjectAtTime(info, 0);
    VECTEUR left = copy.GetCenter() - kRungHalfWidth * copy.SideAxis();
    VECTEUR right = copy.GetCenter() + kRungHalfWidth * copy.SideAxis();
    DrawClippedLine3D(info, left, right);
    for (int i = 1; i <= samples; ++i) {
      copy.GetObjectAtTime(info, static_cast<float>(i / rate));
      const VECTEUR l = copy.GetCenter() - kRungHalfWidth * copy.SideAxis();
      const VECTEUR r = copy.GetCenter() + kRungHalfWidth * copy.SideAxis();
      DrawClippedLine3D(info, l, r);
      DrawClippedLine3D(info, left, l);
      DrawClippedLine3D(info, right, r);
      left = l;
      right = r;
    }
  }
  surface->SelectPen(found);
}
