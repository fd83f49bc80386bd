#include <gtest/gtest.h>

#include <cmath>

#include "app/platform/render_quality.h"
#include "app/platform/ui_context.h"
#include "app/render/render_progress.h"
#include "app/render/render_test_host.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/materials/texture.h"

namespace {

class RenderPreparation : public RenderJobFixture {};

// The picture size over the targets: the picture, the area (rows from the bottom,
// inclusive), the render size and the aspect factor. Hand-computed from the
// formulas with the 4:3 preset (Q = 0.75).
TEST_F(RenderPreparation, PictureSizeAndAreaByTarget) {
  struct Case {
    const char* name;
    bool mainView;
    RenderRect view;
    bool area;
    std::int32_t a[4];  // left, top, right, bottom (view pixels from the top)
    std::int32_t outW, outH;
    bool fixed;
    // Expected:
    std::int32_t width, height, left, low, right, high, renderW, renderH;
    float zoom;
    bool areaKept;
  } cases[] = {
      // A view wider than 4:3: a centred column band, picture height V - 1.
      {"wider", true, {0, 0, 200, 100}, false, {}, 40, 30, false, 201, 100, 33, 0, 166, 99, 201, 100, 0.5f / 0.75f, false},
      // Taller: a centred row band, d = 100 x 0.5 x 1.25.
      {"taller", true, {0, 0, 100, 200}, false, {}, 40, 30, false, 101, 201, 0, 62, 100, 137, 101, 201, 1.0f, false},
      {"area", true, {0, 0, 200, 100}, true, {20, 10, 120, 60}, 40, 30, false, 201, 101, 20, 41, 120, 90, 201, 101,
       0.5f / 0.75f, true},
      {"area clamped", true, {0, 0, 200, 100}, true, {-5, -5, 500, 500}, 40, 30, false, 201, 101, 0, 0, 200, 100, 201,
       101, 0.5f / 0.75f, true},
      {"empty columns", true, {0, 0, 200, 100}, true, {50, 10, 50, 60}, 40, 30, false, 201, 101, 0, 41, 200, 90, 201, 101,
       0.5f / 0.75f, false},
      {"empty rows", true, {0, 0, 200, 100}, true, {20, 60, 120, 60}, 40, 30, false, 201, 101, 20, 0, 120, 100, 201, 101,
       0.5f / 0.75f, false},
      // The display path with an area: A = 2 keeps the width, A = 1 the height.
      {"display area wide", false, {0, 0, 400, 300}, true, {0, 0, 200, 100}, 640, 480, false, 1280, 960, 0, 639, 640, 959,
       640, 320, 1.0f, true},
      {"display area narrow", false, {0, 0, 400, 300}, true, {0, 0, 100, 100}, 640, 480, false, 1920, 1440, 0, 959, 480,
       1439, 480, 480, 1.0f, true},
      {"display area empty", false, {0, 0, 400, 300}, true, {10, 10, 10, 50}, 640, 640, false, 640, 480, 0, 0, 639, 479,
       640, 480, 1.0f, false},
      // No area: the preset's aspect; fixed size keeps what was set.
      {"display", false, {}, false, {}, 640, 640, false, 640, 480, 0, 0, 639, 479, 640, 480, 1.0f, false},
      {"display narrow", false, {}, false, {}, 300, 300, false, 300, 225, 0, 0, 299, 224, 300, 225, 1.0f, false},
      {"fixed", false, {}, false, {}, 200, 100, true, 200, 100, 0, 0, 199, 99, 200, 100, 1.0f, false},
      // An empty main view renders into the display window instead.
      {"empty view", true, {0, 0, 0, 50}, false, {}, 640, 640, false, 640, 480, 0, 0, 639, 479, 640, 480, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaysage s;
    TestRenderHost h;
    Env().RenderIntoMainView = c.mainView;
    Env().OutputWidth = c.outW, Env().OutputHeight = c.outH;
    h.view = c.view;
    if (c.area) {
      s.renderAreaSet = 1;
      std::copy(std::begin(c.a), std::end(c.a), s.renderArea);
    }
    RenderJob job(h, s, sampler, 0, 0, c.fixed);
    ASSERT_TRUE(job.PrepareRender());
    EXPECT_EQ(job.PictureWidth(), c.width);
    EXPECT_EQ(job.PictureHeight(), c.height);
    EXPECT_EQ(Env().OutputWidth, c.width);
    EXPECT_EQ(Env().OutputHeight, c.height);
    EXPECT_EQ(job.Left(), c.left);
    EXPECT_EQ(job.Low(), c.low);
    EXPECT_EQ(job.Right(), c.right);
    EXPECT_EQ(job.High(), c.high);
    EXPECT_EQ(Env().RenderAreaLeft, c.left);
    EXPECT_EQ(Env().RenderAreaBottom, c.low);
    EXPECT_EQ(Env().RenderAreaRight, c.right);
    EXPECT_EQ(Env().RenderAreaTop, c.high);
    EXPECT_EQ(job.RenderWidth(), c.renderW);
    EXPECT_EQ(job.RenderHeight(), c.renderH);
    EXPECT_FLOAT_EQ(sampler.lastZoom, c.zoom);
    EXPECT_EQ(s.renderAreaSet != 0, c.areaKept);
    if (c.area && !c.areaKept) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(s.renderArea[i], 0) << i;
    }
    EXPECT_EQ(job.IntoMainView(), c.mainView && c.view.right > c.view.left && c.view.bottom > c.view.top);
    EXPECT_EQ(h.Control(10087), ResolutionText(c.renderW, c.renderH));
    // The display rectangle: the area with its right and top edges
    // exclusive in the main view, the shown picture on the display path.
    const PictureRect r = h.display.DisplayRect;
    if (job.IntoMainView()) {
      EXPECT_EQ(r.left, c.left);
      EXPECT_EQ(r.top, c.low);
      EXPECT_EQ(r.right, c.right + 1);
      EXPECT_EQ(r.bottom, c.high + 1);
      EXPECT_EQ(h.display.Width(), c.width);
      EXPECT_EQ(h.display.Height(), c.height);
    } else {
      EXPECT_EQ(r.left, 0);
      EXPECT_EQ(r.top, 0);
      EXPECT_EQ(r.right, c.renderW);
      EXPECT_EQ(r.bottom, c.renderH);
      EXPECT_EQ(h.display.Width(), c.renderW);
      EXPECT_EQ(h.display.Height(), c.renderH);
    }
    // The clean-up alone puts the settings back.
    job.EndRender();
    EXPECT_EQ(Env().OutputWidth, c.outW);
    EXPECT_EQ(Env().OutputHeight, c.outH);
  }
}

TEST_F(RenderPreparation, ResumingTakesTheRecordedAreaAndSize) {
  LastRenderState& last = CurrentLastRenderState();
  last.resumable = 1;
  last.area[0] = 5, last.area[1] = 6, last.area[2] = 50, last.area[3] = 60;
  last.pictureWidth = 100, last.pictureHeight = 80;
  last.stopRow = 44, last.passStep = 16;
  last.quality = TRenderQuality{};
  last.quality.samplesPerPass = 7;
  last.quality.threshold = 3;
  last.elapsedSeconds = 90;
  host.now = 500000;
  IntoMainView(300, 200);
  host.display.SetPictureSize(100, 80, true);
  RenderJob job(host, scene, sampler);
  ASSERT_TRUE(job.PrepareRender());
  EXPECT_EQ(job.Left(), 5);
  EXPECT_EQ(job.Low(), 6);
  EXPECT_EQ(job.Right(), 50);
  EXPECT_EQ(job.High(), 60);
  EXPECT_EQ(job.PictureWidth(), 100);
  EXPECT_EQ(job.PictureHeight(), 80);
  EXPECT_EQ(Env().quality.samplesPerPass, 7);  // the recorded quality, not the preset's
  EXPECT_EQ(host.display.Width(), 100);        // the kept picture is not resized
  job.EndRender();
}

// s = min(screen / render, 1): below 1 asks 50015 first; the window is centred.
TEST_F(RenderPreparation, DisplayFactorAsksAndCentres) {
  struct Case {
    int screenW, screenH, outW, outH;
    bool fixed;
    int answer;  // 0: no box
    bool ok;
    float s;
    int shownW, shownH, x, y;
  } cases[] = {
      {1024, 768, 640, 480, false, 0, true, 1.0f, 640, 480, (1024 - 640) / 2 - 8, (768 - 480) / 2 - 28},
      {320, 240, 640, 480, false, kIdOk, true, 0.5f, 320, 240, -8, -28},
      {320, 400, 640, 480, false, kIdOk, true, 0.5f, 320, 240, -8, 80 - 28},
      {320, 240, 640, 480, false, kIdCancel, false, 0, 0, 0, 0, 0},
      // Fixed size: asked all the same, then rendered at s = 1.
      {320, 240, 640, 480, true, kIdOk, true, 1.0f, 640, 480, -168, -148},
      // An odd difference is halved before the truncation.
      {1023, 767, 640, 480, false, 0, true, 1.0f, 640, 480, 183, 115},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenW);
    TPaysage s;
    TestRenderHost h;
    h.screen.width = c.screenW, h.screen.height = c.screenH;
    Env().OutputWidth = c.outW, Env().OutputHeight = c.outH;
    if (c.answer) answerer.ExpectBox(c.answer);
    RenderJob job(h, s, sampler, 0, 0, c.fixed);
    EXPECT_EQ(job.PrepareRender(), c.ok);
    if (c.answer) {
      ASSERT_FALSE(answerer.Boxes().empty());
      EXPECT_EQ(answerer.Boxes().back().text.rfind("You are about to render a picture that is larger than your display", 0), 0u);
    }
    if (!c.ok) {
      EXPECT_EQ(job.CloseCode(), 2);
      EXPECT_FALSE(RenderInProgress);
      EXPECT_EQ(h.resumes, h.suspends);
      EXPECT_EQ(Env().OutputWidth, c.outW);
      EXPECT_EQ(Env().OutputHeight, c.outH);
      EXPECT_EQ(Env().quality, DefaultQualityBlock());
      continue;
    }
    EXPECT_FLOAT_EQ(job.DisplayFactor(), c.s);
    EXPECT_EQ(h.display.Width(), c.shownW);
    EXPECT_EQ(h.display.Height(), c.shownH);
    EXPECT_EQ(h.moved.first, c.x);
    EXPECT_EQ(h.moved.second, c.y);
    EXPECT_TRUE(h.pilotVisible);
    job.EndRender();
  }
}

