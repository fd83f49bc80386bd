// The demo landscape through a scene file: saved, read into another scene,
// and rendered again, it gives the same picture pixel for pixel.
#include <gtest/gtest.h>

#include "app/scene/data_stream.h"
#include "app/scene/scene_file.h"
#include "app/test_support/picture_fixtures.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "examples/landscape/landscape_scene.h"
#include "runtime/kor_random.h"

namespace {

std::vector<Bgr> Rendered(LandscapeScene& landscape) {
  KorSrand(1999);  // the samples' draws start alike for both renders
  Image picture;
  RenderStats stats;
  EXPECT_TRUE(RenderLandscape(landscape, picture, [](int, double) {}, stats));
  return PixelsOf(picture);
}

TEST(LandscapeSceneFile, RendersTheSameAfterASaveAndARead) {
  TEnvironment& settings = EngineEnvironment();
  const std::int32_t width = settings.OutputWidth, height = settings.OutputHeight;
  settings.OutputWidth = 64;
  settings.OutputHeight = 48;

  LandscapeScene original;
  const std::vector<Bgr> before = Rendered(original);

  TDataStream stream;
  stream.CreateMemory();
  std::string description = "The demo landscape";
  ASSERT_TRUE(WriteSceneFile(original.scene, TDib24(100, 100), stream, &description, nullptr));
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  ASSERT_NE(block, nullptr);

  // Another scene, emptied by the read and filled from the file alone.
  LandscapeScene copy;
  copy.scene.FogDensity = 0.5f;
  copy.scene.AltitudeFogFalloff = 0;
  TDataStream in;
  in.AttachMemory(block.get());
  std::string readDescription, name;
  ASSERT_TRUE(ReadSceneFile(copy.scene, in, &readDescription, &name));
  EXPECT_EQ(in.GetPosition(), length);
  EXPECT_EQ(readDescription, description);
  EXPECT_EQ(copy.scene.FogDensity, original.scene.FogDensity);
  // The mist's thickness, stored three times over, comes back exactly.
  EXPECT_EQ(original.scene.AltitudeFogFalloff, 0.125f);
  EXPECT_EQ(copy.scene.AltitudeFogFalloff, original.scene.AltitudeFogFalloff);
  EXPECT_EQ(copy.scene.objects->Count(), original.scene.objects->Count());

  const std::vector<Bgr> after = Rendered(copy);
  ASSERT_EQ(after.size(), before.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += !(before[i] == after[i]);
  EXPECT_EQ(differing, 0u);

  settings.OutputWidth = width;
  settings.OutputHeight = height;
}

}  // namespace
