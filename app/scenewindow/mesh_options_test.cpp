/*
 * Checks the angle text conversions and ApplyMeshOptions on a small roof mesh whose two faces
 * share a ridge. A marker normal planted in the first face tells whether a rebuild really took
 * place, independently of the reported outcome. The block size shows whether the normal section
 * was added or dropped. The last test looks at the rebuilt vertex normals and the smoothing bits
 * themselves.
 */
#include "app/scenewindow/mesh_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/test_support/recording_ui.h"
#include "engine/geometry/mesh.h"
#include "engine/test_support/mesh_test_support.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292522222223;

// Computes in double and rounds to float at the end, as SmoothingCosineOf does, so the tests can
// compare cosines exactly.
float CosineOf(double degrees) { return static_cast<float>(std::cos(degrees * kRadiansPerDegree)); }
VECTEUR RoofOf(const VECFLOAT& v) { return {v.x, v.y, v.z}; }

// The cross product of two unit vectors is as long as the sine of the angle between them, so
// opposite directions pass too. Zero vectors are turned down before they would be normalised.
bool RoofParallel(const VECTEUR& a, const VECTEUR& b) {
  return Length(a) > 0 && Length(b) > 0 && Length(Cross(Normalized(a), Normalized(b))) < 1e-5;
}

// A ridge along x at height 4 and two slopes of 30 degrees: the face normals
// are 60 degrees apart. Vertices 0 and 1 are the ridge's, shared.
void MakeRoof(TMesh& mesh) {
  // Going 3 out from the ridge and 3 * tan 30 = 1.732 down makes a slope of 30 degrees, so the
  // outer vertices lie at height 2.268.
  const float w = 3, drop = static_cast<float>(3 * std::tan(30 * kRadiansPerDegree));
  FillMesh(mesh, {{0, 0, 4}, {10, 0, 4}, {5, -w, 4 - drop}, {5, w, 4 - drop}}, {{0, 1, 2}, {1, 0, 3}});
  PrepareForTracing(mesh);
  mesh.PrepareNormals();
}

// A face normal no preparation would give: it survives only when nothing
// was rebuilt.
constexpr VECFLOAT kSentinel{7, 7, 7};
void MarkFaceNormal(TMesh& mesh) {
  // The lock ends with the function; one still held would make a later smoothing switch fail.
  MeshLock s(mesh);
  s->faces3[0].normal = kSentinel;
}
bool SentinelKept(TMesh& mesh) {
  MeshLock s(mesh);
  return s->faces3[0].normal == kSentinel;
}

// What the dialog would hand over when the user changed nothing.
MeshOptionsEdit Untouched(const TMesh& mesh) {
  MeshOptionsEdit edit;
  edit.smooth = mesh.smooth != 0;
  edit.doubleSided = mesh.doubleSided != 0;
  edit.shownAngleText = edit.angleText = SmoothingAngleText(mesh.smoothingCosine);
  return edit;
}

TEST(MeshOptions, TheAngleFieldShowsWholeDegreesAndReadsHeldTo0To180) {
  EXPECT_EQ(SmoothingAngleText(TMesh().smoothingCosine), "45\xB0");
  const struct {
    float cosine;
    const char* text;
  } shown[] = {{1, "0\xB0"}, {0, "90\xB0"}, {-1, "180\xB0"}, {CosineOf(30.4), "30\xB0"}, {1.5f, "0\xB0"}};
  // 30.4 degrees rounds to 30, and the cosine 1.5 is held to 1 and so shows 0 degrees instead of a
  // failed acos.
  for (const auto& c : shown) EXPECT_EQ(SmoothingAngleText(c.cosine), c.text) << c.cosine;

  const struct {
    std::string text;
    double degrees;
  } read[] = {
      {"45\xB0", 45}, {"200", 180}, {"-5", 0}, {"abc", 0}, {"12.5", 12.5}, {" 60", 60},
      // Only 19 characters are read: the number after them is not seen.
      {"                   45", 0},
  };
  // "200" is held to 180 and "-5" to 0, while the last text has 19 blanks before its number and
  // therefore reads as 0.
  for (const auto& c : read) EXPECT_EQ(SmoothingCosineOf(c.text), CosineOf(static_cast<float>(c.degrees))) << c.text;
}

