/*
 * Drives TEcrireImage through whole renders in a temporary program folder and checks what is left:
 * the work file's bytes, the output as outside decoders read it, the message boxes and the
 * progress values. Colour functions give each pixel from its column and row, so the same function
 * feeds the writer and builds the expected result. Rows count from the bottom and decoded pictures
 * from the top, hence the repeated height - 1 - t. Many tests end a writer's scope on purpose,
 * because the destructor does the conversion. Interruptions are staged with hand-made work files
 * or a child process that is killed.
 */
#include "app/render/render_file_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/picture_writer.h"
#include "app/render/render_companion.h"
#include "app/test_support/file_size_limit.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

// The program folder of a test: the work file and its companion go there.
class WriterTest : public ::testing::Test {
 protected:
  bool Exists(const std::string& path) const {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
  std::vector<std::string> BoxTexts() const { return ui_.Texts(); }

  // The order of these members matters: home_ takes folder_'s path when it is built, and goes away
  // before the folder does.
  TempFolder folder_;
  ProgramFolderOverride home_{folder_.Path()};
  RecordingUi ui_;
};

// Colours in separate histogram cells: an 8-bit picture maps each to its
// cell's centre, whatever the palette's order.
CLR CellColour(int x, int r) {
  // i stays below 240, and blue and green alone tell all its values apart, so the colours fit a
  // palette of 256. For x = 2, r = 1: i = 17, giving b = 11, g = 5, r = 190. The added 3, 1 and 6
  // keep each channel off its cell's centre, so an unquantized pixel would be noticed.
  const int i = (x * 3 + r * 11) % 240;
  CLR c;
  c.b = static_cast<std::uint8_t>(8 * (i % 16) + 3);
  c.g = static_cast<std::uint8_t>(4 * (i / 16) + 1);
  c.r = static_cast<std::uint8_t>(8 * ((i * 7) % 32) + 6);
  return c;
}
// Cells are 8 wide in blue and red and 4 wide in green. The colour (11, 5, 190) lies in the cell
// starting at (8, 4, 184), whose centre is (12, 6, 188).
CLR CellCentre(CLR c) {
  return {static_cast<std::uint8_t>((c.b & ~7) + 4), static_cast<std::uint8_t>((c.g & ~3) + 2),
          static_cast<std::uint8_t>((c.r & ~7) + 4)};
}
// Smooth enough for JPEG's loss to stay small.
CLR Smooth(int x, int r) {
  // In the 37 x 13 JPEG cases no channel passes 255: blue ends at 144 and red at 144. In the test
  // 100 pixels wide blue wraps from x = 64 on, which does no harm there because a BMP is compared
  // exactly.
  return {static_cast<std::uint8_t>(4 * x), static_cast<std::uint8_t>(200 - 3 * r), static_cast<std::uint8_t>(60 + 2 * x + r)};
}

using Colour = CLR (*)(int x, int r);

std::vector<CLR> RowOf(Colour colour, int width, int r) {
  std::vector<CLR> row(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = colour(x, r);
  return row;
}

// Writes the rows from up to but not including to. A failed assertion leaves only this helper, not
// the calling test, and names the row.
void WriteRows(TEcrireImage& writer, Colour colour, int from, int to) {
  for (int r = from; r < to; ++r) ASSERT_TRUE(writer.WriteRow(RowOf(colour, writer.Width(), r).data(), r)) << r;
}

// Walks the work file with its own reader: "w h" then one line of hex per
// stored row, then the count of trailing bytes.
const char* const kWorkFileReader = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
w, h = struct.unpack_from('<ii', data, 0)
size = ((w * 24 + 31) & ~31) // 8
print(w, h, size)
rows = (len(data) - 8) // size
for r in range(rows):
    print(data[8 + r * size: 8 + (r + 1) * size].hex())
print('rest', len(data) - 8 - rows * size)
)";

// rest stays -1 when the script never printed its last line, so that differs from a file with no
// trailing bytes.
struct WalkedFile {
  int width = 0, height = 0, rowSize = 0, rest = -1;
  std::vector<std::vector<std::uint8_t>> rows;
};

// Each word after the three sizes is one row in hex, until "rest", which cannot be mistaken for
// hex digits.
WalkedFile Walk(const std::string& script, const std::string& path) {
  std::string out;
  WalkedFile walked;
  EXPECT_EQ(RunProgram({kPython, script, path}, &out), 0);
  std::istringstream lines(out);
  lines >> walked.width >> walked.height >> walked.rowSize;
  std::string word;
  while (lines >> word) {
    if (word == "rest") {
      lines >> walked.rest;
      break;
    }
    std::vector<std::uint8_t> row;
    // Two hex digits make one byte.
    for (std::size_t i = 0; i + 1 < word.size(); i += 2)
      row.push_back(static_cast<std::uint8_t>(std::stoi(word.substr(i, 2), nullptr, 16)));
    walked.rows.push_back(row);
  }
  return walked;
}

// The bytes a row should have in the work file: the pixels as they lie in memory, then zeros up to
// rowSize.
std::vector<std::uint8_t> PaddedRow(const std::vector<CLR>& pixels, int rowSize) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rowSize), 0);
  std::memcpy(bytes.data(), pixels.data(), pixels.size() * 3);
  return bytes;
}

