/*
 * Exports small terrains filled from known functions and compares the result with a listing worked
 * out here from the same functions. A Python script reads the file back for the face checks, while
 * one test compares the raw bytes, so layout and line ends are covered too. The fixture sets the
 * altitude unit that the expected values repeat as 0.04, so the two must change together. The
 * failure test checks that an existing file survives.
 */
#include "app/scene/dxf_terrain_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/editors/terrain/terrain_settings.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/file_size_limit.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/terrain_test_support.h"
#include "app/test_support/test_paths.h"

namespace {

std::string TextOf(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The altitude a corner should carry, from the function the terrain was
// filled with: past the last point the last point's (the border repeats it).
int ExpectedAltitude(int (*altitude)(int, int), int width, int height, int x, int y) {
  // On a width of 4 the points are 0 to 3, so a corner at x = 4 is expected to have the altitude
  // of x = 3.
  return altitude(std::min(x, width - 1), std::min(y, height - 1));
}

std::string Corner(int (*altitude)(int, int), int width, int height, int x, int y) {
  char text[64];
  // The product is taken in float and only then widened, as the writer does, so both round to the
  // same three decimals.
  std::snprintf(text, sizeof text, "%d %d %.3f", x, y,
                static_cast<double>(static_cast<float>(ExpectedAltitude(altitude, width, height, x, y)) * 0.04f));
  return text;
}

// What ezdxf should list: two faces per step x step block, x outer.
std::string ExpectedListing(int (*altitude)(int, int), int width, int height, int step, const std::string& layer) {
  // The script's two opening lines, then one line per face; the whole text is compared, so the
  // order of the faces counts as well.
  std::string out = "AC1009\nclean\n";
  for (int x = 0; x < width; x += step)
    for (int y = 0; y < height; y += step) {
      const int a[4][2] = {{x + step, y + step}, {x, y + step}, {x, y}, {x, y}};
      const int b[4][2] = {{x, y}, {x + step, y}, {x + step, y + step}, {x + step, y + step}};
      // The arrays decay to pointers to rows of two ints, which lets one loop handle both
      // triangles.
      for (const auto* face : {a, b}) {
        out += "3DFACE |" + layer + "|";
        for (int i = 0; i < 4; ++i) out += " " + Corner(altitude, width, height, face[i][0], face[i][1]);
        out += "\n";
      }
    }
  return out;
}

int Slope(int x, int y) { return 3 * x - 2 * y; }
int Bumps(int x, int y) { return (x * 37 + y * 11) % 50 - 25; }
int Sunk(int, int) { return -25; }

std::unique_ptr<Terrain> TerrainOf(int (*altitude)(int, int), int width, int height, const char* name) {
  auto terrain = MakeTerrain(width, height, altitude);
  std::snprintf(terrain->name, sizeof terrain->name, "%s", name);
  terrain->PrepareEdges();
  terrain->PrepareClusters();
  return terrain;
}

class DxfTerrainWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing interpreter fails the test here rather than in the middle of a case.
    ASSERT_TRUE(ToolPresent(kPython));
    SetTerrainAltitudeUnit(0.04f);
  }
};

TEST_F(DxfTerrainWriter, EzdxfReadsTheFacesOfEveryBlock) {
  struct Case {
    int (*altitude)(int, int);
    int width, height, step;
    const char* name;
  } cases[] = {
      {Slope, 4, 4, 2, "Montagne"},     // blocks fit: the last faces reach x = 4
      {Bumps, 5, 3, 1, "Terrain 42"},   // a name with a blank and digits
      {Bumps, 7, 6, 4, "odd"},          // corners past the border's last line
      {Sunk, 3, 3, 1, "low"},           // -25 x 0.04 is -1.000
      {Slope, 9, 2, 7, "damaged step"}, // a step the writer cannot take is 1
  };
  TempFolder folder;
  for (const Case& c : cases) {
    auto terrain = TerrainOf(c.altitude, c.width, c.height, c.name);
    const std::string path = folder.File("t.dxf");
    ASSERT_TRUE(WriteDxfTerrain(*terrain, c.step, path)) << c.name;
    std::string listing;
    ASSERT_EQ(RunProgram({kPython, SourcePath("app/scene/testdata/dxf_faces.py"), path}, &listing), 0) << c.name;
    const int step = c.step == 7 ? 1 : c.step;
    EXPECT_EQ(listing, ExpectedListing(c.altitude, c.width, c.height, step, c.name)) << c.name;
  }
}

