#include "app/scenewindow/default_plane_materials.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/light.h"
#include "engine/materials/texture.h"
#include "engine/render/preview_tracing.h"

namespace {

std::uint8_t Clamped(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

bool WriteMaterial(Texture material, const std::string& path, const char* description) {
  RenderMaterialPreview(material);
  std::string text = description;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(material, stream, &text); }) ==
         SaveResult::kSaved;
}

}  // namespace

Texture DefaultWaterMaterial() {
  Texture water;
  water.SetName("Default water");
  water.colourMode = Texture::ColourProcedural;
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

void RenderMaterialPreview(Texture& material) {
  TPaysage scene;
  TArray<TLight*> lights(1, 0, 1);
  TGlobalInfo global;
  TDrawInfo draw;
  material.Preparer(nullptr, nullptr, 1.0f);
  global.mode = 1;
  global.shape = PreviewSphere;
  global.floorAltitude = -1;
  global.previewScale = 1;
  global.material = &material;
  global.scene = &scene;
  global.lights = &lights;
  draw.scene = &scene;
  draw.rendering = true;
  TDib24 picture(Texture::kPreviewSize, Texture::kPreviewSize);
  {
    AccesDib24 access(picture);
    const PixelBuffer24 pixels = access.Buffer();
    for (int y = 0; pixels.bits && y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) {
        Ray ray;
        ray.origin = {0, -4, 0.3};
        ray.direction = Normalized({(x - 49.5) / 40.0, 1.0, (49.5 - y) / 40.0});
        ray.contribution = 1;
        CLRINT c;
        ExtraireRay(&ray, &draw, 200000, c, &global);
        // Rays from the top row look up: the top row is the picture's last in memory.
        std::uint8_t* p = pixels.PixelAt(x, pixels.height - 1 - y);
        p[0] = Clamped(c.b);
        p[1] = Clamped(c.g);
        p[2] = Clamped(c.r);
      }
  }
  material.DePreparer(1.0f);
  material.preview = picture;
  material.previewRows = 0;
}

bool EnsureDefaultPlaneMaterials(const std::string& programFolder) {
  bool written = true;
  const std::string water = programFolder + "/" + kDefaultWaterMaterialFile;
  if (NoFileInAnyCase(water)) written = WriteMaterial(DefaultWaterMaterial(), water, "A clear, reflective water.") && written;
  const std::string cloud = programFolder + "/" + kDefaultCloudMaterialFile;
  if (NoFileInAnyCase(cloud)) written = WriteMaterial(DefaultCloudMaterial(), cloud, "A white cumulus.") && written;
  return written;
}
