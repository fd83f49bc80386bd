/*
 * Runs the terrain export into temporary folders and checks the files it leaves, the questions it
 * asks and the value it returns. The fixture holds a small terrain and a request pointing at it;
 * scripted answers stand in for the user, and an unexpected overwrite question is answered with
 * Cancel. Pictures are read back through Pillow, so the stored row order and the palettes are
 * checked by an independent reader. The last test also replaces the user interface, to press and
 * release Escape at chosen moments while the material maps are computed.
 */
#include "app/scene/terrain_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/scene/pov_script.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/fnct.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

std::string TextOf(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The stem ends at the first dot and its slashes and backslashes become underscores, so
// "a/b\c.d.e" gives "a_b_c". The DXF keeps the whole stem while the pictures shorten it,
// "Montagne" to "Montag". An empty stem is accepted and leaves just the suffix.
TEST(TerrainExportPaths, DefaultsComeFromTheTerrainName) {
  struct Case {
    const char* name;
    const char* dxf;
    const char* picture;  // before "_t.tga"
  } cases[] = {
      {"Montagne", "/k/Montagne.dxf", "/k/Montag"},
      {"Mont", "/k/Mont.dxf", "/k/Mont"},
      {"a/b\\c.d.e", "/k/a_b_c.dxf", "/k/a_b_c"},
      {"Vallée.kor", "/k/Vallée.dxf", "/k/Vallé"},  // Latin-1 in the stored name: 6 bytes
      {".x", "/k/.dxf", "/k/"},
  };
  for (const Case& c : cases) {
    const TerrainExportPaths p = DefaultExportPaths(c.name, "/k");
    EXPECT_EQ(p.exportFile, c.dxf) << c.name;
    EXPECT_EQ(p.heightField, std::string(c.picture) + "_t.tga") << c.name;
    EXPECT_EQ(p.colourMap, std::string(c.picture) + "_c.tga") << c.name;
    EXPECT_EQ(p.bumpMap, std::string(c.picture) + "_b.gif") << c.name;
  }
}

// The two functions cut at different dots. The extension starts after the last one and is
// lowercased, while the include's name ends at the first dot of the file name: "Mont.Alps.POV"
// gives "pov" and "Mont.inc". Dots in folder names count for neither.
TEST(TerrainExportPaths, ExtensionsAndIncludeFollowTheFileName) {
  struct Case {
    const char* path;
    const char* ext;
    const char* include;
  } cases[] = {
      {"/home/u/.local/share/k/mont.pov", "pov", "/home/u/.local/share/k/mont.inc"},
      {"/a.b/Mont.Alps.POV", "pov", "/a.b/Mont.inc"},
      {"/a.b/noext", "", "/a.b/noext.inc"},
      {"rel.TGA", "tga", "rel.inc"},
      {"/x/y.povray", "povray", "/x/y.inc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
    EXPECT_EQ(IncludePathFor(c.path), c.include) << c.path;
  }
}

TEST(TerrainExportInputs, MapSizesAreKeptInRange) {
  struct Case {
    const char* text;
    int size;
  } cases[] = {
      {"256", 256}, {"0", 1}, {"-3", 1}, {"abc", 1}, {"", 1}, {"  12", 12}, {"+7", 7}, {"12abc", 12},
      {"16384", 16384}, {"16385", 16384}, {"99999999999999999999", 16384}, {"-99999999999999999999", 1},
      {"0000000000000000000512", 1},  // only 19 characters are read
  };
  // Each result lies in 1 to 16384, and text without a leading number gives 1. In the last case
  // the digits 512 come after the nineteen characters that are read, so the value is 0 and is
  // raised to 1.
  for (const Case& c : cases) EXPECT_EQ(ParseMapSize(c.text), c.size) << c.text;
}

// Answers as a test scripts them, recording the questions.
class ScriptedAnswers : public ExportAnswers {
 public:
  std::deque<int> overwrite;              // answers to 50104, in order
  std::deque<std::string> chosen;         // paths the choosers give; empty: cancelled
  bool dxfOk = true;
  std::vector<std::string> asked;         // "overwrite <path>" and "choose <n>"

  int AskOverwrite(const std::string& path) override {
    asked.push_back("overwrite " + path);
    // A question the test did not foresee gets Cancel, so the export stops and returns false
    // instead of writing over a file.
    if (overwrite.empty()) return kIdCancel;
    const int a = overwrite.front();
    overwrite.pop_front();
    return a;
  }
  bool Choose(ExportFile which, std::string& path, PictureOptions*) override {
    asked.push_back("choose " + std::to_string(static_cast<int>(which)));
    // A cancelled answer stays at the front, so each later chooser is cancelled too. The path is
    // left as it was unless a choice is made.
    if (chosen.empty() || chosen.front().empty()) return false;
    path = chosen.front();
    chosen.pop_front();
    return true;
  }
  bool ConfirmDxfOptions(Terrain&) override {
    asked.push_back("dxf");
    return dxfOk;
  }
};

// Runs from -4 at (0, 0) to 14 at (5, 3) on the fixture's grid, so some altitudes are negative.
int Ramp(int x, int y) { return x * 3 + y - 4; }

// Googletest builds a new fixture for each test, so a test may point the request at its own local
// terrain or change the paths without affecting the others.
class TerrainExport : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain_ = MakeTerrain(6, 4, Ramp);
    std::snprintf(terrain_->name, sizeof terrain_->name, "Mont");
    terrain_->PrepareEdges();
    request_.terrain = terrain_.get();
    request_.programFolder = folder_.Path();
    request_.paths = DefaultExportPaths("Mont", folder_.Path());
  }
  // Changes the export file alone: the maps keep the default names made from "Mont", whatever the
  // script is called.
  void SetExport(const char* name) { request_.paths.exportFile = folder_.File(name); }

  TempFolder folder_;
  std::unique_ptr<Terrain> terrain_;
  TerrainExportRequest request_;
  ScriptedAnswers answers_;
};

