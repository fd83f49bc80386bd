/*
 * Checks that the filled combo boxes agree with the list tables, using a bare dialog that holds
 * just the two boxes. Each noise position is converted to its code, and the name stored for that
 * code must equal the text shown, which ties the box, the conversion and the name table together.
 */
#include "app/editors/functions/function_list_boxes.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "app/editors/functions/function_lists.h"
#include "app/platform/dialog.h"
#include "app/test_support/gui_harness.h"

namespace {

class ListsDialog final : public TDialog {
 public:
  ListsDialog() : TDialog(nullptr, "FunctionLists") {}

 protected:
  void SetupWindow() override {
    // The ids must match those the fill functions look up, or the boxes would stay empty.
    for (const int id : {10374, 115}) Bind(new QComboBox(Widget()), id);
  }
};

std::vector<std::string> Items(QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

// The boxes list the entries in list order, so that a box's position is
// the list's; the short noise list is the long one's start.
TEST(FunctionListBoxes, BoxesHoldTheListsInTheirOrder) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full);
    ListsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    FillNoiseTypeList(dialog, full);
    FillCombinationModeList(dialog);
    const std::vector<std::string> noises = Items(gui::Find<QComboBox>(dialog, 10374));
    ASSERT_EQ(noises.size(), full ? 44u : 41u);
    for (std::size_t p = 0; p < noises.size(); ++p) {
      const std::uint8_t code = NoiseTypeFromListIndex(static_cast<std::uint8_t>(p));
      EXPECT_EQ(noises[p], NoiseTypeNames[code]) << p;
    }
    EXPECT_EQ(noises.front(), " Null");
    // The short list stops at position 40, three entries before the full list's end at 43.
    EXPECT_EQ(noises.back(), full ? "Radial sine" : "Wood (v1.2)");
    EXPECT_EQ(Items(gui::Find<QComboBox>(dialog, 115)),
              (std::vector<std::string>{"Add", "Blend", "Variable roughness", "Variable roughness (abs)", "Max",
                                        "Max (abs)", "Min", "Min (abs)", "Multiply"}));
  }
}

}  // namespace
