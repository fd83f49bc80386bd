/*
 * Runs SaveAtmosphere without dialogs or a real render and checks the file it writes and the state
 * it leaves behind. The fixture builds a temporary program folder and puts the global settings
 * back; SkyDocument supplies the scene, Calls binds a fixed path and a FakeRender to the
 * callbacks, and RecordingUi answers the message boxes from answers queued beforehand. ReadBack
 * then opens the written file independently of the document. The tests cover the round trip
 * through LoadAtmosphere, the preview scene as the render sees it, the other outcomes, a failed
 * write and a cancelled dialog.
 */
#include "app/scenewindow/atmosphere_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/file_size_limit.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

namespace fs = std::filesystem;

// A program folder whose preview object is a small sphere of two materials
// of its own; the engine settings and the last render's record put back.
class AtmosphereSave : public testing::Test {
 protected:
  // The settings, the last render's record and the program folder are globals, so they are saved
  // before anything here changes them and TearDown puts them back for the next test.
  void SetUp() override {
    savedEnv_ = EngineEnvironment();
    savedLast_ = CurrentLastRenderState();
    EngineEnvironment().pointsAtCamera = 0;  // a read sun would aim at the camera
    savedFolder_ = GetCheminInEngine();
    SetCheminInEngine(folder_.Path());
    fs::create_directories(folder_.File("Environment"));
    TPaysage owner;
    for (float scale : {3.0f, 4.0f}) {
      auto* t = new Texture;
      t->scale = scale;
      owner.materials->Add(t);
    }
    // The sphere uses material 1, the one of scale 4, so the file tells whether just the used
    // material travels with the object: a reader gets a single material, now at index 0.
    Sph ball(1);
    ASSERT_EQ(SaveKindFile(folder_.File(kAtmospherePreviewFile),
                           [&](TDataStream& s) { return WriteObjectFile(owner, ball, s, nullptr); }),
              SaveResult::kSaved);
  }
  void TearDown() override {
    EngineEnvironment() = savedEnv_;
    CurrentLastRenderState() = savedLast_;
    SetCheminInEngine(savedFolder_);
  }
  TEnvironment savedEnv_;
  LastRenderState savedLast_;
  std::string savedFolder_;
  TempFolder folder_;
};

// Two materials, a sphere, a camera at at with heading h, and a sun.
struct SkyDocument : SceneDocument {
  TCamera* camera = nullptr;
  TDirectionLight* sun = nullptr;
  SkyDocument(VECTEUR at, float h, bool withCamera = true, bool withSun = true) {
    for (float scale : {10.0f, 20.0f}) {
      auto* t = new Texture;
      t->scale = scale;
      Scene.materials->Add(t);
    }
    TDrawInfo info;
    info.scene = &Scene;
    EXPECT_TRUE(AddObject(new Sph(0), -1, -1));
    if (withCamera) {
      camera = new TCamera;
      camera->MoveTo(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z), &info);
      camera->Rotate(90, 0, h, &info, true);
      EXPECT_TRUE(AddObject(camera, -1, -1));
    }
    if (withSun) {
      sun = new TDirectionLight;
      sun->pointsAtCamera = 0;
      sun->MoveTo(-400, 900, 700, &info);
      sun->Rotate(35, 10, 140, &info, true);
      EXPECT_TRUE(AddObject(sun, -1, -1));
    }
    Scene.modified = 0;
  }
};

