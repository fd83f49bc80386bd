/*
 * Checks the link between engine and program, the out-of-memory message and the layer status of a
 * scene. The link is global state, so the EngineLink fixture disconnects everything after each of
 * its tests. Counted objects show when something is really destroyed, while the Defer functions
 * only record what they receive, which tells the two release routes apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"
#include "engine/test_support/test_obj.h"
#include "runtime/kor_message.h"

namespace {

// Owns its scene and selection, so the pointers it hands out last only as long as the window.
class FakeWindow : public SceneWindow {
 public:
  float fps = 15;
  TPaysage scene;
  ObjectsList selection;
  float GetFrameRate() const override { return fps; }
  TPaysage* GetScene() override { return &scene; }
  ObjectsList* GetSelectedObjects() override { return &selection; }
};

// Counts its destructions.
class Counted : public TestObj {
 public:
  // The counter is written from the destructor and so must outlive the object.
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

 private:
  int* deaths_;
};

std::vector<BasicObject*> deferredObjects;
std::vector<int> deferredIndices;
void DeferObject(BasicObject* o) { deferredObjects.push_back(o); }
void DeferEntry(ObjectsList*, int index) { deferredIndices.push_back(index); }

class EngineLink : public ::testing::Test {
 protected:
  // The tests connect windows and flags that are local variables; without this the link would keep
  // pointing at them after the test returns.
  void TearDown() override {
    TEnvironment* env = nullptr;
    Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ConnectSelectedObjectList(nullptr);
    deferredObjects.clear();
    deferredIndices.clear();
  }
};

TEST_F(EngineLink, ConnectHandsOutTheOneBlock) {
  TEnvironment* env = nullptr;
  FakeWindow window;
  bool flag = true;
  Connect(env, &window, &flag, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(env, &EngineEnvironment());
  EXPECT_EQ(ConnectedSceneWindow(), &window);
  EXPECT_TRUE(EngineFlagSet());
  // The link stores the flag's address, so a change is seen without connecting again.
  flag = false;
  EXPECT_FALSE(EngineFlagSet());
  // The selection comes from the window until one is connected.
  EXPECT_EQ(ConnectedSelection(), &window.selection);
  ObjectsList other;
  ConnectSelectedObjectList(&other);
  EXPECT_EQ(ConnectedSelection(), &other);
}

TEST_F(EngineLink, ToleranceIsHalfAFrame) {
  EXPECT_EQ(GetToleranceAroundKeyFrameTime(), 0.0f);  // no window
  TEnvironment* env = nullptr;
  FakeWindow window;
  Connect(env, &window, nullptr, nullptr, nullptr, nullptr, nullptr);
  const struct {
    float fps, tolerance;
  } cases[] = {{15, 1.0f / 30}, {24, 0.5f / 24}, {5, 0.1f}, {0, 0}, {-15, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : cases) {
    window.fps = c.fps;
    EXPECT_FLOAT_EQ(GetToleranceAroundKeyFrameTime(), c.tolerance) << c.fps;
  }
}

TEST_F(EngineLink, UnconnectedDeletersDeleteDirectly) {
  int deaths = 0;
  ReleaseObject(new Counted(&deaths));
  EXPECT_EQ(deaths, 1);
  ReleaseObject(nullptr);

  ObjectsList list;
  list.Add(new Counted(&deaths));
  // Kept apart so that the test can check which entry survives.
  Counted* second = new Counted(&deaths);
  list.Add(second);
  ReleaseListEntry(&list, 5);  // outside the list: nothing
  ReleaseListEntry(&list, -1);
  EXPECT_EQ(list.GetItemsInContainer(), 2);
  ReleaseListEntry(&list, 0);
  EXPECT_EQ(deaths, 2);
  ASSERT_EQ(list.GetItemsInContainer(), 1);
  // The later entry has moved down to index 0.
  EXPECT_EQ(list[0], second);
  ReleaseListEntry(&list, 0);
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.GetItemsInContainer(), 0);
}

TEST_F(EngineLink, ConnectedDeletersReceiveWhatIsReleased) {
  TEnvironment* env = nullptr;
  Connect(env, nullptr, nullptr, &DeferObject, &DeferEntry, nullptr, nullptr);
  int deaths = 0;
  // On the stack, so a direct delete would be an error: the release has to go through the
  // connected deleter.
  Counted object(&deaths);
  ReleaseObject(&object);
  ASSERT_EQ(deferredObjects.size(), 1u);
  EXPECT_EQ(deferredObjects[0], &object);
  ObjectsList list;
  list.Add(&object);
  ReleaseListEntry(&list, 0);
  // The list deleter gets the index, and the object deleter is not called in addition.
  EXPECT_EQ(deferredIndices, std::vector<int>{0});
  EXPECT_EQ(deaths, 0);
}

std::vector<std::string> messages;
KorMessageKind lastKind = KorMessageKind::Information;
void Capture(const char* caption, const char* text, KorMessageKind kind) {
  messages.push_back(std::string(caption) + "|" + text);
  lastKind = kind;
}

TEST(MessageOutOfmemory, GoesThroughTheMessageHook) {
  KorMessageHandler previous = KorSetMessageHandler(&Capture);
  MessageOutOfmemory();
  // Restored before the ASSERT below, which would leave the function on failure with Capture still
  // installed.
  KorSetMessageHandler(previous);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Korvandelmir|Out of memory ! Crash imminent... Save your landscape immediately under a new name, then "
            "exit.");
  EXPECT_EQ(lastKind, KorMessageKind::Error);
}

TEST(TPaysage, LayerStatusQueries) {
  TPaysage scene;
  for (unsigned layer = 0; layer < 8; ++layer) {
    // Status 2 is the starting state, and the only one shown here to make a layer active.
    EXPECT_EQ(scene.GetLayerStatus(layer), 2);
    EXPECT_TRUE(scene.IsLayerActive(layer));
  }
  // A locked layer has status 1 and does not count as active.
  scene.SetLayerStatus(1, TPaysage::kLayerLocked);
  scene.SetLayerStatus(2, TPaysage::kLayerHidden);
  scene.SetLayerStatus(8, TPaysage::kLayerHidden);  // ignored
  // Layer 1 stays locked even when it is the active layer, as the next two checks show.
  scene.activeLayer = 1;  // the active layer is not a status
  EXPECT_EQ(scene.GetLayerStatus(1), 1);
  EXPECT_FALSE(scene.IsLayerActive(1));
  EXPECT_FALSE(scene.IsLayerActive(2));
  EXPECT_TRUE(scene.IsLayerActive(0));
  // The valid layers are 0 to 7. 8 is the first outside, and 0xFFFFFFFF is what -1 becomes as an
  // unsigned value.
  for (unsigned outside : {8u, 100u, 0xFFFFFFFFu}) {
    EXPECT_EQ(scene.GetLayerStatus(outside), 0) << outside;
    EXPECT_FALSE(scene.IsLayerActive(outside));
  }
}

}  // namespace
