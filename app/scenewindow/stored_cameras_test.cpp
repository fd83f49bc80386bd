/*
 * Runs the stored-camera functions on a small document that has one scene camera, two directional
 * lights and two stored cameras, and checks the stored list, the active index, the lights and the
 * modified flag afterwards. The functions change the scene they are given, so each test builds its
 * own document. Questions to the user go to a RecordingUi, which gives the answer set beforehand
 * and keeps the boxes for checking. Table rows share one document where the effect should add up,
 * as in storing, and get a fresh one where it should not, as in both deletions.
 */
#include "app/scenewindow/stored_cameras.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"

namespace {

// The length is bounded by the array, so a name that fills it without a terminating zero is not
// read past its end.
std::string Name(const TCamera& c) { return std::string(c.name, strnlen(c.name, sizeof c.name)); }

// A camera in layer 3 at (1, 2, 3), two directional lights (the first
// follows the camera), stored cameras "North" at (100, 0, 10) and "South"
// at (0, -50, 20).
struct CameraDocument : SceneDocument {
  TCamera* camera = new TCamera(nullptr);
  TDirectionLight* following = new TDirectionLight;
  TDirectionLight* still = new TDirectionLight;
  CameraDocument() {
    Scene.activeLayer = 3;
    camera->center = {1, 2, 3};
    following->pointsAtCamera = 1;
    following->center = {10, 10, 10};
    still->pointsAtCamera = 0;
    still->center = {-5, -5, -5};
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (BasicObject* o : {static_cast<BasicObject*>(camera), static_cast<BasicObject*>(following),
                           static_cast<BasicObject*>(still)})
      EXPECT_TRUE(AddObject(o, -1, -1));
    // Storing copies the scene camera, so this has to come after the camera was added to the
    // scene.
    Store("North", {100, 0, 10});
    Store("South", {0, -50, 20});
    // Cleared last, so a test that finds 1 knows its own call set it.
    Scene.modified = 0;
  }
  // Moves the scene camera to the wanted place just for the copy and then puts it back, so the
  // camera still stands at (1, 2, 3) when the constructor ends.
  void Store(const char* name, VECTEUR at) {
    const VECTEUR kept = camera->center;
    camera->center = at;
    EXPECT_TRUE(StoreSceneCamera(Scene, name));
    camera->center = kept;
  }
  TCamera& StoredAt(int k) { return (*Scene.storedCameras)[k]; }
  int StoredCount() { return Scene.storedCameras->GetItemsInContainer(); }
};

void ExpectAt(const VECTEUR& v, VECTEUR want, const char* what) {
  EXPECT_FLOAT_EQ(v.x, want.x) << what;
  EXPECT_FLOAT_EQ(v.y, want.y) << what;
  EXPECT_FLOAT_EQ(v.z, want.z) << what;
}

TEST(StoredCameras, StoringNamesAndCounts) {
  CameraDocument doc;
  EXPECT_EQ(doc.StoredCount(), 2);
  EXPECT_EQ(doc.Scene.nameCounters[BasicObject::TypeCamera], 2);
  // The two cameras stored by the constructor brought the counter to 2, and the proposal is one
  // more.
  EXPECT_EQ(ProposedCameraName(doc.Scene), "Camera 3");
  struct Case {
    const char* typed;
    int count;       // stored cameras afterwards
    int index;       // where the camera went
    const char* name;
  } cases[] = {
      {"North", 2, 0, "North"},             // exact name: over it
      {"Nort", 3, 2, "Nort"},               // only a beginning: new
      {"north", 4, 3, "north"},             // case counts
      {"A name of thirty characters..", 5, 4, "A name of thirty charac"},  // cut to 23
  };
  // The rows build on each other: each stores into the list the row before left, so the count goes
  // 2, 3, 4, 5 and a new camera lands at the index that was the count before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    doc.camera->center = {7, 8, 9};
    EXPECT_TRUE(StoreSceneCamera(doc.Scene, c.typed));
    ASSERT_EQ(doc.StoredCount(), c.count);
    EXPECT_EQ(Name(doc.StoredAt(c.index)), c.name);
    ExpectAt(doc.StoredAt(c.index).center, {7, 8, 9}, "stored");
  }
  // Three of the four rows made a new camera, 2 + 3 = 5; storing over "North" did not count.
  EXPECT_EQ(doc.Scene.nameCounters[BasicObject::TypeCamera], 5);
  // Storing does not make a camera the active one: the index is still 0 although the last one went
  // to index 4.
  EXPECT_EQ(doc.Scene.activeStoredCamera, 0);

