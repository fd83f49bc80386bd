/*
 * Builds a plant from a species: GrowPlant writes a string of turtle commands, the interpreter
 * turns it into cylinders and leaf patches, and later steps smooth, split and renumber them. A
 * TurtleState carries position, heading, frame and sizes, which brackets save and restore;
 * TurtleBuild gathers what outlives a bracket, such as the used materials. One species is kept
 * between calls: reading a species file replaces it, and BuildPlant picks one at random when it
 * has no materials. Parts carry species material numbers until BuildPlantOfSpecies maps them to
 * the scene's.
 */
#include "app/scene/plant_builder.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "app/platform/clock.h"
#include "app/platform/message_box.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/species_file.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"
#include "runtime/kor_random.h"
#include "ruzoviviv/ruzoviviv.h"

namespace {

// Upper limit on the pieces SubdivideCurves makes of one cylinder.
constexpr int kMaxCurveSegments = 64;
constexpr const char* kDefaultMaterial = "Plants\\Plum trunk.mat";

// The turtle string's Latin-1 command bytes.
constexpr char kDiameter = '\xA3';
constexpr char kSet = '\xA7';
constexpr char kLeafFlag = '\xA2';
constexpr char kLevel = '\xA4';
constexpr char kCurvature = '\xAC';
constexpr char kLift = '\xE8';
constexpr char kDroop = '\xE0';
constexpr char kFlatten = '\xE9';
constexpr char kForward = '\xF1';

// The one species shared by the reader, the reset functions and BuildPlant. It is handed out by
// reference, so an assignment here shows through references already held.
PlantSpecies& Current() {
  static PlantSpecies species;
  return species;
}

VECTEUR Row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
// Rows are stored in single precision while the heading is double, so row 2 can differ from the
// heading by rounding.
void SetRow(Matrix& m, int r, const VECTEUR& v) {
  m.m[r][0] = static_cast<float>(v.x);
  m.m[r][1] = static_cast<float>(v.y);
  m.m[r][2] = static_cast<float>(v.z);
}
VECTEUR Vec(const VECFLOAT& v) { return {v.x, v.y, v.z}; }
VECFLOAT Float(const VECTEUR& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Frame rule A: the frame turned onto the heading, its side axis kept as
// near as it can be.
void FrameRuleA(TurtleState& s) {
  s.heading = Normalized(s.heading);
  // The old row 0 is read before it is overwritten. Heading x row 0 gives row 1, and row 1 x
  // heading gives the new row 0, so the three rows end at right angles.
  const VECTEUR row1 = Normalized(Cross(s.heading, Row(s.frame, 0)));
  SetRow(s.frame, 1, row1);
  SetRow(s.frame, 0, Normalized(Cross(row1, s.heading)));
  SetRow(s.frame, 2, s.heading);
}

// Frame rule B, after flattening.
void FrameRuleB(TurtleState& s) {
  s.heading = Normalized(s.heading);
  // With a flattening of 1 a vertical heading is cut to nothing, and the x axis then stands in for
  // it.
  if (s.heading == VECTEUR{0, 0, 0}) s.heading = {1, 0, 0};
  VECTEUR a = Cross(Row(s.frame, 1), s.heading);
  // The same factor that lowered the heading lowers the side axis: at a flattening of 1 row 0
  // becomes horizontal, at 0 it is unchanged.
  a.z *= 1 - s.flattening;
  const VECTEUR row0 = Normalized(a);
  SetRow(s.frame, 0, row0);
  SetRow(s.frame, 1, Normalized(Cross(s.heading, row0)));
  SetRow(s.frame, 2, s.heading);
}

void Rotate(TurtleState& s, float a, float b, float c, bool conjugate) {
  Matrix r;
  BuildRotationMatrix(r, a, b, c);
  // The rows are the turtle's axes, so r on the left turns the frame about those axes. The
  // conjugate form also applies r on the right, which turns the rows in world coordinates. The
  // heading is then read back from row 2 to keep the two in step.
  s.frame = conjugate ? r * (s.frame * r) : r * s.frame;
  s.heading = Row(s.frame, 2);
}

// Keeps each number once, in order of first use, so that BuildPlantOfSpecies reads and reports a
// material a single time.
void UseMaterial(TurtleBuild& build, std::int32_t material) {
  if (std::find(build.usedMaterials.begin(), build.usedMaterials.end(), material) == build.usedMaterials.end())
    build.usedMaterials.push_back(material);
}

// Any "#(v)" number: one outside the species' materials is the overflow entry.
std::int32_t PartMaterial(const TurtleBuild& build, std::int32_t material) {
  // With 3 materials, numbers 7 and -1 both become 3, the extra last entry of the table in
  // BuildPlantOfSpecies.
  return material < 0 || static_cast<std::size_t>(material) >= build.materialCount
             ? static_cast<std::int32_t>(build.materialCount)
             : material;
}

void AddSegment(TurtleBuild& build, TurtleState& s) {
  const std::int32_t material = PartMaterial(build, s.material);
  UseMaterial(build, material);
  PlantCylinder part;
  part.material = static_cast<std::uint16_t>(material);
  part.base = Float(s.position);
  part.axis = Float(s.heading);
  // The squared radius: a diameter of 2 gives 4 * 0.25 = 1.
  part.radius2 = s.diameter * s.diameter * 0.25f;
  part.length = s.length;
  build.plant->AddCylinder(part);
  // The turtle moves to the far end, so the next segment starts where this one stops.
  s.position = s.position + s.length * s.heading;
}

// The end of the parameter range from lo over which the polyline of z along
// the parameter (ten steps of the current range) reaches the length target.
double Stretched(double lo, double hi, double target, double (*z)(double, const void*), const void* context) {
  // Needs hi > lo and a target above 0, or no step is taken and the last line divides by zero.
  // AddLeaf passes a target equal to hi - lo, which a polyline is at least as long as, so the
  // target is met within the ten steps apart from rounding.
  const double step = (hi - lo) / 10;
  double previous = 0, s = 0, zPrevious = z(lo, context);
  int i = 0;
  while (i < 10 && s < target) {
    ++i;
    const double zi = z(lo + i * step, context);
    previous = s;
    s += std::sqrt(step * step + (zi - zPrevious) * (zi - zPrevious));
    zPrevious = zi;
  }
  // Interpolates within the last step. From 0 to 10 with z rising 0.75 per unit, each step is 1.25
  // long; a target of 10 is met at i = 8 with previous = 8.75, giving 10 * (7 + 1) * 0.1 = 8.
  return lo + (hi - lo) * ((i - 1) + (target - previous) / (s - previous)) * 0.1;
}

// Context for the two height functions of AddLeaf, which capture nothing so that they can be
// passed as plain function pointers. The height is a * u * u + b * v * v, and fixed is whichever
// of u and v is held still.
struct LeafShape {
  double a, b, fixed;
};

void AddLeaf(TurtleBuild& build, TurtleState& s) {
  // A leaf needs both curvatures, and a length and a width to stretch to.
  if (std::fabs(s.leafCurvature) < 1e-10f || std::fabs(s.leafBend) < 1e-10f || s.length <= 0 || s.diameter <= 0) return;
  // Both rows are saved first because they change places: the old row 1 becomes the heading, which
  // is the direction the leaf faces, and the old heading becomes row 1. The turtle keeps this
  // turned frame after the leaf until a ']' restores an earlier one.
  const VECTEUR oldRow1 = Row(s.frame, 1), oldRow2 = Row(s.frame, 2);
  s.heading = oldRow1;
  SetRow(s.frame, 2, oldRow1);
  SetRow(s.frame, 1, oldRow2);
  // Without the flag the leaf is made to face up by changing the sign of z alone. With it the leaf
  // is made to face down by reversing the whole heading, and row 0 along with it.
  if (!build.leafOrientationFlag) {
    if (s.heading.z < 0) {
      s.heading.z = -s.heading.z;
      s.frame.m[2][2] = -s.frame.m[2][2];
    }
  } else {
    SetRow(s.frame, 0, Cross(Row(s.frame, 1), Row(s.frame, 2)));
    if (s.heading.z > 0) {
      s.heading = -1.0 * s.heading;
      SetRow(s.frame, 2, -1.0 * Row(s.frame, 2));
      SetRow(s.frame, 0, -1.0 * Row(s.frame, 0));
    }
  }
  const std::int32_t material = PartMaterial(build, s.material);
  UseMaterial(build, material);
  // The overflow number lies one past the anchors, so it takes the defaults: the start of the u
  // range and the middle of the v range.
  const bool listed = build.leafAnchors && static_cast<std::size_t>(material) < build.leafAnchors->size();
  const double ax = listed ? (*build.leafAnchors)[material].x : 0.0;
  const double ay = listed ? (*build.leafAnchors)[material].y : 0.5;

  const VECTEUR side = Row(s.frame, 0);
  double cx = side.x, cy = side.y, n = std::hypot(cx, cy);
  // A vertical side axis has no horizontal direction, so the heading's is used to orient the
  // patch.
  if (n == 0) {
    cx = s.heading.x;
    cy = s.heading.y;
    n = std::hypot(cx, cy);
  }
  if (n != 0) {
    cx /= n;
    cy /= n;
  }
  // A is the leaf's extent along u and B its extent along v. Both divide below, directly or
  // through a and b, which is why zero sizes and near-zero curvatures were turned away at the top.
  const double A = 50.0 * s.diameter, B = 5.0 * s.length;
  const double a = -0.05 * s.leafCurvature, b = -0.05 * A / B * s.leafBend;
  // k turns heading components into slopes; a heading with no z would divide by zero, so a steep
  // 1000 is used.
  const double k = s.heading.z == 0 ? 1000.0 : 1.0 / std::fabs(s.heading.z);
  // The slope of the surface along u is 2 * a * u, so this solves for the u at which the patch
  // leans as the heading does. The sign depends on whether the heading points up or down, which
  // the flag decided above.
  double uMin = k * 0.5 * (cx * s.heading.x + cy * s.heading.y) / a;
  if (!build.leafOrientationFlag) uMin = -uMin;
  // Moves the range back by the anchor's share of its extent, so that the anchor falls on the u
  // just found: ax = 0 starts the range there.
  uMin -= ax * A;
  double uMax = uMin + A;
  double vMin = k * 0.5 * (cx * s.heading.y - cy * s.heading.x) / b;
  vMin -= ay * B;
  double vMax = vMin + B;

  // z along v at fixed u, then along u at fixed v.
  const LeafShape alongV{a, b, uMin + ax * (uMax - uMin)};
  // Shortens the range until the length measured along the curved surface, not the parameter
  // range, is B.
  vMax = Stretched(
      vMin, vMax, B,
      [](double v, const void* c) {
        const auto* l = static_cast<const LeafShape*>(c);
        return l->a * l->fixed * l->fixed + l->b * v * v;
      },
      &alongV);
  const LeafShape alongU{a, b, vMin + ay * (vMax - vMin)};
  // Comes after the v range because alongU is fixed at the anchor of the shortened one.
  uMax = Stretched(
      uMin, uMax, A,
      [](double u, const void* c) {
        const auto* l = static_cast<const LeafShape*>(c);
        return l->a * u * u + l->b * l->fixed * l->fixed;
      },
      &alongU);

  PlantParaboloid part;
  part.material = static_cast<std::uint16_t>(material);
  part.a = static_cast<float>(a);
  part.b = static_cast<float>(b);
  part.uMin = static_cast<float>(uMin);
  part.uMax = static_cast<float>(uMax);
  part.vMin = static_cast<float>(vMin);
  part.vMax = static_cast<float>(vMax);
  part.cosAngle = static_cast<float>(cx);
  part.sinAngle = static_cast<float>(cy);
  // The anchor point of the stored patch sits at the turtle's position.
  const float ua = static_cast<float>(part.uMin + ax * (part.uMax - part.uMin));
  // Worked out from the stored single-precision ranges, so that the anchor belongs to the patch as
  // stored.
  const float va = static_cast<float>(part.vMin + ay * (part.vMax - part.vMin));
  VECTEUR q;
  TPlant::ParaboloidEval(ua, va, q, &part);
  // Turns the anchor from the patch's own axes into world axes by the stored angle; subtracting
  // the result from the position gives the origin.
  const VECTEUR turned{q.x * part.cosAngle - q.y * part.sinAngle, q.x * part.sinAngle + q.y * part.cosAngle, q.z};
  part.origin = Float(s.position - turned);
  build.plant->AddParaboloid(part);
}

// The argument of a command at c: past it and its "(" (never past the end).
char* Argument(char* c, const char* end) {
  char* p = c + 1;
  if (p < end && *p == '(') ++p;
  return p;
}

// Returns false for a letter that names nothing in the form used, and the caller beeps. "*(0.5)l"
// halves the length, while 'w' works in the setting form alone and there means the same field as
// kCurvature.
bool SetVariable(TurtleState& s, char letter, float v, bool multiply) {
  float* target = nullptr;
  switch (letter) {
    case 'd':
      target = &s.diameter;
      break;
    case 'l':
      target = &s.length;
      break;
    case 'r':
      target = &s.turnAngle;
      break;
    case kCurvature:
      target = &s.leafCurvature;
      break;
    case '|':
      target = &s.leafBend;
      break;
    case kLift:
      target = &s.lift;
      break;
    case kFlatten:
      target = &s.flattening;
      break;
    // Only the setting form names these.
    case 'w':
      target = multiply ? nullptr : &s.leafCurvature;
      break;
    case 'f':
      target = multiply ? nullptr : &s.leafBend;
      break;
    case kDroop:
      target = multiply ? nullptr : &s.droop;
      break;
    default:
      break;
  }
  if (!target) return false;
  *target = multiply ? *target * v : v;
  return true;
}

}  // namespace

// The fields are packed with no gaps, in the order taken here: six doubles, eight floats, the
// material, then the frame's three arrays. Copying by memcpy avoids misaligned reads. The order
// and sizes must match EncodeTurtleState.
TurtleState DecodeTurtleState(const std::array<std::uint8_t, kTurtleStateSize>& bytes) {
  TurtleState s;
  const std::uint8_t* p = bytes.data();
  auto take = [&p](void* field, std::size_t size) {
    std::memcpy(field, p, size);
    p += size;
  };
  take(&s.heading.x, 8), take(&s.heading.y, 8), take(&s.heading.z, 8);
  take(&s.position.x, 8), take(&s.position.y, 8), take(&s.position.z, 8);
  for (float* f :
       {&s.length, &s.turnAngle, &s.diameter, &s.leafCurvature, &s.leafBend, &s.lift, &s.droop, &s.flattening})
    take(f, 4);
  take(&s.material, 4);
  take(s.frame.m, sizeof s.frame.m);
  take(s.frame.rotation, sizeof s.frame.rotation);
  take(s.frame.slant, sizeof s.frame.slant);
  return s;
}

// Writes the fields in the order DecodeTurtleState reads them; a change to one function needs the
// same change in the other.
std::array<std::uint8_t, kTurtleStateSize> EncodeTurtleState(const TurtleState& state) {
  std::array<std::uint8_t, kTurtleStateSize> bytes{};
  TurtleState s = state;
  std::uint8_t* p = bytes.data();
  auto put = [&p](const void* field, std::size_t size) {
    std::memcpy(p, field, size);
    p += size;
  };
  put(&s.heading.x, 8), put(&s.heading.y, 8), put(&s.heading.z, 8);
  put(&s.position.x, 8), put(&s.position.y, 8), put(&s.position.z, 8);
  for (const float* f :
       {&s.length, &s.turnAngle, &s.diameter, &s.leafCurvature, &s.leafBend, &s.lift, &s.droop, &s.flattening})
    put(f, 4);
  put(&s.material, 4);
  put(s.frame.m, sizeof s.frame.m);
  put(s.frame.rotation, sizeof s.frame.rotation);
  put(s.frame.slant, sizeof s.frame.slant);
  return bytes;
}

// An empty species has no materials, which BuildPlant takes as the signal to pick one at random.
void InitPlantBuilder() { Current() = PlantSpecies{}; }
void FreePlantBuilder() { Current() = PlantSpecies{}; }
const PlantSpecies& CurrentPlantSpecies() { return Current(); }

bool ReadPlantSpecies(TDataStream& stream, const std::string& path) {
  Species read;
  std::string description, name;
  if (!ReadSpeciesFile(read, stream, &description, &name)) return false;
  // Filled apart from the current species, which is replaced at the end, so a file that cannot be
  // read leaves the earlier species in use.
  PlantSpecies species;
  species.speciesNumber = read.speciesNumber;
  for (const SpeciesMaterial& m : read.materials) {
    std::string absolute = m.path;
    MakeAbsolutePath(absolute);
    species.materialPaths.push_back(absolute);
    // Paths and anchors are added in pairs, so one material number indexes both.
    species.leafAnchors.push_back({m.anchors[0], m.anchors[1], m.anchors[2]});
  }
  species.smoothAngle1 = read.smoothAngle1;
  species.smoothAngle2 = read.smoothAngle2;
  species.curveSegments1 = read.curveSegments1;
  species.curveSegments2 = read.curveSegments2;
  species.curveRadius1 = read.curveRadius1;
  species.curveRadius2 = read.curveRadius2;
  species.initialState = DecodeTurtleState(read.turtleState);
  species.name = name;
  species.speciesPath = path.substr(0, 259);
  Current() = std::move(species);
  return true;
}

namespace {

// tolower is undefined for negative values other than EOF, which a plain char above 127 can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool Matches(const char* name, const char* pattern) {
  if (*pattern == '\0') return *name == '\0';
  // '*' is first tried as nothing, then as one more character of the name, so "*.veg" matches
  // "Oak.VEG" once it has taken "Oak".
  if (*pattern == '*') return Matches(name, pattern + 1) || (*name != '\0' && Matches(name + 1, pattern));
  if (*name == '\0') return false;
  return (*pattern == '?' || Lower(*pattern) == Lower(*name)) && Matches(name + 1, pattern + 1);
}

bool CaseBlindLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

std::string FilePart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool PickRandomFile(std::string& result, const std::string& folder, const std::string& pattern) {
  // Cleared first, so result is empty when no file is found.
  result.clear();
  // Only this copy is resolved for opening the folder; the result is built from folder as it was
  // given.
  std::string directory = folder;
  MakeAbsolutePath(directory);
  ResolvePathCase(directory);
  std::vector<std::string> names;
  if (DIR* d = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(d)) {
      if (entry->d_type == DT_DIR) continue;
      if (Matches(entry->d_name, pattern.c_str())) names.push_back(entry->d_name);
    }
    closedir(d);
  }
  if (names.empty()) return false;
  // readdir gives no fixed order, so sorting ties a given draw to the same name on each run.
  std::sort(names.begin(), names.end(), CaseBlindLess);
  // Two draws are combined to reach beyond the range of one. Drawing high in its own statement
  // fixes which comes first, as the operands of a single expression may be evaluated in either
  // order.
  const long high = KorRand();
  const long pick = (high * 32768 + KorRand()) % static_cast<long>(names.size());
  result = folder + "\\" + names[static_cast<std::size_t>(pick)];
  MakeAbsolutePath(result);
  return true;
}

