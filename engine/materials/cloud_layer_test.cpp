/*
 * Checks who owns a cloud layer's material, and when it is given up. A deleter installed through
 * Connect notes each material it receives in a list and frees it, so a test can compare that list
 * with the addresses it expects. Most tests use DeleterScope for this; the first one connects by
 * hand.
 */
#include "engine/foundation/cloud_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

namespace {

// The deleters capture nothing, so they find the current test's list through this pointer. It is
// null while none is installed.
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
  // The layer with a material hands it over when its block ends; the empty one must add nothing,
  // so one entry is expected.
  Texture* material = new Texture;
  { CloudLayer layer; layer.material = material; }
  { CloudLayer empty; }
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  released = nullptr;
  // The material is already freed here: its address is compared, never followed.
  EXPECT_EQ(seen, (std::vector<Texture*>{material}));
}

// Counts the layer materials the deleter receives, and frees them.
struct DeleterScope {
  std::vector<Texture*> seen;
  TEnvironment* env = nullptr;
  // Declare the scope before the layers of a test. Locals are destroyed in reverse order, so the
  // layers then release their materials while this deleter and its list still exist.
  DeleterScope() {
    released = &seen;
    Connect(env, nullptr, nullptr, nullptr, nullptr,
            [](Texture* m) {
              released->push_back(m);
              delete m;
            },
            nullptr);
  }
  ~DeleterScope() {
    // Disconnected first, so the deleter cannot run once the pointer to its list is null.
    Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    released = nullptr;
  }
};

Texture* MaterialScaled(float scale) {
  auto* m = new Texture;
  m->scale = scale;
  return m;
}

TEST(CloudLayer, AssignmentCopiesDeeplyThenReleasesTheOldMaterial) {
  DeleterScope scope;
  CloudLayer source;
  source.exposure = 1.5f;
  source.altitude = 2500;
  source.boostGlobal = 0.25f;
  source.boostNearSun = 0.125f;
  source.horizonThickness = 7;
  source.material = MaterialScaled(4);

  CloudLayer target;
  Texture* old = MaterialScaled(9);
  target.material = old;
  target = source;
  // Just the target's old material has been given up; the source still owns its own.
  EXPECT_EQ(scope.seen, (std::vector<Texture*>{old}));
  EXPECT_EQ(target.exposure, 1.5f);
  EXPECT_EQ(target.altitude, 2500.0f);
  EXPECT_EQ(target.boostGlobal, 0.25f);
  EXPECT_EQ(target.boostNearSun, 0.125f);
  EXPECT_EQ(target.horizonThickness, 7.0f);
  ASSERT_NE(target.material, nullptr);
  EXPECT_NE(target.material, source.material);  // a copy, not shared
  EXPECT_TRUE(*target.material == *source.material);
  EXPECT_TRUE(target == source);

  // A layer without material empties the target.
  const CloudLayer bare;
  // Kept because the next assignment releases it and clears the field; afterwards it serves only
  // as an address to compare.
  Texture* copied = target.material;
  target = bare;
  EXPECT_EQ(target.material, nullptr);
  EXPECT_EQ(scope.seen, (std::vector<Texture*>{old, copied}));
}

TEST(CloudLayer, SelfAssignmentKeepsTheMaterial) {
  DeleterScope scope;
  CloudLayer layer;
  Texture* m = MaterialScaled(3);
  layer.material = m;
  layer.altitude = 40;
  // Assigning through a reference avoids the compiler's warning about a plain self-assignment.
  CloudLayer& same = layer;
  layer = same;
  EXPECT_TRUE(scope.seen.empty());
  EXPECT_EQ(layer.material, m);
  EXPECT_EQ(layer.material->scale, 3.0f);
  EXPECT_EQ(layer.altitude, 40.0f);
}

TEST(CloudLayer, EqualityNeedsEqualFloatsAndMaterials) {
  DeleterScope scope;
  struct Case {
    const char* what;
    // Applied to one of two equal layers, so each case differs in a single respect.
    void (*change)(CloudLayer&);
    bool equal;
  };
  const Case cases[] = {
      {"same", [](CloudLayer&) {}, true},
      {"exposure", [](CloudLayer& l) { l.exposure = 0.5f; }, false},
      {"altitude", [](CloudLayer& l) { l.altitude = 1001; }, false},
      {"global boost", [](CloudLayer& l) { l.boostGlobal = 0.51f; }, false},
      {"near-sun boost", [](CloudLayer& l) { l.boostNearSun = 0.79f; }, false},
      {"thickness", [](CloudLayer& l) { l.horizonThickness = 3.5f; }, false},
      {"material differs", [](CloudLayer& l) { l.material->scale = 8; }, false},
      {"material dropped", [](CloudLayer& l) { ReleaseMaterial(l.material); l.material = nullptr; }, false},
  };
  for (const Case& c : cases) {
    CloudLayer a, b;
    a.material = MaterialScaled(2);
    b.material = MaterialScaled(2);  // a separate but equal material
    c.change(b);
    EXPECT_EQ(a == b, c.equal) << c.what;
    // Asked both ways round, since a dropped material is then missing once on the right and once
    // on the left.
    EXPECT_EQ(b == a, c.equal) << c.what;
  }
  // Two layers without material are equal, their null pointers matching.
  EXPECT_TRUE(CloudLayer() == CloudLayer());
}

}  // namespace
