#pragma once
// The scene, as both deliverables see it. The program builds, copies, saves
// and frees scenes; the engine reads the fields below while rendering and
// drawing. The scene code completes the record (constructor, copy, files).
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class ObjectsList;
class Texture;
class CloudLayer;

struct TPaysage {
  static constexpr int kLayers = 8;
  // Layer statuses.
  static constexpr std::int32_t kLayerHidden = 0;
  static constexpr std::int32_t kLayerLocked = 1;
  static constexpr std::int32_t kLayerNormal = 2;

  ObjectsList* objects = nullptr;               // top-level objects, sorted by layer
  TArray<Texture*>* materials = nullptr;        // indexed by the objects' 16-bit material
  TArray<CloudLayer*>* cloudLayers = nullptr;   // in order
  std::int32_t activeLayer = 0;                 // where new objects go; not a status

  // Lighting read by shading.
  float ambientLightBalance = 0.75f;            // 0 uniform .. 1.5 from the sky
  VECFLOAT ambientLightColour{240.0f / 255.0f, 240.0f / 255.0f, 1.0f};
  float sunMaskedByClouds = 0;                  // 0 .. 1; 3000 x it caps shadowing clouds
  VECFLOAT lightColour{1.0f, 1.0f, 240.0f / 255.0f};  // multiplies the lights of a render
  std::uint8_t applyToAllLights = 0;            // 1: lightColour tints every light; 0: the sun only

  // Atmosphere read by ray shading and the sky. Letters are those of the
  // shading formulas; colours are stored blue, green, red.
  float FogDensity = 1.0f / 1400.0f;            // U: uniform fog per unit of distance
  float AltitudeFogDensity = 0;                 // A: altitude fog at the reference altitude
  float AltitudeFogAltitude = 0;                // H0: reference altitude of the altitude fog
  float AltitudeFogFalloff = 0;                 // k: exp(-k (z - H0)); 0 leaves only uniform fog
  CLR FogColor{220, 220, 220};
  float HazeDensity = 1.0f / 1200.0f;           // Hz: haze per unit of distance
  CLR HazeColor{255, 150, 120};                 // blue 255, green 150, red 120
  float SunDiscCosine = 1.0f + 1.0f / 300.0f;   // Ts: above 1 no sun disc shows
  float SkyMapLowest = 0;                       // L: altitude at distance 1e8 of map position 0
  float SkyMapHeight = 45000000.0f;             // Hm: altitude span of the sky map; 0 is damaged
  float SkyMapSunDistortion = 0.71f;            // D: how far the sun pulls the sky map down
  float SkyFogMaxAltitude = 10000000.0f;        // Fa: sky fogged up to this altitude
  float SkyFogThickness = 1.0f;                 // Ft: sky fog thickness
  float SunGlowIntensity = 0.5f;                // Gi
  float SunGlowThreshold = 0.1f;                // Gt: sun alignment where the glow starts; >= 1 none
  TableDeCouleurs SunColorMap;                  // sun disc, edge (0) to centre (10000)
  TableDeCouleurs SkyColorMap;                  // sky by elevation, horizon side (0) to zenith side

  // The camera projection of a render.
  std::uint8_t panoramicView = 0;               // 1: rays spread over panoramicAngle across the width
  float panoramicAngle = 6.2831855f;            // radians; also the picture's aspect when panoramic
  float renderOffsetX = 0;                      // added to the picture position of every camera ray
  float renderOffsetY = 0;

  // Read by the orthographic view projections.
  VECTEUR viewOffset;                           // views centred on (-x, y, z)
  float viewScale = 1.0f;                       // screen pixels per scene unit

  std::int32_t layerStatus[kLayers] = {2, 2, 2, 2, 2, 2, 2, 2};

  // "Attach sun to camera direction": rotating the camera turns the sun.
  bool attachSunToCamera = false;

  // The animation block, in stored order.
  float currentTime = 0;                        // seconds; objects are shown at this time
  float animationReserved = 0;
  float sequenceEndTime = 0;                    // seconds, turned into frames with frameRate
  float frameRate = 15;                         // frames per second
  float animationValue = 18;
  std::uint8_t animationFlag = 0;

  // Status of a layer; 0 (hidden) for a layer outside 0..7.
  std::int32_t GetLayerStatus(unsigned int layer) const;
  // Status 2, a normal layer (whether it is the active layer is activeLayer).
  bool IsLayerActive(unsigned int layer) const;
  // Ignored for a layer outside 0..7.
  void SetLayerStatus(unsigned int layer, std::int32_t status);
};
