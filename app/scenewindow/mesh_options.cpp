/*
 * Converts a smoothing cosine to the angle field's text and back, and applies an edit to the mesh,
 * putting off the rebuild until flag and cosine are both stored.
 */
#include "app/scenewindow/mesh_options.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/platform/c_locale.h"
#include "app/platform/text_to_float.h"
#include "engine/geometry/mesh.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr std::size_t kFieldCharacters = 19;

}  // namespace

std::string SmoothingAngleText(float cosine) {
  // acos of a cosine a file gave outside -1..1 would be no number.
  const double held = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(cosine)));
  CNumericScope point;
  char text[32];
  std::snprintf(text, sizeof text, "%.0f\xB0", std::acos(held) * kDegreesPerRadian);
  return text;
}

float SmoothingCosineOf(const std::string& text) {
  // Text that starts with no number counts as 0 degrees, a cosine of 1; a degree sign after the
  // digits does no harm.
  const float angle = TextToFloat(std::string_view(text).substr(0, kFieldCharacters), 0, 180);
  return static_cast<float>(std::cos(angle * kRadiansPerDegree));
}

MeshOptionsOutcome ApplyMeshOptions(TMesh& mesh, const MeshOptionsEdit& edit) {
  MeshOptionsOutcome outcome;
  bool rebuild = false;
  if (edit.smooth != (mesh.smooth != 0)) {
    if (!mesh.SetSmooth(edit.smooth)) outcome.smoothingRefused = true;
    else if (edit.smooth) rebuild = true;  // the new normal section is empty
  }
  mesh.doubleSided = edit.doubleSided ? 1 : 0;
  if (edit.angleText != edit.shownAngleText) {
    const float cosine = SmoothingCosineOf(edit.angleText);
    // The floats are compared exactly: "45" typed over "45\xB0" gives the same cosine and so no
    // rebuild.
    if (cosine != mesh.smoothingCosine) rebuild = true;
    mesh.smoothingCosine = cosine;
  }
  // One rebuild serves both changes, and a refused smoothing switch does not prevent it.
  if (rebuild) {
    mesh.SplitIntoBlocs();
    mesh.PrepareFaceNormals();
    mesh.PrepareNormals();
  }
  outcome.rebuilt = rebuild;
  return outcome;
}
