/*
 * Tests the picture writer from outside, mostly by writing small computed pictures into a
 * temporary folder and reading the bytes back. The cases cover the choice of format, the BMP
 * layout, 8-bit colour mapping and dithering, progress, failed writes, a caller's stream and the
 * replacing of an existing file. A RecordingUi catches message and progress boxes, so a test can
 * require silence as well as a message. The disk-full cases change process-wide limits and signal
 * handling and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/render/bmp_picture.h"
#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/quantizer_reference.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

// The casts wrap at 256: at x = 60, y = 0 blue is 300 - 256 = 44, and at x = 299 red is -44 + 256
// = 212.
Bgr Gradient(int x, int y) {
  return {static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>(y * 9), static_cast<std::uint8_t>(255 - x)};
}

// Reads size bytes as a little-endian number: 0x10 followed by 0x01 gives 0x0110, which is 272.
std::uint32_t Field(const std::vector<std::uint8_t>& f, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(f[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

TEST(PictureWriter, FormatsWriteTheirKind) {
  TempFolder folder;
  const Image picture = MakePicture(4, 3, Gradient);
  struct Case {
    int format, depth;
    const char* start;  // null: no file
  };
  // A Targa file starts with its ID length, 0, then a colour-map type.
  const Case cases[] = {{0, 24, "BM"},         {1, 8, "GIF87a"},      {7, 24, "BM"},         {-3, 8, "BM"},
                        {100, 24, "BM"},       {2, 24, "\xff\xd8\xff"}, {2, 8, "\xff\xd8\xff"}, {3, 24, ""},
                        {3, 8, ""},            {3, 32, nullptr},      {1, 24, nullptr}};
  for (const Case& c : cases) {
    RecordingUi ui;
    // Adding 10 keeps the number in the name positive, so format -3 at depth 8 becomes "p7-8".
    // Every case has a name of its own; otherwise a file left by an earlier case would spoil the
    // check that a refused one wrote nothing.
    const std::string path = folder.File("p" + std::to_string(c.format + 10) + "-" + std::to_string(c.depth));
    EXPECT_EQ(WritePicture(picture, path.c_str(), c.depth, c.format, false, 85), c.start != nullptr) << c.format;
    const std::vector<std::uint8_t> file = ReadFileBytes(path);
    if (c.start) {
      ASSERT_GE(file.size(), std::strlen(c.start));
      EXPECT_EQ(std::string(file.begin(), file.begin() + static_cast<long>(std::strlen(c.start))), c.start);
    } else {
      EXPECT_TRUE(file.empty()) << c.format;
    }
    EXPECT_TRUE(ui.Boxes().empty()) << c.format;
  }
  const std::pair<int, int> selected[] = {{0, kFormatBmp},   {1, kFormatGif}, {2, kFormatJpeg}, {3, kFormatTarga},
                                          {4, kFormatBmp},   {7, kFormatBmp}, {-1, kFormatBmp}, {INT32_MAX, kFormatBmp}};
  for (const auto& [number, format] : selected) {
    PictureWriter writer;
    EXPECT_TRUE(SelectPictureWriter(writer, number)) << number;
    EXPECT_EQ(writer.format, format) << number;
    // WritePictureRows calls these three without testing them, and calling an empty std::function
    // throws, so each format must fill them all.
    EXPECT_TRUE(writer.slots.beginPicture && writer.slots.writePictureRow && writer.slots.endPicture) << number;
  }
}

// The format is the file name's last extension, without case; a dot in a
// folder's name is no extension.
TEST(PictureWriter, TheNameChoosesTheFormat) {
  // Only the last dot counts: "a.tga.png" asks for png and gives -1. "a." does have a dot, with
  // nothing after it, so it is -1 and not BMP.
  const struct {
    const char* path;
    int format;
  } cases[] = {
      {"a.bmp", kFormatBmp}, {"a.BMP", kFormatBmp}, {"a.gif", kFormatGif}, {"a.Jpg", kFormatJpeg},
      {"a.jpeg", kFormatJpeg}, {"a.JPEG", kFormatJpeg}, {"a.tga", kFormatTarga}, {"/x/a", kFormatBmp},
      {"/x.y/a", kFormatBmp}, {"a.tga.png", -1}, {"a.png", -1}, {"a.", -1}, {"a.kor", -1}, {"a.jp", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureFormatOfName(c.path), c.format) << c.path;
}

TEST(PictureWriter, BmpHeadersFollowTheLayout) {
  TempFolder folder;
  struct Case {
    int width, height, depth, colours;
  };
  // The widths exercise the padding: 37 pixels at 24 bits are 111 bytes in a row of 112, and 5
  // pixels at 8 bits are 5 in a row of 8. Each 8-bit case has at least as many pixels as colours,
  // such as 222 for 200, so every colour occurs.
  const Case cases[] = {{3, 5, 24, 0}, {1, 1, 24, 0}, {37, 2, 24, 0}, {37, 6, 8, 200}, {5, 3, 8, 1}, {1000, 2, 8, 256}};
  for (const Case& c : cases) {
    // Colours in separate cells: the palette has exactly as many.
    const int colours = std::max(c.colours, 1);
    const Image picture = MakePicture(c.width, c.height, [&](int x, int y) {
      // A cell is 8 blue by 4 green steps wide here, so different i never share one: i = 33 gives
      // blue 8 and green 4, and i = 255 gives 248 and 28.
      const int i = (x + y * c.width) % colours;
      return Bgr{static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(4 * (i / 32)), 0};
    });
    const std::string path = folder.File("h.bmp");
    ASSERT_TRUE(WritePicture(picture, path.c_str(), c.depth, kFormatBmp, false, 85));
    const std::vector<std::uint8_t> f = ReadFileBytes(path);
    // Rounds the bits up to whole 32-bit words: 37 pixels at 24 bits are 888, plus 31 is 919,
    // which makes 28 words or 112 bytes.
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(c.width) * static_cast<std::uint32_t>(c.depth) + 31) / 32 * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per
    // palette colour in use: 200 colours put them at 854.
    const std::uint32_t offset = c.depth == 8 ? 54 + 4 * static_cast<std::uint32_t>(c.colours) : 54;
    ASSERT_EQ(f.size(), offset + rowSize * static_cast<std::uint32_t>(c.height)) << c.width;
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    // Pairs of byte position and expected value. The height at 22 is positive, which in a BMP
    // means that the bottom row is stored first.
    const std::pair<std::size_t, std::uint32_t> fields32[] = {
        {2, static_cast<std::uint32_t>(f.size())}, {6, 0}, {10, offset}, {14, 40},
        {18, static_cast<std::uint32_t>(c.width)}, {22, static_cast<std::uint32_t>(c.height)},
        {30, 0}, {34, rowSize * static_cast<std::uint32_t>(c.height)}, {38, 2834}, {42, 2834},
        {46, c.depth == 8 ? static_cast<std::uint32_t>(c.colours) : 0u}, {50, 0}};
    for (auto [at, value] : fields32) EXPECT_EQ(Field(f, at, 4), value) << c.width << " at " << at;
    // The plane count and the bits per pixel are 16-bit fields, so they are read apart from the
    // 32-bit ones.
    EXPECT_EQ(Field(f, 26, 2), 1u);
    EXPECT_EQ(Field(f, 28, 2), static_cast<std::uint32_t>(c.depth));
    // Padding bytes are zero: 3 wide at 24 bits is 9 bytes of pixels and 3 of padding.
    const std::uint32_t used = static_cast<std::uint32_t>(c.width) * static_cast<std::uint32_t>(c.depth) / 8;
    for (int r = 0; r < c.height; ++r)
      for (std::uint32_t b = used; b < rowSize; ++b) EXPECT_EQ(f[offset + static_cast<std::uint32_t>(r) * rowSize + b], 0);
  }
}

TEST(PictureWriter, EightBitsMapEachColourToItsCellCentre) {
  // Up to 256 colours in separate cells come back as their cells' centres,
  // whatever the width; 24 bits come back as they are.
  TempFolder folder;
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    const int height = 4;
    auto colour = [](int x, int y) {
      // At most 240 different colours, fewer than the palette holds. Blue and green together
      // already tell every i apart, so no two colours fall into one cell.
      const int i = (x * 3 + y * 11) % 240;
      return Bgr{static_cast<std::uint8_t>(8 * (i % 16) + 3), static_cast<std::uint8_t>(4 * (i / 16) + 1),
                 static_cast<std::uint8_t>(8 * ((i * 7) % 32) + 6)};
    };
    const Image picture = MakePicture(width, height, colour);
    for (int depth : {8, 24}) {
      const std::string path = folder.File("c.bmp");
      ASSERT_TRUE(WritePicture(picture, path.c_str(), depth, kFormatBmp, false, 85));
      Image back;
      ASSERT_TRUE(ReadBmpPicture(back, false, path.c_str()));
      ASSERT_EQ(back.width, width);
      ASSERT_EQ(back.height, height);
      const std::vector<Bgr> pixels = PixelsOf(back);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // For i = 37 the colour is blue 43, green 9, red 30. At 8 bits the low bits are dropped
          // and half a cell is added, giving 44, 10 and 28; at 24 bits it must return unchanged.
          Bgr expected = colour(x, y);
          if (depth == 8)
            expected = {static_cast<std::uint8_t>((expected.b & ~7) + 4), static_cast<std::uint8_t>((expected.g & ~3) + 2),
                        static_cast<std::uint8_t>((expected.r & ~7) + 4)};
          ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], expected) << width << " " << depth << " " << x << "," << y;
        }
    }
  }
}

TEST(PictureWriter, EightBitBmpRowsAreMappedBottomUp) {
  // Dithering carries errors from row to row, so the order of the mapping
  // pass shows in the indices: a BMP maps its rows in the file's order.
  TempFolder folder;
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    const int height = 6;
    auto colour = [](int x, int y) {
      return Bgr{static_cast<std::uint8_t>(x * 13 + y * 40), static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(200 - y * 30)};
    };
    const Image picture = MakePicture(width, height, colour);
    const std::string path = folder.File("d.bmp");
    ASSERT_TRUE(WritePicture(picture, path.c_str(), 8, kFormatBmp, true, 85));
    const std::vector<std::uint8_t> f = ReadFileBytes(path);
    // The palette is taken from the file itself, so the comparison below concerns the mapping of
    // the pixels and not the choice of colours.
    PicturePalette palette;
    palette.count = static_cast<int>(Field(f, 46, 4));
    // A palette entry is four bytes, in the order blue, green, red and one unused, starting at
    // byte 54.
    for (int i = 0; i < palette.count; ++i) {
      palette.blue[i] = f[54 + 4 * static_cast<std::size_t>(i)];
      palette.green[i] = f[55 + 4 * static_cast<std::size_t>(i)];
      palette.red[i] = f[56 + 4 * static_cast<std::size_t>(i)];
    }
    std::vector<std::vector<QuantizerColour>> rows;  // bottom row first
    // MakePicture's y runs from the top, so counting it down gives the rows in the order in which
    // a BMP stores them.
    for (int y = height - 1; y >= 0; --y) {
      rows.emplace_back();
      for (int x = 0; x < width; ++x) {
        const Bgr c = colour(x, y);
        rows.back().push_back({c.b, c.g, c.r});
      }
    }
    const auto expected = ReferenceDither(rows, palette);
    // One byte per pixel, padded to four: a width of 37 gives rows of 40 bytes, and the padding
    // stays out of the comparison.
    const std::size_t offset = Field(f, 10, 4), rowSize = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    for (int r = 0; r < height; ++r) {
      const auto* stored = &f[offset + static_cast<std::size_t>(r) * rowSize];
      EXPECT_EQ(std::vector<int>(stored, stored + width), expected[static_cast<std::size_t>(r)]) << width << " row " << r;
    }
  }
}

TEST(PictureWriter, GreyPicturesAreWrittenAsGreyColours) {
  TempFolder folder;
  Image grey;
  ASSERT_TRUE(grey.Allocate(5, 3, 1));
  {
    ImagePixels pixels(grey);
    // The rows hold 0 to 4, 40 to 44 and 80 to 84, so all fifteen pixels differ and a swapped row
    // or column would show.
    for (int r = 0; r < 3; ++r)
      for (int x = 0; x < 5; ++x) pixels.Row(r)[x] = static_cast<std::uint8_t>(40 * r + x);
  }
  const std::string path = folder.File("g.bmp");
  ASSERT_TRUE(WritePicture(grey, path.c_str(), 24, kFormatBmp, false, 85));
  Image back;
  ASSERT_TRUE(ReadBmpPicture(back, false, path.c_str()));
  EXPECT_EQ(PixelsOf(back), PixelsOf(grey));
}

TEST(PictureWriter, TheWrittenPictureNeverChanges) {
  TempFolder folder;
  const Image picture = MakePicture(37, 9, Gradient);
  const std::vector<Bgr> before = PixelsOf(picture);
  std::vector<std::uint8_t> block;
  {
    ImagePixels pixels(picture);
    // The raw block is kept besides the pixels, so a change in the padding would be noticed too:
    // 37 pixels fill 111 bytes of a 112-byte row.
    block.assign(pixels.Rows(), pixels.Rows() + picture.bytesPerRow * picture.height);
  }
  // Covers both row orders of the mapping pass, each with and without dithering; all the writes
  // replace the same file.
  for (int format : {kFormatBmp, kFormatGif})
    for (bool dither : {false, true}) ASSERT_TRUE(WritePicture(picture, folder.File("x").c_str(), 8, format, dither, 85));
  ASSERT_TRUE(WritePicture(picture, folder.File("x").c_str(), 24, kFormatBmp, false, 85));
  ImagePixels pixels(picture);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), pixels.Rows()));
  EXPECT_EQ(PixelsOf(picture), before);
}

TEST(PictureWriter, ProgressReachesAShareOfTheHeightPerPass) {
  TempFolder folder;
  for (int height : {1, 7, 40}) {
    for (int depth : {8, 24}) {
      RecordingUi ui;
      const Image picture = MakePicture(6, height, Gradient);
      const int format = depth == 8 ? kFormatGif : kFormatBmp;
      ASSERT_TRUE(WritePicture(picture, folder.File("p").c_str(), depth, format, true, 85));
      ASSERT_EQ(ui.Progresses().size(), 1u);
      const RecordingUi::Progress& p = *ui.Progresses()[0];
      EXPECT_EQ(p.caption, "Writing picture");
      EXPECT_EQ(p.maximum, static_cast<float>(height));
      EXPECT_TRUE(p.closed);
      const std::vector<float>& v = p.values;
      // One report per row and pass: a height of 40 gives 80 values at 8 bits, of which the 40th
      // is 6 and the last is 40.
      ASSERT_EQ(v.size(), static_cast<std::size_t>(depth == 8 ? 2 * height : height));
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
      if (depth == 8) {
        EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(height) - 1], 0.15f * static_cast<float>(height));
      }
      EXPECT_FLOAT_EQ(v.back(), static_cast<float>(height));
    }
  }
}

// A file at path holding these bytes, with nothing else in the folder.
void ExpectUntouched(const TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  EXPECT_EQ(ReadFileBytes(folder.File(name)), bytes);
  // The list of names also shows up a temporary file that a failed write left behind.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

TEST(PictureWriter, AFailedWriteLeavesThePreviousFile) {
  TempFolder folder;
  const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
  const std::string path = folder.File("picture.bmp");
  // At 24 bits this picture takes 54 + 900 x 200 = 180054 bytes, far beyond the 5000 allowed
  // below, so the limit strikes in the middle of the rows.
  const Image picture = MakePicture(300, 200, Gradient);

  struct Case {
    const char* name;
    int depth, format;
    bool box;
  };
  const Case refused[] = {{"GIF at 24 bits", 24, kFormatGif, false},
                          {"BMP at 16 bits", 16, kFormatBmp, false},
                          {"BMP at 32 bits", 32, kFormatBmp, false},
                          {"Targa at 32 bits", 32, kFormatTarga, false}};
  for (const Case& c : refused) {
    ASSERT_TRUE(WriteFileBytes(path, previous));
    RecordingUi ui;
    EXPECT_FALSE(WritePicture(picture, path.c_str(), c.depth, c.format, false, 85)) << c.name;
    ExpectUntouched(folder, "picture.bmp", previous);
    EXPECT_TRUE(ui.Boxes().empty()) << c.name;
    // Refused before any row: the progress never moved.
    for (const auto& p : ui.Progresses()) EXPECT_TRUE(p->values.empty()) << c.name;
  }

  // A disk that fills up part way: the file size limit makes writes fail
  // the way a full disk does.
  struct sigaction ignore {}, old {};
  // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that the writer can handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  for (const Case& c : {Case{"full disk, 24 bits", 24, kFormatBmp, true}, Case{"full disk, 8 bits", 8, kFormatBmp, true},
                        Case{"full disk, GIF", 8, kFormatGif, true}}) {
    ASSERT_TRUE(WriteFileBytes(path, previous));
    RecordingUi ui;
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again without special rights.
    small.rlim_cur = 5000;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = WritePicture(picture, path.c_str(), c.depth, c.format, true, 85);
    // Restored before anything is checked, because a failed ASSERT leaves the test at once and the
    // next case has to write its own files.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written) << c.name;
    ExpectUntouched(folder, "picture.bmp", previous);
    // Exactly one box: the failed write sets the output's flag, and WritePicture alone turns that
    // into a message.
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.name;
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to create file " + path + ".");
    EXPECT_EQ(ui.Boxes()[0].caption, "Korvandelmir");
  }
  sigaction(SIGXFSZ, &old, nullptr);

  // A folder that is not there.
  RecordingUi ui;
  const std::string nowhere = folder.File("missing/picture.bmp");
  EXPECT_FALSE(WritePicture(picture, nowhere.c_str(), 24, kFormatBmp, false, 85));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "Unable to create file " + nowhere + ".");
  ExpectUntouched(folder, "picture.bmp", previous);
}

TEST(PictureWriter, ACallersStreamGetsTheSameBytesAsAFile) {
  // The native files' preview writes its GIF into the file's own stream.
  TempFolder folder;
  const Image picture = MakePicture(23, 11, Gradient);
  ASSERT_TRUE(WritePicture(picture, folder.File("file.gif").c_str(), 8, kFormatGif, true, 85));
  const int fd = open(folder.File("stream.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  TDataStream stream;
  stream.AttachFile(fd);
  // Bytes before and after the picture show that it starts at the stream's current position and
  // that the stream can still be used afterwards.
  ASSERT_EQ(stream.Write("head", 4), 4);
  {
    // The inner block destroys the writer before "tail" is written, so its destructor, too, must
    // leave the caller's stream open.
    PictureWriter writer;
    writer.params.depth = 8;
    writer.dither = 1;
    ASSERT_TRUE(SelectPictureWriter(writer, kFormatGif));
    writer.output.UseStream(&stream);
    EXPECT_TRUE(WritePictureRows(writer, picture, nullptr));
    EXPECT_TRUE(writer.output.Close());  // nothing of its own to close
  }
  ASSERT_EQ(stream.Write("tail", 4), 4);  // the stream is still the caller's
  close(fd);
  std::vector<std::uint8_t> expected = {'h', 'e', 'a', 'd'};
  const std::vector<std::uint8_t> gif = ReadFileBytes(folder.File("file.gif"));
  expected.insert(expected.end(), gif.begin(), gif.end());
  expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
  EXPECT_EQ(ReadFileBytes(folder.File("stream.bin")), expected);

  // Without a stream every write fails.
  PictureWriter lost;
  lost.params.depth = 24;
  ASSERT_TRUE(SelectPictureWriter(lost, kFormatBmp));
  // UseStream was not called, so the first Write finds no stream and marks the output as failed.
  // Close has no file to finish but still returns false, because the failure sticks.
  EXPECT_FALSE(WritePictureRows(lost, picture, nullptr));
  EXPECT_TRUE(lost.output.Failed());
  EXPECT_FALSE(lost.output.Close());
}

TEST(PictureWriter, APictureWithoutRowsWritesNothing) {
  TempFolder folder;
  Image empty;
  ASSERT_TRUE(empty.Allocate(0, 0, kColourImage));
  RecordingUi ui;
  // WritePicture returns at its first check, before a format is selected or SaveFile is called,
  // which is why there is no file, no message and no progress box.
  EXPECT_FALSE(WritePicture(empty, folder.File("e.bmp").c_str(), 24, kFormatBmp, false, 85));
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_TRUE(ui.Progresses().empty());
}

TEST(PictureWriter, ReplacingAFileKeepsItsPermissionsAndLinks) {
  TempFolder folder;
  const Image picture = MakePicture(3, 2, Gradient);
  const std::string path = folder.File("kept.bmp");
  ASSERT_TRUE(WriteFileBytes(path, {1}));
  // An unusual mode, so that a replacement created with default permissions would be told apart.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WritePicture(picture, path.c_str(), 24, kFormatBmp, false, 85));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask removes the file type from st_mode and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Three pixels are 9 bytes, padded to 12, so two rows after the 54 header bytes make 78.
  EXPECT_EQ(ReadFileBytes(path).size(), 54u + 12 * 2);

  const std::string link = folder.File("link.bmp");
  ASSERT_EQ(symlink("kept.bmp", link.c_str()), 0);
  const Image other = MakePicture(5, 1, Gradient);
  ASSERT_TRUE(WritePicture(other, link.c_str(), 24, kFormatBmp, false, 85));
  // lstat looks at the link itself, where stat would follow it and could not tell whether a plain
  // file had taken its place.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Read under the target's name: the new picture of one 16-byte row, 70 bytes in all, went
  // through the link into kept.bmp.
  EXPECT_EQ(ReadFileBytes(path).size(), 54u + 16);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kept.bmp", "link.bmp"}));
}

}  // namespace
