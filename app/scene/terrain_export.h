#pragma once
// Exporting the terrain of the terrain editor for other programs. The
// export file's extension decides: "pov" writes a POV-Ray script with its
// height-field picture (and, with the maps, an include laying the colour and
// bump maps over it), a picture extension writes the height field alone at
// the export path, "dxf" writes 3DFACE entities. The dialog that fills the
// request answers the questions of the export through ExportAnswers, so that
// tests and tools script them.
#include <cstdint>
#include <string>

#include "app/scene/pov_script.h"

class Image;
class Terrain;
struct TPaysage;

// A picture file's options, as the picture-option dialog edits them.
struct PictureOptions {
  std::uint8_t dither = 0;
  std::int32_t quality = 80;
  std::int32_t depth = 24;
  std::int32_t format = 3;  // 0 BMP, 1 GIF, 2 JPEG, 3 Targa
};

// The four files of an export, in the order they are chosen.
enum class ExportFile { kExport, kHeightField, kColourMap, kBumpMap };

struct TerrainExportPaths {
  std::string exportFile, heightField, colourMap, bumpMap;
};

// The defaults for a terrain name: its "/" and "\" become "_", the name is
// cut at its first "." and put in the program folder (case kept); the
// pictures cut the file name to 6 characters.
TerrainExportPaths DefaultExportPaths(const std::string& terrainName, const std::string& programFolder);

// The file name's extension (after its last "."), lower case; empty without.
std::string ExtensionOf(const std::string& path);
// The export path with its file name cut at the first "." and "inc" added.
std::string IncludePathFor(const std::string& exportPath);

// A map resolution as typed: 0, below 1 or not a number give 1; above
// 16384 gives 16384. At most 19 characters are read.
int ParseMapSize(const std::string& text);
inline constexpr int kMaxMapSize = 16384;

// The height field: W x H grey pixels of 24 bits, grid row y in stored row
// y, each channel the integer part of altitude x (255 / highest) taken in
// single precision; negative altitudes give 0. False (with the
// out-of-memory box) when the picture cannot be had.
bool BuildHeightField(Terrain& terrain, Image& picture);

class ExportAnswers {
 public:
  virtual ~ExportAnswers() = default;
  // 50104 for a file that exists: kIdYes, kIdNo or kIdCancel. The default
  // asks through the message boxes.
  virtual int AskOverwrite(const std::string& path);
  // The chooser of the file: false when the user cancels. Pictures come
  // with their option record.
  virtual bool Choose(ExportFile which, std::string& path, PictureOptions* options) = 0;
  // The DXF options: true for OK (the step is then stored in the render
  // settings).
  virtual bool ConfirmDxfOptions(Terrain& terrain) = 0;
  // Before each file is written.
  virtual void Repaint() {}
};

// Asks about a file that exists until the user lets it be written (true) or
// cancels (false). No picks another file with that file's chooser; a chooser
// cancelled after No counts as Cancel. quoted: a chosen path must be able to
// stand in a POV-Ray string, else the export stops.
bool AskBeforeWriting(ExportAnswers& answers, ExportFile which, std::string& path, PictureOptions* options,
                      bool quoted);

struct TerrainExportRequest {
  Terrain* terrain = nullptr;
  TPaysage* scene = nullptr;
  std::string sceneName;      // the scene's file name, for the script's comment
  std::string programFolder;  // holds Environment/pov_mat.inc
  TerrainExportPaths paths;
  std::string xText = "1", yText = "1";
  bool generateMaps = false;
  PictureOptions heightField, colourMap, bumpMap{0, 80, 8, 1};
};

// The whole export: false when a question or the DXF options are
// cancelled, when the DXF, the include or the script cannot be written, or
// when a path cannot stand in a POV-Ray string (then before any file is
// written). A picture that cannot be written is reported by the picture
// writer and the export goes on. Files already written stay.
bool ExportTerrain(TerrainExportRequest& request, ExportAnswers& answers);

// What the script of a "pov" export says, from the request's terrain and
// scene (the terrain's clusters prepared: its highest altitude is read);
// an empty includePath names no include.
PovScript GatherScript(const TerrainExportRequest& request, const std::string& includePath);

// Writes Environment/pov_mat.inc under the program folder when it is
// missing; false when it cannot be written.
bool EnsurePovMaterials(const std::string& programFolder);
