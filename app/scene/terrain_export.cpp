/*
 * Turns a terrain and its scene into files for other programs: a height-field picture, a DXF mesh,
 * or a POV-Ray script with optional maps and an include. ExportTerrain chooses the branch by
 * extension and writes the height field, the maps, the include and the script in that order,
 * because the later files name the earlier ones. Overwrite questions go through ExportAnswers and
 * can replace a path in the request, which later steps then read. GatherScript collects the
 * scene's values and swaps y and z, as the scene has z up and POV-Ray y up.
 */
#include "app/scene/terrain_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "app/platform/message_box.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "app/scene/dxf_terrain_writer.h"
#include "app/scene/pov_script.h"
#include "app/scene/save_file.h"
#include "app/scene/terrain_material_maps.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "engine/render/render_preparation.h"

namespace {

// Both kinds of slash separate folders. Without one the name starts at 0; a path ending in a slash
// gives its length, an empty name.
std::size_t FileNameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Searching backwards from position 0 can match at the start alone, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The first three letters decide, so "tga2" counts as "tga". The extension must already be lower
// case, as ExtensionOf returns it.
bool IsPictureExtension(const std::string& ext) {
  return StartsWith(ext, "bmp") || StartsWith(ext, "gif") || StartsWith(ext, "jpg") || StartsWith(ext, "tga");
}

bool CanBeOpened(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool SaveText(const std::string& path, const std::string& text) {
  // A short write makes the callback return false.
  return SaveFile(path, [&text](TDataStream& stream, int) {
           const auto size = static_cast<std::int32_t>(text.size());
           return stream.Write(text.data(), size) == size;
         }) == SaveResult::kSaved;
}

bool WriteWithOptions(const Image& picture, const std::string& path, const PictureOptions& o,
                      bool greyPalette = false) {
  return WritePicture(picture, path.c_str(), o.depth, o.format, o.dither != 0, o.quality, greyPalette);
}

PovTriple Pov(const VECTEUR& v) { return {v.x, v.z, v.y}; }  // scene z up, POV-Ray y up

PovTriple ColourOf(const CLR& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

// Null when there is no scene, no material list or no such entry. The index is unsigned, so a
// negative number passed in becomes a huge one and fails the same range check.
Texture* MaterialAt(TPaysage* scene, unsigned index) {
  if (!scene || !scene->materials || index >= static_cast<unsigned>(scene->materials->Count())) return nullptr;
  return (*scene->materials)[static_cast<int>(index)];
}

// Takes the first match in list order and skips null entries. The cast is not checked at run time,
// so T must be the class that belongs to the type tag.
template <class T>
T* FirstOfType(TPaysage* scene, BasicObject::ObjectType type) {
  if (!scene || !scene->objects) return nullptr;
  for (int i = 0; i < scene->objects->Count(); ++i) {
    BasicObject* o = (*scene->objects)[i];
    if (o && o->type == type) return static_cast<T*>(o);
  }
  return nullptr;
}

void AddWater(TPaysage* scene, double balance, PovScript& s) {
  auto* plane = FirstOfType<InfinitePlane>(scene, BasicObject::TypeInfinitePlane);
  // Water has to be level: the first infinite plane counts, and if it is tilted the script gets no
  // water.
  if (!plane || plane->normal.z != 1) return;
  const double h = plane->GetCenter().z;
  // Written as a negated comparison so that a NaN height is refused too.
  if (!(h > -100000)) return;
  PovWater w;
  w.height = h;
  if (Texture* m = MaterialAt(scene, plane->material)) {
    const float t = m->transparency.globalTransparency;
    const float r = m->reflection.reflectivity;
    w.colour = ColourOf(m->transparency.lightColour);
    w.filter = t;
    w.ambient = m->ambient * balance;
    // What is neither reflected nor let through: a reflectivity of 0.25 and a transparency of 0.5
    // leave 0.25.
    w.diffuse = 1.0f - r - t;
    w.reflection = r;
    w.ior = m->transparency.refractionIndex;
    // The material's light is gone after 1 / clearness; POV-Ray's
    // fade_distance is where half of it is left.
    const float clearness = m->transparency.clearness;
    // A clearness of 4 ends the light at 0.25 and gives 0.125 here; zero skips the division.
    w.fadeDistance = clearness != 0 ? 0.5 / clearness : 0;
  }
  // Set even when the plane has no material; the water then has its height and PovWater's
  // defaults.
  s.water = w;
}

// kor2's ray through the picture point (u, v), each -0.5 .. 0.5 across the
// width and the height w x h, runs along f view - 18 u side + 18 v (h / w) up:
// a film 36 wide at the focal length 2f spans the width. So the horizontal
// angle of view is 2 atan(9 / f) and the vertical one follows the picture.
std::optional<PovCamera> PovCameraOf(TCamera& camera, double focal) {
  const VECTEUR p = camera.GetCenter(), view = camera.ViewAxis(), side = camera.SideAxis(), up = camera.UpAxis();
  const double lv = Length(view), ls = Length(side), lu = Length(up);
  // The negated test refuses zero and NaN lengths before they are divided by. One infinite or NaN
  // term makes the whole sum non-finite, so a single isfinite covers the position as well.
  if (!(lv > 0 && ls > 0 && lu > 0 && focal > 0) || !std::isfinite(lv + ls + lu + focal + p.x + p.y + p.z))
    return std::nullopt;
  const VECTEUR d = view * (1 / lv);
  PovCamera c;
  c.location = Pov(p);
  c.lookAt = Pov(p + focal * d);
  c.direction = Pov(d);
  c.right = Pov(side * (-1 / ls));  // the side axis points to the picture's left
  c.up = Pov(up * (1 / lu));
  // A focal length of 9 gives 2 atan(1), about 90 degrees; the factor turns radians into degrees.
  c.angle = 2 * std::atan(9 / focal) * 57.29577950560105;
  return c;
}

}  // namespace

PovScript GatherScript(const TerrainExportRequest& r, const std::string& includePath) {
  Terrain& terrain = *r.terrain;
  TPaysage* scene = r.scene;
  PovScript s;
  s.title = ProgramTitle();
  s.sceneName = r.sceneName;
  s.programFolder = r.programFolder;
  s.includePath = includePath;
  s.heightFieldPath = r.paths.heightField;
  s.heightFieldFormat = r.heightField.format;
  const float a = terrain.maxAltitude;
  VECTEUR rotation, scale;
  float slant[3];
  terrain.GetTransformParameters(rotation, scale, slant[0], slant[1], slant[2]);
  // POV-Ray's height field fills a unit cube, so these are its full sizes, with the altitude
  // second because y is up. A highest altitude of 1000 and a z scale of 1 give 80.
  s.scale = {terrain.width * scale.x, a * 0.08 * scale.z, terrain.height * scale.y};
  // Swapping two axes mirrors space and reverses the sense of a turn, so the angles change sign as
  // well as place.
  s.rotate = {-rotation.x, -rotation.z, -rotation.y};
  s.translate = Pov(terrain.GetCenter());
  // Without a scene the script still has the terrain, its placement and the file names; the rest
  // stays at PovScript's defaults.
  if (!scene) return s;

  // Light balance b shares the light between the sun (b) and the ambient
  // light (2 - b); the exposure e scales both by 2^e.
  const double b = scene->lightBalance, k = std::exp2(static_cast<double>(scene->exposure));
  if (scene->SkyColorMap.Count() > 0) s.skyColour = ColourOf(scene->SkyColorMap[0].colour);
  const VECFLOAT& l = scene->lightColour;
  const VECFLOAT& g = scene->ambientLightColour;
  // With a balance of 1.5 and an exposure of 1, k is 2: the sunlight is scaled by 3 and the
  // ambient light by 1.
  s.sunlightColour = {l.x * k * b, l.y * k * b, l.z * k * b};
  s.ambientLightColour = {g.x * k * (2 - b), g.y * k * (2 - b), g.z * k * (2 - b)};
  s.fogColour = ColourOf(scene->FogColor);
  if (Texture* m = MaterialAt(scene, terrain.material)) s.terrainAmbient = m->ambient * b;
  AddWater(scene, b, s);
  // The density is a divisor, so zero means no fog; 0.09 gives 4 as the first value.
  if (scene->FogDensity != 0) s.fog = PovFog{0.36 / scene->FogDensity, a * 0.08, a * 0.16};
  if (TLight* sun = scene->objects ? GetSunLight(scene->objects) : nullptr) {
    const VECTEUR d = sun->normal;  // the direction the light travels
    // A position 10000 units back against the light's travel: light falling straight down, (0, 0,
    // -1), puts the sun at y = 10000.
    s.sun = PovTriple{-10000 * d.x, -10000 * d.z, -10000 * d.y};
  }
  if (FirstOfType<TCamera>(scene, BasicObject::TypeCamera)) {
    TDrawInfo draw;
    draw.scene = scene;
    draw.clipAltitude = TDrawInfo::kNoClipAltitude;
    if (TCamera* camera = GetActiveCamera(&draw)) s.camera = PovCameraOf(*camera, draw.focal);
  }
  return s;
}

namespace {

// Clears the shading's map mode on every way out of the export.
class BakeModeOff {
 public:
  // The mode lives in the engine's shared settings, so one left on would outlast the export and
  // reach later shading.
  ~BakeModeOff() { EngineEnvironment().BakeMode = 0; }
};

}  // namespace

// The slashes are replaced before the cut at the dot, so they cannot create folders.
// "Alps/North.ter" gives "Alps_North.dxf", and its pictures start with "Alps_N".
TerrainExportPaths DefaultExportPaths(const std::string& terrainName, const std::string& programFolder) {
  std::string name(terrainName.c_str());  // up to its terminator
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  name = name.substr(0, name.find('.'));
  std::string stem = programFolder;
  // An empty folder gets no slash, which would turn the relative paths into paths from the root.
  if (!stem.empty() && stem.back() != '/') stem += '/';
  const std::string picture = stem + name.substr(0, 6);
  return {stem + name + ".dxf", picture + "_t.tga", picture + "_c.tga", picture + "_b.gif"};
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t start = FileNameStart(path);
  const std::size_t dot = path.rfind('.');
  // A dot in a folder name is not an extension: "maps.old/land" has none.
  if (dot == std::string::npos || dot < start) return {};
  std::string ext = path.substr(dot + 1);
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The search starts at the file name, so dots in folder names do not count: "out/land.v2.pov"
// gives "out/land.inc", and "land" gives "land.inc".
std::string IncludePathFor(const std::string& exportPath) {
  const std::size_t start = FileNameStart(exportPath);
  const std::size_t dot = exportPath.find('.', start);
  return (dot == std::string::npos ? exportPath + "." : exportPath.substr(0, dot + 1)) + "inc";
}

int ParseMapSize(const std::string& typed) {
  const std::string text = typed.substr(0, 19);
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 1;
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
  if (text[i] == '+') ++i;
  long long value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  // Nineteen nines do not fit a long long; the sign then tells which end of the range to return.
  if (result.ec == std::errc::result_out_of_range) return text[i] == '-' ? 1 : kMaxMapSize;
  // No digits where the number should start. Text after the digits does no harm: "64px" gives 64.
  if (result.ec != std::errc()) return 1;
  return static_cast<int>(std::clamp<long long>(value, 1, kMaxMapSize));
}

bool BuildHeightField(Terrain& terrain, Image& picture) {
  const int w = terrain.width, h = terrain.height;
  if (!AllocatePicture(picture, w, h, "None")) return false;
  const float factor = 255.0f / static_cast<float>(terrain.maxAltitude);
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return false;
  // The failing returns all come before the lock, so each Lock meets its Unlock.
  terrain.Lock();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = pixels.Row(y);
    for (int x = 0; x < w; ++x) {
      const int altitude = std::max(terrain.GetAltitude(x, y), 0);
      const float grey = static_cast<float>(altitude) * factor;
      // With a highest altitude of 1000 the factor is 0.255, and an altitude of 500 gives 127.5,
      // stored as 127. The cap keeps a larger result from wrapping round in the byte.
      const auto v = static_cast<std::uint8_t>(std::min(static_cast<int>(grey), 255));
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
  }
  terrain.Unlock();
  return true;
}

bool AskBeforeWriting(ExportAnswers& answers, ExportFile which, std::string& path, PictureOptions* options,
                      bool quoted) {
  // A path chosen after No is tested again, so choosing another existing file asks once more.
  while (CanBeOpened(path)) {
    const int answer = answers.AskOverwrite(path);
    if (answer == kIdYes) break;
    if (answer != kIdNo || !answers.Choose(which, path, options)) return false;
    if (quoted && !PovStringAllowed(path)) return false;
  }
  answers.Repaint();
  return true;
}

int ExportAnswers::AskOverwrite(const std::string& path) {
  return MessageBoxResArg(50104, path.c_str(), kMbYesNoCancel | kMbIconWarning);
}

bool EnsurePovMaterials(const std::string& programFolder) {
  const std::string folder = programFolder + "/Environment";
  const std::string path = folder + "/pov_mat.inc";
  // A file already there is left as it is, with whatever changes it holds.
  if (CanBeOpened(path)) return true;
  // The result is not looked at: the folder may exist already, and if it cannot be made the save
  // below fails.
  mkdir(folder.c_str(), 0777);
  return SaveText(path, PovMaterialsText());
}

bool ExportTerrain(TerrainExportRequest& r, ExportAnswers& answers) {
  BakeModeOff bakeModeOff;
  if (!r.terrain) return false;
  Terrain& terrain = *r.terrain;
  TerrainExportPaths& paths = r.paths;
  const std::string ext = ExtensionOf(paths.exportFile);
  const bool pov = StartsWith(ext, "pov");
  const bool pictureOnly = IsPictureExtension(ext);
  std::string includePath = IncludePathFor(paths.exportFile);
  if (pov) {
    // These paths end up inside quoted strings of the script or the include. The script's own path
    // does not, so it is not in the list.
    for (const std::string* p : {&paths.heightField, &paths.colourMap, &paths.bumpMap, &includePath, &r.programFolder})
      if (!PovStringAllowed(*p)) return false;
  }
  const int mapWidth = ParseMapSize(r.xText), mapHeight = ParseMapSize(r.yText);

  // Has to come first: both the height field and the script read the highest altitude.
  terrain.PrepareClusters();
  if (pov || pictureOnly) {
    Image heightField;
    if (BuildHeightField(terrain, heightField)) {
      const ExportFile which = pov ? ExportFile::kHeightField : ExportFile::kExport;
      // A reference into the request, so a path chosen during the question is the one the script
      // later names.
      std::string& path = pov ? paths.heightField : paths.exportFile;
      if (!AskBeforeWriting(answers, which, path, &r.heightField, pov)) return false;
      // POV-Ray takes an 8-bit picture's palette indices as its heights.
      WriteWithOptions(heightField, path, r.heightField, pov);
    }
  } else if (StartsWith(ext, "dxf")) {
    // The options come before the write because the step they store is read from the shared
    // settings below.
    if (!answers.ConfirmDxfOptions(terrain)) return false;
    if (!AskBeforeWriting(answers, ExportFile::kExport, paths.exportFile, nullptr, false)) return false;
    if (!WriteDxfTerrain(terrain, EngineEnvironment().DxfExportStep, paths.exportFile)) return false;
  }

  double bumpSize = 1;
  // Does not depend on the extension, so maps can accompany a picture or a DXF file too. For "pov"
  // it must precede the include, which names the maps and carries bumpSize.
  if (r.generateMaps && !BakeTerrainMaps(r, answers, mapWidth, mapHeight, pov, bumpSize)) return false;
  if (pov && r.generateMaps) {
    // The include's name follows from the export path and has no chooser, so No ends the export
    // just as Cancel does.
    if (CanBeOpened(includePath)) {
      answers.Repaint();
      if (answers.AskOverwrite(includePath) != kIdYes) return false;
    }
    if (!SaveText(includePath, PovIncludeText(paths.colourMap, r.colourMap.format, paths.bumpMap, r.bumpMap.format,
                                              bumpSize)))
      return false;
  }
  if (pov) {
    if (!AskBeforeWriting(answers, ExportFile::kExport, paths.exportFile, nullptr, false)) return false;
    // Tested on disk rather than by generateMaps, so an include left by an earlier export is named
    // again when no maps are made this time.
    const PovScript script = GatherScript(r, CanBeOpened(includePath) ? includePath : std::string());
    if (!SaveText(paths.exportFile, PovScriptText(script))) return false;
  }
  return true;
}
