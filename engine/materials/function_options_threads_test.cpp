/*
 * Checks that default options can be copied out while another thread replaces them, and that new
 * functions start from the stored ones.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/materials/fonction3d.h"
#include "engine/materials/function_options.h"

namespace {

TEST(FunctionOptionsThreads, DefaultOptionsAreSharedSafely) {
  const Options saved = GetDefaultFunctionOptions();
  Options changed;
  changed.previewObject = 4;
  // Readers build functions while the dialog writes; each sees a whole record.
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) SetDefaultFunctionOptions(i % 2 ? changed : saved);
  });
  for (int i = 0; i < 200; ++i) {
    Fonction3D f;
    // Expects the saved defaults to hold object 1, their initial value.
    EXPECT_TRUE(f.previewOptions.previewObject == 1 || f.previewOptions.previewObject == 4);
    EXPECT_EQ(f.previewOptions.backgroundColours.Count(), 2);
  }
  // Joined first, so no late write replaces the value set next.
  writer.join();
  SetDefaultFunctionOptions(changed);
  EXPECT_EQ(Fonction3D().previewOptions.previewObject, 4);
  SetDefaultFunctionOptions(saved);
}

}  // namespace
