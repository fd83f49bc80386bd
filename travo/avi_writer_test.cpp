/*
 * Tests AviWriter by writing small files of made-up frames into a temporary folder and reading
 * them back several ways. ffprobe, ffmpeg and Python's PIL judge some of the results, the small
 * parsers here look at chunks and indexes byte by byte, and ReadAviContents gives the project's
 * own view. Most tests go through WriteFile, which returns the frames as handed so that they can
 * be compared with what comes back. Lowering the part size turns a few tiny frames into a file of
 * many parts. The last tests turn to the reader: how much it reads, and which cut or damaged files
 * it refuses.
 */
#include "travo/avi_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/test_support/test_files.h"
#include "travo/avi_reader.h"

namespace {

const std::string kFfprobe = "/usr/bin/ffprobe";
const std::string kFfmpeg = "/usr/bin/ffmpeg";
const std::string kPython = "/usr/bin/python3";

// A frame in the handed layout: bottom-up rows of blue, green, red, padded
// to four bytes; the padding holds noise the writer must not mind.
std::vector<std::uint8_t> Frame(int width, int height, unsigned seed) {
  // The engine's sequence is fixed by the C++ standard, so a seed gives the same noise on each run
  // and a failure can be repeated.
  std::mt19937 random(seed);
  // Rounds the row up to four bytes: 37 pixels take 111 bytes and get a row of 112. It is worked
  // out here rather than taken from AviFormat::RowSize, so a mistake there is not copied into the
  // expected data.
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
  return pixels;
}

// Smooth pictures keep JPEG's error small enough to compare against.
std::vector<std::uint8_t> SmoothFrame(int width, int height, int shift) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[row * y + 3 * x];
      // The casts would wrap past 255 and put a hard edge in the picture, which JPEG renders
      // badly. The sizes used stay clear of it: at 64 x 48 with a shift of 25, blue ends at 40 +
      // 126 + 25 = 191, green at 60 + 141 = 201, and red falls to 200 - 63 - 47 = 90.
      p[0] = static_cast<std::uint8_t>(40 + 2 * x + shift);
      p[1] = static_cast<std::uint8_t>(60 + 3 * y);
      p[2] = static_cast<std::uint8_t>(200 - x - y);
    }
  return pixels;
}

// The handed frame as ffmpeg's bgr24 rawvideo gives it: top-down, unpadded.
std::vector<std::uint8_t> TopDown(const std::vector<std::uint8_t>& frame, int width, int height) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> out;
  // Row 0 in memory is the bottom of the picture, so the rows are taken from the last one down. Of
  // each row just 3 * width bytes are copied, which leaves the padding out of the comparison.
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), frame.begin() + static_cast<long>(row * y),
               frame.begin() + static_cast<long>(row * y + 3 * static_cast<std::size_t>(width)));
  return out;
}

// With -count_frames ffprobe reads the stream through and counts, so nb_read_frames does not rest
// on the counts in the headers. The exit code is not looked at: a failed run shows as text that
// differs from Expected.
std::string Probe(const std::string& path) {
  std::string out;
  RunProgram({kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
              "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", path},
             &out);
  return out;
}

// The text is compared whole, so the lines must stand in the order ffprobe prints them. The rate
// is its reduced fraction, such as 2997/100 for 29.97.
std::string Expected(const std::string& codec, int w, int h, const std::string& rate, int frames) {
  return "codec_name=" + codec + "\nwidth=" + std::to_string(w) + "\nheight=" + std::to_string(h) +
         "\nr_frame_rate=" + rate + "\nnb_read_frames=" + std::to_string(frames) + "\n";
}

// Gives the frames one after another without any separator, each width * height * 3 bytes, in the
// form TopDown produces.
std::vector<std::uint8_t> Decoded(const std::string& path) {
  std::string out;
  RunProgram({kFfmpeg, "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"}, &out);
  return {out.begin(), out.end()};
}

