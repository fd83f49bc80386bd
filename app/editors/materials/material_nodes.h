#pragma once
// A material and its sub-materials as a binary tree of node numbers: node 0
// is the material, the sub-materials of node k are nodes 2k + 1 and 2k + 2.
// The material button's menu is built from this tree as data; the widget
// shows the items and sends their ids.
#include <string>
#include <vector>

class Texture;

// The sub-material numbered k in the tree of m, whose own number is node;
// null when absent. markRedraw sets m's and the found node's row counters
// to 100 (the nodes between are left alone).
Texture* FindSubMaterial(int k, int node, Texture* m, bool markRedraw);
// The node number of target in the tree of m (numbered node), by identity;
// -1 when absent.
int SubMaterialIndex(int node, const Texture* target, const Texture* m);

// The commands of node k.
enum MaterialCommand : int {
  kEditMaterial = 1000,
  kSaveMaterial = 1001,  // node 0 only
  kLoadMaterial = 1002,
  kCopyMaterial = 1003,
  kPasteMaterial = 1004,
  kMaterialHelp = 1005,
};
inline constexpr int kMaterialNodeStep = 100;
// Nodes past 32 have no commands.
inline constexpr int kLastMaterialNode = 32;
inline constexpr int kMaterialHelpContext = 1070;
inline constexpr int kUnreadableMaterialFile = 50100;

// The node and the command of an id the button answers (1000 .. 4204 and
// 1005); false for any other.
bool DecodeMaterialCommand(int id, int& node, int& command);
// The string that hints a menu id: its command's own (Save, Load, Help, at any
// node); 0 for Edit, Copy, Paste and ids the button does not answer, whose
// strings belong to other commands of the program.
int MaterialHintId(int id);

struct MaterialMenuItem {
  int id = 0;  // 0: a separator or a submenu
  std::string text;
  bool enabled = true;
  std::vector<MaterialMenuItem> submenu;  // a popup item when not empty
};

// The button's menu for m: node 0's items with its sub-materials' submenus,
// then Save, a separator and Help. Paste is grey unless the clipboard offers
// a material. A mix whose submenus would pass node 32 shows those items grey.
std::vector<MaterialMenuItem> BuildMaterialMenu(const Texture& m, bool clipboardHasMaterial);
