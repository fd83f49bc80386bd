/*
 * Runs EnsureDefaultContent on temporary folders and inspects what it leaves there. The files are
 * checked twice, once by a Python script that walks their structure and once by the program's own
 * readers, so a mistake shared by writer and reader can still show up. Further tests compare two
 * first starts byte by byte and make sure that files already present, even under other spelling or
 * with unusable content, are left as they are.
 */
#include "app/shell/default_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/atmosphere_save.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/texture.h"
#include "engine/foundation/filter.h"
#include "app/test_support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const std::string kKindFilesScript = SourcePath("app/scene/testdata/kind_files.py");

// The pixel's bytes and CLR's members share the order blue, green, red, so they are passed
// straight through.
CLR PixelAt(const TDib24& picture, int x, int y) {
  AccesDib24 access(picture);
  const std::uint8_t* p = access.Buffer().PixelAt(x, y);
  return CLR{p[0], p[1], p[2]};
}

// Both files, read back by our readers and walked by the independent script.
TEST(DefaultContent, TheDefaultAtmosphereAndRockAreWrittenWhereMissing) {
  // The script needs the interpreter at this path; where it is absent the test fails instead of
  // passing without the walk.
  ASSERT_TRUE(ToolPresent("/usr/bin/python3"));
  TempFolder folder;
  ASSERT_TRUE(EnsureDefaultContent(folder.Path()));
  const std::string atmosphere = folder.File(kDefaultAtmosphereFile);
  const std::string rock = folder.File(kDefaultRockFile);
  const std::string hills = folder.File(kAtmospherePreviewFile);
  for (const std::string& path : {atmosphere, rock, hills}) {
    std::string output;
    // Exit code 0 is the script's success; its output is printed only when the check fails.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", kKindFilesScript, "walk", path}, &output, true), 0) << output;
  }

  TPaysage scene;
  // A value the file does not hold, so that the 1/1400 expected below can only come from reading.
  scene.FogDensity = 0.5f;
  std::unique_ptr<BasicObject> sun;
  std::string name;
  ASSERT_TRUE(ReadKindFile(atmosphere, [&](TDataStream& stream) {
    // The callback takes over the light that the reader made; the unique_ptr then deletes it at
    // the end of the test.
    return ReadAtmosphereFile(scene, [&sun](BasicObject* light) { sun.reset(light); return true; }, stream, nullptr,
                              &name);
  }));
  EXPECT_EQ(name, "Default");
  ASSERT_TRUE(sun);
  EXPECT_TRUE(dynamic_cast<TDirectionLight*>(sun.get()));
  EXPECT_FLOAT_EQ(scene.FogDensity, 1.0f / 1400.0f);
  EXPECT_FLOAT_EQ(scene.HazeDensity, 1.0f / 1200.0f);
  ASSERT_EQ(scene.SkyColorMap.Count(), 1);
  // Blue comes first, so this is a light blue sky, while the sun's {255, 255, 240} below is almost
  // white.
  EXPECT_EQ(scene.SkyColorMap[0].colour, (CLR{255, 160, 100}));
  ASSERT_EQ(scene.SunColorMap.Count(), 1);
  EXPECT_EQ(scene.SunColorMap[0].colour, (CLR{255, 255, 240}));
  EXPECT_EQ(scene.cloudLayers->Count(), 0);

  Texture material;
  ASSERT_TRUE(ReadKindFile(rock, [&](TDataStream& stream) { return ReadMaterialFile(material, stream, nullptr, nullptr); }));
  EXPECT_STREQ(material.name, "Default rock");
  ASSERT_EQ(material.preview.Width(), 100);
  // The sphere stands out from the floor and the sky behind it.
  const CLR centre = PixelAt(material.preview, 50, 50), corner = PixelAt(material.preview, 2, 2);
  EXPECT_FALSE(centre == corner);
  // Differing from the corner is not enough, as a black centre would pass that too; the sum must
  // be above zero.
  EXPECT_GT(centre.r + centre.g + centre.b, 0);
}

