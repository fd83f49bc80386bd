/*
 * Checks the bar tables in two ways: as data, entry by entry, and through GadgetBar, which lays
 * the gadgets out and finds them by point. Positions, strip widths and palette pictures are
 * compared with numbers worked out from glyph sizes and member counts, so a changed row in a table
 * usually needs a matching change here. The last test gathers the commands of both bars and looks
 * up the hint text of each with MessageText.
 */
#include "app/shell/bar_contents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/platform/message_box.h"
#include "app/shell/gadget_bar.h"

namespace {

// Finds the first entry whose strip has this name, or null; the pointer refers into the bar's own
// vector.
const BarGadgetEntry* Named(const BarContents& bar, const char* name) {
  for (const BarGadgetEntry& e : bar.gadgets)
    if (std::strcmp(e.strip.name, name) == 0) return &e;
  return nullptr;
}

// Where the Control bar's gadgets lie, from the glyphs' widths.
TEST(BarContents, TheControlBarsGadgetsAbutFromTheLeft) {
  GadgetBar bar(ControlBarContents(), nullptr);
  const struct {
    const char* name;
    // Inclusive, unlike the right edge of a BarRect, hence the + 1 in the comparison. NewFile
    // covers 34 to 61, which is 28 pixels, its glyph's width and not the 112 of its strip.
    int left, right;  // last pixel
  } cases[] = {
      {"ToolBarBackLeft", 0, 33}, {"NewFile", 34, 61},        {"OpenFile", 62, 82},
      {"ToggleViews", 512, 543},  {"SaveLastRender", 572, 599}, {"ToolBarBackMiddle", 600, 606},
      {"Timeline", 607, 638},     {"Render", 639, 670},        {"ToolBarBackRight", 671, 1630},
  };
  for (const auto& c : cases) {
    // Without this flag a name missing from the bar would skip the comparison and let the case
    // pass.
    bool found = false;
    for (int i = 0; i < bar.Count(); ++i) {
      if (std::strcmp(bar.At(i).Entry().strip.name, c.name) != 0) continue;
      found = true;
      EXPECT_EQ(bar.At(i).Bounds(), (BarRect{c.left, 0, c.right + 1, 32})) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
  EXPECT_EQ(bar.Size(), (BarPoint{1631, 32}));
  // The middle background piece covers x from 600 to 606, so both points must give the same
  // gadget. The next line reads its command, which also rules out two nulls comparing equal.
  EXPECT_EQ(bar.GadgetAt({603, 16}), bar.GadgetAt({600, 0}));
  EXPECT_EQ(bar.GadgetAt({603, 16})->Command(), 2117);
  // The first column past the right end and, below, the first row under the bar: both sizes are
  // exclusive limits.
  EXPECT_EQ(bar.GadgetAt({1631, 16}), nullptr);
  EXPECT_EQ(bar.GadgetAt({100, 32}), nullptr);
}

TEST(BarContents, TheObjectToolbarsGadgetsStackFromTheTop) {
  GadgetBar bar(ObjectToolbarContents(), nullptr);
  int top = 0;
  // Glyph heights, not strip heights: Plant's strip is 30 high but its place on the bar is 29, and
  // LoadSaveObjects has 35 against 34.
  const int heights[] = {5, 29, 22, 22, 29, 34, 29, 22, 29, 34, 29, 29, 34, 34, 750};
  // Has to stop the test on a mismatch, since the loop uses the count to index an array of 15
  // heights.
  ASSERT_EQ(bar.Count(), 15);
  for (int i = 0; i < bar.Count(); ++i) {
    // The background pieces at both ends are 32 wide and the buttons between them 31, so the bar's
    // width comes from the ends.
    const int width = i == 0 || i == 14 ? 32 : 31;
    EXPECT_EQ(bar.At(i).Bounds(), (BarRect{0, top, width, top + heights[i]})) << i;
    top += heights[i];
  }
  EXPECT_EQ(bar.At(1).Bounds(), (BarRect{0, 5, 31, 34}));
  // After the loop top is the sum of all heights, 1131.
  EXPECT_EQ(bar.Size(), (BarPoint{32, top}));
}

// A strip holds its looks side by side, each at least its glyph's size and
// at most a pixel more; a palette's holds 31 pixels per member and look.
TEST(BarContents, EveryStripHoldsItsLooksAtTheGlyphsSize) {
  for (const BarContents* bar : {&ControlBarContents(), &ObjectToolbarContents()}) {
    for (const BarGadgetEntry& e : bar->gadgets) {
      SCOPED_TRACE(e.strip.name);
      // Palettes and plain buttons have four looks, doubles five; a missing glyph marks a
      // background piece with one.
      const int expectedLooks = e.kind == GadgetClass::Double ? 5 : e.glyph ? 4 : 1;
      EXPECT_EQ(e.looks, expectedLooks);
      if (!e.glyph) {
        EXPECT_EQ(e.command, 2117);
        EXPECT_NE(std::string(e.strip.name).find("BarBack"), std::string::npos);
        // A background piece has no glyph to compare its strip with, so the checks below don't
        // apply.
        continue;
      }
      const PictureSize glyph = BarGlyph(e.glyph);
      // BarGlyph answers a misspelt name with a null one, which must not reach the std::string
      // below.
      ASSERT_NE(glyph.name, nullptr);
      // The glyphs with an H in their name belong to the vertical bar only, the others to the
      // horizontal one.
      EXPECT_EQ(std::string(glyph.name).find('H') != std::string::npos, bar->vertical);
      if (e.kind == GadgetClass::Palette) {
        const int members = static_cast<int>(e.members.size());
        EXPECT_EQ(e.strip.width, 4 * members * 31);
        EXPECT_EQ(e.command, e.members.front());
        EXPECT_EQ(e.palettePicture.height, 28);
        // Two pictures' width of end pieces, 24 and 26, with 21 for each member between them:
        // three members give 2 * (24 + 21 + 26) = 142, six give 2 * (24 + 84 + 26) = 268.
        EXPECT_EQ(e.palettePicture.width, 2 * (24 + 21 * (members - 2) + 26));
        EXPECT_EQ(std::string(e.palettePicture.name), "Unfolded" + std::string(e.strip.name));
      } else {
        // A remainder would mean that the looks can't all be equally wide. SaveFile passes with
        // 116 / 4 = 29, one pixel over its glyph.
        EXPECT_EQ(e.strip.width % e.looks, 0);
        const int lookWidth = e.strip.width / e.looks;
        EXPECT_GE(lookWidth - glyph.width, 0);
        EXPECT_LE(lookWidth - glyph.width, 1);
        EXPECT_EQ(e.secondCommand != 0, e.kind == GadgetClass::Double);
      }
      EXPECT_GE(e.strip.height - glyph.height, 0);
      EXPECT_LE(e.strip.height - glyph.height, 1);
    }
  }
}

TEST(BarContents, TheBarsAndTheirSecondCommandsAndMembers) {
  const BarContents& control = ControlBarContents();
  const BarContents& objects = ObjectToolbarContents();
  EXPECT_STREQ(control.caption, "Control bar");
  EXPECT_FALSE(control.vertical);
  EXPECT_EQ(control.edge, kDockTop);
  EXPECT_EQ(control.gadgets.size(), 26u);
  EXPECT_STREQ(objects.caption, "Object toolbar");
  EXPECT_TRUE(objects.vertical);
  EXPECT_EQ(objects.edge, kDockLeft);
  const struct {
    const BarContents& bar;
    const char* name;
    int command, second;
  } doubles[] = {{control, "Duplicate", 11843, 139}, {control, "Render", 10344, 10088},
                 {objects, "Terrains", 107, 10279},  {objects, "Plant", 12713, 11844},
                 {objects, "LoadSaveObjects", 127, 128}, {objects, "Flips", 5008, 5009}};
  for (const auto& d : doubles) {
    const BarGadgetEntry* e = Named(d.bar, d.name);
    ASSERT_NE(e, nullptr) << d.name;
    EXPECT_EQ(e->kind, GadgetClass::Double) << d.name;
    EXPECT_EQ(e->command, d.command) << d.name;
    EXPECT_EQ(e->secondCommand, d.second) << d.name;
  }
  EXPECT_EQ(Named(objects, "Primitives")->members, (std::vector<int>{101, 102, 103, 105, 104, 11845}));
  EXPECT_EQ(Named(objects, "Alignments")->members, (std::vector<int>{255, 256, 254, 253, 251, 252}));
  EXPECT_EQ(Named(objects, "SelectTypes")->members, (std::vector<int>{5013, 5015, 5014}));
  EXPECT_EQ(Named(control, "ToggleViews")->type, ButtonType::NonExclusive);
  int toggles = 0;
  // Counts over both bars, so a second non-exclusive button anywhere fails the test.
  for (const BarContents* bar : {&control, &objects})
    for (const BarGadgetEntry& e : bar->gadgets) toggles += e.type == ButtonType::NonExclusive;
  EXPECT_EQ(toggles, 1);
}

// Every command a gadget or a member sends has its hint, and the families'
// hints are their first one's with the member's words.
TEST(BarContents, EveryCommandOfTheBarsHasItsHint) {
  // A set, because numbers repeat: the five background pieces share 2117, and a palette's command
  // is also its first member. That leaves 61 distinct ones.
  std::set<int> commands;
  for (const BarContents* bar : {&ControlBarContents(), &ObjectToolbarContents()})
    for (const BarGadgetEntry& e : bar->gadgets) {
      commands.insert(e.command);
      if (e.secondCommand) commands.insert(e.secondCommand);
      commands.insert(e.members.begin(), e.members.end());
    }
  EXPECT_EQ(commands.size(), 61u);
  for (int id : commands) {
    // Stops at the first missing text, since strlen and the strings built further down can't take
    // null.
    ASSERT_NE(MessageText(id), nullptr) << id;
    EXPECT_GT(std::strlen(MessageText(id)), 10u) << id;
  }
  const struct {
    // The hint used as the pattern, which needn't be the palette's first member: Alignments starts
    // with 255, but its family here starts with 254.
    int first;
    const char* word;
    std::vector<std::pair<int, const char*>> others;
  } families[] = {
      {101, "a sphere", {{102, "a cylinder"}, {103, "a cube"}, {105, "a pyramid"}, {104, "a cone"}, {11845, "a plane"}}},
      {10046, "a point light", {{10047, "a spot light"}, {129, "a directional light"}}},
      {254, "left", {{253, "right"}, {251, "top"}, {252, "bottom"}}},
  };
  for (const auto& f : families) {
    const std::string first = MessageText(f.first);
    const std::size_t at = first.find(f.word);
    ASSERT_NE(at, std::string::npos) << f.first;
    for (const auto& [id, word] : f.others) {
      std::string expected = first;
      // Swaps only the member's words, so the rest of the hint must agree to the letter: the text
      // of 101 with "a cylinder" in place of "a sphere" has to equal that of 102.
      expected.replace(at, std::strlen(f.word), word);
      EXPECT_EQ(MessageText(id), expected) << id;
    }
  }
  // As the program has always shown them.
  EXPECT_STREQ(MessageText(10159), "Saves the file onto disk, using the current filename");
  EXPECT_STREQ(MessageText(2121), "Displays the timeline used for building animations");
  EXPECT_STREQ(MessageText(5011), "Ungroups the members of a group or a of a Boolean object.");
  EXPECT_STREQ(MessageText(5018),
               "Makes a Boolean difference from the selected objects. The first selected object is \"solid\", all "
               "others are \"dug out\".");
}

}  // namespace