  SceneDocument empty;
  EXPECT_EQ(ProposedCameraName(empty.Scene), "Camera 1");
  EXPECT_FALSE(StoreSceneCamera(empty.Scene, "Camera 1"));
  // A scene that never stored a camera may have no list at all, which counts as zero here.
  EXPECT_EQ(empty.Scene.storedCameras ? empty.Scene.storedCameras->GetItemsInContainer() : 0, 0);
}

TEST(StoredCameras, ActivationWritesBackThenSwitchesAndMovesFollowingLights) {
  CameraDocument doc;
  doc.SetObjectSelected(doc.following, true);  // followed even when selected
  // With no active camera the first activation has nothing to write back to. Left at 0, it would
  // put the camera's (1, 2, 3) into "North", and the check for (100, 0, 10) further down would
  // fail.
  doc.Scene.activeStoredCamera = -1;
  const std::uint32_t layerBits = doc.camera->flags & BasicObject::kLayerMask;
  // Layer 5 differs from the scene camera's layer 3, so the layer check below would notice if the
  // stored layer were taken over.
  doc.StoredAt(1).flags = (doc.StoredAt(1).flags & ~BasicObject::kLayerMask) | (5u << BasicObject::kLayerShift);

  RecordingUi ui;
  // Ctrl+Numpad1: stored camera 1.
  EXPECT_TRUE(ActivateStoredCamera(doc, 10224));
  EXPECT_EQ(doc.Scene.activeStoredCamera, 1);
  ExpectAt(doc.camera->center, {0, -50, 20}, "camera");
  // The light moves by the camera's own shift: from (1, 2, 3) to (0, -50, 20) is (-1, -52, +17),
  // which takes the light from (10, 10, 10) to (9, -42, 27).
  ExpectAt(doc.following->center, {10 - 1, 10 - 52, 10 + 17}, "following light");
  ExpectAt(doc.still->center, {-5, -5, -5}, "still light");
  EXPECT_EQ(doc.camera->flags & BasicObject::kLayerMask, layerBits);
  EXPECT_FALSE(doc.camera->IsSelected());
  EXPECT_EQ(Name(*doc.camera), "South");
  EXPECT_EQ(doc.Scene.modified, 1);

  // Moved, then stored camera 0: the move goes back into 1 first.
  doc.camera->center = {4, 4, 4};
  EXPECT_TRUE(ActivateStoredCamera(doc, 10124));
  ExpectAt(doc.StoredAt(1).center, {4, 4, 4}, "written back");
  ExpectAt(doc.camera->center, {100, 0, 10}, "camera");
  EXPECT_TRUE(ActivateStoredCamera(doc, 10224));
  ExpectAt(doc.camera->center, {4, 4, 4}, "moved camera back");

  // An index past the list: only the write-back.
  doc.camera->center = {6, 6, 6};
  doc.Scene.modified = 0;
  // Id 10924 gives k = (10924 - 10124) / 100 = 8, while the list holds two cameras.
  EXPECT_FALSE(ActivateStoredCamera(doc, 10924));
  ExpectAt(doc.StoredAt(1).center, {6, 6, 6}, "written back");
  ExpectAt(doc.camera->center, {6, 6, 6}, "camera stays");
  EXPECT_EQ(doc.Scene.activeStoredCamera, 1);
  // The write-back alone does not mark the scene as modified.
  EXPECT_EQ(doc.Scene.modified, 0);
}

TEST(StoredCameras, WithoutASceneCameraNothingChanges) {
  CameraDocument doc;
  // Removing takes the camera out of the document without destroying it, so the test deletes it
  // itself.
  doc.RemoveObject(doc.camera);
  delete doc.camera;
  const VECTEUR north = doc.StoredAt(0).center;
  EXPECT_FALSE(ActivateStoredCamera(doc, 10224));
  ExpectAt(doc.StoredAt(0).center, north, "stored 0");
  EXPECT_EQ(doc.Scene.activeStoredCamera, 0);
  ExpectAt(doc.following->center, {10, 10, 10}, "light");
}