TEST_F(WriterTest, WorkFileHoldsPaddedRowsBottomFirst) {
  ASSERT_TRUE(ToolPresent(kPython));
  const std::string script = folder_.File("walk.py");
  ASSERT_TRUE(WriteFileBytes(script, std::vector<std::uint8_t>(kWorkFileReader, kWorkFileReader + std::strlen(kWorkFileReader))));
  // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes, which covers each case of rounding up to four.
  for (int width : {1, 2, 3, 4, 5, 7, 100}) {
    const int height = 4;
    // The same size reached by another formula, so that the bit arithmetic is not checked against
    // itself: width 5 gives 18 / 4 * 4 = 16.
    const int rowSize = (3 * width + 3) / 4 * 4;
    EXPECT_EQ(WorkFileRowSize(width), rowSize);
    {
      TEcrireImage writer(width, height, folder_.File("out.bmp"), 24, kFormatBmp, 80, false, false, false);
      ASSERT_TRUE(writer.Active());
      // Three of four rows: the last one is missing from the file's end.
      WriteRows(writer, CellColour, 0, 3);
      // The script can read the file while the writer is active, because flock only stops those
      // who ask for the lock.
      const WalkedFile walked = Walk(script, WorkFilePath());
      EXPECT_EQ(walked.width, width);
      EXPECT_EQ(walked.height, height);
      EXPECT_EQ(walked.rowSize, rowSize);
      EXPECT_EQ(walked.rest, 0);
      ASSERT_EQ(walked.rows.size(), 3u) << width;
      for (int r = 0; r < 3; ++r) EXPECT_EQ(walked.rows[static_cast<std::size_t>(r)], PaddedRow(RowOf(CellColour, width, r), rowSize));
      if (width == 5) {
        const std::vector<std::uint8_t> file = ReadFileBytes(WorkFilePath());
        EXPECT_EQ(rowSize, 16);
        // Byte 40 is 8 bytes of header plus two rows of 16. Five pixels fill bytes 0 to 14 of the
        // row, so byte 15 is padding.
        EXPECT_EQ(file[40], CellColour(0, 2).b);
        EXPECT_EQ(file[40 + 15], 0);  // the padding byte
      }
      // Rows outside the picture are refused.
      EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, width, 0).data(), height));
      EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, width, 0).data(), -1));
    }
    // The writer's destructor has converted the rows and removed the work file, although the last
    // row was never written.
    EXPECT_FALSE(Exists(WorkFilePath()));
  }
}

TEST_F(WriterTest, AStoppedRenderGivesTheWholePictureWithBlackTop) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPython));
  const std::string out = folder_.File("stopped.bmp");
  {
    // Finish is not called: leaving the scope with 40 of 100 rows must still give a full-sized
    // picture.
    TEcrireImage writer(100, 100, out, 24, kFormatBmp, 80, false, false, false);
    WriteRows(writer, Smooth, 0, 40);
  }
  EXPECT_FALSE(Exists(WorkFilePath()));
  EXPECT_FALSE(Exists(CompanionPath()));
  // Two independent decoders must agree, so a quirk of one cannot hide a wrong file.
  for (bool pil : {false, true}) {
    Ppm ppm;
    ASSERT_TRUE(pil ? DecodeWithPil(out, ppm) : DecodeWithImageMagick(out, ppm));
    ASSERT_EQ(ppm.width, 100);
    ASSERT_EQ(ppm.height, 100);
    for (int t = 0; t < 100; ++t)
      for (int x = 0; x < 100; ++x) {
        const int r = 99 - t;
        const CLR c = r < 40 ? Smooth(x, r) : CLR{};
        ASSERT_EQ(ppm.pixels[static_cast<std::size_t>(t * 100 + x)], (Bgr{c.b, c.g, c.r})) << x << "," << t << " " << pil;
      }
  }
}

// ImageMagick hands a Targa's rows over in file order unless told to
// orient them.
bool Decode(const std::string& path, bool pil, bool targa, Ppm& out) {
  if (pil) return DecodeWithPil(path, out);
  if (!targa) return DecodeWithImageMagick(path, out);
  std::string ppm;
  return RunProgram({kConvert, path, "-auto-orient", "-depth", "8", "ppm:-"}, &ppm) == 0 && ParsePpm(ppm, out);
}