// Returns the state at the end of the text and adds parts to build on the way. Commands that take
// a number leave c where ReadValue stopped, and the loop's ++c then skips that character, normally
// the closing bracket.
TurtleState InterpretTurtleString(TurtleBuild& build, char* text, const TurtleState& start) {
  const char* end = text + std::strlen(text);
  TurtleState s = start;
  std::vector<TurtleState> open;
  for (char* c = text; c < end; ++c) {
    switch (*c) {
      case '[':
        open.push_back(s);
        break;
      case ']':
        // A ']' without its '[' ends the walk; parts already added stay.
        if (open.empty()) return s;
        s = open.back();
        open.pop_back();
        break;
      case '+':
      case '-':
      case '&':
      case '^':
      case '/':
      case '<':
      case '>': {
        // Kept because c moves on past the argument before the command is acted on.
        const char command = *c;
        // Without a bracketed number the turn uses the turtle's current angle.
        float v = s.turnAngle;
        if (c + 1 < end && c[1] == '(') {
          char* p = c + 2;
          v = ReadValue(p);
          c = p;
        }
        if (command == '-' || command == '^' || command == '<') v = -v;
        // '+' and '-' use the first angle, '&' and '^' the second, the others the third. '<' and
        // '>' take the conjugate form and '/' does not, so '/' and '>' with the same number are
        // different turns.
        if (command == '+' || command == '-')
          Rotate(s, v, 0, 0, false);
        else if (command == '&' || command == '^')
          Rotate(s, 0, v, 0, false);
        else
          Rotate(s, 0, 0, v, command != '/');
        break;
      }
      case '$':
      case kDiameter:
      case '#':
      case 'm':
      case kForward: {
        const char command = *c;
        char* p = Argument(c, end);
        const float v = ReadValue(p);
        c = p;
        // 'm' counts in current lengths and kForward in plain units: with length 2, a value of 3
        // moves 6 or 3. Neither adds a part. For '#', NaN becomes -1 and the clamp keeps the
        // conversion within 32 bits.
        if (command == '$')
          s.length = v;
        else if (command == kDiameter)
          s.diameter = v;
        // Any number: past the species' materials it is the overflow entry.
        else if (command == '#')
          s.material = std::isnan(v) ? -1 : static_cast<std::int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
        else if (command == 'm')
          s.position = s.position + static_cast<double>(v) * s.length * s.heading;
        else
          s.position = s.position + static_cast<double>(v) * s.heading;
        break;
      }
      case '*': {
        char* p = Argument(c, end);
        const float v = ReadValue(p);
        c = p;
        // Steps from the closing bracket to the letter of the variable: in "*(0.5)l", from ")" to
        // "l".
        if (c + 1 < end) ++c;
        if (!SetVariable(s, *c, v, true)) CurrentUiContext().Beep();
        break;
      }
      case kSet: {
        char* p = Argument(c, end);
        if (p >= end) {
          c = p;
          break;
        }
        const char letter = *p;
        // Skips the letter and the one character after it, whatever that is, but not past the end.
        p = std::min(p + 2, const_cast<char*>(end));
        if (letter == 'p') {
          double xyz[3];
          for (int i = 0; i < 3; ++i) {
            xyz[i] = ReadValue(p);
            // Steps over one separator between numbers; after the third, p stays on the closing
            // character for the loop to skip.
            if (i < 2 && p < end) ++p;
          }
          s.position = {xyz[0], xyz[1], xyz[2]};
          c = p;
          break;
        }
        const float v = ReadValue(p);
        c = p;
        if (!SetVariable(s, letter, v, false)) CurrentUiContext().Beep();
        break;
      }
      case 'c':
      case 'f':
        AddSegment(build, s);
        break;
      case 'p':
        AddLeaf(build, s);
        break;
      case kLeafFlag:
        // Kept in build, not in the turtle state, so a ']' does not clear it and it holds for the
        // leaves that follow.
        build.leafOrientationFlag = true;
        break;
      // The same byte is a command here and a variable's letter after '*' or kSet.
      case kLift:
        s.heading.z += s.lift;
        FrameRuleA(s);
        break;
      case kDroop:
        s.heading.z -= s.droop;
        FrameRuleA(s);
        break;
      case kLevel:
        s.heading.z = 0;
        // A vertical heading has nothing left once z is dropped, so a random horizontal direction
        // is drawn. The factor is about 1 / 32767, which takes a draw of 32767 to roughly 0.5 and
        // a draw of 0 to -0.5.
        if (s.heading.x == 0 && s.heading.y == 0) {
          s.heading.x = KorRand() * 0.0000305185 - 0.5;
          s.heading.y = KorRand() * 0.0000305185 - 0.5;
        }
        FrameRuleA(s);
        break;
      case kFlatten:
        s.heading.z *= 1 - s.flattening;
        FrameRuleB(s);
        break;
      default:
        break;
    }
    // Text that ends inside an argument leaves c at end; stop before ++c steps beyond it.
    if (c >= end) break;
  }
  return s;
}

