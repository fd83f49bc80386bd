/*
 * Checks the stored form of meshes, plants and cameras by way of whole records. Most tests build a
 * small object, write it, look at sizes and single fields at offsets worked out by hand, then read
 * it back and compare. Others damage one field of a good record, or cut the record short, and
 * expect the read to fail. The offsets are spelled out here on purpose of the layout and not taken
 * from the codec, so a change of the format has to be made in both places.
 */
#include "app/scene/type_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/scene/object_records.h"
#include "app/test_support/record_bytes.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"

namespace {

using namespace record_bytes;

// Flat record tail after the type part: the transform and the common part.
constexpr std::size_t kTransformAndCommon = 60 + 32;
// The counts sit at bytes 4, 8, 12, 16 and 20: vertices, lines, triangles, four-sided faces, grid
// resolution. The settings therefore start at byte 24.
constexpr std::size_t kMeshHead = 4 + 20;  // type id and the five counts
// Smooth flag, smoothing cosine, double-sided flag, two boxes, two vectors and two floats: 166
// bytes.
constexpr std::size_t kMeshSettings = 1 + 4 + 1 + 52 + 52 + 24 + 24 + 8;

// A mesh of v vertices on a line and t triangles reaching the last vertex.
std::unique_ptr<TMesh> LineMesh(std::uint32_t v, std::uint32_t t, bool smooth) {
  // Triangle i has corners i, v-1-i and (i x 7919) mod v. For five vertices, triangle 0 is (0, 4,
  // 0) and triangle 1 is (1, 3, 4). It needs t no larger than v, or the second corner turns
  // negative.
  auto mesh = std::make_unique<TMesh>(0);
  mesh->SetSmooth(smooth);
  // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a function
  // that returns one.
  EXPECT_TRUE(mesh->AllocateSections(v, t, t, 0));
  MeshLock s(*mesh);
  for (std::uint32_t i = 0; i < v; ++i) {
    // Spreads the vertices so that a misplaced one shows: number 65535 lies at (60, 675, 0).
    s->vertices[i] = {static_cast<float>(i % 97), static_cast<float>(i / 97), static_cast<float>(i % 5)};
    if (smooth) s->normals[i] = {0, 0, 1};
  }
  for (std::uint32_t i = 0; i < t; ++i) {
    Face3& f = s->faces3[i];
    f.vertexA = static_cast<std::int32_t>(i);
    f.vertexB = static_cast<std::int32_t>(v - 1 - i);
    f.vertexC = static_cast<std::int32_t>((i * 7919) % v);
    // Flags run through 0 to 7 and the axis through 0 to 2, the ranges the reader accepts.
    f.smoothed = static_cast<std::uint8_t>(i % 8);
    f.normal = {0, 0, 1};
    f.material = static_cast<std::uint16_t>(i + 3);
    f.projection = static_cast<std::int32_t>(i % 3);
    s->lines[i] = {static_cast<std::int32_t>(i), static_cast<std::int32_t>(v - 1 - i)};
  }
  return mesh;
}

// As the importers leave it: split, its box built.
std::unique_ptr<TMesh> PreparedLineMesh(std::uint32_t v, std::uint32_t t, bool smooth) {
  std::unique_ptr<TMesh> mesh = LineMesh(v, t, smooth);
  mesh->SplitIntoBlocs();
  return mesh;
}

// The cases lie on both sides of the switch to 32-bit numbers, with and without normals. Four
// vertices without normals give 24 + 166 + 48 + 12 + 87 + 92 = 429 bytes.
TEST(MeshRecords, VertexNumbersWidenFrom65536VerticesAndComeBackWhole) {
  const struct {
    std::uint32_t vertices;
    bool smooth;
    std::size_t line, triangle;
  } cases[] = {{4, false, 4, 29}, {4, true, 4, 29}, {65535, false, 4, 29}, {65536, false, 8, 31}, {65536, true, 8, 31}};
  for (const auto& c : cases) {
    const std::uint32_t t = 3;
    std::unique_ptr<TMesh> mesh = PreparedLineMesh(c.vertices, t, c.smooth);
    const Bytes bytes = Record(mesh.get(), true);
    const std::size_t vertexBytes = std::size_t{c.vertices} * 12 * (c.smooth ? 2 : 1);
    ASSERT_EQ(bytes.size(), kMeshHead + kMeshSettings + vertexBytes + t * c.line + t * c.triangle + kTransformAndCommon)
        << c.vertices;
    EXPECT_EQ(U32At(bytes, 4), c.vertices);
    EXPECT_EQ(U32At(bytes, 16), 0u);  // no quadrilaterals
    EXPECT_EQ(U32At(bytes, 20), 0u);  // no grid
    EXPECT_EQ(bytes[24], c.smooth ? 1 : 0);
    // Triangle 0 has the last vertex as its second corner, the number that needs the most bits. It
    // lies at byte 6 of a narrow triangle, after the scratch word and one 16-bit corner, and at
    // byte 4 of a wide one.
    const std::size_t faces = kMeshHead + kMeshSettings + vertexBytes + t * c.line;
    if (c.triangle == 29) {
      EXPECT_EQ(U32At(bytes, faces), 0u);  // scratch word
      EXPECT_EQ(U16At(bytes, faces + 6), static_cast<std::uint16_t>(c.vertices - 1));
    } else {
      EXPECT_EQ(U32At(bytes, faces + 4), c.vertices - 1);
    }
    std::unique_ptr<BasicObject> back;
    // Starts at -1 so that the 0 expected below must have been set by ReadRecord.
    std::int64_t left = -1;
    ASSERT_TRUE(ReadRecord(bytes, back, true, nullptr, &left)) << c.vertices;
    EXPECT_EQ(left, 0);
    auto* m = static_cast<TMesh*>(back.get());
    EXPECT_GT(m->BlocCount(), 0u);  // stored without a grid, split on reading
    {
      // The scope ends both locks before Record below has to lock the mesh for writing.
      MeshLock a(*mesh), b(*m);
      for (std::uint32_t i = 0; i < t; ++i) {
        EXPECT_EQ(b->faces3[i].vertexA, a->faces3[i].vertexA);
        EXPECT_EQ(b->faces3[i].vertexB, a->faces3[i].vertexB);
        EXPECT_EQ(b->faces3[i].vertexC, a->faces3[i].vertexC);
        EXPECT_EQ(b->faces3[i].material, a->faces3[i].material);
        EXPECT_EQ(b->faces3[i].smoothed, a->faces3[i].smoothed);
      }
      EXPECT_EQ(b->vertices[c.vertices - 1].y, a->vertices[c.vertices - 1].y);
    }
    // Writing the mesh again must give the same bytes, which also covers the fields not compared
    // one by one, such as boxes, lines and normals.
    EXPECT_EQ(Record(m, true), bytes);
  }
}

// Uses one square and one triangle, so the halves of the square can be told from a face that was
// three-sided to begin with.
TEST(MeshRecords, FourSidedFacesGoAsTwoTrianglesAndTheMeshStaysAsItWas) {
  TMesh mesh(0);
  // The square lies in the plane z = 0 with side 2 and material 6. The triangle lies in x = 0 with
  // material 2, so a mix-up shows in both axis and material.
  ASSERT_TRUE(mesh.AddFace4({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, 6));
  ASSERT_TRUE(mesh.AddFace3(VECFLOAT{0, 0, 0}, VECFLOAT{0, 0, 3}, VECFLOAT{0, 3, 0}, 2));
  const std::uint32_t lines = mesh.lineCount;
  ASSERT_EQ(mesh.face4Count, 1u);
  const Bytes bytes = Record(&mesh, true);
  // Writing splits the square in the output alone; the mesh in memory still has one face of each
  // kind.
  EXPECT_EQ(mesh.face4Count, 1u);
  EXPECT_EQ(mesh.face3Count, 1u);
  // One triangle plus two halves make 3, and the count of four-sided faces after it is 0.
  EXPECT_EQ(U32At(bytes, 12), 3u);
  EXPECT_EQ(U32At(bytes, 16), 0u);
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(bytes, back, true));
  auto* m = static_cast<TMesh*>(back.get());
  ASSERT_EQ(m->face3Count, 3u);
  EXPECT_EQ(m->face4Count, 0u);
  // The cut adds no line along the diagonal.
  EXPECT_EQ(m->lineCount, lines);
  MeshLock s(*m);
  // (A, B, C) and (A, C, D) of the square, its material, flat normals up.
  const Face3& first = s->faces3[1];
  // Index 0 belongs to the mesh's own triangle, which is written first; the halves follow at 1 and
  // 2.
  const Face3& second = s->faces3[2];
  // The halves share the diagonal: the same first corner, and the third corner of one is the
  // second of the other.
  EXPECT_EQ(first.vertexA, second.vertexA);
  EXPECT_EQ(first.vertexC, second.vertexB);
  EXPECT_EQ(first.material, 6);
  EXPECT_EQ(second.material, 6);
  EXPECT_EQ(first.smoothed, 0);
  // The absolute value leaves open which way round the corners run, as either order gives a normal
  // along z.
  EXPECT_FLOAT_EQ(std::fabs(first.normal.z), 1.0f);
  EXPECT_EQ(first.projection, ProjectXY);
  EXPECT_EQ(second.projection, ProjectXY);
  // Every corner of the square is used by the two triangles.
  std::vector<VECFLOAT> corners;
  for (const Face3* f : {&first, &second})
    for (std::int32_t v : {f->vertexA, f->vertexB, f->vertexC}) corners.push_back(s->vertices[v]);
  float area = 0;
  // Half the cross product in x and y gives 2 for each half, 4 together, the area of the square. A
  // half with a repeated corner would add 0.
  for (int k = 0; k < 2; ++k) {
    const VECFLOAT a = corners[3 * k], b = corners[3 * k + 1], c = corners[3 * k + 2];
    area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  EXPECT_FLOAT_EQ(area, 4.0f);
}

// Each case changes one field and must make the whole read fail, leaving no object behind.
TEST(MeshRecords, DamagedPartsAreRefused) {
  std::unique_ptr<TMesh> mesh = PreparedLineMesh(5, 2, false);
  const Bytes good = Record(mesh.get(), true);
  // With five vertices the lines start at 24 + 166 + 60 = 250 and, after two lines of 4 bytes, the
  // triangles at 258.
  const std::size_t lines = kMeshHead + kMeshSettings + 5 * 12;
  const std::size_t faces = lines + 2 * 4;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Five vertices make 5 the first number out of range. The double-sided flag is at 24 + 1 + 4 =
  // 29. Within a narrow triangle the corners start at 4, the flags are at 10 and the axis at 4 + 6
  // + 1 + 12 + 2 = 25. Grid resolution 1000 is itself allowed, but its blocks would need
  // 8000000000 bytes.
  const Case cases[] = {
      {"negative vertex count", [](Bytes& b) { Put32(b, 4, 0xffffffff); }},
      {"vertex count past the data", [](Bytes& b) { Put32(b, 4, 0x10000000); }},
      {"line count past the data", [](Bytes& b) { Put32(b, 8, 0x7fffffff); }},
      {"triangle count past the data", [](Bytes& b) { Put32(b, 12, 1000000); }},
      {"a quadrilateral", [](Bytes& b) { Put32(b, 16, 1); }},
      {"a grid past the data", [](Bytes& b) { Put32(b, 20, 1000); }},
      {"smooth 2", [](Bytes& b) { b[24] = 2; }},
      {"double-sided 2", [](Bytes& b) { b[29] = 2; }},
      {"line to vertex 5", [=](Bytes& b) { b[lines] = 5; }},
      {"corner at vertex 5", [=](Bytes& b) { b[faces + 4] = 5; }},
      {"axis 3", [=](Bytes& b) { Put32(b, faces + 25, 3); }},
      {"corner flags 8", [=](Bytes& b) { b[faces + 10] = 8; }},
  };
  for (const Case& c : cases) {
    // A new copy each time, so the damages do not add up.
    Bytes bad = good;
    c.damage(bad);
    std::unique_ptr<BasicObject> back;
    EXPECT_FALSE(ReadRecord(bad, back, true)) << c.what;
    EXPECT_EQ(back, nullptr) << c.what;
  }
  // Cuts the record at every seventh length from 0 up, always short of the full size, so the end
  // falls in the head, the settings, the data and the tail.
  for (std::size_t length = 0; length < good.size(); length += 7) {
    std::unique_ptr<BasicObject> back;
    EXPECT_FALSE(ReadRecord(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)), back, true));
  }
}