TEST_F(WriterTest, OutsideToolsReadEveryFormatAsTheRowsWere) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPython));
  struct Case {
    const char* name;
    int format, depth;
    Colour colour;
    bool cells;  // 8 bits: each colour its cell's centre
    int loss;    // JPEG: the largest difference of a channel
  };
  // The 8-bit cases other than JPEG expect cell centres. JPEG is compared with a tolerance of 24
  // per channel, and g.jpg asks for 8 bits to show that the depth makes no difference there.
  const Case cases[] = {
      {"a.bmp", kFormatBmp, 24, CellColour, false, 0}, {"b.bmp", kFormatBmp, 8, CellColour, true, 0},
      {"c.gif", kFormatGif, 8, CellColour, true, 0},   {"d.tga", kFormatTarga, 24, CellColour, false, 0},
      {"e.tga", kFormatTarga, 8, CellColour, true, 0}, {"f.jpg", kFormatJpeg, 24, Smooth, false, 24},
      {"g.jpg", kFormatJpeg, 8, Smooth, false, 24},
  };
  // Neither side is a multiple of four: a row has 111 bytes of pixels and one of padding, so a
  // mistake in row length would shift the picture.
  const int width = 37, height = 13;
  for (const Case& c : cases) {
    const std::string out = folder_.File(c.name);
    {
      TEcrireImage writer(width, height, out, c.depth, c.format, 95, false, false, false);
      WriteRows(writer, c.colour, 0, height);
      EXPECT_TRUE(writer.Finish()) << c.name;
      // g.jpg was asked at depth 8 but has cells false, so 24 is expected: no quantizer ran for
      // it.
      EXPECT_EQ(writer.Bits(), c.cells ? 8 : 24) << c.name;
    }
    for (bool pil : {false, true}) {
      Ppm ppm;
      ASSERT_TRUE(Decode(out, pil, c.format == kFormatTarga, ppm)) << c.name;
      ASSERT_EQ(ppm.width, width);
      ASSERT_EQ(ppm.height, height);
      for (int t = 0; t < height; ++t)
        for (int x = 0; x < width; ++x) {
          // Line t of the decoded picture is row height - 1 - t of the render.
          CLR e = c.colour(x, height - 1 - t);
          if (c.cells) e = CellCentre(e);
          const Bgr& got = ppm.pixels[static_cast<std::size_t>(t * width + x)];
          if (c.loss == 0) {
            ASSERT_EQ(got, (Bgr{e.b, e.g, e.r})) << c.name << " " << x << "," << t << " " << pil;
          } else {
            ASSERT_NEAR(got.b, e.b, c.loss) << c.name << " " << x << "," << t;
            ASSERT_NEAR(got.g, e.g, c.loss) << c.name << " " << x << "," << t;
            ASSERT_NEAR(got.r, e.r, c.loss) << c.name << " " << x << "," << t;
          }
        }
    }
  }
  // A JPEG asked at 8 bits is written from the 24-bit rows.
  EXPECT_EQ(ReadFileBytes(folder_.File("f.jpg")), ReadFileBytes(folder_.File("g.jpg")));
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(WriterTest, ConversionsShowTheirProgress) {
  const std::string out = folder_.File("p.gif");
  {
    TEcrireImage writer(8, 10, out, 8, kFormatGif, 80, true, false, false);
    WriteRows(writer, CellColour, 0, 10);
  }
  {
    TEcrireImage writer(8, 10, folder_.File("p.bmp"), 24, kFormatBmp, 80, true, false, false);
    WriteRows(writer, CellColour, 0, 10);
  }
  // One progress for each conversion. Neither writer resumes, so there is no "Preparing to resume"
  // among them.
  ASSERT_EQ(ui_.Progresses().size(), 2u);
  EXPECT_EQ(ui_.Progresses()[0]->caption, "Quantizing / writing");
  // 1.2 * 10 rows. The last value is 0.2 * 10 from the first pass plus 10 rows written, so the bar
  // ends exactly full.
  EXPECT_FLOAT_EQ(ui_.Progresses()[0]->maximum, 12.0f);
  EXPECT_FLOAT_EQ(ui_.Progresses()[0]->values.back(), 12.0f);
  EXPECT_EQ(ui_.Progresses()[1]->caption, "Writing picture");
  EXPECT_FLOAT_EQ(ui_.Progresses()[1]->values.back(), 10.0f);
}

