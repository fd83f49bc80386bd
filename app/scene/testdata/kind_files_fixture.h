#pragma once
// For the tests of the kind files: pictures the preview keeps exactly and
// the independent walk of a whole file (kind_files.py beside this file).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "app/test_support/test_paths.h"

namespace kind_test {

inline const std::string kWalker = SourcePath("app/scene/testdata/kind_files.py");

// Flat blocks of eight colours, each at the centre of a quantizer cell
// (blue and red 8k + 4, green 4k + 2): the preview's 8-bit palette holds
// every one of them, so the picture comes back exactly.
inline TDib24 BlockPicture(int width, int height, int shift) {
  TDib24 picture(width, height);
  AccesDib24 pixels(picture);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int corner = ((x / 10) + (y / 10) + shift) % 8;
      std::uint8_t* p = pixels.GetBits() + y * picture.Stride() + x * 3;
      p[0] = (corner & 1) ? 252 : 4;
      p[1] = (corner & 2) ? 254 : 2;
      p[2] = (corner & 4) ? 252 : 4;
    }
  return picture;
}

inline bool SamePixels(const TDib24& a, const TDib24& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  AccesDib24 pa(a), pb(b);
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(pa.GetBits() + y * a.Stride(), pb.GetBits() + y * b.Stride(), static_cast<std::size_t>(a.Width()) * 3) != 0)
      return false;
  return true;
}

// The fields the walker finds in a whole file ("path value"), or nothing
// when it calls the file bad; its preview GIF goes to folder/preview.gif.
inline std::optional<std::map<std::string, std::string>> WalkWithScript(const TempFolder& folder,
                                                                         const std::vector<std::uint8_t>& bytes) {
  const std::string file = folder.File("walked.bin");
  if (!WriteFileBytes(file, bytes)) return std::nullopt;
  std::string output;
  if (RunProgram({kPython, kWalker, "walk", file, folder.File("preview.gif")}, &output) != 0) return std::nullopt;
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return fields;
}

// Whether Pillow decodes the walked preview to picture as an ordinary
// viewer sees it: the picture's bottom row on top.
inline bool PillowSeesUpsideDown(const TempFolder& folder, const TDib24& picture) {
  Ppm decoded;
  if (!DecodeWithPil(folder.File("preview.gif"), decoded)) return false;
  if (decoded.width != picture.Width() || decoded.height != picture.Height()) return false;
  AccesDib24 pixels(picture);
  for (int y = 0; y < decoded.height; ++y)
    for (int x = 0; x < decoded.width; ++x) {
      const std::uint8_t* p = pixels.GetBits() + y * picture.Stride() + x * 3;
      if (!(decoded.pixels[static_cast<std::size_t>(y * decoded.width + x)] == Bgr{p[0], p[1], p[2]})) return false;
    }
  return true;
}

// Hands use each file of a fuzz target's seeds (fuzz/corpus/<target>, seed
// true) and findings (fuzz/regressions/<target>); answers how many seeds.
inline int ForEachFuzzFile(const std::string& target, const std::function<void(const std::string& path, bool seed)>& use) {
  int seeds = 0;
  for (const char* set : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(SourcePath("fuzz")) / set / target;
    if (!std::filesystem::is_directory(folder)) continue;
    const bool seed = std::string(set) == "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      use(entry.path().string(), seed);
      seeds += seed;
    }
  }
  return seeds;
}

}  // namespace kind_test
