#pragma once
// For GUI tests of the program: the views and the commands that need a scene
// wait for the first scene made or opened. This opens one of one material
// and no object, written to the program folder's Landscapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "app/shell/counters_file.h"
#include "app/shell/kor_app.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"

// A home as after a first start: no settings file, no backup or interrupted
// render, and counters that skip the tutorial's offer.
inline void ForgetEarlierRuns() {
  for (const char* name : {"Environment/kor2.env", "Environment/Ravu.env", "$backup$.kor", "LASTDRAW.$$$"}) {
    std::error_code error;
    std::filesystem::remove(gui::Home() + "/" + name, error);
  }
  std::filesystem::create_directories(gui::Home() + "/Environment");
  ASSERT_TRUE(WriteCounters(gui::Home() + "/Environment/Ravu.env", {0, 0, 3}));  // no tutorial offer
}

inline void OpenEmptyScene(TKorApp& app, const std::string& name = "empty.kor") {
  const std::string path = gui::HomeFile("Landscapes/" + name);
  TPaysage scene;
  scene.materials->Add(new Texture);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const TDib24 preview(160, 120);
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& stream) { return WriteSceneFile(scene, preview, stream, nullptr, nullptr); }),
            SaveResult::kSaved);
  ASSERT_TRUE(app.OpenLandscape(path));
}