TEST_F(WriterTest, ResumingStartsFromTheOutputOfTheSameSizeOnly) {
  const std::string out = folder_.File("r.bmp");
  struct Case {
    int width, height;
    bool copied;
  };
  // Widths 19 and 20 both give rows of 60 bytes, so in the last case only the comparison of widths
  // keeps the old picture out.
  for (const Case& c : {Case{20, 10, true}, Case{20, 11, false}, Case{19, 10, false}}) {
    {
      // The output is made anew each round, because a round that is not copied ends by converting
      // its zeros over it.
      TEcrireImage writer(20, 10, out, 24, kFormatBmp, 80, false, false, false);
      WriteRows(writer, CellColour, 0, 10);
    }
    TEcrireImage writer(c.width, c.height, out, 24, kFormatBmp, 80, false, true, false);
    ASSERT_TRUE(writer.Active());
    // No companion is given, so the rows can only come from the output picture or be zeros.
    EXPECT_EQ(writer.AdoptedRows(), -1);
    const std::vector<std::uint8_t> file = ReadFileBytes(WorkFilePath());
    const int size = WorkFileRowSize(c.width);
    // A prepared resume has its full height at once, unlike a new render, whose file grows with
    // its rows.
    ASSERT_EQ(file.size(), 8u + static_cast<std::size_t>(size * c.height)) << c.width << "x" << c.height;
    for (int r = 0; r < c.height; ++r) {
      const std::vector<std::uint8_t> row(file.begin() + 8 + r * size, file.begin() + 8 + (r + 1) * size);
      const std::vector<std::uint8_t> expected =
          c.copied ? PaddedRow(RowOf(CellColour, 20, r), size) : std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
      ASSERT_EQ(row, expected) << c.width << "x" << c.height << " row " << r;
    }
    EXPECT_EQ(ui_.Progresses().back()->caption, "Preparing to resume");
    // Leaves the round here; the writer's destructor then converts the file and frees the lock for
    // the next round.
    if (!c.copied) continue;
    // A row rendered again replaces the copied one.
    ASSERT_TRUE(writer.WriteRow(RowOf(Smooth, c.width, 3).data(), 3));
    ASSERT_TRUE(writer.Finish());
    Ppm ppm;
    ASSERT_TRUE(DecodeWithImageMagick(out, ppm));
    for (int t = 0; t < 10; ++t)
      for (int x = 0; x < 20; ++x) {
        const int r = 9 - t;
        // Only row 3 was rendered again, so the other rows must still be those of the earlier
        // picture.
        const CLR e = r == 3 ? Smooth(x, r) : CellColour(x, r);
        ASSERT_EQ(ppm.pixels[static_cast<std::size_t>(t * 20 + x)], (Bgr{e.b, e.g, e.r})) << x << "," << r;
      }
  }
  // No output yet: zeros.
  TEcrireImage fresh(4, 3, folder_.File("none.bmp"), 24, kFormatBmp, 80, false, true, false);
  // The header and three rows of 12 bytes. The sides are stored low byte first, so setting bytes 0
  // and 4 is enough for 4 x 3.
  std::vector<std::uint8_t> zeros(8 + 3 * 12, 0);
  zeros[0] = 4, zeros[4] = 3;
  EXPECT_EQ(ReadFileBytes(WorkFilePath()), zeros);
  EXPECT_TRUE(ui_.Boxes().empty());
}

// The bytes of a work file with rows of its height rows stored, as a stopped render leaves it.
// extra adds bytes of 0x77 as the beginning of a further row.
std::vector<std::uint8_t> WorkFileBytes(std::int32_t width, std::int32_t height, Colour colour, int rows,
                                        std::size_t extra = 0) {
  std::vector<std::uint8_t> bytes;
  Append32(bytes, static_cast<std::uint32_t>(width));
  Append32(bytes, static_cast<std::uint32_t>(height));
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::uint8_t> row = PaddedRow(RowOf(colour, width, r), WorkFileRowSize(width));
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  bytes.insert(bytes.end(), extra, 0x77);
  return bytes;
}

TEST_F(WriterTest, ReopeningConvertsALeftWorkFileWithItsOwnSizes) {
  // Three of five rows and half a row: the rest converts to black.
  ASSERT_TRUE(WriteFileBytes(WorkFilePath(), WorkFileBytes(6, 5, CellColour, 3, 9)));
  // Three bytes that make no valid record: reopening does not read the companion, but a successful
  // conversion removes it.
  ASSERT_TRUE(WriteFileBytes(CompanionPath(), {1, 2, 3}));
  const std::string out = folder_.File("recovered.bmp");
  {
    // The size 1 x 1 is there to be ignored; the header's 6 x 5 must win.
    TEcrireImage writer(1, 1, out, 24, kFormatBmp, 80, false, false, true);
    ASSERT_TRUE(writer.Active());
    EXPECT_EQ(writer.Width(), 6);
    EXPECT_EQ(writer.Height(), 5);
  }
  EXPECT_FALSE(Exists(WorkFilePath()));
  EXPECT_FALSE(Exists(CompanionPath()));
  Ppm ppm;
  ASSERT_TRUE(DecodeWithImageMagick(out, ppm));
  ASSERT_EQ(ppm.width, 6);
  ASSERT_EQ(ppm.height, 5);
  for (int t = 0; t < 5; ++t)
    for (int x = 0; x < 6; ++x) {
      const int r = 4 - t;
      CLR e = r < 3 ? CellColour(x, r) : CLR{};
      // Nine extra bytes are three whole pixels of row 3. The rest of that row lies past the end
      // of the file and reads as black.
      if (r == 3 && x < 3) e = {0x77, 0x77, 0x77};  // the half row's whole pixels
      ASSERT_EQ(ppm.pixels[static_cast<std::size_t>(t * 6 + x)], (Bgr{e.b, e.g, e.r})) << x << "," << r;
    }
}

