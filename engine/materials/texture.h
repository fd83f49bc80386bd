#pragma once
// A material: simple (its own colour, bumps, highlights, transparency,
// reflection and lighting) or mixed (two owned sub-materials spread over the
// surface by a distribution function and, optionally, by altitude, slope and
// orientation). Owned materials are made with new and always released
// through the material deleter of the engine link.
#include <cstdint>

#include "engine/foundation/colour_map.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/image.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/turbulence.h"
#include "engine/foundation/vecteur.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/material_params.h"
#include "runtime/kor_array.h"

struct CLRINT;
struct ImpactInfo;
struct TDrawInfo;
struct TGlobalInfo;
struct TPaysage;
class BasicObject;
class Ray;
class TObject3D;

// The side from which a ray meets a surface: inside when the object it
// belongs to (its outermost CSG combination) is in the ray's inside list.
enum WhatSide : std::int32_t { SideOutside = 0, SideInside = 1 };

class Texture {
 public:
  static constexpr int kNameSize = 24;
  static constexpr int kPreviewSize = 100;
  enum Kind : std::int32_t { KindSimple = 0, KindMixed = 1 };
  enum ColourMode : std::int32_t { ColourProcedural = 0, ColourPicture = 1 };
  // The threshold's range, kept by the editor and by the readers.
  static constexpr float kShadowThresholdMin = 0.01f;
  static constexpr float kShadowThresholdMax = 0.9f;

  char name[kNameSize];
  TDib24 preview;
  std::int32_t kind = KindSimple;
  Texture* material1 = nullptr;  // owned, mixed only
  Texture* material2 = nullptr;  // owned, mixed only
  float mixThreshold = 0.449f;
  float mixStripWidth = 0.1f;
  float slopeInfluence = 0.5f;
  float altitudeInfluence = 0.5f;
  float orientationInfluence = 0;
  // Valid during a render only.
  float altitudeMax = 0, altitudeMin = 0, halfHeight = 0;
  VECFLOAT azimuthDirection{1, 0, 0};
  std::uint8_t environmentDistribution = 0;
  std::uint8_t onSteepSlopes = 0;
  std::uint8_t atHighAltitudes = 1;
  std::uint8_t worldOrientation = 1;
  std::int32_t colourMode = ColourPicture;
  Image picture;
  std::int32_t pictureOffsetX = 0, pictureOffsetY = 0;
  VECFLOAT mappingOrigin;
  std::int32_t mappingMode = 6;
  std::int32_t overSampling = 0;
  std::uint8_t mirrorX = 0, mirrorY = 0;
  std::uint8_t worldCoordinates = 1;
  Fonction3D colourFunction;  // the distribution function of a mix
  Fonction3D bumpFunction;
  FiltreNumerique colourFilter;
  FiltreNumerique bumpFilter;
  TableDeCouleurs colourMap;
  VECFLOAT functionScale{1, 1, 1};  // x, y: the picture scale in picture mode
  VECFLOAT bumpScale{1, 1, 1};
  float bumpGain = 1.0f;  // 0: no bumps
  SpecularParams specular;
  TransparencyParams transparency;  // its owner is always this material
  ReflexionParams reflection;
  std::uint8_t rotationOn = 0;
  Matrix rotation;
  std::uint8_t turbulenceOn = 0;
  TurbParams turbulence{0.25f, 0.5f, 0.5f, 2, 1, 1};
  std::uint8_t cyclingOn = 0;
  CycleParams cycling;
  float diffuse = 0.6f;
  float ambient = 0.4f;
  float shadowThreshold = 0.8f;
  float shadowSlope = 1.25f;  // 1 / shadowThreshold
  Options previewOptions;
  std::int16_t previewRows = kPreviewSize;  // 100 stale .. 0 complete
  float scale = 1.0f;
  VECFLOAT preparedScale;
  std::uint8_t castShadows = 1;
  std::uint8_t oneSided = 0;
  std::uint8_t fuzzy = 0;
  std::uint8_t additive = 0;
  std::uint8_t colourTransmittedLight = 0;
  Texture* owner = nullptr;  // the holder of a sub- or underlying material
  std::int32_t mixingMethod = 0;

  Texture();
  // Written out: the sub-materials and the transparency block point back at
  // this very material. There is no move: an rvalue is copied.
  Texture(const Texture& o);
  Texture& operator=(const Texture& o);
  bool operator==(const Texture& o) const;
  bool operator!=(const Texture& o) const { return !(*this == o); }
  ~Texture();

