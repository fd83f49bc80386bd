/*
 * Checks the settings file from several sides: where each field lies in the bytes, what reads
 * back, and what is kept when the file is cut, altered or written for another toolbar. A separate
 * script splits a written file into named values, so the writer is not judged by its own reader
 * alone. Simple codecs with bodies of known size let the tests work out where every field ends.
 * The file tests start from one shared record of unusual values, and the animation library's
 * options are global state, so the fixture resets them before and after each of these tests.
 */
#include "app/shell/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/paths.h"
#include "travo/avi_options.h"
#include "app/test_support/test_paths.h"

namespace {

// Stand-ins for the element codecs, with bodies the walk script knows.
bool WriteInts(TDataStream& s, std::vector<std::int32_t> values) {
  for (std::int32_t v : values) {
    std::uint8_t b[4];
    // Low byte first: 4321 is 0x10E1, so its bytes are E1 10 00 00. The cast to unsigned keeps a
    // negative number's bits unchanged for the shift.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    if (s.Write(b, 4) != 4) return false;
  }
  return true;
}
bool ReadInt(TDataStream& s, std::int32_t& v) {
  std::uint8_t b[4];
  if (s.Read(b, 4) != 4) return false;
  // The top byte is made unsigned before its shift, since 0x80 or more moved up 24 places does not
  // fit an int. FF FF FF FF comes back as -1.
  v = static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// Each pair must read exactly the bytes it writes, or the fields behind it shift. The bodies are 8
// bytes for options, 4 plus 5 per key for a colour map, 3 for a filter and 4 for the function.
// FieldEnds repeats these sizes, so the two must change together.
SettingsCodecs FakeCodecs() {
  SettingsCodecs c;
  c.writeOptions = [](TDataStream& s, const Options& o) { return WriteInts(s, {o.previewObject, o.backgroundType}); };
  c.readOptions = [](TDataStream& s, Options& o) { return ReadInt(s, o.previewObject) && ReadInt(s, o.backgroundType); };
  c.writeColourMap = [](TDataStream& s, const TableDeCouleurs& m) {
    if (!WriteInts(s, {m.GetItemsInContainer()})) return false;
    for (int i = 0; i < m.GetItemsInContainer(); ++i) {
      const VALCLR& k = m.At(i);
      const std::uint8_t b[5] = {static_cast<std::uint8_t>(k.position), static_cast<std::uint8_t>(k.position >> 8),
                                 k.colour.r, k.colour.g, k.colour.b};
      if (s.Write(b, 5) != 5) return false;
    }
    return true;
  };
  c.readColourMap = [](TDataStream& s, TableDeCouleurs& m) {
    std::int32_t n = 0;
    // A count outside 0 to 1000 fails before the map is touched, so a read from the wrong place
    // does not become a long loop.
    if (!ReadInt(s, n) || n < 0 || n > 1000) return false;
    m.Flush();
    for (int i = 0; i < n; ++i) {
      std::uint8_t b[5];
      if (s.Read(b, 5) != 5) return false;
      VALCLR k;
      k.position = static_cast<std::int16_t>(b[0] | b[1] << 8);
      k.colour.r = b[2];
      k.colour.g = b[3];
      k.colour.b = b[4];
      m.Add(k);
    }
    return true;
  };
  c.writeFilter = [](TDataStream& s, const FiltreNumerique& f) {
    const std::uint8_t b[3] = {f.smooth, f.identity, f.flag3};
    return s.Write(b, 3) == 3;
  };
  c.readFilter = [](TDataStream& s, FiltreNumerique& f) {
    std::uint8_t b[3];
    if (s.Read(b, 3) != 3) return false;
    f.smooth = b[0], f.identity = b[1], f.flag3 = b[2];
    return true;
  };
  c.writeFunction = [](TDataStream& s, const Fonction3D& f) { return WriteInts(s, {f.GetItemsInContainer()}); };
  // The count is read only to move past it, and the function keeps what it had. Comparing
  // functions is left to the test with the program's codecs.
  c.readFunction = [](TDataStream& s, Fonction3D&) {
    std::int32_t n;
    return ReadInt(s, n);
  };
  return c;
}

// The limits come from the arrays themselves: snprintf cuts a text that is too long and still ends
// it with a zero.
TFamily Family(const std::string& folder, const char* name, std::int32_t first, std::int32_t selected, std::int32_t items) {
  TFamily f;
  std::snprintf(f.folder, sizeof f.folder, "%s", folder.c_str());
  std::snprintf(f.name, sizeof f.name, "%s", name);
  f.firstVisible = first;
  f.selected = selected;
  f.itemCount = items;
  return f;
}

// A record where every field differs from its default.
SettingsRecord Unusual(const std::string& home) {
  SettingsRecord r;
  // The table is filled first because the lines below index it to give kinds 2 and 7 their
  // collections.
  FillKindTable(r.collections);
  r.currentFolder = home + "/Landscapes/Alps";
  r.saveConfigurationOnExit = 1;
  r.functionOptions.previewObject = 4;
  r.functionOptions.backgroundType = 0;
  r.materialOptions.previewObject = 2;
  r.overrideSavedOptions = 1;
  r.instantDrawQuality = 7;
  r.backgroundDrawQuality = 3;
  r.collections[2].currentCollection = 1;
  // One folder lies inside the home and one outside it: the first is stored relative, as
  // Materials, the second unchanged, as /elsewhere/Wood.
  r.collections[2].collections = {Family(home + "/Materials", "Stones", 0, 3, 12), Family("/elsewhere/Wood", "Wood", 5, -1, 40)};
  r.collections[7].collections = {Family(home + "/Plants/Trees", "Trees", -1, -1, 0)};
  r.terrainMapColours.Flush();
  VALCLR key;
  key.position = 4321;
  key.colour.r = 10, key.colour.g = 20, key.colour.b = 30;
  r.terrainMapColours.Add(key);
  r.noiseDistributionFilter.smooth = 1;
  r.altitudeDistributionFilter.identity = 0;
  r.terrainFunctionFilter.flag3 = 1;
  r.frame = {44, 0, FramePlacement::kShowNormal, -1, -1, -1, -1, {10, 20, 810, 620}};
  r.objectToolbar = {1, kDockRight, {900, 50, 930, 500}};
  r.controlBar = {0, kDockNone, {0, 0, 0, 0}};
  r.properties = {1, kDockLeft, {0, 60, 200, 400}, 1};
  r.worldBrowser = {1, kDockBottom, {0, 500, 700, 600}, 0};
  // Three entries mean a toolbar of three gadgets, so tests that read this record to the end pass
  // 3 as the running count.
  r.paletteMembers = {-1, 2, -1};
  r.mainViewGadgetUp = 0;
  r.environment.NewTerrainWidth = 512;
  r.environment.NewTerrainHeight = 256;
  r.environment.SaveConfigurationOnExit = 1;
  r.environment.OutputWidth = 1234;
  return r;
}

// Gives each test its own home folder and file, and opens and closes the descriptor around each
// call so that the tests deal only with records.
class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    // The engine's home must be the temporary folder before a write or read, as stored paths are
    // made relative to it and joined to it again.
    SetCheminInEngine(home_.Path());
    InitAVIOptions();
  }
  void TearDown() override { InitAVIOptions(); }

