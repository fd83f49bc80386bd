#pragma once
// The render settings block: one per process, owned by the engine, edited by
// the program's dialogs and kept in its settings file as a 193-byte record.
// In memory the fields are natural C++; the record form is written and read
// byte by byte at the offsets noted beside each field.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/vecteur.h"

enum TWhichRenderSetting : std::int32_t {
  RenderSketch = 0,
  RenderPreview = 1,
  RenderFinal = 2,
  RenderBroadcast = 3,
  RenderUltra = 4,
  RenderUserSettings = 5,
};

// One quality block (23 bytes in the record).
struct TRenderQuality {
  static constexpr std::size_t kRecordSize = 23;

  std::uint8_t optimizeLastPass = 0;     // 0
  std::uint8_t antialiasStandard = 0;    // 1
  std::uint8_t antialiasSuperior = 0;    // 2: adaptive sampling of every pixel
  std::uint8_t subRays = 0;              // 3
  std::uint8_t castShadows = 0;          // 4
  std::uint8_t reflections = 0;          // 5
  std::uint8_t transparency = 0;         // 6
  std::uint8_t superSampling = 0;        // 7
  std::uint8_t presetFlag = 0;           // 8: no control, set by the presets
  std::uint8_t blurredReflections = 0;   // 9
  std::uint8_t blurredTransparency = 0;  // 10
  std::uint8_t softShadows = 0;          // 11
  std::uint8_t depthOfField = 0;         // 12
  std::uint8_t applyMaterials = 0;       // 13
  std::int32_t samplesPerPass = 0;       // 14
  float threshold = 0;                   // 18
  std::uint8_t motionBlur = 0;           // 22

  bool operator==(const TRenderQuality&) const = default;
};

// The built-in quality of presets 0..4.
const TRenderQuality& RenderPresetQuality(int preset);

struct TEnvironment {
  static constexpr std::size_t kRecordSize = 193;

  TWhichRenderSetting renderSetting;     // 0
  TRenderQuality quality;                // 4: the quality in force
  TRenderQuality userQuality;            // 27: "User settings"
  std::int32_t RenderWhat;               // 50: 0 selected, 1 active layers, 2 visible layers, 3 everything
  std::int32_t RenderAreaLeft;           // 54
  std::int32_t RenderAreaRight;          // 58
  std::int32_t RenderAreaBottom;         // 62
  std::int32_t RenderAreaTop;            // 66
  std::int32_t OutputWidth;              // 70
  std::int32_t OutputHeight;             // 74
  std::uint8_t FullScreen;               // 78
  std::uint8_t RenderIntoMainView;       // 79
  std::uint8_t SavePicture;              // 80
  std::int16_t FractalSeed;              // 81
  std::uint8_t BrowsePreview[5];         // 83: colour maps, filters, functions, materials, pictures
  std::int32_t NewTerrainWidth;          // 88
  std::int32_t NewTerrainHeight;         // 92
  std::uint8_t NewTerrainFractal;        // 96
  std::uint8_t TerrainMapShaded;         // 97: 1 shaded, 0 altitude
  std::int32_t CopyCount;                // 98
  std::uint8_t Options102[4];            // 102
  std::uint8_t AlwaysRenderLights;       // 106
  VECTEUR GridStep;                      // 107
  std::uint8_t Option131;                // 131
  std::uint8_t pointsAtCamera;           // 132: of every new directional light
  float RockSoftness;              // 133
  std::int32_t BrushRadius;              // 137
  std::int32_t BrushValue;               // 141
  float BrushStrength;                   // 145
  std::int32_t BrushMode;                // 149
  std::uint8_t TerrainResampleOption;    // 153
  std::int32_t TerrainEditorPage;        // 154
  float FunctionOnTerrainValue;          // 158
  float FunctionOnTerrainScale;          // 162
  std::int32_t DxfExportStep;            // 166: 1, 2 or 4
  std::uint8_t GenerateMaterialMaps;     // 170
  std::uint8_t BakeMode;                 // 171: shading returns colour and bump
  // 172..189: the preferences of the Options dialog.
  std::uint8_t ShowHelpAtLaunch;         // 172
  std::uint8_t SaveConfigurationOnExit;  // 173
  std::uint8_t SaveRenderPreview;        // 174
  std::uint8_t RenderObjectPreviews;     // 175
  std::uint8_t ClipMainViewOnly;         // 176
  std::uint8_t ClipUnderFirstPlane;      // 177
  std::uint8_t StopCameraAtClipPlane;    // 178
  std::uint8_t CenterOnBrowserSelection; // 179
  std::uint8_t SelectByMaterial;         // 180
  std::uint8_t ResetRenderOnNew;         // 181
  std::uint8_t AutoNumberPrimitives;     // 182
  std::uint8_t FlashOnColorChange;       // 183
  std::uint8_t CenterZoomOnCursor;       // 184
  std::uint8_t Option185;                // 185
  std::uint8_t OffsetDuplicates;         // 186
  std::uint8_t UseBoundingVolumeHierarchy;  // 187
  std::uint8_t LockInfoPalettes;         // 188
  std::uint8_t BackupOnSave;             // 189
  std::uint8_t Option190;                // 190
  std::uint8_t PersistentCameraPath;     // 191
  std::uint8_t ShowWizardOnNewAnimation; // 192

  // The defaults; FractalSeed takes one draw of KorRand().
  TEnvironment();
  bool operator==(const TEnvironment&) const = default;

  // Copies the preset's quality (the user block for 5) into the quality in
  // force and stores the preset. Any other value copies Preview but is
  // stored as given.
  void SetRenderSetting(TWhichRenderSetting preset);

  // The 193-byte record.
  void ToBytes(std::uint8_t (&out)[kRecordSize]) const;
  // Takes a record: false and nothing changed when fewer than 193 bytes come;
  // out-of-range values are replaced by the defaults (see Repair).
  bool FromBytes(const std::uint8_t* data, std::size_t size);
  // Replaces the values the engine cannot work with by the defaults: preset
  // outside 0..5, fewer than 1 sample per pass, picture or new-terrain sizes
  // below 1.
  void Repair();

  // The record at the file's current position; both return the byte count.
  // A short read leaves the block as it was.
  int WriteEnvironment(int file) const;
  int ReadEnvironment(int file);
};
