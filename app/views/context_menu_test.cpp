/*
 * Tests the two decisions behind a view's right-click menu. BuildViewContextMenu turns a
 * ContextMenuState into a list of entries, and the first two tests check its order, texts and
 * enabled flags by id. ContextMenuOpens takes the mouse travel of a right press and decides
 * whether the menu appears, which the last test covers. The calls here keep no state between them,
 * so each table row stands alone.
 */
#include "app/views/context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/basic_object.h"

namespace {
std::vector<int> Ids(const std::vector<ContextMenuItem>& items) {
  std::vector<int> ids;
  for (const ContextMenuItem& item : items) ids.push_back(item.id);
  return ids;
}

// Answers the first entry with the id, or null. The pointer leads into the vector passed in, so it
// holds no longer than that vector does.
const ContextMenuItem* Find(const std::vector<ContextMenuItem>& items, int id) {
  for (const ContextMenuItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}
}  // namespace

TEST(ViewContextMenu, ItemsFollowTheViewKind) {
  // Whole lists are compared, so order and the repeated 0 entries count. The camera list alone has
  // 2047 and 10344; the other three kinds share a list with 2123 instead.
  const std::vector<int> main{13462, 13461, 0, 5000, 5001, 5002, 13463, 2117, 0, 5010, 5011,
                              0,     13464, 10143, 128, 0, 2047, 10344, 0, 10221};
  const std::vector<int> ortho{13462, 13461, 0, 5000, 5001, 5002, 13463, 2117, 0, 2123, 0,
                               5010,  5011,  0, 13464, 10143, 128, 0, 10221};
  for (EViewType kind : {ViewCamera, ViewTop, ViewFront, ViewSide}) {
    SCOPED_TRACE(kind);
    ContextMenuState state;
    state.kind = kind;
    const auto items = BuildViewContextMenu(state);
    EXPECT_EQ(Ids(items), kind == ViewCamera ? main : ortho);
    EXPECT_EQ(std::string(Find(items, 13461)->text),
              kind == ViewCamera ? "Camera focal\tCtrl+RMouse" : "Manual zoom\tCtrl+RMouse");
    EXPECT_EQ(std::string(Find(items, 13462)->text), "Frame all");
    state.selectedCount = 2;
    // The list is a temporary that lives to the end of this statement, long enough for the string
    // to copy the text.
    EXPECT_EQ(std::string(Find(BuildViewContextMenu(state), 13462)->text), "Frame selected objects");
  }
}

TEST(ViewContextMenu, EditObjectAndDeleteKeyframeFollowTheSelection) {
  struct Row {
    const char* name;
    int count, type;
    bool animated;
    int hit;
    bool edit, deleteKey;
  };
  // Editing needs exactly one selected object of a fitting type: a lone terrain enables it, two
  // objects with a terrain first do not. Deleting a key needs both an animated object and a
  // fitting hit: 17 enables it, 16 does not, nor does 20 when nothing is animated.
  const Row rows[] = {
      {"nothing selected", 0, -1, false, 0, false, false},
      {"a sphere", 1, BasicObject::TypeSphere, false, 0, false, false},
      {"a terrain", 1, BasicObject::TypeTerrain, false, 0, true, false},
      {"a mesh", 1, BasicObject::TypeMesh, false, 0, true, false},
      {"two, a terrain first", 2, BasicObject::TypeTerrain, false, 0, false, false},
      {"an animated camera, off its keys", 1, BasicObject::TypeCamera, true, 16, false, false},
      {"an animated camera, on a key", 1, BasicObject::TypeCamera, true, 17, false, true},
      {"a still camera, on a key's place", 1, BasicObject::TypeCamera, false, 20, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (EViewType kind : {ViewCamera, ViewTop, ViewSide}) {
      // The state takes animated before type, the reverse of Row's order.
      ContextMenuState state{kind, row.count, row.animated, row.type, row.hit};
      const auto items = BuildViewContextMenu(state);
      EXPECT_EQ(Find(items, 10143)->enabled, row.edit);
      const ContextMenuItem* key = Find(items, 2123);
      ASSERT_EQ(key != nullptr, kind != ViewCamera);
      if (key) {
        EXPECT_EQ(key->enabled, row.deleteKey);
      }
      for (const ContextMenuItem& item : items)
        if (item.id != 10143 && item.id != 2123) {
          EXPECT_TRUE(item.enabled) << item.id;
        }
    }
  }
}

TEST(ViewContextMenu, OpensOnlyAfterAShortRightPressWithoutManualZoom) {
  // The rows fit a limit of half the threshold, rounded down, on each axis by itself. With 10 the
  // limit is 5, so (-5, 5) still opens and (6, 0) does not; with 9 it is 4, so (5, 0) is already
  // too far. A manual zoom keeps the menu shut even without movement.
  const struct {
    int dx, dy, threshold;
    bool manualZoom, opens;
  } rows[] = {
      {0, 0, 10, false, true},  {5, 0, 10, false, true},   {6, 0, 10, false, false}, {0, -6, 10, false, false},
      {-5, 5, 10, false, true}, {4, -4, 9, false, true},   {5, 0, 9, false, false},  {0, 0, 10, true, false},
      {0, 0, 0, false, true},   {1, 0, 0, false, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ContextMenuOpens(r.dx, r.dy, r.threshold, r.manualZoom), r.opens)
        << r.dx << "," << r.dy << " of " << r.threshold << (r.manualZoom ? " zoom" : "");
}