TEST(MeshOptions, OkChangesOnlyWhatWasTouchedAndRebuildsOnlyForNewNormals) {
  struct Case {
    const char* name;
    bool startSmooth;
    void (*edit)(MeshOptionsEdit&);
    // The roof has 4 vertices, so 1 stands for 48 more bytes and -1 for 48 fewer.
    long blockChangePerVertex;  // in 12-byte steps
    bool rebuilt;
  } cases[] = {
      {"nothing", true, [](MeshOptionsEdit&) {}, 0, false},
      {"smoothing off", true, [](MeshOptionsEdit& e) { e.smooth = false; }, -1, false},
      {"smoothing on", false, [](MeshOptionsEdit& e) { e.smooth = true; }, 1, true},
      {"the angle alone", true, [](MeshOptionsEdit& e) { e.angleText = "60"; }, 0, true},
      {"double-sided alone", true, [](MeshOptionsEdit& e) { e.doubleSided = !e.doubleSided; }, 0, false},
      {"the same angle retyped", true, [](MeshOptionsEdit& e) { e.angleText = "45"; }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMesh mesh;
    MakeRoof(mesh);
    // The start state must be set before the marker and the size are taken, or the preparation
    // itself would count as a change.
    ASSERT_TRUE(mesh.SetSmooth(c.startSmooth));
    MarkFaceNormal(mesh);
    const std::size_t before = mesh.block.Size();
    MeshOptionsEdit edit = Untouched(mesh);
    c.edit(edit);
    const MeshOptionsOutcome outcome = ApplyMeshOptions(mesh, edit);
    EXPECT_FALSE(outcome.smoothingRefused);
    EXPECT_EQ(outcome.rebuilt, c.rebuilt);
    // The marker must be gone exactly when a rebuild is reported, so the flag cannot differ from
    // what happened to the mesh.
    EXPECT_EQ(!SentinelKept(mesh), c.rebuilt);
    EXPECT_EQ(static_cast<long>(mesh.block.Size()) - static_cast<long>(before),
              c.blockChangePerVertex * static_cast<long>(sizeof(VECFLOAT) * mesh.vertexCount));
    EXPECT_EQ(mesh.block.Size(), mesh.GetBlockSize());
    EXPECT_EQ(mesh.smooth != 0, edit.smooth);
    EXPECT_EQ(mesh.doubleSided != 0, edit.doubleSided);
  }
}

TEST(MeshOptions, AnAngleTypedOrGivenByAFileIsKeptAsTheFieldLeavesIt) {
  TMesh mesh;
  MakeRoof(mesh);
  // Not a whole number of degrees: the field shows 33, OK keeps the cosine.
  mesh.smoothingCosine = CosineOf(33.3);
  // The field's text equals the shown text here, so the cosine of 33.3 degrees is never replaced
  // by that of 33.
  MeshOptionsEdit edit = Untouched(mesh);
  EXPECT_EQ(edit.angleText, "33\xB0");
  EXPECT_FALSE(ApplyMeshOptions(mesh, edit).rebuilt);
  EXPECT_EQ(mesh.smoothingCosine, CosineOf(33.3));

  // Differs from the shown "33\xB0", so it is read, held to 180 degrees and stored as a cosine of
  // -1.
  edit.angleText = "200";
  EXPECT_TRUE(ApplyMeshOptions(mesh, edit).rebuilt);
  EXPECT_EQ(mesh.smoothingCosine, CosineOf(180));
  EXPECT_EQ(SmoothingAngleText(mesh.smoothingCosine), "180\xB0");
}

TEST(MeshOptions, SmoothingThatCannotSwitchLeavesFlagAndBlockAndTheRestApplies) {
  TMesh mesh;
  MakeRoof(mesh);
  const std::size_t before = mesh.block.Size();
  MeshOptionsEdit edit = Untouched(mesh);
  edit.smooth = false;
  edit.doubleSided = false;
  // The new angle shows that a refused switch does not stop the later steps of the edit.
  edit.angleText = "80";
  RecordingUi ui;
  {
    // While this lock lives SetSmooth cannot resize the block and refuses.
    MeshLock held(mesh);  // another user of the block
    const MeshOptionsOutcome outcome = ApplyMeshOptions(mesh, edit);
    EXPECT_TRUE(outcome.smoothingRefused);
  }
  EXPECT_EQ(mesh.smooth, 1);
  EXPECT_EQ(mesh.block.Size(), before);
  EXPECT_EQ(mesh.doubleSided, 0);
  EXPECT_EQ(mesh.smoothingCosine, CosineOf(80));
}

TEST(MeshOptions, TheRoofSmoothsAcrossItsRidgeOnlyWhenTheAngleAllowsSixtyDegrees) {
  // One angle on either side of the 60 degrees between the faces; both differ from the 45 the
  // field shows, so both rebuild.
  for (const char* angle : {"50", "70"}) {
    SCOPED_TRACE(angle);
    TMesh mesh;
    MakeRoof(mesh);
    MeshOptionsEdit edit = Untouched(mesh);
    edit.angleText = angle;
    ASSERT_TRUE(ApplyMeshOptions(mesh, edit).rebuilt);
    MeshLock s(mesh);
    const Face3 a = s->faces3[0], b = s->faces3[1];
    const bool across = std::string(angle) == "70";
    for (int v : {0, 1}) {
      SCOPED_TRACE(v);
      for (const Face3& f : {a, b}) {
        // A ridge vertex sits at different corners of the two faces: vertex 0 is the first corner
        // of one and the second of the other. The bit is therefore looked up by corner, bit 0 for
        // vertexA up to bit 2 for vertexC.
        const int corners[3] = {f.vertexA, f.vertexB, f.vertexC};
        for (int i = 0; i < 3; ++i)
          if (corners[i] == v) {
            EXPECT_EQ(((f.smoothed >> i) & 1) != 0, across);
          }
      }
      if (across) {
        // The sum of two unit normals points midway between them; the length of the stored normal
        // is not compared.
        EXPECT_TRUE(RoofParallel(RoofOf(s->normals[v]), RoofOf(a.normal) + RoofOf(b.normal)));
      }
    }
    // The face normals themselves are 60 degrees apart.
    EXPECT_NEAR(Dot(RoofOf(a.normal), RoofOf(b.normal)), 0.5, 1e-5);
  }
}

}  // namespace
