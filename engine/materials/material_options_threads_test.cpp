/*
 * Checks that a material made while another thread rewrites the defaults gets one whole option
 * set. The writer alternates two sets that differ in two linked fields, while the test thread
 * makes materials and counts those whose fields do not match.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/materials/material_options.h"
#include "engine/materials/texture.h"

namespace {

// New materials are made on other threads while the preferences change the
// defaults: each sees one whole set of options.
TEST(MaterialOptionsThreads, NewMaterialsReadWholeDefaultOptions) {
  Options savedFunction, savedMaterial;
  GetDefaultOptions(savedFunction, savedMaterial);
  Options a = savedMaterial, b = savedMaterial;
  a.previewObject = 2;
  // The saved set has two colour keys, so a has three and b, flushed below, has none; object 2
  // with no keys would be a mix of both.
  a.backgroundColours.Add(VALCLR{5000, CLR{1, 2, 3}});
  b.previewObject = 4;
  b.backgroundColours.Flush();
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) SetDefaultOptions(savedFunction, i % 2 ? a : b);
  });
  int torn = 0;
  for (int i = 0; i < 200; ++i) {
    Texture m;
    const int keys = m.previewOptions.backgroundColours.GetItemsInContainer();
    const int object = m.previewOptions.previewObject;
    if (!((object == 2 && keys == 3) || (object == 4 && keys == 0) ||
          (object == savedMaterial.previewObject && keys == 2)))
      ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  SetDefaultOptions(savedFunction, savedMaterial);
  Options f, mat;
  GetDefaultOptions(f, mat);
  EXPECT_EQ(mat.previewObject, savedMaterial.previewObject);
  EXPECT_EQ(Texture().previewOptions.backgroundColours, savedMaterial.backgroundColours);
}

}  // namespace
