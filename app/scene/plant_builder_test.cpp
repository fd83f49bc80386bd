// The plant builder: the stored turtle state, the interpreter over short
// strings against hand-worked states, the curve chains and leaf anchors
// against their closed forms, the random species file, and whole builds.
#include "app/scene/plant_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/species_file.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_clock.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"
#include "engine/test_support/geometry_test_support.h"
#include "runtime/kor_random.h"

namespace {

// Sine and cosine of 45 degrees. The lift case relies on it: heading (1, 0, 0) plus a lift of 1
// gives (1, 0, 1), which has unit length again as (s2, 0, s2).
constexpr double s2 = 0.70710678118654752;

// The turn angle of 90 makes a bare "+" equal "+(90)", and the length of 1 makes one c move one
// unit. The diameter and flattening differ from 1, so that scaling a value and setting it give
// different results. The frame keeps its default, the unit axes the expected rows start from.
TurtleState Start() {
  TurtleState s;
  s.heading = {0, 0, 1};
  s.length = 1;
  s.turnAngle = 90;
  s.diameter = 0.1f;
  s.leafCurvature = 1;
  s.leafBend = 1;
  s.lift = 1;
  s.droop = 1;
  s.flattening = 0.5f;
  return s;
}

void ExpectVector(const VECTEUR& got, const VECTEUR& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

VECTEUR Row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// The fields fill the whole array: six doubles at 0 to 47, eight floats at 48 to 79, the material
// at 80 and fifteen floats at 84 to 143. A field that moves or changes size breaks the stored form
// of existing species.
TEST(PlantBuilder, TurtleStateAtItsStoredOffsets) {
  std::array<std::uint8_t, kTurtleStateSize> bytes{};
  auto put = [&](std::size_t at, auto value) { std::memcpy(bytes.data() + at, &value, sizeof value); };
  // The chosen numbers have exact binary forms, so the comparisons below can ask for equality
  // instead of a tolerance.
  put(0, 0.25), put(8, -0.5), put(16, 0.75);
  put(24, 1.0), put(32, 2.0), put(40, 3.0);
  const float floats[] = {4, 5, 6, 7, 8, 9, 10, 11};
  for (int i = 0; i < 8; ++i) put(48 + 4 * i, floats[i]);
  put(80, std::int32_t{3});
  // The first nine go to the matrix row by row, so m[2][2] is number 8 and holds 28. Numbers 9 to
  // 14 are the angles, from rotation[0] = 29 to slant[2] = 34.
  for (int i = 0; i < 15; ++i) put(84 + 4 * i, static_cast<float>(20 + i));
  const TurtleState s = DecodeTurtleState(bytes);
  EXPECT_EQ(s.heading, (VECTEUR{0.25, -0.5, 0.75}));
  EXPECT_EQ(s.position, (VECTEUR{1, 2, 3}));
  const float got[] = {s.length, s.turnAngle, s.diameter, s.leafCurvature, s.leafBend, s.lift, s.droop, s.flattening};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], floats[i]) << i;
  EXPECT_EQ(s.material, 3);
  EXPECT_EQ(s.frame.m[0][0], 20);
  EXPECT_EQ(s.frame.m[2][2], 28);
  EXPECT_EQ(s.frame.rotation[0], 29);
  EXPECT_EQ(s.frame.slant[2], 34);
  // Encoding must give back the same 144 bytes. As the fields leave no gap, this also covers the
  // frame elements and angles not compared one by one above.
  EXPECT_EQ(EncodeTurtleState(s), bytes);
}

// The last row repeats the heading in each case, because a command that moves the heading must
// keep row 2 of the frame in step with it.
struct TurtleCase {
  const char* text;
  VECTEUR heading, position;
  VECTEUR rows[3];
  int segments, leaves;
};

