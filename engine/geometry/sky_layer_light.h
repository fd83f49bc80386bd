#pragma once
// The light a cloud layer is shaded with. While the sky shades a layer, the
// sun and the ambient light take the layer's colours for everything that
// shading traces, the layer's reflection too. Those colours are the calling
// thread's own, never stored in the render's sun copy or in the scene, so
// threads tracing one prepared scene never see each other's layers.
#include "engine/foundation/paysage.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/light.h"

namespace sky_layer_light_detail {
struct LayerLight {
  const TLight* sun = nullptr;      // the light whose colour is replaced, or none
  VECFLOAT sunColour{};
  const TPaysage* scene = nullptr;  // the scene whose ambient colour is replaced, or none
  VECFLOAT ambientColour{};
};
// Initial-exec: read for every light of every shaded point.
extern constinit thread_local LayerLight current __attribute__((tls_model("initial-exec")));
}  // namespace sky_layer_light_detail

// The colour light shines with on this thread.
inline const VECFLOAT& ShiningColourOf(const TLight& light) {
  const sky_layer_light_detail::LayerLight& c = sky_layer_light_detail::current;
  return &light == c.sun ? c.sunColour : light.colour;
}
// The ambient light of scene on this thread.
inline const VECFLOAT& AmbientColourOf(const TPaysage& scene) {
  const sky_layer_light_detail::LayerLight& c = sky_layer_light_detail::current;
  return &scene == c.scene ? c.ambientColour : scene.ambientLightColour;
}

// For its lifetime, on this thread: sun (when not null) shines with
// sunColour and scene's ambient light is ambientColour. The light found
// comes back at the end, so a layer shaded inside another's shading (its
// reflection reaching the sky) leaves the outer layer's light as it was.
class SkyLayerLightScope {
 public:
  SkyLayerLightScope(const TLight* sun, const VECFLOAT& sunColour, const TPaysage& scene,
                     const VECFLOAT& ambientColour)
      : found_(sky_layer_light_detail::current) {
    sky_layer_light_detail::current = {sun, sunColour, &scene, ambientColour};
  }
  ~SkyLayerLightScope() { sky_layer_light_detail::current = found_; }
  SkyLayerLightScope(const SkyLayerLightScope&) = delete;
  SkyLayerLightScope& operator=(const SkyLayerLightScope&) = delete;

 private:
  sky_layer_light_detail::LayerLight found_;
};