TEST_F(WriterTest, ReopeningRefusesADamagedHeaderAndKeepsTheFile) {
  auto header = [](std::int32_t w, std::int32_t h) {
    std::vector<std::uint8_t> b;
    Append32(b, static_cast<std::uint32_t>(w));
    Append32(b, static_cast<std::uint32_t>(h));
    return b;
  };
  // An empty file, one byte short of a header, and sides of zero, one past the limit and below
  // zero, for width and height in turn.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {}, {5, 0, 0, 0, 5, 0, 0}, header(0, 5), header(5, 0), header(32001, 5), header(5, -1), header(-7, 3)};
  for (const auto& bytes : damaged) {
    ASSERT_TRUE(WriteFileBytes(WorkFilePath(), bytes));
    const std::size_t before = ui_.Boxes().size();
    {
      TEcrireImage writer(1, 1, folder_.File("x.bmp"), 24, kFormatBmp, 80, false, false, true);
      EXPECT_FALSE(writer.Active());
      EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, 1, 0).data(), 0));
    }
    // Counted after the writer is gone, so the destructor of an inert writer must not add a box.
    ASSERT_EQ(ui_.Boxes().size(), before + 1);
    EXPECT_EQ(ui_.Boxes().back().text, "Unable to read file " + WorkFilePath() + ".");
    // The refused file keeps its bytes: nothing is truncated or removed when reopening fails.
    EXPECT_EQ(ReadFileBytes(WorkFilePath()), bytes);
    EXPECT_FALSE(Exists(folder_.File("x.bmp")));
  }
  // 32000 is the largest side taken.
  ASSERT_TRUE(WriteFileBytes(WorkFilePath(), header(32000, 1)));
  TEcrireImage writer(1, 1, folder_.File("wide.bmp"), 24, kFormatBmp, 80, false, false, true);
  EXPECT_TRUE(writer.Active());
}

TEST_F(WriterTest, AnOutputThatCannotBeCreatedIsRefusedBeforeRendering) {
  const std::string missing = folder_.File("no/such/folder/p.bmp");
  const std::string folderPath = folder_.File("a-folder");
  ASSERT_EQ(mkdir(folderPath.c_str(), 0755), 0);
  // Three ways to fail: no folder for a new file beside the output, a folder where the picture
  // should go, and no path at all.
  for (const std::string& out : {missing, folderPath, std::string()}) {
    TEcrireImage writer(4, 4, out, 24, kFormatBmp, 80, false, false, false);
    EXPECT_FALSE(writer.Active());
    EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, 4, 0).data(), 0));
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text, "Unable to create file " + out + ".");
    // The path is refused before the work file is opened, so none is created.
    EXPECT_FALSE(Exists(WorkFilePath()));
  }
  // The previous picture stays as it is while a render runs and after a kill.
  const std::string out = folder_.File("previous.bmp");
  ASSERT_TRUE(WriteFileBytes(out, {'o', 'l', 'd'}));
  TEcrireImage writer(4, 4, out, 24, kFormatBmp, 80, false, false, false);
  ASSERT_TRUE(writer.Active());
  WriteRows(writer, CellColour, 0, 2);
  // Read while the writer is still active, with two rows done: the output is touched only by the
  // conversion.
  EXPECT_EQ(ReadFileBytes(out), std::vector<std::uint8_t>({'o', 'l', 'd'}));
}

TEST_F(WriterTest, AFailedConversionKeepsTheRowsAndThePreviousPicture) {
  const std::string out = folder_.File("keep.bmp");
  RenderCompanion companion;
  companion.scenePath = "/scenes/a.kor";
  companion.outputPath = out;
  struct Case {
    const char* what;
    int depth;
    bool fullDisk;
  };
  // BMP takes no 16 bits; a 40 x 40 picture needs more than 600 bytes.
  for (const Case& c : {Case{"a refused depth", 16, false}, Case{"a full disk", 24, true}}) {
    ASSERT_TRUE(WriteFileBytes(out, {'o', 'l', 'd'}));
    const std::size_t boxes = ui_.Boxes().size();
    {
      TEcrireImage writer(40, 40, out, c.depth, kFormatBmp, 80, false, false, false, &companion);
      ASSERT_TRUE(writer.Active());
      WriteRows(writer, CellColour, 0, 40);
      std::optional<FileSizeLimit> limit;
      // Set only after the rows are written: the work file already has 4808 bytes, so the limit is
      // met by the conversion alone. It is lifted at the end of the scope.
      if (c.fullDisk) limit.emplace(600);
      EXPECT_FALSE(writer.Finish()) << c.what;
      EXPECT_FALSE(writer.Active());
    }
    // One box in all, whether the format or the disk refused; the destructor that follows adds
    // none.
    ASSERT_EQ(ui_.Boxes().size(), boxes + 1) << c.what;
    EXPECT_EQ(ui_.Boxes().back().text, "Unable to create file " + out + ".") << c.what;
    EXPECT_EQ(ReadFileBytes(out), std::vector<std::uint8_t>({'o', 'l', 'd'})) << c.what;
    EXPECT_EQ(ReadFileBytes(WorkFilePath()), WorkFileBytes(40, 40, CellColour, 40)) << c.what;
    RenderCompanion kept;
    ASSERT_TRUE(ReadRenderCompanion(CompanionPath(), kept));
    EXPECT_EQ(kept.scenePath, companion.scenePath);
    // The full list also shows that neither the probe nor a temporary output stays in the folder.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"LASTDRAW.$$$", "LASTDRAW.job", "keep.bmp"})) << c.what;
  }
  // The recovery converts them later.
  { TEcrireImage writer(0, 0, out, 24, kFormatBmp, 80, false, false, true); }
  // The sizes 0 x 0 pass because reopening takes them from the header. This conversion succeeds,
  // so the work file and the companion are gone.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"keep.bmp"});
  Ppm ppm;
  ASSERT_TRUE(DecodeWithImageMagick(out, ppm));
  EXPECT_EQ(ppm.width, 40);
}