struct Written {
  std::vector<std::vector<std::uint8_t>> frames;
};

// Noise frames take the seeds 17, 18 and so on, and smooth ones shift by 5 a frame, so frames that
// were swapped or repeated differ from those returned. The checks are EXPECT because gtest's
// ASSERT cannot be used in a function that returns a value.
Written WriteFile(const std::string& path, const AviFormat& format, int count, bool smooth,
                  std::uint64_t partSize = AviWriter::kPartBytes, int* parts = nullptr) {
  Written w;
  AviWriter writer;
  EXPECT_TRUE(writer.Open(path, format));
  // Must come before the first frame, so that the lowered limit holds from the first part on.
  writer.SetPartSize(partSize);
  for (int i = 0; i < count; ++i) {
    w.frames.push_back(smooth ? SmoothFrame(format.width, format.height, 5 * i)
                              : Frame(format.width, format.height, 17u + static_cast<unsigned>(i)));
    EXPECT_TRUE(writer.AddFrame(w.frames.back().data(), w.frames.back().size()));
  }
  if (parts) *parts = writer.Parts();
  EXPECT_TRUE(writer.Finish());
  return w;
}

// Little-endian, as RIFF stores its numbers. Each byte is widened before its shift, since a top
// byte of 128 or more shifted by 24 would not fit an int. Nothing checks the range here: the
// caller needs four bytes at the offset.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

// What a reader without OpenDML sees: the first RIFF's frame count, its
// 'idx1' entries (chunk offsets from the 'movi' type, sizes) and the data
// of the frame chunks in its 'movi' list; and how many RIFF parts follow
// one another at the top of the file.
struct FirstPart {
  std::uint32_t headerFrames = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> idx1;
  std::vector<std::vector<std::uint8_t>> chunks;
  // Where the list's type 'movi' stands, four bytes before its first chunk. The offsets in 'idx1'
  // count from here, and ReadOpenDml searches the headers up to here.
  std::size_t movi = 0;
  int riffs = 0;
};
FirstPart ReadFirstPart(const std::vector<std::uint8_t>& b) {
  FirstPart p;
  // Hops from one RIFF to the next by 8 bytes of head plus the stated size. A wrong size in a part
  // lands the walk on other bytes, and the count of parts then comes out short.
  for (std::size_t at = 0; at + 12 <= b.size(); at += 8 + Get32(b, at + 4)) {
    if (!TagAt(b, at, "RIFF")) break;
    ++p.riffs;
  }
  // The offset is the RIFF head with its type (12), the 'hdrl' list head with its type (12), the
  // head of 'avih' (8) and four 32-bit fields before the count (16), 48 in all.
  p.headerFrames = Get32(b, 12 + 12 + 8 + 16);  // avih's total frames
  // The first RIFF's own end, not the file's, so chunks of later parts are not taken for its own.
  const std::size_t end = 8 + Get32(b, 4);
  for (std::size_t at = 12; at + 8 <= end; at += 8 + Get32(b, at + 4)) {
    if (TagAt(b, at, "LIST") && TagAt(b, at + 8, "movi")) {
      p.movi = at + 8;
      // Chunks start on even offsets, but the size field leaves the pad byte out. A JPEG of 601
      // bytes is thus stepped over as 8 + 602, while the copy below takes just the 601.
      for (std::size_t c = at + 12; c < at + 8 + Get32(b, at + 4); c += 8 + ((Get32(b, c + 4) + 1) & ~1u))
        if (TagAt(b, c, "00db") || TagAt(b, c, "00dc"))
          p.chunks.emplace_back(b.begin() + static_cast<long>(c + 8),
                                b.begin() + static_cast<long>(c + 8 + Get32(b, c + 4)));
    }
    // An entry is 16 bytes: tag, flags, offset and size, of which the last two are kept.
    if (TagAt(b, at, "idx1"))
      for (std::size_t e = at + 8; e < at + 8 + Get32(b, at + 4); e += 16) p.idx1.emplace_back(Get32(b, e + 8), Get32(b, e + 12));
  }
  return p;
}

