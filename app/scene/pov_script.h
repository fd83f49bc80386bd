#pragma once
// The texts of a terrain's POV-Ray 3 scene: the script and the include file
// that lays the material maps over the height field. Everything the texts
// carry is gathered beforehand into plain values, so the texts depend on
// nothing else; numbers are written as "%f" in the C locale.
#include <optional>
#include <string>

struct PovTriple {
  double x = 0, y = 0, z = 0;
};

struct PovWater {
  double height = 0;
  // The pigment's colour (0..1) and filter; a filter of 0 writes mid grey.
  PovTriple colour;
  double filter = 0;
  double ambient = 0, diffuse = 0, reflection = 0;
  double ior = 1, fadeDistance = 0;
};

struct PovFog {
  double distance = 0, offset = 0, altitude = 0;
};

// A pinhole camera, in POV-Ray's axis order. right, up and direction are
// the camera's own unit axes (right points to the picture's right); angle is
// the horizontal angle of view in degrees. The script stretches right by the
// rendered picture's aspect, so pixels stay square at any size.
struct PovCamera {
  PovTriple location, lookAt;
  PovTriple direction, right, up;
  double angle = 0;
};

struct PovScript {
  std::string title;          // the program's
  std::string sceneName;      // its line ends become blanks (it stands in a comment)
  std::string programFolder;  // holds Environment/pov_mat.inc
  std::string includePath;    // empty: no include line
  std::string heightFieldPath;
  int heightFieldFormat = 3;  // a picture format number: its POV-Ray keyword
  PovTriple skyColour, sunlightColour, ambientLightColour, fogColour;
  double terrainAmbient = 0;
  PovTriple scale, rotate, translate;  // the height field's, in POV-Ray's axis order
  std::optional<PovWater> water;
  std::optional<PovFog> fog;
  std::optional<PovTriple> sun;  // the light's position, in POV-Ray's axis order
  std::optional<PovCamera> camera;
};

// The map keyword POV-Ray reads a picture format by: "bmp", "gif", "jpeg",
// "tga"; null for a number that is no format. POV-Ray 3.7 has no "jpg":
// "Parse Error: Expected 'map file spec', undeclared identifier 'jpg' found
// instead".
const char* PovPictureKeyword(int format);

// Whether text can stand between double quotes in a POV-Ray string: no '"',
// no '\' (it would escape the closing quote) and no control character.
bool PovStringAllowed(const std::string& text);

std::string PovScriptText(const PovScript& script);

// The include file declaring TerrainTexture from the two maps; a map whose
// format has no keyword gets no picture line. bumpSize is the spread of the
// bump samples.
std::string PovIncludeText(const std::string& colourMapPath, int colourMapFormat, const std::string& bumpMapPath,
                           int bumpMapFormat, double bumpSize);

// Environment/pov_mat.inc: declares Sky, WaterNormal and a plain
// TerrainTexture, which an include of the maps declares again.
std::string PovMaterialsText();
