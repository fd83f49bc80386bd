/*
 * Checks the new-scene defaults, the reset of a document, the objects and cameras added to it, and
 * the main view's caption. Scenes are first filled with values that differ from the defaults, so
 * that a field nobody writes shows up. The atmosphere is compared byte by byte with a block built
 * from a table in this file, which keeps a mistake in the scene's own block code from hiding
 * itself. Material files are written to temporary folders.
 */
#include "app/scenewindow/new_landscape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using Block = std::uint8_t[TPaysage::kAtmosphereSize];

// The new-scene column of the atmosphere block, put together from its rows
// (offset, form, value) independently of the scene's own block code.
struct Row {
  // Counted in bytes from the start of the block.
  std::size_t at;
  char form;  // f float, i int32, d double, b byte
  double value;
};
// The rows leave no gap: each begins where the one before ends, as the byte at 20 is followed by
// the float at 21, and the last one ends at 163.
constexpr Row kNewSceneColumn[] = {
    {0, 'f', 10000000}, {4, 'f', 1},        {8, 'f', 0},          {12, 'f', 45000000},    {16, 'f', 0.71},
    {20, 'b', 0},       {21, 'f', 0.75},    {25, 'f', 1},         {29, 'f', 0},           {33, 'f', 1.0 / 1400},
    {37, 'f', 0},       {41, 'f', 0},       {45, 'f', 0},         {49, 'b', 220},         {50, 'b', 220},
    {51, 'b', 220},     {52, 'f', 1.0 / 1200}, {56, 'b', 255},    {57, 'b', 150},         {58, 'b', 120},
    {59, 'f', 1 + 1.0 / 300}, {63, 'f', 240.0 / 255}, {67, 'f', 240.0 / 255}, {71, 'f', 1}, {75, 'f', 1},
    {79, 'f', 1},       {83, 'f', 240.0 / 255}, {87, 'b', 0},     {88, 'i', 24},          {92, 'i', 80},
    {96, 'i', 0},       {100, 'b', 1},      {101, 'd', 0},        {109, 'd', 0},          {117, 'd', 0},
    {125, 'f', 1},      {129, 'i', 0},      {133, 'i', 0},        {137, 'f', 0},          {141, 'b', 0},
    {142, 'f', 6.2831855}, {146, 'f', 0},   {150, 'f', 0},        {154, 'b', 0},          {155, 'f', 0.5},
    {159, 'f', 0.1},
};

// The view centre's height at offset 117 is a parameter, because the plain defaults have 0 there
// and a reset scene 50.
void ExpectedBlock(Block& out, double centreZ) {
  // A byte no row covers keeps this filler and so would normally fail the comparison.
  std::memset(out, 0xAA, sizeof out);
  for (const Row& row : kNewSceneColumn) {
    const double value = row.at == 117 ? centreZ : row.value;
    if (row.form == 'f') {
      const float f = static_cast<float>(value);
      // Copied as bytes because many offsets, such as 21, are not aligned for a float.
      std::memcpy(out + row.at, &f, 4);
    } else if (row.form == 'i') {
      const std::int32_t i = static_cast<std::int32_t>(value);
      std::memcpy(out + row.at, &i, 4);
    } else if (row.form == 'd') {
      std::memcpy(out + row.at, &value, 8);
    } else {
      out[row.at] = static_cast<std::uint8_t>(value);
    }
  }
}

// A scene whose every default differs: materials, cloud layers, maps, block.
void Dirty(TPaysage& scene) {
  // The scene takes over these materials and the cloud layers below; SetNewLandscapeDefaults has
  // to free them.
  for (int i = 0; i < 3; ++i) {
    auto* material = new Texture;
    material->SetName("other");
    scene.materials->Add(material);
  }
  for (int i = 0; i < 2; ++i) scene.cloudLayers->Add(new CloudLayer);
  Block noise;
  // Gives neighbouring bytes different values, wrapping at 256: byte 0 is 11, byte 1 is 48 and
  // byte 7 is 270 - 256 = 14.
  for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
  scene.AtmosphereFromBytes(noise);
  // A second set of keys makes sure the maps are emptied and not merely added to.
  scene.SunColorMap.Add(VALCLR{5000, CLR{1, 2, 3}});
  scene.SkyColorMap.Add(VALCLR{2000, CLR{4, 5, 6}});
  std::strcpy(scene.sceneFileName, "/elsewhere/old.kor");
  std::strcpy(scene.outputPicturePath, "/elsewhere/old.gif");
  std::strcpy(scene.animationPath, "/elsewhere/old.mov");
}

void ExpectSingleKey(const TableDeCouleurs& map, int red, int green, int blue) {
  // Ends this helper when the count is wrong, so that map[0] is not read from an empty map.
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map[0].position, 10000);
  EXPECT_EQ(map[0].colour.r, red);
  EXPECT_EQ(map[0].colour.g, green);
  EXPECT_EQ(map[0].colour.b, blue);
}

