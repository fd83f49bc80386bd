#pragma once
// For the scene window's GUI tests: the program at its first start with an
// empty scene open and its views shown.
#include <gtest/gtest.h>

#include "app/scenewindow/kor_child.h"
#include "app/shell/default_content.h"
#include "app/shell/kind_table.h"
#include "app/shell/kor_app.h"
#include "app/shell/testdata/opened_scene.h"

class EmptySceneProgram : public testing::Test {
 public:
  void SetUp() override {
    ForgetEarlierRuns();
    FillKindTable(KindTable());
    ASSERT_TRUE(app_.Start());
    window_ = app_.SceneWindowOf();
    EXPECT_FALSE(app_.IdleAction(0));
    OpenEmptyScene(app_);
    ASSERT_TRUE(window_->MainViewShown());
  }
  void TearDown() override {
    window_->Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
  }

  TKorApp app_{CommandLine()};
  TKorChild* window_ = nullptr;
};
