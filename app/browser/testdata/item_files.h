#pragma once
// Stored items for the browser's tests: a header and a preview as every kind
// with a preview begins, the body left out (the browser reads no further).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "engine/foundation/dib24.h"

namespace browser_test {

// A picture whose pixel (x, memory row r) has blue, green, red = colour(x, r).
inline TDib24 Pattern(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  TDib24 picture(width, height);
  AccesDib24 pixels(picture);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, r);
      std::uint8_t* p = pixels.GetBits() + r * picture.Stride() + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  return picture;
}

// Writes a file through a stream; false when it cannot be made.
inline bool WriteThrough(const std::string& path, const std::function<bool(TDataStream&)>& write) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  TDataStream stream;
  stream.AttachFile(fd);
  const bool ok = write(stream);
  close(fd);
  return ok;
}

// tag "psg" for scenes; version 12 writes the 1.2 header (a 1.2 scene keeps
// no preview, so none is written for it).
inline bool WriteItem(const std::string& path, const char* tag, const std::string& description,
                      const std::string& name, const TDib24& preview, int version = 20) {
  return WriteThrough(path, [&](TDataStream& stream) {
    std::string d = description;
    if (WriteFileHeader(stream, tag, &d, &name, version) < 0) return false;
    return version == 12 || WriteDibPreview(preview, stream);
  });
}

}  // namespace browser_test