// 50104: No opens the save dialog and a chosen file that exists asks again;
// Cancel, or cancelling the dialog, refuses with 2.
TEST_F(RenderPreparation, OverwriteQuestionLoop) {
  struct Case {
    std::vector<int> answers;
    std::vector<std::string> chosen;
    bool ok;
    std::string path;
    int dialogs;
  } cases[] = {
      {{kIdYes}, {}, true, "a.bmp", 0},
      {{kIdNo, kIdNo}, {"b.bmp", "c.bmp"}, true, "c.bmp", 2},
      {{kIdNo, kIdYes}, {"b.bmp"}, true, "b.bmp", 1},
      {{kIdCancel}, {}, false, "", 0},
      {{kIdNo}, {""}, false, "", 1},
  };
  for (const Case& c : cases) {
    ScriptedAnswerer boxes;
    TPaysage s;
    TestRenderHost h;
    h.rows = std::make_shared<RecordingRowWriter::Rows>();
    h.existing = {"a.bmp", "b.bmp"};
    h.saveAnswers.assign(c.chosen.begin(), c.chosen.end());
    std::snprintf(s.outputPicturePath, sizeof s.outputPicturePath, "a.bmp");
    Env().SavePicture = 1;
    for (int a : c.answers) boxes.ExpectBox(a);
    RenderJob job(h, s, sampler);
    ASSERT_EQ(job.PrepareRender(), c.ok) << c.path;
    ASSERT_EQ(boxes.Boxes().size(), c.answers.size());
    EXPECT_EQ(boxes.Boxes()[0].text, "File a.bmp already exists. Overwrite?");
    if (c.answers.size() > 1) {
      EXPECT_EQ(boxes.Boxes()[1].text, "File b.bmp already exists. Overwrite?");
    }
    EXPECT_EQ(h.saveDialogs, c.dialogs);
    if (!c.ok) {
      EXPECT_EQ(job.CloseCode(), 2);
      EXPECT_TRUE(h.writerRequests.empty());
      continue;
    }
    ASSERT_EQ(h.writerRequests.size(), 1u);
    EXPECT_EQ(h.writerRequests[0].output.path, c.path);
    EXPECT_EQ(std::string(s.outputPicturePath), c.path);
    job.EndRender();
  }
}