// The render a pilot would give in the display's block, which has a row and
// a column more than its picture: rows 0..49 red, the rest blue (the stored
// preview is an 8-bit GIF of a fixed palette: flat colours come back close).
struct FakeRender {
  DisplayPicture display;
  int result = 1;
  int calls = 0;
  std::function<void()> during;
  int operator()() {
    ++calls;
    // Runs while the preview scene and the render settings are in place, before the display has a
    // picture.
    if (during) during();
    display.SetPictureSize(kAtmospherePreviewWidth, kAtmospherePreviewHeight, true);
    BlockLock lock(display.Block());
    auto* bytes = lock.As<std::uint8_t>();
    // The row length of the block, longer than the 600 bytes of 200 pixels; the loops fill just
    // the picture's part and leave the extra column and row alone.
    const std::uint32_t stride = DisplayPicture::RowBytes(kAtmospherePreviewWidth);
    for (int row = 0; row < kAtmospherePreviewHeight; ++row)
      for (int x = 0; x < kAtmospherePreviewWidth; ++x) {
        std::uint8_t* p = bytes + row * stride + x * 3;
        p[0] = row < 50 ? 0 : 255;
        p[1] = 0;
        p[2] = row < 50 ? 255 : 0;
      }
    return result;
  }
};

// The callbacks hold render and restored by reference or pointer, so both must outlive the
// returned calls; the path is copied in.
AtmosphereSaveCalls Calls(const std::string& path, FakeRender& render, int* restored = nullptr) {
  AtmosphereSaveCalls calls;
  calls.choosePath = [path](std::string& p, std::string& d, std::string& t) {
    p = path;
    d = "A test sky.";
    t = "Test";
    return true;
  };
  calls.render = [&render] { return render(); };
  calls.display = [&render] { return &render.display; };
  calls.afterRestore = [restored] {
    if (restored) ++*restored;
  };
  return calls;
}

// The sun of an atmosphere file, and its preview.
struct ReadBack {
  std::unique_ptr<BasicObject> sun;
  TDib24 preview{0, 0};
  bool ok = false;
  // Reads the file twice, since the atmosphere and the preview have separate readers, each with
  // its own opening of the file. The callback takes ownership of the sun, which outlives the local
  // scene; ok speaks for the first reading alone.
  explicit ReadBack(const std::string& path) {
    TPaysage scene;
    ok = ReadKindFile(path, [&](TDataStream& s) {
      return ReadAtmosphereFile(scene, [this](BasicObject* o) { sun.reset(o); return true; }, s, nullptr, nullptr);
    });
    ReadKindFile(path, [&](TDataStream& s) {
      return ReadFileHeader(s, "atm", nullptr, nullptr) > 0 && ReadDibPreview(preview, s);
    });
  }
};

// A positive angle turns from +x towards +y: (1, 0, 5) by 90 degrees gives (0, 1, 5).
VECTEUR Turned(VECTEUR v, double degrees) {
  const double a = degrees * M_PI / 180;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

// The tolerance grows with the value, 0.09 for 900, and does not fall below 0.0001 near zero, as
// positions pass through float.
void ExpectClose(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, std::abs(want))) << what;
}

TEST_F(AtmosphereSave, SavedThenLoadedUnderTheSameCameraGivesTheSunBack) {
  // A fixed seed repeats the same ten cameras in each run. The first heading is 225, the preview's
  // own, where the sun is shifted but not turned; the others may lie outside one full turn.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> place(-800, 800), heading(-180, 540);
  for (int i = 0; i < 10; ++i) {
    const VECTEUR at{place(rng), place(rng), std::abs(place(rng)) + 5};
    const double h = i == 0 ? 225 : heading(rng);
    SCOPED_TRACE(testing::Message() << "camera (" << at.x << ", " << at.y << ", " << at.z << ") heading " << h);
    SkyDocument doc(at, static_cast<float>(h));
    const VECTEUR sunAt = doc.sun->GetCenter();
    const Matrix sunMatrix = doc.sun->forward;
    // Read back from the matrix as the save does, since h spans two full turns and the matrix
    // cannot tell headings 360 degrees apart.
    const double cameraHeading = CameraHeading(*doc.camera);
    RecordingUi ui;
    ui.Answer(kIdOk);  // 50011
    FakeRender render;
    const std::string path = folder_.File("round.atm");
    ASSERT_EQ(SaveAtmosphere(doc, Calls(path, render)), AtmosphereSaveResult::kWritten);

    ReadBack file(path);
    ASSERT_TRUE(file.ok && file.sun);
    // Taking 49.55 off the stored height leaves the sun's offset from the scene camera, because
    // the save added 49.55 minus the camera's height. That offset must be turned by the difference
    // of the headings, 45 degrees for a camera at 180.
    const VECTEUR stored = file.sun->GetCenter() - VECTEUR{0, 0, 49.55};
    const VECTEUR want = Turned(sunAt - doc.camera->GetCenter(), 225 - cameraHeading);
    ExpectClose(stored.x, want.x, "file x");
    ExpectClose(stored.y, want.y, "file y");
    ExpectClose(stored.z, want.z, "file z");

    ui.Answer(kIdOk);
    ASSERT_TRUE(LoadAtmosphere(doc, path));
    BasicObject* loaded = FindSceneSun(doc.Scene);
    ASSERT_TRUE(loaded);
    ExpectClose(loaded->GetCenter().x, sunAt.x, "x");
    ExpectClose(loaded->GetCenter().y, sunAt.y, "y");
    ExpectClose(loaded->GetCenter().z, sunAt.z, "z");
    auto* light = dynamic_cast<TDirectionLight*>(loaded);
    ASSERT_TRUE(light);
    // The orientation has to survive too: the load must undo the turn of the save in the matrix as
    // well as in the position.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(light->forward.m[r][c], sunMatrix.m[r][c], 1e-4) << r << c;
  }
}

