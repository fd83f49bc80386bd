#include "app/views/view_drop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "app/views/material_drag_record.h"
#include "app/views/purge_materials_pending.h"
#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/memory_block.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_spot.h"
#include "engine/materials/texture.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

// The top view of 400 x 300 at s = 2: scene (x, y) at picture (201 + 2x, 151 - 2y).
struct Bench {
  Bench() {
    top.SetClientSize(kClientWidth, kClientHeight);
    owner.scene.viewScale = 2;
  }
  Sph* Ball(double x) { return static_cast<Sph*>(owner.Add(SphereAt({x, 0, 0}, 8))); }
  bool Over(double sceneX, int keys = 0) { return ViewDropOver(owner, top, 201 + 2 * sceneX, 151, keys); }

  FakeToolOwner owner;
  ViewCore top{ViewTop};
  MaterialDragRecord record;
};

// Materials that compare different: their names and their scales.
Texture Named(const char* name) {
  Texture t;
  std::strncpy(t.name, name, sizeof t.name - 1);
  t.scale = static_cast<float>(std::strlen(name));
  return t;
}

// A material file's bytes in a block of exactly their size.
std::unique_ptr<MemoryBlock> MaterialBlock(Texture material) {
  TDataStream stream;
  stream.CreateMemory();
  std::string description = "dropped";
  EXPECT_TRUE(WriteMaterialFile(material, stream, &description));
  const auto size = static_cast<std::size_t>(stream.GetPosition());
  std::unique_ptr<MemoryBlock> written = stream.TakeBlock();
  auto block = std::make_unique<MemoryBlock>(size);
  BlockLock from(*written), to(*block);
  std::memcpy(to.As<std::uint8_t>(), from.As<std::uint8_t>(), size);
  return block;
}

int MaterialCount(FakeToolOwner& owner) { return owner.scene.materials->GetItemsInContainer(); }

}  // namespace

// The entry saves and empties the selection and parks the drawing; the
// leave gives it back; a second entry replaces the parked scope.
TEST(ViewDrop, EntryAndLeaveSaveAndRestoreTheSelection) {
  Bench b;
  Sph* a = b.Ball(-40);
  Sph* c = b.Ball(40);
  b.owner.Select({a, c});
  // A scope another target parked is replaced, never stacked.
  TDrawThread thread;
  TDrawThread* previous = DrawThread();
  SetDrawThread(&thread);
  b.record.drawingParked = std::make_unique<TEnableDrawMainThread>();
  ViewDropEnter(b.owner, nullptr, b.record);
  EXPECT_EQ(thread.SuspendCount(), 1);
  EXPECT_TRUE(b.owner.selection.IsEmpty());
  EXPECT_FALSE(a->IsSelected());
  ASSERT_TRUE(b.record.drawingParked);
  EXPECT_EQ(b.record.saved.GetItemsInContainer(), 2);
  EXPECT_TRUE(b.Over(40));
  ViewDropLeave(b.owner, nullptr, b.record);
  ViewDropEnter(b.owner, nullptr, b.record);
  EXPECT_NE(b.record.drawingParked.get(), nullptr);
  EXPECT_TRUE(ViewDropLeave(b.owner, nullptr, b.record));
  ASSERT_EQ(b.owner.selection.GetItemsInContainer(), 2);
  EXPECT_EQ(b.owner.selection.At(0), a);
  EXPECT_EQ(b.owner.selection.At(1), c);
  EXPECT_TRUE(a->IsSelected() && c->IsSelected());
  EXPECT_FALSE(b.record.drawingParked);
  EXPECT_EQ(thread.SuspendCount(), 0);
  SetDrawThread(previous);
  EXPECT_FALSE(b.record.holding);
  EXPECT_FALSE(ViewDropLeave(b.owner, nullptr, b.record));
}

