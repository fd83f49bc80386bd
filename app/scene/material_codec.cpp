/*
 * Turns materials and their highlight, transparency and reflection blocks into bytes and back.
 * Each Encode function has a Decode twin that reads the same fields in the same order, so a change
 * to one needs the same change in the other. EncodeMaterial and DecodeMaterial handle the common
 * part and branch on kind; mixed materials and underlying ones lead back into them one nesting
 * level deeper. The Write functions at the end gather a body in a ByteWriter before it goes to the
 * stream. The Read functions decode into a fresh value and assign it to the target after the whole
 * body has been read.
 */
#include "app/scene/material_codec.h"

#include <memory>

#include "app/scene/element_bodies.h"
#include "app/scene/picture_by_path.h"
#include "app/scene/saved_options.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/value_records.h"
#include "engine/materials/texture.h"

namespace element_body {

namespace {

// Fills bytes that hold no setting. The decoder reads past them without looking at their value,
// but they must stay in the body to keep the later fields in place.
constexpr std::uint8_t kReserved = 0;
constexpr std::size_t kCyclingReserved = 4;

}  // namespace

// Returns a bare pointer, so the caller has to store it in the holder at once. Setting the owner
// here does not attach the material to anything.
Texture* NewOwnedMaterial(Texture* holder) {
  auto* material = new Texture();
  material->owner = holder;
  material->previewRows = Texture::kPreviewSize;
  return material;
}

// Sets previewRows again after decoding because the body carries its own row count, which
// DecodeMaterial has just stored over the one from NewOwnedMaterial. The decoder is a parameter,
// so a body in another form can share this step; the calls here pass DecodeMaterial.
bool DecodeOwnedMaterial(BodyReader& r, Texture* material, int nesting, MaterialDecoder decode) {
  const bool read = decode(r, *material, nesting);
  material->previewRows = Texture::kPreviewSize;
  return read;
}

bool EncodeSpecular(ByteWriter& w, SpecularParams& specular, int nesting) {
  w.U8(specular.variable);
  // The function, filters and scale are in the body only when this flag is not 0. The decoder
  // branches on the same byte, so a block with the flag at 0 goes straight on to intensity.
  if (specular.variable) {
    if (!EncodeFunction(w, specular.function, nesting)) return false;
    EncodeFilter(w, specular.intensityFilter);
    EncodeFilter(w, specular.sizeFilter);
    Write(w, specular.functionScale);
  }
  float intensity, size;
  bool metallic;
  // Intensity, size and metallic go through the block's accessor pair, here and in DecodeSpecular,
  // and not through its fields.
  specular.GetSpecularParams(intensity, size, metallic);
  w.F32(intensity);
  w.F32(size);
  w.U8(metallic ? 1 : 0);
  Write(w, specular.colour);
  w.U8(kEnd);
  return true;
}

bool DecodeSpecular(BodyReader& r, SpecularParams& specular, int nesting) {
  specular.variable = r.U8();
  // The flag decides the layout of what follows, so a failed read must be caught before branching
  // on it.
  if (r.Failed()) return false;
  if (specular.variable) {
    if (!DecodeFunction(r, specular.function, nesting) || !DecodeFilter(r, specular.intensityFilter) ||
        !DecodeFilter(r, specular.sizeFilter))
      return false;
    specular.functionScale = r.Vec();
  }
  const float intensity = r.F32();
  const float size = r.F32();
  const bool metallic = r.U8() != 0;
  specular.colour = r.Vec();
  if (!r.Expect(kEnd)) return false;
  // Reached only once the end mark has been found, so the three values are not set from a body
  // that ran short.
  specular.SetSpecularParams(intensity, size, metallic);
  return true;
}

bool EncodeTransparency(ByteWriter& w, TransparencyParams& transparency, int nesting) {
  w.F32(transparency.refractionIndex);
  w.F32(transparency.reflectiveWithAngle);
  Write(w, transparency.fadeOutColour);
  Write(w, transparency.lightColour);
  w.F32(transparency.clearness);
  w.U8(transparency.underlyingMaterial ? 1 : 0);
  // The material inside counts as one level deeper than this block, while the block's own function
  // keeps the block's level. Past kMaxNesting EncodeMaterial returns false and the whole write
  // fails.
  if (transparency.underlyingMaterial && !EncodeMaterial(w, *transparency.underlyingMaterial, nesting + 1))
    return false;
  w.F32(transparency.flareIntensity);
  w.F32(transparency.flareSpan);
  w.F32(transparency.spareValue);
  w.U8(transparency.variable);
  if (transparency.variable) {
    if (!EncodeFunction(w, transparency.function, nesting)) return false;
    EncodeFilter(w, transparency.transparencyFilter);
    EncodeFilter(w, transparency.blurFilter);
    Write(w, transparency.functionScale);
    w.I32(transparency.variableMode);
  }
  w.F32(transparency.globalTransparency);
  w.F32(transparency.blur);
  w.U8(kEnd);
  return true;
}

// holder becomes the owner of an underlying material. DecodeSimple passes the material being
// decoded, while ReadTransparency passes the owner of the target block, since its temporary block
// has none to offer.
bool DecodeTransparency(BodyReader& r, TransparencyParams& transparency, Texture* holder, int nesting) {
  transparency.refractionIndex = r.F32();
  transparency.reflectiveWithAngle = r.F32();
  transparency.fadeOutColour = r.Colour();
  transparency.lightColour = r.Colour();
  transparency.clearness = r.F32();
  const std::uint8_t underlying = r.U8();
  if (r.Failed()) return false;
  // The writer stores 1 or 0 here. Any value but 1 means that no material follows and reading goes
  // on with the flare values.
  if (underlying == 1) {
    // Checked before the allocation, so a body nested too deeply creates no further material.
    if (nesting + 1 > kMaxNesting) return false;
    // Attached to the block before it is decoded, so after a failure the block still holds the
    // pointer. The old pointer is overwritten unseen, which is why the block passed in should be a
    // new one.
    transparency.underlyingMaterial = NewOwnedMaterial(holder);
    if (!DecodeOwnedMaterial(r, transparency.underlyingMaterial, nesting + 1, DecodeMaterial)) return false;
  }
  transparency.flareIntensity = r.F32();
  transparency.flareSpan = r.F32();
  transparency.spareValue = r.F32();
  transparency.variable = r.U8();
  if (r.Failed()) return false;
  if (transparency.variable) {
    if (!DecodeFunction(r, transparency.function, nesting) || !DecodeFilter(r, transparency.transparencyFilter) ||
        !DecodeFilter(r, transparency.blurFilter))
      return false;
    transparency.functionScale = r.Vec();
    transparency.variableMode = r.I32();
  }
  transparency.globalTransparency = r.F32();
  transparency.blur = r.F32();
  return r.Expect(kEnd);
}

// Same pattern as the other blocks: the variable part is present only when its flag is set, and
// kEnd closes the block so that the decoder notices when it is out of step.
bool EncodeReflection(ByteWriter& w, ReflexionParams& reflection, int nesting) {
  w.U8(reflection.variable);
  if (reflection.variable) {
    if (!EncodeFunction(w, reflection.function, nesting)) return false;
    EncodeFilter(w, reflection.reflectivityFilter);
    EncodeFilter(w, reflection.blurFilter);
    Write(w, reflection.functionScale);
    w.I32(reflection.variableMode);
  }
  w.F32(reflection.reflectivity);
  w.F32(reflection.blur);
  w.U8(kEnd);
  return true;
}

bool DecodeReflection(BodyReader& r, ReflexionParams& reflection, int nesting) {
  reflection.variable = r.U8();
  // Several reads may pass between two checks; the code counts on Failed() still reporting an
  // earlier short read. Checks are needed before a value steers the layout, as here.
  if (r.Failed()) return false;
  if (reflection.variable) {
    if (!DecodeFunction(r, reflection.function, nesting) || !DecodeFilter(r, reflection.reflectivityFilter) ||
        !DecodeFilter(r, reflection.blurFilter))
      return false;
    reflection.functionScale = r.Vec();
    reflection.variableMode = r.I32();
  }
  reflection.reflectivity = r.F32();
  reflection.blur = r.F32();
  return r.Expect(kEnd);
}

namespace {

bool EncodeMixed(ByteWriter& w, Texture& material, int nesting) {
  // A mix without its parts stores new materials.
  for (Texture* part : {material.material1, material.material2}) {
    std::unique_ptr<Texture> missing;
    if (!part) part = (missing = std::make_unique<Texture>()).get();
    // The parts of a mix at level 0 are written at level 1, and parts that are mixes themselves
    // put theirs at level 2, until EncodeMaterial refuses a level above kMaxNesting.
    if (!EncodeMaterial(w, *part, nesting + 1)) return false;
  }
  w.F32(material.mixThreshold);
  w.F32(material.mixStripWidth);
  w.F32(material.slopeInfluence);
  w.F32(material.altitudeInfluence);
  w.F32(material.orientationInfluence);
  Write(w, material.azimuthDirection);
  w.U8(material.worldOrientation);
  w.U8(material.environmentDistribution);
  w.U8(material.onSteepSlopes);
  w.U8(material.atHighAltitudes);
  if (!EncodeFunction(w, material.colourFunction, nesting)) return false;
  EncodeFilter(w, material.colourFilter);
  Write(w, material.functionScale);
  w.I32(material.mixingMethod);
  w.U8(kEnd);
  return true;
}

bool DecodeMixed(BodyReader& r, Texture& material, int nesting) {
  // Refuses before either part is allocated. At nesting equal to kMaxNesting a simple material can
  // still be read, but a mix cannot, as its parts would lie one level too deep.
  if (nesting + 1 > kMaxNesting) return false;
  // Both parts are attached before the first is decoded, so a failure in either leaves neither
  // pointer loose. The material must be new, because earlier pointers would be overwritten.
  material.material1 = NewOwnedMaterial(&material);
  material.material2 = NewOwnedMaterial(&material);
  if (!DecodeOwnedMaterial(r, material.material1, nesting + 1, DecodeMaterial) ||
      !DecodeOwnedMaterial(r, material.material2, nesting + 1, DecodeMaterial))
    return false;
  material.mixThreshold = r.F32();
  material.mixStripWidth = r.F32();
  material.slopeInfluence = r.F32();
  material.altitudeInfluence = r.F32();
  material.orientationInfluence = r.F32();
  material.azimuthDirection = r.Vec();
  material.worldOrientation = r.U8();
  material.environmentDistribution = r.U8();
  material.onSteepSlopes = r.U8();
  material.atHighAltitudes = r.U8();
  if (r.Failed() || !DecodeFunction(r, material.colourFunction, nesting) ||
      !DecodeFilter(r, material.colourFilter))
    return false;
  material.functionScale = r.Vec();
  material.mixingMethod = r.I32();
  return r.Expect(kEnd);
}

bool EncodeSimple(ByteWriter& w, Texture& material, int nesting) {
  w.I32(material.colourMode);
  // The body holds one source of colour: the picture's path and mapping, or the filter and colour
  // map. The unused source is not stored, so those settings do not survive a round trip.
  if (material.colourMode == Texture::ColourPicture) {
    MakeRelativePath(material.picture.name, sizeof material.picture.name);
    WriteText(w, material.picture.name, kPathSize);
    w.I32(material.mappingMode);
    w.I32(material.overSampling);
    w.U8(material.mirrorX);
    w.U8(material.mirrorY);
    w.I32(material.pictureOffsetX);
    w.I32(material.pictureOffsetY);
  } else {
    EncodeFilter(w, material.colourFilter);
    EncodeColourMap(w, material.colourMap);
    w.U8(kReserved);
  }
  if (!EncodeFunction(w, material.colourFunction, nesting) || !EncodeFunction(w, material.bumpFunction, nesting))
    return false;
  w.U8(kReserved);
  EncodeFilter(w, material.bumpFilter);
  Write(w, material.functionScale);
  Write(w, material.bumpScale);
  w.F32(material.bumpGain);
  if (!EncodeSpecular(w, material.specular, nesting) || !EncodeTransparency(w, material.transparency, nesting) ||
      !EncodeReflection(w, material.reflection, nesting))
    return false;
  w.U8(material.rotationOn);
  Write(w, material.rotation);
  w.U8(material.turbulenceOn);
  if (!EncodeTurbulence(w, material.turbulence)) return false;
  w.U8(material.cyclingOn);
  w.F32(material.cycling.amount);
  // DecodeSimple skips the same number of bytes with Take, so both loops of the pair depend on
  // kCyclingReserved.
  for (std::size_t i = 0; i < kCyclingReserved; ++i) w.U8(kReserved);
  w.F32(material.cycling.scale);
  w.F32(material.diffuse);
  w.F32(material.ambient);
  w.F32(material.shadowThreshold);
  w.F32(material.shadowSlope);
  // Announces one more field. A body without it ends with kEnd at this place, and the reader
  // accepts both.
  w.U8(kMore);
  w.U8(material.colourTransmittedLight);
  w.U8(kEnd);
  return true;
}

// Fills the material as it reads and does not undo anything on failure, so it must be given a
// value that the caller can throw away.
bool DecodeSimple(BodyReader& r, Texture& material, int nesting) {
  material.colourMode = r.I32();
  if (r.Failed()) return false;
  if (material.colourMode == Texture::ColourPicture) {
    char path[kPathSize];
    r.Text(path, sizeof path);
    material.mappingMode = r.I32();
    material.overSampling = r.I32();
    material.mirrorX = r.U8();
    material.mirrorY = r.U8();
    material.pictureOffsetX = r.I32();
    material.pictureOffsetY = r.I32();
    // The read check comes first, so a path from a body that ran short is never looked up. A
    // picture that cannot be loaded fails the whole material.
    if (r.Failed() || !LoadPictureByPath(material.picture, path, kColourImage, false, false, false, false))
      return false;
  } else {
    if (!DecodeFilter(r, material.colourFilter) || !DecodeColourMap(r, material.colourMap)) return false;
    r.U8();
  }
  if (r.Failed() || !DecodeFunction(r, material.colourFunction, nesting) ||
      !DecodeFunction(r, material.bumpFunction, nesting))
    return false;
  r.U8();
  if (r.Failed() || !DecodeFilter(r, material.bumpFilter)) return false;
  material.functionScale = r.Vec();
  material.bumpScale = r.Vec();
  material.bumpGain = r.F32();
  if (r.Failed() || !DecodeSpecular(r, material.specular, nesting) ||
      !DecodeTransparency(r, material.transparency, &material, nesting) ||
      !DecodeReflection(r, material.reflection, nesting))
    return false;
  material.rotationOn = r.U8();
  material.rotation = r.Rotation();
  material.turbulenceOn = r.U8();
  if (r.Failed() || !DecodeTurbulence(r, material.turbulence)) return false;
  material.cyclingOn = r.U8();
  material.cycling.amount = r.F32();
  r.Take(kCyclingReserved);
  material.cycling.scale = r.F32();
  material.diffuse = r.F32();
  material.ambient = r.F32();
  material.shadowThreshold = r.F32();
  material.shadowSlope = r.F32();
  const std::uint8_t tail = r.U8();
  if (r.Failed()) return false;
  // Derives the slope again from the threshold, so the stored slope is read mainly to move past
  // it. With the limits given in the header, a stored threshold of 0.95 becomes 0.9 with a slope
  // of about 1.11.
  material.SetShadowThreshold(material.shadowThreshold);
  if (tail == kEnd) return true;  // written before the transmitted light's switch
  // Anything but the two known marks means that the reader is out of step. When kEnd came first,
  // colourTransmittedLight keeps the value a new Texture has.
  if (tail != kMore) return false;
  material.colourTransmittedLight = r.U8();
  return r.Expect(kEnd);
}

}  // namespace

bool EncodeMaterial(ByteWriter& w, Texture& material, int nesting) {
  // The top-level material has nesting 0 and kMaxNesting itself is still allowed. This is also
  // what ends the recursion through parts and underlying materials.
  if (nesting > kMaxNesting) return false;
  WriteText(w, material.name, kNameSize);
  w.F32(material.scale);
  w.I16(material.previewRows);
  EncodeOptions(w, material.previewOptions);
  w.U8(material.castShadows);
  w.U8(material.oneSided);
  w.U8(material.fuzzy);
  w.U8(material.additive);
  w.U8(material.worldCoordinates);
  w.I32(material.kind);
  return material.kind == Texture::KindMixed ? EncodeMixed(w, material, nesting) : EncodeSimple(w, material, nesting);
}

bool DecodeMaterial(BodyReader& r, Texture& material, int nesting) {
  if (nesting > kMaxNesting) return false;
  r.Text(material.name, kNameSize);
  material.scale = r.F32();
  material.previewRows = r.I16();
  Options options;
  if (r.Failed() || !DecodeOptions(r, options)) return false;
  // The options are decoded in either case, because their bytes have to be passed to reach
  // castShadows; the override only decides whether they are kept.
  if (!OverrideSavedOptions()) material.previewOptions = options;
  material.castShadows = r.U8();
  material.oneSided = r.U8();
  material.fuzzy = r.U8();
  material.additive = r.U8();
  material.worldCoordinates = r.U8();
  material.kind = r.I32();
  if (r.Failed()) return false;
  // Any kind other than KindMixed is read as a simple material, matching the choice made in
  // EncodeMaterial.
  return material.kind == Texture::KindMixed ? DecodeMixed(r, material, nesting) : DecodeSimple(r, material, nesting);
}

}  // namespace element_body

