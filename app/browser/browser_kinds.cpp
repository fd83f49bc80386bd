/*
 * Maps kind indices and file extensions to folders under the program folder, and gives kinds
 * without collections their first ones. A single name table, indexed like the kind table, serves
 * both the dialogs' starting folders and the default collections, so its order must follow that
 * table. An extension is first turned into an index and then into a folder.
 */
#include "app/browser/browser_kinds.h"

#include <cstring>

#include "app/platform/program_folder.h"

namespace {
constexpr const char* kFolders[kKindCount] = {"Landscapes", "Atmospheres", "Materials", "Functions",
                                              "Filters",    "Color maps",  "Objects",   "Plants"};
}  // namespace

const char* DefaultFolderName(int kindIndex) {
  return kindIndex >= 0 && kindIndex < kKindCount ? kFolders[kindIndex] : "";
}

int BrowserKindOf(const std::string& extension) {
  // Compared exactly: lower case and without the dot.
  if (extension == "kor") return 0;
  if (extension == "atm") return 1;
  if (extension == "vob") return 6;
  if (extension == "veg") return 7;
  return -1;
}

std::string InitialFolderFor(const std::string& extension) {
  const int kind = BrowserKindOf(extension);
  return kind < 0 ? ProgramFolder() : ProgramFolder() + "/" + DefaultFolderName(kind);
}

namespace {

constexpr int kMaterialKind = 2;
// The sub-folders of Materials that a first start fills: the browser lists
// one folder per collection, so Materials alone would show nothing.
constexpr const char* kMaterialFolders[] = {"rocks", "liquids", "clouds"};

void AddCollection(BrowserKind& kind, const std::string& folder, const char* name) {
  // strncpy leaves the last byte of each array alone, so a text that fills it relies on TFamily
  // starting out zeroed.
  TFamily family;
  std::strncpy(family.folder, folder.c_str(), sizeof family.folder - 1);
  std::strncpy(family.name, name, sizeof family.name - 1);
  kind.collections.push_back(family);
}

}  // namespace

void AddDefaultCollections(KindTableType& table) {
  for (int i = 0; i < kKindCount; ++i) {
    BrowserKind& kind = table[static_cast<std::size_t>(i)];
    // This also makes a second call harmless.
    if (!kind.collections.empty()) continue;
    const std::string folder = ProgramFolder() + "/" + kFolders[i];
    AddCollection(kind, folder, kFolders[i]);
    kind.currentCollection = 0;
    if (i != kMaterialKind) continue;
    for (const char* sub : kMaterialFolders) AddCollection(kind, folder + "/" + sub, sub);
    kind.currentCollection = 1;  // the rocks
  }
}
