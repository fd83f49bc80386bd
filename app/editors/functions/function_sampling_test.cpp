/*
 * Checks the sampler against the reference tracer on a wide picture, the choice of the preview
 * shape, and the scope that prepares a function and restores it. The sampler and the reference
 * work on the same prepared function but build their shapes separately.
 */
#include "app/editors/functions/function_sampling.h"

#include <gtest/gtest.h>

#include <set>

#include "app/editors/functions/function_test_fixtures.h"
#include "app/editors/functions/preview_object.h"

namespace {

// The zoomed view's size: a wide picture whose centre and step follow the
// larger side.
TEST(FunctionSamplingTest, EveryPixelOfAWideViewIsTheTracersColour) {
  for (int kind = 0; kind <= 5; ++kind) {
    for (const int background : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " background " << background);
      Fonction3D function = ThreeLayerFractalFunction(kind, background);
      PreparedForSampling prepared(function);
      // Declared before the sampler, which points into the set.
      PreviewShapeSet shapes = MakePreviewShapeSet();
      FunctionSampler sampler(function, SelectPreviewObject(function.previewOptions, shapes), 160, 90);
      ReferencePixels reference(function, 160, 90);
      int mismatches = 0;
      std::set<int> seen;
      // Each third row and column is compared: 30 rows of 54 pixels for each kind and background.
      for (int i = 0; i < 90; i += 3) {
        for (int j = 0; j < 160; j += 3) {
          const CLRINT got = sampler.At(j, i), want = reference.At(j, i);
          mismatches += got.r != want.r || got.g != want.g || got.b != want.b;
          // Components are at most 255, so the three pack into one number without overlapping.
          seen.insert(got.r * 65536 + got.g * 256 + got.b);
        }
      }
      EXPECT_EQ(mismatches, 0);
      // Two pictures of one flat colour would also match, so more than 20 distinct colours are
      // required.
      EXPECT_GT(seen.size(), 20u) << "the picture hardly varies";
    }
  }
}

TEST(FunctionSamplingTest, SelectionFollowsTheKindAndFallsBackToThePlane) {
  PreviewShapeSet set = MakePreviewShapeSet();
  const struct {
    int kind;
    BasicObject* want;
  } cases[] = {{0, set.shapes.cube.get()},     {1, set.shapes.sphere.get()}, {2, set.shapes.cylinder.get()},
               {3, set.shapes.cone.get()},     {4, set.shapes.plane.get()},  {5, set.marble.get()},
               {6, set.shapes.plane.get()},    {-1, set.shapes.plane.get()}};
  for (const auto& c : cases) {
    Options options;
    options.previewObject = c.kind;
    EXPECT_EQ(SelectPreviewObject(options, set), c.want) << c.kind;
  }
  // The marble's sphere is half the sphere and leaves it alone.
  EXPECT_NE(set.marble.get(), set.shapes.sphere.get());
}

// The zoom samples the shown function and gives it back as it was.
TEST(FunctionSamplingTest, PreparationIsUndoneAtTheScopesEnd) {
  Fonction3D function = ThreeLayerFractalFunction();
  // A full copy, so the comparison at the end covers whatever the function's equality looks at.
  const Fonction3D before = function;
  {
    PreparedForSampling prepared(function);
    EXPECT_TRUE(function.IsPrepared());
  }
  EXPECT_FALSE(function.IsPrepared());
  EXPECT_TRUE(function == before);
}

}  // namespace
