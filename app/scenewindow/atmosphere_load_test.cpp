#include "app/scenewindow/atmosphere_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"

namespace {

// An atmosphere file with its own fog and, when asked, a sun standing at
// offset from the stored camera's place (0, 0, 49.55).
std::string WriteAtmosphere(const TempFolder& folder, const char* name, float fog, const VECTEUR* offset) {
  TPaysage scene;
  scene.FogDensity = fog;
  scene.cloudLayers->Add(new CloudLayer);
  TDirectionLight sun;
  if (offset) {
    TDrawInfo info;
    info.scene = &scene;
    sun.MoveTo(static_cast<float>(offset->x), static_cast<float>(offset->y),
               static_cast<float>(49.55 + offset->z), &info);
  }
  const std::string path = folder.File(name);
  const TDib24 preview(20, 10);
  EXPECT_EQ(SaveKindFile(path,
                         [&](TDataStream& stream) {
                           return WriteAtmosphereFile(scene, offset ? &sun : nullptr, stream, preview, nullptr, nullptr);
                         }),
            SaveResult::kSaved);
  return path;
}

TCamera* AddCamera(SceneDocument& document, VECTEUR at, float heading) {
  TDrawInfo info;
  info.scene = &document.Scene;
  auto* camera = new TCamera;
  camera->MoveTo(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z), &info);
  camera->Rotate(90, 0, heading, &info, true);
  EXPECT_TRUE(document.AddObject(camera, -1, -1));
  return camera;
}

BasicObject* AddOldSun(SceneDocument& document) {
  auto* sun = new TDirectionLight;
  sun->SetName("Old sun");
  EXPECT_TRUE(document.AddObject(sun, -1, 0));
  return sun;
}

