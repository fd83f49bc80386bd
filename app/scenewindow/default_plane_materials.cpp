/*
 * Builds two procedural materials in code and saves those whose files are missing from the program
 * folder. Each goes from its Default function into WriteMaterial, which paints the preview, makes
 * the folder and writes the file. The test for a missing file ignores case, so a differently
 * spelled one counts as present.
 */
#include "app/scenewindow/default_plane_materials.h"

#include <filesystem>
#include <system_error>

#include "app/editors/materials/material_renderer.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/paths.h"
#include "engine/materials/texture.h"

namespace {

// Works on its own copy, because the preview must be painted into the material before the file is
// written.
bool WriteMaterial(Texture material, const std::string& path, const char* description) {
  RenderMaterialPreview(material);
  std::string text = description;
  std::error_code error;
  // The error is not looked at: a folder that could not be made shows up as a failed save below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(material, stream, &text); }) ==
         SaveResult::kSaved;
}

}  // namespace

Texture DefaultWaterMaterial() {
  Texture water;
  water.SetName("Default water");
  water.colourMode = Texture::ColourProcedural;
  // Emptied first, so that the two entries added next are the whole map.
  water.colourMap.Flush();
  water.colourMap.Add(VALCLR{0, CLR{70, 50, 20}});  // stored blue, green, red
  water.colourMap.Add(VALCLR{10000, CLR{90, 70, 30}});
  water.reflection.reflectivity = 0.6f;
  water.transparency.globalTransparency = 0.7f;
  water.transparency.refractionIndex = 1.33f;
  water.specular.SetSpecularParams(0.8f, 0.8f, false);
  water.diffuse = 0.3f;
  return water;
}

Texture DefaultCloudMaterial() {
  Texture cloud;
  cloud.SetName("Cumulus");
  cloud.colourMode = Texture::ColourProcedural;
  cloud.colourMap.Flush();
  cloud.colourMap.Add(VALCLR{0, CLR{235, 235, 235}});
  cloud.colourMap.Add(VALCLR{10000, CLR{255, 255, 255}});
  cloud.specular.SetSpecularParams(0, 0.35f, false);
  cloud.castShadows = 0;
  // Lit through from the sun: mostly its own light.
  cloud.diffuse = 0.3f;
  cloud.ambient = 0.9f;
  return cloud;
}

void RenderMaterialPreview(Texture& material) { RenderMaterialPicture(material); }

bool EnsureDefaultPlaneMaterials(const std::string& programFolder) {
  bool written = true;
  const std::string water = programFolder + "/" + kDefaultWaterMaterialFile;
  if (NoFileInAnyCase(water)) written = WriteMaterial(DefaultWaterMaterial(), water, "A clear, reflective water.") && written;
  const std::string cloud = programFolder + "/" + kDefaultCloudMaterialFile;
  // WriteMaterial stands left of && so that the cloud is still tried after the water failed; the
  // other way round it would be skipped.
  if (NoFileInAnyCase(cloud)) written = WriteMaterial(DefaultCloudMaterial(), cloud, "A white cumulus.") && written;
  return written;
}
