#pragma once
// The settings file: its fields in file order, as one record in memory, and
// the writer and reader of the file's bytes. Which window a field comes from
// or goes to is the application's business (kor_app); here a field is bytes.
//
// A field takes effect only when it was read whole: the reader fills the
// record field by field and answers the number of the last field it took,
// so the caller applies exactly those. The element bodies (preview options,
// the terrain defaults' colour map, filters and function) go through the
// codecs the caller hands in; a codec that is missing or fails stops the
// write (the caller then keeps the old file) and the read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/kind_table.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/filter.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/function_options.h"

class TDataStream;

// The element bodies of fields 3, 4 and 10 to 14, on a stream over the
// settings file's descriptor (the stream does not buffer, so the descriptor's
// position is the stream's). Null entries: the codec is not there.
struct SettingsCodecs {
  bool (*writeOptions)(TDataStream&, const Options&) = nullptr;
  bool (*readOptions)(TDataStream&, Options&) = nullptr;
  bool (*writeColourMap)(TDataStream&, const TableDeCouleurs&) = nullptr;
  bool (*readColourMap)(TDataStream&, TableDeCouleurs&) = nullptr;
  bool (*writeFilter)(TDataStream&, const FiltreNumerique&) = nullptr;
  bool (*readFilter)(TDataStream&, FiltreNumerique&) = nullptr;
  bool (*writeFunction)(TDataStream&, const Fonction3D&) = nullptr;
  bool (*readFunction)(TDataStream&, Fonction3D&) = nullptr;
};

// The program's codecs (element_codec_seam.cpp).
const SettingsCodecs& ProgramSettingsCodecs();

struct ScreenRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The frame's placement, as the system's WINDOWPLACEMENT (44 bytes).
struct FramePlacement {
  static constexpr std::int32_t kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;
  std::int32_t length = 44;
  std::int32_t flags = 0;
  std::int32_t showCommand = kShowMaximized;
  std::int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
  ScreenRect normal;
  bool operator==(const FramePlacement&) const = default;
};

// Docking edges of the harbour.
enum DockLocation : std::int32_t { kDockNone = 0, kDockTop = 1, kDockBottom = 2, kDockLeft = 3, kDockRight = 4 };

struct BarPlacement {
  std::uint8_t visible = 0;
  std::int32_t location = kDockNone;
  ScreenRect rect;
  bool operator==(const BarPlacement&) const = default;
};

struct PanelPlacement {
  std::uint8_t visible = 0;
  std::int32_t location = kDockNone;
  ScreenRect rect;
  std::int32_t tab = 0;  // the attributes panel: 0 "Aspect", 1 "Numerics"
  bool operator==(const PanelPlacement&) const = default;
};

// What a hidden panel starts from when it is next shown.
PanelPlacement HiddenPanelDefault();

struct SettingsRecord {
  std::string currentFolder;                   // 1: absolute in memory
  std::uint8_t saveConfigurationOnExit = 1;    // 2: written only; 22 holds the same byte
  Options functionOptions, materialOptions;    // 3, 4
  std::uint8_t overrideSavedOptions = 0;       // 5
  std::int32_t instantDrawQuality = 4;         // 6
  std::int32_t backgroundDrawQuality = 1;      // 7
  KindTableType collections;                   // 9: the browser's, by kind
  TableDeCouleurs terrainMapColours;           // 10
  FiltreNumerique noiseDistributionFilter;     // 11
  FiltreNumerique altitudeDistributionFilter;  // 12
  FiltreNumerique terrainFunctionFilter;       // 13
  Fonction3D terrainFunction;                  // 14
  FramePlacement frame;                        // 15
  BarPlacement objectToolbar, controlBar;      // 16, 17
  PanelPlacement properties, worldBrowser;     // 18, 19 (the world browser has no tab)
  std::vector<std::int32_t> paletteMembers;    // 20: per Object toolbar gadget, -1 for no palette
  std::uint8_t mainViewGadgetUp = 1;           // 21: 1 four views, 0 the main view only
  TEnvironment environment;                    // 22
  // 23, the animation library's options, stay in that library (travo).
};

// The size of the fixed fields, for the reader's checks and the tests.
inline constexpr int kFolderFieldSize = 260;
inline constexpr int kReservedFieldSize = 188;
inline constexpr int kLastField = 23;

// Writes every field at the descriptor's position; false when a write or a
// codec failed (what came before is in the file; the caller drops it).
bool WriteSettings(int file, const SettingsRecord& record, const SettingsCodecs& codecs);

// Reads from the descriptor's position into record; answers the last field
// taken whole (0 when none). objectToolbarGadgets: the running bar's gadget
// count; field 20 written for another count ends the reading there, except
// a count of 0 (no palette choices: the reading goes on).
int ReadSettings(int file, SettingsRecord& record, const SettingsCodecs& codecs, int objectToolbarGadgets);

// A settings block from an older or damaged file, made usable: new-terrain
// sizes outside the dialog's 1..2048 become 128.
void RepairReadEnvironment(TEnvironment& environment);
