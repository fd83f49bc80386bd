// The preview caches: their layout against an independent script, what makes
// a check rebuild, unreadable files, and that the cache never leaves its
// folder.
#include "app/browser/preview_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/browser/browser_kinds.h"
#include "app/browser/item_preview.h"
#include "app/browser/testdata/item_files.h"
#include "app/platform/ui_context.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/scripted_answerer.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "app/test_support/test_paths.h"

namespace {

using browser_test::Pattern;
using browser_test::WriteItem;

// Positions of the kinds in the table FillKindTable fills.
constexpr int kMaterial = 2, kFilter = 4, kColorMap = 5, kLandscape = 0;

// Returns a copy, so a test may alter its kind, such as adding collections, without touching
// another test.
BrowserKind Kind(int index) {
  KindTableType table;
  FillKindTable(table);
  return table[static_cast<std::size_t>(index)];
}

// Copies at most size - 1 characters into each array, which leaves the last byte of the field
// alone.
TFamily FamilyOf(const std::string& folder) {
  TFamily family;
  std::strncpy(family.folder, folder.c_str(), sizeof family.folder - 1);
  std::strncpy(family.name, "Test", sizeof family.name - 1);
  return family;
}

// Three channels that vary differently with column, row and seed, so a swapped channel, flipped
// row or exchanged entry changes the result. Colour(1, 2, 3) gives 160, 224 and 14 from the low
// byte up, that is 0x0EE0A0.
std::uint32_t Colour(int seed, int x, int r) {
  return static_cast<std::uint32_t>((x * 37 + r * 11 + seed * 53) & 0xff) |
         static_cast<std::uint32_t>((x * 5 + r * 71 + seed) & 0xff) << 8 |
         static_cast<std::uint32_t>((x * x + r + seed * 7) & 0xff) << 16;
}

// The picture as a PPM, top row first, for the script.
void WritePpm(const std::string& path, const TDib24& picture) {
  std::vector<Bgr> pixels;
  AccesDib24 bits(picture);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      // Memory holds the bottom row first, so y = 0, the top row, is read from memory row Height()
      // - 1.
      const std::uint8_t* p = bits.GetBits() + (picture.Height() - 1 - y) * picture.Stride() + 3 * x;
      pixels.push_back({p[0], p[1], p[2]});
    }
  ASSERT_TRUE(WriteFileBytes(path, EncodePpm(picture.Width(), picture.Height(), pixels)));
}