TEST_F(TerrainExport, HeightFieldGreysAreTheScaledAltitudes) {
  ASSERT_TRUE(ToolPresent(kPython));
  // The highest altitude decides the factor, in single precision: 10 maps
  // onto 255 exactly, 14 x (255 / 14) rounds just below 255.
  for (int highest : {10, 14, 300}) {
    // The other points reach at most 8, so the chosen altitude at (4, 2) is the highest, and they
    // go down to -6 to cover altitudes below zero.
    auto terrain = MakeTerrain(5, 3, [highest](int x, int y) { return x == 4 && y == 2 ? highest : x * 2 - y * 3; });
    request_.terrain = terrain.get();
    // A name of its own for each round, since an existing file would raise the overwrite question
    // and get Cancel.
    const std::string name = "h" + std::to_string(highest) + ".tga";
    SetExport(name.c_str());
    ASSERT_TRUE(ExportTerrain(request_, answers_));
    Ppm ppm;
    ASSERT_TRUE(DecodeWithPil(folder_.File(name), ppm));
    ASSERT_EQ(ppm.width, 5);
    ASSERT_EQ(ppm.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const int altitude = x == 4 && y == 2 ? highest : x * 2 - y * 3;
        // Altitudes below zero are stored as 0. With 300 as the highest, an altitude of 8 gives
        // 6.8, which is stored as 6.
        const double exact = std::max(altitude, 0) * 255.0 / highest;
        // Grid row y is stored row y: the Targa's rows go bottom up.
        const Bgr p = ppm.pixels[(2 - y) * 5 + x];
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        EXPECT_LE(p.r, exact + 1e-9) << highest << " " << x << "," << y;
        // The fraction is cut off, so the grey may lie up to one below the exact value. The small
        // slack admits 14 x (255 / 14), which single precision puts just under 255 and which is
        // therefore stored as 254.
        EXPECT_GT(p.r + 1, exact - 1e-4) << highest << " " << x << "," << y;
      }
    // Index 4 is the last pixel of the top row, which holds the grid's last row, y = 2.
    const Bgr top = ppm.pixels[4];  // (4, 2) at the highest altitude
    EXPECT_EQ(top.r, highest == 14 ? 254 : 255) << highest;
  }
}

TEST_F(TerrainExport, PovWithoutMapsWritesHeightFieldAndScriptOnly) {
  SetExport("mont.pov");
  ASSERT_TRUE(ExportTerrain(request_, answers_));
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"Mont_t.tga", "mont.pov"}));
  const std::string script = TextOf(folder_.File("mont.pov"));
  EXPECT_EQ(script.find("mont.inc"), std::string::npos);
  EXPECT_NE(script.find("\ttga \"" + folder_.File("Mont_t.tga") + "\"\n"), std::string::npos);
  EXPECT_TRUE(answers_.asked.empty());

  // An include already there is named.
  ASSERT_TRUE(WriteFileBytes(folder_.File("mont.inc"), {'/', '/', '\n'}));
  // Two answers, because the height field and the script are both there from the first export.
  answers_.overwrite = {kIdYes, kIdYes};
  ASSERT_TRUE(ExportTerrain(request_, answers_));
  EXPECT_NE(TextOf(folder_.File("mont.pov")).find("#include \"" + folder_.File("mont.inc") + "\"\n"),
            std::string::npos);
}