TEST(PlantBuilder, InterpreterReachesTheHandWorkedStates) {
  const VECTEUR X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, O{0, 0, 0};
  const VECTEUR nX{-1, 0, 0}, nY{0, -1, 0}, nZ{0, 0, -1};
  // The heading after "&(45)" and a flattening of 0.5: (0.7071, 0, 0.3536) divided by its length
  // 0.7906. Flattening leaves the side axes alone, so row 0 of that case is no longer at a right
  // angle to the heading, unlike after the lift, droop and levelling cases.
  const VECTEUR h5{0.894427191, 0, 0.447213595};
  // The values of m and \xF1 are multiples of the length: "$(2)m(3)" moves 2 * 3 = 6. A closed
  // branch gives back the state from before it but keeps its segments, while text that ends inside
  // a branch answers the branch's own state. After "+(90)" a plain swap of rows would point the
  // heading down; p turns it up to Z, and \xA2 beforehand makes it point down. A leaf with zero
  // length, diameter, curvature or bend is not made and leaves the frame unswapped.
  const std::vector<TurtleCase> cases = {
      {"+", Y, O, {X, nZ, Y}, 0, 0},
      {"+(90)", Y, O, {X, nZ, Y}, 0, 0},
      {"-(90)", nY, O, {X, Z, nY}, 0, 0},
      {"&(90)", X, O, {nZ, Y, X}, 0, 0},
      {"^(90)", nX, O, {Z, Y, nX}, 0, 0},
      {"/(90)", Z, O, {nY, X, Z}, 0, 0},
      {"+(90)/(90)", Y, O, {Z, X, Y}, 0, 0},
      {"+(90)>(90)", X, O, {Z, nY, X}, 0, 0},
      {"+(90)<(90)", nX, O, {nZ, nY, nX}, 0, 0},
      {"$(2)c", Z, {0, 0, 2}, {X, Y, Z}, 1, 0},
      {"*2=l c", Z, {0, 0, 2}, {X, Y, Z}, 1, 0},
      {"m(3)", Z, {0, 0, 3}, {X, Y, Z}, 0, 0},
      {"$(2)m(3)", Z, {0, 0, 6}, {X, Y, Z}, 0, 0},
      {"\xF1(2.5)", Z, {0, 0, 2.5}, {X, Y, Z}, 0, 0},
      {"\xA7(p,1,2,3)", Z, {1, 2, 3}, {X, Y, Z}, 0, 0},
      {"\xA7(l,4)c", Z, {0, 0, 4}, {X, Y, Z}, 1, 0},
      {"&(90)\xE8", {s2, 0, s2}, O, {{s2, 0, -s2}, Y, {s2, 0, s2}}, 0, 0},
      {"&(90)\xE0", {s2, 0, -s2}, O, {{-s2, 0, -s2}, Y, {s2, 0, -s2}}, 0, 0},
      {"&(45)\xA4", X, O, {nZ, Y, X}, 0, 0},
      {"&(45)\xE9", h5, O, {{s2, 0, -s2}, Y, h5}, 0, 0},
      {"[+(90)c]c", Z, {0, 0, 1}, {X, Y, Z}, 2, 0},
      {"[+(90)c", Y, {0, 1, 0}, {X, nZ, Y}, 1, 0},
      {"]c", Z, O, {X, Y, Z}, 0, 0},
      {"f c", Z, {0, 0, 2}, {X, Y, Z}, 2, 0},
      // Leaves swap rows 1 and 2 and keep the swapped frame.
      {"p", Y, O, {X, Z, Y}, 0, 1},
      {"pp", Z, O, {X, Y, Z}, 0, 2},
      {"+(90)p", Z, O, {X, Y, Z}, 0, 1},
      {"\xA2+(90)p", nZ, O, {nX, Y, nZ}, 0, 1},
      {"\xA2-(90)p", nZ, O, {X, nY, nZ}, 0, 1},
      {"\xA7(w,0)p", Z, O, {X, Y, Z}, 0, 0},
      {"\xA7(\xAC,0)p", Z, O, {X, Y, Z}, 0, 0},
      {"\xA7(|,0)p", Z, O, {X, Y, Z}, 0, 0},
      {"\xA7(l,0)p", Z, O, {X, Y, Z}, 0, 0},
      {"*0=d p", Z, O, {X, Y, Z}, 0, 0},
      {"*0=\xAC p", Z, O, {X, Y, Z}, 0, 0},
  };
  for (const TurtleCase& c : cases) {
    SCOPED_TRACE(c.text);
    TPlant plant;
    TurtleBuild build;
    build.plant = &plant;
    build.materialCount = 1;
    // The interpreter writes into its text, so it gets a fresh writable copy and not the literal.
    std::string text = c.text;
    const TurtleState s = InterpretTurtleString(build, text.data(), Start());
    ExpectVector(s.heading, c.heading, "heading");
    ExpectVector(s.position, c.position, "position");
    for (int r = 0; r < 3; ++r) ExpectVector(Row(s.frame, r), c.rows[r], "frame row");
    EXPECT_EQ(plant.cylinderCount, static_cast<std::uint32_t>(c.segments));
    EXPECT_EQ(plant.paraboloidCount, static_cast<std::uint32_t>(c.leaves));
  }
}