  bool Write(const SettingsRecord& r, const SettingsCodecs& codecs) {
    // Truncation matters where a test writes more than once: a shorter second file would otherwise
    // keep the tail of the first.
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = WriteSettings(file, r, codecs);
    close(file);
    return ok;
  }
  int Read(SettingsRecord& r, int gadgets, const SettingsCodecs& codecs) {
    const int file = open(path_.c_str(), O_RDONLY);
    const int last = ReadSettings(file, r, codecs, gadgets);
    close(file);
    return last;
  }

  TempFolder home_;
  // Declared after home_, because members are initialised in that order and the path is taken from
  // it.
  std::string path_ = home_.File("kor2.env");
};

// Runs the script on the file and turns its name=value lines into a map. Lines without an equals
// sign are skipped, and if the script fails its output appears in the message.
std::map<std::string, std::string> Walk(const std::string& path, bool elementBodies = false) {
  std::string output;
  std::vector<std::string> argv = {"/usr/bin/python3", SourcePath("app/shell/testdata/settings_walk.py"), path, "fake"};
  // This form asks for the program's own element bodies instead of the fake ones, and adds the
  // folder with the scene test data.
  if (elementBodies) argv = {argv[0], argv[1], path, "element", SourcePath("app/scene/testdata")};
  const int status = RunProgram(argv, &output, true);
  EXPECT_EQ(status, 0) << output;
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

TEST_F(SettingsFile, EveryFieldLiesWhereTheLayoutPutsIt) {
  // These options are not in the record: WriteSettings has the library write its global ones, so
  // they must be set before the write. The 33 ends the travo line below.
  CurrentAviOptions() = {AviCompression::Uncompressed, 33};
  ASSERT_TRUE(Write(Unusual(home_.Path()), FakeCodecs()));
  // Written out by hand, as the file should hold them: kDockRight appears as 4, and the folder has
  // lost its home part and uses backslashes.
  const std::map<std::string, std::string> expected = {
      {"folder", "Landscapes\\Alps"},
      {"save", "1"},
      {"functionOptions", "4,0"},
      {"materialOptions", "2,3"},
      {"override", "1"},
      {"instant", "7"},
      {"background", "3"},
      {"reservedZero", "1"},
      {"kind0", "0,landscape,kor,0"},
      {"kind1", "0,atmosphere,atm,0"},
      {"kind2", "1,material,mat,2"},
      {"family2.0", "0,Materials,0,3,12,Stones"},
      {"family2.1", "0,/elsewhere/Wood,5,-1,40,Wood"},
      {"kind5", "0,color map,clr,0"},
      {"kind7", "0,vegetation,veg,1"},
      {"family7.0", "0,Plants\\Trees,-1,-1,0,Trees"},
      {"mapKeys", "1"},
      {"mapKey0", "4321,10,20,30"},
      {"noise", "1,1,0"},
      {"altitude", "0,0,0"},
      {"functionFilter", "0,1,1"},
      {"function", std::to_string(Fonction3D().GetItemsInContainer())},
      {"frame", "44,0,1,-1,-1,-1,-1,10,20,810,620"},
      {"objectToolbar", "1,4,900,50,930,500"},
      {"controlBar", "0,0,0,0,0,0"},
      {"properties", "1,3,0,60,200,400,1"},
      {"worldBrowser", "1,2,0,500,700,600"},
      {"gadgets", "3,-1,2,-1"},
      {"mainViewUp", "0"},
      {"environmentSaveConfig", "1"},
      {"environmentTerrain", "512,256"},
      {"travo", "TRVO,1,0,33"},
      {"trailing", "0"},
  };
  const auto fields = Walk(path_);
  // Only the names listed are compared; anything else the script prints is ignored.
  for (const auto& [name, value] : expected) {
    auto found = fields.find(name);
    ASSERT_NE(found, fields.end()) << name;
    EXPECT_EQ(found->second, value) << name;
  }
}

TEST_F(SettingsFile, EveryFieldReadsBack) {
  const SettingsRecord written = Unusual(home_.Path());
  CurrentAviOptions() = {AviCompression::Uncompressed, 33};
  ASSERT_TRUE(Write(written, FakeCodecs()));
  // Clears the 33 from memory, so the last check can pass only if the file brought it back.
  InitAVIOptions();
  SettingsRecord read;
  FillKindTable(read.collections);
  ASSERT_EQ(Read(read, 3, FakeCodecs()), kLastField);
  EXPECT_EQ(read.currentFolder, written.currentFolder);
  EXPECT_EQ(read.functionOptions.previewObject, 4);
  EXPECT_EQ(read.functionOptions.backgroundType, 0);
  EXPECT_EQ(read.materialOptions.previewObject, 2);
  EXPECT_EQ(read.overrideSavedOptions, 1);
  EXPECT_EQ(read.instantDrawQuality, 7);
  EXPECT_EQ(read.backgroundDrawQuality, 3);
  for (int k = 0; k < kKindCount; ++k) {
    EXPECT_EQ(read.collections[k].currentCollection, written.collections[k].currentCollection) << k;
    EXPECT_EQ(read.collections[k].collections, written.collections[k].collections) << k;
  }
  EXPECT_TRUE(read.terrainMapColours == written.terrainMapColours);
  EXPECT_TRUE(read.noiseDistributionFilter == written.noiseDistributionFilter);
  EXPECT_EQ(read.noiseDistributionFilter.smooth, 1);
  EXPECT_EQ(read.altitudeDistributionFilter.identity, 0);
  EXPECT_EQ(read.terrainFunctionFilter.flag3, 1);
  EXPECT_EQ(read.frame, written.frame);
  EXPECT_EQ(read.objectToolbar, written.objectToolbar);
  EXPECT_EQ(read.controlBar, written.controlBar);
  EXPECT_EQ(read.properties, written.properties);
  EXPECT_EQ(read.worldBrowser, written.worldBrowser);
  EXPECT_EQ(read.paletteMembers, written.paletteMembers);
  EXPECT_EQ(read.mainViewGadgetUp, 0);
  EXPECT_EQ(read.environment, written.environment);
  EXPECT_EQ(CurrentAviOptions(), (AviOptions{AviCompression::Uncompressed, 33}));
}

// The offset after each field of the layout, from the published sizes
// (with the test codecs' bodies), to cut a file inside each field.
std::vector<std::size_t> FieldEnds(const SettingsRecord& r) {
  std::size_t at = 0;
  // Starts with 0, so ends[n] is the end of field n and ends[n - 1] its start.
  std::vector<std::size_t> ends = {0};
  auto add = [&](std::size_t n) { ends.push_back(at += n); };
  // Fields 1 to 8, together 474 bytes; the two 8s are the fake options bodies.
  add(260), add(1), add(8), add(8), add(1), add(4), add(4), add(188);
  std::size_t collections = 0;
  // Each kind takes 36 bytes plus 297 per collection. The eight kinds and three collections of
  // Unusual make 288 + 891 = 1179.
  for (const BrowserKind& k : r.collections) collections += 36 + 297 * k.collections.size();
  add(collections);
  add(4 + 5 * static_cast<std::size_t>(r.terrainMapColours.GetItemsInContainer()));
  add(3), add(3), add(3), add(4), add(44), add(21), add(21), add(25), add(21);
  add(4 + 4 * r.paletteMembers.size());
  // For the record from Unusual the last end comes to 2033, the size of the whole file.
  add(1), add(193), add(16);
  return ends;
}

// Cuts one good file twice for each field and reads what is left: both cuts must answer the field
// before, since a field short by one byte counts as little as a field that is absent.
TEST_F(SettingsFile, AFieldTakesEffectOnlyWhenReadWholeAndTheLaterOnesKeepTheirDefaults) {
  const SettingsRecord written = Unusual(home_.Path());
  CurrentAviOptions() = {AviCompression::Uncompressed, 33};
  ASSERT_TRUE(Write(written, FakeCodecs()));
  const std::vector<std::uint8_t> whole = ReadFileBytes(path_);
  const std::vector<std::size_t> ends = FieldEnds(written);
  ASSERT_EQ(ends.size(), static_cast<std::size_t>(kLastField) + 1);
  // Holds the computed ends against the real file before they are used; one wrong size would put
  // the later cuts in the wrong place.
  ASSERT_EQ(ends.back(), whole.size());
  // For a one-byte field both cuts fall on the same offset: for field 2 that is 260.
  for (int field = 1; field <= kLastField; ++field) {
    // Cut inside the field (one byte short of its end) and at its start.
    for (std::size_t cut : {ends[field] - 1, ends[field - 1]}) {
      SCOPED_TRACE("field " + std::to_string(field) + " cut at " + std::to_string(cut));
      // Each pass starts again from the bytes in memory, as the pass before has shortened the file
      // on disk.
      ASSERT_TRUE(WriteFileBytes(path_, std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut)));
      InitAVIOptions();
      SettingsRecord read;
      FillKindTable(read.collections);
      // Copied after the table is filled and before the read, so it shows what an untouched field
      // must still hold.
      const SettingsRecord defaults = read;
      EXPECT_EQ(Read(read, 3, FakeCodecs()), field - 1);
      // Spot checks, one per stage: before the cut the written value, after it the default.
      EXPECT_EQ(read.instantDrawQuality, field > 6 ? 7 : defaults.instantDrawQuality);
      EXPECT_EQ(read.collections[2].collections.size(), field > 9 ? 2u : 0u);
      EXPECT_EQ(read.terrainMapColours == written.terrainMapColours, field > 10);
      EXPECT_EQ(read.frame, field > 15 ? written.frame : defaults.frame);
      EXPECT_EQ(read.objectToolbar, field > 16 ? written.objectToolbar : defaults.objectToolbar);
      EXPECT_EQ(read.paletteMembers, field > 20 ? written.paletteMembers : defaults.paletteMembers);
      EXPECT_EQ(read.mainViewGadgetUp, field > 21 ? 0 : 1);
      EXPECT_EQ(read.environment.OutputWidth, field > 22 ? 1234 : defaults.environment.OutputWidth);
      // The loop ends at 23, so every cut leaves this last block short and the quality stays at
      // the library's default of 85.
      EXPECT_EQ(CurrentAviOptions().jpegQuality, field > 23 ? 33 : 85);
    }
  }
}

