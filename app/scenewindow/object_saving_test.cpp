/*
 * Runs a table of selections through SaveSelectedObjects, each against a new three-object scene
 * with its message boxes recorded. The callback notes the names it was handed and then renames the
 * copy, so the checks that follow cover the return value, the boxes shown and the scene's own
 * objects staying as they were.
 */
#include "app/scenewindow/object_saving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/message_box.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"

namespace {

// Two named spheres and a camera in the scene; the test selects among them.
struct ThreeObjects : SceneDocument {
  // The order of adding fixes the indices the table uses: 0 is Ball, 1 is Moon and 2 is the
  // camera.
  ThreeObjects() {
    for (const char* name : {"Ball", "Moon"}) {
      auto* sphere = new Sph(0);
      sphere->SetName(name);
      EXPECT_TRUE(AddObject(sphere, -1, 0));
    }
    EXPECT_TRUE(AddObject(new TCamera(), -1, 0));
  }
  BasicObject* At(int i) { return Scene.objects->At(i); }
};

TEST(SaveObject, TheCopyByWhatIsSelectedAndTheAnswer) {
  const struct {
    std::vector<int> selected;
    int answer;  // to 50004
    bool saves;
    std::vector<std::string> saved;  // one object's name, or a group's children
    std::vector<int> messages;
  } cases[] = {
      {{}, kIdOk, false, {}, {}},
      {{2}, kIdOk, false, {}, {50018}},
      {{0}, kIdOk, true, {"Ball"}, {}},
      {{0, 1}, kIdCancel, false, {}, {50004}},
      {{1, 0}, kIdOk, true, {"Moon", "Ball"}, {50004}},
      {{0, 2, 1}, kIdOk, true, {"Ball", "Moon"}, {50004, 50018}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.size());
    RecordingUi ui;
    // An answer is queued only for cases that expect the question, which comes before any camera
    // message.
    if (!c.messages.empty() && c.messages[0] == 50004) ui.Answer(c.answer);
    ThreeObjects d;
    for (int i : c.selected) d.SetObjectSelected(d.At(i), true);
    std::vector<std::string> saved;
    const bool called = SaveSelectedObjects(d, [&](BasicObject& copy) {
      if (auto* group = dynamic_cast<TAggregate*>(&copy)) {
        // Children are read in group order, so selecting {1, 0} has to give Moon before Ball.
        for (BasicObject* child : *group->children) saved.push_back(child->name);
      } else {
        saved.push_back(copy.name);
      }
      copy.SetName("Typed");
    });
    EXPECT_EQ(called, c.saves);
    EXPECT_EQ(saved, c.saved);
    // Fatal on a mismatch, because the loop below indexes the recorded boxes by the expected
    // count.
    ASSERT_EQ(ui.Boxes().size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(ui.Boxes()[i].text, MessageText(c.messages[i]));
    EXPECT_STREQ(d.At(0)->name, "Ball");  // the scene's objects keep their names
    EXPECT_STREQ(d.At(1)->name, "Moon");
    EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), 3);
  }
}

}  // namespace
