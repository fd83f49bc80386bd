// Object previews: which pixels show a sphere against the closed form of
// the view's parallel rays, a flat object, Escape, and pictures of a sphere
// and a grown plant for a person to look at.
#include "app/scene/object_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/scene/default_content.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/plant_builder.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/noise_tables.h"
#include "engine/test_support/debug_png.h"
#include "engine/test_support/shading_materials.h"

namespace {

class ObjectPreview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }

  ObjectPreview() {
    // Material 0: pure green, which the grey-blue background never shows.
    auto* green = new Texture;
    MakeOneColour(*green, Rgb(0, 255, 0));
    scene.materials->Add(green);
  }

  // A person looks at these: KOR_TEST_OUTPUT/object_preview/<name>.png.
  static void Keep(const TDib24& picture, const std::string& name) {
    const char* root = std::getenv("KOR_TEST_OUTPUT");
    if (!root) return;
    const std::filesystem::path folder = std::filesystem::path(root) / "object_preview";
    std::filesystem::create_directories(folder);
    AccesDib24 pixels(picture);
    const PixelBuffer24 buffer = pixels.Buffer();
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const std::uint8_t* p = buffer.PixelAt(x, y);
        rgb.insert(rgb.end(), {p[2], p[1], p[0]});
      }
    EXPECT_TRUE(WriteDebugPng((folder / (name + ".png")).string(), picture.Width(), picture.Height(), 3, rgb.data()));
  }

  static bool Green(const std::uint8_t* p) { return p[1] > 2 * std::max(p[0], p[2]) + 10; }

  TPaysage scene;
};

// The view: rays along d = (-3, -2, -1.5) / |.|, from (3000, 2000, 1500)
// moved across by s (x - W/2) along (dy, -dx, 0) / h and up by 1.1 s (row -
// H/2), rows counted from the bottom; s is 0.02 / zoom, the zoom fitting
// 0.8 of the box's spread across and up into 10/3.
TEST_F(ObjectPreview, SpherePixelsAreThoseWhoseRaysPassWithinTheRadius) {
  for (const int size : {100, 160}) {
    for (const float radius : {1.0f, 2.5f}) {
      SCOPED_TRACE(testing::Message() << size << " " << radius);
      Sph sphere(0);
      sphere.Scale(radius, radius, radius, nullptr, false);
      sphere.center = {5, -3, 2};  // the preview centres it
      TDib24 picture(size, size);
      RenderObjectPreview(scene, sphere, picture);
      Keep(picture, "sphere_" + std::to_string(size) + "_" + std::to_string(static_cast<int>(radius * 10)));

      TBoundingBox box;
      sphere.IncludeObjectInBox(box, true, true);
      const VECTEUR half = 0.5 * (box.GetMax() - box.GetMin());
      const double dx = -3 / std::sqrt(15.25), dy = -2 / std::sqrt(15.25), dz = -1.5 / std::sqrt(15.25);
      const double h = std::hypot(dx, dy);
      const double across = 2 * (half.x * std::fabs(dy / h) + half.y * std::fabs(dx / h)), up = 2 * half.z;
      const double zoom = 0.8 * std::min((10.0 / 3) / across, (10.0 / 3) / up);
      const double s = 0.02 / zoom;
      AccesDib24 pixels(picture);
      const PixelBuffer24 buffer = pixels.Buffer();
      int inside = 0, checked = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const int row = size - y;
          const VECTEUR o{3000 + s * (dy / h) * (x - size / 2), 2000 - s * (dx / h) * (x - size / 2),
                          1500 + 1.1 * s * (row - size / 2)};
          const double along = o.x * dx + o.y * dy + o.z * dz;
          const double miss = std::sqrt(Dot(o, o) - along * along);
          if (std::fabs(miss - radius) < 1e-3) continue;
          ++checked;
          inside += miss < radius;
          EXPECT_EQ(Green(buffer.PixelAt(x, y)), miss < radius) << x << " " << y;
        }
      EXPECT_GT(inside, checked / 20);
      EXPECT_LT(inside, checked);
    }
  }
}

TEST_F(ObjectPreview, AFlatObjectStillGetsAFiniteZoom) {
  TMesh flat(0);
  ASSERT_TRUE(flat.AddFace3(VECFLOAT{0, 0, 0}, VECFLOAT{1, 0, 0}, VECFLOAT{0, 1, 0}, 0));
  flat.PrepareFaceNormals();
  flat.SplitIntoBlocs();
  flat.PrepareNormals();
  TDib24 picture(100, 100);
  RenderObjectPreview(scene, flat, picture);
  Keep(picture, "flat_triangle");
  AccesDib24 pixels(picture);
  int green = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) green += Green(pixels.Buffer().PixelAt(x, y));
  EXPECT_GT(green, 100);
}

// Escape goes down once the first row is done.
class EscapeAfterFirstRow : public UiContext {
 public:
  class View : public ProgressView {
   public:
    void Update(float value, int, int) override {
      if (value >= 1) SetKeyDown(Key::Escape, true);
    }
  };
  int ShowMessageBox(const char*, const char*, unsigned) override { return kIdOk; }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override {
    captions.push_back(box.caption);
    return std::make_unique<View>();
  }
  std::vector<std::string> captions;
};

TEST_F(ObjectPreview, EscapeKeepsTheRowsNotReached) {
  Sph sphere(0);
  TDib24 picture(20, 20);
  picture.Blanc();
  EscapeAfterFirstRow ui;
  UiContext* previous = InstallUiContext(&ui);
  RenderObjectPreview(scene, sphere, picture);
  InstallUiContext(previous);
  ReleaseAllKeys();
  ASSERT_EQ(ui.captions, std::vector<std::string>{"Rendering object preview"});
  AccesDib24 pixels(picture);
  const PixelBuffer24 buffer = pixels.Buffer();
  int untouched = 0;
  for (int y = 1; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const std::uint8_t* p = buffer.PixelAt(x, y);
      untouched += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  EXPECT_EQ(untouched, 19 * 20);
  bool topRendered = false;
  for (int x = 0; x < 20; ++x) topRendered |= buffer.PixelAt(x, 0)[0] != 255;
  EXPECT_TRUE(topRendered);
  // The document's scene keeps its materials unprepared and its objects.
  EXPECT_EQ(scene.objects->Count(), 0);
}

TEST_F(ObjectPreview, AGrownPlantForAPersonToLookAt) {
  // The first start's plum, with its bark and leaves.
  TempFolder folder;
  std::filesystem::create_directory(folder.File("Plants"));
  ASSERT_TRUE(WriteDefaultPlantContent(folder.Path()));
  const std::string saved = GetCheminInEngine();
  SetCheminInEngine(folder.Path());
  const std::string path = folder.File("Plants/Plum.veg");
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadPlantSpecies(s, path); }));
  // A scene of its own: its bark and leaf materials come first.
  TPaysage own;
  std::unique_ptr<TPlant> plant(BuildPlant(&own));
  SetCheminInEngine(saved);
  InitPlantBuilder();
  ASSERT_NE(plant, nullptr);
  ASSERT_GT(plant->cylinderCount, 0u);
  ASSERT_GT(plant->paraboloidCount, 0u);
  TDib24 picture(100, 100);
  RenderObjectPreview(own, *plant, picture);
  Keep(picture, "plant_species4");
  AccesDib24 pixels(picture);
  std::set<int> colours;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const std::uint8_t* p = pixels.Buffer().PixelAt(x, y);
      colours.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
  EXPECT_GT(colours.size(), 20u);
}

}  // namespace
