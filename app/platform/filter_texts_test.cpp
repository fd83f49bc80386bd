// The file-type lists: labels exactly as shown, patterns split for matching.
#include "app/platform/filter_texts.h"

#include <gtest/gtest.h>

namespace {

// Checks chosen pairs against literals first, then two rules over the ids 15000 to 15012.
TEST(FilterTexts, ListsSplitIntoLabelsAndPatterns) {
  struct Case {
    int id;
    std::size_t pairs;
    // Position of the checked pair within its list, counted from 0.
    int index;
    const char* label;
    std::vector<std::string> patterns;
  } cases[] = {
      {15000, 2, 0, "Material (*.mat)", {"*.mat"}},
      {15000, 2, 1, "All files (*.*)", {"*.*"}},
      {15006, 5, 0, "All objects (*.vob;*.dxf;*.raw)", {"*.vob", "*.dxf", "*.raw"}},
      {15006, 5, 2, "DXF format object (*.dxf)", {"*.dxf"}},
      {15008, 7, 0, "All picture files  (*.bmp;*.gif;*.jpg;*.tga;*.dem)", {"*.bmp", "*.gif", "*.jpg", "*.tga", "*.dem"}},
      {15008, 7, 5, "USGS Digital Elevation Model  (*.dem)", {"*.dem"}},
      {15009, 6, 0, "All picture files  (*.bmp;*.gif;*.jpg;*.tga)", {"*.bmp", "*.gif", "*.jpg", "*.tga"}},
      {15010, 3, 0, "Korvandelmir landscape  (*.kor)", {"*.kor"}},
      {15010, 3, 1, "Korvandelmir v1.2 landscape (*.psg)", {"*.psg"}},
      {15011, 7, 1, "PoV script  (*.pov)", {"*.pov"}},
      {15012, 7, 1, "Audio Video Interleaved  (*.avi)", {"*.avi"}},
      {15012, 7, 6, "All files  (*.*)", {"*.*"}},
  };
  for (const Case& c : cases) {
    const std::vector<FilterPair> pairs = FilterTextPairs(c.id);
    // Ends the test on a wrong count, so that the indexing below stays within the vector.
    ASSERT_EQ(pairs.size(), c.pairs) << c.id;
    EXPECT_EQ(pairs[static_cast<std::size_t>(c.index)].label, c.label);
    EXPECT_EQ(pairs[static_cast<std::size_t>(c.index)].patterns, c.patterns) << c.label;
  }
  // Every label names its own patterns, and every list ends with all files.
  for (int id = 15000; id <= 15012; ++id) {
    const std::vector<FilterPair> pairs = FilterTextPairs(id);
    // back() needs at least one pair.
    ASSERT_FALSE(pairs.empty()) << id;
    EXPECT_EQ(pairs.back().patterns, std::vector<std::string>{"*.*"}) << id;
    for (const FilterPair& pair : pairs) {
      std::string joined;
      // Rebuilds the bracketed part of the label: "*.bmp" and "*.gif" join to "*.bmp;*.gif", with
      // no ';' in front.
      for (const std::string& p : pair.patterns) joined += (joined.empty() ? "" : ";") + p;
      // The brackets belong to the search, so a label that lists more or fewer patterns than the
      // pair holds fails.
      EXPECT_NE(pair.label.find("(" + joined + ")"), std::string::npos) << pair.label;
    }
  }
  EXPECT_TRUE(FilterTextPairs(50100).empty());
}

TEST(FilterTexts, PatternsMatchWithoutCase) {
  const FilterPair objects = FilterTextPairs(15006)[0];
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {{"tree.vob", true}, {"TREE.VOB", true}, {"House.Dxf", true}, {"mesh.raw", true},
               {"mesh.raw.bak", false}, {"vob", false}, {"scene.kor", false}};
  // A pattern has to cover the whole name: "mesh.raw.bak" fails on its tail, and "vob" because
  // "*.vob" needs the dot.
  for (const Case& c : cases) EXPECT_EQ(MatchesFilter(objects, c.name), c.matches) << c.name;
}

}  // namespace
