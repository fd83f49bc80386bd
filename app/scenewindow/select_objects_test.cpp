/*
 * Checks SetObjectsSelected against the same choice made object by object with SetObjectSelected.
 * Two documents each get their own equal set of objects, and the one-by-one document supplies the
 * expected lists, flags, box and change flags. Pointers differ between the sets, so the lists are
 * compared as indices into FiveSpheres::all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"

namespace {

// Counts each kind, then forwards to the base so the document still reacts as usual.
struct NotifyCounting : SceneDocument {
  std::map<int, int> notified;
  void NotifyChange(int kind) override {
    ++notified[kind];
    SceneDocument::NotifyChange(kind);
  }
};

// Five spheres apart, the last two grouped; then the object lists by index.
struct FiveSpheres {
  // Indices 0 to 4 are the spheres and 5 is the group of 3 and 4.
  std::vector<BasicObject*> all;
  explicit FiveSpheres(NotifyCounting& document) {
    for (int i = 0; i < 5; ++i) {
      auto* sphere = new Sph(0);
      // Uneven spacing makes the selection box depend on which spheres are in it: sphere 2 sits at
      // (80, 4, -6).
      sphere->MoveTo(static_cast<float>(i * 40), static_cast<float>(i * i), -3.0f * i, nullptr);
      all.push_back(sphere);
    }
    ObjectsList children;
    children.Add(all[3]);
    children.Add(all[4]);
    all.push_back(new Group(&children));
    // Spheres 3 and 4 are left out because they enter the document through their group.
    for (int i : {0, 1, 2, 5}) document.AddObject(all[i], -1, 0);
  }
  ObjectsList List(const std::vector<int>& indices) const {
    ObjectsList list;
    for (int i : indices) list.Add(all[i]);
    return list;
  }
};

// An object that is not in the set gives index 6, the size of all, so a stray entry shows up as a
// mismatch.
std::vector<int> SelectionIndices(const ObjectsList& list, const FiveSpheres& objects) {
  std::vector<int> out;
  for (BasicObject* o : list)
    out.push_back(static_cast<int>(std::find(objects.all.begin(), objects.all.end(), o) - objects.all.begin()));
  return out;
}

TEST(SceneDocument, SelectingAListIsSelectingItsObjectsOneByOne) {
  struct Case {
    const char* name;
    std::vector<int> before;  // selected one by one first
    std::vector<int> list;
    bool selected;
  };
  const Case cases[] = {
      {"new objects join in order", {}, {2, 0, 1}, true},
      {"selected ones and repeats are listed once", {1}, {0, 1, 0, 2}, true},
      {"a group's children take the flag", {0}, {5}, true},
      {"deselecting keeps the others in order", {0, 1, 2, 5}, {1, 5}, false},
      {"deselecting what is not selected", {0}, {2, 2}, false},
      {"an empty list changes nothing", {1}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotifyCounting bulk, single;
    FiveSpheres a(bulk), b(single);
    for (int i : c.before) {
      bulk.SetObjectSelected(a.all[i], true);
      single.SetObjectSelected(b.all[i], true);
    }
    // The setup selections notify too; clearing leaves only the call under test in the counts.
    bulk.notified.clear();
    single.notified.clear();
    bulk.SetObjectsSelected(a.List(c.list), c.selected);
    for (int i : c.list) single.SetObjectSelected(b.all[i], c.selected);

    EXPECT_EQ(SelectionIndices(*bulk.SelectedObjects, a), SelectionIndices(*single.SelectedObjects, b));
    EXPECT_EQ(SelectionIndices(*bulk.WalkList, a), SelectionIndices(*single.WalkList, b));
    for (std::size_t i = 0; i < a.all.size(); ++i) EXPECT_EQ(a.all[i]->IsSelected(), b.all[i]->IsSelected()) << i;
    for (auto [corner, other] : {std::pair{bulk.SelectionBox.GetMin(), single.SelectionBox.GetMin()},
                                 std::pair{bulk.SelectionBox.GetMax(), single.SelectionBox.GetMax()}}) {
      EXPECT_DOUBLE_EQ(corner.x, other.x);
      EXPECT_DOUBLE_EQ(corner.y, other.y);
      EXPECT_DOUBLE_EQ(corner.z, other.z);
    }
    // However long the list, kinds 19 and 20 come once each, even when {2, 2} deselects an object
    // that was not selected. An empty list must notify nothing.
    const std::map<int, int> once =
        c.list.empty() ? std::map<int, int>{} : std::map<int, int>{{19, 1}, {20, 1}};
    EXPECT_EQ(bulk.notified, once);
    EXPECT_EQ(bulk.GetChangeFlags(), single.GetChangeFlags());
  }
}

}  // namespace