// WriteMeshPart stores resolution 0, so a record with a grid has to be put together by hand.
TEST(MeshRecords, AStoredGridIsCheckedThenRebuilt) {
  std::unique_ptr<TMesh> mesh = PreparedLineMesh(5, 2, false);
  const Bytes good = Record(mesh.get(), true);
  // A 1 x 1 x 1 grid listing triangles 1 and 0, and an empty second list.
  auto withGrid = [&](std::uint32_t number) {
    // Keeps the head, sets the resolution to 1 and puts 16 bytes before the settings: count 2,
    // triangle 1, the given number, count 0.
    Bytes b(good.begin(), good.begin() + kMeshHead);
    Put32(b, 20, 1);
    for (std::uint32_t v : {2u, 1u, number, 0u}) {
      b.resize(b.size() + 4);
      Put32(b, b.size() - 4, v);
    }
    b.insert(b.end(), good.begin() + kMeshHead, good.end());
    return b;
  };
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(withGrid(0), back, true));
  EXPECT_GT(static_cast<TMesh*>(back.get())->BlocCount(), 0u);
  // The grid does not come back: written again, the mesh gives the record without one.
  EXPECT_EQ(Record(back.get(), true), good);
  // The mesh has two triangles, so number 2 is the first one refused.
  EXPECT_FALSE(ReadRecord(withGrid(2), back, true));
}

