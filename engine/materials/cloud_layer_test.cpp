#include "engine/foundation/cloud_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

namespace {

std::vector<Texture*>* released = nullptr;

TEST(CloudLayer, DefaultsAndTheMaterialGoesToTheDeleter) {
  {
    const CloudLayer layer;
    EXPECT_EQ(layer.exposure, 0.0f);
    EXPECT_EQ(layer.altitude, 1000.0f);
    EXPECT_EQ(layer.boostGlobal, 0.5f);
    EXPECT_EQ(layer.boostNearSun, 0.8f);
    EXPECT_EQ(layer.horizonThickness, 3.0f);
    EXPECT_EQ(layer.material, nullptr);
  }
  std::vector<Texture*> seen;
  released = &seen;
  TEnvironment* env = nullptr;
  Connect(env, nullptr, nullptr, nullptr, nullptr,
          [](Texture* m) {
            released->push_back(m);
            delete m;
          },
          nullptr);
  Texture* material = new Texture;
  { CloudLayer layer; layer.material = material; }
  { CloudLayer empty; }
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  released = nullptr;
  EXPECT_EQ(seen, (std::vector<Texture*>{material}));
}

}  // namespace