TEST_F(SettingsFile, AnotherGadgetCountStopsAtThePalettesAndHiddenPanelsStartOnTheRight) {
  SettingsRecord written = Unusual(home_.Path());
  // Both hidden panels get a place other than the default, so the checks below show that the
  // stored values are dropped.
  written.properties = {0, kDockLeft, {1, 2, 3, 4}, 1};
  written.worldBrowser = {0, kDockTop, {5, 6, 7, 8}, 0};
  ASSERT_TRUE(Write(written, FakeCodecs()));
  SettingsRecord read;
  // The file holds three entries and the running bar has none. Three is neither 0 nor the running
  // count, so the reading ends with field 19.
  EXPECT_EQ(Read(read, 0, FakeCodecs()), 19);
  EXPECT_EQ(read.frame, written.frame);
  EXPECT_EQ(read.properties, HiddenPanelDefault());
  EXPECT_EQ(read.worldBrowser, HiddenPanelDefault());
  EXPECT_EQ(HiddenPanelDefault(), (PanelPlacement{0, kDockRight, {0, 100, 0, 100}, 0}));
  EXPECT_TRUE(read.paletteMembers.empty());
  EXPECT_EQ(read.mainViewGadgetUp, 1);
  EXPECT_EQ(read.environment.OutputWidth, SettingsRecord().environment.OutputWidth);
}

