#pragma once
// What the browser shows of one stored item: the description and name of
// its header and its preview at full size. Filters and colour maps store no
// preview: theirs is drawn from the item itself.
#include <optional>
#include <string>

#include "engine/foundation/dib24.h"

struct ItemPreview {
  TDib24 picture{0, 0};
  std::string description, name;
};

// The header tag of a kind's files: "psg" for scenes ("kor"), the extension
// otherwise.
const char* HeaderTagFor(const char* extension);

// Reads the file at path as a file of the kind with extension; the picture
// is width x height, a blank (white) one when the stored preview has
// another size or the file (a version 1.2 scene) keeps none. Nothing when
// the file cannot be opened or its header or preview is damaged.
std::optional<ItemPreview> ReadItemPreview(const std::string& path, const char* extension, int width, int height);
