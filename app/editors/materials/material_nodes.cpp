/*
 * Numbers the nodes of a material tree, finds nodes by number or by pointer, and turns the tree
 * into menu items whose ids lead back to a node and a command. Both lookups go depth first, the
 * first sub-material before the second, carrying the current node's number down. The menu builder
 * walks the tree in the same order and adds 100 per node to the command ids; the decoder undoes
 * this with a division and a remainder. The materials stay owned by the caller.
 */
#include "app/editors/materials/material_nodes.h"

#include <cstdio>

#include "engine/materials/texture.h"

namespace {

bool IsMix(const Texture* m) { return m && m->kind == Texture::KindMixed; }

// Searches the tree instead of computing the path to k: for k = 4 it visits 0, 1, 3, then 4. A
// negative k matches no node and gives null.
Texture* FindBelow(int k, int node, Texture* m) {
  if (node == k) return m;
  if (!IsMix(m)) return nullptr;
  if (m->material1) {
    if (Texture* hit = FindBelow(k, 2 * node + 1, m->material1)) return hit;
  }
  if (m->material2) return FindBelow(k, 2 * node + 2, m->material2);
  return nullptr;
}

// Menu texts show '&' as a mnemonic: a name's own '&' is doubled.
std::string MenuName(const char* name) {
  std::string text;
  for (const char* p = name; *p; ++p) {
    text += *p;
    if (*p == '&') text += '&';
  }
  return text;
}

std::vector<MaterialMenuItem> NodeMenu(const Texture& m, int k, bool paste) {
  const bool live = k <= kLastMaterialNode;
  const int base = kMaterialNodeStep * k;
  // Node 3's Copy gets 1003 + 300 = 1303. Past node 32 the id is 0 and the item grey, since the
  // decoder would refuse its number.
  const auto item = [&](int command, const char* text, bool enabled = true) {
    return MaterialMenuItem{live ? command + base : 0, text, live && enabled, {}};
  };
  std::vector<MaterialMenuItem> items;
  items.push_back(item(kEditMaterial, "&Edit material"));
  items.push_back({});
  items.push_back(item(kCopyMaterial, "&Copy material"));
  items.push_back(item(kPasteMaterial, "&Paste material", paste));
  items.push_back({});
  if (IsMix(&m)) {
    const Texture* subs[2] = {m.material1, m.material2};
    for (int i = 0; i < 2; ++i) {
      if (!subs[i]) continue;
      char text[80];
      std::snprintf(text, sizeof text, "Sub-material &%d : %s", i + 1, MenuName(subs[i]->name).c_str());
      // Grey by the sub-material's own number: node 15 leads to 31 and 32, both live, node 16 to
      // 33 and 34.
      MaterialMenuItem popup{0, text, 2 * k + 1 + i <= kLastMaterialNode, {}};
      popup.submenu = NodeMenu(*subs[i], 2 * k + 1 + i, paste);
      items.push_back(std::move(popup));
    }
    items.push_back({});
  }
  items.push_back(item(kLoadMaterial, "&Load a material"));
  return items;
}

}  // namespace

Texture* FindSubMaterial(int k, int node, Texture* m, bool markRedraw) {
  if (!m) return nullptr;
  // Marked before the search, so m's counter is set even when k is absent.
  if (markRedraw) m->previewRows = Texture::kPreviewSize;
  Texture* found = FindBelow(k, node, m);
  if (markRedraw && found) found->previewRows = Texture::kPreviewSize;
  return found;
}

int SubMaterialIndex(int node, const Texture* target, const Texture* m) {
  if (!m) return -1;
  if (target == m) return node;
  if (!IsMix(m)) return -1;
  // Without the test of target, a null target would match an empty place.
  if (m->material1 == target && target) return 2 * node + 1;
  if (const int below = m->material1 ? SubMaterialIndex(2 * node + 1, target, m->material1) : -1; below >= 0)
    return below;
  if (m->material2 == target && target) return 2 * node + 2;
  return m->material2 ? SubMaterialIndex(2 * node + 2, target, m->material2) : -1;
}

bool DecodeMaterialCommand(int id, int& node, int& command) {
  if (id == kMaterialHelp || id == kSaveMaterial) {
    node = 0;
    command = id;
    return true;
  }
  if (id < kEditMaterial || id > kPasteMaterial + kMaterialNodeStep * kLastMaterialNode) return false;
  // 2202 gives 1202 / 100 = 12 and remainder 2, so Load at node 12.
  const int k = (id - kEditMaterial) / kMaterialNodeStep;
  const int c = kEditMaterial + (id - kEditMaterial) % kMaterialNodeStep;
  // Save and Help of node 0 have returned above; what remains here, such as 1101 or 1105, belongs
  // to no node.
  if (c == kSaveMaterial || c > kPasteMaterial) return false;
  node = k;
  command = c;
  return true;
}

int MaterialHintId(int id) {
  int node = 0, command = 0;
  if (!DecodeMaterialCommand(id, node, command)) return 0;
  return command == kSaveMaterial || command == kLoadMaterial || command == kMaterialHelp ? command : 0;
}

std::vector<MaterialMenuItem> BuildMaterialMenu(const Texture& m, bool clipboardHasMaterial) {
  std::vector<MaterialMenuItem> items = NodeMenu(m, 0, clipboardHasMaterial);
  items.push_back({kSaveMaterial, "&Save material", true, {}});
  items.push_back({});
  items.push_back({kMaterialHelp, "&Help", true, {}});
  return items;
}