TEST_F(DxfTerrainWriter, HeadTailAndLineEndsAreExact) {
  TempFolder folder;
  // One cell gives one block and two faces. Index 1 is already past the only point, and the
  // constant altitude makes all eight corners -25 x 0.04 = -1.000.
  auto terrain = TerrainOf(Sunk, 1, 1, "A");
  ASSERT_TRUE(WriteDxfTerrain(*terrain, 1, folder.File("a.dxf")));
  const std::string face1 =
      "0\r\n3DFACE\r\n8\r\nA\r\n10\r\n1\r\n20\r\n1\r\n30\r\n-1.000\r\n11\r\n0\r\n21\r\n1\r\n31\r\n-1.000\r\n"
      "12\r\n0\r\n22\r\n0\r\n32\r\n-1.000\r\n13\r\n0\r\n23\r\n0\r\n33\r\n-1.000\r\n";
  const std::string face2 =
      "0\r\n3DFACE\r\n8\r\nA\r\n10\r\n0\r\n20\r\n0\r\n30\r\n-1.000\r\n11\r\n1\r\n21\r\n0\r\n31\r\n-1.000\r\n"
      "12\r\n1\r\n22\r\n1\r\n32\r\n-1.000\r\n13\r\n1\r\n23\r\n1\r\n33\r\n-1.000\r\n";
  EXPECT_EQ(TextOf(folder.File("a.dxf")),
            "0\r\nSECTION\r\n2\r\nHEADER\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n" + face1 + face2 +
                "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST_F(DxfTerrainWriter, NumbersStayInTheCLocale) {
  TempFolder folder;
  auto terrain = TerrainOf(Bumps, 3, 3, "comma");
  const std::string path = folder.File("c.dxf");
  {
    // The comma locale covers only the export; the expected text is built after this block, since
    // Corner formats with snprintf, which follows the locale.
    CommaLocale locale;
    ASSERT_TRUE(locale.Ok()) << "setup.sh generates de_DE.UTF-8";
    ASSERT_TRUE(WriteDxfTerrain(*terrain, 1, path));
  }
  std::string listing;
  ASSERT_EQ(RunProgram({kPython, SourcePath("app/scene/testdata/dxf_faces.py"), path}, &listing), 0);
  EXPECT_EQ(listing, ExpectedListing(Bumps, 3, 3, 1, "comma"));
  EXPECT_EQ(TextOf(path).find(','), std::string::npos);
}

TEST_F(DxfTerrainWriter, AFileThatCannotBeWrittenAnswersFalseAndKeepsTheOldOne) {
  TempFolder folder;
  auto terrain = TerrainOf(Slope, 4, 4, "x");
  EXPECT_FALSE(WriteDxfTerrain(*terrain, 1, folder.File("missing/t.dxf")));
  const std::string path = folder.File("old.dxf");
  ASSERT_TRUE(WriteFileBytes(path, {'o', 'l', 'd'}));
  // A disk that fills up half-way (the file size limit stands in for it).
  {
    // Sixteen blocks make 32 faces of over 100 bytes each, so the text exceeds 1000 bytes. It is
    // still below the writer's chunk size, so it goes to the stream in one piece, from Finish.
    FileSizeLimit full(1000);
    EXPECT_FALSE(WriteDxfTerrain(*terrain, 1, path));
  }
  EXPECT_EQ(TextOf(path), "old");
  // Only the old file may remain: no temporary file, and nothing created for the missing folder.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.dxf"});
}

}  // namespace