namespace {

// Flush runs only when encoding has succeeded, so a value that cannot be encoded, such as one
// nested too deeply, puts nothing in the stream.
template <class T, class Encode>
bool WriteBody(T& value, TDataStream& stream, Encode encode) {
  ByteWriter w;
  return encode(w, value) && element_body::Flush(w, stream);
}

}  // namespace

bool WriteSpecular(SpecularParams& specular, TDataStream& stream) {
  return WriteBody(specular, stream, [](ByteWriter& w, SpecularParams& v) { return element_body::EncodeSpecular(w, v, 0); });
}

bool ReadSpecular(SpecularParams& specular, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<SpecularParams>();
  if (!element_body::DecodeSpecular(r, *fresh, 0)) return false;
  // The target is first touched here, after the last check, which is how a failed read leaves it
  // as it was.
  specular = *fresh;
  return true;
}

bool WriteTransparency(TransparencyParams& transparency, TDataStream& stream) {
  return WriteBody(transparency, stream,
                   [](ByteWriter& w, TransparencyParams& v) { return element_body::EncodeTransparency(w, v, 0); });
}

bool ReadTransparency(TransparencyParams& transparency, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<TransparencyParams>();
  // The underlying material gets the target's owner, not the temporary block's, as its holder.
  if (!element_body::DecodeTransparency(r, *fresh, transparency.ownerMaterial, 0)) return false;
  // The assignment copies the underlying material for the block's owner.
  transparency = *fresh;
  return true;
}

bool WriteReflection(ReflexionParams& reflection, TDataStream& stream) {
  return WriteBody(reflection, stream, [](ByteWriter& w, ReflexionParams& v) { return element_body::EncodeReflection(w, v, 0); });
}

bool ReadReflection(ReflexionParams& reflection, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<ReflexionParams>();
  if (!element_body::DecodeReflection(r, *fresh, 0)) return false;
  reflection = *fresh;
  return true;
}

bool WriteMaterial(Texture& material, TDataStream& stream) {
  return WriteBody(material, stream, [](ByteWriter& w, Texture& v) { return element_body::EncodeMaterial(w, v, 0); });
}

bool ReadMaterial(Texture& material, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<Texture>();
  if (!element_body::DecodeMaterial(r, *fresh, 0)) return false;
  // The copy makes the sub-materials and the underlying one the target's.
  Texture* const owner = material.owner;
  material = *fresh;
  // The temporary material has no holder, so the target's owner is saved before the assignment and
  // put back after it, whatever the assignment does with that field.
  material.owner = owner;
  return true;
}
