#pragma once
// One spherical cloud layer of the sky: the sphere concentric with the
// planet at its altitude, shaded with its own material. The scene owns its
// layers (TPaysage::cloudLayers); a layer owns its material and hands it to
// the engine link's material deleter when it dies. Assignment copies the
// material deeply; there is no copy constructor, so two layers never share
// one material.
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
  // Copies the floats and a copy of the material, then releases the
  // material it held; assigning a layer to itself changes nothing.
  CloudLayer& operator=(const CloudLayer& o);
  // Exactly equal floats, and both materials absent or equal.
  bool operator==(const CloudLayer& o) const;
};