TEST_F(TerrainExport, OtherExtensionsWriteNothing) {
  SetExport("mont.txt");
  // An unknown extension counts as success although no file appears.
  EXPECT_TRUE(ExportTerrain(request_, answers_));
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(TerrainExport, OverwriteQuestions) {
  struct Case {
    const char* what;
    std::deque<int> overwrite;
    std::deque<std::string> chosen;
    bool result;
    std::vector<std::string> names;  // after the export
  } cases[] = {
      {"Yes writes over", {kIdYes}, {}, true, {"old.tga"}},
      {"Cancel stops", {kIdCancel}, {}, false, {"old.tga"}},
      {"No chooses another", {kIdNo}, {"new.tga"}, true, {"new.tga", "old.tga"}},
      {"No, then a cancelled chooser, stops", {kIdNo}, {""}, false, {"old.tga"}},
      {"No twice", {kIdNo, kIdNo}, {"old.tga", "new.tga"}, true, {"new.tga", "old.tga"}},
  };
  // Each case gets a new folder with one file whose content shows whether it was written over.
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("old.tga"), {'o', 'l', 'd'}));
    ScriptedAnswers answers;
    answers.overwrite = c.overwrite;
    // Turns the names into full paths but leaves an empty one empty, because that stands for a
    // cancelled chooser.
    for (const std::string& name : c.chosen) answers.chosen.push_back(name.empty() ? "" : folder.File(name));
    // Set again for each case, since a chooser writes the new path into the string it is given.
    request_.paths.exportFile = folder.File("old.tga");
    EXPECT_EQ(ExportTerrain(request_, answers), c.result) << c.what;
    EXPECT_EQ(folder.Names(), c.names) << c.what;
    // The old file is replaced just when the export succeeds without a chooser. In "No twice" the
    // chooser returns the old file, which is asked about again, and the second No leads to the new
    // name.
    const bool overwritten = c.result && c.chosen.empty();
    EXPECT_EQ(TextOf(folder.File("old.tga")) == "old", !overwritten) << c.what;
  }
}

TEST_F(TerrainExport, PathsThatCannotBeQuotedAreRefusedBeforeAnyFile) {
  // The script puts the path between double quotes, where a quote would end the string, a
  // backslash would start an escape and a line break would split it.
  for (const char* bad : {"a\"b_t.tga", "a\\b_t.tga", "a\nb_t.tga"}) {
    SetExport("mont.pov");
    request_.paths.heightField = folder_.File(bad);
    EXPECT_FALSE(ExportTerrain(request_, answers_)) << bad;
    // The refusal must come before the height field is written, or half an export would be left
    // behind.
    EXPECT_TRUE(folder_.Names().empty()) << bad;
  }
  // The same name is a fine picture export.
  SetExport("a\"b.tga");
  // The height field's path still holds the last bad name, but a plain picture export does not
  // write a script and so does not quote either path.
  EXPECT_TRUE(ExportTerrain(request_, answers_));
}

TEST_F(TerrainExport, DxfAsksForItsOptions) {
  SetExport("mont.dxf");
  answers_.dxfOk = false;
  EXPECT_FALSE(ExportTerrain(request_, answers_));
  EXPECT_TRUE(folder_.Names().empty());
  answers_.dxfOk = true;
  // The environment is shared by all tests in the program, so the step is put back to 1 below. The
  // check in between is an EXPECT, which lets that line run even after a failure.
  EngineEnvironment().DxfExportStep = 2;
  EXPECT_TRUE(ExportTerrain(request_, answers_));
  EngineEnvironment().DxfExportStep = 1;
  const std::string dxf = TextOf(folder_.File("mont.dxf"));
  std::size_t faces = 0;
  for (std::size_t at = dxf.find("3DFACE"); at != std::string::npos; at = dxf.find("3DFACE", at + 1)) ++faces;
  // Step 2 gives 3 x 2 cells of two triangles each, 12 faces.
  EXPECT_EQ(faces, 2u * 3 * 2);  // 6 x 4 at step 2
  EXPECT_FALSE(ExportTerrain(request_, answers_)) << "the DXF exists and the answer is Cancel";
}

}  // namespace