// A file written before the Object toolbar had gadgets holds none: no
// palette choices, and the fields after them still count.
TEST_F(SettingsFile, NoGadgetsInTheFileReadAsNoPaletteChoices) {
  // Only a differing count other than zero stops the reading: no entries pass for 15 gadgets and
  // three pass for 3, but three for 15 end at 19.
  const struct {
    std::vector<std::int32_t> written;
    int running;  // the bar's gadget count
    int last;
  } cases[] = {
      {{}, 15, kLastField}, {{}, 0, kLastField}, {{-1, 2, -1}, 15, 19}, {{-1, 2, -1}, 3, kLastField},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.written.size()) + " for " + std::to_string(c.running));
    SettingsRecord written = Unusual(home_.Path());
    written.paletteMembers = c.written;
    ASSERT_TRUE(Write(written, FakeCodecs()));
    SettingsRecord read;
    FillKindTable(read.collections);
    EXPECT_EQ(Read(read, c.running, FakeCodecs()), c.last);
    // A stopped read leaves the list empty and the fields behind it at their defaults, so the two
    // checks below follow the same condition.
    EXPECT_EQ(read.paletteMembers, c.last == kLastField ? c.written : std::vector<std::int32_t>{});
    EXPECT_EQ(read.mainViewGadgetUp, c.last == kLastField ? 0 : 1);
    EXPECT_EQ(read.environment.OutputWidth, c.last == kLastField ? 1234 : SettingsRecord().environment.OutputWidth);
  }
}

