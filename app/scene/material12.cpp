/*
 * Decodes the version 1.2 layout of a material and of its highlight, transparency and reflection
 * blocks. Fields are read strictly in file order, so even a value nobody keeps has to be read to
 * reach the next one. DecodeMaterial12 reads the common head and branches to a mixed or a simple
 * body; mixed bodies and transparency hand it on as the decoder for the materials they hold, with
 * nesting counting the depth. The Read functions at the end decode into a fresh object and assign
 * it to the caller's only on success.
 */
#include "app/scene/material12.h"

#include <memory>

#include "app/scene/element_bodies.h"
#include "app/scene/legacy_bodies12.h"
#include "app/scene/legacy_turbulence.h"
#include "app/scene/picture_by_path.h"
#include "app/scene/saved_options.h"
#include "engine/foundation/fixed_name.h"
#include "engine/materials/texture.h"

namespace element_body {

namespace {

constexpr std::size_t kName12Size = 25;
constexpr std::size_t kSkippedAfterScale = 3;
constexpr std::size_t kCyclingSkipped = 4;
// This and the next constant are both 1 but are matched against different fields, the material's
// kind and its colourMode.
constexpr std::int16_t kMixed12 = 1;
constexpr std::int16_t kPictureColour12 = 1;
// Above this a stored refraction index was no index.
constexpr float kLargestRefraction = 10.0f;

// The scale stored after a function's parts: the function's turbulence is
// converted with it.
VECFLOAT ScaleAndConvert(BodyReader& r, Fonction3D& function) {
  const VECFLOAT scale = r.Vec();
  // After a failed read the function is left unconverted; the failure is not returned here, so
  // callers must check the reader afterwards.
  if (!r.Failed()) ConvertLegacyTurbulence(function, scale.x, scale.y, scale.z);
  return scale;
}

void Rotation12(BodyReader& r, Matrix& rotation) {
  for (auto& row : rotation.m)
    for (float& e : row) e = r.F32();
  for (float& a : rotation.rotation) a = r.F32();
}

bool DecodeMixed12(BodyReader& r, Texture& material, int nesting) {
  // Checked before the two materials are made, so a body at the deepest allowed level fails
  // without creating any.
  if (nesting + 1 > kMaxNesting) return false;
  material.material1 = NewOwnedMaterial(&material);
  material.material2 = NewOwnedMaterial(&material);
  // The two bodies lie one after the other, and the second is decoded only if the first succeeded.
  if (!DecodeOwnedMaterial(r, material.material1, nesting + 1, DecodeMaterial12) ||
      !DecodeOwnedMaterial(r, material.material2, nesting + 1, DecodeMaterial12))
    return false;
  material.mixThreshold = r.F32();
  material.mixStripWidth = r.F32();
  material.slopeInfluence = r.F32();
  material.altitudeInfluence = r.F32();
  material.environmentDistribution = Flag16(r);
  material.onSteepSlopes = Flag16(r);
  material.atHighAltitudes = Flag16(r);
  if (r.Failed() || !DecodeFunction12(r, material.colourFunction) || !DecodeFilter12(r, material.colourFilter))
    return false;
  material.functionScale = ScaleAndConvert(r, material.colourFunction);
  return r.Expect(kEnd);
}

bool DecodeSimple12(BodyReader& r, Texture& material, int nesting) {
  material.colourMode = r.I16();
  if (r.Failed()) return false;
  // The colour mode picks the layout: mode 1 stores a picture path with its mapping, any other
  // value a colour filter and a colour map. Both layouts meet again at the colour function.
  if (material.colourMode == kPictureColour12) {
    char path[kPathSize];
    r.Text(path, sizeof path);
    material.mappingMode = r.I16();
    material.overSampling = r.I16();
    material.mirrorX = Flag16(r);
    material.mirrorY = Flag16(r);
    // A picture that cannot be loaded fails the whole material, not just its colour.
    if (r.Failed() || !LoadPictureByPath(material.picture, path, kColourImage, false, false, false, false))
      return false;
  } else {
    if (!DecodeFilter12(r, material.colourFilter) || !DecodeColourMap12(r, material.colourMap)) return false;
    r.I16();
  }
  if (r.Failed() || !DecodeFunction12(r, material.colourFunction) || !DecodeFunction12(r, material.bumpFunction))
    return false;
  r.I16();
  if (r.Failed() || !DecodeFilter12(r, material.bumpFilter)) return false;
  // The two scales come only after both functions and the bump filter, colour first, so each
  // function keeps its turbulence as read until its own scale is known.
  material.functionScale = ScaleAndConvert(r, material.colourFunction);
  material.bumpScale = ScaleAndConvert(r, material.bumpFunction);
  material.bumpGain = r.F32();
  if (r.Failed() || !DecodeSpecular12(r, material.specular, nesting) ||
      !DecodeTransparency12(r, material.transparency, &material, nesting) ||
      !DecodeReflection12(r, material.reflection, nesting))
    return false;
  material.rotationOn = Flag16(r);
  Rotation12(r, material.rotation);
  r.I16();  // the file's turbulence switch: a 1.2 material's turbulence is never used
  material.turbulenceOn = 0;
  // Decoded although the switch is off, because the cycling and light values lie behind it.
  if (!DecodeTurbulence12(r, material.turbulence)) return false;
  material.cyclingOn = Flag16(r);
  material.cycling.amount = r.F32();
  r.Take(kCyclingSkipped);
  material.cycling.scale = r.F32();
  material.diffuse = r.F32();
  material.ambient = r.F32();
  const float threshold = r.F32();
  r.F32();  // the slope follows from the threshold
  if (!r.Expect(kEnd)) return false;
  // Held back until the end marker has been confirmed.
  material.SetShadowThreshold(threshold);
  return true;
}

}  // namespace

bool DecodeSpecular12(BodyReader& r, SpecularParams& specular, int nesting) {
  (void)nesting;  // a highlight holds no material
  specular.variable = Flag16(r);
  if (r.Failed()) return false;
  // A variable highlight stores no fixed values, so these defaults are what SetSpecularParams
  // receives in that case.
  float intensity = 1.0f, size = 1.0f;
  bool metallic = true;
  if (specular.variable) {
    if (!DecodeFunction12(r, specular.function) || !DecodeFilter12(r, specular.intensityFilter) ||
        !DecodeFilter12(r, specular.sizeFilter))
      return false;
    specular.functionScale = ScaleAndConvert(r, specular.function);
    r.I16();
  } else {
    intensity = r.F32();
    size = r.F32();
    metallic = Flag16(r);
  }
  if (!r.Expect(kEnd)) return false;
  specular.SetSpecularParams(intensity, size, metallic);
  return true;
}

bool DecodeTransparency12(BodyReader& r, TransparencyParams& transparency, Texture* holder, int nesting) {
  transparency.refractionIndex = r.F32();
  // A stored 12.5 becomes 1, while exactly 10 is kept.
  if (transparency.refractionIndex > kLargestRefraction) transparency.refractionIndex = 1.0f;
  transparency.fadeOutColour = r.Colour();
  transparency.lightColour = r.Colour();
  transparency.clearness = r.F32();
  const std::int16_t underlying = r.I16();
  if (r.Failed()) return false;
  // Only 1 announces a nested material; with any other value the next field is the variable flag.
  if (underlying == 1) {
    if (nesting + 1 > kMaxNesting) return false;
    // The new material is given the holding material, not this block, which is why the holder is
    // passed in.
    transparency.underlyingMaterial = NewOwnedMaterial(holder);
    if (!DecodeOwnedMaterial(r, transparency.underlyingMaterial, nesting + 1, DecodeMaterial12)) return false;
  }
  transparency.variable = Flag16(r);
  if (r.Failed()) return false;
  if (transparency.variable) {
    if (!DecodeFunction12(r, transparency.function) || !DecodeFilter12(r, transparency.transparencyFilter))
      return false;
    // The mode lies between the scale and the end marker, so both are read and checked before the
    // function is converted.
    transparency.functionScale = r.Vec();
    transparency.variableMode = r.I16();
    if (r.Failed()) return false;
    const VECFLOAT& s = transparency.functionScale;
    ConvertLegacyTurbulence(transparency.function, s.x, s.y, s.z);
    transparency.globalTransparency = 1.0f;
  } else {
    transparency.globalTransparency = r.F32();
  }
  return r.Expect(kEnd);
}

bool DecodeReflection12(BodyReader& r, ReflexionParams& reflection, int nesting) {
  (void)nesting;  // a reflection block holds no material
  reflection.variable = Flag16(r);
  if (r.Failed()) return false;
  if (reflection.variable) {
    if (!DecodeFunction12(r, reflection.function) || !DecodeFilter12(r, reflection.reflectivityFilter))
      return false;
    reflection.functionScale = r.Vec();
    // 32 bits here, where the transparency block stores its mode in 16; reading the wrong width
    // would shift the end marker check.
    reflection.variableMode = r.I32();
    if (r.Failed()) return false;
    const VECFLOAT& s = reflection.functionScale;
    ConvertLegacyTurbulence(reflection.function, s.x, s.y, s.z);
    reflection.reflectivity = 1.0f;
  } else {
    reflection.reflectivity = r.F32();
  }
  return r.Expect(kEnd);
}

bool DecodeMaterial12(BodyReader& r, Texture& material, int nesting) {
  // A depth equal to kMaxNesting is still accepted; this bounds the recursion through mixed and
  // underlying materials.
  if (nesting > kMaxNesting) return false;
  char name[kName12Size];
  r.Text(name, sizeof name);
  // An empty stored name leaves the material's present name alone.
  if (name[0] != 0) SetFixedName(material.name, name);
  material.scale = r.F32();
  r.Take(kSkippedAfterScale);
  Options options;
  if (r.Failed() || !DecodeOptions12(r, options)) return false;
  // The options are decoded in either case to move the reader on, but kept only when saved options
  // are not overridden.
  if (!OverrideSavedOptions()) material.previewOptions = options;
  const std::int16_t kind = r.I16();
  if (r.Failed()) return false;
  material.kind = kind;
  // Any kind other than 1 is decoded as a simple material, though the stored number is kept in
  // material.kind.
  return kind == kMixed12 ? DecodeMixed12(r, material, nesting) : DecodeSimple12(r, material, nesting);
}

}  // namespace element_body

bool ReadSpecular12(SpecularParams& specular, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<SpecularParams>();
  // On failure the caller's block keeps its old values, as only the fresh one has been written to.
  if (!element_body::DecodeSpecular12(r, *fresh, 0)) return false;
  specular = *fresh;
  return true;
}

bool ReadTransparency12(TransparencyParams& transparency, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<TransparencyParams>();
  // The holder comes from the caller's block, since the fresh one is only a temporary.
  if (!element_body::DecodeTransparency12(r, *fresh, transparency.ownerMaterial, 0)) return false;
  transparency = *fresh;
  return true;
}

bool ReadReflection12(ReflexionParams& reflection, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<ReflexionParams>();
  if (!element_body::DecodeReflection12(r, *fresh, 0)) return false;
  reflection = *fresh;
  return true;
}

bool ReadMaterial12(Texture& material, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<Texture>();
  if (!element_body::DecodeMaterial12(r, *fresh, 0)) return false;
  // The assignment below would replace the owner with that of the fresh material, so it is saved
  // first and put back.
  Texture* const owner = material.owner;
  material = *fresh;
  material.owner = owner;
  return true;
}
