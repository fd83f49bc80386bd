#pragma once
// The scene, as both deliverables see it. The program builds, copies, saves
// and frees scenes; the engine reads the fields below while rendering and
// drawing. The scene code completes the record (constructor, copy, files).
#include <cstddef>
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class ObjectsList;
class Texture;
class CloudLayer;
class TCamera;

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

  // Completed by the scene code: what the scene files and windows keep.
  static constexpr int kNameSize = 24;
  static constexpr int kPathSize = 260;
  static constexpr int kNameCounters = 50;
  static constexpr int kMaxMaterials = 65536;  // objects hold 16-bit indices

  TArray<TCamera>* storedCameras = nullptr;     // cameras the user stored, by value
  std::int32_t activeStoredCamera = 0;          // travels with the stored cameras
  std::int32_t layerStart[kLayers + 1] = {};    // first position of each layer in objects; then the count
  std::uint8_t layerShown[kLayers] = {1, 1, 1, 1, 1, 1, 1, 1};
  char layerNames[kLayers][kNameSize] = {};     // "Layer 1" .. "Layer 8"

  // The members of the atmosphere block that shading does not read.
  float lightBalance = 1;                       // ambient (0) .. sunlight
  float exposure = 0;                           // diaphragms, -2 .. 2
  std::uint8_t modified = 0;                    // changed since opened or saved
  std::int32_t pictureDepth = 24;               // bits of pictures rendered to disk
  std::int32_t pictureQuality = 80;             // their JPEG quality
  std::int32_t pictureFormat = 0;               // 0 BMP, 1 GIF, 2 JPEG, 3 Targa
  std::uint8_t pictureDither = 1;               // dithered when reduced to 8 bits
  std::int32_t currentMaterial = 0;             // given to new objects
  std::int32_t currentWireframeColour = 0;      // its low byte goes to new primitives

  char outputPicturePath[kPathSize] = {};
  char sceneFileName[kPathSize] = {};
  TableDeCouleurs thirdColourMap;               // stored, copied and saved; never evaluated
  std::uint8_t renderAreaSet = 0;
  std::int32_t renderArea[4] = {};              // left, top, right, bottom
  std::int32_t aspectPreset = 0;                // 0 .. 23, see GetPictureAspectRatio
  std::int32_t nameCounters[kNameCounters] = {};  // per object kind, the next default name's number
  char animationPath[kPathSize] = {};

  // Owns its lists: the objects go to ReleaseObject, the materials to
  // ReleaseMaterial, the cloud layers and cameras are deleted.
  TPaysage();
  ~TPaysage();
  TPaysage(const TPaysage&) = delete;

  // Makes this scene a copy of other. The objects are shared: this list
  // takes other's pointers in order and drops its own without deleting them
  // (the undo code deletes what must go). Materials and cloud layers are
  // deep copies this scene owns, stored cameras copies by value; everything
  // else is copied. Onto itself it changes nothing.
  void CopyFrom(const TPaysage& other);
  // Empties the chosen lists without deleting their entries: for a scene
  // that holds pointers it does not own (the undo copy's objects, a
  // temporary scene over another's objects and materials) before it dies.
  enum : unsigned { kBorrowedObjects = 1, kBorrowedMaterials = 2, kBorrowedCloudLayers = 4, kBorrowedAll = 7 };
  void ForgetBorrowed(unsigned lists = kBorrowedAll);

  // The atmosphere block of the scene files: sky, light, fog, haze and sun
  // settings, picture output options and view settings at fixed offsets,
  // each member as held (the scene body triples the altitude fog's falloff
  // itself). Flags read as set when their byte is not 0.
  static constexpr std::size_t kAtmosphereSize = 163;
  void AtmosphereToBytes(std::uint8_t (&out)[kAtmosphereSize]) const;
  void AtmosphereFromBytes(const std::uint8_t (&in)[kAtmosphereSize]);

  // The index of the first material equal to material, or -1.
  int FindMaterial(const Texture& material) const;
  // An equal material takes material's other properties (name, preview) and
  // its index is returned; otherwise a copy is appended and its index
  // returned. -1 once the list holds kMaxMaterials.
  int FindOrAddMaterial(const Texture& material);

  // Status of a layer; 0 (hidden) for a layer outside 0..7.
  std::int32_t GetLayerStatus(unsigned int layer) const;
  // Status 2, a normal layer (whether it is the active layer is activeLayer).
  bool IsLayerActive(unsigned int layer) const;
  // Ignored for a layer outside 0..7.
  void SetLayerStatus(unsigned int layer, std::int32_t status);

 private:
  // Every member as it is, list pointers included: CopyFrom's first step.
  TPaysage& operator=(const TPaysage&) = default;
};

// The width-to-height ratio of the rendered picture: the panoramic ratio when
// panoramic, else by aspectPreset (21 and anything outside 0..22: the free
// picture size of the render settings; 22: the render area when set and not
// empty; 4/3 where those have no height).
float GetPictureAspectRatio(const TPaysage& scene);