TEST_F(SettingsFile, CollectionCountsAreCheckedAgainstTheBytesLeft) {
  ASSERT_TRUE(Write(Unusual(home_.Path()), FakeCodecs()));
  std::vector<std::uint8_t> bytes = ReadFileBytes(path_);
  // The material kind's count (third body) claims a million collections.
  const std::size_t count = 260 + 1 + 8 + 8 + 1 + 4 + 4 + 188 + 36 + 36 + 32;
  // Makes sure the offset, 578, lands on the low byte of the count, which is 2 for the two
  // material collections.
  ASSERT_EQ(bytes[count], 2);
  // With the fourth byte left at zero, 40 42 0F 00 is 0x0F4240, or 1,000,000.
  bytes[count] = 0x40, bytes[count + 1] = 0x42, bytes[count + 2] = 0x0f;
  ASSERT_TRUE(WriteFileBytes(path_, bytes));
  SettingsRecord read;
  FillKindTable(read.collections);
  EXPECT_EQ(Read(read, 3, FakeCodecs()), 8);
  // The reader's working copy is dropped whole, so no kind gains a collection, not even those read
  // before the bad count.
  for (const BrowserKind& kind : read.collections) EXPECT_TRUE(kind.collections.empty());
}

TEST_F(SettingsFile, WithoutTheElementCodecsTheWriteStopsAndTheReadKeepsTheDefaults) {
  EXPECT_FALSE(Write(Unusual(home_.Path()), SettingsCodecs()));
  // 260 + 1: the folder and the save byte are already out when the missing options codec stops the
  // write.
  EXPECT_EQ(ReadFileBytes(path_).size(), 261u);
  ASSERT_TRUE(Write(Unusual(home_.Path()), FakeCodecs()));
  SettingsRecord read;
  // Without its codec the reader cannot tell where field 3 ends, so it cannot step over it and
  // stops at 2, with the folder already taken.
  EXPECT_EQ(Read(read, 3, SettingsCodecs()), 2);
  EXPECT_EQ(read.currentFolder, home_.Path() + "/Landscapes/Alps");
  EXPECT_EQ(read.functionOptions.previewObject, Options().previewObject);
}

