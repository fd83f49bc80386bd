// The first start's plant content: written when missing, never over the
// user's files, and a species that builds with its own materials.
#include "app/scene/default_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/plant_builder.h"
#include "app/scene/species_file.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {

// Writes the content into an empty program folder, reads the species file back twice, once for its
// fields and once for its preview, and then builds a plant from it.
TEST(DefaultContent, ASpeciesFourWithBothMaterialsThatBuilds) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("Plants"));
  ASSERT_TRUE(WriteDefaultPlantContent(folder.Path()));
  const std::vector<std::string> expected = {"Plants"};
  // The writer may leave nothing at the top of the program folder beside Plants.
  EXPECT_EQ(folder.Names(), expected);

  Species species;
  std::string name;
  TDib24 preview(0, 0);
  ASSERT_TRUE(ReadKindFile(folder.File("Plants/Plum.veg"),
                           [&](TDataStream& stream) { return ReadSpeciesFile(species, stream, nullptr, &name); }));
  EXPECT_EQ(species.speciesNumber, 4);
  EXPECT_EQ(name, "Plum");
  // The order matters as well as the count: the trunk material comes first, the leaf second.
  ASSERT_EQ(species.materials.size(), 2u);
  EXPECT_EQ(species.materials[0].path, "Plants\\Plum trunk.mat");
  EXPECT_EQ(species.materials[1].path, "Plants\\Plum leaf.mat");
  // The preview is a picture, not the black of an unrendered one.
  ASSERT_TRUE(ReadKindFile(folder.File("Plants/Plum.veg"), [&](TDataStream& stream) {
    // The preview follows the header in the stream, so the header is read first, and a header that
    // is refused ends the check before the preview is tried.
    return ReadFileHeader(stream, "veg", nullptr, nullptr) != 0 && ReadDibPreview(preview, stream);
  }));
  ASSERT_EQ(preview.Width(), 100);
  {
    AccesDib24 pixels(preview);
    int lit = 0;
    // A row of 100 pixels takes 300 bytes, already a multiple of four, so there is no padding and
    // 100 rows run on as 30000 colour bytes.
    for (int i = 0; i < 100 * 100 * 3; ++i) lit += pixels.GetBits()[i] != 0;
    EXPECT_GT(lit, 1000);
  }

  // Built from the program folder, the plant finds both materials.
  const std::string saved = GetCheminInEngine();
  SetCheminInEngine(folder.Path());
  const std::string path = folder.File("Plants/Plum.veg");
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadPlantSpecies(s, path); }));
  TPaysage scene;
  std::unique_ptr<TPlant> plant;
  std::vector<std::string> texts;
  {
    RecordingUi messages;
    plant.reset(BuildPlant(&scene));
    // The texts are copied out while the recorder lives, because they are checked after it is
    // gone.
    texts = messages.Texts();
  }
  // The program folder is shared state. It goes back before the checks below, since a failing
  // ASSERT returns from the test at once.
  SetCheminInEngine(saved);
  InitPlantBuilder();
  ASSERT_NE(plant, nullptr);
  EXPECT_TRUE(texts.empty());
  std::vector<std::string> names;
  for (int i = 0; i < scene.materials->Count(); ++i) names.push_back((*scene.materials)[i]->name);
  EXPECT_NE(std::find(names.begin(), names.end(), "Plum trunk"), names.end());
}

TEST(DefaultContent, TheUsersFilesStay) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("Plants"));
  const std::vector<std::uint8_t> mine = {'m', 'i', 'n', 'e'};
  // These names differ from the written ones in case alone. On a case-sensitive file system a
  // plain existence test would miss them and add a second trunk and species.
  for (const char* file : {"plum trunk.mat", "PLUM.VEG"})
    ASSERT_TRUE(WriteFileBytes(folder.File(std::string("Plants/") + file), mine));
  ASSERT_TRUE(WriteDefaultPlantContent(folder.Path()));
  EXPECT_EQ(ReadFileBytes(folder.File("Plants/plum trunk.mat")), mine);
  EXPECT_EQ(ReadFileBytes(folder.File("Plants/PLUM.VEG")), mine);
  const std::vector<std::string> names = {"PLUM.VEG", "Plum leaf.mat", "plum trunk.mat"};
  std::vector<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("Plants")))
    listed.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted by byte, capitals before small
  // letters. Three names show that the leaf alone was added.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, names);
}

}  // namespace