std::uint64_t Get64(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Get32(b, at) | static_cast<std::uint64_t>(Get32(b, at + 4)) << 32;
}

// What an OpenDML reader sees: 'dmlh''s frame count, and the chunks the
// super index leads to through each part's standard index (data offset,
// size); nothing without a super index among the headers.
struct OpenDmlView {
  std::uint32_t totalFrames = 0;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> chunks;
  // Sum of the durations in the super index. With one frame as the unit of time it must come to
  // the number of frames.
  std::uint32_t durations = 0;
};
OpenDmlView ReadOpenDml(const std::vector<std::uint8_t>& b, std::size_t headersEnd) {
  OpenDmlView v;
  // Returns 0 for a tag that is not there, which cannot be mistaken for a find because the file
  // begins with 'RIFF'. The search stops at headersEnd, since the noise in the frames could hold
  // the same four bytes by chance.
  const auto find = [&](const char* tag) {
    const auto at = std::search(b.begin(), b.begin() + static_cast<long>(headersEnd), tag, tag + 4);
    return at == b.begin() + static_cast<long>(headersEnd) ? std::size_t{0} : static_cast<std::size_t>(at - b.begin());
  };
  const std::size_t indx = find("indx"), dmlh = find("dmlh");
  if (!indx || !dmlh) return v;
  v.totalFrames = Get32(b, dmlh + 8);
  // The super index has 32 bytes before its entries, with the count of used ones at 12. Each entry
  // is 16 bytes: a 64-bit file offset of a standard index, that index's size, and the duration it
  // covers.
  for (std::uint32_t e = 0; e < Get32(b, indx + 12); ++e) {
    const std::size_t entry = indx + 32 + 16 * e;
    const auto ix = static_cast<std::size_t>(Get64(b, entry));
    v.durations += Get32(b, entry + 12);
    // The size in the super index includes the 8 bytes of the chunk's head, while the chunk's own
    // size does not. Any mismatch returns an empty view, which then fails the caller's counts.
    if (!TagAt(b, ix, "ix00") || Get32(b, entry + 8) != 8 + Get32(b, ix + 4)) return {};
    // Entries in a standard index are 32 bits wide and relative to this 64-bit base, so they can
    // reach data far into a large file. They lead to the chunk's data, not to its head as those of
    // 'idx1' do.
    const std::uint64_t base = Get64(b, ix + 20);
    for (std::uint32_t k = 0; k < Get32(b, ix + 12); ++k)
      v.chunks.emplace_back(base + Get32(b, ix + 32 + 8 * k), Get32(b, ix + 36 + 8 * k));
  }
  return v;
}

// The count of parts is left open as 0 where it hangs on the size libjpeg gives the frames.
struct ProbeCase {
  AviCompression compression;
  int width, height;
  double fps;
  int frames;
  const char* codec;
  const char* rate;
  std::uint64_t partSize;
  int parts;  // 0: more than one
};