namespace {

// Each pixel's palette index as Pillow reads it, top row first, after a
// check that the palette is the greys in index order.
std::vector<int> PaletteIndices(const std::string& path) {
  // The assertions make Python exit with an error, which the caller sees as an empty list. The
  // palette is checked for the indices that occur in the picture.
  const char* code =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      // Pillow gives a BMP whose palette is the greys in order as grey.
      "assert im.mode in ('P', 'L'), im.mode\n"
      "if im.mode == 'P':\n"
      "    pal = im.getpalette()\n"
      "    assert all(pal[3*i:3*i+3] == [i, i, i] for i in set(im.getdata()))\n"
      "print(' '.join(str(v) for v in im.getdata()))\n";
  std::string out;
  if (RunProgram({kPython, "-c", code, path}, &out) != 0) return {};
  std::vector<int> values;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t used = 0;
    // The count of characters used moves past each number. The spaces and the final line break
    // must be skipped as well, because stoi throws when it finds no digits.
    values.push_back(std::stoi(out.substr(at), &used));
    at += used;
    while (at < out.size() && (out[at] == ' ' || out[at] == '\n')) ++at;
  }
  return values;
}

TEST_F(TerrainExport, EightBitHeightFieldsOfAScriptIndexTheGreys) {
  ASSERT_TRUE(ToolPresent(kPython));
  auto terrain = MakeTerrain(7, 5, [](int x, int y) { return x * 40 + y * 13; });  // highest 292
  request_.terrain = terrain.get();
  // The same heights once as GIF, format 1, and once as BMP, format 0.
  for (const PictureOptions& options : {PictureOptions{0, 80, 8, 1}, PictureOptions{0, 80, 8, 0}}) {
    TempFolder folder;
    request_.programFolder = folder.Path();
    request_.paths.exportFile = folder.File("m.pov");
    request_.paths.heightField = folder.File(options.format == 1 ? "m_t.gif" : "m_t.bmp");
    request_.heightField = options;
    ASSERT_TRUE(ExportTerrain(request_, answers_));
    const std::vector<int> indices = PaletteIndices(request_.paths.heightField);
    // Also catches a failed read, whose empty list would make the loops below index past its end.
    ASSERT_EQ(indices.size(), 35u) << options.format;
    const float factor = 255.0f / 292.0f;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(indices[(4 - y) * 7 + x], static_cast<int>(static_cast<float>(x * 40 + y * 13) * factor))
            << options.format << " " << x << "," << y;
  }
}

}  // namespace

namespace {

// The user at the keyboard while the maps are computed: Escape goes down at
// a given pump (the loops pump once per row) and up again when a box opens
// with the given caption, or at the first pump when it was held at the start.
class EscapeKey final : public UiContext {
 public:
  // Installs itself and keeps the context it replaces, so objects of this class must be destroyed
  // in the reverse order of their making.
  EscapeKey(int downAtPump, bool heldAtStart, std::string upAtBox)
      : downAtPump_(downAtPump), releaseAtFirstPump_(heldAtStart), upAtBox_(std::move(upAtBox)),
        previous_(InstallUiContext(this)) {
    SetKeyDown(Key::Escape, heldAtStart);
  }
  ~EscapeKey() override {
    // The former context must be back before this object is gone, and a held Escape must not reach
    // the next case.
    InstallUiContext(previous_);
    ReleaseAllKeys();
  }
  EscapeKey(const EscapeKey&) = delete;
  EscapeKey& operator=(const EscapeKey&) = delete;

  int boxes = 0;
  // Boxes are counted so that the test can demand that none opens.
  int ShowMessageBox(const char*, const char*, unsigned flags) override {
    ++boxes;
    return CautiousAnswer(flags);
  }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override {
    // Lets the key go as the named box opens, between the first pass and the second. An empty
    // caption in the test means that no such release happens.
    if (box.caption == upAtBox_) SetKeyDown(Key::Escape, false);
    return nullptr;
  }
  void PumpEvents() override {
    ++pumps_;
    if (releaseAtFirstPump_ && pumps_ == 1) SetKeyDown(Key::Escape, false);
    // Pumps are counted from 1, so 0 means that the key does not go down. A further pump in the
    // export before or inside the row loop would move the row where Escape arrives.
    if (pumps_ == downAtPump_) SetKeyDown(Key::Escape, true);
  }