TEST(PlantBuilder, InterpreterValuesMaterialsAndRandomTurns) {
  struct Case {
    const char* text;
    float length, turn, diameter, curvature, bend, lift, droop, flattening;
  };
  // Traced for the second row: d 0.1 * 2 = 0.2, r 90 * 3 = 270, \xE8 1 * 0.5 = 0.5, \xE9 0.5 * 4 =
  // 2. The letters of the two forms differ: w sets the curvature in the \xA7 form, but "*2=w"
  // leaves it at 1, since scaling knows the curvature as \xAC.
  const Case cases[] = {
      {"\xA3(0.3)", 1, 90, 0.3f, 1, 1, 1, 1, 0.5f},
      {"*2=d*3=r*0.5=\xE8*4=\xE9*2=|*3=\xAC", 1, 270, 0.2f, 3, 2, 0.5f, 1, 2},
      {"\xA7(d,0.4)\xA7(r,30)\xA7(f,2)\xA7(\xE0,3)\xA7(\xE8,4)\xA7(\xE9,5)\xA7(w,6)", 1, 30, 0.4f, 6, 2, 4, 3, 5},
      // Unknown letters change nothing.
      {"*2=q\xA7(q,3)*2=w", 1, 90, 0.1f, 1, 1, 1, 1, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TPlant plant;
    TurtleBuild build;
    build.plant = &plant;
    std::string text = c.text;
    const TurtleState s = InterpretTurtleString(build, text.data(), Start());
    const float got[] = {s.length, s.turnAngle, s.diameter, s.leafCurvature, s.leafBend, s.lift, s.droop, s.flattening};
    const float want[] = {c.length, c.turn, c.diameter, c.curvature, c.bend, c.lift, c.droop, c.flattening};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
  }

  // Material numbers past the species' two count as 2; the parts carry them.
  TPlant plant;
  // With two materials, 1.9 is cut to 1, and -1, 70000 and nan all become 2. The check has to come
  // before the number is stored in the part's 16 bits, where 70000 would wrap to 4464. The number
  // 2 is listed as used once, although three segments carry it.
  TurtleBuild build;
  build.plant = &plant;
  build.materialCount = 2;
  std::string text = "#(1.9)c#(-1)c#(70000)c#(0)c#(nan)c";
  InterpretTurtleString(build, text.data(), Start());
  EXPECT_EQ(build.usedMaterials, (std::vector<std::int32_t>{1, 2, 0}));
  PlantLock lock(plant);
  ASSERT_EQ(plant.cylinderCount, 5u);
  const std::uint16_t materials[] = {1, 2, 2, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plant.cylinders[i].material, materials[i]);

  // A range turns by one draw of the shared sequence, and the blank after it is skipped.
  KorSrand(77);
  // The factor turns a draw into a share of the range: a draw of 16384 gives about 0.5, a turn of
  // 10 degrees.
  const float angle = 20.0f * (static_cast<float>(KorRand()) * 0.0000305185f);
  // Seeding again makes the interpreter take the very draw computed above. A further draw inside
  // the interpreter before the turn would break the match.
  KorSrand(77);
  TPlant turned;
  TurtleBuild random;
  random.plant = &turned;
  // The value has two opening parentheses and one closing, and the c after the blank must still be
  // read as a command.
  std::string ranged = "+((0:20) c";
  const TurtleState s = InterpretTurtleString(random, ranged.data(), Start());
  ExpectVector(s.heading, {0, std::sin(angle * M_PI / 180), std::cos(angle * M_PI / 180)}, "heading");
  EXPECT_EQ(turned.cylinderCount, 1u);

  // Levelling a vertical heading draws its direction.
  KorSrand(5);
  // A vertical heading has no horizontal part to keep, so two draws choose one. The order matters:
  // the first draw is x and the second is y, each shifted to lie around zero before the pair is
  // scaled to unit length.
  const double x = KorRand() * 0.0000305185 - 0.5, y = KorRand() * 0.0000305185 - 0.5;
  KorSrand(5);
  std::string level = "\xA4";
  const TurtleState l = InterpretTurtleString(random, level.data(), Start());
  ExpectVector(l.heading, {x / std::hypot(x, y), y / std::hypot(x, y), 0}, "levelled");
}

// Each leaf's anchor point lies at the turtle position it was made at:
// a ray along the leaf's normal there hits the plant at that point.
TEST(PlantBuilder, LeavesHangFromTheirAnchors) {
  // One anchor per material, as shares of the leaf's u and v ranges. The first two lie off centre
  // in both directions, so swapped or mirrored coordinates would miss the target.
  const std::vector<VECFLOAT> anchors = {{0.3f, 0.6f, 0}, {0.8f, 0.1f, 0}, {0.5f, 0.5f, 0}};
  const char* strings[] = {"&(30)p",      "+(60)#(1)p",          "/(45)&(20)#(2)p",
                           "\xA2+(120)p", "\xA2/(30)-(50)#(1)p", "^(80)\xA7(w,3)\xA7(f,-2)p"};
  for (const char* string : strings) {
    SCOPED_TRACE(string);
    TPlant plant;
    TurtleBuild build;
    build.plant = &plant;
    build.materialCount = anchors.size();
    build.leafAnchors = &anchors;
    // The prefix moves the turtle to (1, 2, 3), the target of the ray below. Strings without a "#"
    // keep material 0 and so use the first anchor.
    std::string text = std::string("\xA7(p,1,2,3)") + string;
    InterpretTurtleString(build, text.data(), Start());
    ASSERT_EQ(plant.paraboloidCount, 1u);
    plant.BuildBox();
    PlantParaboloid leaf;
    {
      PlantLock lock(plant);
      // Copied out so that the lock ends with this block, before the ray is cast.
      leaf = plant.paraboloids[0];
    }
    const VECFLOAT anchor = anchors[leaf.material];
    // The anchor's share becomes a patch coordinate: with a range of -1 to 1, a share of 0.3 gives
    // -1 + 0.3 * 2 = -0.4.
    const double u = leaf.uMin + anchor.x * (leaf.uMax - leaf.uMin), v = leaf.vMin + anchor.y * (leaf.vMax - leaf.vMin);
    // The patch's normal at (u, v), turned like the patch.
    const VECTEUR local{-2 * leaf.a * u, -2 * leaf.b * v, 1};
    // The surface has the form z = a*u*u + b*v*v, whose normal is (-2au, -2bv, 1). The patch turns
    // about the z axis alone, so z passes through unchanged.
    const VECTEUR normal = Normalized({local.x * leaf.cosAngle - local.y * leaf.sinAngle,
                                       local.x * leaf.sinAngle + local.y * leaf.cosAngle, local.z});
    const VECTEUR target{1, 2, 3};
    // The ray starts 0.05 outside the surface and runs straight back along the normal. It should
    // meet the leaf after 0.05, which the plant reports as a t of about 0.04.
    Ray ray = MakeRay(target + 0.05 * normal, -1.0 * normal);
    double t = 200000;
    VECTEUR texturePoint, n;
    ASSERT_EQ(plant.FindNearestIntersection(&ray, nullptr, t, texturePoint, n), &plant);
    // A leaf reports its point in its picture's square, and plants their
    // distances 0.01 short of the surface: the hit is 0.01 past where t ends.
    const VECTEUR point = ray.origin + (t + 0.01) * ray.direction;
    // A steep leaf's patch lies far from its offset point, whose float
    // rounding then adds its share.
    const double tolerance = 1e-4 + 1e-7 * Length(target - VECTEUR{leaf.origin.x, leaf.origin.y, leaf.origin.z});
    EXPECT_NEAR(point.x, target.x, tolerance);
    EXPECT_NEAR(point.y, target.y, tolerance);
    EXPECT_NEAR(point.z, target.z, tolerance);
  }
}

TEST(PlantBuilder, CurveChainsRunFromBaseToTop) {
  // The count is slope * radius2 + base, cut to a whole number: 0.75 * 4 + 3.875 = 6.875 gives 6,
  // and 0.75 * 0.25 + 3.875 = 4.0625 gives 4.
  struct Case {
    const char* title;
    CurveParameters curve;
    std::vector<int> counts;  // sub-segments per segment, worked from the closed form
  };
  // Squared radii 4, 1 and 0.25 with segments 5 and 2, radii 1 and 3: slope
  // 0.75, base 3.875: n = 6, 4 and 4.
  const std::vector<Case> cases = {
      {"the usual curve", {5, 2, 1, 3}, {6, 4, 4}},
      {"equal radii: no slope", {7, 2, 2, 2}, {7, 7, 7}},
      {"unbounded counts stop at 64", {100000, 2, 2, 2}, {64, 64, 64}},
      {"a count of one keeps the segment", {1, 1, 1, 3}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TPlant plant;
    // Unit vectors, so with a length of 2 the joints lie at (0, 0, 2), (1.2, 0, 3.6) and (1.2,
    // 1.6, 4.8).
    const VECFLOAT axes[] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0.8f, 0.6f}};
    const float radii2[] = {4, 1, 0.25f};
    VECTEUR at{0, 0, 0};
    std::vector<std::pair<VECTEUR, VECTEUR>> spans;
    for (int i = 0; i < 3; ++i) {
      PlantCylinder part;
      part.base = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
      part.axis = axes[i];
      part.length = 2;
      part.radius2 = radii2[i];
      part.barkOffset = 0.5f * i;
      ASSERT_TRUE(plant.AddCylinder(part));
      const VECTEUR base{part.base.x, part.base.y, part.base.z};
      at = base + 2.0 * VECTEUR{axes[i].x, axes[i].y, axes[i].z};
      spans.push_back({base, at});
    }
    // The spans were recorded before this call, so the checks below also require that smoothing
    // leaves the ends of the segments where they were.
    plant.Smooth(180);
    SubdivideCurves(plant, c.curve);
    PlantLock lock(plant);
    // The first piece of a chain replaces its segment in place; the rest go behind the three
    // originals, chain after chain. For counts 6, 4 and 4 the chains own 0 and 3 to 7, 1 and 8 to
    // 10, and 2 and 11 to 13, 14 parts in total.
    std::uint32_t appended = 3;
    for (int i = 0; i < 3; ++i) {
      std::vector<PlantCylinder> chain = {plant.cylinders[i]};
      for (int k = 1; k < c.counts[i]; ++k) chain.push_back(plant.cylinders[appended++]);
      VECTEUR p{chain[0].base.x, chain[0].base.y, chain[0].base.z};
      ExpectVector(p, spans[i].first, "chain start");
      // Smoothing may have moved the segment's own offset; the chain starts there.
      float offset = chain[0].barkOffset;
      for (const PlantCylinder& part : chain) {
        const VECTEUR base{part.base.x, part.base.y, part.base.z};
        // The pieces must join without a gap, and the bark offset must grow by the length of the
        // piece before, so that the bark runs on over the joints. The allowance grows with the
        // distance from the origin, as float rounding does.
        EXPECT_LT(Length(base - p), 1e-5 * (1 + Length(p)));
        EXPECT_NEAR(part.barkOffset, offset, 1e-5);
        offset += part.length;
        p = base + static_cast<double>(part.length) * VECTEUR{part.axis.x, part.axis.y, part.axis.z};
      }
      EXPECT_LT(Length(p - spans[i].second), 1e-5 * (1 + Length(spans[i].second)));
    }
    EXPECT_EQ(plant.cylinderCount, appended);
  }
}