// A part of one byte takes one frame; 440 bytes take three 9 x 4 frames
// (the part's lists and index head 56 bytes, a frame 120 and its entry 8),
// the first part only one, its headers being larger.
TEST(AviWriter, OutsideToolsReadTheFramesSizeRateAndPixelsOverEveryPart) {
  ASSERT_TRUE(ToolPresent(kFfprobe) && ToolPresent(kFfmpeg)) << "setup.sh installs ffmpeg";
  const std::uint64_t whole = AviWriter::kPartBytes;
  // In the 440-byte case a 9-pixel row is 27 bytes padded to 28, a frame 112, and 120 with its
  // head. Three frames with their entries come to 56 + 3 * 128 = 440, exactly the limit, so ten
  // frames split as 1 + 3 + 3 + 3 into four parts.
  const ProbeCase cases[] = {
      {AviCompression::Uncompressed, 37, 21, 15, 3, "rawvideo", "15/1", whole, 1},
      {AviCompression::Uncompressed, 1, 1, 5, 1, "rawvideo", "5/1", whole, 1},
      {AviCompression::MotionJpeg, 64, 48, 29.97, 4, "mjpeg", "2997/100", whole, 1},
      {AviCompression::MotionJpeg, 33, 17, 24, 2, "mjpeg", "24/1", whole, 1},
      {AviCompression::Uncompressed, 9, 4, 15, 7, "rawvideo", "15/1", 1, 7},
      {AviCompression::Uncompressed, 9, 4, 15, 10, "rawvideo", "15/1", 440, 4},
      {AviCompression::Uncompressed, 37, 21, 15, 2, "rawvideo", "15/1", 1, 2},
      {AviCompression::MotionJpeg, 64, 48, 29.97, 6, "mjpeg", "2997/100", 1, 6},
      {AviCompression::MotionJpeg, 33, 17, 24, 9, "mjpeg", "24/1", 6000, 0},
  };
  TempFolder folder;
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.codec + " parts of " +
                 std::to_string(c.partSize));
    // The same name serves each case, so from the second case on Finish has to replace a file that
    // is already there.
    const std::string path = folder.File("out.avi");
    AviFormat format{c.width, c.height, c.fps, c.compression, 90};
    const bool jpeg = c.compression == AviCompression::MotionJpeg;
    int parts = 0;
    const Written w = WriteFile(path, format, c.frames, jpeg, c.partSize, &parts);
    if (c.parts) {
      EXPECT_EQ(parts, c.parts);
    } else {
      EXPECT_GT(parts, 1);
    }
    EXPECT_EQ(Probe(path), Expected(c.codec, c.width, c.height, c.rate, c.frames));
    std::vector<std::uint8_t> expected;
    for (const auto& f : w.frames) {
      const auto t = TopDown(f, c.width, c.height);
      expected.insert(expected.end(), t.begin(), t.end());
    }
    const std::vector<std::uint8_t> decoded = Decoded(path);
    // Fatal, because the loop below indexes both vectors by the size of one.
    ASSERT_EQ(decoded.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) worst = std::max(worst, std::abs(decoded[i] - expected[i]));
    // JPEG loses detail, so its bytes may be off by up to 24, while uncompressed frames must come
    // back exactly.
    EXPECT_LE(worst, jpeg ? 24 : 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.avi"});  // no temporary file left
    // Old readers: the first RIFF counts and indexes its own frames, the
    // first ones handed.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    const FirstPart first = ReadFirstPart(bytes);
    EXPECT_EQ(first.riffs, parts);
    ASSERT_FALSE(first.chunks.empty());
    EXPECT_EQ(first.headerFrames, first.chunks.size());
    ASSERT_EQ(first.idx1.size(), first.chunks.size());
    // The first part holds fewer frames than were handed exactly when further parts exist.
    EXPECT_EQ(first.chunks.size() < w.frames.size(), parts > 1);
    for (std::size_t i = 0; i < first.idx1.size(); ++i) {
      // An 'idx1' offset leads to the chunk's head, so 8 more bytes reach the data. The first
      // chunk has offset 4, just past the 'movi' type, and its data lies at movi + 12.
      const std::size_t data = first.movi + first.idx1[i].first + 8;
      ASSERT_LE(data + first.idx1[i].second, bytes.size());
      EXPECT_TRUE(std::equal(first.chunks[i].begin(), first.chunks[i].end(), bytes.begin() + static_cast<long>(data)));
      if (!jpeg) {
        EXPECT_TRUE(std::equal(w.frames[i].begin(), w.frames[i].end(), first.chunks[i].begin())) << i;
      }
    }
    // OpenDML readers: every frame through the indexes, in order.
    const OpenDmlView odml = ReadOpenDml(bytes, first.movi);
    AviContents contents;
    ASSERT_TRUE(ReadAviContents(bytes.data(), bytes.size(), &contents));
    ASSERT_EQ(contents.frames.size(), w.frames.size());
    // A file of one part must carry no super index, so the comparisons below would have nothing to
    // look at.
    if (parts == 1) {
      EXPECT_TRUE(odml.chunks.empty());
      continue;
    }
    EXPECT_EQ(odml.totalFrames, w.frames.size());
    EXPECT_EQ(odml.durations, w.frames.size());
    ASSERT_EQ(odml.chunks.size(), w.frames.size());
    for (std::size_t i = 0; i < odml.chunks.size(); ++i) {
      // The reader's offsets come from walking the chunks and these from the indexes, so agreement
      // shows that both ways lead to the same bytes.
      EXPECT_EQ(odml.chunks[i].first, contents.frames[i].offset) << i;
      EXPECT_EQ(odml.chunks[i].second, contents.frames[i].size) << i;
      if (!jpeg) {
        EXPECT_TRUE(std::equal(w.frames[i].begin(), w.frames[i].end(),
                               bytes.begin() + static_cast<long>(odml.chunks[i].first))) << i;
      }
    }
  }
}