 private:
  int downAtPump_;
  bool releaseAtFirstPump_;
  std::string upAtBox_;
  UiContext* previous_;
  int pumps_ = 0;
};

TEST_F(TerrainExport, EscapeStopsTheMapsWhatItLeftIsBlackAndTheExportGoesOn) {
  ASSERT_TRUE(ToolPresent(kPython));
  Texture material;
  MakeOneColour(material, Rgb(200, 100, 50));
  // The terrain is one tilted plane, so the noise is what gives the sampled normals the different
  // values the bump map is checked for.
  material.bumpFunction[material.bumpFunction.LowerBound()].noiseCode = 1;
  // Above the clip altitude everywhere: every sample hits.
  auto terrain = MakeTerrain(6, 4, [](int x, int y) { return 20 + x * 5 - y * 3; });
  request_.terrain = terrain.get();
  TPaysage scene;
  scene.objects->Add(terrain.get());
  scene.materials->Add(&material);
  // The test owns what the scene lists, also when an assertion leaves early.
  struct Borrowed {
    // Declared after the scene, the material and the terrain, so it is destroyed before them and
    // the scene drops its lists while they all exist.
    TPaysage& scene;
    ~Borrowed() { scene.ForgetBorrowed(); }
  } borrowed{scene};
  request_.scene = &scene;
  request_.generateMaps = true;
  // Off the grid points, where the noise is not 0.
  request_.xText = "7";
  request_.yText = "5";
  SetExport("mont.pov");
  struct Case {
    const char* what;
    int downAtPump;    // 0: never
    bool heldAtStart;  // the press that started the export
    const char* upAtBox;
    int colourRows;  // rows sampled before Escape
    bool bumpPass;   // whether the bump map's pass ran
  } cases[] = {
      {"Escape after two rows, up for the bump map", 2, false, "Generating bump map", 2, true},
      {"held through both passes", 1, false, "", 1, false},
      {"the press that started the export waits", 0, true, "", 5, true},
  };
  for (const Case& c : cases) {
    // Files left by the case before would raise the overwrite question, and with no answers queued
    // that cancels the export.
    for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
    Ppm colour, bump;
    {
      EscapeKey user(c.downAtPump, c.heldAtStart, c.upAtBox);
      ASSERT_TRUE(ExportTerrain(request_, answers_)) << c.what;
      EXPECT_EQ(user.boxes, 0) << c.what;
    }
    // The engine's bake mode must be restored even when Escape ends a pass early.
    EXPECT_EQ(EngineEnvironment().BakeMode, 0) << c.what;
    // Both maps, the include and the script are written all the same.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"Mont_b.gif", "Mont_c.tga", "Mont_t.tga", "mont.inc",
                                                         "mont.pov"}))
        << c.what;
    ASSERT_TRUE(DecodeWithPil(request_.paths.colourMap, colour));
    ASSERT_TRUE(DecodeWithPil(request_.paths.bumpMap, bump));
    ASSERT_EQ(colour.pixels.size(), 35u);
    ASSERT_EQ(bump.pixels.size(), 35u);
    // Grid row y is stored row y, the bottom one of the files.
    auto at = [](const Ppm& p, int x, int y) { return p.pixels[(p.height - 1 - y) * p.width + x]; };
    std::set<int> sampledGreys, leftGreys;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // Rows are filled from y = 0 up. With Escape after two rows, rows 0 and 1 have the
        // material's colour and rows 2 to 4 stay black.
        const bool sampled = y < c.colourRows;
        EXPECT_EQ(at(colour, x, y), sampled ? (Bgr{50, 100, 200}) : (Bgr{0, 0, 0})) << c.what << " " << x << "," << y;
        (sampled ? sampledGreys : leftGreys).insert(at(bump, x, y).r);
      }
    // Escape is still down when the second pass starts, so it ends before its first pixel,
    // although the first pass did leave samples.
    if (!c.bumpPass) {
      EXPECT_EQ(sampledGreys, std::set<int>{0}) << c.what << ": a pass stopped at once leaves the picture black";
      EXPECT_EQ(leftGreys, std::set<int>{0}) << c.what;
      continue;
    }
    // Unsampled points count as 0: one grey, apart from the sampled ones.
    EXPECT_GT(sampledGreys.size(), 4u) << c.what;
    // When all five rows were sampled there are no left-over greys to compare.
    if (c.colourRows < 5) {
      EXPECT_EQ(leftGreys.size(), 1u) << c.what;
    }
  }
}

}  // namespace
