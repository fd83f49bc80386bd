/*
 * Builds the program's default atmosphere, rock material, preview hills and three terrain shape
 * files in memory and saves those that are missing. EnsureDefaultContent drives it: for each
 * target it looks for an existing file, creates the folder, then calls a writer that fills a
 * scene, material, terrain, curve or function and streams it through SaveKindFile. The contents
 * are built from constants and the new-scene defaults, with pictures computed on the spot. The
 * shape builders are separate from the writing so that the tests can compare a file read back with
 * a freshly built value.
 */
#include "app/shell/default_content.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "app/editors/functions/filter_curve_edit.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/atmosphere_save.h"
#include "app/scenewindow/default_plane_materials.h"
#include "app/scenewindow/new_landscape.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/texture.h"

namespace {

// The hills of the atmosphere previews: always the same ones.
constexpr short kHillsSeed = 2211;
constexpr int kHillsCells = 64;
constexpr float kHillsScale = 30, kHillsHeightScale = 4;

// The sky map from the horizon (bottom row) to the zenith (top row).
TDib24 SkyGradient(TPaysage& scene) {
  TDib24 picture(kAtmospherePreviewWidth, kAtmospherePreviewHeight);
  AccesDib24 access(picture);
  const PixelBuffer24 pixels = access.Buffer();
  // Without pixel memory the picture goes back unpainted, and the atmosphere is still written with
  // it.
  if (!pixels.bits) return picture;
  for (int y = 0; y < pixels.height; ++y) {
    CLR colour;
    // Row 0 is the top and asks for 10000, the last row asks for 0; five rows would ask for 10000,
    // 7500, 5000, 2500 and 0. Multiplying before dividing keeps the integer steps even, and the
    // height must be above 1 or the divisor is zero.
    ExtraireCouleur(10000 - y * 10000 / (pixels.height - 1), &scene.SkyColorMap, colour);
    for (int x = 0; x < pixels.width; ++x) {
      std::uint8_t* p = pixels.PixelAt(x, y);
      // The bytes of a pixel lie in the order blue, green, red.
      p[0] = colour.b;
      p[1] = colour.g;
      p[2] = colour.r;
    }
  }
  return picture;
}

}  // namespace

namespace {

// Keys after the curve's start (0, 0).
FiltreNumerique CurveThrough(std::initializer_list<FLTR> keys, bool smooth) {
  FiltreNumerique filter;
  filter.Flush();
  for (const FLTR& key : keys) {
    FILTRE k;
    k.point = key;
    filter.Add(k);
  }
  filter.smooth = smooth ? 1 : 0;
  // These two run last, when the keys and the smooth flag are both in place; a key added after
  // them would not be seen by either.
  InitSegments(filter);
  UpdateIdentity(filter);
  return filter;
}

// The function seen from above over 0..4 x 0..4, grey by value.
TDib24 FunctionTopView(const Fonction3D& function) {
  TDib24 picture(100, 100);
  AccesDib24 access(picture);
  std::uint8_t* bits = access.GetBits();
  const int stride = picture.Stride();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // A hundred steps of 0.04 sample 0 to 3.96 on both axes, with the third coordinate held at
      // 0.
      const float v = function.ExtraireFonction(0.04f * x, 0.04f * y, 0.0f, 0.0f, 0.0f, 1.0f, nullptr, true);
      // The clamp comes before the cast because converting a float outside the byte's range is
      // undefined. A value of 0.5 becomes grey 127, and anything above 1 becomes 255.
      const auto grey = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
      std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y) * stride + 3 * x;
      p[0] = p[1] = p[2] = grey;
    }
  return picture;
}

bool WriteShapeFilter(const std::string& path, const FiltreNumerique& filter, const char* text) {
  // The filter writer takes a pointer to a std::string, so the literal is copied into a local that
  // lives until the save is done.
  std::string description = text;
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteFilterFile(filter, stream, &description, nullptr); }) ==
         SaveResult::kSaved;
}

}  // namespace

// Both axes run to 10000. The floor climbs only 600 over the first 4000, the cliff gains 5400
// within the next 800, and the plateau adds the last 1000 over the remaining 5200.
FiltreNumerique CanyonShapeFilter() { return CurveThrough({{4000, 600}, {4800, 6000}, {10000, 7000}}, false); }

// The key at (3000, 0) repeats the start's height to hold the first part flat; the next 4000 then
// gain 9500, and only 500 are left for the top.
FiltreNumerique IcebergShapeFilter() { return CurveThrough({{3000, 0}, {7000, 9500}, {10000, 10000}}, true); }

Fonction3D DuneShapeFunction() {
  Fonction3D dune;
  FNCT& ridges = dune[0];
  ridges.noiseCode = 3;  // sine wave
  ridges.scale = {0.35f, 4.0f, 4.0f};
  ridges.turbulenceOn = 1;
  return dune;
}

bool WriteDefaultAtmosphere(const std::string& path, const std::string& programFolder) {
  TPaysage scene;
  SetNewLandscapeDefaults(scene, programFolder);
  TDirectionLight sun;
  TDrawInfo info;
  info.scene = &scene;
  sun.pointsAtCamera = 0;
  sun.SetName("Sun");
  // High in front of the camera that the file's sun is stored against.
  sun.MoveTo(-2000, -2000, 49.55f + 1500, &info);
  // The gradient reads the scene's sky map, so it has to come after SetNewLandscapeDefaults.
  const TDib24 preview = SkyGradient(scene);
  std::string description = "The sky and light of a new scene.";
  const std::string name = "Default";
  return SaveKindFile(path, [&](TDataStream& stream) {
           return WriteAtmosphereFile(scene, &sun, stream, preview, &description, &name);
         }) == SaveResult::kSaved;
}