// A base folder holding Plants, undone afterwards.
class PlantFolder {
 public:
  // The old base folder is read before the body replaces it, so the destructor can put it back.
  PlantFolder() : saved_(GetCheminInEngine()) {
    SetCheminInEngine(folder_.Path());
    std::filesystem::create_directory(folder_.File("Plants"));
  }
  ~PlantFolder() {
    SetCheminInEngine(saved_);
    // Drops the species a test has read, since it is module state and would otherwise reach the
    // next test.
    InitPlantBuilder();
  }
  std::string File(const std::string& name) const { return folder_.File("Plants/" + name); }

 private:
  // Members are destroyed after the destructor's body, so the base folder already points elsewhere
  // when this folder goes.
  TempFolder folder_;
  std::string saved_;
};

TEST(PlantBuilder, RandomFileAmongTheMatchingNames) {
  PlantFolder folder;
  // Filled beforehand to show that a failed pick empties the result.
  std::string result = "x";
  EXPECT_FALSE(PickRandomFile(result, "Plants", "*.veg"));
  EXPECT_EQ(result, "");
  // "b.VEG" matches because case is ignored; "veg" does not, as the pattern asks for a dot.
  for (const char* name : {"b.VEG", "A.veg", "c.txt", "d.veg", "veg"})
    ASSERT_TRUE(WriteFileBytes(folder.File(name), {1}));
  const char* sorted[] = {"A.veg", "b.VEG", "d.veg"};
  for (const int seed : {1, 2, 3, 4, 5, 6}) {
    KorSrand(seed);
    // Drawn in a statement of its own because C++ does not fix which operand of a sum is evaluated
    // first. Draws of 1 and then 2 give 32770, whose remainder by 3 is 1, so "b.VEG".
    const long high = KorRand();
    const long pick = (high * 32768 + KorRand()) % 3;
    KorSrand(seed);
    ASSERT_TRUE(PickRandomFile(result, "Plants", "*.veg"));
    EXPECT_EQ(result, folder.File(sorted[pick]));
  }
}