// Where the drag passes: a ball is taken, a camera and a light never; Shift
// adds each object once (no growth, no redraw when passing again).
TEST(ViewDrop, TheSelectionFollowsTheCursor) {
  struct Row {
    std::vector<double> path;
    int keys;
    int selected;  // at the end
    bool copy;     // the last move's answer
  };
  // Balls at x = -40 and 0, a camera at 40, a spot light at 80; nothing at 120.
  const Row rows[] = {
      {{-40}, 0, 1, true},          {{-40, 0}, 0, 1, true},         {{40}, 0, 0, false},
      {{80}, 0, 0, false},          {{120}, 0, 0, false},           {{-40, 0}, kKeyShift, 2, true},
      {{-40, 0, -40, 0}, kKeyShift, 2, true}, {{-40, 40, 80}, kKeyShift, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.path.size() << " moves, keys " << r.keys);
    Bench b;
    b.Ball(-40);
    b.Ball(0);
    auto* camera = new TCamera();
    camera->MoveTo(40, 0, 0, nullptr);
    b.owner.Add(camera);
    auto* light = new TSpotLight();
    light->MoveTo(80, 0, 0, nullptr);
    b.owner.Add(light);
    ViewDropEnter(b.owner, nullptr, b.record);
    bool copy = false;
    for (double x : r.path) {
      const int before = b.owner.redraws;
      const int count = b.owner.selection.GetItemsInContainer();
      copy = b.Over(x, r.keys);
      // Only a change redraws.
      if (b.owner.selection.GetItemsInContainer() == count && (r.keys & kKeyShift)) {
        EXPECT_EQ(b.owner.redraws, before);
      }
    }
    EXPECT_EQ(b.owner.selection.GetItemsInContainer(), r.selected);
    EXPECT_EQ(copy, r.copy);
    for (BasicObject* o : b.owner.selection) EXPECT_EQ(o->type, BasicObject::TypeSphere);
    ViewDropLeave(b.owner, nullptr, b.record);
  }
}

// A drop on one of three selected objects gives that one the material and
// brings the three back; an equal material reuses its index; bytes that do
// not read, or nothing under the cursor, change nothing.
TEST(ViewDrop, TheDropGivesTheMaterialToWhatIsUnderTheCursor) {
  struct Row {
    const char* name;
    bool garbled;
    double at;
    bool taken;
  };
  const Row rows[] = {
      {"Fresh", false, 0, true},
      {"Existing", false, 0, true},  // equal to the scene's second
      {"Fresh", true, 0, false},
      {"Fresh", false, 120, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << " garbled " << r.garbled << " at " << r.at);
    Bench b;
    b.owner.scene.FindOrAddMaterial(Named("Base material"));
    const int existing = b.owner.scene.FindOrAddMaterial(Named("Existing"));
    std::vector<Sph*> balls = {b.Ball(-40), b.Ball(0), b.Ball(40)};
    b.owner.Select({balls[0], balls[1], balls[2]});
    const int materialsBefore = MaterialCount(b.owner);
    int materialsAtSnapshot = -1;
    b.owner.onSnapshot = [&] { materialsAtSnapshot = MaterialCount(b.owner); };
    PurgeMaterialsPending() = false;
    b.owner.scene.modified = 0;

    ViewDropEnter(b.owner, nullptr, b.record);
    b.Over(r.at);
    std::unique_ptr<MemoryBlock> block = MaterialBlock(Named(r.name));
    if (r.garbled) {
      BlockLock lock(*block);
      std::memset(lock.As<std::uint8_t>(), 0x5a, 16);
    }
    const bool taken = ViewDropMaterial(b.owner, *block);
    ViewDropLeave(b.owner, nullptr, b.record);

    EXPECT_EQ(taken, r.taken);
    EXPECT_EQ(b.owner.selection.GetItemsInContainer(), 3);
    const bool fresh = std::string(r.name) == "Fresh";
    const int expectedIndex = fresh ? materialsBefore : existing;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(balls[static_cast<size_t>(i)]->GetTexture(), r.taken && i == 1 ? static_cast<unsigned>(expectedIndex) : 0u);
    EXPECT_EQ(MaterialCount(b.owner), materialsBefore + (r.taken && fresh ? 1 : 0));
    EXPECT_EQ(b.owner.undoSnapshots, r.taken ? 1 : 0);
    if (r.taken) {
      EXPECT_EQ(materialsAtSnapshot, materialsBefore);  // taken before the list grows
      EXPECT_EQ(b.owner.undoObjects, 1);
    }
    EXPECT_EQ(PurgeMaterialsPending().load(), r.taken);
    EXPECT_EQ(b.owner.scene.modified != 0, r.taken);
  }
  PurgeMaterialsPending() = false;
}