TEST_F(WriterTest, ARowThatCannotBeWrittenIsReported) {
  TEcrireImage writer(40, 40, folder_.File("full.bmp"), 24, kFormatBmp, 80, false, false, false);
  ASSERT_TRUE(writer.Active());
  WriteRows(writer, CellColour, 0, 2);
  // Room for the header and three rows of 120 bytes: row 2 ends exactly at byte 368 and fits,
  // while row 3 would start there. The limit is destroyed before the writer, so the final
  // conversion runs without it.
  FileSizeLimit limit(8 + 3 * 120);
  EXPECT_TRUE(writer.WriteRow(RowOf(CellColour, 40, 2).data(), 2));
  EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, 40, 3).data(), 3));
}

TEST_F(WriterTest, AnUnreadableOutputCannotBeResumed) {
  const std::string out = folder_.File("broken.bmp");
  const std::vector<std::uint8_t> garbage = {'B', 'M', 1, 2, 3};
  ASSERT_TRUE(WriteFileBytes(out, garbage));
  {
    TEcrireImage writer(4, 4, out, 24, kFormatBmp, 80, false, true, false);
    EXPECT_FALSE(writer.Active());
    EXPECT_FALSE(writer.WriteRow(RowOf(CellColour, 4, 0).data(), 0));
  }
  // Just this box: PrepareResume shows it, and the constructor then stops without one of its own.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to resume render."});
  EXPECT_EQ(ReadFileBytes(out), garbage);
  // Opening had already created the work file; the failed preparation takes it away again.
  EXPECT_FALSE(Exists(WorkFilePath()));
}

TEST_F(WriterTest, ASecondWriterIsRefusedWhileTheFirstHoldsTheWorkFile) {
  const std::string first = folder_.File("first.bmp");
  TEcrireImage writer(3, 2, first, 24, kFormatBmp, 80, false, false, false);
  ASSERT_TRUE(writer.Active());
  WriteRows(writer, CellColour, 0, 1);
  for (bool reopen : {false, true}) {
    // Tries a resume first, then a reopen. Both are in the same process as the holder, and the
    // lock refuses them all the same.
    TEcrireImage second(3, 2, folder_.File("second.bmp"), 24, kFormatBmp, 80, false, !reopen, reopen);
    EXPECT_FALSE(second.Active());
    EXPECT_EQ(ui_.Boxes().back().text, "Unable to create file " + WorkFilePath() + ".");
  }
  // The first one's rows are untouched.
  WriteRows(writer, CellColour, 1, 2);
  // The refused writers never reached the step that empties the file.
  EXPECT_EQ(ReadFileBytes(WorkFilePath()), WorkFileBytes(3, 2, CellColour, 2));
  EXPECT_TRUE(writer.Finish());
  EXPECT_FALSE(Exists(folder_.File("second.bmp")));
}

// A record whose area is the whole picture. The bounds are inclusive, so the last column is width
// - 1 and the last row height - 1.
RenderCompanion CompanionFor(const std::string& scene, const std::string& out, int width, int height) {
  RenderCompanion c;
  c.scenePath = scene;
  c.outputPath = out;
  c.state.saved = 1;
  c.state.pictureWidth = width, c.state.pictureHeight = height;
  c.state.area[0] = 0, c.state.area[1] = 0, c.state.area[2] = width - 1, c.state.area[3] = height - 1;
  c.state.quality.samplesPerPass = 3;
  // Cuts a path that is too long for the fixed field and still ends it with a zero byte.
  std::snprintf(c.state.outputPath, sizeof c.state.outputPath, "%s", out.c_str());
  return c;
}