Species TwoMaterialSpecies(int number) {
  Species species;
  species.speciesNumber = number;
  // The file holds paths relative to the program folder; reading turns them into absolute ones.
  species.materials = {{"Plants\\bark.mat", {0, 0.5f, 0}}, {"Plants\\leaf.mat", {0.2f, 0.4f, 0}}};
  species.smoothAngle1 = 30;
  TurtleState start;
  // The default heading is the zero vector, which gives no direction to grow in.
  start.heading = {0, 0, 1};
  species.turtleState = EncodeTurtleState(start);
  return species;
}

bool WriteSpecies(const std::string& path, const Species& species, const std::string& name) {
  TDib24 preview(100, 100);
  return SaveKindFile(path, [&](TDataStream& stream) {
           return WriteSpeciesFile(species, stream, preview, nullptr, &name);
         }) == SaveResult::kSaved;
}

bool WriteMaterial(const std::string& path, const std::string& name) {
  Texture material;
  material.SetName(name.c_str());
  return SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(material, stream, nullptr); }) ==
         SaveResult::kSaved;
}

TEST(PlantBuilder, ReadSpeciesBecomesCurrentOnlyWhenWhole) {
  PlantFolder folder;
  ASSERT_TRUE(WriteSpecies(folder.File("pine.veg"), TwoMaterialSpecies(7), "Pine"));
  const std::string path = folder.File("pine.veg");
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadPlantSpecies(s, path); }));
  const PlantSpecies& current = CurrentPlantSpecies();
  EXPECT_EQ(current.speciesNumber, 7);
  EXPECT_EQ(current.name, "Pine");
  EXPECT_EQ(current.speciesPath, path);
  ASSERT_EQ(current.materialPaths.size(), 2u);
  std::string bark = "Plants\\bark.mat";
  MakeAbsolutePath(bark);
  EXPECT_EQ(current.materialPaths[0], bark);
  EXPECT_FLOAT_EQ(current.leafAnchors[1].x, 0.2f);
  EXPECT_FLOAT_EQ(current.smoothAngle1, 30);

  // A damaged file leaves the species read before it whole.
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  bytes.resize(bytes.size() - 10);
  ASSERT_TRUE(WriteFileBytes(folder.File("cut.veg"), bytes));
  const std::string cut = folder.File("cut.veg");
  EXPECT_FALSE(ReadKindFile(cut, [&](TDataStream& s) { return ReadPlantSpecies(s, cut); }));
  EXPECT_EQ(CurrentPlantSpecies().speciesNumber, 7);
  // Both files hold species 7, so it is the path that tells which one is current. The count of two
  // shows that the failed read neither added paths nor cleared them.
  EXPECT_EQ(CurrentPlantSpecies().speciesPath, path);
  EXPECT_EQ(CurrentPlantSpecies().materialPaths.size(), 2u);
}