// Until the disk writer exists a disk render fails its preparation.
TEST_F(RenderPreparation, DiskRenderWithoutWriterFails) {
  Env().SavePicture = 1;
  RenderJob job(host, scene, sampler);
  job.Run();
  EXPECT_EQ(job.CloseCode(), 2);
  EXPECT_EQ(sampler.calls, 0);
  EXPECT_EQ(Env().OutputWidth, 40);
  EXPECT_FALSE(RenderInProgress);
}

// During the render: exposure applied, samples and threshold floored, cloud
// layers sorted; afterwards the colours and the materials are back and the
// layers stay sorted.
TEST_F(RenderPreparation, SceneForTheRenderAndBack) {
  scene.exposure = 1;
  scene.lightBalance = 1;
  scene.lightColour = {0.5f, 0.25f, 0.125f};
  scene.ambientLightColour = {0.1f, 0.2f, 0.3f};
  Env().userQuality.samplesPerPass = 1;
  Env().userQuality.threshold = 0;
  auto* m0 = new Texture;
  m0->colourMode = Texture::ColourProcedural;
  scene.materials->Add(m0);
  scene.materials->Add(new Texture);
  const float altitudes[] = {3000, 1000, 2000};
  for (float a : altitudes) {
    auto* layer = new CloudLayer;
    layer->altitude = a;
    if (a != 2000) {
      layer->material = new Texture;
      layer->material->reflection.reflectivity = a / 10000;
    }
    scene.cloudLayers->Add(layer);
  }
  const Texture before0 = *m0;
  bool checked = false;
  sampler.onSample = [&](int, int) {
    if (checked) return;
    checked = true;
    EXPECT_FLOAT_EQ(scene.lightColour.x, 1.0f);
    EXPECT_FLOAT_EQ(scene.lightColour.z, 0.25f);
    EXPECT_FLOAT_EQ(scene.ambientLightColour.y, 0.4f);
    EXPECT_EQ(Env().quality.samplesPerPass, 2);
    EXPECT_FLOAT_EQ(Env().quality.threshold, 1.0f);
    EXPECT_TRUE(RenderInProgress);
    // The engine's preparation may change the materials: here it does.
    (*scene.materials)[0]->colourMode = Texture::ColourPicture;
    (*scene.cloudLayers)[0]->material->reflection.reflectivity = 0.9f;
  };
  Env().OutputWidth = 8, Env().OutputHeight = 6;
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.Run();
  ASSERT_TRUE(checked);
  EXPECT_FLOAT_EQ(scene.lightColour.x, 0.5f);
  EXPECT_FLOAT_EQ(scene.ambientLightColour.z, 0.3f);
  EXPECT_TRUE(*(*scene.materials)[0] == before0);
  const float sorted[] = {1000, 2000, 3000};
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*scene.cloudLayers)[i]->altitude, sorted[i]);
  EXPECT_FLOAT_EQ((*scene.cloudLayers)[0]->material->reflection.reflectivity, 0.1f);
  EXPECT_EQ((*scene.cloudLayers)[1]->material, nullptr);
  EXPECT_FLOAT_EQ((*scene.cloudLayers)[2]->material->reflection.reflectivity, 0.3f);
  EXPECT_EQ(Env().quality, DefaultQualityBlock());
  EXPECT_FALSE(RenderInProgress);
  EXPECT_EQ(host.suspends, 1);
  EXPECT_EQ(host.resumes, 1);
}

}  // namespace
