// What a "pov" export says of its scene: the light, the fog and the water
// against numbers worked out by hand, the camera against kor2's own camera
// rays as POV-Ray renders it, and POV-Ray reading every script.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "app/platform/ui_context.h"
#include "app/scene/fixed_text.h"
#include "app/scene/pov_script.h"
#include "app/scene/terrain_export.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "engine/render/camera_rays.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// The tests assert that this program is present, so a machine without it fails them instead of
// skipping them.
const std::string kPovrayTool = "/usr/bin/povray";

// Both constants below fill this by position, so a field added or moved here shifts each value
// after it without an error from the compiler.
struct SceneSettings {
  float lightBalance, exposure;
  VECFLOAT light, ambientLight;
  float fogDensity;
  int highest;  // the terrain's highest altitude
  float groundAmbient;
  float waterAmbient, transparency, reflectivity, ior, clearness, waterHeight;
  float focal;
};

// A terrain of 8 x 6 (material 0), a water plane (material 1), a sun and a
// camera; the scene borrows all of them.
class ScriptScene {
 public:
  // One grid point, (3, 2), carries the highest altitude and the others hold x + y, at most 7 + 5
  // = 12. A setting below 12 would no longer decide the peak that the expected fog and scale are
  // worked out from.
  explicit ScriptScene(const SceneSettings& s)
      : terrain(MakeTerrain(8, 6, [h = s.highest](int x, int y) { return x == 3 && y == 2 ? h : x + y; })) {
    scene.lightBalance = s.lightBalance;
    scene.exposure = s.exposure;
    scene.lightColour = s.light;
    scene.ambientLightColour = s.ambientLight;
    scene.FogDensity = s.fogDensity;
    ground.ambient = s.groundAmbient;
    water.ambient = s.waterAmbient;
    water.transparency.globalTransparency = s.transparency;
    // Divided by 255 these are 0.2, 0.4 and 0.8, the water colour the first test expects.
    water.transparency.lightColour.r = 51;
    water.transparency.lightColour.g = 102;
    water.transparency.lightColour.b = 204;
    water.reflection.reflectivity = s.reflectivity;
    water.transparency.refractionIndex = s.ior;
    water.transparency.clearness = s.clearness;
    terrain->PrepareEdges();
    terrain->PrepareClusters();
    sea.center = {0, 0, s.waterHeight};
    // A unit vector along which the light travels. The script's sun stands the opposite way, 10000
    // off, with y and z exchanged: (-6000, 8000, 0).
    sun.normal = {0.6, 0, -0.8};
    camera.keepLevel = false;
    camera.focal = s.focal;
    camera.Rotate(80, 20, 30, nullptr, true);
    camera.MoveTo(4, -30, 12, nullptr);
    // The order of adding gives the indices: the ground must come first to be material 0 and the
    // water second to be material 1, which the sea names.
    scene.materials->Add(&ground);
    scene.materials->Add(&water);
    scene.objects->Add(terrain.get());
    scene.objects->Add(&sea);
    scene.objects->Add(&sun);
    scene.objects->Add(&camera);
  }
  // This body runs before any member is destroyed, so the scene lets go of its lists while the
  // objects in them still exist. They belong to this class, not to the scene.
  ~ScriptScene() { scene.ForgetBorrowed(); }
  // The scene's lists hold the addresses of members, and a copy's lists would point into the
  // original.
  ScriptScene(const ScriptScene&) = delete;
  ScriptScene& operator=(const ScriptScene&) = delete;

  // The request points at the terrain and the scene of this object, so it must not be used after
  // the object is gone.
  TerrainExportRequest Request(const std::string& folder) {
    TerrainExportRequest r;
    r.terrain = terrain.get();
    r.scene = &scene;
    r.sceneName = "script.kor";
    r.programFolder = folder;
    r.paths = DefaultExportPaths("Script", folder);
    r.paths.exportFile = folder + "/script.pov";
    return r;
  }

  Texture ground, water;
  std::unique_ptr<Terrain> terrain;
  InfinitePlane sea{1};
  TDirectionLight sun;
  TCamera camera{nullptr};
  TPaysage scene;
};

// What the defaults of a new scene and material give, and a dim sun under a
// bright exposure with opaque water.
const SceneSettings kDefaultScene{1,     0,   {1, 1, 240.0f / 255}, {240.0f / 255, 240.0f / 255, 1}, 1.0f / 1400, 50, 0.4f,
                                  0.4f,  0.15f, 0.55f, 1, 1.0f / 2100, 10, 17.5f};
