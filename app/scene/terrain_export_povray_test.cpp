// POV-Ray itself reads what the terrain export writes, for a scene with a
// terrain, water, fog, a sun and a camera, and the baked material maps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/platform/ui_context.h"
#include "app/scene/terrain_export.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/geometry/terrain.h"
#include "examples/landscape/landscape_scene.h"

namespace {

const std::string kPovray = "/usr/bin/povray";

// The picture size; KOR_POV_W and KOR_POV_H make it larger for a person to
// look at.
std::string Size(const char* axis, int fallback) {
  // Returned as text because it goes straight into the command line. The same call gives the
  // expected size further down, so the test still holds when the variables change it.
  const char* v = std::getenv((std::string("KOR_POV_") + axis).c_str());
  return v ? v : std::to_string(fallback);
}

// Says Yes to overwriting and cancels the rest, so an export that unexpectedly reaches a chooser
// or the DXF options returns false and fails the test.
class NoQuestions : public ExportAnswers {
 public:
  int AskOverwrite(const std::string&) override { return kIdYes; }
  bool Choose(ExportFile, std::string&, PictureOptions*) override { return false; }
  bool ConfirmDxfOptions(Terrain&) override { return false; }
};

TEST(TerrainExportPovray, RendersOurScriptInEveryHeightFieldFormat) {
  ASSERT_TRUE(ToolPresent(kPovray));
  ASSERT_TRUE(ToolPresent(kPython));
  LandscapeScene landscape;
  Terrain* terrain = nullptr;
  // Stops at the first terrain in the list.
  for (int i = 0; i < landscape.scene.objects->Count() && !terrain; ++i)
    if ((*landscape.scene.objects)[i]->type == BasicObject::TypeTerrain)
      terrain = static_cast<Terrain*>((*landscape.scene.objects)[i]);
  ASSERT_NE(terrain, nullptr);
  // The options are listed as dither, quality, depth and format. The GIF case is the one with 8
  // bits, where the pixels are palette indices.
  struct Case {
    PictureOptions options;
    const char* extension;
  } cases[] = {
      {{0, 80, 24, 3}, "tga"}, {{0, 80, 24, 0}, "bmp"}, {{0, 90, 24, 2}, "jpg"}, {{0, 80, 8, 1}, "gif"},
  };
  for (const Case& c : cases) {
    // A new folder for each format, so no file of an earlier case can be found in place of a
    // missing one.
    TempFolder folder;
    // ExportTerrain does not write the materials file itself, so this call has to come before
    // POV-Ray runs.
    ASSERT_TRUE(EnsurePovMaterials(folder.Path()));
    TerrainExportRequest request;
    request.terrain = terrain;
    request.scene = &landscape.scene;
    request.sceneName = "landscape.kor";
    request.programFolder = folder.Path();
    request.paths = DefaultExportPaths("Landscape", folder.Path());
    // The default export path ends in ".dxf", which would choose the other branch. The defaults
    // for the two maps are kept.
    request.paths.exportFile = folder.File("land.pov");
    request.paths.heightField = folder.File(std::string("land_t.") + c.extension);
    request.heightField = c.options;
    request.generateMaps = true;
    // Unequal sides, so that a width and height swapped on the way would show in the map checks
    // below.
    request.xText = "64";
    request.yText = "48";
    NoQuestions answers;
    ASSERT_TRUE(ExportTerrain(request, answers)) << c.extension;
    const auto bytes = ReadFileBytes(folder.File("land.pov"));
    const std::string script(bytes.begin(), bytes.end());
    // A block's heading shows that the scene's part was found and gathered; rendering alone would
    // also succeed without it.
    for (const char* block : {"/***Water***/", "/***Fog***/", "/***Sunlight***/", "/***Camera***/"})
      EXPECT_NE(script.find(block), std::string::npos) << block;

    std::string output;
    const std::string picture = folder.File("pov.tga");
    // -D turns the display off, +FT asks for Targa output, -V quiets the progress lines, and +L
    // adds the program folder to the places searched for includes.
    const int status = RunProgram({kPovray, "+I" + folder.File("land.pov"), "+O" + picture, "+W" + Size("W", 64), "+H" + Size("H", 48), "-D",
                                   "+FT", "-V", "+L" + folder.Path()},
                                  &output, true);
    EXPECT_EQ(status, 0) << c.extension << "\n" << output;
    EXPECT_EQ(output.find("Parse Error"), std::string::npos) << c.extension << "\n" << output;
    Ppm ppm;
    // Reading the result with a separate decoder shows that a real picture came out, beyond the
    // exit status.
    ASSERT_TRUE(DecodeWithPil(picture, ppm)) << c.extension;
    Ppm colourMap, bumpMap;
    EXPECT_TRUE(DecodeWithPil(request.paths.colourMap, colourMap));
    EXPECT_TRUE(DecodeWithPil(request.paths.bumpMap, bumpMap));
    EXPECT_EQ(colourMap.width, 64);
    EXPECT_EQ(bumpMap.height, 48);
    // "land.pov" becomes "land.inc", named by its full path.
    EXPECT_NE(script.find("#include \"" + folder.File("land.inc") + "\""), std::string::npos);
    EXPECT_EQ(std::to_string(ppm.width), Size("W", 64));
    EXPECT_EQ(std::to_string(ppm.height), Size("H", 48));
    // Runs when the variable is set and checks nothing, so a failed copy does not fail the test.
    if (const char* out = std::getenv("KOR_TEST_OUTPUT")) {
      // For a person to look at: POV-Ray's picture of our export.
      const std::string folderOut = std::string(out) + "/terrain_export";
      RunProgram({"/usr/bin/mkdir", "-p", folderOut});
      RunProgram({kConvert, picture, folderOut + "/povray_" + c.extension + ".png"});
      RunProgram({kConvert, request.paths.colourMap, folderOut + "/colour_map.png"});
      RunProgram({kConvert, request.paths.bumpMap, folderOut + "/bump_map.png"});
    }
  }
}

}  // namespace
