// The scene body: a round trip of every section, the older files that end
// early, the stored form's own rules, and reads that fail changing nothing.
#include "app/scene/scene_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/render/crafted_render_records.h"
#include "app/render/last_render_state.h"
#include "app/scene/object_records.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/scene_fixture.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using namespace element_test;
using namespace scene_test;

Bytes BodyOf(TPaysage& scene) {
  return Written([](TPaysage& s, TDataStream& stream) { return WriteSceneBody(s, stream, 25); }, scene);
}

bool ReadBody(TPaysage& scene, const Bytes& bytes) {
  return ReadFrom([](TPaysage& s, TDataStream& stream) { return ReadSceneBody(s, stream, 25); }, scene, bytes);
}

class SceneBody : public ::testing::Test {
 protected:
  SceneBody() : environment_(EngineEnvironment()), state_(CurrentLastRenderState()) {}
  ~SceneBody() override {
    EngineEnvironment() = environment_;
    CurrentLastRenderState() = state_;
  }
  ProgramFolderFixture home;

 private:
  TEnvironment environment_;
  LastRenderState state_;
};

TEST_F(SceneBody, EverySectionReadsBack) {
  TPaysage scene;
  FillScene(scene);
  EngineEnvironment().OutputWidth = 333;
  EngineEnvironment().OutputHeight = 222;
  EngineEnvironment().UseBoundingVolumeHierarchy = 1;
  CurrentLastRenderState().stopRow = 42;
  CurrentLastRenderState().quality.motionBlur = 1;
  const Bytes bytes = BodyOf(scene);

  EngineEnvironment().OutputWidth = 1;
  EngineEnvironment().UseBoundingVolumeHierarchy = 0;
  CurrentLastRenderState() = LastRenderState();
  TPaysage back;
  ASSERT_TRUE(ReadBody(back, bytes));
  EXPECT_EQ(BodyOf(back), bytes);
  ASSERT_EQ(back.objects->Count(), 2);
  EXPECT_STREQ((*back.objects)[1]->name, "Moon");
  EXPECT_EQ(back.materials->Count(), 2);
  EXPECT_EQ(back.cloudLayers->Count(), 1);
  EXPECT_EQ(back.AltitudeFogFalloff, -0.5f);
  EXPECT_EQ(back.activeLayer, 3);
  EXPECT_EQ(back.GetLayerStatus(5), TPaysage::kLayerLocked);
  ASSERT_EQ(back.storedCameras->Count(), 1);
  EXPECT_EQ((*back.storedCameras)[0].vehicle, TCamera::Helicopter);
  EXPECT_EQ(EngineEnvironment().OutputWidth, 333);
  EXPECT_EQ(EngineEnvironment().UseBoundingVolumeHierarchy, 1);
  EXPECT_EQ(CurrentLastRenderState().stopRow, 42);
  EXPECT_EQ(CurrentLastRenderState().quality.motionBlur, 1);
  EXPECT_STREQ(back.animationPath, "Animations\\valley.avi");
}

// A render record that no stopped render of its picture could leave reads
// as not resumable, every other field as stored; sound ones stay resumable.
TEST_F(SceneBody, ARenderRecordNoStopCouldLeaveIsNotResumable) {
  using namespace crafted_records;
  TPaysage scene;
  auto readBack = [&](const LastRenderState& record) {
    CurrentLastRenderState() = record;
    const Bytes bytes = BodyOf(scene);
    CurrentLastRenderState() = LastRenderState();
    TPaysage back;
    EXPECT_TRUE(ReadBody(back, bytes));
    return CurrentLastRenderState();
  };
  for (const bool onDisk : {false, true}) EXPECT_EQ(readBack(SoundStop(onDisk)), SoundStop(onDisk)) << onDisk;
  for (const Crafted& c : CraftedRecords()) {
    SCOPED_TRACE(c.what);
    LastRenderState record = SoundStop(c.onDisk);
    c.change(record);
    LastRenderState read = readBack(record);
    EXPECT_EQ(read.resumable, 0);
    read.resumable = 1;
    EXPECT_EQ(read, record);
  }
}

