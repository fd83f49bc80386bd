/*
 * Answers for a scene's layers, works out the shape of its rendered picture, and packs its
 * atmosphere settings into a fixed block of bytes and back. One field list, VisitAtmosphere,
 * serves both directions: AtmosphereToBytes hands it a writer and AtmosphereFromBytes a reader, so
 * a member is saved and loaded at the same offset. The layer methods accept any index and treat
 * those outside the array as hidden or ignore them.
 */
#include "engine/foundation/paysage.h"

#include <bit>
#include <cstring>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

std::int32_t TPaysage::GetLayerStatus(unsigned int layer) const {
  // The unsigned parameter lets one comparison reject both ends: an index of -1 arrives as
  // 4294967295 and reads as hidden.
  return layer < static_cast<unsigned int>(kLayers) ? layerStatus[layer] : kLayerHidden;
}

// Locked layers (status 1) answer false, just as hidden ones do; so does an index out of range,
// through GetLayerStatus.
bool TPaysage::IsLayerActive(unsigned int layer) const { return GetLayerStatus(layer) == kLayerNormal; }

void TPaysage::SetLayerStatus(unsigned int layer, std::int32_t status) {
  if (layer < static_cast<unsigned int>(kLayers)) layerStatus[layer] = status;
}

namespace {
// Presets 0 to 20, rounded to single precision (11 is 2.21 as the system has it).
constexpr float kPresetRatios[21] = {
    4.0f / 3.0f,     3.0f / 4.0f,     3.0f / 2.0f,     2.0f / 3.0f,     1.0f,          18.0f / 13.0f, 13.0f / 18.0f,
    10.0f / 7.0f,    16.0f / 9.0f,    1.85f,           46.0f / 21.0f,   2.21f,         2.35f,         8.0f / 3.0f,
    2.75f,           2.76f,           2.88f,           279.0f / 216.0f, 216.0f / 279.0f, 297.0f / 210.0f, 210.0f / 297.0f,
};
// Equals the length of kPresetRatios, so the test preset < kFreePreset also keeps the table index
// in bounds.
constexpr int kFreePreset = 21;
constexpr int kRenderAreaPreset = 22;

// Both sides must be positive: an empty or reversed rectangle falls back to 4/3 instead of
// dividing by zero or giving a negative ratio.
float RatioOr43(float width, float height) { return height > 0 && width > 0 ? width / height : 4.0f / 3.0f; }
}  // namespace

float GetPictureAspectRatio(const TPaysage& scene) {
  // Panoramic wins over any preset. The angle itself is the ratio: the default 6.28 gives a
  // picture about 6.28 times as wide as it is high.
  if (scene.panoramicView) return scene.panoramicAngle;
  const std::int32_t preset = scene.aspectPreset;
  if (preset >= 0 && preset < kFreePreset) return kPresetRatios[preset];
  if (preset == kRenderAreaPreset) {
    if (scene.renderAreaSet != 1) return 4.0f / 3.0f;
    // Subtracted in 64 bits, since two 32-bit edges far apart could overflow. An area of {100, 50,
    // 900, 500} is 800 by 450, a ratio of about 1.78.
    const std::int64_t width = std::int64_t{scene.renderArea[2]} - scene.renderArea[0];
    const std::int64_t height = std::int64_t{scene.renderArea[3]} - scene.renderArea[1];
    return RatioOr43(static_cast<float>(width), static_cast<float>(height));
  }
  // Reached by preset 21 and by values with no case above, such as -1 or 23. The height is tested
  // first because it is the divisor.
  const TEnvironment& settings = EngineEnvironment();
  if (settings.OutputHeight == 0) return 4.0f / 3.0f;
  return static_cast<float>(settings.OutputWidth) / static_cast<float>(settings.OutputHeight);
}

