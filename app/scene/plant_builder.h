#pragma once
// Plants built from species files: the species read last (module state),
// the plant library's turtle string interpreted into segments and leaves,
// the trunk's curves subdivided and smoothed, the species' materials loaded
// into the scene.
//
// The turtle string is Latin-1. A species material number outside the
// species' materials counts as one past the last: that entry shows "Plant
// material overflow..." and takes the default material.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/matrix.h"
#include "engine/foundation/vecteur.h"

class TDataStream;
class TPlant;
struct TPaysage;

// The interpreter's state; each branch works on its own copy.
struct TurtleState {
  VECTEUR heading{0, 0, 0};  // unit direction of growth, row 2 of the frame
  VECTEUR position{0, 0, 0};
  float length = 0;         // L
  float turnAngle = 0;      // r, degrees
  float diameter = 0;       // D
  float leafCurvature = 0;  // w
  float leafBend = 0;       // f
  float lift = 0;           // added to the heading's z by the lift command
  float droop = 0;          // taken from it by the droop command
  float flattening = 0;
  std::int32_t material = 0;
  Matrix frame;  // rows: side axis, second side axis, heading
};

inline constexpr std::size_t kTurtleStateSize = 144;
// The stored form: heading and position as doubles, nine floats, the
// material, the frame's nine elements and its six angles.
TurtleState DecodeTurtleState(const std::array<std::uint8_t, kTurtleStateSize>& bytes);
std::array<std::uint8_t, kTurtleStateSize> EncodeTurtleState(const TurtleState& state);

// The species read last.
struct PlantSpecies {
  std::int32_t speciesNumber = 0;
  std::vector<std::string> materialPaths;  // absolute
  std::vector<VECFLOAT> leafAnchors;       // per material; the first two are used
  float smoothAngle1 = 45, smoothAngle2 = 180;
  std::int32_t curveSegments1 = 5, curveSegments2 = 2;
  float curveRadius1 = 1, curveRadius2 = 3;
  TurtleState initialState;
  std::string name;         // the file header's, given to the plant
  std::string speciesPath;  // the file's path or name
};

// Back to the state before any species was read.
void InitPlantBuilder();
void FreePlantBuilder();
const PlantSpecies& CurrentPlantSpecies();

// Reads a species file into the current species; path becomes its
// SpeciesPath. False, the current species kept whole, on a damaged file.
bool ReadPlantSpecies(TDataStream& stream, const std::string& path);

// A random file of folder (relative to the program folder) whose name
// matches pattern ("*" and "?", case ignored), chosen among the names
// sorted case-blind; result its absolute path. False, result empty, when
// none matches.
bool PickRandomFile(std::string& result, const std::string& folder, const std::string& pattern);

// What interpreting gathers besides the parts.
struct TurtleBuild {
  TPlant* plant = nullptr;
  std::size_t materialCount = 0;                       // species materials; a number past them counts as this
  const std::vector<VECFLOAT>* leafAnchors = nullptr;  // per material; (0, 0.5, 0) past them
  std::vector<std::int32_t> usedMaterials;             // in order of first use
  bool leafOrientationFlag = false;
};

// Interprets text (modified: value terminators become NUL) from its start
// to its end or to a "]" closing no branch; answers the state there.
TurtleState InterpretTurtleString(TurtleBuild& build, char* text, const TurtleState& start);

struct CurveParameters {
  std::int32_t segments1 = 5, segments2 = 2;
  float radius1 = 1, radius2 = 3;
};
// Replaces each segment by a cubic chain of sub-segments from its base to
// its top, more of them the thicker it is (at most 64).
void SubdivideCurves(TPlant& plant, const CurveParameters& curve);

// A plant of species, grown from the shared random sequence as it stands,
// its materials found or added in scene (null: none); the caller owns it.
TPlant* BuildPlantOfSpecies(const PlantSpecies& species, TPaysage* scene);

// A plant of the current species (a random species file of "Plants" when
// none was read), the random sequence seeded from the clock first.
extern "C" TPlant* BuildPlant(TPaysage* scene);