// Transparency 0 makes the water opaque, and a height of -3 puts it below the ground's zero, so a
// lost sign would show.
const SceneSettings kDimSunScene{0.25f, 1.5f, {0.8f, 0.6f, 1}, {0.2f, 0.4f, 0.5f}, 0.002f, 120, 0.6f,
                                 0.2f,  0,    0.3f,           1.33f, 0.01f,           -3,  40};

struct ScriptValues {
  PovTriple sunlight, ambientLight;
  double groundAmbient;
  double waterAmbient, diffuse, reflection, filter, ior, fade, waterHeight;
  PovFog fog;
  PovTriple scale;
};

void ExpectNear(double value, double expected, const std::string& what) {
  // The tolerance is relative above 1 and absolute below it: 0.016 for 8000, but still 2e-6 for an
  // expected 0, where a purely relative one would vanish. It also covers the six decimals the
  // expected values are rounded to.
  EXPECT_NEAR(value, expected, 2e-6 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectNear(const PovTriple& value, const PovTriple& expected, const std::string& what) {
  ExpectNear(value.x, expected.x, what + " x");
  ExpectNear(value.y, expected.y, what + " y");
  ExpectNear(value.z, expected.z, what + " z");
}

TEST(TerrainExportScript, LightFogAndWaterFollowTheSceneSettings) {
  struct Case {
    const char* what;
    const SceneSettings& settings;
    ScriptValues expected;
  } cases[] = {
      // b = 1, k = 2^0 = 1: the sun takes L, the ambient light G x (2 - 1);
      // fog 0.36 x 1400, A = 50; fade 0.5 x 2100.
      {"defaults", kDefaultScene,
       {{1, 1, 0.941176}, {0.941176, 0.941176, 1}, 0.4, 0.4, 0.3, 0.55, 0.15, 1, 1050, 10, {504, 4, 8}, {8, 4, 6}}},
      // b = 0.25, k = 2^1.5 = 2.828427: k b = 0.707107, k (2 - b) = 4.949747;
      // fog 0.36 / 0.002, A = 120; fade 0.5 / 0.01.
      {"dim sun, bright exposure",
       kDimSunScene,
       {{0.565685, 0.424264, 0.707107},
        {0.989949, 1.979899, 2.474874},
        0.15,
        0.05,
        0.7,
        0.3,
        0,
        1.33,
        50,
        -3,
        {180, 9.6, 19.2},
        {8, 9.6, 6}}},
  };
  for (const Case& c : cases) {
    ScriptScene s(c.settings);
    // The gathered numbers are compared before they become text, so the rounding of the written
    // script plays no part here.
    const PovScript script = GatherScript(s.Request("/p"), "");
    const ScriptValues& e = c.expected;
    const std::string what = c.what;
    ExpectNear(script.sunlightColour, e.sunlight, what + " sunlight");
    ExpectNear(script.ambientLightColour, e.ambientLight, what + " ambient light");
    ExpectNear(script.terrainAmbient, e.groundAmbient, what + " terrain ambient");
    ExpectNear(script.scale, e.scale, what + " scale");
    // An ASSERT, because the lines after it dereference the water; a failure ends the whole test,
    // later cases included.
    ASSERT_TRUE(script.water) << what;
    ExpectNear(script.water->height, e.waterHeight, what + " water height");
    ExpectNear(script.water->ambient, e.waterAmbient, what + " water ambient");
    ExpectNear(script.water->diffuse, e.diffuse, what + " diffuse");
    ExpectNear(script.water->reflection, e.reflection, what + " reflection");
    ExpectNear(script.water->filter, e.filter, what + " filter");
    ExpectNear(script.water->ior, e.ior, what + " ior");
    ExpectNear(script.water->fadeDistance, e.fade, what + " fade");
    ExpectNear(script.water->colour, {0.2, 0.4, 0.8}, what + " water colour");
    ASSERT_TRUE(script.fog) << what;
    ExpectNear(script.fog->distance, e.fog.distance, what + " fog distance");
    ExpectNear(script.fog->offset, e.fog.offset, what + " fog offset");
    ExpectNear(script.fog->altitude, e.fog.altitude, what + " fog altitude");
    ASSERT_TRUE(script.sun) << what;
    ExpectNear(*script.sun, {-6000, 8000, 0}, what + " sun");

    // A film 36 wide behind a lens of focal length 2 f (the camera keeps
    // half of it) sees 2 atan(18 / 2f) across.
    ASSERT_TRUE(script.camera) << what;
    const double f = c.settings.focal;
    // For f = 17.5 this is 2 atan(18 / 35), about 54.4 degrees; for f = 40 it is 2 atan(18 / 80),
    // about 25.4.
    ExpectNear(script.camera->angle, 2 * std::atan(18 / (2 * f)) * 180 / std::acos(-1.0), what + " angle");
    const VECTEUR p = s.camera.GetCenter(), d = s.camera.normal;
    ExpectNear(script.camera->location, {p.x, p.z, p.y}, what + " location");
    // The point looked at lies the focal length f along the camera's normal, so its distance is
    // checked as well as its direction. As with the location, y and z change places.
    ExpectNear(script.camera->lookAt, {p.x + f * d.x, p.z + f * d.z, p.y + f * d.y}, what + " look_at");
  }
}

// The camera block of a script, as written.
std::string CameraBlock(const std::string& script) {
  const std::size_t start = script.find("camera\n{\n");
  if (start == std::string::npos) return {};
  // Ends at the first closing brace that a line break follows, both kept by the + 2. A nested
  // block closed that way inside the camera would cut the text short.
  return script.substr(start, script.find("}\n", start) + 2 - start);
}

struct MarkerSpot {
  double x = 0, y = 0;  // pixels, from the picture's top left corner
  int count = 0;
};

// The marker colours: the lit channels of each, red 1, green 2, blue 4.
constexpr int kMarkerColours[] = {1, 2, 4, 3, 5, 6};
// Must equal the number of colours above and fill the grid of three columns and two rows used
// below. Six is what three channels give without black, the background, and white.
constexpr int kMarkers = 6;

// The centroid of the pixels of a marker colour: its channels lit, the
// others dark.
MarkerSpot Centroid(const Ppm& picture, int colour) {
  MarkerSpot spot;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Bgr p = picture.pixels[y * picture.width + x];
      const int v[3] = {p.r, p.g, p.b};
      bool match = true;
      // Bit c of the colour belongs to channel c. Values from 64 to 128 count as neither lit nor
      // dark, so a pixel blended with the background is left out: colour 3 needs red and green
      // above 128 and blue below 64.
      for (int c = 0; c < 3; ++c) match = match && ((colour >> c & 1) ? v[c] > 128 : v[c] < 64);
      if (!match) continue;
      // The half moves from a pixel's corner to its centre, so that the mean is measured from the
      // picture's corner, like the expected spots.
      spot.x += x + 0.5, spot.y += y + 0.5, ++spot.count;
    }
  if (spot.count) spot.x /= spot.count, spot.y /= spot.count;
  return spot;
}

TEST(TerrainExportScript, PovRayShowsWhatKor2sCameraRaysMeetOnTheSamePixels) {
  ASSERT_TRUE(ToolPresent(kPovrayTool));
  ASSERT_TRUE(ToolPresent(kPython));
  struct Size {
    int w, h;
  } sizes[] = {{96, 72}, {60, 90}, {120, 40}, {64, 64}};
  // A constant seed repeats the same cameras and markers from run to run. One more draw anywhere
  // shifts all the draws that follow it.
  std::mt19937 random(50);
  std::uniform_real_distribution<double> unit(0, 1);
  TempFolder folder;
  for (int round = 0; round < 4; ++round) {
    const Size size = sizes[round];
    ScriptScene s(kDefaultScene);
    // The product of two draws favours short lenses. The range of 8 to 128 covers views from about
    // 97 down to 8 degrees across.
    s.camera.focal = static_cast<float>(8 + 120 * unit(random) * unit(random));
    // Half the cameras look towards -y: POV-Ray's left-handed axes then
    // face the other way.
    do {
      s.camera.Rotate(static_cast<float>(360 * unit(random)), static_cast<float>(120 * unit(random) - 60),
                      static_cast<float>(360 * unit(random)), nullptr, true);
    } while ((s.camera.normal.y > 0) != (round % 2 == 0));
    s.camera.MoveTo(static_cast<float>(200 * unit(random) - 100), static_cast<float>(200 * unit(random) - 100),
                    static_cast<float>(50 * unit(random)), nullptr);
    // Just the camera comes from the exported script. The scene around it is replaced by the
    // markers, so a marker out of place points at the camera.
    const std::string camera = CameraBlock(PovScriptText(GatherScript(s.Request(folder.Path()), "")));
    ASSERT_FALSE(camera.empty());

    // One marker in each sixth of the picture, where kor2's camera ray
    // through a chosen point of the picture meets it.
    TDrawInfo draw;
    draw.scene = &s.scene;
    draw.camera = &s.camera;
    draw.focal = s.camera.focal;
    draw.zoom = 1;
    std::string pov = "#version 3.0\n" + camera + "background { color rgb <0, 0, 0> }\n";
    MarkerSpot expected[kMarkers];
    for (int m = 0; m < kMarkers; ++m) {
      // Keeps each marker in the middle 70 % of its sixth: m = 4 gives u from 0.383 to 0.617 and v
      // from 0.575 to 0.925. Even at 60 pixels wide or 40 high, neighbouring centres stay 4.8
      // pixels apart, more than a marker's width.
      const double u = (m % 3 + 0.15 + 0.7 * unit(random)) / 3, v = (m / 3 + 0.15 + 0.7 * unit(random)) / 2;
      const double x = size.w * 0.8 * (u - 0.5), y = size.h * 0.8 * (v - 0.5);
      Ray ray;
      optique(static_cast<float>(x), static_cast<float>(y), static_cast<float>(size.w), &ray, &draw);
      // The depth varies freely because a point anywhere along the ray must land on the same
      // pixel; the radius grows with it to keep the apparent size.
      const double t = 20 + 300 * unit(random);
      const VECTEUR at = ray.origin + t * ray.direction;
      // Some 4 pixels across: a pixel spans 18 / (f w) radians.
      const double radius = 2 * t * 18 / (s.camera.focal * size.w);
      const int c = kMarkerColours[m];
      // The scene has no light, so ambient 1 is what makes a marker show its full colour. The
      // coordinates are written x, z, y, as the exported camera's are.
      pov += "sphere { <" + FixedText(at.x, 6) + ", " + FixedText(at.z, 6) + ", " + FixedText(at.y, 6) + ">, " +
             FixedText(radius, 6) + " pigment { color rgb <" + std::to_string(c & 1) + ", " +
             std::to_string(c >> 1 & 1) + ", " + std::to_string(c >> 2 & 1) + "> } finish { ambient 1 diffuse 0 } }\n";
      expected[m].x = size.w / 2.0 + x;
      // Picture coordinates count y upwards from the centre, while the decoded rows count down
      // from the top.
      expected[m].y = size.h / 2.0 - y;
    }
    const std::string input = folder.File("markers.pov"), output = folder.File("markers.tga");
    ASSERT_TRUE(WriteFileBytes(input, std::vector<std::uint8_t>(pov.begin(), pov.end())));
    std::string log;
    ASSERT_EQ(RunProgram({kPovrayTool, "+I" + input, "+O" + output, "+W" + std::to_string(size.w),
                          "+H" + std::to_string(size.h), "-D", "+FT", "-V"},
                         &log, true),
              0)
        << log;
    Ppm picture;
    ASSERT_TRUE(DecodeWithPil(output, picture));
    for (int m = 0; m < kMarkers; ++m) {
      const MarkerSpot seen = Centroid(picture, kMarkerColours[m]);
      // Checked first, because a marker with no pixels leaves its centroid at (0, 0) and the
      // comparisons below would mislead.
      ASSERT_GT(seen.count, 0) << round << " " << m << "\n" << camera;
      EXPECT_NEAR(seen.x, expected[m].x, 0.6) << round << " " << m << "\n" << camera;
      EXPECT_NEAR(seen.y, expected[m].y, 0.6) << round << " " << m << "\n" << camera;
    }
  }
}

// Grants the overwrite question and refuses the rest, so an export that unexpectedly wants another
// path or the DXF options does not pass unnoticed.
class OverwriteEverything : public ExportAnswers {
 public:
  int AskOverwrite(const std::string&) override { return kIdYes; }
  bool Choose(ExportFile, std::string&, PictureOptions*) override { return false; }
  bool ConfirmDxfOptions(Terrain&) override { return false; }
};

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Moves on by one character, so overlapping matches count too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TerrainExportScript, PovRayReadsTheScriptOfEachScene) {
  ASSERT_TRUE(ToolPresent(kPovrayTool));
  for (const SceneSettings* settings : {&kDefaultScene, &kDimSunScene}) {
    TempFolder folder;
    ASSERT_TRUE(EnsurePovMaterials(folder.Path()));
    ScriptScene s(*settings);
    TerrainExportRequest request = s.Request(folder.Path());
    OverwriteEverything answers;
    ASSERT_TRUE(ExportTerrain(request, answers));
    std::string log;
    // The picture is small and is not looked at: the exit status and the log are the result.
    const int status = RunProgram({kPovrayTool, "+I" + request.paths.exportFile, "+O" + folder.File("out.tga"),
                                   "+W16", "+H12", "-D", "+FT", "-V"},
                                  &log, true);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(Occurrences(log, "Error"), 0u) << log;
    // The one warning is about the language version the script asks for.
    EXPECT_EQ(Occurrences(log, "Parse Warning"), Occurrences(log, "Parse Warning: The scene finished parsing with a "
                                                                     "language version"))
        << log;
  }
}

}  // namespace