bool WriteRock(const std::string& folder, const char* name) {
  std::filesystem::create_directories(folder + "/Materials/rocks");
  Texture rock;
  rock.SetName(name);
  // A second value besides the name, to show that the material's contents came from the file; 0.25
  // is exact as a float.
  rock.reflection.reflectivity = 0.25f;
  return SaveKindFile(folder + "/Materials/rocks/01_Default rock.mat", [&rock](TDataStream& stream) {
           return WriteMaterialFile(rock, stream, nullptr);
         }) == SaveResult::kSaved;
}

// Field by field, with and without the rock file in the program folder
// (written as "Materials", looked for as "materials").
TEST(NewLandscape, DefaultsReplaceEveryFieldOfADifferentScene) {
  TempFolder folder;
  // The pass without the file has to come first, since both passes share the folder and the file
  // stays there once written.
  for (bool rockFile : {false, true}) {
    SCOPED_TRACE(rockFile ? "with the rock file" : "without it");
    if (rockFile) {
      ASSERT_TRUE(WriteRock(folder.Path(), "Granite"));
    }
    TPaysage scene;
    Dirty(scene);
    SetNewLandscapeDefaults(scene, folder.Path());

    // Three materials went in, so a count of 1 proves that the old ones were removed before the
    // new one was added.
    ASSERT_EQ(scene.materials->Count(), 1);
    const Texture& material = *(*scene.materials)[0];
    if (rockFile) {
      EXPECT_STREQ(material.name, "Granite");
      EXPECT_FLOAT_EQ(material.reflection.reflectivity, 0.25f);
    } else {
      EXPECT_TRUE(material == Texture());
    }
    EXPECT_EQ(scene.cloudLayers->Count(), 0);
    ExpectSingleKey(scene.SunColorMap, 240, 255, 255);
    ExpectSingleKey(scene.SkyColorMap, 100, 160, 255);

    // The block equals the column but where the defaults leave a field alone
    // (current material and colour, render offsets).
    Block got, want;
    scene.AtmosphereToBytes(got);
    ExpectedBlock(want, 0);
    for (std::size_t at = 0; at < sizeof got; ++at) {
      // Two ints at 129 to 136 and two floats at 146 to 153 still hold the noise from Dirty, so
      // they are left out.
      const bool untouched = (at >= 129 && at < 137) || (at >= 146 && at < 154);
      if (!untouched) {
        EXPECT_EQ(got[at], want[at]) << "offset " << at;
      }
    }
    EXPECT_STREQ(scene.sceneFileName, "noname.kor");
    EXPECT_EQ(std::string(scene.outputPicturePath), folder.Path() + "/Pictures/noname.bmp");
    EXPECT_EQ(std::string(scene.animationPath), folder.Path() + "/Animations/noname.avi");
  }
}

TEST(NewLandscape, ADamagedRockFileLeavesTheDefaultMaterial) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("Materials/rocks"));
  // Five bytes are too few for a material, so the read fails after the file was found and opened.
  ASSERT_TRUE(WriteFileBytes(folder.File("Materials/rocks/01_Default rock.mat"), {'K', 'O', 'R', 1, 2}));
  TPaysage scene;
  Dirty(scene);
  SetNewLandscapeDefaults(scene, folder.Path());
  ASSERT_EQ(scene.materials->Count(), 1);
  EXPECT_TRUE(*(*scene.materials)[0] == Texture());
}

// The whole block is the column (the fresh scene's zeros included), centred
// at height 50; no object, no stored camera, nothing to undo, not modified.
TEST(NewLandscape, AResetSceneIsTheNewSceneCentredAtFifty) {
  TempFolder folder;
  SceneDocument document;
  Dirty(document.Scene);
  // These two are among the fields the defaults do not touch; they return to zero through the copy
  // from the fresh scene.
  document.Scene.currentMaterial = 2;
  document.Scene.renderOffsetX = 3;
  ASSERT_TRUE(document.AddObject(new Sph(0), -1, -1));
  // A selected object makes the reset clear the selection as well as the object list.
  document.SetObjectSelected(document.Scene.objects->At(0), true);
  document.Scene.storedCameras->Add(TCamera());
  document.Scene.activeStoredCamera = 4;
  document.SaveUndo(nullptr);
  // Makes sure there is something to undo, or the check after the reset would prove nothing.
  ASSERT_TRUE(document.UndoAvailable);

  ResetSceneToNew(document, folder.Path());
  TPaysage& scene = document.Scene;
  EXPECT_EQ(scene.objects->GetItemsInContainer(), 0);
  EXPECT_EQ(document.SelectedObjects->GetItemsInContainer(), 0);
  EXPECT_EQ(scene.storedCameras->Count(), 0);
  EXPECT_EQ(scene.activeStoredCamera, 0);
  EXPECT_FALSE(document.UndoAvailable);
  EXPECT_EQ(scene.modified, 0);
  Block got, want;
  scene.AtmosphereToBytes(got);
  ExpectedBlock(want, 50);
  // No offset is excepted here, unlike in the field by field test, because the reset replaces the
  // whole block.
  for (std::size_t at = 0; at < sizeof got; ++at) EXPECT_EQ(got[at], want[at]) << "offset " << at;
  EXPECT_EQ(scene.materials->Count(), 1);
  // The program-wide paths are part of the reset, and keep the lower-case spelling although no
  // such file exists in this folder.
  EXPECT_EQ(ProgramMaterialPaths().rock, folder.Path() + "/materials/rocks/01_Default rock.mat");
  EXPECT_EQ(ProgramMaterialPaths().water, folder.Path() + "/materials/liquids/01_Default water.mat");
  EXPECT_EQ(ProgramMaterialPaths().cloud, folder.Path() + "/materials/clouds/07_Cumulus.mat");
}

