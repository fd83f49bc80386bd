/*
 * Takes the root mean square of a layer's usable scaled sizes, multiplies the turbulence frequency
 * by it, then inverts frequency and gain in place.
 */
#include "app/scene/legacy_turbulence.h"

#include <cmath>

#include "engine/materials/fonction3d.h"

void ConvertLegacyTurbulence(Fonction3D& function, float sx, float sy, float sz) {
  for (FNCT& layer : function) {
    if (!layer.turbulenceOn) continue;
    const double sizes[3] = {static_cast<double>(sx) * layer.scale.x, static_cast<double>(sy) * layer.scale.y,
                             static_cast<double>(sz) * layer.scale.z};
    double sum = 0;
    int counted = 0;
    for (double s : sizes) {
      if (s != 0 && std::fabs(s) < 1e8) {
        sum += s * s;
        ++counted;
      }
    }
    if (sum == 0 || counted == 0) return;
    // Sizes 3, 4 and 0 give sqrt(25 / 2), about 3.54, as zeros are not counted; a frequency of 2
    // then ends as 1 / 7.07, about 0.14.
    const double m = std::sqrt(sum / counted);
    TurbParams& t = layer.turbulence;
    t.frequency = static_cast<float>(t.frequency * m);
    if (t.frequency != 0) t.frequency = static_cast<float>(1.0 / t.frequency);
    if (t.gain != 0) t.gain = static_cast<float>(1.0 / t.gain);
    layer.turbulenceOn = 0;
  }
}