void SubdivideCurves(TPlant& plant, const CurveParameters& curve) {
  // The number of pieces is a straight line in a cylinder's squared radius that passes segments1
  // at half of curve.radius2. With segments 8 and 2 and radii 1 and 3, slope is 1.5 and base 5.75,
  // so a squared radius of 1 gives 7.25, cut to 7. Equal radii would divide by zero and give
  // segments1 throughout.
  const double slope = curve.radius2 == curve.radius1
                           ? 0.0
                           : (curve.segments1 - curve.segments2) * 0.5 / (curve.radius2 - curve.radius1);
  const double base = curve.segments1 - slope * 0.5 * curve.radius2;
  // Works from a copy, so pieces added below are not split again and neighbours are still seen
  // whole.
  std::vector<PlantCylinder> segments;
  {
    PlantLock lock(plant);
    if (!lock.Valid()) return;
    segments.assign(plant.cylinders, plant.cylinders + plant.cylinderCount);
  }
  std::vector<VECTEUR> ends(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i)
    ends[i] = Vec(segments[i].base) + static_cast<double>(segments[i].length) * Vec(segments[i].axis);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const PlantCylinder& segment = segments[i];
    const double wanted = std::floor(slope * segment.radius2 + base);
    // Written as a negation so that NaN is skipped too.
    if (!(wanted > 1)) continue;
    // Limited while still a double, since converting a huge value to int is undefined.
    const int n = static_cast<int>(std::min<double>(wanted, kMaxCurveSegments));
    const VECTEUR p0 = Vec(segment.base), axis = Vec(segment.axis);
    const VECTEUR p1 = ends[i];
    // A zero bend means that end has none, and the cylinder's own axis is used.
    const VECTEUR startNormal = segment.bottomBend == VECFLOAT{0, 0, 0} ? axis : Vec(segment.bottomBend);
    const VECTEUR endNormal = segment.topBend == VECFLOAT{0, 0, 0} ? axis : Vec(segment.topBend);
    double sum = 0;
    int joined = 0;
    for (std::size_t j = 0; j < segments.size(); ++j) {
      if (j == i) continue;
      // Cylinders ending within 0.01 of this base on each axis count as the ones it grows from.
      // The mean of their squared radii becomes the starting thickness.
      if (std::fabs(ends[j].x - p0.x) <= 0.01 && std::fabs(ends[j].y - p0.y) <= 0.01 &&
          std::fabs(ends[j].z - p0.z) <= 0.01) {
        sum += segments[j].radius2;
        ++joined;
      }
    }
    const double r0 = joined ? sum / joined : segment.radius2;
    const double d = Dot(endNormal, startNormal);
    // The sharper the bend, the longer the tangent: a factor of 1 for parallel ends, about 2.07 at
    // a right angle and about 3.14 for opposite ones.
    const double m = segment.length * ((1 - d) * 1.070796327 + 1);
    const VECTEUR c0 = p0, c1 = m * startNormal;
    const VECTEUR c3 = 2.0 * (c1 - p1 + p0) + m * endNormal;
    // c2 takes up the remainder, so that the four coefficients add up to p1 at t = 1.
    const VECTEUR c2 = p1 - p0 - c1 - c3;
    auto q = [&](double t) { return ((c3 * t + c2) * t + c1) * t + c0; };
    std::vector<PlantCylinder> parts(static_cast<std::size_t>(n));
    std::vector<VECTEUR> bases(static_cast<std::size_t>(n) + 1);
    // The two outer points are taken as they are, not from the cubic, so rounding opens no gap to
    // the neighbours.
    for (int k = 0; k <= n; ++k) bases[k] = k == 0 ? p0 : k == n ? p1 : q(static_cast<double>(k) / n);
    for (int k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / n;
      const VECTEUR span = bases[k + 1] - bases[k];
      PlantCylinder& part = parts[k];
      part = PlantCylinder{};
      part.material = segment.material;
      part.base = Float(bases[k]);
      part.axis = Float(Normalized(span));
      part.length = static_cast<float>(Length(span));
      // Tapers from the neighbours' squared radius towards the cylinder's own: with 4 pieces its
      // share is 0, 0.25, 0.5 and 0.75.
      part.radius2 = static_cast<float>((1 - t) * r0 + t * segment.radius2);
      // Each piece goes on where the one before it ended, so the bark runs through the joints.
      part.barkOffset = k == 0 ? segment.barkOffset : parts[k - 1].barkOffset + parts[k - 1].length;
    }
    {
      // The first piece takes the old cylinder's place, which keeps the indexes of the others
      // valid. The lock ends before AddCylinder is called for the rest.
      PlantLock lock(plant);
      if (!lock.Valid()) return;
      plant.cylinders[i] = parts[0];
    }
    for (int k = 1; k < n; ++k)
      if (!plant.AddCylinder(parts[k])) return;
  }
}