// The IJG tables in natural order, scaled for a quality the way the
// library's documentation gives it.
std::vector<int> ScaledTable(bool chroma, int quality) {
  static const int luma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                               14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                               18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                               49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  static const int chromaBase[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                     24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  // Quality 25 gives a scale of 200 and turns 16 into 32; quality 85 gives 30 and turns it into
  // (480 + 50) / 100 = 5. At 100 the scale is 0 and the clamp lifts each entry to 1; at 1 it is
  // 5000 and the clamp holds 800 down to 255. A quality of 0 would divide by zero.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::vector<int> t(64);
  for (int i = 0; i < 64; ++i) t[i] = std::clamp(((chroma ? chromaBase : luma)[i] * scale + 50) / 100, 1, 255);
  return t;
}

// The quantisation tables of a JPEG's DQT segments, put back from zig-zag
// into natural order.
std::vector<std::vector<int>> QuantTables(const std::uint8_t* data, std::size_t size) {
  static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  // A table the JPEG does not define stays empty and so differs from the 64 entries it is compared
  // with.
  std::vector<std::vector<int>> tables(2);
  // Starts after the two-byte start-of-image marker and goes from segment to segment.
  for (std::size_t at = 2; at + 4 <= size;) {
    if (data[at] != 0xff) break;
    const int marker = data[at + 1];
    // Big-endian, unlike the numbers of the AVI around it. The length counts its own two bytes but
    // not the marker, hence the step of 2 + length at the end.
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    // After the start of scan comes entropy-coded data, which has no segment lengths to follow.
    if (marker == 0xda) break;
    if (marker == 0xdb) {
      // One segment may hold several tables of 65 bytes each: a byte with precision and number,
      // then 64 entries. Tables of 16-bit entries, marked in the upper four bits, are passed over.
      for (std::size_t p = at + 4; p + 65 <= at + 2 + length; p += 65) {
        const int id = data[p] & 15;
        if (id > 1 || (data[p] >> 4)) continue;
        tables[id].assign(64, 0);
        for (int k = 0; k < 64; ++k) tables[id][zigzag[k]] = data[p + 1 + k];
      }
    }
    at += 2 + length;
  }
  return tables;
}

TEST(AviWriter, MotionJpegChunksAreBaselineJpegsWithTheQualitysTables) {
  ASSERT_TRUE(ToolPresent(kPython)) << "setup.sh installs python3-pil";
  TempFolder folder;
  // These lie on both sides of 50, where the scaling formula changes, and at both ends, where its
  // clamps take hold.
  for (int quality : {1, 25, 50, 85, 100}) {
    SCOPED_TRACE(quality);
    const std::string path = folder.File("q.avi");
    WriteFile(path, {21, 13, 15, AviCompression::MotionJpeg, quality}, 2, false);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    AviContents contents;
    ASSERT_TRUE(ReadAviContents(bytes.data(), bytes.size(), &contents));
    ASSERT_EQ(contents.frames.size(), 2u);
    for (std::size_t i = 0; i < contents.frames.size(); ++i) {
      const auto& c = contents.frames[i];
      const std::vector<std::uint8_t> jpeg(bytes.begin() + static_cast<long>(c.offset),
                                           bytes.begin() + static_cast<long>(c.offset + c.size));
      const std::vector<std::vector<int>> tables = QuantTables(jpeg.data(), jpeg.size());
      EXPECT_EQ(tables[0], ScaledTable(false, quality));
      EXPECT_EQ(tables[1], ScaledTable(true, quality));
      const std::string one = folder.File("frame" + std::to_string(i) + ".jpg");
      ASSERT_TRUE(WriteFileBytes(one, jpeg));
      std::string out;
      // Image.open reads little more than the header, so load() is called to force a full decode.
      // The last value printed is 0 when PIL did not find the picture progressive.
      ASSERT_EQ(RunProgram({kPython, "-c",
                            "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                            "print(im.format, im.size[0], im.size[1], im.mode, im.info.get('progressive', 0))",
                            one},
                           &out),
                0);
      EXPECT_EQ(out, "JPEG 21 13 RGB 0\n");
    }
  }
}

TEST(AviWriter, TheOldFileStaysUnlessANewOneIsWhole) {
  ASSERT_TRUE(ToolPresent(kFfprobe));
  TempFolder folder;
  const std::string path = folder.File("keep.avi");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  const AviFormat format{8, 4, 15, AviCompression::Uncompressed, 85};
  const std::vector<std::uint8_t> frame = Frame(8, 4, 3);
  // Finish's answer and the fate of the old file are kept apart, because a writer without frames
  // answers true and still leaves the old file in place.
  struct Case {
    const char* name;
    int frames;
    std::uint64_t partSize;
    bool finished;  // what Finish answers
    bool replaced;
  };
  // With parts of a byte every frame makes a part of its own.
  const Case cases[] = {
      {"no frame", 0, AviWriter::kPartBytes, true, false},
      {"a frame past the super index's room", AviWriter::kMostParts + 1, 1, false, false},
      {"the super index full", AviWriter::kMostParts, 1, true, true},
      {"whole", 2, AviWriter::kPartBytes, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the old content back, since a case before this one may have replaced it.
    ASSERT_TRUE(WriteFileBytes(path, old));
    AviWriter writer;
    ASSERT_TRUE(writer.Open(path, format));
    writer.SetPartSize(c.partSize);
    int accepted = 0;
    // Adds 1 for each frame taken. With one frame a part, 256 frames fill the super index and the
    // 257th is refused.
    for (int i = 0; i < c.frames; ++i) accepted += writer.AddFrame(frame.data(), frame.size());
    if (!c.finished) {
      EXPECT_TRUE(writer.Failed());
      EXPECT_FALSE(writer.AddFrame(frame.data(), frame.size()));  // nothing more after a failure
    }
    EXPECT_EQ(writer.Finish(), c.finished);
    // Holds after success and failure alike: the temporary file has been either renamed or
    // removed.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.avi"});
    if (c.replaced) {
      EXPECT_EQ(Probe(path), Expected("rawvideo", 8, 4, "15/1", accepted));
    } else {
      EXPECT_EQ(ReadFileBytes(path), old);
    }
  }
}

TEST(AviWriter, AShortFrameIsRefusedAndTheFileGoesOn) {
  TempFolder folder;
  const std::string path = folder.File("short.avi");
  // Five pixels take 15 bytes padded to 16, so a frame is 48 bytes and the short one 47.
  const AviFormat format{5, 3, 15, AviCompression::Uncompressed, 85};
  AviWriter writer;
  ASSERT_TRUE(writer.Open(path, format));
  // The short frame sits at the end of its own block: reading past it would
  // be caught by the address sanitizer.
  std::vector<std::uint8_t> shortFrame(format.FrameSize() - 1, 7);
  EXPECT_FALSE(writer.AddFrame(shortFrame.data(), shortFrame.size()));
  // A refusal is not a failure: the writer must stay usable, or the good frame below would be
  // turned away.
  EXPECT_FALSE(writer.Failed());
  const std::vector<std::uint8_t> frame = Frame(5, 3, 9);
  EXPECT_TRUE(writer.AddFrame(frame.data(), frame.size()));
  ASSERT_TRUE(writer.Finish());
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  AviContents contents;
  ASSERT_TRUE(ReadAviContents(bytes.data(), bytes.size(), &contents));
  ASSERT_EQ(contents.frames.size(), 1u);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), bytes.begin() + static_cast<long>(contents.frames[0].offset)));
}