namespace {
// Offsets of the members within the atmosphere block.
namespace at {
// Fields are packed without padding, each starting where the one before ends. The single byte at
// 20 puts the next float at 21, so later fields are mostly unaligned and must be copied bytewise,
// not read through a typed pointer. Colours take three bytes (49 to 51) and the view offset three
// doubles (101 to 124).
constexpr std::size_t kSkyFogMaxAltitude = 0, kSkyFogThickness = 4, kSkyMapLowest = 8, kSkyMapHeight = 12,
                      kSkyMapSunDistortion = 16, kApplyToAllLights = 20, kAmbientLightBalance = 21, kLightBalance = 25,
                      kExposure = 29, kFogDensity = 33, kAltitudeFogDensity = 37, kAltitudeFogAltitude = 41,
                      kAltitudeFogFalloff = 45, kFogColour = 49, kHazeDensity = 52, kHazeColour = 56,
                      kSunDiscCosine = 59, kAmbientLightColour = 63, kLightColour = 75, kModified = 87,
                      kPictureDepth = 88, kPictureQuality = 92, kPictureFormat = 96, kPictureDither = 100,
                      kViewOffset = 101, kViewScale = 125, kCurrentMaterial = 129, kCurrentWireframeColour = 133,
                      kSunMaskedByClouds = 137, kPanoramicView = 141, kPanoramicAngle = 142, kRenderOffsetX = 146,
                      kRenderOffsetY = 150, kAttachSunToCamera = 154, kSunGlowIntensity = 155,
                      kSunGlowThreshold = 159;
}  // namespace at

// Little-endian fields at their offsets, in either direction.
struct BlockOut {
  std::uint8_t* bytes;
  void Put(std::size_t offset, const void* value, std::size_t size) {
    // The build's own byte order is little-endian, as the files are.
    std::memcpy(bytes + offset, value, size);
  }
  void U8(std::size_t o, const std::uint8_t& v) { Put(o, &v, 1); }
  // Writes exactly 1 or 0, whatever the compiler uses to hold a bool.
  void Flag(std::size_t o, const bool& v) { U8(o, static_cast<std::uint8_t>(v ? 1 : 0)); }
  void I32(std::size_t o, const std::int32_t& v) { Put(o, &v, 4); }
  void F32(std::size_t o, const float& v) { Put(o, &v, 4); }
  void F64(std::size_t o, const double& v) { Put(o, &v, 8); }
};

// Has the same method names and argument order as BlockOut, which is what lets VisitAtmosphere
// take either one; here the second argument is the destination.
struct BlockIn {
  const std::uint8_t* bytes;
  void Get(std::size_t offset, void* value, std::size_t size) { std::memcpy(value, bytes + offset, size); }
  void U8(std::size_t o, std::uint8_t& v) { Get(o, &v, 1); }
  // Compared rather than copied: a stored byte of 2 would not be a valid bool, but reads as true
  // here.
  void Flag(std::size_t o, bool& v) { v = bytes[o] != 0; }
  void I32(std::size_t o, std::int32_t& v) { Get(o, &v, 4); }
  void F32(std::size_t o, float& v) { Get(o, &v, 4); }
  void F64(std::size_t o, double& v) { Get(o, &v, 8); }
};

static_assert(std::endian::native == std::endian::little, "the atmosphere block is copied as little-endian");

// Scene is deduced as const TPaysage when writing and as TPaysage when reading. A change to an
// offset, a type or a member here affects saving and loading together, and blocks already saved
// keep the old layout.
template <class Scene, class Io>
void VisitAtmosphere(Scene& s, Io& io) {
  io.F32(at::kSkyFogMaxAltitude, s.SkyFogMaxAltitude);
  io.F32(at::kSkyFogThickness, s.SkyFogThickness);
  io.F32(at::kSkyMapLowest, s.SkyMapLowest);
  io.F32(at::kSkyMapHeight, s.SkyMapHeight);
  io.F32(at::kSkyMapSunDistortion, s.SkyMapSunDistortion);
  io.U8(at::kApplyToAllLights, s.applyToAllLights);
  io.F32(at::kAmbientLightBalance, s.ambientLightBalance);
  io.F32(at::kLightBalance, s.lightBalance);
  io.F32(at::kExposure, s.exposure);
  io.F32(at::kFogDensity, s.FogDensity);
  io.F32(at::kAltitudeFogDensity, s.AltitudeFogDensity);
  io.F32(at::kAltitudeFogAltitude, s.AltitudeFogAltitude);
  io.F32(at::kAltitudeFogFalloff, s.AltitudeFogFalloff);
  // Blue comes first in the block. The default haze colour puts 255 at offset 56, 150 at 57 and
  // 120 at 58.
  io.U8(at::kFogColour, s.FogColor.b);
  io.U8(at::kFogColour + 1, s.FogColor.g);
  io.U8(at::kFogColour + 2, s.FogColor.r);
  io.F32(at::kHazeDensity, s.HazeDensity);
  io.U8(at::kHazeColour, s.HazeColor.b);
  io.U8(at::kHazeColour + 1, s.HazeColor.g);
  io.U8(at::kHazeColour + 2, s.HazeColor.r);
  io.F32(at::kSunDiscCosine, s.SunDiscCosine);
  io.F32(at::kAmbientLightColour, s.ambientLightColour.x);
  io.F32(at::kAmbientLightColour + 4, s.ambientLightColour.y);
  io.F32(at::kAmbientLightColour + 8, s.ambientLightColour.z);
  io.F32(at::kLightColour, s.lightColour.x);
  io.F32(at::kLightColour + 4, s.lightColour.y);
  io.F32(at::kLightColour + 8, s.lightColour.z);
  io.U8(at::kModified, s.modified);
  io.I32(at::kPictureDepth, s.pictureDepth);
  io.I32(at::kPictureQuality, s.pictureQuality);
  io.I32(at::kPictureFormat, s.pictureFormat);
  io.U8(at::kPictureDither, s.pictureDither);
  io.F64(at::kViewOffset, s.viewOffset.x);
  io.F64(at::kViewOffset + 8, s.viewOffset.y);
  io.F64(at::kViewOffset + 16, s.viewOffset.z);
  io.F32(at::kViewScale, s.viewScale);
  io.I32(at::kCurrentMaterial, s.currentMaterial);
  io.I32(at::kCurrentWireframeColour, s.currentWireframeColour);
  io.F32(at::kSunMaskedByClouds, s.sunMaskedByClouds);
  // This flag is a byte in the scene too, so its value is kept as it is, while attachSunToCamera
  // is a bool and goes through Flag.
  io.U8(at::kPanoramicView, s.panoramicView);
  io.F32(at::kPanoramicAngle, s.panoramicAngle);
  io.F32(at::kRenderOffsetX, s.renderOffsetX);
  io.F32(at::kRenderOffsetY, s.renderOffsetY);
  io.Flag(at::kAttachSunToCamera, s.attachSunToCamera);
  io.F32(at::kSunGlowIntensity, s.SunGlowIntensity);
  io.F32(at::kSunGlowThreshold, s.SunGlowThreshold);
}
// The last float starts at 159 and ends at 163, so a change that moves the end of the block
// without changing kAtmosphereSize stops the build.
static_assert(at::kSunGlowThreshold + 4 == TPaysage::kAtmosphereSize);
}  // namespace

// The array reference fixes the buffer's length at compile time. The fields leave no gaps, so
// every byte of out is written.
void TPaysage::AtmosphereToBytes(std::uint8_t (&out)[kAtmosphereSize]) const {
  BlockOut io{out};
  VisitAtmosphere(*this, io);
}

// Overwrites only the members listed in VisitAtmosphere; layers, colour maps and lists keep their
// values. Numbers are taken as stored, without a range check.
void TPaysage::AtmosphereFromBytes(const std::uint8_t (&in)[kAtmosphereSize]) {
  BlockIn io{in};
  VisitAtmosphere(*this, io);
}
