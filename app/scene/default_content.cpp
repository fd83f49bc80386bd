/*
 * Writes a small set of plant files, two materials and one species that uses them, under the
 * program folder's Plants directory. A file is written when NoFileInAnyCase answers true for its
 * path. The materials go first, and the species is then built twice over: as the record to be
 * stored and as a plant grown for its preview picture. The result is true when each write that was
 * tried succeeded, which includes the case where none was needed.
 */
#include "app/scene/default_content.h"

#include <memory>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/object_preview.h"
#include "app/scene/plant_builder.h"
#include "app/scene/species_file.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {

struct DefaultMaterial {
  const char* file;
  const char* name;
  CLR colour;  // blue, green, red
  // Goes both into the stored species, as three separate numbers, and into the leaf anchors of the
  // grown one.
  VECFLOAT anchors;
};

// Material 0 is the bark of the trunk and branches, 1 the leaves.
const DefaultMaterial kMaterials[] = {
    {"Plum trunk.mat", "Plum trunk", CLR{40, 62, 92}, {0, 0.5f, 0}},
    {"Plum leaf.mat", "Plum leaf", CLR{40, 150, 70}, {0.5f, 0.05f, 0}},
};
constexpr const char* kSpeciesFile = "Plum.veg";
constexpr int kSpecies = 4;

bool WriteMaterial(const std::string& path, const DefaultMaterial& m) {
  Texture material;
  material.SetName(m.name);
  material.colourMode = Texture::ColourProcedural;
  // Emptied first, so that the single key at 0 is the whole map and the material has one colour.
  material.colourMap.Flush();
  material.colourMap.Add(VALCLR{0, m.colour});
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(material, stream, nullptr); }) ==
         SaveResult::kSaved;
}

// Fills two records side by side. The stored one names its materials relative to the program
// folder, with a backslash, and the grown one by their real paths on disk, so a change to one
// usually needs its match in the other.
bool WriteSpecies(const std::string& folder, const std::string& path) {
  Species stored;
  stored.speciesNumber = kSpecies;
  PlantSpecies grown;
  grown.speciesNumber = kSpecies;
  for (const DefaultMaterial& m : kMaterials) {
    stored.materials.push_back({std::string("Plants\\") + m.file, {m.anchors.x, m.anchors.y, m.anchors.z}});
    grown.materialPaths.push_back(folder + "/" + m.file);
    grown.leafAnchors.push_back(m.anchors);
  }
  // The species' strings set the rest; the leaves need their curvature.
  TurtleState start;
  start.heading = {0, 0, 1};
  start.leafCurvature = 1.5f;
  stored.turtleState = EncodeTurtleState(start);
  grown.initialState = start;
  // Copied from the stored record's own defaults, so that the preview is grown with the same
  // numbers the file will hold.
  grown.smoothAngle1 = stored.smoothAngle1;
  grown.smoothAngle2 = stored.smoothAngle2;
  grown.curveSegments1 = stored.curveSegments1;
  grown.curveSegments2 = stored.curveSegments2;
  grown.curveRadius1 = stored.curveRadius1;
  grown.curveRadius2 = stored.curveRadius2;

  // The preview is always rendered, whatever the preference for object files.
  TPaysage scene;
  // Declared after the scene, so the plant is destroyed before the scene it was built with.
  std::unique_ptr<TPlant> plant(BuildPlantOfSpecies(grown, &scene));
  TDib24 preview(100, 100);
  // Without a plant the species is still saved, with the picture as TDib24 made it.
  if (plant) RenderObjectPreview(scene, *plant, preview);
  const std::string name = "Plum";
  std::string description = "A plum tree";
  return SaveKindFile(path, [&](TDataStream& stream) {
           return WriteSpeciesFile(stored, stream, preview, &description, &name);
         }) == SaveResult::kSaved;
}

}  // namespace

bool WriteDefaultPlantContent(const std::string& programFolder) {
  const std::string folder = programFolder + "/Plants";
  bool written = true;
  for (const DefaultMaterial& m : kMaterials) {
    const std::string path = folder + "/" + m.file;
    // The write stands before written in the condition, so one failure does not keep the later
    // files from being tried.
    if (NoFileInAnyCase(path)) written = WriteMaterial(path, m) && written;
  }
  const std::string species = folder + "/" + kSpeciesFile;
  // Comes after the materials, since the species refers to those files by path.
  if (NoFileInAnyCase(species)) written = WriteSpecies(folder, species) && written;
  return written;
}