// The atmosphere previews' ground: hills of a fixed seed, so every first
// start writes the same file, over the earth material it brings.
TEST(DefaultContent, ThePreviewHillsAreTheSameAtEveryFirstStart) {
  TempFolder first, second;
  ASSERT_TRUE(EnsureDefaultContent(first.Path()));
  ASSERT_TRUE(EnsureDefaultContent(second.Path()));
  const std::string path = first.File(kAtmospherePreviewFile);
  // Comparing whole files also catches a difference outside the heights, for example a folder path
  // or a time that found its way into the file.
  EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(second.File(kAtmospherePreviewFile)));
  TPaysage scene;
  std::unique_ptr<BasicObject> object;
  ASSERT_TRUE(ReadObjectFile(scene, object, path, nullptr, nullptr));
  auto* terrain = dynamic_cast<Terrain*>(object.get());
  ASSERT_TRUE(terrain);
  // The terrain refers to its material by index, and 0 is the single entry that the file added to
  // the empty scene.
  EXPECT_EQ(terrain->GetTexture(), 0u);
  ASSERT_EQ(scene.materials->GetItemsInContainer(), 1);
  EXPECT_STREQ((*scene.materials)[0]->name, "Preview earth");
  // Starting at 0 makes a terrain with no point above zero fail the check below.
  int highest = 0;
  for (int y = 0; y < terrain->height; ++y)
    for (int x = 0; x < terrain->width; ++x) highest = std::max(highest, terrain->GetAltitude(x, y));
  EXPECT_GT(highest, 0);  // hills, not a flat ground
}

// A file the user has under either name, in any case, stays byte for byte
// and no second one appears beside it.
TEST(DefaultContent, TheUsersFilesAreNeverReplaced) {
  TempFolder folder;
  // The folders differ from the default names in case as well as the files do, so the lookup has
  // to ignore case along the whole relative path.
  fs::create_directories(folder.File("atmospheres"));
  fs::create_directories(folder.File("Materials/Rocks"));
  const std::string atmosphere = folder.File("atmospheres/DEFAULT.ATM");
  const std::string rock = folder.File("Materials/Rocks/01_default rock.mat");
  ASSERT_TRUE(WriteFileBytes(atmosphere, {1, 2, 3}));
  ASSERT_TRUE(WriteFileBytes(rock, {4, 5}));
  // Files that are already there count as success, although neither of these two is a valid file
  // of its kind.
  EXPECT_TRUE(EnsureDefaultContent(folder.Path()));
  EXPECT_EQ(ReadFileBytes(atmosphere), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadFileBytes(rock), (std::vector<std::uint8_t>{4, 5}));
  // On a file system that tells case apart, the default spelling exists only if a second file was
  // written.
  EXPECT_FALSE(fs::exists(folder.File(kDefaultAtmosphereFile)));
  EXPECT_FALSE(fs::exists(folder.File(kDefaultRockFile)));
}

}  // namespace

namespace {

// The terrain presets' shape files: walked by the script, read back equal,
// and each curve passes through its keys.
TEST(DefaultContent, TheTerrainShapeFilesAreWrittenWhereMissing) {
  ASSERT_TRUE(ToolPresent("/usr/bin/python3"));
  TempFolder folder;
  ASSERT_TRUE(EnsureDefaultContent(folder.Path()));
  for (const char* file : {kCanyonShapeFile, kIcebergShapeFile, kDuneShapeFile}) {
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", kKindFilesScript, "walk", folder.File(file)}, &output, true), 0)
        << output;
  }
  struct Case {
    const char* file;
    FiltreNumerique expected;
    float x, y;
  };
  // The points are keys of the curves in the reader's scale: the canyon's key (4800, 6000) must
  // come back as 0.6, and the iceberg's (3000, 0), the end of its flat part, as 0.
  for (const Case& c : {Case{kCanyonShapeFile, CanyonShapeFilter(), 4800, 0.6f},
                        Case{kIcebergShapeFile, IcebergShapeFilter(), 3000, 0}}) {
    FiltreNumerique read;
    ASSERT_TRUE(ReadKindFile(folder.File(c.file),
                             [&](TDataStream& stream) { return ReadFilterFile(read, stream, nullptr, nullptr); }));
    // Compares the whole filter with a freshly built one, which covers more than the single point
    // checked next.
    EXPECT_TRUE(read == c.expected) << c.file;
    EXPECT_NEAR(ExtraireFiltre(c.x, &read), c.y, 1e-3) << c.file;
  }
  EXPECT_EQ(IcebergShapeFilter().smooth, 1);
  Fonction3D dune;
  ASSERT_TRUE(ReadKindFile(folder.File(kDuneShapeFile),
                           [&](TDataStream& stream) { return ReadFunctionFile(dune, stream, nullptr, nullptr, nullptr); }));
  EXPECT_TRUE(dune == DuneShapeFunction());
  // A file the user has is kept.
  const std::string canyon = folder.File(kCanyonShapeFile);
  // Cut to 10 bytes, the file differs from the default but still exists. It must keep that size,
  // which shows that presence and not content decides whether a file is written.
  fs::resize_file(canyon, 10);
  ASSERT_TRUE(EnsureDefaultContent(folder.Path()));
  EXPECT_EQ(fs::file_size(canyon), 10u);
}

}  // namespace