TEST(NewLandscape, TheGroundTheMainCameraAndTwoStoredCameras) {
  SceneDocument document;
  // An unusual layer, so that the objects' layer below can be seen to come from the active one.
  document.Scene.activeLayer = 3;
  ASSERT_TRUE(AddNewSceneObjects(document));
  TPaysage& scene = document.Scene;
  ASSERT_EQ(scene.objects->GetItemsInContainer(), 2);
  const struct {
    const char* name;
    int type;
  } objects[] = {{"Ground", 1}, {"Main camera", 19}};
  for (int i = 0; i < 2; ++i) {
    // The order matters: the ground is added first and the camera goes behind it.
    BasicObject* object = scene.objects->At(i);
    EXPECT_STREQ(object->name, objects[i].name);
    EXPECT_EQ(object->type, objects[i].type);
    EXPECT_EQ(object->GetLayer(), 3u);
  }
  EXPECT_EQ(static_cast<TObject3D*>(scene.objects->At(0))->GetTexture(), 0u);

  // The main camera's focal is never set by AddNewSceneObjects, so 17.5 is what a TCamera starts
  // with; the top camera's 25 is set there.
  const struct {
    const char* name;
    VECTEUR centre, angles;
    float focal;
  } cameras[] = {{"Main camera", {120, -80, 30}, {90, 0, 225}, 17.5f}, {"Top camera", {0, 0, 500}, {180, 0, 180}, 25}};
  ASSERT_EQ(scene.storedCameras->Count(), 2);
  EXPECT_EQ(scene.activeStoredCamera, 0);
  for (int i = 0; i < 2; ++i) {
    TCamera& camera = (*scene.storedCameras)[i];
    SCOPED_TRACE(cameras[i].name);
    EXPECT_STREQ(camera.name, cameras[i].name);
    const VECTEUR c = camera.GetCenter();
    EXPECT_NEAR(c.x, cameras[i].centre.x, 1e-4);
    EXPECT_NEAR(c.y, cameras[i].centre.y, 1e-4);
    EXPECT_NEAR(c.z, cameras[i].centre.z, 1e-4);
    // Compared as the matrices the angles build, which is what a view sees.
    Matrix want;
    // Builds the expected matrix directly from the three angles, so the cameras' turning is
    // checked against a separate calculation.
    BuildRotationMatrix(want, static_cast<float>(cameras[i].angles.x), static_cast<float>(cameras[i].angles.y),
                        static_cast<float>(cameras[i].angles.z));
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(camera.forward.m[r][k], want.m[r][k], 1e-5) << r << k;
    EXPECT_FLOAT_EQ(camera.focal, cameras[i].focal);
  }
  EXPECT_EQ(MainViewCaption(scene), "Main camera view");
}

TEST(NewLandscape, WithoutAnActiveLayerNothingIsAdded) {
  RecordingUi ui;
  SceneDocument document;
  // Stands for no active layer, so the very first AddObject is refused.
  document.Scene.activeLayer = -1;
  EXPECT_FALSE(AddNewSceneObjects(document));
  EXPECT_EQ(document.Scene.objects->GetItemsInContainer(), 0);
  EXPECT_EQ(document.Scene.storedCameras->Count(), 0);
  // One message and not two: the function returns after the ground is refused and never tries the
  // camera.
  EXPECT_EQ(ui.Boxes().size(), 1u);
}

// An active index outside the stored cameras (files set it) names the main camera.
TEST(NewLandscape, TheMainViewIsNamedAfterTheActiveStoredCamera) {
  TPaysage scene;
  // With no stored camera even index 0 is outside the list.
  EXPECT_EQ(MainViewCaption(scene), "Main camera view");
  // The second name is 23 characters long, and the caption must show it uncut.
  for (const char* name : {"North", "A name of exactly 23 ch"}) {
    TCamera camera;
    camera.SetName(name);
    scene.storedCameras->Add(camera);
  }
  // Index 2 equals the count and is the first one past the end; the negative and the huge index
  // must not be used to read the list.
  const struct {
    int active;
    const char* caption;
  } cases[] = {{0, "North view"}, {1, "A name of exactly 23 ch view"}, {2, "Main camera view"},
               {-1, "Main camera view"}, {1000000, "Main camera view"}};
  for (auto c : cases) {
    scene.activeStoredCamera = c.active;
    EXPECT_EQ(MainViewCaption(scene), c.caption) << c.active;
  }
}

}  // namespace