// Builds two cylinders, two leaves and a sphere, with a different material for each kind. The
// leaves surround the limit of 1e-10: one has coefficients 0 and -1e-12, below it in magnitude,
// the other 0.5 and -2e-10, above it.
std::unique_ptr<TPlant> SmallPlant() {
  auto plant = std::make_unique<TPlant>(0);
  PlantCylinder c;
  c.material = 4;
  c.base = {1, 2, 3};
  c.axis = {0, 0, 1};
  c.radius2 = 0.25f;
  c.length = 2;
  PlantParaboloid leaf;
  leaf.material = 5;
  leaf.a = 0;
  leaf.b = -1e-12f;
  leaf.uMax = leaf.vMax = 1;
  PlantParaboloid bent = leaf;
  bent.a = 0.5f;
  bent.b = -2e-10f;
  PlantSphere s;
  s.material = 6;
  s.radius = 0.5f;
  EXPECT_TRUE(plant->AddCylinder(c));
  EXPECT_TRUE(plant->AddCylinder(c));
  EXPECT_TRUE(plant->AddParaboloid(leaf));
  EXPECT_TRUE(plant->AddParaboloid(bent));
  EXPECT_TRUE(plant->AddSphere(s));
  plant->BuildBox();
  plant->SetSpeciesFile("Plants\\oak.veg");
  return plant;
}