TEST(PlantBuilder, BuildsTheCurrentSpeciesWithItsMaterials) {
  PlantFolder folder;
  ASSERT_TRUE(WriteMaterial(folder.File("bark.mat"), "Bark"));
  // The species names this file in lower case, so it is found only if the lookup ignores case.
  ASSERT_TRUE(WriteMaterial(folder.File("LEAF.MAT"), "Leaf"));
  ASSERT_TRUE(WriteSpecies(folder.File("plum.veg"), TwoMaterialSpecies(4), "Plum"));
  const std::string path = folder.File("plum.veg");
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadPlantSpecies(s, path); }));
  // BuildPlant seeds from the clock, so the two builds below can match only while both get the
  // same time.
  TestClock clock;
  RecordingUi messages;
  TPaysage scene;
  const int had = scene.materials->Count();
  std::unique_ptr<TPlant> first(BuildPlant(&scene));
  std::unique_ptr<TPlant> second(BuildPlant(&scene));
  ASSERT_NE(first, nullptr);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(messages.Boxes().empty()) << messages.Boxes().front().text;
  EXPECT_GT(first->cylinderCount, 0u);
  EXPECT_STREQ(first->name, "Plum");
  EXPECT_STREQ(first->speciesFile, "plum.veg");
  // The same clock, the same plant; its materials were found the second time.
  EXPECT_EQ(first->cylinderCount, second->cylinderCount);
  EXPECT_EQ(first->paraboloidCount, second->paraboloidCount);
  EXPECT_GT(scene.materials->Count(), had);
  PlantLock lock(*first);
  // The plant takes its own material from its first segment. By now the parts hold indices into
  // the scene's materials, no longer the species' numbers.
  EXPECT_EQ(first->material, first->cylinders[0].material);
  for (std::uint32_t i = 0; i < first->cylinderCount; ++i)
    EXPECT_LT(first->cylinders[i].material, scene.materials->Count());
}