// A child process renders into a writer and reports each written row on a
// pipe, then waits for the go-ahead; the parent kills it after rows rows,
// so exactly those rows are on disk.
void RenderAndKill(const std::string& out, const RenderCompanion& companion, int width, int height, int rows) {
  // report carries one byte per written row to the parent, go carries the permission for the next
  // row back.
  int report[2], go[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    close(go[1]);
    TEcrireImage writer(width, height, out, 24, kFormatBmp, 80, false, false, false, &companion);
    for (int r = 0; r < height; ++r) {
      const std::vector<CLR> row = RowOf(CellColour, width, r);
      // _exit runs no destructors, so the child cannot convert or remove the work file on its way
      // out.
      if (!writer.WriteRow(row.data(), r)) _exit(2);
      char c = 'r', ok;
      if (write(report[1], &c, 1) != 1 || read(go[0], &ok, 1) != 1) _exit(3);
    }
    _exit(0);
  }
  // With the parent's copies of the child's ends closed, a child that dies early makes the read
  // return 0 and fail the assertion instead of waiting forever.
  close(report[1]);
  close(go[0]);
  for (int i = 0; i < rows; ++i) {
    char c;
    ASSERT_EQ(read(report[0], &c, 1), 1) << i;
    // No go-ahead follows the last row: for rows = 5 the child gets four, and stays blocked after
    // the fifth row until it is killed.
    if (i + 1 < rows) {
      ASSERT_EQ(write(go[1], "g", 1), 1);
    }
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is gone, so its lock is released before the caller looks at the work
  // file.
  waitpid(child, &status, 0);
  close(report[0]);
  close(go[1]);
  // Proves that the child died by the signal and did not leave through one of its own exits.
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(WriterTest, AKilledRenderResumesFromTheRowsOnDisk) {
  const int width = 9, height = 12, rows = 5;
  const std::string out = folder_.File("killed.bmp"), whole = folder_.File("whole.bmp");
  const RenderCompanion companion = CompanionFor("/scenes/hills.kor", out, width, height);
  // An assertion that fails inside the helper would only end the helper; this makes it end the
  // test.
  ASSERT_NO_FATAL_FAILURE(RenderAndKill(out, companion, width, height, rows));
  EXPECT_FALSE(Exists(out));
  EXPECT_EQ(ReadFileBytes(WorkFilePath()), WorkFileBytes(width, height, CellColour, rows));
  // A half-written row after the kill is rendered again.
  {
    std::vector<std::uint8_t> bytes = ReadFileBytes(WorkFilePath());
    // A row of 9 pixels takes 28 bytes, so these 10 are a partial sixth row that must not be
    // counted.
    bytes.insert(bytes.end(), 10, 0x55);
    ASSERT_TRUE(WriteFileBytes(WorkFilePath(), bytes));
  }

  RenderCompanion found;
  std::int32_t kept = -1;
  ASSERT_TRUE(FindAdoptableRender(companion.scenePath, width, height, found, kept));
  EXPECT_EQ(kept, rows);
  EXPECT_EQ(found.outputPath, out);
  EXPECT_EQ(found.state, companion.state);
  const LastRenderState resume = ResumeStateFromCompanion(found, kept);
  EXPECT_EQ(resume.resumable, 1);
  // The area begins at row 0, so five kept rows give a stopRow of 6.
  EXPECT_EQ(resume.stopRow, companion.state.area[1] + rows + 1);

  {
    TEcrireImage writer(width, height, out, 24, kFormatBmp, 80, false, true, false, &companion);
    ASSERT_TRUE(writer.Active());
    EXPECT_EQ(writer.AdoptedRows(), rows);
    // The 0x55 bytes are gone and the file is extended with zeros to its full 8 + 12 * 28 = 344
    // bytes.
    std::vector<std::uint8_t> expected = WorkFileBytes(width, height, CellColour, rows);
    expected.resize(8 + static_cast<std::size_t>(height * WorkFileRowSize(width)), 0);
    EXPECT_EQ(ReadFileBytes(WorkFilePath()), expected);
    // The companion stays while the resumed render writes.
    EXPECT_TRUE(FindAdoptableRender(companion.scenePath, width, height, found, kept) == false);
    EXPECT_TRUE(Exists(CompanionPath()));
    // Only rows 5 to 11 are rendered again; the first five must come from the killed process.
    WriteRows(writer, CellColour, rows, height);
  }
  {
    TEcrireImage writer(width, height, whole, 24, kFormatBmp, 80, false, false, false);
    WriteRows(writer, CellColour, 0, height);
  }
  std::vector<std::uint8_t> resumed = ReadFileBytes(out), uninterrupted = ReadFileBytes(whole);
  EXPECT_FALSE(resumed.empty());
  // Byte for byte the same as a render that was never stopped.
  EXPECT_EQ(resumed, uninterrupted);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"killed.bmp", "whole.bmp"}));
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(WriterTest, AWorkFileOfAnotherRenderIsNotAdopted) {
  const int width = 6, height = 4;
  const std::string out = folder_.File("o.bmp");
  const RenderCompanion base = CompanionFor("/scenes/a.kor", out, width, height);
  struct Case {
    const char* what;
    std::string scene;
    int width, height;
    std::int32_t area[4];
    bool companion;
  };
  // Each case changes one thing against a match: the scene or size asked for, the area stored in
  // the companion, or whether a companion exists. The stored picture is 6 x 4, so 5 and 3 are the
  // largest bounds that fit.
  const Case cases[] = {
      {"another scene", "/scenes/b.kor", width, height, {0, 0, 5, 3}, true},
      {"another width", "/scenes/a.kor", width + 1, height, {0, 0, 5, 3}, true},
      {"another height", "/scenes/a.kor", width, height - 1, {0, 0, 5, 3}, true},
      {"area past the picture", "/scenes/a.kor", width, height, {0, 0, 6, 3}, true},
      {"area upside down", "/scenes/a.kor", width, height, {0, 3, 5, 1}, true},
      {"negative area", "/scenes/a.kor", width, height, {-1, 0, 5, 3}, true},
      {"no companion", "/scenes/a.kor", width, height, {0, 0, 5, 3}, false},
  };
  for (const Case& c : cases) {
    // Laid down anew each round, since the writer of the round before has converted and removed
    // its work file.
    ASSERT_TRUE(WriteFileBytes(WorkFilePath(), WorkFileBytes(width, height, CellColour, 2)));
    unlink(CompanionPath().c_str());
    if (c.companion) {
      RenderCompanion onDisk = base;
      std::memcpy(onDisk.state.area, c.area, sizeof c.area);
      ASSERT_TRUE(WriteRenderCompanion(CompanionPath(), onDisk));
    }
    RenderCompanion asked = base;
    asked.scenePath = c.scene;
    RenderCompanion found;
    std::int32_t kept = -1;
    EXPECT_FALSE(FindAdoptableRender(c.scene, c.width, c.height, found, kept)) << c.what;
    // The resume is refused the work file's rows and falls back to the output. From the second
    // round on that is a black picture from the round before, so even where the sizes match the
    // copied rows are zeros.
    TEcrireImage writer(c.width, c.height, out, 24, kFormatBmp, 80, false, true, false, &asked);
    EXPECT_EQ(writer.AdoptedRows(), -1) << c.what;
    // Started from zeros (no output picture yet).
    std::vector<std::uint8_t> zeros(8 + static_cast<std::size_t>(c.height * WorkFileRowSize(c.width)), 0);
    zeros[0] = static_cast<std::uint8_t>(c.width), zeros[4] = static_cast<std::uint8_t>(c.height);
    EXPECT_EQ(ReadFileBytes(WorkFilePath()), zeros) << c.what;
  }
}

