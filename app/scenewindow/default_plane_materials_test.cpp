/*
 * Runs EnsureDefaultPlaneMaterials on temporary folders and looks at the files it leaves. One test
 * reads both materials back and judges their previews by mean colours, one puts a user's file in
 * the way under another spelling, and one makes the folder impossible to create.
 */
#include "app/scenewindow/default_plane_materials.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/materials/texture.h"

namespace {

namespace fs = std::filesystem;

// The mean of each channel over the preview's centre and over its corner.
struct Means {
  // Must start at zero, since PreviewMeans adds up into them.
  double centre[3] = {}, corner[3] = {};
};
Means PreviewMeans(const TDib24& picture) {
  Means m;
  // The accessor wants a picture it may change; the cast is there for that, and the pixels are
  // just read.
  AccesDib24 access(const_cast<TDib24&>(picture));
  const PixelBuffer24 pixels = access.Buffer();
  // Each square has 10 x 10 = 100 pixels, so adding a hundredth of every value gives the mean. The
  // centre square covers 45 to 54 both ways, the corner 0 to 9.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      for (int c = 0; c < 3; ++c) {
        m.centre[c] += pixels.PixelAt(45 + x, 45 + y)[c] / 100.0;
        m.corner[c] += pixels.PixelAt(x, y)[c] / 100.0;
      }
  return m;
}

TEST(DefaultPlaneMaterials, BothAreWrittenWhenMissingAndReadBackWithTheirPreviews) {
  TempFolder folder;
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder.Path()));
  const struct {
    const char* file;
    Texture expected;
    const char* name;
  } cases[] = {
      {kDefaultWaterMaterialFile, DefaultWaterMaterial(), "Default water"},
      {kDefaultCloudMaterialFile, DefaultCloudMaterial(), "Cumulus"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    Texture read;
    std::string description, name;
    ASSERT_TRUE(ReadKindFile(folder.File(k.file), [&](TDataStream& s) {
      return ReadMaterialFile(read, s, &description, &name);
    }));
    EXPECT_EQ(name, k.name);
    EXPECT_FALSE(description.empty());
    EXPECT_TRUE(read == k.expected);
    ASSERT_EQ(read.preview.Width(), Texture::kPreviewSize);
    ASSERT_EQ(read.preview.Height(), Texture::kPreviewSize);
    // The sphere stands out of the floor: its centre differs from the corner.
    const Means m = PreviewMeans(read.preview);
    double difference = 0;
    // The differences are added as absolute values, so a channel that gets brighter cannot cancel
    // one that gets darker.
    for (int c = 0; c < 3; ++c) difference += std::abs(m.centre[c] - m.corner[c]);
    EXPECT_GT(difference, 10);
  }
  Texture water = DefaultWaterMaterial(), cloud = DefaultCloudMaterial();
  // Holds the material itself to being reflective and clear, which the comparison with the file
  // cannot tell.
  EXPECT_GT(water.reflection.reflectivity, 0.3f);
  EXPECT_GT(water.transparency.globalTransparency, 0.3f);
  // The cumulus preview is white where the sphere is lit: every channel high and alike.
  Texture cloudRead;
  ASSERT_TRUE(ReadKindFile(folder.File(kDefaultCloudMaterialFile),
                           [&](TDataStream& s) { return ReadMaterialFile(cloudRead, s, nullptr, nullptr); }));
  const Means m = PreviewMeans(cloudRead.preview);
  EXPECT_GT(m.centre[0], 150);
  EXPECT_NEAR(m.centre[0], m.centre[2], 10);
  EXPECT_NEAR(m.centre[1], m.centre[2], 10);
}

TEST(DefaultPlaneMaterials, AFileOfTheUserInAnotherCaseIsKept) {
  TempFolder folder;
  // Folder and file name both differ in case from the default path, so the search must ignore case
  // at each level.
  fs::create_directories(folder.File("materials/LIQUIDS"));
  const std::string mine = folder.File("materials/LIQUIDS/01_default WATER.mat");
  ASSERT_TRUE(WriteFileBytes(mine, {'m', 'i', 'n', 'e'}));
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder.Path()));
  EXPECT_EQ(ReadFileBytes(mine), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  // No second file may appear beside the user's. This can hold just where the file system tells
  // upper from lower case.
  EXPECT_FALSE(fs::exists(folder.File(kDefaultWaterMaterialFile)));
  EXPECT_TRUE(fs::exists(folder.File(kDefaultCloudMaterialFile)));
}

TEST(DefaultPlaneMaterials, AFolderThatCannotBeWrittenAnswersFalse) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder.File("Materials"), {'x'}));  // a file where the folder belongs
  EXPECT_FALSE(EnsureDefaultPlaneMaterials(folder.Path()));
}

}  // namespace
