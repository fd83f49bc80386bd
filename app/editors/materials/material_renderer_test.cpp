/*
 * Checks the preview renderer at two levels. The first two tests replace the tracer with a
 * Recorder, so that rays and tracing state can be compared with expected figures without any
 * shading. The others run the default tracer and compare picture bytes or whole materials. The
 * Recorder cannot tell which pixel a ray belongs to: the test has to tell it, through the row loop
 * and the probe of RenderRow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "engine/render/preview_tracing.h"

namespace {

// Holds copies, because the Ray that At passes to the tracer is a local that ends with the call.
struct TracedRay {
  VECTEUR origin, direction;
  int level;
  float weight, maxDistance;
};

// Every ray a render traces, by (column, counter), and the tracing state.
struct Recorder {
  // A pixel traced twice would replace its own entry, so the map's size counts distinct pixels.
  std::map<std::pair<int, int>, TracedRay> rays;
  // Set from outside before each trace: the row loop writes the counter, the probe the column.
  // Where neither does, the ray is filed under (0, 0).
  std::pair<int, int> at{0, 0};
  TGlobalInfo global;
  bool rendering = false;
  // The returned function captures this, so the Recorder must outlive the renderer; the tests
  // declare it first.
  MaterialRenderer::Tracer Tracer() {
    return [this](Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
      rays[at] = {ray->origin, ray->direction, ray->level, ray->weight, maxDistance};
      global = *info;
      // True only when the draw info is in rendering mode and shares its scene with the global
      // info.
      rendering = draw->rendering && draw->scene == info->scene;
      // One component above the limit, one well below and one exactly on it.
      colour = CLRINT{300, 7, 255};
    };
  }
};

// The orthographic view of the previews, from the figures themselves:
// direction (-3, -2, -1.5) / sqrt(15.25), whose horizontal part has length
// sqrt(13) / sqrt(15.25), so a = -2 / sqrt(13) and b = -3 / sqrt(13).
TEST(MaterialRendererTest, RaysLeaveThePicturePlaneOfTheView) {
  // A square, a wide and a tall size. The odd sides of 37 x 91 check that the centre rounds down,
  // to column 18 and counter 45.
  const struct {
    int width, height;
  } sizes[] = {{100, 100}, {600, 400}, {37, 91}};
  const float a = static_cast<float>(-2 / std::sqrt(13.0));
  const float b = static_cast<float>(-3 / std::sqrt(13.0));
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    Texture material = VeinedMaterial(1);
    Recorder recorder;
    MaterialRenderer renderer(material, size.width, size.height, recorder.Tracer());
    ASSERT_TRUE(renderer.Prepare());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width) * 3);
    // The step follows the longer side, whichever it is: 2/600 for 600 x 400 and 2/91 for 37 x 91.
    const int m = std::max(size.width, size.height);
    const float s = 2.0f / static_cast<float>(m);
    const float t = 1.1f * s;
    for (int counter = size.height; counter > 0; --counter) {
      recorder.at.second = counter;
      // The probe is called before the trace of its column, so recorder.at is already right when
      // the ray arrives. The empty stop lets the row run to its end.
      renderer.RenderRow(counter, row.data(), {}, [&](int column) { recorder.at.first = column; });
      // The tracer's colours are held to 255.
      EXPECT_EQ(row[0], 255);
      // Bytes are stored blue, green, red: row[0] is the 255 that needed no change, row[2] the 300
      // cut down.
      EXPECT_EQ(row[1], 7);
      EXPECT_EQ(row[2], 255);
    }
    ASSERT_EQ(recorder.rays.size(), static_cast<std::size_t>(size.width) * size.height);
    const double length = std::sqrt(15.25);
    for (const auto& [where, ray] : recorder.rays) {
      const float across = static_cast<float>(where.first - size.width / 2);
      const float up = static_cast<float>(where.second - size.height / 2);
      // Origins must match to the last bit, so the expected values repeat the renderer's float
      // products and late widening. The direction is normalised by another route and gets a
      // tolerance.
      ASSERT_EQ(ray.origin.x, 3.0 + static_cast<double>(s * a * across)) << where.first << ", " << where.second;
      ASSERT_EQ(ray.origin.y, 2.0 - static_cast<double>(s * b * across));
      ASSERT_EQ(ray.origin.z, 1.5 + static_cast<double>(t * up));
      EXPECT_NEAR(ray.direction.x, -3 / length, 1e-15);
      EXPECT_NEAR(ray.direction.y, -2 / length, 1e-15);
      EXPECT_NEAR(ray.direction.z, -1.5 / length, 1e-15);
      EXPECT_EQ(ray.level, 1);
      EXPECT_EQ(ray.weight, 1.0f);
      EXPECT_EQ(ray.maxDistance, 200000.0f);
    }
    EXPECT_EQ(recorder.global.mode, 1);
    EXPECT_EQ(recorder.global.previewScale, 0.075f * static_cast<float>(m));
    EXPECT_TRUE(recorder.global.previewFlag);
    EXPECT_EQ(recorder.global.material, &material);
    ASSERT_NE(recorder.global.sun, nullptr);
    EXPECT_EQ(recorder.global.lights->GetItemsInContainer(), 1u);
    // The sun's direction is (-0.6, -2, -3) before normalising, with a squared length of 13.36.
    const double light = std::sqrt(0.36 + 4 + 9);
    EXPECT_NEAR(recorder.global.sun->normal.x, -0.6 / light, 1e-12);
    EXPECT_NEAR(recorder.global.sun->normal.z, -3 / light, 1e-12);
    // The sun has slightly less blue and the ambient light slightly less red.
    EXPECT_EQ(recorder.global.scene->lightColour.z, 0.95f);
    EXPECT_EQ(recorder.global.scene->ambientLightColour.x, 0.95f);
    EXPECT_TRUE(recorder.rendering);
  }
}

TEST(MaterialRendererTest, KindChoosesShapeAndFloor) {
  // Kinds 6, 9 and -1 lie outside the known range on both sides and have to fall back to the plane
  // and its floor at -1.
  const struct {
    int kind, shape;
    float floor;
  } cases[] = {
      {0, PreviewCube, -0.66666698f}, {1, PreviewSphere, -1.0f},   {2, PreviewCylinder, -0.66666698f},
      {3, PreviewCone, -0.66666698f}, {4, PreviewPlane, -1.0f},    {5, PreviewMarble, -0.5f},
      {6, PreviewPlane, -1.0f},       {9, PreviewPlane, -1.0f},    {-1, PreviewPlane, -1.0f},
  };
  // Not the float nearest to -2/3.
  EXPECT_NE(-0.66666698f, static_cast<float>(-2.0 / 3.0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Texture material = VeinedMaterial(c.kind);
    Recorder recorder;
    MaterialRenderer renderer(material, 10, 10, recorder.Tracer());
    ASSERT_TRUE(renderer.Prepare());
    // One ray is enough, since the recorder copies the global state at each trace.
    renderer.At(0, 1);
    EXPECT_EQ(MaterialRenderer::FloorLevel(c.kind), c.floor);
    EXPECT_EQ(recorder.global.floorAltitude, c.floor);
    EXPECT_EQ(recorder.global.shape, c.shape);
    EXPECT_EQ(recorder.global.previewObject, renderer.Shape());
  }
}

// The renderer traces the material it is given and gives back every change
// once it ends, whether the preparation worked or not.
TEST(MaterialRendererTest, MaterialIsGivenBackAsItWas) {
  // The broken mix fails in Prepare after the scale has been set, so it shows that the destructor
  // restores the scale then too.
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    Texture material = broken ? BrokenMix() : VeinedMaterial(3);
    // Any scale other than 1 would do: Prepare sets 1, so a missing restore would show.
    material.scale = 2.5f;
    const Texture before = material;
    {
      // The renderer ends with this block, and the checks after it see the material as given back.
      MaterialRenderer renderer(material, 20, 20);
      EXPECT_EQ(renderer.Prepare(), !broken);
      if (!broken) {
        std::vector<std::uint8_t> row(60);
        renderer.RenderRow(10, row.data());
      }
    }
    EXPECT_FALSE(material.IsPrepared());
    EXPECT_EQ(material.scale, 2.5f);
    EXPECT_TRUE(material == before);
  }
}

TEST(MaterialRendererTest, WholePictureAndFailure) {
  Texture material = VeinedMaterial(1);
  ASSERT_TRUE(RenderMaterialPicture(material));
  EXPECT_EQ(material.previewRows, 0);
  const std::vector<std::uint8_t> bytes = PictureBytes(material.preview);
  // The sphere over its floor: many colours, not one.
  std::set<std::uint32_t> colours;
  // Packs the three bytes of a pixel into one number, so the set counts distinct colours.
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    colours.insert(bytes[i] | bytes[i + 1] << 8 | static_cast<std::uint32_t>(bytes[i + 2]) << 16);
  EXPECT_GT(colours.size(), 50u);

  Texture broken = BrokenMix();
  broken.preview.Gris();
  const Texture before = broken;
  EXPECT_FALSE(RenderMaterialPicture(broken));
  EXPECT_TRUE(broken == before);
  // The counter keeps its 100 rows to render; a success would have set it to 0.
  EXPECT_EQ(broken.previewRows, 100);
}

// Each render owns its shapes: the marble is half the sphere every time.
TEST(MaterialRendererTest, MarbleStaysHalfTheSphere) {
  std::vector<std::vector<std::uint8_t>> pictures;
  // The kinds alternate so that each picture follows one of the other shape. If a render altered a
  // shape that a later one used, the repeats would differ from the first.
  for (const int kind : {5, 1, 5, 1, 5}) {
    Texture material = VeinedMaterial(kind);
    ASSERT_TRUE(RenderMaterialPicture(material));
    pictures.push_back(PictureBytes(material.preview));
  }
  EXPECT_TRUE(pictures[0] == pictures[2]);
  EXPECT_TRUE(pictures[0] == pictures[4]);
  EXPECT_TRUE(pictures[1] == pictures[3]);
  // Rules out that the equalities above hold merely because both kinds give the same picture.
  EXPECT_FALSE(pictures[0] == pictures[1]);
}

}  // namespace
