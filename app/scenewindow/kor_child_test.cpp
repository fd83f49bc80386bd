/*
 * Checks a TKorChild that is built but not shown. The first test feeds NotifyChange kinds of
 * change and compares the tool window bits that GetChangeFlags gives back; bits add up until kind
 * 0 clears them, so the cases use a new window each. The second looks at what a new window offers
 * before any command.
 */
#include "app/scenewindow/kor_child.h"

#include <gtest/gtest.h>

#include "engine/foundation/engine_link.h"

namespace {

TEST(KorChild, ChangeKindsSetTheirToolWindowBits) {
  // Each bit names one tool window; the kinds of the table set these sets.
  const std::uint32_t sky = 0x02, sun = 0x04, fog = 0x08, time = 0x10, summary = 0x20, list = 0x40, attributes = 0x80;
  // Sky and fog are left out of this set. The kinds -1 and 1000 give it too, so a number outside
  // the table counts as a change of content.
  const std::uint32_t content = 0x01 | sun | time | summary | list | attributes;  // kind 3
  const struct {
    int kind;
    std::uint32_t bits;
  } cases[] = {
      {1, 0x01 | sky | sun | fog | time | summary | list | attributes}, {2, content & ~0x01u}, {3, content},
      {4, content & ~sun}, {5, content}, {7, content}, {8, content & ~summary}, {9, content & ~list},
      {10, content & ~attributes}, {11, content & ~time}, {12, 0x01}, {13, sky}, {14, sun}, {15, 0}, {16, fog},
      {17, 0}, {18, summary}, {19, list}, {20, attributes}, {21, time}, {22, content}, {-1, content}, {1000, content},
  };
  for (auto c : cases) {
    TKorChild child;
    child.NotifyChange(c.kind);
    EXPECT_EQ(child.GetChangeFlags(), c.bits) << c.kind;
    child.NotifyChange(13);
    EXPECT_EQ(child.GetChangeFlags(), c.bits | sky) << c.kind;  // bits accumulate
    child.NotifyChange(0);
    EXPECT_EQ(child.GetChangeFlags(), 0u);
  }
}

TEST(KorChild, TheEngineSeesItsSceneAndSelection) {
  TKorChild child;
  EXPECT_EQ(ConnectedSelection(), child.SelectedObjects);
  EXPECT_EQ(child.GetScene(), &child.Scene);
  ASSERT_NE(child.Scene.objects, nullptr);
  ASSERT_NE(child.UndoScene.objects, nullptr);
  // With one shared list, an edit of the scene would change the undo copy as well.
  EXPECT_NE(child.Scene.objects, child.UndoScene.objects);
  child.Scene.frameRate = 24;
  EXPECT_EQ(child.GetFrameRate(), 24.0f);
  EXPECT_TRUE(child.CanClose());
}

}  // namespace
