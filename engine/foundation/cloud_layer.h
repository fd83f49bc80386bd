#pragma once
// One spherical cloud layer of the sky: the sphere concentric with the
// planet at its altitude, shaded with its own material. The scene owns its
// layers (TPaysage::cloudLayers); a layer owns its material and hands it to
// the engine link's material deleter when it dies. Copying waits for the
// render preparation, which copies and compares layers.
class Texture;

class CloudLayer {
 public:
  float exposure = 0;           // the layer's light is multiplied by 2^exposure
  float altitude = 1000;        // above the ground, scene units
  float boostGlobal = 0.5f;     // illumination boost, everywhere
  float boostNearSun = 0.8f;    // illumination boost, near the sun
  float horizonThickness = 3;   // how far towards the horizon the layer stays dense
  Texture* material = nullptr;  // owned, may be null

  CloudLayer() = default;
  ~CloudLayer();  // with the materials, where a material can be deleted
  CloudLayer(const CloudLayer&) = delete;
  CloudLayer& operator=(const CloudLayer&) = delete;
};
