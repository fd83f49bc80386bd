#pragma once
// What the lights need of material shading, which sits above them; the
// materials layer defines these (engine/materials/material_shading.cpp).
struct ImpactInfo;
struct TDrawInfo;
struct TGlobalInfo;
class Ray;
class Texture;

// The material's transition to shadow at the cosine of the light's incidence;
// for mix != 0 the blend (1 - mix, mix) of its two sub-materials' (a mix that
// lacks one uses the one it has, or its own). A null material turns at the
// default threshold.
float MaterialShadowTransition(const Texture* material, float mix, float cosine);
// The share 0..1 of a shadow ray's light that a cloud layer's material lets
// through at a point of the layer (the material shades the probe as it
// would any shadow ray; the light colour it finds is not used).
float CloudLayerTransmission(Texture* material, ImpactInfo& hit, Ray* ray, TGlobalInfo* global, TDrawInfo* info);