TEST_F(AtmosphereSave, ThePreviewSceneRendersAndEverythingComesBack) {
  SkyDocument doc({30, -40, 12}, 180);
  // These scene fields start different from what the preview sets, so one that is not put back
  // shows up in the checks after the save.
  doc.Scene.renderAreaSet = 1;
  doc.Scene.panoramicView = 1;
  doc.Scene.panoramicAngle = 2;
  doc.Scene.attachSunToCamera = true;
  doc.Scene.modified = 1;
  doc.UndoAvailable = true;
  // The objects are compared as pointers, since the very same ones must return; the materials are
  // compared by value, because the live ones are deleted during the save.
  std::vector<BasicObject*> objects(doc.Scene.objects->begin(), doc.Scene.objects->end());
  std::vector<Texture> materials;
  for (Texture* t : *doc.Scene.materials) materials.push_back(*t);
  std::uint8_t before[TEnvironment::kRecordSize];
  EngineEnvironment().ToBytes(before);
  CurrentLastRenderState().resumable = 1;

  RecordingUi ui;
  ui.Answer(kIdOk);
  FakeRender render;
  // These checks run inside the save, at the moment of the render; an ASSERT that fails leaves
  // just this lambda, so the save goes on to its end.
  render.during = [&] {
    const TPaysage& s = doc.Scene;
    // Ground, camera, sun copy and preview object, in this order; a scene without a sun would give
    // three.
    ASSERT_EQ(s.objects->GetItemsInContainer(), 4);
    EXPECT_TRUE(dynamic_cast<InfinitePlane*>(s.objects->At(0)));
    auto* camera = dynamic_cast<TCamera*>(s.objects->At(1));
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->focal, 17);
    EXPECT_NEAR(camera->GetCenter().x, -15.73, 1e-4);
    EXPECT_NEAR(camera->GetCenter().z, 49.55, 1e-4);
    auto* sunCopy = dynamic_cast<TDirectionLight*>(s.objects->At(2));
    ASSERT_TRUE(sunCopy);
    EXPECT_NE(sunCopy, doc.sun);
    EXPECT_EQ(sunCopy->pointsAtCamera, 0);
    EXPECT_TRUE(dynamic_cast<Sph*>(s.objects->At(3)));
    EXPECT_NEAR(s.objects->At(3)->GetCenter().x, -1478.27, 1e-3);
    // The material the preview object uses, first.
    ASSERT_EQ(s.materials->GetItemsInContainer(), 1);
    EXPECT_FLOAT_EQ((*s.materials)[0]->scale, 4);
    EXPECT_EQ(s.objects->At(0)->GetTexture(), 0u);
    const TEnvironment& env = EngineEnvironment();
    EXPECT_EQ(env.OutputWidth, 200);
    EXPECT_EQ(env.OutputHeight, 100);
    EXPECT_EQ(env.RenderWhat, 3);
    EXPECT_EQ(env.FullScreen + env.RenderIntoMainView + env.SavePicture, 0);
    EXPECT_EQ(s.panoramicView, 0);
    EXPECT_FLOAT_EQ(s.panoramicAngle, 6.2831855f);
    EXPECT_EQ(s.renderAreaSet, 0);
    EXPECT_FALSE(s.attachSunToCamera);
  };
  int restored = 0;
  const std::string path = folder_.File("whole.atm");
  ASSERT_EQ(SaveAtmosphere(doc, Calls(path, render, &restored)), AtmosphereSaveResult::kWritten);
  EXPECT_EQ(render.calls, 1);
  EXPECT_EQ(restored, 1);

  EXPECT_EQ(std::vector<BasicObject*>(doc.Scene.objects->begin(), doc.Scene.objects->end()), objects);
  ASSERT_EQ(doc.Scene.materials->GetItemsInContainer(), 2);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(*(*doc.Scene.materials)[k] == materials[static_cast<std::size_t>(k)]);
  std::uint8_t after[TEnvironment::kRecordSize];
  EngineEnvironment().ToBytes(after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(doc.Scene.renderAreaSet, 1);
  EXPECT_EQ(doc.Scene.panoramicView, 1);
  EXPECT_FLOAT_EQ(doc.Scene.panoramicAngle, 2);
  EXPECT_TRUE(doc.Scene.attachSunToCamera);
  EXPECT_EQ(doc.Scene.modified, 1);
  EXPECT_FALSE(doc.UndoAvailable);
  EXPECT_FALSE(render.display.HasPicture());
  EXPECT_EQ(CurrentLastRenderState().resumable, 0);

  // The preview: the rows of the display's picture, each 600 bytes; a copy
  // at the block's own row length would carry blue into row 49's end.
  ReadBack file(path);
  ASSERT_EQ(file.preview.Width(), 200);
  ASSERT_EQ(file.preview.Height(), 100);
  AccesDib24 pixels(file.preview);
  const std::uint8_t* bits = pixels.GetBits();
  ASSERT_TRUE(bits);
  // The rows on both sides of the colour change at 50 and at both ends, with the first and last
  // column: a wrong row length or a picture upside down shows there.
  for (int row : {0, 1, 49, 50, 98, 99})
    for (int x : {0, 1, 100, 199}) {
      const std::uint8_t* p = bits + row * file.preview.Stride() + x * 3;
      EXPECT_NEAR(p[0], row < 50 ? 0 : 255, 8) << row << " " << x;
      EXPECT_NEAR(p[2], row < 50 ? 255 : 0, 8) << row << " " << x;
    }
}

