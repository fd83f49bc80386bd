#include <gtest/gtest.h>

#include "app/render/render_test_host.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/test_obj.h"

namespace {

class RenderPilotJob : public RenderJobFixture {};

// Who closes the pilot, and with what: 1 into the main view, with the fixed
// size or in batch; a display render stays open with "Finished!".
TEST_F(RenderPilotJob, CloseCodesAndEndTexts) {
  struct Case {
    const char* name;
    bool mainView, fixed, batch;
    int code;
  } cases[] = {
      {"display", false, false, false, 0},
      {"main view", true, false, false, 1},
      {"fixed", false, true, false, 1},
      {"batch resume", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaysage s;
    TestRenderHost h;
    FormulaSampler f;
    Env().RenderIntoMainView = c.mainView;
    Env().OutputWidth = 8, Env().OutputHeight = 6;
    h.view = {0, 0, 8, 6};
    h.batchResume = c.batch;
    bool once = false;
    f.onSample = [&](int, int) {
      if (!once) h.now += 3725000;  // 1 h 2 min 5 s
      once = true;
    };
    RenderJob job(h, s, f, 0, 0, c.fixed);
    job.Run();
    EXPECT_EQ(job.CloseCode(), c.code);
    EXPECT_EQ(h.Status(), "Finished! - Render time: 1h02'05\"");
    if (c.mainView) {
      EXPECT_EQ(h.Control(10387), "<none>");
      EXPECT_EQ(h.viewEnds, 1);
    } else {
      EXPECT_EQ(h.Control(10387), "Finished!");
      EXPECT_EQ(h.Control(10085), "");
      EXPECT_EQ(h.Control(10386), "Render time: ");
      EXPECT_EQ(h.Control(120), "1h02'05\"");
      ASSERT_FALSE(h.displayShows.empty());
      EXPECT_TRUE(h.displayShows.back());
    }
    EXPECT_FALSE(RenderInProgress);
    EXPECT_FALSE(MainViewRenderShown);
  }
}

// A render into the main view: the view drawn once before, black bands
// outside the area, the rows drawn as they come, and at the end the rows
// above low copied into the view's picture, columns left to right - 1.
TEST_F(RenderPilotJob, MainViewBandsAndFinalRows) {
  IntoMainView(63, 47);
  Env().OutputWidth = 10, Env().OutputHeight = 10;
  scene.aspectPreset = 8;  // 16:9 in a 64 x 48 view: a centred row band
  host.MakeViewPicture(64, 48, 77);
  bool shownDuring = false;
  sampler.onSample = [&](int, int) { shownDuring = shownDuring || MainViewRenderShown; };
  RenderJob job(host, scene, sampler);
  job.Run();
  ASSERT_TRUE(shownDuring);
  EXPECT_EQ(host.viewPrepares, 1);
  EXPECT_GT(job.Low(), 0);
  EXPECT_LT(job.High(), 47);
  EXPECT_FALSE(host.viewDraws.empty());
  for (std::int32_t y = 0; y < 48; ++y)
    for (std::int32_t x = 0; x < 64; ++x) {
      const std::uint8_t* p = host.ViewPixel(x, y);
      CLR expected;  // black outside the area, the render inside
      if (y > job.Low() && y <= job.High() && x >= job.Left() && x < job.Right()) expected = sampler.Expected(x, y);
      else if (y == job.Low() && x >= job.Left() && x < job.Right()) expected = {77, 77, 77};  // not copied
      ASSERT_TRUE(p[0] == expected.b && p[1] == expected.g && p[2] == expected.r) << x << ", " << y;
    }
}

// A view picture that shrank during the render takes only what fits.
TEST_F(RenderPilotJob, MainViewPictureResizedMeanwhile) {
  IntoMainView(63, 47);
  host.MakeViewPicture(64, 48, 0);
  RenderJob job(host, scene, sampler);
  sampler.onSample = [&](int x, int) {
    if (x == 0) host.MakeViewPicture(20, 10, 5);
  };
  job.Run();
  EXPECT_EQ(host.viewWidth, 20);
  const std::uint8_t* p = host.ViewPixel(3, 5);
  const CLR c = sampler.Expected(3, 5);
  EXPECT_TRUE(p[0] == c.b && p[1] == c.g && p[2] == c.r);
}

// The selection is put back, the scene's colours too, and the motion-blur
// cameras reach every sample.
TEST_F(RenderPilotJob, SelectionBackAndMotionBlurCameras) {
  TestObj a, b;
  host.selection = {&a, &b};
  Env().userQuality.motionBlur = 1;
  Env().OutputWidth = 6, Env().OutputHeight = 4;
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.Run();
  ASSERT_EQ(host.restored.size(), 1u);
  EXPECT_EQ(host.restored[0], host.selection);
  EXPECT_EQ(sampler.withCameras, sampler.calls);
  EXPECT_EQ(host.notified, 1);
}

// Without a work picture nothing is sampled, the texts say "Stopped" and the
// last render's record stays.
TEST_F(RenderPilotJob, NoWorkPicture) {
  LastRenderState& last = CurrentLastRenderState();
  last.stopRow = 1234;
  host.screen.width = host.screen.height = 1 << 30;
  Env().OutputWidth = 1 << 20, Env().OutputHeight = 1 << 20;
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.Run();
  EXPECT_EQ(sampler.calls, 0);
  EXPECT_TRUE(job.Stopped());
  EXPECT_EQ(host.Status().rfind("Stopped!", 0), 0u);
  EXPECT_EQ(CurrentLastRenderState().stopRow, 1234);
  EXPECT_FALSE(host.display.HasPicture());
}

// Space on the display path hides the pilot once let go, and shows it again.
TEST_F(RenderPilotJob, SpaceTogglesThePilot) {
  Env().OutputWidth = 40, Env().OutputHeight = 30;
  int spacePolls = 0;
  host.keys = [&](Key key) {
    if (key != Key::Space) return false;
    ++spacePolls;
    return spacePolls == 3 || spacePolls == 4 || spacePolls == 10;  // down for two polls, then once more
  };
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.Run();
  // Shown at the start, hidden at the first press, shown at the second.
  EXPECT_EQ(host.pilotShows, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(sampler.calls, 1200);
}

// Through the engine's own preparation and sampling: after the run the
// materials equal what they were, the light colours too; the sphere shows.
TEST_F(RenderPilotJob, EngineRenderLeavesTheSceneAsItWas) {
  SceneWindowFixture window;
  auto* material = new Texture;
  MakeOneColour(*material, Rgb(230, 140, 60));
  window.scene.materials->Add(material);
  auto* cloud = new CloudLayer;
  cloud->material = new Texture;
  window.scene.cloudLayers->Add(cloud);
  auto* camera = new TCamera(nullptr);
  camera->center = {0, 0, 0};
  camera->forward = Matrix{};
  camera->inverse = Matrix{};
  camera->normal = {0, 0, 1};
  window.objects.Add(camera);
  auto* sphere = new Sph(0);
  sphere->Scale(3, 3, 3, nullptr, false);
  sphere->center = {0, 0, 20};
  window.objects.Add(sphere);
  auto* sun = new TDirectionLight;
  sun->normal = Normalized(VECTEUR{0.5, -0.6, 1});
  window.objects.Add(sun);
  window.scene.exposure = 0.5f;
  const Texture before = *material, cloudBefore = *cloud->material;
  const VECFLOAT light = window.scene.lightColour, ambient = window.scene.ambientLightColour;
  Env().RenderWhat = 3;
  Env().OutputWidth = 32, Env().OutputHeight = 24;
  host.engineWindow = &window;
  RenderJob job(host, window.scene, TheEngineSampler(), 0, 0, true);
  job.Run();
  EXPECT_EQ(job.CloseCode(), 1);
  EXPECT_TRUE(*(*window.scene.materials)[0] == before);
  EXPECT_TRUE(*(*window.scene.cloudLayers)[0]->material == cloudBefore);
  EXPECT_EQ(window.scene.lightColour.x, light.x);
  EXPECT_EQ(window.scene.ambientLightColour.z, ambient.z);
  const CLR centre = host.DisplayPixel(16, 12), corner = host.DisplayPixel(0, 0);
  EXPECT_GT(centre.r, centre.b);
  EXPECT_FALSE(centre == corner);
}

// A material added during the render leaves the counts unequal: no
// material takes a copy's value, and the copies go all the same.
TEST_F(RenderPilotJob, MaterialCountChangedDuringTheRender) {
  auto* m = new Texture;
  m->colourMode = Texture::ColourProcedural;
  scene.materials->Add(m);
  Env().OutputWidth = 4, Env().OutputHeight = 3;
  bool added = false;
  sampler.onSample = [&](int, int) {
    if (added) return;
    added = true;
    m->colourMode = Texture::ColourPicture;
    scene.materials->Add(new Texture);
  };
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.Run();
  EXPECT_EQ(scene.materials->GetItemsInContainer(), 2);
  EXPECT_EQ(m->colourMode, Texture::ColourPicture);
}

// A hit on a plant leaves the plant with the material of the part it hit;
// the render's end gives it its first part's again: the first branch, else
// the first leaf, else the first sphere, so a plant of leaves alone too.
TEST_F(RenderPilotJob, PlantsGetTheirFirstPartsMaterialBack) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> branches, leaves, spheres;
    std::uint16_t head;
  } cases[] = {
      {"leaves only", {}, {2, 4}, {}, 2},
      {"branches and leaves", {1, 3}, {2, 4}, {}, 1},
      {"spheres only", {}, {}, {3, 5}, 3},
      {"leaves and spheres", {}, {4, 2}, {5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPaysage s;
    FormulaSampler f;
    auto* plant = new TPlant(0);
    for (std::uint16_t m : c.branches) ASSERT_TRUE(plant->AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 0.1f, m)));
    for (std::uint16_t m : c.leaves) ASSERT_TRUE(plant->AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 1, 1, -1, 1, -1, 1, 0, m)));
    for (std::uint16_t m : c.spheres) {
      PlantSphere ball;
      ball.radius = 0.2f, ball.material = m;
      ASSERT_TRUE(plant->AddSphere(ball));
    }
    s.objects->Add(plant);
    // Each sample hits the plant's last part.
    const std::uint16_t last = !c.spheres.empty() ? c.spheres.back() : c.leaves.back();
    f.onSample = [&](int, int) { plant->material = last; };
    Env().OutputWidth = 4, Env().OutputHeight = 3;
    RenderJob job(host, s, f, 0, 0, true);
    job.Run();
    ASSERT_GT(f.calls, 0);
    EXPECT_EQ(plant->material, c.head);
  }
}

}  // namespace
