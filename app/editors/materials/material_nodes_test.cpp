/*
 * Checks node numbers, command ids and menus of material trees against references made another
 * way: a breadth-first walk, a table of ids and menus written out as text. Random trees from a
 * fixed seed test the two lookups against each other, while trees of a known shape test the redraw
 * marks and the limit at node 32. Flatten turns a nested menu into lines, so that a whole menu is
 * compared at once.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "app/editors/materials/material_nodes.h"
#include "app/editors/materials/material_test_fixtures.h"

namespace {

// Grows a random tree below m: each node is a mix with probability p while
// its depth is below maxDepth.
void Grow(Texture& m, int depth, int maxDepth, std::mt19937& random) {
  // A failed draw returns with m unchanged, which lets a caller try again on the same material.
  // The depth limit is what surely ends the growth, as a node has 1.1 sub-materials on average.
  std::bernoulli_distribution mix(0.55);
  if (depth >= maxDepth || !mix(random)) return;
  m.kind = Texture::KindMixed;
  // Both sub-materials are made together, so the walk below can follow a mix without testing for
  // null.
  m.material1 = new Texture(VeinedMaterial(1));
  m.material2 = new Texture(VeinedMaterial(2));
  m.material1->owner = m.material2->owner = &m;
  Grow(*m.material1, depth + 1, maxDepth, random);
  Grow(*m.material2, depth + 1, maxDepth, random);
}

// The numbers by a breadth-first walk: children of n are 2n + 1 and 2n + 2.
std::map<int, Texture*> NumberByWalk(Texture& root) {
  std::map<int, Texture*> nodes;
  std::deque<std::pair<int, Texture*>> queue{{0, &root}};
  while (!queue.empty()) {
    auto [n, m] = queue.front();
    queue.pop_front();
    nodes[n] = m;
    if (m->kind == Texture::KindMixed) {
      queue.push_back({2 * n + 1, m->material1});
      queue.push_back({2 * n + 2, m->material2});
    }
  }
  return nodes;
}

TEST(MaterialNodesTest, NumbersMatchABreadthFirstWalkOfRandomTrees) {
  std::mt19937 random(64);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    Texture root = VeinedMaterial(1);
    // The limit runs from 1 to 16. A node at depth 16 can have a number up to 131070, far past the
    // 32 where menus stop, as the lookups have no such limit.
    Grow(root, 0, 1 + trial % 16, random);
    const std::map<int, Texture*> nodes = NumberByWalk(root);
    for (const auto& [n, m] : nodes) {
      ASSERT_EQ(FindSubMaterial(n, 0, &root, false), m) << n;
      ASSERT_EQ(SubMaterialIndex(0, m, &root), n);
      // Children of a leaf do not exist.
      if (m->kind != Texture::KindMixed) {
        EXPECT_EQ(FindSubMaterial(2 * n + 1, 0, &root, false), nullptr);
      }
    }
    // A material outside the tree, a null target and a negative number must each be reported as
    // absent, whatever shape the tree has.
    Texture stranger;
    EXPECT_EQ(SubMaterialIndex(0, &stranger, &root), -1);
    EXPECT_EQ(SubMaterialIndex(0, nullptr, &root), -1);
    EXPECT_EQ(FindSubMaterial(-1, 0, &root, false), nullptr);
  }
}

TEST(MaterialNodesTest, MarkingForRedrawTouchesTheRootAndTheTargetOnly) {
  Texture root = VeinedMaterial(1);
  // The loop repeats until the draw makes the root a mix, with a depth limit of 1. Node 1 is then
  // made a mix by hand, which gives nodes 0 to 4.
  std::mt19937 random(7);
  while (root.kind != Texture::KindMixed) Grow(root, 0, 1, random);
  root.material1->kind = Texture::KindMixed;
  root.material1->material1 = new Texture(VeinedMaterial(3));
  root.material1->material2 = new Texture(VeinedMaterial(4));
  // Node 5 would be a child of node 2, which is no mix. The root must be marked even in that case.
  const struct {
    int k;
    bool found;
  } cases[] = {{0, true}, {2, true}, {3, true}, {4, true}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    const std::map<int, Texture*> nodes = NumberByWalk(root);
    // Cleared for each case, or marks left by the case before would be counted.
    for (const auto& [n, m] : nodes) m->previewRows = 0;
    Texture* found = FindSubMaterial(c.k, 0, &root, true);
    EXPECT_EQ(found != nullptr, c.found);
    for (const auto& [n, m] : nodes) {
      const bool marked = n == 0 || (c.found && n == c.k);
      EXPECT_EQ(m->previewRows, marked ? 100 : 0) << "node " << n;
    }
  }
}

TEST(MaterialNodesTest, CommandIds) {
  // 1204 is 1000 + 2 * 100 + 4, so Paste at node 2. 4204 is the last id answered and 4300 would be
  // node 33. 1101 and 1105 would be Save and Help at node 1, which do not exist.
  const struct {
    int id;
    bool known;
    int node, command;
    int hint;  // only Save, Load and Help have strings of their own
  } cases[] = {
      {1000, true, 0, kEditMaterial, 0},     {1001, true, 0, kSaveMaterial, 1001},
      {1002, true, 0, kLoadMaterial, 1002},  {1005, true, 0, kMaterialHelp, 1005},
      {1204, true, 2, kPasteMaterial, 0},    {1303, true, 3, kCopyMaterial, 0},
      {2202, true, 12, kLoadMaterial, 1002}, {2203, true, 12, kCopyMaterial, 0},
      {4200, true, 32, kEditMaterial, 0},    {4204, true, 32, kPasteMaterial, 0},
      {1101, false, 0, 0, 0},                {1105, false, 0, 0, 0},
      {4300, false, 0, 0, 0},                {999, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // No case expects -7, so an output left unwritten fails the comparison.
    int node = -7, command = -7;
    EXPECT_EQ(DecodeMaterialCommand(c.id, node, command), c.known);
    if (c.known) {
      EXPECT_EQ(node, c.node);
      EXPECT_EQ(command, c.command);
    }
    EXPECT_EQ(MaterialHintId(c.id), c.hint);
  }
}

// Items as "id text grey", submenus indented.
void Flatten(const std::vector<MaterialMenuItem>& items, const std::string& indent, std::vector<std::string>& out) {
  // A popup's line comes before its contents, which are indented two spaces further. A separator
  // has id 0 and no text, so it reads "0 ".
  for (const MaterialMenuItem& item : items) {
    out.push_back(indent + std::to_string(item.id) + " " + item.text + (item.enabled ? "" : " [grey]"));
    Flatten(item.submenu, indent + "  ", out);
  }
}

TEST(MaterialNodesTest, MenuOfANestedMix) {
  const Texture root = NestedMix();
  for (const bool paste : {true, false}) {
    SCOPED_TRACE(paste);
    std::vector<std::string> got;
    Flatten(BuildMaterialMenu(root, paste), "", got);
    // Paste depends on the clipboard at all five nodes, so one suffix serves the whole list.
    const std::string p = paste ? "" : " [grey]";
    const std::vector<std::string> want = {
        "1000 &Edit material", "0 ", "1003 &Copy material", "1004 &Paste material" + p, "0 ",
        "0 Sub-material &1 : Rock && moss",
        "  1100 &Edit material", "  0 ", "  1103 &Copy material", "  1104 &Paste material" + p, "  0 ",
        "  0 Sub-material &1 : Moss",
        "    1300 &Edit material", "    0 ", "    1303 &Copy material", "    1304 &Paste material" + p, "    0 ",
        "    1302 &Load a material",
        "  0 Sub-material &2 : Rock",
        "    1400 &Edit material", "    0 ", "    1403 &Copy material", "    1404 &Paste material" + p, "    0 ",
        "    1402 &Load a material",
        "  0 ", "  1102 &Load a material",
        "0 Sub-material &2 : Sand",
        "  1200 &Edit material", "  0 ", "  1203 &Copy material", "  1204 &Paste material" + p, "  0 ",
        "  1202 &Load a material",
        "0 ", "1002 &Load a material", "1001 &Save material", "0 ", "1005 &Help",
    };
    EXPECT_EQ(got, want);
  }
}

// Every id shown is one the button answers, once; a mix past node 15 shows
// its sub-materials grey, with no ids.
TEST(MaterialNodesTest, DeepMenusStopAtNode32) {
  // A chain of mixes along the first sub-materials. The second ones are plain, among them node 32,
  // the last with commands.
  Texture root = VeinedMaterial(1);
  Texture* m = &root;
  for (int depth = 0; depth < 6; ++depth) {
    m->kind = Texture::KindMixed;
    m->material1 = new Texture(VeinedMaterial(1));
    m->material2 = new Texture(VeinedMaterial(1));
    m = m->material1;  // nodes 0, 1, 3, 7, 15, 31, 63
  }
  std::set<int> ids;
  std::function<void(const std::vector<MaterialMenuItem>&)> walk = [&](const auto& items) {
    for (const MaterialMenuItem& item : items) {
      // Separators, popups and grey items of deep nodes have id 0 and would repeat, so they are
      // left out of the uniqueness check.
      if (item.id) {
        int node, command;
        EXPECT_TRUE(DecodeMaterialCommand(item.id, node, command)) << item.id;
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
      }
      walk(item.submenu);
    }
  };
  walk(BuildMaterialMenu(root, true));
  EXPECT_TRUE(ids.count(4100));  // node 31
  EXPECT_FALSE(ids.count(3300)); // node 23 does not exist
  for (int id : ids) EXPECT_LE(id, 4204);
  // Node 31's sub-menu (node 63 and 64) is grey.
  const MaterialMenuItem* item = nullptr;
  const std::vector<MaterialMenuItem>* level = nullptr;
  // Kept in a variable because level and item point into it.
  std::vector<MaterialMenuItem> menu = BuildMaterialMenu(root, true);
  level = &menu;
  for (int depth = 0; depth < 6; ++depth) {
    // Edit, a separator, Copy, Paste and a separator come first, so index 5 is the popup of the
    // first sub-material. Six steps end at node 63's popup.
    item = &(*level)[5];
    ASSERT_FALSE(item->submenu.empty());
    level = &item->submenu;
  }
  EXPECT_FALSE(item->enabled);
  for (const MaterialMenuItem& inside : item->submenu) {
    EXPECT_EQ(inside.id, 0);
    // A separator counts as enabled but has no text, so the condition lets it through and refuses
    // an enabled item with a text.
    EXPECT_FALSE(inside.enabled && !inside.text.empty());
  }
}

}  // namespace
