/*
 * Reads an item's texts and a picture of the requested size from its file. Colour maps and filters
 * are loaded whole and drawn, while other kinds have their header read first and then the stored
 * preview that matches its version. A file that cannot be read gives no result; a valid one
 * without a fitting picture gives a blank.
 */
#include "app/browser/item_preview.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "app/browser/element_pictures.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_files.h"
#include "app/scene/legacy_preview12.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"

namespace {

// Owns the descriptor and closes it on every return path; copying is barred because two owners
// would close it twice.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

TDib24 Blank(int width, int height) {
  TDib24 picture(width, height);
  picture.Blanc();
  return picture;
}

// The stored picture when it has the size, else a blank one.
TDib24 Fitted(const TDib24& stored, int width, int height) {
  // Nothing is scaled: a stored 100 x 100 picture asked for at 64 x 64 comes back blank, though
  // the item keeps its texts.
  if (stored.Width() == width && stored.Height() == height && stored.HasPixels()) return stored;
  return Blank(width, height);
}

}  // namespace

// Landscape files carry a tag that differs from their extension; for other kinds the argument
// itself is returned, so it must outlive the result.
const char* HeaderTagFor(const char* extension) { return std::strcmp(extension, "kor") == 0 ? "psg" : extension; }

std::optional<ItemPreview> ReadItemPreview(const std::string& path, const char* extension, int width, int height) {
  OpenFile file(path);
  if (file.Descriptor() < 0) return std::nullopt;
  TDataStream stream;
  stream.AttachFile(file.Descriptor());
  ItemPreview item;
  item.picture = Blank(width, height);
  if (std::strcmp(extension, "clr") == 0 || std::strcmp(extension, "flt") == 0) {
    AccesDib24 pixels(item.picture);
    // Only "clr" and "flt" get here, so the first letter decides.
    if (extension[0] == 'c') {
      TableDeCouleurs map;
      if (!ReadColorMapFile(map, stream, &item.description, &item.name)) return std::nullopt;
      DrawColorMap(&map, pixels.Buffer());
    } else {
      FiltreNumerique filter;
      if (!ReadFilterFile(filter, stream, &item.description, &item.name)) return std::nullopt;
      DrawCurve(&filter, pixels.Buffer());
    }
    return item;
  }
  const int version = ReadFileHeader(stream, HeaderTagFor(extension), &item.description, &item.name);
  if (version == 0) return std::nullopt;
  if (version == 12) {
    // A version 1.2 scene keeps no preview: a valid file, shown blank.
    if (std::strcmp(extension, "kor") == 0) return item;
    TDib24 stored(100, 100);
    if (!ReadPreviewPicture12(stored, stream)) return std::nullopt;
    item.picture = Fitted(stored, width, height);
    return item;
  }
  TDib24 stored(0, 0);
  if (!ReadDibPreview(stored, stream)) return std::nullopt;
  item.picture = Fitted(stored, width, height);
  return item;
}