// Two of the cases, without a sun and without a camera, do write a file; the other four must leave
// none. All six must bring back the object and material counts and the settings, and all lose
// Undo.
TEST_F(AtmosphereSave, EveryOtherWayOutWritesNothingAndRestores) {
  struct Case {
    const char* name;
    bool previewFile, camera, sun;
    // A renderResult of 1 equals kIdOk and counts as a finished render; 2 must lead to
    // kNotRendered.
    int answer50011, renderResult;
    const char* file;  // relative to the folder
    AtmosphereSaveResult result;
    int renders;
    std::vector<std::string> texts;
  } cases[] = {
      {"cancelled at 50011", true, true, true, kIdCancel, 1, "a.atm", AtmosphereSaveResult::kNotRendered, 0,
       {"Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely."}},
      {"render not done", true, true, true, kIdOk, 2, "a.atm", AtmosphereSaveResult::kNotRendered, 1, {"Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely."}},
      {"cannot be created", true, true, true, kIdOk, 1, "missing/a.atm", AtmosphereSaveResult::kWriteFailed, 1,
       {"Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely.", "Impossible to create file"}},
      {"no sun", true, true, false, kIdOk, 1, "nosun.atm", AtmosphereSaveResult::kWritten, 1, {"Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely."}},
      {"no camera", true, false, true, kIdOk, 1, "nocam.atm", AtmosphereSaveResult::kWritten, 1, {"Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely."}},
      // Last: it removes the preview object.
      {"no preview object", false, true, true, kIdOk, 1, "a.atm", AtmosphereSaveResult::kNoPreviewObject, 0,
       {"A vital file is damaged or destroyed. Please re-install the software."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.previewFile) fs::remove(folder_.File(kAtmospherePreviewFile));
    SkyDocument doc({1, 2, 3}, 200, c.camera, c.sun);
    doc.UndoAvailable = true;
    const int count = doc.Scene.objects->GetItemsInContainer();
    std::uint8_t before[TEnvironment::kRecordSize];
    EngineEnvironment().ToBytes(before);
    RecordingUi ui;
    ui.Answer(c.answer50011);
    FakeRender render;
    render.result = c.renderResult;
    const std::string path = folder_.File(c.file);
    EXPECT_EQ(SaveAtmosphere(doc, Calls(path, render)), c.result);
    EXPECT_EQ(render.calls, c.renders);
    EXPECT_EQ(ui.Texts(), c.texts);
    const bool written = c.result == AtmosphereSaveResult::kWritten;
    // Cases that write have file names of their own, so a.atm stays absent for the whole loop and
    // its absence is meaningful in each case that expects no file.
    EXPECT_EQ(fs::exists(path), written);
    if (written) {
      ReadBack file(path);
      EXPECT_TRUE(file.ok);
      EXPECT_EQ(file.sun != nullptr, c.sun);
      // Without a scene camera the copy stays where the sun stood.
      if (c.sun && !c.camera) {
        // The sun was placed at y 900; with a scene camera at (1, 2, 3) the shift alone would have
        // taken 2 off.
        EXPECT_NEAR(file.sun->GetCenter().y, 900, 1e-3);
      }
    }
    EXPECT_EQ(doc.Scene.objects->GetItemsInContainer(), count);
    EXPECT_EQ(doc.Scene.materials->GetItemsInContainer(), 2);
    std::uint8_t after[TEnvironment::kRecordSize];
    EngineEnvironment().ToBytes(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_FALSE(doc.UndoAvailable);
  }
}

// A write that fails half-way (a full disk) keeps the old file whole.
TEST_F(AtmosphereSave, AFailedWriteKeepsTheOldFile) {
  const std::string path = folder_.File("old.atm");
  const std::vector<std::uint8_t> old{1, 2, 3};
  ASSERT_TRUE(WriteFileBytes(path, old));
  SkyDocument doc({0, 0, 10}, 225);
  RecordingUi ui;
  ui.Answer(kIdOk);
  FakeRender render;
  {
    // The limit ends with this block, before the folder and the old bytes are checked.
    FileSizeLimit full(512);
    EXPECT_EQ(SaveAtmosphere(doc, Calls(path, render)), AtmosphereSaveResult::kWriteFailed);
  }
  EXPECT_EQ(ReadFileBytes(path), old);
  ASSERT_EQ(ui.Texts().size(), 2u);
  EXPECT_EQ(ui.Texts()[1], "Impossible to create file");
  // The folder holds the same two entries as before, so the failed write left no partial file next
  // to the old one.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"Environment", "old.atm"}));
}

// A false from choosePath must come before any other effect: no answer is queued because no box
// may appear, and Undo survives, unlike in the cases above.
TEST_F(AtmosphereSave, CancelledDialogChangesNothing) {
  SkyDocument doc({0, 0, 10}, 225);
  doc.UndoAvailable = true;
  RecordingUi ui;
  FakeRender render;
  AtmosphereSaveCalls calls = Calls(folder_.File("x.atm"), render);
  calls.choosePath = [](std::string&, std::string&, std::string&) { return false; };
  EXPECT_EQ(SaveAtmosphere(doc, calls), AtmosphereSaveResult::kCancelled);
  EXPECT_TRUE(doc.UndoAvailable);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(render.calls, 0);
}

}  // namespace