// The same file with the scene files' own element bodies, parsed by their
// independent script.
TEST_F(SettingsFile, WithTheSceneFilesBodiesEveryFieldLiesInPlaceAndReadsBack) {
  SettingsRecord written = Unusual(home_.Path());
  written.terrainMapColours.Flush();
  VALCLR low, high;
  // Two keys, at 0 and 10000, so the script's output also shows the order in which a map's keys
  // are stored.
  low.position = 0, low.colour.r = 10, low.colour.g = 20, low.colour.b = 30;
  high.position = 10000, high.colour.r = 200, high.colour.g = 210, high.colour.b = 220;
  written.terrainMapColours.Add(low);
  written.terrainMapColours.Add(high);
  // Differs from the other tests in both values: MotionJpeg gives the second 1 in the travo line,
  // where Uncompressed gave 0.
  CurrentAviOptions() = {AviCompression::MotionJpeg, 60};
  ASSERT_TRUE(Write(written, ProgramSettingsCodecs()));
  const std::map<std::string, std::string> expected = {
      {"folder", "Landscapes\\Alps"},
      {"functionOptions", "4,0"},
      {"materialOptions", "2,3"},
      {"instant", "7"},
      {"kind2", "1,material,mat,2"},
      {"family7.0", "0,Plants\\Trees,-1,-1,0,Trees"},
      {"mapKeys", "2"},
      {"mapKey0", "0,10,20,30"},
      {"mapKey1", "10000,200,210,220"},
      {"noise", "1,1,0"},
      {"altitude", "0,0,0"},
      {"functionFilter", "0,1,1"},
      {"function", std::to_string(Fonction3D().GetItemsInContainer())},
      {"frame", "44,0,1,-1,-1,-1,-1,10,20,810,620"},
      {"properties", "1,3,0,60,200,400,1"},
      {"gadgets", "3,-1,2,-1"},
      {"mainViewUp", "0"},
      {"environmentTerrain", "512,256"},
      {"travo", "TRVO,1,1,60"},
      {"trailing", "0"},
  };
  const auto fields = Walk(path_, true);
  for (const auto& [name, value] : expected) {
    auto found = fields.find(name);
    ASSERT_NE(found, fields.end()) << name;
    EXPECT_EQ(found->second, value) << name;
  }
  InitAVIOptions();
  SettingsRecord read;
  FillKindTable(read.collections);
  ASSERT_EQ(Read(read, 3, ProgramSettingsCodecs()), kLastField);
  EXPECT_EQ(read.functionOptions.previewObject, 4);
  EXPECT_EQ(read.materialOptions.previewObject, 2);
  EXPECT_TRUE(read.terrainMapColours == written.terrainMapColours);
  EXPECT_TRUE(read.noiseDistributionFilter == written.noiseDistributionFilter);
  EXPECT_TRUE(read.altitudeDistributionFilter == written.altitudeDistributionFilter);
  EXPECT_TRUE(read.terrainFunctionFilter == written.terrainFunctionFilter);
  EXPECT_TRUE(read.terrainFunction == written.terrainFunction);
  EXPECT_EQ(read.frame, written.frame);
  EXPECT_EQ(read.paletteMembers, written.paletteMembers);
  EXPECT_EQ(read.environment, written.environment);
  EXPECT_EQ(CurrentAviOptions(), (AviOptions{AviCompression::MotionJpeg, 60}));
}