// The bytes of a file, counting what is read.
class CountingSource final : public AviSource {
 public:
  explicit CountingSource(const std::vector<std::uint8_t>& bytes) : inner_(bytes.data(), bytes.size()) {}
  std::uint64_t Size() const override { return inner_.Size(); }
  bool Read(std::uint64_t offset, void* out, std::size_t size) override {
    // Counts what is asked for, before knowing whether the read succeeds, so failed reads weigh in
    // too.
    read += size;
    return inner_.Read(offset, out, size);
  }
  std::uint64_t read = 0;

 private:
  AviMemorySource inner_;
};

// A resume walks the old file before copying it a frame at a time: the walk
// reads the chunks' heads and the stream's headers, never the frames.
TEST(AviContents, TheWalkReadsHeadsNotFrames) {
  TempFolder folder;
  const std::string path = folder.File("big.avi");
  const int frames = 40;
  // Each frame is 230400 bytes, so a part of 1 << 20 holds at most four and the walk has to cross
  // many parts.
  WriteFile(path, {320, 240, 15, AviCompression::Uncompressed, 85}, frames, false, 1 << 20);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  CountingSource source(bytes);
  AviContents contents;
  ASSERT_TRUE(ReadAviContents(source, &contents));
  ASSERT_EQ(contents.frames.size(), static_cast<std::size_t>(frames));
  // Shows that the frames really are in the file; otherwise reading little would prove nothing.
  // The limit below is 1000 + 8 * 40 = 1320 bytes, which reading even one frame would exceed.
  EXPECT_GT(bytes.size(), static_cast<std::size_t>(frames) * 320 * 240 * 3);
  // 12 bytes a list, 8 a chunk, 56 and 40 of the stream's headers.
  EXPECT_LT(source.read, 1000u + 8u * frames);
}

