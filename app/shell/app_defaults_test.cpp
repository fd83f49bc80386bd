/*
 * Calls SetAppDefaults once and checks what it leaves behind in the global state: engine binding,
 * help path, terrain tables, kind table, deleters and random sequence. The steps share that state,
 * so their order matters, above all for the random numbers and the drawing thread.
 */
#include "app/shell/app_defaults.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/editors/terrain/terrain_settings.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/shell/kind_table.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"
#include "engine/foundation/engine_link.h"
#include "runtime/kor_random.h"

namespace {

TEST(AppDefaults, TerrainDefaultsKindsSeedAndTheEnginesBlock) {
  // The engine keeps the flag's address after the test: it outlives it.
  static bool flag;
  flag = true;
  SetAppDefaults(nullptr, &flag, "/home/u/kor", 4242);
  EXPECT_EQ(AppDefaults().environment, &EngineEnvironment());
  EXPECT_TRUE(EngineFlagSet());
  EXPECT_EQ(HelpFilePath(), "/home/u/kor/kor2.hlp");

  // Keys given as (position, red, green, blue); the colour is stored blue first.
  const TableDeCouleurs& map = MapAltitudeColors();
  const int keys[][4] = {{0, 0, 60, 120}, {1, 60, 120, 40}, {5000, 150, 130, 50}, {9000, 255, 255, 255}, {10000, 255, 255, 255}};
  ASSERT_EQ(map.GetItemsInContainer(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(map.At(i).position, keys[i][0]);
    EXPECT_EQ(map.At(i).colour.r, keys[i][1]);
    EXPECT_EQ(map.At(i).colour.g, keys[i][2]);
    EXPECT_EQ(map.At(i).colour.b, keys[i][3]);
  }
  // 1280, then seven levels, then those times 0.707 truncated.
  const int levels[7] = {1280, 1600, 800, 400, 200, 100, 25};
  EXPECT_EQ(FractalAmplitudes()[0], 1280);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(FractalAmplitudes()[1 + i], levels[i]);
    // Entries 8 to 14 are the reduced levels: 1600 gives 1131 from 1131.2, and 25 gives 17 from
    // 17.675.
    EXPECT_EQ(FractalAmplitudes()[8 + i], static_cast<int>(levels[i] * 0.707)) << i;
  }
  EXPECT_TRUE(IsIdentityFilter(NoiseDistributionFilter()));
  EXPECT_TRUE(IsIdentityFilter(TerrainAltitudeFilter()));

  const char* names[] = {"landscape", "atmosphere", "material", "function", "filter", "color map", "object", "vegetation"};
  const char* extensions[] = {"kor", "atm", "mat", "fnc", "flt", "clr", "vob", "veg"};
  const int strings[] = {15010, 15004, 15000, 15001, 15002, 15003, 15006, 15005};
  // The three arrays are parallel: row i of each describes kind i, in the table's own order.
  for (int i = 0; i < kKindCount; ++i) {
    EXPECT_STREQ(KindTable()[i].kindName, names[i]);
    EXPECT_STREQ(KindTable()[i].extension, extensions[i]);
    EXPECT_EQ(KindTable()[i].stringNumber, strings[i]);
    EXPECT_TRUE(KindTable()[i].collections.empty());
  }
  EXPECT_EQ(ConnectedMaterialDeleter(), &DeleteTextureCallback);
  EXPECT_EQ(ConnectedFunctionDeleter(), &DeleteFonction3DCallback);
  EXPECT_EQ(GuiThreadId(), std::this_thread::get_id());
  {
    // The engine's releases go through the scene window's deleters: queued
    // while a drawing thread exists.
    TDrawThread thread;
    // With a drawing thread set, both releases only queue their spheres. The list entry is gone at
    // once, although its object still waits.
    SetDrawThread(&thread);
    ReleaseObject(new Sph(0));
    ObjectsList list;
    list.Add(new Sph(0));
    ReleaseListEntry(&list, 0);
    EXPECT_EQ(thread.QueuedObjectCount(), 2u);
    EXPECT_TRUE(list.IsEmpty());
    // The global pointer is cleared before thread goes out of scope; the two queued spheres are
    // then freed here.
    SetDrawThread(nullptr);
    thread.DeleteQueuedObjects();
  }
  // This must be the first draw since SetAppDefaults, as it is compared with the first number
  // after seeding again with 4242.
  const int first = KorRand();
  KorSrand(4242);
  EXPECT_EQ(KorRand(), first);
  flag = false;
}

}  // namespace