TEST(StoredCameras, DeletionAsksKeepsTheLastAndFollowsTheActiveIndex) {
  // Every row starts from North 0, South 1, Centre 2, with active as the index before the call and
  // activeAfter the one expected after it.
  struct Case {
    const char* name;
    int answer;
    int active, activeAfter;
    int countAfter;
  } cases[] = {
      {"North", kIdYes, 1, 0, 2},   // below the active one: it moves down
      {"North", kIdYes, 0, -1, 2},  // the active one: none current
      {"Centre", kIdYes, 0, 0, 2},  // after the active one
      {"Centre", kIdNo, 0, 0, 3},
      {"Nowhere", kIdYes, 0, 0, 3},  // no such name: no question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.answer));
    CameraDocument doc;
    doc.Store("Centre", {0, 0, 0});
    doc.Scene.activeStoredCamera = c.active;
    RecordingUi ui;
    ui.Answer(c.answer);
    // Three cameras are stored at first, so a count of 2 afterwards also means the call must
    // answer true.
    EXPECT_EQ(DeleteStoredCamera(doc.Scene, c.name), c.countAfter == 2);
    EXPECT_EQ(doc.StoredCount(), c.countAfter);
    EXPECT_EQ(doc.Scene.activeStoredCamera, c.activeAfter);
    if (std::string(c.name) != "Nowhere") {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, std::string("Are you sure you want to delete camera ") + c.name + "?");
    } else {
      EXPECT_TRUE(ui.Boxes().empty());
    }
  }
  CameraDocument doc;
  RecordingUi ui;
  ui.Answer(kIdYes);
  EXPECT_TRUE(DeleteStoredCamera(doc.Scene, "South"));
  EXPECT_FALSE(DeleteStoredCamera(doc.Scene, "North"));  // the last one stays
  EXPECT_EQ(doc.StoredCount(), 1);
  // Still one box, from deleting "South": the last camera is refused before any question is asked.
  EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST(StoredCameras, KeyDeletionByHitCode) {
  constexpr int kKeys = 4;
  // With four keys the codes 17 to 20 name keys 0 to 3. 16 gives -1, 21 gives 4 and 0 gives -17,
  // all outside the path.
  struct Case {
    int hitCode;
    int deletedIndex;  // -1: none
  } cases[] = {{16, -1}, {17, 0}, {17 + kKeys - 1, kKeys - 1}, {17 + kKeys, -1}, {0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hitCode);
    CameraDocument doc;
    // Key k stands at x = k: which key went shows whatever times the rest take.
    std::vector<double> xs;
    for (int k = 0; k < kKeys; ++k) {
      doc.camera->positionKeys.SetValue(static_cast<float>(k * 10), TPositionFrame(VECTEUR{double(k), 0, 0}));
      xs.push_back(k);
    }
    doc.SelectOnly(doc.camera);
    // Cleared so that a true value below can come from this call alone.
    doc.UndoAvailable = false;
    EXPECT_EQ(DeleteCameraKeyframe(doc, c.hitCode), c.deletedIndex >= 0);
    if (c.deletedIndex >= 0) xs.erase(xs.begin() + c.deletedIndex);
    std::vector<double> left;
    for (const auto& key : doc.camera->positionKeys.Keys()) left.push_back(key.value.position.x);
    EXPECT_EQ(left, xs);
    EXPECT_EQ(doc.UndoAvailable, c.deletedIndex >= 0);
    EXPECT_EQ(doc.Scene.modified, c.deletedIndex >= 0 ? 1 : 0);
  }
  // Another object selected first: nothing.
  CameraDocument doc;
  doc.camera->positionKeys.SetValue(0, TPositionFrame{});
  doc.camera->positionKeys.SetValue(5, TPositionFrame{});
  // The camera is selected too, but second. Code 17 would name its key 0, so the refusal can come
  // from the selection order alone.
  doc.SelectOnly(doc.following);
  doc.SetObjectSelected(doc.camera, true);
  EXPECT_FALSE(DeleteCameraKeyframe(doc, 17));
  EXPECT_EQ(doc.camera->positionKeys.GetKeyCount(), 2);
}

}  // namespace
