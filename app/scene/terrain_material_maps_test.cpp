/*
 * Bakes a small one-material terrain into temporary picture files, decodes them again with Pillow
 * and compares the pixels, the returned spread and the global render settings. The fixture builds
 * terrain, scene and request afresh for each test, which then varies the map size, the material's
 * bump layer or the scripted overwrite answer. Where settings matter, they are copied before the
 * bake, so a change left behind shows up.
 */
#include "app/scene/terrain_material_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/platform/ui_context.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/fnct.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// Gives the same settable reply to every overwrite question, whichever file it names; the other
// two questions are always refused.
class Answers : public ExportAnswers {
 public:
  int answer = kIdYes;
  int AskOverwrite(const std::string&) override { return answer; }
  bool Choose(ExportFile, std::string&, PictureOptions*) override { return false; }
  bool ConfirmDxfOptions(Terrain&) override { return false; }
};

// A terrain of one material in a scene of its own.
class TerrainMaterialMaps : public ::testing::Test {
 protected:
  TerrainMaterialMaps() {
    MakeOneColour(material_, Rgb(200, 100, 50));
    // Heights rise by 5 per x step and fall by 3 per y step: x 7, y 0 gives 55, while x 0, y 5
    // gives 5.
    terrain_ = MakeTerrain(8, 6, [](int x, int y) { return 20 + x * 5 - y * 3; });
    terrain_->PrepareEdges();
    terrain_->PrepareClusters();
    scene_.objects->Add(terrain_.get());
    scene_.materials->Add(&material_);
    request_.terrain = terrain_.get();
    request_.scene = &scene_;
    request_.paths.colourMap = folder_.File("m_c.tga");
    request_.paths.bumpMap = folder_.File("m_b.gif");
    request_.bumpMap = {0, 80, 8, 1};
  }
  // The fixture owns the terrain and the material.
  ~TerrainMaterialMaps() override { scene_.ForgetBorrowed(); }

  TempFolder folder_;
  Texture material_;
  TPaysage scene_;
  // Members are destroyed in reverse order, so the terrain goes before scene_ and material_ after
  // it; the scene must have forgotten both by then.
  std::unique_ptr<Terrain> terrain_;
  TerrainExportRequest request_;
  Answers answers_;
};

TEST_F(TerrainMaterialMaps, ColourIsTheMaterialsOwnAndAFlatBumpIsBlack) {
  const TRenderQuality before = EngineEnvironment().quality;
  struct Case {
    // One size equal to the terrain's 8 by 6, one finer across but coarser down, and a single
    // sample.
    int width, height;
  } cases[] = {{8, 6}, {16, 3}, {1, 1}};
  for (const Case& c : cases) {
    double spread = 0;
    ASSERT_TRUE(BakeTerrainMaps(request_, answers_, c.width, c.height, true, spread));
    EXPECT_EQ(spread, 1.0) << "equal samples give a spread of 1";
    Ppm colour, bump;
    ASSERT_TRUE(DecodeWithPil(request_.paths.colourMap, colour));
    ASSERT_TRUE(DecodeWithPil(request_.paths.bumpMap, bump));
    ASSERT_EQ(colour.width, c.width);
    ASSERT_EQ(colour.height, c.height);
    ASSERT_EQ(bump.width, c.width);
    // Every sample lies on the terrain: the whole map is its colour, unlit.
    for (const Bgr& p : colour.pixels) EXPECT_EQ(p, (Bgr{50, 100, 200})) << c.width;
    for (const Bgr& p : bump.pixels) EXPECT_EQ(p, (Bgr{0, 0, 0})) << c.width;
    // Checked inside the loop, so settings left changed are reported for the bake that did it.
    EXPECT_EQ(EngineEnvironment().quality, before);
    EXPECT_EQ(EngineEnvironment().BakeMode, 0);
  }
}

TEST_F(TerrainMaterialMaps, BumpValuesSpanTheGreys) {
  // A reference, so the change reaches the fixture's material and its bump samples now differ.
  FNCT& layer = material_.bumpFunction[material_.bumpFunction.LowerBound()];
  layer.noiseCode = 1;
  double spread = 0;
  ASSERT_TRUE(BakeTerrainMaps(request_, answers_, 32, 24, false, spread));
  EXPECT_GT(spread, 0);
  Ppm bump;
  ASSERT_TRUE(DecodeWithPil(request_.paths.bumpMap, bump));
  std::set<int> greys;
  for (const Bgr& p : bump.pixels) {
    EXPECT_TRUE(p.r == p.g && p.g == p.b);
    greys.insert(p.r);
  }
  // The smallest sample maps to 0, the largest to just below 255 or 255.
  EXPECT_EQ(*greys.begin(), 0);
  EXPECT_GE(*greys.rbegin(), 254);
  // The two extremes alone would pass the checks above; this one demands steps between them.
  EXPECT_GT(greys.size(), 8u);
}

TEST_F(TerrainMaterialMaps, ACancelledQuestionStopsAndPutsTheSettingsBack) {
  const TRenderQuality before = EngineEnvironment().quality;
  // The file must already exist for the overwrite question to come up.
  ASSERT_TRUE(WriteFileBytes(request_.paths.colourMap, {'o', 'l', 'd'}));
  answers_.answer = kIdCancel;
  double spread = 0;
  EXPECT_FALSE(BakeTerrainMaps(request_, answers_, 4, 4, false, spread));
  // The bump map must not have been created after the cancelled first question.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"m_c.tga"});
  EXPECT_EQ(EngineEnvironment().quality, before);
  EXPECT_EQ(EngineEnvironment().BakeMode, 0);
}

}  // namespace