TEST(PlantBuilder, WithoutSpeciesFilesGrowsSpeciesFourAndSaysSo) {
  PlantFolder folder;
  ASSERT_TRUE(WriteMaterial(folder.File("plum trunk.mat"), "Plum trunk"));
  // With no species current and no species file in the folder, the random pick finds nothing and
  // the build has to fall back.
  InitPlantBuilder();
  RecordingUi messages;
  TPaysage scene;
  std::unique_ptr<TPlant> plant(BuildPlant(&scene));
  ASSERT_NE(plant, nullptr);
  // A single box also shows that the fallback material was read without complaint. The clock is
  // not fixed here, so the checks below must hold for any seed.
  ASSERT_EQ(messages.Boxes().size(), 1u);
  EXPECT_EQ(messages.Boxes()[0].text, "Unable to read file . Please remove it from the directory.");
  EXPECT_EQ(CurrentPlantSpecies().speciesNumber, 4);
  EXPECT_GT(plant->cylinderCount, 0u);
  // The fallback material opened although its file's name is in another case.
}

}  // namespace

namespace {

// Species 4 makes its leaves of material 1: without a second path they are
// the overflow entry's; an unreadable path keeps the default material.
TEST(PlantBuilder, MaterialsMissingOrUnreadableTakeTheDefault) {
  PlantFolder folder;
  ASSERT_TRUE(WriteMaterial(folder.File("bark.mat"), "Bark"));
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {{folder.File("bark.mat")}, {"Plant material overflow..."}},
      {{folder.File("bark.mat"), folder.File("none.mat")}, {"Unable to read plant material..."}},
      {{folder.File("none.mat"), folder.File("bark.mat")}, {"Unable to read plant material..."}},
  };
  for (const Case& c : cases) {
    PlantSpecies species;
    species.speciesNumber = 4;
    species.materialPaths = c.paths;
    species.leafAnchors.assign(c.paths.size(), VECFLOAT{0.5f, 0.1f, 0});
    species.initialState.heading = {0, 0, 1};
    // The leaf command makes nothing at a curvature of 0, and this test needs leaves.
    species.initialState.leafCurvature = 1.5f;
    RecordingUi messages;
    TPaysage scene;
    // BuildPlantOfSpecies goes on with the shared sequence as it stands, so the seed is set here
    // to grow the same plant in each case.
    KorSrand(3);
    std::unique_ptr<TPlant> plant(BuildPlantOfSpecies(species, &scene));
    ASSERT_NE(plant, nullptr);
    // One message per material is expected, however many leaves use it.
    EXPECT_EQ(messages.Texts(), c.messages);
    // Without leaves the loop below would pass having checked nothing.
    ASSERT_GT(plant->paraboloidCount, 0u);
    // Every part names a scene material.
    PlantLock lock(*plant);
    for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i)
      EXPECT_LT(plant->paraboloids[i].material, scene.materials->Count());
  }
}

}  // namespace
