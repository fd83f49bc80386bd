/*
 * Runs EditFirstSelected on real scene documents, with editors that only record that they were
 * called. Each case builds a fresh document holding the same four objects, selects some of them by
 * letter, makes the call, and then compares the editor that ran, the undo snapshot and the scene's
 * modified mark with the expected outcome.
 */
#include "app/scenewindow/edit_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {

TEST(EditObject, TheFirstSelectedObjectChoosesTheEditorAndOnlyAnEditorTakesTheSnapshot) {
  struct Case {
    const char* name;
    std::string selection;  // t terrain, m mesh, c camera, s sphere, in selection order
    const char* opened;     // "" none
  } cases[] = {
      {"nothing selected", "", ""}, {"a sphere", "s", ""},     {"a terrain", "t", "terrain"},
      {"a mesh", "m", "mesh"},      {"the camera", "c", "camera"}, {"terrain, then mesh", "tm", "terrain"},
      {"mesh, then terrain", "mt", "mesh"}, {"a sphere before a mesh", "sm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDocument d;
    auto* terrain = new Terrain(4, 4, 0);
    auto* mesh = new TMesh;
    auto* camera = new TCamera;
    auto* sphere = new Sph(0);
    for (BasicObject* object : std::vector<BasicObject*>{terrain, mesh, camera, sphere})
      ASSERT_TRUE(d.AddObject(object, -1, -1));
    // Letters are applied from left to right, so "tm" selects the terrain first and the mesh
    // second.
    for (char kind : c.selection)
      d.SetObjectSelected(kind == 't' ? static_cast<BasicObject*>(terrain)
                          : kind == 'm' ? static_cast<BasicObject*>(mesh)
                          : kind == 'c' ? static_cast<BasicObject*>(camera)
                                        : sphere,
                          true);
    // Cleared after the setup, so a nonzero mark below can only come from the call under test.
    d.Scene.modified = 0;
    std::vector<std::string> opened;
    // Written only inside the editors, so it stays false when none runs.
    bool snapshotBeforeEditor = false;
    ObjectEditors editors;
    // UndoAvailable is read while the editor runs: a snapshot taken after the editor would still
    // read false here, though the check after the call would see true.
    editors.terrain = [&](Terrain& t) {
      EXPECT_EQ(&t, terrain);
      snapshotBeforeEditor = d.UndoAvailable;
      opened.push_back("terrain");
    };
    editors.mesh = [&](TMesh& m) {
      EXPECT_EQ(&m, mesh);
      snapshotBeforeEditor = d.UndoAvailable;
      opened.push_back("mesh");
    };
    editors.camera = [&] {
      snapshotBeforeEditor = d.UndoAvailable;
      opened.push_back("camera");
    };
    const bool any = *c.opened != 0;
    EXPECT_EQ(EditFirstSelected(d, editors), any);
    EXPECT_EQ(opened, any ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_EQ(snapshotBeforeEditor, any);
    EXPECT_EQ(d.UndoAvailable, any);
    EXPECT_EQ(d.Scene.modified != 0, any);
    // The snapshot holds a copy of each selected object.
    EXPECT_EQ(d.UndoCopies ? d.UndoCopies->GetItemsInContainer() : 0, any ? static_cast<int>(c.selection.size()) : 0);
  }
}

}  // namespace