bool WriteDefaultRockMaterial(const std::string& path) {
  Texture rock;
  rock.SetName("Default rock");
  rock.colourMode = Texture::ColourProcedural;
  rock.colourFunction[0].noiseCode = 9;
  rock.colourMap.Flush();
  // CLR lists blue first, so {96, 108, 120} has more red than blue: a warm dark tone that the two
  // later keys lighten towards 10000.
  rock.colourMap.Add(VALCLR{0, CLR{96, 108, 120}});
  rock.colourMap.Add(VALCLR{5000, CLR{150, 165, 180}});
  rock.colourMap.Add(VALCLR{10000, CLR{200, 212, 224}});
  // Rendered once the colours are set, so that the stored preview shows the finished material.
  RenderMaterialPreview(rock);
  std::string description = "A grey-brown rock.";
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(rock, stream, &description); }) ==
         SaveResult::kSaved;
}

bool WriteAtmospherePreviewObject(const std::string& path) {
  TPaysage scene;
  // Created with new because the scene's material list is handed the pointer below; nothing here
  // deletes it.
  auto* earth = new Texture;
  earth->SetName("Preview earth");
  earth->colourMode = Texture::ColourProcedural;
  earth->colourFunction[0].noiseCode = 9;
  earth->colourMap.Flush();
  earth->colourMap.Add(VALCLR{0, CLR{40, 70, 96}});
  earth->colourMap.Add(VALCLR{6000, CLR{60, 100, 120}});
  earth->colourMap.Add(VALCLR{10000, CLR{90, 130, 150}});
  scene.materials->Add(earth);
  Terrain hills(kHillsCells, kHillsCells, 0);
  // Leaving here means the save is never started, so no object file is written from an incomplete
  // terrain.
  if (!hills.HasGrid() || !GenerateFractalTerrain(&hills, nullptr, kHillsSeed)) return false;
  hills.SetName("Preview hills");
  TDrawInfo info;
  info.scene = &scene;
  // The ground is stretched by 30 sideways but only by 4 in height, which keeps the hills low.
  hills.Scale(kHillsScale, kHillsScale, kHillsHeightScale, &info, false);
  std::string description = "The ground of the atmosphere previews.";
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteObjectFile(scene, hills, stream, &description); }) ==
         SaveResult::kSaved;
}

bool EnsureDefaultContent(const std::string& programFolder) {
  // Stays true when nothing is missing. The blocks are independent: one failure turns the result
  // false but the later files are still attempted.
  bool written = true;
  std::error_code error;
  const std::string atmosphere = programFolder + "/" + kDefaultAtmosphereFile;
  // The folder is created only inside this branch, so a user's file under another spelling does
  // not get a second, empty folder beside it.
  if (NoFileInAnyCase(atmosphere)) {
    // The error_code overload does not throw when the folder cannot be made; the result of the
    // write below is what gets reported.
    std::filesystem::create_directories(std::filesystem::path(atmosphere).parent_path(), error);
    // The writer stands to the left of && so that it runs even after an earlier failure; with the
    // operands swapped, one failed file would skip the rest.
    written = WriteDefaultAtmosphere(atmosphere, programFolder) && written;
  }
  const std::string rock = programFolder + "/" + kDefaultRockFile;
  if (NoFileInAnyCase(rock)) {
    std::filesystem::create_directories(std::filesystem::path(rock).parent_path(), error);
    written = WriteDefaultRockMaterial(rock) && written;
  }
  const std::string preview = programFolder + "/" + kAtmospherePreviewFile;
  if (NoFileInAnyCase(preview)) {
    std::filesystem::create_directories(std::filesystem::path(preview).parent_path(), error);
    written = WriteAtmospherePreviewObject(preview) && written;
  }
  const std::string canyon = programFolder + "/" + kCanyonShapeFile;
  if (NoFileInAnyCase(canyon)) {
    std::filesystem::create_directories(std::filesystem::path(canyon).parent_path(), error);
    written = WriteShapeFilter(canyon, CanyonShapeFilter(), "Canyon: a floor, a cliff and a plateau.") && written;
  }
  const std::string iceberg = programFolder + "/" + kIcebergShapeFile;
  if (NoFileInAnyCase(iceberg)) {
    std::filesystem::create_directories(std::filesystem::path(iceberg).parent_path(), error);
    written = WriteShapeFilter(iceberg, IcebergShapeFilter(), "Iceberg: flat, then rising smoothly.") && written;
  }
  const std::string dune = programFolder + "/" + kDuneShapeFile;
  if (NoFileInAnyCase(dune)) {
    std::filesystem::create_directories(std::filesystem::path(dune).parent_path(), error);
    Fonction3D function = DuneShapeFunction();
    // The picture is drawn from the same object that is saved, so the two cannot disagree.
    const TDib24 picture = FunctionTopView(function);
    std::string description = "Dunes: parallel ridges.";
    written = SaveKindFile(dune, [&](TDataStream& stream) {
                return WriteFunctionFile(function, stream, picture, &description, nullptr);
              }) == SaveResult::kSaved &&
              written;
  }
  return written;
}