// Returns a plant the caller owns, or null when the text buffer cannot be allocated.
TPlant* BuildPlantOfSpecies(const PlantSpecies& species, TPaysage* scene) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPlantBufferSize]);
  if (!buffer) {
    MessageOutOfmemory();
    return nullptr;
  }
  // Leaves an empty string for the interpreter if GrowPlant writes nothing.
  buffer[0] = '\0';
  auto plant = std::make_unique<TPlant>(0);
  GrowPlant(static_cast<EPlantModel>(species.speciesNumber), buffer.get());
  TurtleBuild build;
  build.plant = plant.get();
  build.materialCount = species.materialPaths.size();
  build.leafAnchors = &species.leafAnchors;
  InterpretTurtleString(build, buffer.get(), species.initialState);
  buffer.reset();
  if (species.smoothAngle1 != 0) plant->Smooth(species.smoothAngle1);
  if (std::max(species.curveSegments1, species.curveSegments2) > 1)
    SubdivideCurves(*plant,
                    {species.curveSegments1, species.curveSegments2, species.curveRadius1, species.curveRadius2});
  // Runs after the split, so it also meets the pieces added there.
  if (species.smoothAngle2 != 0) plant->Smooth(species.smoothAngle2);
  plant->BuildBox();

  // Species material numbers to scene materials; the last entry the overflow's.
  std::vector<std::int32_t> table(species.materialPaths.size() + 1, 0);
  // PartMaterial has kept these numbers between 0 and the overflow entry, so they index the table
  // directly.
  for (const std::int32_t m : build.usedMaterials) {
    Texture material;
    if (static_cast<std::size_t>(m) >= species.materialPaths.size()) {
      ShowMessage("", "Plant material overflow...", kMbOk | kMbIconError);
    } else {
      // Read into a separate Texture, so a file that fails halfway leaves the default material in
      // use.
      Texture read;
      if (ReadKindFile(species.materialPaths[m],
                       [&](TDataStream& stream) { return ReadMaterialFile(read, stream, nullptr, nullptr); }))
        material = read;
      else
        ShowMessage("", "Unable to read plant material...", kMbOk | kMbIconError);
    }
    // A negative number from the scene is replaced by 0; without a scene the entry is 0 as well.
    table[m] = scene ? std::max(0, scene->FindOrAddMaterial(material)) : 0;
  }
  {
    PlantLock lock(*plant);
    if (lock.Valid()) {
      auto remap = [&](std::uint16_t& material) {
        material = static_cast<std::uint16_t>(table[std::min<std::size_t>(material, table.size() - 1)]);
      };
      for (std::uint32_t i = 0; i < plant->cylinderCount; ++i) remap(plant->cylinders[i].material);
      for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i) remap(plant->paraboloids[i].material);
      for (std::uint32_t i = 0; i < plant->sphereCount; ++i) remap(plant->spheres[i].material);
    }
  }
  // Taken after the renumbering, so it is already a scene number.
  plant->material = static_cast<std::uint16_t>(plant->HeadMaterial());
  plant->SetName(species.name.c_str());
  const std::string file = FilePart(species.speciesPath);
  plant->SetSpeciesFile(file.substr(0, TPlant::kSpeciesFileSize - 1).c_str());
  plant->reserved = 0;
  return plant.release();
}

