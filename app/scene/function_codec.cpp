/*
 * Writes and reads the current form of function layers and functions. EncodeFunction and
 * DecodeFunction call themselves for the two parts of a combined function, then pass the layers to
 * EncodeLayer and DecodeLayer. Each pair must keep the same field order and widths, since the
 * fields are stored without tags. Writing gathers the bytes in a ByteWriter and sends them on once
 * the whole value is encoded. Reading fills a new value and assigns it to the caller's at the end.
 */
#include "app/scene/function_codec.h"

#include <memory>

#include "app/scene/element_bodies.h"
#include "app/scene/picture_by_path.h"
#include "app/scene/saved_options.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/value_records.h"
#include "engine/materials/fonction3d.h"

namespace element_body {

namespace {

constexpr std::int32_t kProceduralLayer = 0;
constexpr std::int32_t kPictureLayer = 1;
// Compared with the kind of a function, while the two values above are kinds of a layer; that two
// of them are 1 means nothing.
constexpr std::int32_t kCombined = 1;
// Noise code to turbulence switch.
constexpr std::size_t kLayerHeadSize = 116;

// A stored path names the picture from the program folder: the layer's own
// path becomes so too.
void EncodePath(ByteWriter& w, Image& picture) {
  MakeRelativePath(picture.name, sizeof picture.name);
  WriteText(w, picture.name, kPathSize);
}

}  // namespace

// The kind is checked before the first byte is written, as other kinds have no layout. The layer
// is not const because encoding a picture's path changes it in place.
bool EncodeLayer(ByteWriter& w, FNCT& layer) {
  if (layer.kind != kProceduralLayer && layer.kind != kPictureLayer) return false;
  w.U8(layer.noiseCode);
  Write(w, layer.origin);
  Write(w, layer.scale);
  w.F32(layer.amplitude);
  w.I32(layer.pictureOffsetX);
  w.I32(layer.pictureOffsetY);
  w.U8(layer.fractalOn);
  w.I32(layer.octaves);
  w.I32(layer.fractalMode);
  w.F32(layer.frequencyFactor);
  w.F32(layer.amplitudeFactor);
  w.U8(layer.rotationOn);
  Write(w, layer.rotation);
  w.U8(layer.turbulenceOn);
  if (!EncodeTurbulence(w, layer.turbulence)) return false;
  w.F32(layer.extraA);
  w.F32(layer.extraB);
  w.F32(layer.offset);
  w.I32(layer.kind);
  if (layer.kind == kPictureLayer) {
    w.I32(layer.mappingMode);
    w.I32(layer.overSampling);
    EncodePath(w, layer.picture);
    w.U8(layer.mirrorX);
    w.U8(layer.mirrorY);
  } else {
    EncodeFilter(w, layer.filter);
  }
  return true;
}

bool DecodeLayer(BodyReader& r, FNCT& layer) {
  // The fixed fields before the turbulence block, in one read.
  ByteReader head = r.Take(kLayerHeadSize);
  // Fields come in EncodeLayer's order. One added between the noise code and the turbulence switch
  // must go into both functions and into kLayerHeadSize, or head runs out before the last fields.
  layer.noiseCode = head.U8();
  Read(head, layer.origin);
  Read(head, layer.scale);
  layer.amplitude = head.F32();
  layer.pictureOffsetX = head.I32();
  layer.pictureOffsetY = head.I32();
  layer.fractalOn = head.U8();
  layer.octaves = head.I32();
  layer.fractalMode = head.I32();
  layer.frequencyFactor = head.F32();
  layer.amplitudeFactor = head.F32();
  layer.rotationOn = head.U8();
  Read(head, layer.rotation);
  layer.turbulenceOn = head.U8();
  if (r.Failed() || !DecodeTurbulence(r, layer.turbulence)) return false;
  layer.extraA = r.F32();
  layer.extraB = r.F32();
  layer.offset = r.F32();
  layer.kind = r.I32();
  if (r.Failed()) return false;
  // A layer has no closing byte, so for this kind the filter's own ending is the last check.
  if (layer.kind == kProceduralLayer) return DecodeFilter(r, layer.filter);
  if (layer.kind != kPictureLayer) return false;  // no layout for it
  layer.mappingMode = r.I32();
  layer.overSampling = r.I32();
  char path[kPathSize];
  r.Text(path, sizeof path);
  layer.mirrorX = r.U8();
  layer.mirrorY = r.U8();
  if (r.Failed()) return false;
  if (!LoadPictureByPath(layer.picture, path, kGreyPicture, false, false, false, false)) return false;
  return ConvertPictureToGrey(layer.picture);
}

bool EncodeFunction(ByteWriter& w, Fonction3D& function, int nesting) {
  // The outermost call passes 0, so parts at depths 1 to 16 are written and one at 17 fails.
  // DecodeFunction has the same limit, which also bounds its recursion, whose depth comes from the
  // file.
  if (nesting > kMaxNesting) return false;
  EncodeOptions(w, function.previewOptions);
  w.F32(function.amplitudeNorm);
  w.I32(function.combination);
  w.I32(function.kind);
  if (function.kind == kCombined) {
    // A combined function without its parts stores new ones.
    for (Fonction3D* part : {function.subFunction1, function.subFunction2}) {
      std::unique_ptr<Fonction3D> missing;
      // part is the loop's own copy of the pointer, so the function itself still lacks the part
      // afterwards; missing keeps the new one alive until it is encoded.
      if (!part) part = (missing = std::make_unique<Fonction3D>()).get();
      if (!EncodeFunction(w, *part, nesting + 1)) return false;
    }
    const FiltreNumerique missingFilter;
    EncodeFilter(w, function.subFilter1 ? *function.subFilter1 : missingFilter);
    EncodeFilter(w, function.subFilter2 ? *function.subFilter2 : missingFilter);
    for (float v : function.mixParameters) w.F32(v);
    Write(w, function.mixDirection);
    for (std::uint8_t flag : function.mixFlags) w.U8(flag);
    w.U8(kEnd);
  }
  w.I32(function.Count());
  for (FNCT& layer : function)
    if (!EncodeLayer(w, layer)) return false;
  w.U8(kEnd);
  return true;
}

bool DecodeFunction(BodyReader& r, Fonction3D& function, int nesting) {
  if (nesting > kMaxNesting) return false;
  function.Flush();
  Options options;
  // Read in either case to move past the options; only the assignment depends on
  // OverrideSavedOptions().
  if (!DecodeOptions(r, options)) return false;
  if (!OverrideSavedOptions()) function.previewOptions = options;
  function.amplitudeNorm = r.F32();
  function.combination = r.I32();
  function.kind = r.I32();
  if (r.Failed()) return false;
  if (function.kind == kCombined) {
    // Stored in the function before anything is read into them, so that after a failed read they
    // still have their owner.
    function.subFunction1 = new Fonction3D();
    function.subFunction2 = new Fonction3D();
    function.subFilter1 = new FiltreNumerique();
    function.subFilter2 = new FiltreNumerique();
    function.subFunction1->previewRows = 100;
    function.subFunction2->previewRows = 100;
    if (!DecodeFunction(r, *function.subFunction1, nesting + 1) ||
        !DecodeFunction(r, *function.subFunction2, nesting + 1) || !DecodeFilter(r, *function.subFilter1) ||
        !DecodeFilter(r, *function.subFilter2))
      return false;
    function.subFunction1->previewRows = 100;
    function.subFunction2->previewRows = 100;
    for (float& v : function.mixParameters) v = r.F32();
    function.mixDirection = r.Vec();
    for (std::uint8_t& flag : function.mixFlags) flag = r.U8();
    // This closing byte ends the combined part only. The layer count follows for a combined
    // function too, and another closing byte ends the body.
    if (!r.Expect(kEnd)) return false;
  }
  const std::int32_t count = r.I32();
  if (r.Failed() || !r.CountFits(count, kSmallestLayer)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    FNCT layer;
    if (!DecodeLayer(r, layer)) return false;
    function.Add(layer);
  }
  return r.Expect(kEnd);
}

}  // namespace element_body

bool WriteFunctionLayer(FNCT& layer, TDataStream& stream) {
  ByteWriter w;
  return element_body::EncodeLayer(w, layer) && element_body::Flush(w, stream);
}

bool ReadFunctionLayer(FNCT& layer, TDataStream& stream) {
  element_body::BodyReader r(stream);
  FNCT fresh;
  if (!element_body::DecodeLayer(r, fresh)) return false;
  layer = fresh;
  return true;
}

// Encoding comes first, so a layer of unknown kind or too deep a nest leaves the stream untouched.
// Paths of picture layers encoded before the failure have become relative by then.
bool WriteFunction(Fonction3D& function, TDataStream& stream) {
  ByteWriter w;
  return element_body::EncodeFunction(w, function, 0) && element_body::Flush(w, stream);
}

bool ReadFunction(Fonction3D& function, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<Fonction3D>();
  if (!element_body::DecodeFunction(r, *fresh, 0)) return false;
  function = *fresh;
  return true;
}