// Tries both ends of the range and their neighbours: 1 and 2048 stay, 0 and 2049 become 128. Both
// sizes get the same number, so each limit is checked for width and for height.
TEST(SettingsBlock, NewTerrainSizesOutsideTheDialogsRangeBecome128) {
  const struct {
    std::int32_t stored, used;
  } cases[] = {{0, 128}, {-3, 128}, {1, 1}, {2048, 2048}, {2049, 128}, {65536, 128}, {700, 700}};
  for (auto c : cases) {
    TEnvironment e;
    e.NewTerrainWidth = c.stored;
    e.NewTerrainHeight = c.stored;
    RepairReadEnvironment(e);
    EXPECT_EQ(e.NewTerrainWidth, c.used) << c.stored;
    EXPECT_EQ(e.NewTerrainHeight, c.used) << c.stored;
  }
}

// Takes the limit from both sides: 10000 is the last count kept and 10001 the first replaced, up
// to the largest 32-bit value.
TEST(SettingsBlock, ACopyCountAboveTenThousandBecomesOne) {
  // Zero and below make no copies: kept as read.
  const struct {
    std::int32_t stored, used;
  } cases[] = {{10000, 10000}, {10001, 1}, {2147483647, 1}, {3, 3}, {1, 1}, {0, 0}, {-5, -5}};
  for (auto c : cases) {
    TEnvironment e;
    e.CopyCount = c.stored;
    RepairReadEnvironment(e);
    EXPECT_EQ(e.CopyCount, c.used) << c.stored;
  }
}

}  // namespace