extern "C" TPlant* BuildPlant(TPaysage* scene) {
  // Seeded before the file is picked, so that both the choice and the random headings vary with
  // the clock.
  KorSrand(static_cast<int>(Now()));
  PlantSpecies& species = Current();
  // A species read or defaulted here has its materials kept, so later calls reuse it until it is
  // reset or replaced.
  if (species.materialPaths.empty()) {
    std::string path;
    PickRandomFile(path, "Plants", "*.veg");
    const bool read =
        !path.empty() && ReadKindFile(path, [&](TDataStream& stream) { return ReadPlantSpecies(stream, path); });
    if (!read) {
      MessageBoxResArg(50102, path.c_str(), kMbOk | kMbIconError);
      // Falls back to a species with one material, anchored like the default in AddLeaf, so a
      // plant is built even without a readable file.
      species.speciesNumber = 4;
      std::string fallback = kDefaultMaterial;
      MakeAbsolutePath(fallback);
      species.materialPaths.assign(1, fallback);
      species.leafAnchors.assign(1, VECFLOAT{0, 0.5f, 0});
    }
    // species refers to the shared one, which ReadPlantSpecies has just replaced; its full path is
    // cut to the file name here.
    species.speciesPath = FilePart(path);
  }
  return BuildPlantOfSpecies(species, scene);
}
