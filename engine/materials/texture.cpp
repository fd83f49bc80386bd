/*
 * Copies, compares and prepares materials for rendering. A material can own others, as the two
 * parts of a mix or beneath its transparency, so these operations recurse through what it owns.
 * Preparer overwrites the user's values in place with render values and keeps the originals in
 * saved_, and DePreparer puts them back from there. Between the two calls the fields hold scaled
 * numbers, and a repeated Preparer only returns the first result. Assignment gives the target the
 * user's values in an unprepared state, even when the source is prepared.
 */
#include "engine/materials/texture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/material_switches.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/flatten_aggregates.h"
#include "engine/materials/material_options.h"

namespace {

// The tolerance is absolute, not relative: 1.0 and 1.000005 match, and so do 0.000001 and
// 0.000009. A NaN matches nothing, not even another NaN.
bool Near(float a, float b) { return std::fabs(a - b) < 0.00001f; }
bool Near(const VECFLOAT& a, const VECFLOAT& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

// Every material this one owns, at any depth, whatever its kind says: the
// assignment must see an alias even in a record the editor is rebuilding.
bool Holds(const Texture* a, const Texture* b) {
  // The walk stops at null pointers or at a match and keeps no list of visited materials, so
  // ownership has to stay a tree; a cycle would recurse without end.
  if (!a) return false;
  if (a == b) return true;
  return Holds(a->material1, b) || Holds(a->material2, b) || Holds(a->transparency.underlyingMaterial, b);
}

// Gives slot a copy of src owned by holder (reusing the material already
// there), or releases it when there is no src.
void AssignSubMaterial(Texture*& slot, const Texture* src, Texture* holder) {
  if (!src) {
    Texture* old = slot;
    slot = nullptr;
    ReleaseMaterial(old);
    return;
  }
  // The assignment below goes through operator=, so whatever src owns is copied in depth rather
  // than shared. It does not touch owner, which is why that is set afterwards.
  if (!slot) slot = new Texture();
  *slot = *src;
  slot->owner = holder;
}

bool HasNoSurface(const TObject3D* object) {
  switch (object->type) {
    case BasicObject::TypeDirectionalLight:
    case BasicObject::TypePointLight:
    case BasicObject::TypeSpotLight:
    case BasicObject::TypeLaserLight:
    case BasicObject::TypeCamera:
      return true;
    default:
      return false;
  }
}

// The leaf objects of a render list that have a surface: lights and cameras
// sit in the list with material 0 and would stretch material 0's range.
std::vector<TObject3D*> SurfaceObjects(const TArray<TObject3D*>& list) {
  std::vector<TObject3D*> leaves;
  for (TObject3D* object : FlattenAggregates(list))
    if (object && !HasNoSurface(object)) leaves.push_back(object);
  return leaves;
}


// The ray queries, below this layer, read a material's switches through this.
MaterialFlags ReadTextureFlags(const Texture& material) {
  return {material.oneSided != 0, material.castShadows != 0};
}
// Initialising this constant installs the reader as a side effect, so no setup call is needed; the
// comma expression only supplies the value true. Nothing here reads the constant.
[[maybe_unused]] const bool flagsReaderInstalled = (SetMaterialFlagsReader(ReadTextureFlags), true);
}  // namespace

Texture::Texture() : name{}, preview(kPreviewSize, kPreviewSize) {
  SetName("Material");
  colourMap.Flush();
  // The default map has two stops, black at position 0 and white at 10000.
  colourMap.Add(VALCLR{0, CLR{0, 0, 0}});
  colourMap.Add(VALCLR{10000, CLR{255, 255, 255}});
  CopyDefaultMaterialOptions(previewOptions);
  transparency.ownerMaterial = this;
}

// A newly built material neither holds o nor is held by it, so the assignment goes straight to
// CopyFrom. The temporary copy in operator= relies on this not to recurse for ever.
Texture::Texture(const Texture& o) : Texture() { *this = o; }

Texture::~Texture() {
  Texture* first = material1;
  Texture* second = material2;
  // The members are cleared before either material is released, so nothing reached during the
  // release can find a dying material through this one.
  material1 = material2 = nullptr;
  ReleaseMaterial(first);
  ReleaseMaterial(second);
}

void Texture::SetName(const char* text) {
  SetFixedName(name, text);
}

Texture& Texture::operator=(const Texture& o) {
  if (this == &o) return *this;
  if (Holds(this, &o) || Holds(&o, this)) {
    // The source lives inside this material or holds it: copy it whole
    // first, so that nothing it is made of is overwritten or released while
    // it is read.
    const Texture copy(o);
    CopyFrom(copy);
  } else {
    CopyFrom(o);
  }
  return *this;
}

// Fields are copied by hand, so a new one must be added here, and in operator== if it affects the
// look. One that Preparer changes also needs a place in Saved and in RestoreUserValues. The values
// Preparer works out (preparedScale, altitudeMin, altitudeMax, halfHeight) are not copied, nor is
// owner, which belongs to the place a material sits in.
void Texture::CopyFrom(const Texture& o) {
  std::memcpy(name, o.name, sizeof name);
  kind = o.kind;
  AssignSubMaterial(material1, o.material1, this);
  AssignSubMaterial(material2, o.material2, this);

  mixThreshold = o.mixThreshold;
  mixStripWidth = o.mixStripWidth;
  slopeInfluence = o.slopeInfluence;
  altitudeInfluence = o.altitudeInfluence;
  orientationInfluence = o.orientationInfluence;
  azimuthDirection = o.azimuthDirection;
  environmentDistribution = o.environmentDistribution;
  onSteepSlopes = o.onSteepSlopes;
  atHighAltitudes = o.atHighAltitudes;
  mixingMethod = o.mixingMethod;
  colourMode = o.colourMode;
  mirrorX = o.mirrorX;
  mirrorY = o.mirrorY;
  picture = o.picture;
  mappingMode = o.mappingMode;
  pictureOffsetX = o.pictureOffsetX;
  pictureOffsetY = o.pictureOffsetY;
  overSampling = o.overSampling;
  preview = o.preview;
  colourFunction = o.colourFunction;
  bumpFunction = o.bumpFunction;
  specular = o.specular;

  transparency.ownerMaterial = this;
  transparency = o.transparency;
  reflection = o.reflection;

  colourFilter = o.colourFilter;
  bumpFilter = o.bumpFilter;
  colourMap = o.colourMap;
  functionScale = o.functionScale;
  bumpScale = o.bumpScale;
  bumpGain = o.bumpGain;
  rotationOn = o.rotationOn;
  rotation = o.rotation;
  turbulenceOn = o.turbulenceOn;
  turbulence = o.turbulence;
  cyclingOn = o.cyclingOn;
  cycling = o.cycling;
  diffuse = o.diffuse;
  ambient = o.ambient;
  shadowThreshold = o.shadowThreshold;
  shadowSlope = o.shadowSlope;
  previewOptions = o.previewOptions;
  previewRows = o.previewRows;
  scale = o.scale;
  mappingOrigin = o.mappingOrigin;
  castShadows = o.castShadows;
  oneSided = o.oneSided;
  fuzzy = o.fuzzy;
  additive = o.additive;
  worldOrientation = o.worldOrientation;
  worldCoordinates = o.worldCoordinates;
  colourTransmittedLight = o.colourTransmittedLight;
  // The functions and owned materials of a prepared source copy as the
  // user's values; the record's own fields must agree with them. So does a
  // prepared target: its functions are no longer prepared, and undoing the
  // render later must not bring back what it held before.
  saved_ = Saved();
  if (o.saved_.active) RestoreUserValues(o.saved_);
}

// Compares the look, so the name and preview are ignored, and a mix is decided without reading its
// own specular, transparency or reflection. The current fields are read as they stand: a prepared
// material can therefore differ from its own unprepared copy.
bool Texture::operator==(const Texture& o) const {
  if (kind != o.kind || !(colourFunction == o.colourFunction) || !Near(functionScale, o.functionScale) ||
      !Near(scale, o.scale) || castShadows != o.castShadows || oneSided != o.oneSided || fuzzy != o.fuzzy ||
      additive != o.additive || worldOrientation != o.worldOrientation || worldCoordinates != o.worldCoordinates)
    return false;

  if (kind == KindMixed) {
    // Two missing sub-materials are equal, one missing is a difference, and two present ones are
    // compared in depth.
    const auto same = [](const Texture* a, const Texture* b) { return (!a || !b) ? !a && !b : *a == *b; };
    if (!same(material1, o.material1) || !same(material2, o.material2)) return false;
    if (environmentDistribution != o.environmentDistribution) return false;
    if (environmentDistribution &&
        !(mixThreshold == o.mixThreshold && mixStripWidth == o.mixStripWidth &&
          Near(slopeInfluence, o.slopeInfluence) && Near(altitudeInfluence, o.altitudeInfluence) &&
          Near(orientationInfluence, o.orientationInfluence) && azimuthDirection == o.azimuthDirection &&
          onSteepSlopes == o.onSteepSlopes && atHighAltitudes == o.atHighAltitudes))
      return false;
    return mixingMethod == o.mixingMethod;
  }

  if (colourMode != o.colourMode) return false;
  if (colourMode == ColourPicture &&
      !(mirrorX == o.mirrorX && mirrorY == o.mirrorY && picture == o.picture && mappingMode == o.mappingMode &&
        mappingOrigin == o.mappingOrigin && pictureOffsetX == o.pictureOffsetX &&
        pictureOffsetY == o.pictureOffsetY && overSampling == o.overSampling))
    return false;
  if (!(specular == o.specular && transparency == o.transparency && reflection == o.reflection &&
        colourFilter == o.colourFilter && colourMap == o.colourMap && Near(bumpScale, o.bumpScale) &&
        Near(bumpGain, o.bumpGain) && rotationOn == o.rotationOn && rotation == o.rotation &&
        turbulenceOn == o.turbulenceOn && turbulence == o.turbulence && cyclingOn == o.cyclingOn &&
        cycling == o.cycling && diffuse == o.diffuse && ambient == o.ambient &&
        shadowThreshold == o.shadowThreshold && shadowSlope == o.shadowSlope &&
        colourTransmittedLight == o.colourTransmittedLight))
    return false;
  // Without bumps the bump function and filter do not show.
  if (bumpGain != 0 && !(bumpFunction == o.bumpFunction && bumpFilter == o.bumpFilter)) return false;
  return true;
}

void Texture::SetShadowThreshold(float threshold) {
  if (!(threshold >= kShadowThresholdMin)) threshold = kShadowThresholdMin;  // NaN too
  if (threshold > kShadowThresholdMax) threshold = kShadowThresholdMax;
  shadowThreshold = threshold;
  // The slope is the reciprocal of the clamped threshold (0.25 gives 4), so the two fields must
  // change together.
  shadowSlope = 1.0f / threshold;
}

bool Texture::Preparer(TPaysage* scene, TArray<TObject3D*>* renderList, float factor) {
  if (saved_.active) return saved_.result;
  Saved& k = saved_;
  k = Saved();
  k.active = true;
  k.scale = scale;
  k.turbulenceFrequency = turbulence.frequency;
  k.functionScale = functionScale;
  k.mappingOrigin = mappingOrigin;
  k.bumpGain = bumpGain;
  k.refractionIndex = transparency.refractionIndex;
  k.altitudeInfluence = altitudeInfluence;

  // An index of 1 does not bend transmitted rays. The user's index was recorded above, before this
  // overwrites it.
  if (fuzzy) transparency.refractionIndex = 1.0f;

  float s = scale * factor;
  if (s == 0) s = 100000.0f;
  scale = s;
  // Recorded after the replacement of 0, because DePreparer must hand the functions the very scale
  // they were prepared with.
  k.preparedScale = s;
  // A frequency of 2 at scale 0.5 becomes 4. A scale close to zero leaves it alone, which keeps
  // the division from blowing up.
  if (turbulenceOn && std::fabs(s) > 1e-9f) turbulence.frequency /= s;
  preparedScale = {s, s, s};
  mappingOrigin = {0, 0, 0};

  const bool mixed = kind == KindMixed;
  if (mixed || colourMode == ColourProcedural) {
    k.colourSize = functionScale;
    colourFunction.Preparer(functionScale, s);
    k.colourPrepared = true;
  } else {
    // The picture scale: an axis of 0 is left unscaled (a huge scale).
    VECFLOAT& f = functionScale;
    if (mappingMode == 0 || mappingMode == 1) {
      // With x = 2 and s = 0.1 the size becomes 2 * 0.1 * 1.5 * 10 = 3, and the origin moves to
      // -1.5 on x and z, half a size back from zero. The unscaled branch leaves the origin at 0.
      if (f.x != 0) {
        f.x = f.x * s * 1.5f * 10.0f;
        mappingOrigin.x -= f.x / 2;
        mappingOrigin.z -= f.x / 2;
      } else {
        f.x = s * 1e19f * 10.0f;
      }
      if (f.y != 0) {
        f.y = f.y * s * 1.5f * 10.0f;
        mappingOrigin.y -= f.y / 2;
      } else {
        f.y = s * 1e19f * 10.0f;
      }
    } else if (mappingMode == 2 || mappingMode == 5) {
      f.y = f.y != 0 ? f.y * s * 1.5f * 10.0f : s * 1e19f * 10.0f;
      mappingOrigin.z -= f.y / 2;
    }
    // Modes 2 and 5 leave x as the user set it, and modes outside the branches above leave both
    // axes; a zero still left here becomes huge instead.
    if (f.x == 0) f.x = 1e19f;
    if (f.y == 0) f.y = 1e19f;
  }

  k.bumpSize = bumpScale;
  bumpFunction.Preparer(bumpScale, s);
  k.bumpPrepared = true;
  if (bumpGain == 0 && bumpFunction.GetItemsInContainer() > 0) {
    // No bumps: the first layer's noise is null for the render and the gain
    // carries its code, as the shading and the terrain export expect.
    FNCT& first = bumpFunction[bumpFunction.LowerBound()];
    k.bumpCodeReplaced = true;
    k.bumpCode = first.noiseCode;
    // A first code of 3 gives (3 + 1) * 1e8 = 4e8, which the scaling below turns into 1.2e9 at s =
    // 2. Adding 1 keeps the gain nonzero when the code itself is 0.
    bumpGain = (first.noiseCode + 1) * 1e8f;
    first.noiseCode = 0;
  }
  bumpGain = bumpGain * 1.5f * s;

  k.specularSize = specular.functionScale;
  specular.function.Preparer(specular.functionScale, s);
  k.specularPrepared = true;
  // The owned material receives s as its factor, so scales multiply down the tree: its own scale
  // of 3 under s = 2 is prepared at 6.
  if (transparency.underlyingMaterial) transparency.underlyingMaterial->Preparer(scene, renderList, s);
  k.transparencySize = transparency.functionScale;
  transparency.function.Preparer(transparency.functionScale, s);
  k.transparencyPrepared = true;
  k.reflectionSize = reflection.functionScale;
  reflection.function.Preparer(reflection.functionScale, s);
  k.reflectionPrepared = true;
  // Asked only now, when both functions have been prepared, so the comparison is between their
  // render forms.
  k.transparencyFollowsColour = !mixed && colourMode == ColourProcedural && transparency.variable &&
                                transparency.function.EvaluatesAs(colourFunction);

  if (!mixed) return k.result = true;
  if (environmentDistribution) PrepareEnvironmentRange(scene, renderList);
  // A mix lacking a part reports failure, yet its record stays active, so DePreparer still undoes
  // everything done above.
  if (!material1 || !material2) return k.result = false;
  // If the first part fails, the second is not prepared; DePreparer later passes over it because
  // its record is inactive.
  k.result = material1->Preparer(scene, renderList, s) && material2->Preparer(scene, renderList, s);
  return k.result;
}

bool Texture::PrepareEnvironmentRange(TPaysage* scene, TArray<TObject3D*>* renderList) {
  // For a material nested in another, this is the index of the scene material that contains it,
  // which is the number objects carry. The range therefore spans the objects using the whole outer
  // material.
  const unsigned int k = static_cast<unsigned int>(FindMaterialIndexInScene(scene, this));
  TBoundingBox box;
  if (renderList) {
    for (TObject3D* object : SurfaceObjects(*renderList))
      if (object->material == k) object->IncludeObjectInBox(box, worldCoordinates != 0, true);
    altitudeMin = static_cast<float>(box.min.z);
    altitudeMax = static_cast<float>(box.max.z);
  } else {
    altitudeMin = 0;
    altitudeMax = 1;
  }
  double d = box.max.z - box.min.z;  // negative for an empty box
  if (!(d > 0)) d = 1;
  // Objects from z = -2 to 6 give d = 8 and a half height of 4, so an influence of 1 becomes 0.25.
  // An empty box counts as height 1, which doubles the influence. The division is undone from the
  // value Preparer saved.
  halfHeight = static_cast<float>(d * 0.5);
  altitudeInfluence = altitudeInfluence / halfHeight;
  return true;
}

// The argument is ignored: each material uses the scale in its own record, so a call on an
// unprepared material, or a second call, does nothing.
void Texture::DePreparer(float) {
  if (!saved_.active) return;
  const Saved& k = saved_;
  const float s = k.preparedScale;

  // The owned materials keep their own record; unprepared ones ignore this.
  if (material1) material1->DePreparer(s);
  if (material2) material2->DePreparer(s);
  if (k.colourPrepared) colourFunction.DePreparer(k.colourSize, s);
  if (k.reflectionPrepared) reflection.function.DePreparer(k.reflectionSize, s);
  if (k.transparencyPrepared) transparency.function.DePreparer(k.transparencySize, s);
  if (transparency.underlyingMaterial) transparency.underlyingMaterial->DePreparer(s);
  if (k.specularPrepared) specular.function.DePreparer(k.specularSize, s);
  if (k.bumpPrepared) bumpFunction.DePreparer(k.bumpSize, s);

  RestoreUserValues(k);
  // Cleared last, since k refers to saved_ itself and is read up to this point.
  saved_ = Saved();
}

// Puts back only the material's own fields and the replaced bump code; the functions' scaling is
// the caller's concern. DePreparer undoes it first, while CopyFrom has already received the
// functions with the user's values.
void Texture::RestoreUserValues(const Saved& k) {
  scale = k.scale;
  turbulence.frequency = k.turbulenceFrequency;
  functionScale = k.functionScale;
  mappingOrigin = k.mappingOrigin;
  bumpGain = k.bumpGain;
  transparency.refractionIndex = k.refractionIndex;
  altitudeInfluence = k.altitudeInfluence;
  if (k.bumpCodeReplaced && bumpFunction.GetItemsInContainer() > 0)
    bumpFunction[bumpFunction.LowerBound()].noiseCode = k.bumpCode;
}

// Matches by address, not by equal content. Unlike Holds, it enters material1 and material2 only
// when the material is a mix, so parts left over under another kind are not found.
bool FoundThisTexture(Texture* a, Texture* b) {
  if (!a) return false;
  if (a == b) return true;
  if (a->kind == Texture::KindMixed && (FoundThisTexture(a->material1, b) || FoundThisTexture(a->material2, b)))
    return true;
  return FoundThisTexture(a->transparency.underlyingMaterial, b);
}

int FindMaterialIndexInScene(TPaysage* scene, Texture* m) {
  if (!scene || !scene->materials) return 0;
  const TArray<Texture*>& list = *scene->materials;
  for (int i = list.LowerBound(); i <= list.UpperBound(); ++i)
    if (FoundThisTexture(list[i], m)) return i;
  // 0 is also the answer for a match at index 0, so callers cannot tell that case from a material
  // that was not found.
  return 0;
}