// Where the body's fields stand, counted from its end: the tail after the
// active camera index is 1 + 200 + 4 + 1 + 16 + 1 + 1 + 1 + (8) + 1 + 342 +
// 1 + 1 + 21 + 260 + 1 bytes.
std::size_t TailSize(bool freeSize) { return 1 + 200 + 4 + 1 + 16 + 1 + 1 + 1 + (freeSize ? 8 : 0) + 1 + 342 + 1 + 1 + 21 + 260 + 1; }

TEST_F(SceneBody, OlderFilesEndEarlyAndKeepWhatTheyDoNotReach) {
  TPaysage scene;
  FillScene(scene);
  const Bytes full = BodyOf(scene);
  const std::size_t tail = TailSize(true);
  struct Case {
    const char* title;
    std::size_t cut;  // bytes of the tail kept before the closing '.'
    bool countersRead, renderStateRead, defaultNames;
  };
  const Case cases[] = {
      {"after the active camera", 0, false, false, false},
      {"after the counters", 1 + 221, true, false, false},
      {"after the render state", 1 + 221 + 2 + 1 + 8 + 1 + 342, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Bytes bytes(full.begin(), full.end() - static_cast<std::ptrdiff_t>(tail) + static_cast<std::ptrdiff_t>(c.cut));
    bytes.push_back('.');
    TPaysage back;
    back.nameCounters[3] = 99;
    back.aspectPreset = 5;
    std::strcpy(back.animationPath, "kept.avi");
    CurrentLastRenderState().stopRow = 7;
    ASSERT_TRUE(ReadBody(back, bytes));
    EXPECT_EQ(back.nameCounters[3], c.countersRead ? 7 : 99);
    EXPECT_EQ(back.aspectPreset, c.countersRead ? 21 : 5);
    EXPECT_EQ(CurrentLastRenderState().stopRow, c.renderStateRead ? 0 : 7);
    if (c.defaultNames) {
      EXPECT_EQ(std::string(back.animationPath), home.Folder().Path() + "/Animations/valley.avi");
      EXPECT_EQ(std::string(back.outputPicturePath), home.Folder().Path() + "/Pictures/valley.jpg");
    } else {
      EXPECT_STREQ(back.animationPath, "kept.avi");
    }
  }
}

TEST_F(SceneBody, TheStoredFormsOwnRules) {
  TPaysage scene;
  FillScene(scene);
  // The free picture size takes 8 bytes with preset 21, none otherwise.
  const std::size_t with21 = BodyOf(scene).size();
  scene.aspectPreset = 20;
  EXPECT_EQ(with21 - BodyOf(scene).size(), 8u);
  scene.aspectPreset = 21;

  // The fog thickness is stored three times over, at offset 45 of the
  // atmosphere block, which ends before the three colour maps.
  const Bytes bytes = BodyOf(scene);
  Bytes maps;
  for (const TableDeCouleurs* map : {&scene.SunColorMap, &scene.SkyColorMap, &scene.thirdColourMap}) {
    const Bytes one = Written([](const TableDeCouleurs& m, TDataStream& s) { return WriteColorMap(m, s); }, *map);
    maps.insert(maps.end(), one.begin(), one.end());
  }
  const auto found = std::search(bytes.begin(), bytes.end(), maps.begin(), maps.end());
  ASSERT_NE(found, bytes.end());
  const std::size_t atmosphereAt = static_cast<std::size_t>(found - bytes.begin()) - TPaysage::kAtmosphereSize;
  float stored;
  std::memcpy(&stored, &bytes[atmosphereAt + 45], 4);
  EXPECT_EQ(stored, -1.5f);
  EXPECT_EQ(scene.AltitudeFogFalloff, -0.5f);
}

TEST_F(SceneBody, MaterialNumbersAndLayersAreMadeConsistent) {
  TPaysage scene;
  for (const auto& [layer, material] : {std::pair{2u, 7u}, {0u, 1u}, {3u, 2u}}) AddSphere(scene, layer, material, "S");
  for (int i = 0; i < 3; ++i) scene.materials->Add(new Texture());
  TPaysage back;
  ASSERT_TRUE(ReadBody(back, BodyOf(scene)));
  ASSERT_EQ(back.objects->Count(), 3);
  const unsigned layers[] = {2, 2, 3};
  const unsigned materials[] = {2, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*back.objects)[i]->OwnLayer(), layers[i]) << i;
    EXPECT_EQ(dynamic_cast<TObject3D*>((*back.objects)[i])->material, materials[i]) << i;
  }
  const std::int32_t starts[] = {0, 0, 0, 2, 3, 3, 3, 3, 3};
  for (int l = 0; l <= 8; ++l) EXPECT_EQ(back.layerStart[l], starts[l]) << l;

  // Objects and no material at all: a default material is added for them.
  TPaysage bare;
  AddSphere(bare, 0, 4, "S");
  TPaysage read;
  ASSERT_TRUE(ReadBody(read, BodyOf(bare)));
  EXPECT_EQ(read.materials->Count(), 1);
  EXPECT_EQ(dynamic_cast<TObject3D*>((*read.objects)[0])->material, 0);
}

