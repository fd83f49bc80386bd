/*
 * Reads old function layers and functions into the current types. DecodeFunction12 takes the
 * options, a float and a count, then calls DecodeLayer12 for each layer. The two Read functions
 * run these on a new value and assign it to the caller's only on success, so fields the old form
 * lacks keep what a new FNCT or Fonction3D starts with.
 */
#include "app/scene/function12.h"

#include <memory>

#include "app/scene/legacy_bodies12.h"
#include "app/scene/picture_by_path.h"
#include "app/scene/saved_options.h"
#include "engine/materials/fonction3d.h"

namespace element_body {

namespace {
constexpr std::int16_t kPictureLayer12 = 1;
}  // namespace

bool DecodeLayer12(BodyReader& r, FNCT& layer) {
  layer.noiseCode = r.U8();
  layer.origin = r.Vec();
  layer.scale = r.Vec();
  layer.amplitude = r.F32();
  layer.rotationOn = Flag16(r);
  for (auto& row : layer.rotation.m)
    for (float& e : row) e = r.F32();
  for (float& a : layer.rotation.rotation) a = r.F32();
  layer.turbulenceOn = Flag16(r);
  if (!DecodeTurbulence12(r, layer.turbulence)) return false;
  // The current form knows two kinds only.
  layer.kind = r.I16() == kPictureLayer12 ? 1 : 0;
  if (r.Failed()) return false;
  if (layer.kind == 0) return true;
  layer.mappingMode = r.I16();
  layer.overSampling = r.I16();
  char path[kPathSize];
  r.Text(path, sizeof path);
  layer.mirrorX = Flag16(r);
  layer.mirrorY = Flag16(r);
  // A body cut short is refused here, before the picture is looked for.
  if (r.Failed()) return false;
  if (!LoadPictureByPath(layer.picture, path, kGreyPicture, false, false, false, false)) return false;
  return ConvertPictureToGrey(layer.picture);
}

bool DecodeFunction12(BodyReader& r, Fonction3D& function) {
  function.Flush();
  Options options;
  // Decoded even when the options are not kept, so that the stream stands at the float that
  // follows.
  if (!DecodeOptions12(r, options)) return false;
  if (!OverrideSavedOptions()) function.previewOptions = options;
  function.amplitudeNorm = r.F32();
  const std::int32_t count = r.I16();
  if (r.Failed() || !r.CountFits(count, kSmallestLayer12)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    FNCT layer;
    if (!DecodeLayer12(r, layer)) return false;
    function.Add(layer);
  }
  return r.Expect(kEnd);
}

}  // namespace element_body

bool ReadFunctionLayer12(FNCT& layer, TDataStream& stream) {
  element_body::BodyReader r(stream);
  FNCT fresh;
  if (!element_body::DecodeLayer12(r, fresh)) return false;
  layer = fresh;
  return true;
}

bool ReadFunction12(Fonction3D& function, TDataStream& stream) {
  element_body::BodyReader r(stream);
  auto fresh = std::make_unique<Fonction3D>();
  if (!element_body::DecodeFunction12(r, *fresh)) return false;
  function = *fresh;
  return true;
}