TEST(AviContents, OurFilesReadBackAndDamagedOnesAreRefused) {
  TempFolder folder;
  struct File {
    const char* name;
    int frames;
    std::uint64_t partSize;
  };
  // One RIFF, and OpenDML with a part for each frame.
  for (const File& file : {File{"one part", 3, AviWriter::kPartBytes}, File{"five parts", 5, 1}}) {
    SCOPED_TRACE(file.name);
    const bool openDml = file.partSize == 1;
    const std::string path = folder.File("r.avi");
    WriteFile(path, {7, 5, 29.97, AviCompression::Uncompressed, 85}, file.frames, false, file.partSize);
    const std::vector<std::uint8_t> good = ReadFileBytes(path);
    AviContents contents;
    ASSERT_TRUE(ReadAviContents(good.data(), good.size(), &contents));
    EXPECT_EQ(contents.format.width, 7);
    EXPECT_EQ(contents.format.height, 5);
    // The stream keeps the rate unreduced over 1000, so 29.97 is stored as 29970.
    EXPECT_EQ(contents.rate, 29970u);
    EXPECT_EQ(contents.scale, 1000u);
    ASSERT_EQ(contents.frames.size(), static_cast<std::size_t>(file.frames));
    // Every cut of the file is refused, its chunks claiming more than is
    // there or its frames fewer than its header counts, but for the one
    // that drops just the index of a file of one part, which is not read.
    const std::size_t moviEnd = openDml ? good.size() + 1 : good.size() - (8 + 16 * 3);
    for (std::size_t n = 0; n < good.size(); ++n) {
      AviContents cut;
      EXPECT_EQ(ReadAviContents(good.data(), n, &cut), n == moviEnd) << n;
      if (n == moviEnd) {
        EXPECT_EQ(cut.frames.size(), 3u);
      }
    }
    // Gives the first match, which suits the header tags because the headers come before the noise
    // of the frames.
    auto at = [&](const char* tag) {
      return static_cast<std::size_t>(std::search(good.begin(), good.end(), tag, tag + 4) - good.begin());
    };
    // Frames by the walk: an OpenDML header names the frames' tag too.
    const std::size_t firstFrame = static_cast<std::size_t>(contents.frames.front().offset) - 8;
    const std::size_t lastFrame = static_cast<std::size_t>(contents.frames.back().offset) - 8;
    // In a file of one part this is the end of the file, so damage placed there would write
    // outside the buffer. The openDmlOnly flag keeps those cases away from it.
    const std::size_t secondPart = 8 + Get32(good, 4);
    struct Damage {
      const char* name;
      std::size_t offset;
      std::uint8_t value;
      bool openDmlOnly = false;
    };
    // Offsets after 'strh' and 'strf' add 8 for the chunk's head and then the field's place in the
    // structure. Numbers are little-endian: 0xe7 in the low byte turns the scale of 1000 (0x3e8)
    // into 999, and 0x7f in the high byte makes a size far larger than the file.
    const Damage damages[] = {
        {"not RIFF", 0, 'X'},
        {"not AVI", 8, 'X'},
        {"an audio stream", at("vids"), 'a'},
        {"16-bit pixels", at("strf") + 8 + 14, 16},
        {"another compression", at("strf") + 8 + 16, 'X'},
        {"another handler", at("vids") + 4, 'M'},
        {"a zero rate", at("strh") + 8 + 24, 0},
        {"a scale of 999", at("strh") + 8 + 20, 0xe7},
        {"a frame more counted", at("strh") + 8 + 32, static_cast<std::uint8_t>(file.frames + 1)},
        {"an unknown chunk among the frames", firstFrame, 'Z'},
        {"compressed frames in an uncompressed stream", firstFrame + 3, 'c'},
        {"a frame chunk too short", firstFrame + 4, 3},
        {"the movi list too long", at("movi") - 4 + 3, 0x7f},
        {"an unknown chunk among a later part's frames", lastFrame, 'Z', true},
        {"a later part not AVIX", secondPart + 11, 'Y', true},
        {"a later part too long", secondPart + 7, 0x7f, true},
    };
    for (const Damage& d : damages) {
      if (d.openDmlOnly && !openDml) continue;
      SCOPED_TRACE(d.name);
      std::vector<std::uint8_t> bad = good;
      // A value of 0 clears four bytes instead of one: the rate 29970 is 0x7512, and clearing its
      // low byte alone would leave 0x7500, still a valid rate.
      if (d.value == 0) std::fill(bad.begin() + static_cast<long>(d.offset), bad.begin() + static_cast<long>(d.offset) + 4, 0);
      else bad[d.offset] = d.value;
      AviContents read;
      EXPECT_FALSE(ReadAviContents(bad.data(), bad.size(), &read));
      // A refused file must not hand out the frames found before the damage.
      EXPECT_TRUE(read.frames.empty());
    }
    std::vector<std::uint8_t> trailing = good;
    // An empty chunk that is well formed in itself, so it is refused for where it stands and not
    // for its content.
    trailing.insert(trailing.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    EXPECT_FALSE(ReadAviContents(trailing.data(), trailing.size(), &contents)) << "bytes after the last part";
  }
}

}  // namespace