// Runs the layout script on a finished cache and returns its output without trailing newlines; the
// tests expect "ok". With sources given, it also gets the folder of full-size pictures to reduce
// for itself. A nonzero exit fails the test and prints the output.
std::string RunScript(const std::string& cache, const std::string& folder, const BrowserKind& kind, int w, int h,
                      const std::string& sources = "") {
  std::vector<std::string> argv{"/usr/bin/python3", SourcePath("app/browser/testdata/preview_cache.py"), cache, folder, kind.extension, kind.kindName,
                                std::to_string(w), std::to_string(h)};
  if (!sources.empty()) argv.push_back(sources);
  std::string out;
  EXPECT_EQ(RunProgram(argv, &out, true), 0) << out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Sets a file's modification time to (seconds, nanoseconds).
void SetTime(const std::string& path, time_t seconds, long nanoseconds) {
  // The first entry is the access time, the second the modification time; the cache depends on the
  // second.
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(PreviewCache, EntriesMatchTheScriptsReadingOfTheLayoutAndReduction) {
  // (cell w, h): 50 x 50 is the system's 100 x 100 preview, whose 150-byte
  // rows pad to 152; every width pads its rows to 4 bytes.
  struct Case {
    // The rows: 50 pixels are 150 bytes padded to 152, 25 are 75 padded to 76, 80 are 240 and need
    // no padding, and 1 is 3 padded to 4.
    int w, h;
    int entryBytes;
  } cases[] = {{50, 50, 276 + 152 * 50}, {25, 10, 276 + 76 * 10}, {80, 60, 276 + 240 * 60}, {1, 1, 276 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(kEntryHeaderSize + CachedPreviewBytes(c.w, c.h), c.entryBytes);
    TempFolder folder, sources;
    const BrowserKind kind = Kind(kMaterial);
    // Names out of order, mixed case, a file of another kind, a folder
    // named like an item.
    const char* names[] = {"b.mat", "A.MAT", "a.mat", "c.Mat"};
    for (int i = 0; i < 4; ++i) {
      // The index is the seed, so each file has its own picture and an entry stored under the
      // wrong name shows.
      const TDib24 preview = Pattern(2 * c.w, 2 * c.h, [i](int x, int r) { return Colour(i, x, r); });
      ASSERT_TRUE(WriteItem(folder.File(names[i]), "mat", "about", "item", preview));
      // The script reduces the stored preview as it reads back (an 8-bit GIF).
      const std::optional<ItemPreview> stored = ReadItemPreview(folder.File(names[i]), "mat", 2 * c.w, 2 * c.h);
      ASSERT_TRUE(stored);
      WritePpm(sources.File(std::string(names[i]) + ".ppm"), stored->picture);
    }
    // Neither this file nor the folder below may be counted: one fails the extension test, the
    // other the regular-file test. The count of 4 further down proves both.
    ASSERT_TRUE(WriteItem(folder.File("skip.fnc"), "fnc", "", "", Pattern(2 * c.w, 2 * c.h, [](int, int) { return 0u; })));
    std::filesystem::create_directory(folder.File("dir.mat"));
    SetTime(folder.File("a.mat"), 1700000000, 123456789);  // nanoseconds below the 100 ns step
    TFamily family = FamilyOf(folder.Path());
    EXPECT_FALSE(CheckCache(family, kind, c.w, c.h));  // built: the list is refilled
    EXPECT_EQ(family.itemCount, 4);
    EXPECT_EQ(RunScript(CachePath(family, kind), folder.Path(), kind, c.w, c.h, sources.Path()), "ok");
    EXPECT_EQ(ListKindFiles(folder.Path(), "mat"), (std::vector<std::string>{"A.MAT", "a.mat", "b.mat", "c.Mat"}));
    // Without this reset the check would stop at the matching count and never compare the entries.
    family.verified = 0;
    EXPECT_TRUE(CheckCache(family, kind, c.w, c.h));  // nothing changed
  }
}

// 99 ns is less than one step and adds nothing, while 100 ns adds exactly 1. In the last case
// 123456789 ns become 1234567 steps.
TEST(PreviewCache, WindowsFileTimeCountsHundredNanosecondsFrom1601) {
  struct Case {
    time_t seconds;
    long nanoseconds;
    std::uint64_t expected;
  } cases[] = {
      {0, 0, 116444736000000000ull},
      {0, 99, 116444736000000000ull},
      {1, 100, 116444736010000001ull},
      {1700000000, 123456789, (1700000000ull + 11644473600ull) * 10000000ull + 1234567ull},
  };
  for (const Case& c : cases) {
    struct stat status {};
    status.st_mtim = {c.seconds, c.nanoseconds};
    EXPECT_EQ(WindowsFileTime(status), c.expected) << c.seconds << "." << c.nanoseconds;
  }
}

// Each change of the folder or the cache, and whether the next check
// rebuilds (false with a new cache) or fails (false, nothing written).
TEST(PreviewCache, ChangesToTheFolderMakeTheNextCheckRebuild) {
  // One change and what the next check must do about it. countChanged marks the changes that a
  // verified family notices through the file count alone; the others need the invalidation first.
  struct Case {
    const char* what;
    std::function<void(TempFolder&, const std::string& cache)> change;
    bool rebuilt;
    bool countChanged = false;  // the kind's files in the folder
  } cases[] = {
      {"touched, same size", [](TempFolder& f, const std::string&) { SetTime(f.File("b.mat"), 1800000000, 5000); },
       true},
      {"a material saved into the folder",
       [](TempFolder& f, const std::string&) {
         // Stored at 100 x 100, the preview size that belongs to the 50 x 50 cells of this test.
         WriteItem(f.File("new.mat"), "mat", "", "", Pattern(100, 100, [](int, int) { return 0x102030u; }));
       },
       true, true},
      {"removed", [](TempFolder& f, const std::string&) { std::filesystem::remove(f.File("a.mat")); }, true, true},
      {"renamed", [](TempFolder& f, const std::string&) { std::filesystem::rename(f.File("b.mat"), f.File("z.mat")); },
       true},
      {"cache removed", [](TempFolder&, const std::string& cache) { std::filesystem::remove(cache); }, true},
      {"cache cut short", [](TempFolder&, const std::string& cache) { std::filesystem::resize_file(cache, 100 + 7876 + 10); },
       true},
      {"entry name with a separator",
       [](TempFolder&, const std::string& cache) {
         auto bytes = ReadFileBytes(cache);
         // Byte 100 is where the first entry's name begins; the 9 bytes include the NUL, so the
         // name is well formed and is refused for its separator.
         std::memcpy(&bytes[100], "../a.mat", 9);
         WriteFileBytes(cache, bytes);
       },
       true},
      {"entry name without NUL",
       [](TempFolder&, const std::string& cache) {
         auto bytes = ReadFileBytes(cache);
         // Fills the whole name field, so the search for a NUL finds none within its 260 bytes.
         std::memset(&bytes[100], 'a', 260);
         WriteFileBytes(cache, bytes);
       },
       true},
      {"entry name \"..\"",
       [](TempFolder&, const std::string& cache) {
         auto bytes = ReadFileBytes(cache);
         // Clears the old name first, so that ".." is properly terminated and is refused for what
         // it says.
         std::memset(&bytes[100], 0, 260);
         std::memcpy(&bytes[100], "..", 2);
         WriteFileBytes(cache, bytes);
       },
       true},
      {"every item removed",
       [](TempFolder& f, const std::string&) {
         // With no item left the check returns before any rebuild, so the old cache must stay as
         // it was, byte for byte.
         std::filesystem::remove(f.File("a.mat"));
         std::filesystem::remove(f.File("b.mat"));
       },
       false, true},
  };
  const BrowserKind kind = Kind(kMaterial);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    for (const char* name : {"a.mat", "b.mat"})
      ASSERT_TRUE(WriteItem(folder.File(name), "mat", "", "", Pattern(100, 100, [](int x, int r) { return Colour(1, x, r); })));
    TFamily family = FamilyOf(folder.Path());
    // Builds the cache directly, which sets itemCount to 2; the check after the reset then has to
    // walk the entries and find them unchanged.
    RebuildCache(family, kind, 50, 50);
    const std::string cache = CachePath(family, kind);
    family.verified = 0;
    ASSERT_TRUE(CheckCache(family, kind, 50, 50));
    c.change(folder, cache);
    // Taken after the change, so it holds any edit the case itself made to the cache.
    const std::vector<std::uint8_t> before = ReadFileBytes(cache);
    // A change of the count of the kind's files shows at once; any other
    // after the invalidation, a check running once a run.
    if (!c.countChanged) {
      // The family is still verified and the count is the same, so the change goes unnoticed here.
      // This pins down that the full comparison is not repeated on every call.
      EXPECT_TRUE(CheckCache(family, kind, 50, 50));
      // InvalidateCollections works on a kind's collections, so the family is placed in a copy of
      // the kind and taken out again afterwards.
      BrowserKind table = kind;
      table.collections.push_back(family);
      InvalidateCollections(table);
      family = table.collections.front();
    }
    EXPECT_FALSE(CheckCache(family, kind, 50, 50));
    if (c.rebuilt) {
      EXPECT_EQ(RunScript(cache, folder.Path(), kind, 50, 50), "ok");
      // A second full check must accept what the rebuild wrote, or the cache would be rebuilt for
      // ever.
      family.verified = 0;
      EXPECT_TRUE(CheckCache(family, kind, 50, 50));
    } else {
      EXPECT_EQ(ReadFileBytes(cache), before);
    }
  }
}

// The folder "gone" is never created, and the check must not create it or a cache. The second half
// runs a real rebuild, because that is the path that opens files by name.
TEST(PreviewCache, AMissingFolderFailsWithoutWritingAndTheCurrentFolderStays) {
  const BrowserKind kind = Kind(kMaterial);
  TempFolder folder;
  TFamily family = FamilyOf(folder.File("gone"));
  const std::filesystem::path start = std::filesystem::current_path();
  EXPECT_FALSE(CheckCache(family, kind, 50, 50));
  // The failed check still counts as done for this run.
  EXPECT_EQ(family.verified, 1);
  EXPECT_TRUE(folder.Names().empty());
  TFamily present = FamilyOf(folder.Path());
  ASSERT_TRUE(WriteItem(folder.File("a.mat"), "mat", "", "", Pattern(100, 100, [](int, int) { return 0u; })));
  CheckCache(present, kind, 50, 50);
  EXPECT_EQ(std::filesystem::current_path(), start);
}

// Follows two bad files through a rebuild: they are reported and counted but get no entry, which
// leaves the cache shorter than the count.
TEST(PreviewCache, UnreadableFilesAreReportedCountedAndRebuiltAgainNextRun) {
  ScriptedAnswerer answers;
  const BrowserKind kind = Kind(kMaterial);
  TempFolder folder;
  ASSERT_TRUE(WriteItem(folder.File("a.mat"), "mat", "", "", Pattern(100, 100, [](int x, int r) { return Colour(2, x, r); })));
  // Ten bytes of plain text, too little to be an item of the kind.
  ASSERT_TRUE(WriteFileBytes(folder.File("b.mat"), {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'}));
  // A well-formed item, but its header tag is "fnc" while the name ends in .mat, so it is refused
  // as a material.
  ASSERT_TRUE(WriteItem(folder.File("c.mat"), "fnc", "", "", Pattern(100, 100, [](int, int) { return 0u; })));  // another kind
  TFamily family = FamilyOf(folder.Path());
  // Beyond the 3 items the rebuild will count, so it must go back to 0.
  family.firstVisible = 12;
  // One answer for each bad file; b.mat is reported before c.mat because the rebuild follows the
  // sorted listing.
  answers.ExpectBox(kIdOk);
  answers.ExpectBox(kIdOk);
  EXPECT_FALSE(CheckCache(family, kind, 50, 50));
  ASSERT_EQ(answers.Boxes().size(), 2u);
  EXPECT_EQ(answers.Boxes()[0].text, "Unable to read file b.mat. Please remove it from the directory.");
  EXPECT_EQ(answers.Boxes()[0].flags & kMbIconMask, kMbIconWarning);
  EXPECT_EQ(answers.Boxes()[1].text, "Unable to read file c.mat. Please remove it from the directory.");
  EXPECT_EQ(family.itemCount, 3);
  EXPECT_EQ(family.firstVisible, 0);
  EXPECT_EQ(std::filesystem::file_size(CachePath(family, kind)), 100u + 276u + 7600u);
  // One whole entry: the drawing ends at the cache's end.
  EXPECT_EQ(ReadCachedPreviews(family, kind, 50, 50, 0, 24).size(), 1u);
  EXPECT_EQ(CachedItemName(family, kind, 50, 50, 0), "a.mat");
  // Index 1 starts exactly at the end of the file: the seek succeeds and the read gets nothing.
  EXPECT_EQ(CachedItemName(family, kind, 50, 50, 1), std::nullopt);
  // The next run finds the cache short and asks again.
  family.verified = 0;
  answers.ExpectBox(kIdOk);
  answers.ExpectBox(kIdOk);
  EXPECT_FALSE(CheckCache(family, kind, 50, 50));
}

TEST(PreviewCache, AVersion12SceneGetsABlankPreviewWithoutAMessage) {
  ScriptedAnswerer answers;  // strict: a 50102 would fail the test
  const BrowserKind kind = Kind(kLandscape);
  TempFolder folder;
  // The final 12 selects the old version for the file, and the picture given is empty.
  ASSERT_TRUE(WriteItem(folder.File("old.kor"), "psg", "an old scene", "", TDib24(0, 0), 12));
  TFamily family = FamilyOf(folder.Path());
  CheckCache(family, kind, 50, 50);
  EXPECT_EQ(family.itemCount, 1);
  const std::vector<TDib24> previews = ReadCachedPreviews(family, kind, 50, 50, 0, 1);
  ASSERT_EQ(previews.size(), 1u);
  AccesDib24 bits(previews[0]);
  // 7600 is 152 x 50, so the padding bytes at the end of each row must be 255 too.
  EXPECT_TRUE(std::all_of(bits.GetBits(), bits.GetBits() + 7600, [](std::uint8_t b) { return b == 255; }));
}

// Builds the old form by writing the current one to memory and dropping its first 8 bytes, the two
// sizes. Both files then hold the same GIF and must read back to the same pixels.
TEST(PreviewCache, AVersion12ItemKeepsItsPreviewAsABareGif) {
  TempFolder folder;
  const TDib24 picture = Pattern(100, 100, [](int x, int r) { return Colour(5, x, r); });
  // The current form is the two sizes, then the GIF; the 1.2 form the GIF alone.
  TDataStream memory;
  memory.CreateMemory();
  ASSERT_TRUE(WriteDibPreview(picture, memory));
  // Taken before the block is detached; after the write the position is the number of bytes
  // written, so the GIF ends there.
  const int length = memory.GetPosition();
  std::unique_ptr<MemoryBlock> block = memory.TakeBlock();
  std::vector<std::uint8_t> gif;
  {
    // The bytes are copied out while the block is locked, as the pointer must not be used after
    // the lock ends.
    BlockLock lock(*block);
    const auto* bytes = static_cast<const std::uint8_t*>(lock.Bytes());
    gif.assign(bytes + 8, bytes + length);
  }
  ASSERT_TRUE(browser_test::WriteThrough(folder.File("old.mat"), [&](TDataStream& stream) {
    std::string description = "old";
    const std::string name;
    // The bare GIF follows the header directly, with no sizes in front of it.
    return WriteFileHeader(stream, "mat", &description, &name, 12) >= 0 &&
           stream.Write(gif.data(), static_cast<std::int32_t>(gif.size())) == static_cast<std::int32_t>(gif.size());
  }));
  ASSERT_TRUE(WriteItem(folder.File("new.mat"), "mat", "new", "item", picture));
  const std::optional<ItemPreview> old = ReadItemPreview(folder.File("old.mat"), "mat", 100, 100);
  const std::optional<ItemPreview> current = ReadItemPreview(folder.File("new.mat"), "mat", 100, 100);
  ASSERT_TRUE(old && current);
  EXPECT_EQ(old->description, "old");
  EXPECT_EQ(old->name, "");
  AccesDib24 a(old->picture), b(current->picture);
  // A row of 100 pixels is 300 bytes, already a multiple of 4, so the comparison covers the whole
  // picture and no padding.
  EXPECT_EQ(std::memcmp(a.GetBits(), b.GetBits(), 100 * 300), 0);
  // At another preview size the picture is blank, not a failure.
  const std::optional<ItemPreview> other = ReadItemPreview(folder.File("old.mat"), "mat", 120, 80);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->picture.Width(), 120);
  AccesDib24 c(other->picture);
  EXPECT_EQ(c.GetBits()[0], 255);
}

TEST(PreviewCache, FiltersAndColourMapsAreDrawnAtPreviewSize) {
  TempFolder folder;
  TableDeCouleurs map;
  // Empties the map first, so the two entries below are the whole map; their colours are in blue,
  // green, red order.
  map.Flush();
  map.Add({0, {0, 0, 255}});        // red
  map.Add({10000, {255, 0, 0}});    // blue
  ASSERT_TRUE(browser_test::WriteThrough(folder.File("m.clr"), [&](TDataStream& s) { return WriteColorMapFile(map, s, nullptr, nullptr); }));
  FiltreNumerique filter;  // identity
  ASSERT_TRUE(browser_test::WriteThrough(folder.File("f.flt"), [&](TDataStream& s) { return WriteFilterFile(filter, s, nullptr, nullptr); }));
  // Two families may share the folder because each kind lists its own extension and names its own
  // cache file.
  TFamily maps = FamilyOf(folder.Path()), filters = FamilyOf(folder.Path());
  CheckCache(maps, Kind(kColorMap), 30, 20);
  CheckCache(filters, Kind(kFilter), 30, 20);
  EXPECT_TRUE(std::filesystem::exists(folder.File("color map.prv")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("filter.prv")));
  const auto mapPreview = ReadCachedPreviews(maps, Kind(kColorMap), 30, 20, 0, 1);
  const auto filterPreview = ReadCachedPreviews(filters, Kind(kFilter), 30, 20, 0, 1);
  ASSERT_EQ(mapPreview.size(), 1u);
  ASSERT_EQ(filterPreview.size(), 1u);
  AccesDib24 m(mapPreview[0]), f(filterPreview[0]);
  // The band runs red to blue from left to right.
  const std::uint8_t* left = m.GetBits();
  // Pixel 28 of 30 in the same bottom row. Byte 0 is blue and byte 2 is red, so the two checks
  // look at different channels.
  const std::uint8_t* right = m.GetBits() + 3 * 28;
  EXPECT_GT(left[2], 200);
  EXPECT_GT(right[0], 180);
  // The identity curve: white below the diagonal, grey above (bottom row
  // first in memory).
  const int stride = filterPreview[0].Stride();
  // Row 2 from the bottom at column 25 lies below the diagonal; row 17 of 20 at column 3 lies
  // above it. The stride is 92, as 30 pixels take 90 bytes and are padded.
  EXPECT_EQ(f.GetBits()[2 * stride + 3 * 25], 255);  // low, right
  EXPECT_EQ(f.GetBits()[17 * stride + 3 * 3], 192);  // high, left
}

}  // namespace