TEST_F(SceneBody, EveryTruncatedPrefixFailsAndChangesNothing) {
  TPaysage scene;
  FillScene(scene);
  const Bytes bytes = BodyOf(scene);
  TPaysage target;
  AddSphere(target, 1, 0, "Old");
  target.materials->Add(new Texture());
  CurrentLastRenderState().stopRow = 5;
  const Bytes before = BodyOf(target);
  // Every prefix up to the last complete section's end fails; those that
  // stop on a section mark read as older files.
  for (std::size_t length = 0; length + 1 < bytes.size(); ++length) {
    ASSERT_FALSE(ReadBody(target, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))))
        << length;
    ASSERT_EQ(BodyOf(target), before) << length;
  }
}

TEST_F(SceneBody, DamagedCountsMarksAndCamerasFail) {
  TPaysage scene;
  FillScene(scene);
  const Bytes bytes = BodyOf(scene);
  TPaysage target;
  const Bytes before = BodyOf(target);
  auto put32 = [](Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  const std::size_t objectCountAt = 9 * 4 + 8 * 4 + 4;
  for (const std::uint32_t count : {3u, 1000000u, 0x80000000u}) {
    EXPECT_FALSE(ReadBody(target, put32(bytes, objectCountAt, count))) << count;
    EXPECT_EQ(BodyOf(target), before);
  }
  Bytes badMark = bytes;
  badMark[bytes.size() - TailSize(true)] = ';';
  EXPECT_FALSE(ReadBody(target, badMark));
  EXPECT_EQ(BodyOf(target), before);

  // A stored camera that is another kind of object.
  TPaysage withSphereCamera;
  FillScene(withSphereCamera);
  const Bytes good = BodyOf(withSphereCamera);
  const Bytes cameraRecord = Written(
      [](TCamera& c, TDataStream& s) { return WriteObject(&c, s, 25); }, (*withSphereCamera.storedCameras)[0]);
  Sph sphere;
  const Bytes sphereRecord = Written([](Sph& o, TDataStream& s) { return WriteObject(&o, s, 25); }, sphere);
  const auto at = std::search(good.begin(), good.end(), cameraRecord.begin(), cameraRecord.end());
  ASSERT_NE(at, good.end());
  Bytes swapped(good.begin(), at);
  swapped.insert(swapped.end(), sphereRecord.begin(), sphereRecord.end());
  swapped.insert(swapped.end(), at + static_cast<std::ptrdiff_t>(cameraRecord.size()), good.end());
  EXPECT_FALSE(ReadBody(target, swapped));
  EXPECT_EQ(BodyOf(target), before);
}

}  // namespace
