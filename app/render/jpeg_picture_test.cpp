/*
 * Drives the JPEG writer and reader through the public picture calls and judges the results three
 * ways: against the scene that was drawn, against what the djpeg tool decodes, and by the message
 * boxes and files left behind. The scene is a pure function of coordinates, so expected pixels can
 * be computed anywhere. Lossy round trips are compared with a tolerance, while two decodings of
 * one file must agree exactly. A RecordingUi has to exist before the call whose boxes or progress
 * a test inspects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/render/jpeg_picture.h"
#include "app/render/picture_writer.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

namespace {

// Tests that need a tool assert that it is present, so a machine without it fails them instead of
// skipping them.
const std::string kDjpeg = "/usr/bin/djpeg";
const std::string kCjpeg = "/usr/bin/cjpeg";

// Smooth colours, a pure red block in the lower right and a pure blue one
// in the upper left, so that an exchange of red and blue shows.
int Region(int x, int y, int width, int height) {
  // The halves round down, so a 1x1 picture is red: 0 >= 1 / 2 holds in both directions. The blue
  // block ends at a third and the red one starts at a half, so they meet in no pixel except where
  // that rounding makes both bounds zero, and there red is tested first.
  if (x >= width / 2 && y >= height / 2) return 1;
  if (x < width / 3 && y < height / 3) return 2;
  return 0;
}

// Within two pixels of an edge between regions, where a JPEG rings.
bool NearAnEdge(int x, int y, int width, int height) {
  // Clamping keeps neighbours inside the picture, so its outer border does not count as an edge.
  // In a 5x5 scene red starts at (2, 2), which leaves (4, 4) as the one pixel that is not near an
  // edge.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (Region(std::clamp(x + dx, 0, width - 1), std::clamp(y + dy, 0, height - 1), width, height) !=
          Region(x, y, width, height))
        return true;
  return false;
}

Bgr Scene(int x, int y, int width, int height) {
  // The components are in the order blue, green, red, so this is pure red and the next one pure
  // blue.
  if (Region(x, y, width, height) == 1) return {0, 0, 255};
  if (Region(x, y, width, height) == 2) return {255, 0, 0};
  // The sums must fit a byte. Blue is the tightest: it reaches 186 at x = 63 and would wrap to 0
  // at x = 98, putting a sharp jump into the smooth area.
  return {static_cast<std::uint8_t>(60 + x * 2), static_cast<std::uint8_t>(90 + y), static_cast<std::uint8_t>(120 + (x + y) / 2)};
}

Image ScenePicture(int width, int height) {
  return MakePicture(width, height, [=](int x, int y) { return Scene(x, y, width, height); });
}

bool DecodeWithDjpeg(const std::string& path, Ppm& out) {
  std::string ppm;
  // Without an output file djpeg writes the picture to standard output, which is captured here.
  // The -rgb switch makes grey files come out with three components as well, matching what the
  // reader stores.
  if (RunProgram({kDjpeg, "-rgb", "-pnm", path}, &ppm) != 0) return false;
  return ParsePpm(ppm, out);
}

// The SOF marker's component count, or -1.
int Components(const std::vector<std::uint8_t>& f) {
  // From the 0xff byte the frame header holds marker (2 bytes), length (2), precision (1), height
  // (2) and width (2), which puts the component count at offset 9. The bound on i + 9 makes short
  // or empty files answer -1.
  for (std::size_t i = 2; i + 9 < f.size(); ++i)
    if (f[i] == 0xff && (f[i + 1] == 0xc0 || f[i + 1] == 0xc1 || f[i + 1] == 0xc2)) return f[i + 9];
  return -1;
}
bool Baseline(const std::vector<std::uint8_t>& f) {
  // The codes c4, c8 and cc lie in the same range but do not start a frame; c4 introduces Huffman
  // tables. The first real frame header decides.
  for (std::size_t i = 2; i + 1 < f.size(); ++i)
    if (f[i] == 0xff && f[i + 1] >= 0xc0 && f[i + 1] <= 0xcf && f[i + 1] != 0xc4 && f[i + 1] != 0xc8 && f[i + 1] != 0xcc)
      return f[i + 1] == 0xc0;
  return false;
}

TEST(JpegPicture, WrittenPicturesKeepTheirSizeAndRoughlyTheirColours) {
  TempFolder folder;
  struct Case {
    int width, height, depth, quality;
    double meanError;  // mean absolute difference per component, at most
  };
  // The permitted error grows for small pictures and low quality and shrinks at quality 100. 17x9
  // and 5x5 do not fill whole 8x8 blocks, and the 16 and 8 bit cases must still come out in
  // colour.
  const Case cases[] = {{64, 48, 24, 85, 3.0}, {17, 9, 24, 85, 6.0}, {5, 5, 16, 85, 6.0},
                        {40, 40, 8, 85, 3.0},  {64, 48, 24, 100, 1.5}, {64, 48, 24, 30, 8.0}};
  for (const Case& c : cases) {
    const Image picture = ScenePicture(c.width, c.height);
    const std::string path = folder.File("p.jpg");
    RecordingUi ui;
    ASSERT_TRUE(WritePicture(picture, path.c_str(), c.depth, kFormatJpeg, false, c.quality)) << c.width;
    const std::vector<std::uint8_t> file = ReadFileBytes(path);
    EXPECT_EQ(Components(file), 3) << c.width;  // colour even when 8 bits were asked
    EXPECT_TRUE(Baseline(file));
    Image back;
    ASSERT_TRUE(ReadJpegPicture(back, false, path.c_str()));
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    const std::vector<Bgr> a = PixelsOf(picture), b = PixelsOf(back);
    double error = 0;
    int counted = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // The ringing beside the hard block edges would swamp the mean, which is meant to measure
        // the smooth parts.
        if (NearAnEdge(x, y, c.width, c.height)) continue;
        const std::size_t i = static_cast<std::size_t>(y * c.width + x);
        error += std::abs(a[i].b - b[i].b) + std::abs(a[i].g - b[i].g) + std::abs(a[i].r - b[i].r);
        ++counted;
      }
    // A picture whose pixels all lie near an edge would otherwise divide by zero.
    if (counted) {
      EXPECT_LE(error / (3.0 * counted), c.meanError) << c.width << "x" << c.height << " q" << c.quality;
    }
    // Deep inside the red and blue blocks (screen order, top row first).
    const Bgr red = b[static_cast<std::size_t>((c.height - 1) * c.width + c.width - 1)];
    EXPECT_GT(red.r, 230) << c.width;
    EXPECT_LT(red.b, 25);
    EXPECT_LT(red.g, 25);
    // At width 5 the blue block is a single pixel (5 / 3 = 1), too small to survive compression as
    // pure blue. At 17x9 it is 5x3.
    if (c.width >= 9) {
      const Bgr blue = b[0];
      EXPECT_GT(blue.b, 230) << c.width;
      EXPECT_LT(blue.r, 25);
    }
    EXPECT_TRUE(ui.Boxes().empty());
  }
}

TEST(JpegPicture, QualityIsTheCallersAndOnePictureGivesOneFile) {
  TempFolder folder;
  const Image picture = ScenePicture(50, 30);
  const std::vector<Bgr> before = PixelsOf(picture);
  std::vector<std::size_t> sizes;
  // The number of sizes gathered so far names the file, so the two runs at 85 become q2 and q3,
  // compared byte for byte below.
  for (int quality : {10, 50, 85, 85, 100}) {
    const std::string path = folder.File("q" + std::to_string(sizes.size()) + ".jpg");
    ASSERT_TRUE(WritePicture(picture, path.c_str(), 24, kFormatJpeg, false, quality));
    sizes.push_back(ReadFileBytes(path).size());
  }
  EXPECT_LT(sizes[0], sizes[1]);
  EXPECT_LT(sizes[1], sizes[2]);
  EXPECT_LT(sizes[3], sizes[4]);
  EXPECT_EQ(ReadFileBytes(folder.File("q2.jpg")), ReadFileBytes(folder.File("q3.jpg")));
  // Writing must leave the source picture as it was.
  EXPECT_EQ(PixelsOf(picture), before);
}

TEST(JpegPicture, RowsOfFiveFillFifteenOfSixteenBytes) {
  TempFolder folder;
  const std::string path = folder.File("five.jpg");
  ASSERT_TRUE(WritePicture(ScenePicture(5, 4), path.c_str(), 24, kFormatJpeg, false, 85));
  Image back;
  ASSERT_TRUE(ReadJpegPicture(back, false, path.c_str()));
  ASSERT_EQ(back.bytesPerRow, 16);
  ImagePixels pixels(back);
  ASSERT_TRUE(pixels.Rows());
  for (int r = 0; r < 4; ++r) {
    // ReadStep stores 3 * 5 = 15 bytes, indices 0 to 14, so the last byte must still hold the zero
    // it had before decoding.
    EXPECT_EQ(pixels.Row(r)[15], 0) << r;
    int nonZero = 0;
    for (int i = 0; i < 15; ++i) nonZero += pixels.Row(r)[i] != 0;
    EXPECT_GT(nonZero, 0) << r;
  }
}

TEST(JpegPicture, DjpegDecodesOurFilesToOurPixels) {
  ASSERT_TRUE(ToolPresent(kDjpeg));
  TempFolder folder;
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{5, 3}, std::pair{33, 70}, std::pair{1, 1}}) {
    const std::string path = folder.File("ours.jpg");
    ASSERT_TRUE(WritePicture(ScenePicture(width, height), path.c_str(), 24, kFormatJpeg, false, 85));
    Image ours;
    ASSERT_TRUE(ReadJpegPicture(ours, false, path.c_str()));
    Ppm theirs;
    ASSERT_TRUE(DecodeWithDjpeg(path, theirs));
    EXPECT_EQ(theirs.width, width);
    // No tolerance is needed, since both sides decode the same file. A mistake in the reader's red
    // and blue exchange or in its bottom-up row order would show here.
    EXPECT_EQ(PixelsOf(ours), theirs.pixels) << width << "x" << height;
  }
}

TEST(JpegPicture, CjpegFilesReadAsDjpegDecodesThem) {
  ASSERT_TRUE(ToolPresent(kCjpeg));
  ASSERT_TRUE(ToolPresent(kDjpeg));
  TempFolder folder;
  const int width = 45, height = 31;
  std::vector<Bgr> pixels;
  // Pixels are gathered top row first, the order a PPM file stores them in.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(Scene(x, y, width, height));
  const std::string input = folder.File("in.ppm");
  ASSERT_TRUE(WriteFileBytes(input, EncodePpm(width, height, pixels)));
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int components;
  };
  // Between them these reach the reader's several-scan path, the widening of one grey component to
  // three, and full-resolution chroma.
  const Case cases[] = {{"baseline", {"-baseline"}, 3},
                        {"progressive", {"-progressive"}, 3},
                        {"grey", {"-grayscale"}, 1},
                        {"grey progressive", {"-grayscale", "-progressive"}, 1},
                        {"no chroma subsampling", {"-sample", "1x1"}, 3},
                        {"restart markers", {"-restart", "1"}, 3},
                        {"optimised", {"-optimize", "-quality", "40"}, 3}};
  for (const Case& c : cases) {
    std::vector<std::string> argv = {kCjpeg};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // The input name goes last because cjpeg expects its switches before the file.
    argv.push_back(input);
    std::string jpeg;
    ASSERT_EQ(RunProgram(argv, &jpeg), 0) << c.name;
    const std::string path = folder.File("theirs.jpg");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end())));
    // Confirms that the grey switch took effect, so that the comparison below really covers a
    // one-component file.
    EXPECT_EQ(Components(ReadFileBytes(path)), c.components) << c.name;
    Image ours;
    ASSERT_TRUE(ReadJpegPicture(ours, false, path.c_str())) << c.name;
    Ppm theirs;
    ASSERT_TRUE(DecodeWithDjpeg(path, theirs)) << c.name;
    EXPECT_EQ(PixelsOf(ours), theirs.pixels) << c.name;
  }
}

TEST(JpegPicture, DamagedFilesGiveTheMessageAndNoPicture) {
  TempFolder folder;
  const std::string good = folder.File("good.jpg");
  ASSERT_TRUE(WritePicture(ScenePicture(64, 64), good.c_str(), 24, kFormatJpeg, false, 85));
  const std::vector<std::uint8_t> bytes = ReadFileBytes(good);
  // The cut at 100 bytes and the garbled range up to byte 39 must both lie inside the file.
  ASSERT_GT(bytes.size(), 500u);
  // A four-component (CMYK) file, which the library cannot turn into RGB.
  const std::string cmyk = folder.File("cmyk.jpg");
  const std::string input = folder.File("in.ppm");
  ASSERT_TRUE(WriteFileBytes(input, EncodePpm(8, 8, std::vector<Bgr>(64, Bgr{10, 200, 30}))));
  ASSERT_EQ(RunProgram({kConvert, input, "-colorspace", "CMYK", cmyk}), 0);
  ASSERT_EQ(Components(ReadFileBytes(cmyk)), 4);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)); };
  std::vector<std::uint8_t> garbled = bytes;
  // The first two bytes stay, so the file still opens with a valid start marker and fails on what
  // follows.
  for (std::size_t i = 2; i < 40; ++i) garbled[i] = 0x55;
  // Losing just the two-byte end marker counts as damage too: the library merely warns that the
  // data ended, and the reader's Message turns that warning into a fatal error.
  const Case cases[] = {
      {"cut in the middle of the scan", cut(bytes.size() * 2 / 3)},
      {"cut before the end marker", cut(bytes.size() - 2)},
      {"cut in the header", cut(100)},
      {"the start marker alone", cut(2)},
      {"empty", {}},
      {"not a JPEG", std::vector<std::uint8_t>(300, 'x')},
      {"garbled header", garbled},
      {"four components", ReadFileBytes(cmyk)},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File("damaged.jpg");
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    Image previous;
    // Decode assigns its result as the last step, so after a failure the picture must still have
    // this block and its initial name.
    const MemoryBlock* block = previous.block;
    RecordingUi ui;
    // Captured and dropped, so that library warnings about the damaged data do not clutter the
    // test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadJpegPicture(previous, true, path.c_str())) << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(previous.block, block) << c.name;
    EXPECT_STREQ(previous.name, "None");
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.name;
    EXPECT_EQ(ui.Boxes()[0].caption, "Korvandelmir");
    EXPECT_EQ(ui.Boxes()[0].text, "Unsupported Jpeg file format. Unable to load picture.");
    EXPECT_EQ(ui.Boxes()[0].flags, kMbOk);
    // From memory the same.
    Image again;
    // This failure shows a box of its own, which is why the box count is checked before it.
    EXPECT_FALSE(DecodeJpegPicture(c.file.data(), c.file.size(), again, false, "m.jpg")) << c.name;
  }
}

TEST(JpegPicture, AnUnopenableFileSaysSoOnStandardError) {
  RecordingUi ui;
  Image picture;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadJpegPicture(picture, false, "/nonexistent/folder/p.jpg"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open /nonexistent/folder/p.jpg\n");
  // The file fails to open before any decoding starts, so no failure box appears.
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(JpegPicture, AWriteTheLibraryRefusesShowsTheMessageAndKeepsThePreviousFile) {
  TempFolder folder;
  const std::string path = folder.File("p.jpg");
  const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileBytes(path, previous));
  // Wider than a JPEG can be (65500).
  const Image picture = MakePicture(65501, 1, [](int, int) { return Bgr{1, 2, 3}; });
  RecordingUi ui;
  // The library refuses the width when compression starts, before a row is written.
  EXPECT_FALSE(WritePicture(picture, path.c_str(), 24, kFormatJpeg, false, 85));
  EXPECT_EQ(ReadFileBytes(path), previous);
  // No temporary file may remain beside the old one.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.jpg"});
  // One box: the writer notes that the failure was already shown, so a second one must not follow.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "Unsupported Jpeg file format. Unable to load picture.");
  EXPECT_EQ(ui.Boxes()[0].caption, "Korvandelmir");
}

TEST(JpegPicture, ReadingShowsItsProgress) {
  TempFolder folder;
  const std::string path = folder.File("p.jpg");
  ASSERT_TRUE(WritePicture(ScenePicture(8, 20), path.c_str(), 24, kFormatJpeg, false, 85));
  RecordingUi ui;
  Image picture;
  ASSERT_TRUE(ReadJpegPicture(picture, true, path.c_str()));
  EXPECT_STREQ(picture.name, path.c_str());
  ASSERT_EQ(ui.Progresses().size(), 1u);
  EXPECT_EQ(ui.Progresses()[0]->caption, "Reading JPEG picture");
  EXPECT_EQ(ui.Progresses()[0]->maximum, 20.0f);
  // Progress is set to line + 1 after each row, so the last of 20 rows reports the maximum itself.
  EXPECT_EQ(ui.Progresses()[0]->values.back(), 20.0f);
}

}  // namespace

namespace {

// The fuzz target's seeds, as djpeg decodes them.
TEST(JpegPicture, SeedsDecodeAsDjpegDecodesThem) {
  ASSERT_TRUE(ToolPresent(kDjpeg));
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("fuzz/corpus/jpeg_reader"))) {
    const std::string path = entry.path().string();
    Image ours;
    ASSERT_TRUE(ReadJpegPicture(ours, false, path.c_str())) << path;
    Ppm theirs;
    ASSERT_TRUE(DecodeWithDjpeg(path, theirs)) << path;
    EXPECT_EQ(PixelsOf(ours), theirs.pixels) << path;
    ++seeds;
  }
  // An empty folder would let the loop pass without checking anything.
  EXPECT_GE(seeds, 4);
}

}  // namespace
