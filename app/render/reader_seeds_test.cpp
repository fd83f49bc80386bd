/*
 * Runs the BMP and GIF readers over stored files from the fuzz folder. Corpus seeds are compared
 * pixel by pixel with ImageMagick's decoding, except the interlaced ones, which must be refused.
 * Regression inputs only have to come back with the right yes or no. Both tests list a folder
 * named after the reader and pass that name to Read to pick the decoder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/bmp_picture.h"
#include "app/render/gif_picture.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

// The fuzz targets' seeds and the inputs they found, read in every build of
// the tests (the sanitizer builds too).
namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no defined order, so failures appear in the same sequence
// on each run.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(SourcePath("fuzz")) / folder))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

bool Read(const std::string& reader, Image& picture, const std::string& path) {
  return reader == "bmp_reader" ? ReadBmpPicture(picture, false, path.c_str()) : ReadGifPicture(picture, false, path.c_str());
}

TEST(ReaderSeeds, SeedsDecodeAsImageMagickDecodesThem) {
  ASSERT_TRUE(ToolPresent(kConvert));
  for (const std::string reader : {"bmp_reader", "gif_reader"}) {
    const std::vector<std::string> seeds = FilesIn("corpus/" + reader);
    EXPECT_GE(seeds.size(), 4u) << reader;
    for (const std::string& path : seeds) {
      Image picture;
      // The file name carries the expectation: a path containing "interlaced" must be refused, and
      // any other must decode.
      const bool interlaced = path.find("interlaced") != std::string::npos;
      ASSERT_EQ(Read(reader, picture, path), !interlaced) << path;
      if (interlaced) continue;
      Ppm im;
      ASSERT_TRUE(DecodeWithImageMagick(path, im)) << path;
      EXPECT_EQ(PixelsOf(picture), im.pixels) << path;
    }
  }
}

TEST(ReaderSeeds, FoundInputsAreAnsweredSafely) {
  // Each file names what it holds and the answer it must get.
  struct Expected {
    const char* file;
    bool read;
  };
  const Expected expected[] = {{"bmp_reader/huge_run_length.bmp", false}, {"gif_reader/cyclic_prefix.gif", true}};
  for (const std::string reader : {"bmp_reader", "gif_reader"})
    for (const std::string& path : FilesIn("regressions/" + reader)) {
      Image picture;
      const bool read = Read(reader, picture, path);
      // A file matching no entry is still read, but its answer goes unchecked; a new regression
      // input needs its own entry above.
      for (const Expected& e : expected)
        if (path.ends_with(e.file)) {
          EXPECT_EQ(read, e.read) << path;
        }
    }
}

}  // namespace