// Follows the coefficients both ways: writing stores them as they are, and reading raises the ones
// that are too small.
TEST(PlantRecords, PartsKeepTheirStoredSizesAndFlatLeavesAreLifted) {
  std::unique_ptr<TPlant> plant = SmallPlant();
  const Bytes bytes = Record(plant.get(), true);
  // Type id, three counts with the grid resolution, and the box: the parts start at byte 72, as
  // this plant has no grid.
  const std::size_t parts = 4 + 16 + 52;
  // A cylinder takes 66 bytes, a leaf 50 and a sphere 22. The leaves thus start at 132 from parts,
  // the sphere at 232 and the reserved float at 254, with the name 4 bytes after it.
  ASSERT_EQ(bytes.size(), parts + 2 * 66 + 2 * 50 + 22 + 4 + 50 + kTransformAndCommon);
  EXPECT_EQ(U32At(bytes, 4), 2u);
  EXPECT_EQ(U32At(bytes, 8), 2u);
  EXPECT_EQ(U32At(bytes, 12), 1u);
  EXPECT_EQ(U16At(bytes, parts + 4), 4);            // cylinder material at its byte 4
  EXPECT_EQ(U16At(bytes, parts + 132 + 4), 5);      // leaf
  EXPECT_EQ(U16At(bytes, parts + 232 + 4), 6);      // sphere
  EXPECT_EQ(F32At(bytes, parts + 132 + 6), 0.0f);   // written as held
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[parts + 254 + 4]), "Plants\\oak.veg");
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(bytes, back, true));
  auto* p = static_cast<TPlant*>(back.get());
  PlantLock lock(*p);
  ASSERT_TRUE(lock.Valid());
  // |a| or |b| below 1e-10 reads as 1e-10; others stay.
  const float expected[2][2] = {{1e-10f, 1e-10f}, {0.5f, -2e-10f}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p->paraboloids[i].a, expected[i][0]) << i;
    EXPECT_EQ(p->paraboloids[i].b, expected[i][1]) << i;
  }
  EXPECT_EQ(p->cylinders[1].base.z, 3.0f);
  EXPECT_EQ(p->spheres[0].radius, 0.5f);
  EXPECT_STREQ(p->speciesFile, "Plants\\oak.veg");
}