TEST_F(WriterTest, TheCompanionKeepsEveryField) {
  // The scene's name holds bytes that are not valid UTF-8, so the path must be stored as plain
  // bytes.
  RenderCompanion c = CompanionFor("/scenes/\xe9t\xe9.kor", "/tmp/p.jpg", 640, 480);
  c.format = kFormatJpeg, c.depth = 8, c.quality = 55, c.dither = 0;
  c.state.stopRow = 17, c.state.passStep = 4, c.state.quality.motionBlur = 1, c.state.quality.threshold = 12.5f;
  const std::string path = folder_.File("c.job");
  ASSERT_TRUE(WriteRenderCompanion(path, c));
  RenderCompanion back;
  ASSERT_TRUE(ReadRenderCompanion(path, back));
  EXPECT_EQ(back.scenePath, c.scenePath);
  EXPECT_EQ(back.outputPath, c.outputPath);
  EXPECT_EQ(back.state, c.state);
  EXPECT_EQ(back.state.quality.motionBlur, 1);
  // The first value, 2, is kFormatJpeg written as a number, which ties the test to the format's
  // stored value.
  EXPECT_EQ(std::vector<int>({back.format, back.depth, back.quality, back.dither}), std::vector<int>({2, 8, 55, 0}));
  // Every cut of the file, a wrong tag and a path length past the limit are refused.
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  RenderCompanion untouched;
  untouched.scenePath = "kept";
  // Tries each shorter length from an empty file up to one byte missing.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))));
    ASSERT_FALSE(ReadRenderCompanion(path, untouched)) << n;
  }
  std::vector<std::uint8_t> wrongTag = bytes;
  wrongTag[0] ^= 1;
  std::vector<std::uint8_t> longPath = bytes;
  // The fourth byte of the number at offset 8. Read low byte first, 0x7f there makes it more than
  // two billion.
  longPath[8 + 3] = 0x7f;
  for (const auto& damaged : {wrongTag, longPath}) {
    ASSERT_TRUE(WriteFileBytes(path, damaged));
    EXPECT_FALSE(ReadRenderCompanion(path, untouched));
  }
  // None of the refused reads may have changed the record passed in.
  EXPECT_EQ(untouched.scenePath, "kept");
}

}  // namespace