// Wherever the camera stands and whatever its heading h, the loaded sun's
// offset from it is the file's offset from (0, 0, 49.55) turned about the
// vertical by h - 225 degrees (closed form), its distance and height kept.
TEST(LoadAtmosphere, TheSunStandsToTheCameraAsItStoodToTheStoredOne) {
  RecordingUi ui;
  TempFolder folder;
  const VECTEUR stored{300, -120, 80};
  const std::string path = WriteAtmosphere(folder, "sunny.atm", 0.002f, &stored);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> place(-500, 500), heading(-180, 540);
  for (int i = 0; i < 24; ++i) {
    const VECTEUR at{place(rng), place(rng), std::abs(place(rng)) + 5};
    const double h = i == 0 ? 225 : heading(rng);
    SCOPED_TRACE(testing::Message() << "camera (" << at.x << ", " << at.y << ", " << at.z << ") heading " << h);
    SceneDocument document;
    BasicObject* oldSun = AddOldSun(document);
    AddCamera(document, at, static_cast<float>(h));
    ASSERT_TRUE(LoadAtmosphere(document, path));
    EXPECT_EQ(document.Scene.objects->Find(oldSun), -1);
    BasicObject* sun = FindSceneSun(document.Scene);
    ASSERT_TRUE(sun);
    const VECTEUR got = sun->GetCenter() - at;
    const double turn = (h - 225) * M_PI / 180;
    const VECTEUR want{stored.x * std::cos(turn) - stored.y * std::sin(turn),
                       stored.x * std::sin(turn) + stored.y * std::cos(turn), stored.z};
    EXPECT_NEAR(got.x, want.x, 1e-2);
    EXPECT_NEAR(got.y, want.y, 1e-2);
    EXPECT_NEAR(got.z, want.z, 1e-2);
    EXPECT_FLOAT_EQ(document.Scene.FogDensity, 0.002f);
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

// Undo brings back the old sun (a copy standing where it stood) and the
// old atmosphere; without a sun before, the snapshot holds no object.
TEST(LoadAtmosphere, UndoBringsBackTheOldSunAndAtmosphere) {
  RecordingUi ui;
  TempFolder folder;
  const VECTEUR stored{10, 20, 30};
  const std::string path = WriteAtmosphere(folder, "a.atm", 0.003f, &stored);
  for (bool withSun : {true, false}) {
    SCOPED_TRACE(withSun ? "with a sun" : "without one");
    SceneDocument document;
    document.Scene.FogDensity = 0.0005f;
    if (withSun) AddOldSun(document);
    AddCamera(document, {1, 2, 3}, 225);
    ASSERT_TRUE(LoadAtmosphere(document, path));
    EXPECT_EQ(document.Scene.cloudLayers->Count(), 1);
    EXPECT_STREQ(FindSceneSun(document.Scene)->name, "Directional light");
    EXPECT_EQ(document.UndoCopies ? document.UndoCopies->GetItemsInContainer() : 0, withSun ? 1 : 0);
    ASSERT_TRUE(document.UndoAvailable);
    document.RestoreUndo();
    EXPECT_FLOAT_EQ(document.Scene.FogDensity, 0.0005f);
    EXPECT_EQ(document.Scene.cloudLayers->Count(), 0);
    BasicObject* sun = FindSceneSun(document.Scene);
    if (withSun) {
      ASSERT_TRUE(sun);
      EXPECT_STREQ(sun->name, "Old sun");
    } else {
      EXPECT_FALSE(sun);
    }
  }
}

// A selected old sun is deselected before it is freed (no drawing thread
// here: it goes at once), and nothing stays selected.
TEST(LoadAtmosphere, ASelectedOldSunIsDeselectedBeforeItGoes) {
  RecordingUi ui;
  TempFolder folder;
  const VECTEUR stored{5, 5, 5};
  const std::string path = WriteAtmosphere(folder, "s.atm", 0.001f, &stored);
  SceneDocument document;
  BasicObject* oldSun = AddOldSun(document);
  TCamera* camera = AddCamera(document, {0, 0, 10}, 225);
  document.SelectOnly(oldSun);
  document.SetObjectSelected(camera, true);
  ASSERT_TRUE(LoadAtmosphere(document, path));
  EXPECT_EQ(document.SelectedObjects->GetItemsInContainer(), 0);
  EXPECT_FALSE(camera->IsSelected());
  EXPECT_EQ(document.Scene.objects->GetItemsInContainer(), 2);
}

// A file that is missing, not an atmosphere or cut short: 50100 with the
// path, stop icon, and the scene, its undo and its flag as they were.
TEST(LoadAtmosphere, AFileThatDoesNotReadChangesNothing) {
  TempFolder folder;
  const VECTEUR stored{1, 1, 1};
  const std::string whole = WriteAtmosphere(folder, "whole.atm", 0.004f, &stored);
  std::vector<std::uint8_t> bytes = ReadFileBytes(whole);
  bytes.resize(bytes.size() - 7);
  ASSERT_TRUE(WriteFileBytes(folder.File("short.atm"), bytes));
  ASSERT_TRUE(WriteFileBytes(folder.File("other.atm"), {'n', 'o', 't', ' ', 'a', 't', 'm'}));
  for (const char* name : {"missing.atm", "short.atm", "other.atm"}) {
    SCOPED_TRACE(name);
    RecordingUi ui;
    SceneDocument document;
    document.Scene.FogDensity = 0.0005f;
    BasicObject* sun = AddOldSun(document);
    AddCamera(document, {0, 0, 10}, 100);
    document.Scene.modified = 0;
    document.UndoAvailable = false;
    const std::string path = folder.File(name);
    EXPECT_FALSE(LoadAtmosphere(document, path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to read file " + path + ".");
    EXPECT_EQ(ui.Boxes()[0].flags & kMbIconMask, unsigned{kMbIconError});
    EXPECT_EQ(FindSceneSun(document.Scene), sun);
    EXPECT_EQ(document.Scene.objects->GetItemsInContainer(), 2);
    EXPECT_FLOAT_EQ(document.Scene.FogDensity, 0.0005f);
    EXPECT_FALSE(document.UndoAvailable);
    EXPECT_EQ(document.Scene.modified, 0);
  }
}

}  // namespace