// Unlike a mesh grid, a plant's grid is kept, so its lists are compared after reading.
TEST(PlantRecords, AGridTravelsAndDamageIsRefused) {
  std::unique_ptr<TPlant> plant = SmallPlant();
  plant->gridSize = 1;
  plant->grid.resize(1);
  // The middle list stays empty, so the cell is stored as sizes 2, 0, 1 followed by 1, 0 and 0.
  plant->grid[0].lists[0] = {1, 0};
  plant->grid[0].lists[2] = {0};
  const Bytes good = Record(plant.get(), true);
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(good, back, true));
  auto* p = static_cast<TPlant*>(back.get());
  ASSERT_EQ(p->grid.size(), 1u);
  EXPECT_EQ(p->grid[0].lists[0], (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(p->grid[0].lists[2], (std::vector<std::uint32_t>{0}));
  // The cell starts after the type id and the four counts. Its sizes take 12 bytes, so the first
  // cylinder number is at cell + 12 and the sphere number, after two cylinders, at cell + 20.
  const std::size_t cell = 4 + 16;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Part numbers are damaged to the first value past their own kind: 2 for two cylinders, 1 for
  // one sphere. The name is the last field of the plant part, 50 bytes that end 92 before the end
  // of the record.
  const Case cases[] = {
      {"negative count", [](Bytes& b) { Put32(b, 4, 0xfffffffe); }},
      {"counts past the data", [](Bytes& b) { Put32(b, 12, 0x1000000); }},
      {"huge grid", [](Bytes& b) { Put32(b, 16, 1000); }},
      {"cylinder 2 of 2", [=](Bytes& b) { Put32(b, cell + 12, 2); }},
      {"sphere 1 of 1", [=](Bytes& b) { Put32(b, cell + 20, 1); }},
      {"species name without its end", [](Bytes& b) { std::memset(&b[b.size() - 92 - 50], 'x', 50); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    EXPECT_FALSE(ReadRecord(bad, back, true)) << c.what;
    // back still holds the good plant when the first case starts, so this also shows that a failed
    // read clears it.
    EXPECT_EQ(back, nullptr);
  }
}

// The camera part's byte count: the lens, then from version 25 the vehicle
// settings and five lists of (count, keys, mode), the position list with its
// rate, its table when it has two keys or more, and its ease flag.
std::size_t CameraPartSize(int version, int positions, int tableLength, int otherKeys) {
  // Three positions with a table of 32 and one key in the other lists give 44 + 657 + 76 + 60 =
  // 837 bytes.
  if (version != 25) return 16;
  return 16 + 28 + (4 + 172 * positions + 4 + 4 * tableLength + 1 + 4) + (4 + 68 * otherKeys + 4) +
         3 * (4 + 12 * otherKeys + 4);
}

// An early version takes 16 bytes however many keys the path has. In version 25 a path with one
// key has no table, and with more keys the table's length follows the time of the last one:
// trunc(3.7 x 15) + 2 = 57.
TEST(CameraRecords, PartSizesFollowVersionKeysAndTable) {
  const struct {
    int version;
    std::vector<float> times;
    int tableLength;
  } cases[] = {
      {20, {0}, 0},
      {20, {0, 1, 2}, 0},
      {25, {0}, 0},
      {25, {0, 1, 2}, 32},  // trunc(2.0 x 15) + 2
      {25, {0, 0.5f, 1.1f, 3.7f}, 57},
  };
  for (const auto& c : cases) {
    TCamera camera;
    for (std::size_t i = 0; i < c.times.size(); ++i)
      camera.positionKeys.SetValue(c.times[i], TPositionFrame(VECTEUR{10.0 * i, 3, 1}));
    const Bytes bytes = Record(&camera, true, nullptr, c.version);
    // The lists other than the positions are not touched here and count with the one key a new
    // camera has.
    EXPECT_EQ(bytes.size(), 4 + CameraPartSize(c.version, static_cast<int>(c.times.size()), c.tableLength, 1) + 24 +
                                kTransformAndCommon)
        << c.version << " " << c.times.size();
    if (c.version == 25 && c.tableLength) {
      // Type id, lens and settings, the key count, the keys and the rate come before the table, so
      // the rate is the word just ahead of it.
      const std::size_t table = 4 + 44 + 4 + 172 * c.times.size() + 4;
      EXPECT_EQ(U32At(bytes, table - 4), 15u);
      const FrameTable& held = *camera.positionKeys.GetFrameTable();
      ASSERT_EQ(static_cast<int>(held.size()), c.tableLength);
      for (int i = 0; i < c.tableLength; ++i) EXPECT_EQ(F32At(bytes, table + 4 * static_cast<std::size_t>(i)), held[i]);
    }
  }
}

// Runs with keepLevel off and on, because the flag is stored as a float and must come back as the
// same truth value.
TEST(CameraRecords, Version25ComesBackWithEveryFieldAndKey) {
  for (bool keep : {false, true}) {
    TCamera camera;
    camera.SetVehicleType(nullptr, TCamera::Motorbike);  // sets its own keepLevel
    // Set after the vehicle, which would otherwise overwrite it.
    camera.keepLevel = keep;
    camera.focal = 31;
    camera.blur = 0.5f;
    camera.focus = 250;
    camera.rollSensitivity = 0.3f;
    camera.liftAngle = 12;
    camera.keepHeight = true;
    camera.heightAboveGround = 40;
    camera.SetObjectAtTime(nullptr, 0, true);  // the lens is keyed: records hold time 0
    camera.positionKeys.SetValue(1, TPositionFrame(VECTEUR{5, 6, 7}));
    camera.positionKeys.SetValue(2, TPositionFrame(VECTEUR{50, -6, 7}));
    camera.focalKeys.SetValue(1.5f, TFloatFrame(40));
    camera.focusKeys.SetRepeatMode(kRepeatPendular);
    const Bytes full = Record(&camera, false);
    EXPECT_EQ(F32At(full, 4), keep ? 1.0f : 0.0f);
    // Within the part the vehicle follows the lens (16), three floats (12), four flags (4), the
    // height (4) and the mode (4), hence offset 40.
    EXPECT_EQ(U32At(full, 4 + 40), static_cast<std::uint32_t>(TCamera::Motorbike));
    std::unique_ptr<BasicObject> back;
    ASSERT_TRUE(ReadRecord(full, back, false));
    auto* c = static_cast<TCamera*>(back.get());
    EXPECT_EQ(c->keepLevel, keep);
    EXPECT_EQ(c->vehicle, TCamera::Motorbike);
    EXPECT_EQ(c->focal, 31.0f);
    EXPECT_EQ(c->heightAboveGround, 40.0f);
    // The key at time 0 plus those at 1 and 2. The focal list below likewise has time 0 and 1.5.
    EXPECT_EQ(c->positionKeys.GetKeyCount(), 3);
    EXPECT_EQ(c->focalKeys.GetKeyCount(), 2);
    EXPECT_EQ(c->focusKeys.GetRepeatMode(), kRepeatPendular);
    ASSERT_TRUE(c->positionKeys.GetFrameTable());
    EXPECT_EQ(*c->positionKeys.GetFrameTable(), *camera.positionKeys.GetFrameTable());
    // Beyond equal contents, the key must refer to the very table the list holds; the stored key
    // has just a zero in that place.
    EXPECT_EQ(c->positionKeys.Keys()[2].value.frameTable, c->positionKeys.GetFrameTable());
    EXPECT_EQ(Record(c, false), full);
  }
}

// The camera stands at time 2 when it is written, so the record's state at time 0 must not be
// taken from, or left in, the live object.
TEST(CameraRecords, WritingStoresTimeZeroAndLeavesTheCameraAsItWas) {
  TCamera camera;
  camera.positionKeys.SetValue(2, TPositionFrame(VECTEUR{100, 0, 0}));
  camera.GetObjectAtTime(nullptr, 2);
  camera.SetVehicleType(nullptr, TCamera::Speedboat);
  const VECTEUR before = camera.center;
  const Bytes full = Record(&camera, false);
  EXPECT_EQ(camera.center, before);
  EXPECT_EQ(camera.vehicle, TCamera::Speedboat);
  // The reference point is the path at time 0.
  const std::size_t point = full.size() - 13;
  // The first two floats of the point must be 0; the pose at time 2 would give 100 for the first.
  EXPECT_EQ(F32At(full, point), 0.0f);
  EXPECT_EQ(F32At(full, point + 4), 0.0f);
}

// A version 20 part holds no keys, so place and orientation must come from the rest of the record
// and be keyed at time 0 on reading.
TEST(CameraRecords, AVersion20CameraKeepsItsPlaceAndOrientation) {
  TCamera camera;
  camera.SelectOrientationMode(nullptr, TCamera::FreeOrientation);
  camera.Rotate(20, 0, 35, nullptr, true);
  camera.MoveTo(12, -40, 8, nullptr);
  camera.focal = 22;
  camera.SetObjectAtTime(nullptr, 0, true);
  const Bytes full = Record(&camera, false, nullptr, 20);
  std::unique_ptr<BasicObject> back;
  // The version is given on both sides, as the length of the camera part depends on it.
  ASSERT_TRUE(ReadRecord(full, back, false, nullptr, nullptr, 20));
  auto* c = static_cast<TCamera*>(back.get());
  // Puts the camera back to its keys at time 0. Had the default keys stayed in place, the position
  // and matrix compared below would be lost here.
  c->GetObjectAtTime(nullptr, 0);
  EXPECT_EQ(c->center, camera.center);
  EXPECT_EQ(c->normal, camera.normal);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c->forward.m[i][j], camera.forward.m[i][j]) << i << j;
  EXPECT_EQ(c->focal, 22.0f);
  EXPECT_EQ(c->positionKeys.GetKeyCount(), 1);
}

// Each case breaks one rule of the version 25 layout; the loop after them cuts the record short.
TEST(CameraRecords, DamagedKeyListsAreRefused) {
  TCamera camera;
  camera.positionKeys.SetValue(1, TPositionFrame(VECTEUR{5, 6, 7}));
  camera.positionKeys.SetValue(2, TPositionFrame(VECTEUR{9, 6, 7}));
  const Bytes good = Record(&camera, true);
  // The path has three keys, at 0, 1 and 2, so the rate is at 48 + 4 + 516 = 568. Next come a
  // table of 32 floats, the ease flag and the repeat mode.
  const std::size_t settings = 4 + 16, keys = 4 + 44, rate = keys + 4 + 3 * 172;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The mode is at 12 + 4 + 4 = 20 within the settings and the vehicle 4 bytes later. Setting the
  // second key's time to 3 makes the third, at 2, the one refused.
  const Case cases[] = {
      {"orientation mode 3", [=](Bytes& b) { Put32(b, settings + 20, 3); }},
      {"vehicle 8", [=](Bytes& b) { Put32(b, settings + 24, 8); }},
      {"vehicle -1", [=](Bytes& b) { Put32(b, settings + 24, 0xffffffff); }},
      {"key count past the data", [=](Bytes& b) { Put32(b, keys, 1000000); }},
      {"key count negative", [=](Bytes& b) { Put32(b, keys, 0x80000000); }},
      {"times not ascending", [=](Bytes& b) { PutF32(b, keys + 4 + 172, 3.0f); }},
      {"time beyond a day", [=](Bytes& b) { PutF32(b, keys + 4 + 2 * 172, 90000.0f); }},
      {"time not a number", [=](Bytes& b) { PutF32(b, keys + 4 + 2 * 172, std::nanf("")); }},
      {"rate 0", [=](Bytes& b) { Put32(b, rate, 0); }},
      {"rate 1001", [=](Bytes& b) { Put32(b, rate, 1001); }},
      {"rate 16: the table is one short", [=](Bytes& b) { Put32(b, rate, 16); }},
      {"ease 2", [=](Bytes& b) { b[rate + 4 + 4 * 32] = 2; }},
      {"cycle mode 3", [=](Bytes& b) { Put32(b, rate + 4 + 4 * 32 + 1, 3); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    std::unique_ptr<BasicObject> back;
    EXPECT_FALSE(ReadRecord(bad, back, true)) << c.what;
    EXPECT_EQ(back, nullptr) << c.what;
  }
  // Tries each length short of the full record, so the cut also falls inside every count, key and
  // mode.
  for (std::size_t length = 0; length < good.size(); ++length) {
    std::unique_ptr<BasicObject> back;
    EXPECT_FALSE(ReadRecord(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)), back, true))
        << length;
  }
}

}  // namespace