  // Scales the material to the render (factor is the size of the scene or
  // the preview) and keeps the user's values; false for a mix that lacks a
  // sub-material. Preparing again before DePreparer changes nothing.
  bool Preparer(TPaysage* scene, TArray<TObject3D*>* renderList, float factor);
  // Gives back exactly the values Preparer kept; nothing when not prepared.
  // A copy of a prepared material holds the user's values, not prepared;
  // so does a prepared material assigned to, which this then leaves alone.
  // The factor is that of Preparer, which the kept values already carry.
  void DePreparer(float factor);
  bool IsPrepared() const { return saved_.active; }
  // Prepared, procedural and variably transparent, with a transparency
  // function that gives the colour function's value at every point: the
  // shading evaluates it once for both.
  bool TransparencyFollowsColour() const { return saved_.transparencyFollowsColour; }

  // Transition to shadow of a light term x. Inline: once per light and hit.
  float Eclairement(float x) const {
    if (x >= shadowThreshold) return 1.0f;
    const float e = 1.0f - (shadowThreshold - x) * shadowSlope;
    return e > 0 ? e : 0.0f;
  }
  // Sets the threshold within 0.01..0.9 (NaN gives 0.01) and its slope.
  void SetShadowThreshold(float threshold);

  // Copies at most 23 characters and always terminates.
  void SetName(const char* text);

  // The colour seen along ray where it hits object (null for the analytic
  // preview shapes) at distance t, into out; the result is the surface's
  // transparency (0 opaque). d is the step at which bumps are sampled.
  // Lights, shadows, reflection and transmission are traced through the
  // tracing table of gi. The material must be prepared for the render.
  float ExtraireAspect(ImpactInfo& hit, float t, Ray* ray, CLRINT& out, TGlobalInfo* gi, TDrawInfo* di,
                       TObject3D* object, float d);
  // Shades a shadow ray at the surface: out is the light that comes through
  // (black when the surface stops it); the result is the transparency.
  float ExtraireShadow(ImpactInfo& hit, Ray* ray, WhatSide side, float t, CLRINT& out, TGlobalInfo* gi,
                       TDrawInfo* di, TObject3D* object);
  // The transparency at a hit, whatever the render settings.
  float ExtraireTransparence(ImpactInfo& hit, TObject3D* object);
  // The material's global transformation of a shading point (cycling,
  // turbulence, rotation, each when switched on), in place.
  // Inline: most materials move nothing, and every hit asks.
  void AppliquerDeplacements(VECTEUR& p) const {
    if (cyclingOn || turbulenceOn || rotationOn) ApplyDisplacements(p);
  }
  // The surface colour at p (procedural or mapped picture).
  void ExtraireCouleurMatiere(const VECTEUR& p, const VECTEUR& n, CLRINT& out, BasicObject* object);
  void ExtraireCouleurBitmap(const VECTEUR& p, const VECTEUR& n, CLRINT& out, BasicObject* object);
  // The highlight for the mirror direction and the direction to the light.
  // Inline: once per light and hit.
  int ExtraireBrillance(const VECTEUR& p, const VECTEUR& mirror, const VECTEUR& toLight, BasicObject* object,
                        float boost) {
    return specular.ExtraireBrillance(p, mirror, static_cast<float>(Dot(mirror, toLight)), object,
                                      worldCoordinates != 0, boost);
  }

 private:
  // What Preparer changed in this record, as it was before; the owned
  // materials keep their own.
  struct Saved {
    bool active = false;
    bool result = false;
    float preparedScale = 0;  // s: the size every function was prepared with
    float scale = 0;
    float turbulenceFrequency = 0;
    VECFLOAT functionScale;
    VECFLOAT mappingOrigin;
    float bumpGain = 0;
    bool transparencyFollowsColour = false;
    bool bumpCodeReplaced = false;
    std::uint8_t bumpCode = 0;
    float refractionIndex = 0;
    float altitudeInfluence = 0;
    // The functions prepared, and the sizes they were prepared with.
    bool colourPrepared = false, bumpPrepared = false, specularPrepared = false, transparencyPrepared = false,
         reflectionPrepared = false;
    VECFLOAT colourSize, bumpSize, specularSize, transparencySize, reflectionSize;
  };

  void ApplyDisplacements(VECTEUR& p) const;
  void CopyFrom(const Texture& o);
  void RestoreUserValues(const Saved& saved);
  bool PrepareEnvironmentRange(TPaysage* scene, TArray<TObject3D*>* renderList);

  Saved saved_;
};

// True when b is a, or lies within a's sub-materials or underlying materials.
bool FoundThisTexture(Texture* a, Texture* b);
// Index of the first scene material that holds m; 0 when none does (callers
// rely on 0).
int FindMaterialIndexInScene(TPaysage* scene, Texture* m);
