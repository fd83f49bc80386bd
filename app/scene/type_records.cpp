/*
 * Turns meshes, plants and cameras into the bytes of their records and back. Nothing in the bytes
 * names a field, so the order of calls in a writer is the format, and its reader must follow it
 * step by step. Readers take blocks from the stream, compare counts with the bytes left before
 * making room for them, and give up at the first value found out of range. Mesh and plant arrays
 * are reached under a lock, which a reader takes after setting the counts and allocating. Camera
 * key lists share templates that get the value's layout as a callback.
 */
#include "app/scene/type_records.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/scene/record_parts.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Narrow: scratch word 4, corners 3 x 2, flags 1, normal 12, material 2, axis 4 = 29. Wide:
// corners 3 x 4 and no scratch word, then the same 19 bytes = 31. WriteTriangle must keep to these
// sums, since ReadMeshPart sizes its read from them.
constexpr std::size_t kNarrowTriangle = 29, kWideTriangle = 31;
// The mesh fields between the counts (and grid) and the vertex data.
constexpr std::size_t kMeshSettings = 1 + 4 + 1 + kStoredBoxSize * 2 + 24 * 2 + 4 * 2;

VECTEUR Corner(const VECFLOAT* v, std::int32_t i) { return {v[i].x, v[i].y, v[i].z}; }

// A triangle cut from a four-sided face: its own unit normal and the axis of
// the normal's largest component, as prepared faces have them.
void TriangleNormal(const VECFLOAT* v, std::int32_t a, std::int32_t b, std::int32_t c, VECFLOAT& normal,
                    std::int32_t& axis) {
  // For corners (0,0,0), (2,0,0), (2,2,0) this gives (0,0,4): the z component wins, so the axis is
  // ProjectXY and the unit normal (0,0,1).
  const VECTEUR n = Cross(Corner(v, b) - Corner(v, a), Corner(v, c) - Corner(v, a));
  axis = ProjectYZ;
  // Both comparisons are strict, so a tie keeps the earlier choice: x before y, and either of them
  // before z.
  if (std::fabs(n.y) > std::fabs(n.x)) axis = ProjectXZ;
  if (std::fabs(n.z) > std::max(std::fabs(n.x), std::fabs(n.y))) axis = ProjectXY;
  const double length = Length(n);
  // A triangle without area has a zero cross product. It keeps the zero normal, with ProjectYZ
  // from above, instead of dividing by zero.
  const VECTEUR u = length == 0 ? n : n * (1 / length);
  normal = {static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z)};
}

// Writes one triangle record. The corner width is not marked in the record itself: the reader
// derives it from the vertex count, so wide must come from the same test there and here.
void WriteTriangle(ByteWriter& w, bool wide, std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t flags,
                   const VECFLOAT& normal, std::uint16_t material, std::int32_t axis) {
  if (wide) {
    w.I32(a);
    w.I32(b);
    w.I32(c);
  } else {
    w.I32(0);  // the triangle's scratch word
    w.U16(static_cast<std::uint16_t>(a));
    w.U16(static_cast<std::uint16_t>(b));
    w.U16(static_cast<std::uint16_t>(c));
  }
  w.U8(flags);
  Write(w, normal);
  w.U16(material);
  w.I32(axis);
}

// The sign is tested before the cast, as -1 would otherwise turn into a huge unsigned number.
// ReadMeshPart also uses this for the triangle numbers in a stored grid.
bool ValidVertex(std::int32_t i, std::uint32_t count) { return i >= 0 && static_cast<std::uint32_t>(i) < count; }

}  // namespace

// Runs its checks before the first byte goes out, so a false result leaves w untouched. The mesh
// itself keeps its four-sided faces; they are split just in the output.
bool WriteMeshPart(ByteWriter& w, TMesh& mesh) {
  MeshLock lock(mesh);
  const MeshSections& s = *lock;
  if (!s.valid) return false;
  // Summed in 64 bits because doubling a large face4Count could wrap 32. The limits below exist
  // because counts are stored signed and ReadMeshPart refuses negative ones.
  const std::uint64_t triangles = std::uint64_t{mesh.face3Count} + 2 * std::uint64_t{mesh.face4Count};
  if (triangles > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
      mesh.vertexCount > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
      mesh.lineCount > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return false;
  const bool smooth = mesh.smooth != 0;
  // With 65535 vertices the highest number is 65534 and goes in 16 bits; from 65536 vertices on,
  // lines and triangles both switch to 32 bits.
  const bool wide = mesh.vertexCount >= kWideMeshVertices;
  // The five counts come first, as ReadMeshPart needs them to work out the size of what follows.
  w.I32(static_cast<std::int32_t>(mesh.vertexCount));
  w.I32(static_cast<std::int32_t>(mesh.lineCount));
  w.I32(static_cast<std::int32_t>(triangles));
  w.I32(0);  // no four-sided face records: they go as triangles
  w.I32(0);  // no grid: the reader splits the mesh again
  w.U8(smooth ? 1 : 0);
  w.F32(mesh.smoothingCosine);
  w.U8(mesh.doubleSided);
  WriteStoredBox(w, mesh.vertexBox);
  WriteStoredBox(w, mesh.box);
  Write(w, mesh.auxVectorA);
  Write(w, mesh.auxVectorB);
  w.F32(mesh.auxValueA);
  w.F32(mesh.auxValueB);
  for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) Write(w, s.vertices[i]);
  // The normals are a section of their own after the vertices, present just for a smooth mesh. The
  // smooth byte above tells the reader whether to expect them.
  if (smooth)
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) Write(w, s.normals[i]);
  for (std::uint32_t i = 0; i < mesh.lineCount; ++i) {
    if (wide) {
      w.I32(s.lines[i].first);
      w.I32(s.lines[i].second);
    } else {
      w.U16(static_cast<std::uint16_t>(s.lines[i].first));
      w.U16(static_cast<std::uint16_t>(s.lines[i].second));
    }
  }
  // Three-sided faces go first and so keep their index when read back; the halves of four-sided
  // faces follow in pairs.
  for (std::uint32_t i = 0; i < mesh.face3Count; ++i) {
    const Face3& f = s.faces3[i];
    WriteTriangle(w, wide, f.vertexA, f.vertexB, f.vertexC, f.smoothed, f.normal, f.material, f.projection);
  }
  // Each face is cut along the diagonal A-C. The halves get separate normals because four corners
  // need not lie in one plane, and corner flags 0 because no corner is marked as smoothed.
  for (std::uint32_t i = 0; i < mesh.face4Count; ++i) {
    const Face4& f = s.faces4[i];
    VECFLOAT normal;
    std::int32_t axis;
    TriangleNormal(s.vertices, f.vertexA, f.vertexB, f.vertexC, normal, axis);
    WriteTriangle(w, wide, f.vertexA, f.vertexB, f.vertexC, 0, normal, f.material, axis);
    TriangleNormal(s.vertices, f.vertexA, f.vertexC, f.vertexD, normal, axis);
    WriteTriangle(w, wide, f.vertexA, f.vertexC, f.vertexD, 0, normal, f.material, axis);
  }
  return true;
}

// Reads in the order WriteMeshPart writes: counts, optional grid, settings, vertex data,
// triangles. The mesh is owned by a unique_ptr from its creation, so an early return frees it.
std::unique_ptr<TMesh> ReadMeshPart(TDataStream& stream) {
  Bytes bytes;
  if (!TakeBytes(stream, 20, bytes)) return nullptr;
  ByteReader counts(bytes);
  const std::int32_t v = counts.I32(), l = counts.I32(), t = counts.I32(), q = counts.I32(), n = counts.I32();
  // A resolution of 1290 gives 2146689000 blocks, still below 2^31, while 1291 would pass it.
  // Four-sided face records are refused because the code below has no layout for them.
  if (v < 0 || l < 0 || t < 0 || q != 0 || n < 0 || n > 1290) return nullptr;
  // A grid read from a file is checked and dropped: the mesh builds its own.
  const std::uint64_t blocks = static_cast<std::uint64_t>(n) * n * n;
  // A block takes at least 8 bytes, the counts of its two lists, so a resolution the stream cannot
  // hold is refused before the loop starts.
  if (!CountFits(stream, blocks, 8)) return nullptr;
  for (std::uint64_t b = 0; b < blocks; ++b) {
    for (int list = 0; list < 2; ++list) {
      if (!TakeBytes(stream, 4, bytes)) return nullptr;
      const std::int32_t count = ByteReader(bytes).I32();
      // The count is compared with the bytes left before it sizes the buffer, so a damaged count
      // cannot ask for gigabytes.
      if (count < 0 || !CountFits(stream, static_cast<std::uint64_t>(count), 4) ||
          !TakeBytes(stream, 4 * static_cast<std::size_t>(count), bytes))
        return nullptr;
      ByteReader numbers(bytes);
      for (std::int32_t i = 0; i < count; ++i)
        if (!ValidVertex(numbers.I32(), static_cast<std::uint32_t>(t))) return nullptr;
    }
  }
  if (!TakeBytes(stream, kMeshSettings, bytes)) return nullptr;
  ByteReader r(bytes);
  auto mesh = std::make_unique<TMesh>(0);
  const std::uint8_t smooth = r.U8();
  mesh->smoothingCosine = r.F32();
  const std::uint8_t doubleSided = r.U8();
  // Besides being a flag, smooth is a factor in vertexBytes below, where 1 + smooth must be 1 or
  // 2.
  if (smooth > 1 || doubleSided > 1) return nullptr;
  mesh->smooth = smooth;
  mesh->doubleSided = doubleSided;
  ReadStoredBox(r, mesh->vertexBox);
  ReadStoredBox(r, mesh->box);
  Read(r, mesh->auxVectorA);
  Read(r, mesh->auxVectorB);
  mesh->auxValueA = r.F32();
  mesh->auxValueB = r.F32();

  // Has to match the test in WriteMeshPart, as the file does not store the width.
  const bool wide = static_cast<std::uint32_t>(v) >= kWideMeshVertices;
  const std::uint64_t vertexBytes = std::uint64_t{static_cast<std::uint32_t>(v)} * 12 * (1 + smooth);
  const std::uint64_t lineBytes = std::uint64_t{static_cast<std::uint32_t>(l)} * (wide ? 8 : 4);
  const std::uint64_t triangleBytes = std::uint64_t{static_cast<std::uint32_t>(t)} * (wide ? kWideTriangle : kNarrowTriangle);
  // The three sections are checked together before AllocateSections, so memory is reserved for
  // counts the stream can really fill.
  if (!CountFits(stream, 1, vertexBytes + lineBytes + triangleBytes)) return nullptr;
  if (!mesh->AllocateSections(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(l),
                              static_cast<std::uint32_t>(t), 0))
    return nullptr;
  // The inner scope ends the lock's life before SplitIntoBlocs works on the mesh. Failures inside
  // it are gathered in ok instead of returning at once.
  bool ok = true;
  {
    MeshLock lock(*mesh);
    const MeshSections& s = *lock;
    ok = s.valid && TakeBytes(stream, static_cast<std::size_t>(vertexBytes + lineBytes), bytes);
    if (ok) {
      ByteReader data(bytes);
      for (std::int32_t i = 0; i < v; ++i) Read(data, s.vertices[i]);
      if (smooth)
        for (std::int32_t i = 0; i < v; ++i) Read(data, s.normals[i]);
      for (std::int32_t i = 0; i < l && ok; ++i) {
        Ligne& line = s.lines[i];
        // U16 widens without a sign, so vertex 65534 stays 65534 and does not turn negative.
        line.first = wide ? data.I32() : data.U16();
        line.second = wide ? data.I32() : data.U16();
        ok = ValidVertex(line.first, static_cast<std::uint32_t>(v)) && ValidVertex(line.second, static_cast<std::uint32_t>(v));
      }
    }
    // Reuses the buffer of the vertex data, whose reader has gone out of scope. If an earlier step
    // failed, nothing more is taken from the stream.
    ok = ok && TakeBytes(stream, static_cast<std::size_t>(triangleBytes), bytes);
    if (ok) {
      ByteReader data(bytes);
      for (std::int32_t i = 0; i < t && ok; ++i) {
        Face3& f = s.faces3[i];
        if (wide) {
          f.vertexA = data.I32();
          f.vertexB = data.I32();
          f.vertexC = data.I32();
        } else {
          data.I32();  // scratch word: meaningless once read
          f.vertexA = data.U16();
          f.vertexB = data.U16();
          f.vertexC = data.U16();
        }
        f.smoothed = data.U8();
        Read(data, f.normal);
        f.material = data.U16();
        f.projection = data.I32();
        const auto count = static_cast<std::uint32_t>(v);
        // The corners index the vertex array, the flags may combine the three corner bits, and the
        // axis must be one of the three projections. The first triangle that breaks a rule ends
        // the loop.
        ok = ValidVertex(f.vertexA, count) && ValidVertex(f.vertexB, count) && ValidVertex(f.vertexC, count) &&
             f.smoothed <= (kSmoothA | kSmoothB | kSmoothC) && f.projection >= ProjectYZ && f.projection <= ProjectXY;
      }
    }
  }
  if (!ok) return nullptr;
  // Needed because no grid was kept from the file. It runs last, when vertices and triangles are
  // in place.
  mesh->SplitIntoBlocs();
  return mesh;
}

// Writes three part counts, the grid resolution, the cells, the box, the parts, then the reserved
// value and the species name. ReadPlantPart expects just this order.
bool WritePlantPart(ByteWriter& w, TPlant& plant) {
  PlantLock lock(plant);
  if (!lock.Valid()) return false;
  w.I32(static_cast<std::int32_t>(plant.cylinderCount));
  w.I32(static_cast<std::int32_t>(plant.paraboloidCount));
  w.I32(static_cast<std::int32_t>(plant.sphereCount));
  const std::int32_t n = plant.gridSize;
  // A grid whose cell count does not match its resolution is left out and stored as resolution 0,
  // since the reader works out the number of cells as n x n x n.
  const bool grid = n > 0 && plant.grid.size() == static_cast<std::size_t>(n) * n * n;
  w.I32(grid ? n : 0);
  if (grid) {
    for (const PlantGridCell& cell : plant.grid) {
      // The three sizes of a cell precede its three lists, which lets the reader take them as one
      // block of 12 bytes.
      for (const auto& list : cell.lists) w.I32(static_cast<std::int32_t>(list.size()));
      for (const auto& list : cell.lists)
        for (std::uint32_t part : list) w.U32(part);
    }
  }
  WriteStoredBox(w, plant.box);
  for (std::uint32_t i = 0; i < plant.cylinderCount; ++i) plant.cylinders[i].Write(w);
  for (std::uint32_t i = 0; i < plant.paraboloidCount; ++i) plant.paraboloids[i].Write(w);
  for (std::uint32_t i = 0; i < plant.sphereCount; ++i) plant.spheres[i].Write(w);
  w.F32(plant.reserved);
  w.Bytes(plant.speciesFile, TPlant::kSpeciesFileSize);
  return true;
}

// Checks the grid while reading it, then takes the rest of the part as one block and allocates the
// plant's arrays once those bytes are in hand.
std::unique_ptr<TPlant> ReadPlantPart(TDataStream& stream) {
  Bytes bytes;
  if (!TakeBytes(stream, 16, bytes)) return nullptr;
  ByteReader head(bytes);
  // Values in braces are evaluated from left to right, so the counts arrive in stored order:
  // cylinders, paraboloids, spheres. The same order indexes the lists of a grid cell.
  const std::int32_t counts[3] = {head.I32(), head.I32(), head.I32()};
  const std::int32_t n = head.I32();
  if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0 || n < 0 || n > 1290) return nullptr;
  auto plant = std::make_unique<TPlant>(0);
  const std::uint64_t cells = static_cast<std::uint64_t>(n) * n * n;
  // An empty cell still takes 12 bytes for its three sizes. This bounds the resize below by what
  // the stream holds.
  if (!CountFits(stream, cells, 12)) return nullptr;
  plant->gridSize = n;
  plant->grid.resize(static_cast<std::size_t>(cells));
  for (PlantGridCell& cell : plant->grid) {
    if (!TakeBytes(stream, 12, bytes)) return nullptr;
    ByteReader sizes(bytes);
    std::int32_t size[3] = {sizes.I32(), sizes.I32(), sizes.I32()};
    for (int k = 0; k < 3; ++k) {
      if (size[k] < 0 || !CountFits(stream, static_cast<std::uint64_t>(size[k]), 4)) return nullptr;
    }
    for (int k = 0; k < 3; ++k) {
      if (!TakeBytes(stream, 4 * static_cast<std::size_t>(size[k]), bytes)) return nullptr;
      ByteReader parts(bytes);
      cell.lists[k].resize(static_cast<std::size_t>(size[k]));
      for (std::uint32_t& part : cell.lists[k]) {
        part = parts.U32();
        // List k numbers the parts of kind k, so with two cylinders the first list may hold 0 and
        // 1 but not 2.
        if (part >= static_cast<std::uint32_t>(counts[k])) return nullptr;
      }
    }
  }
  // Summed in 64 bits, since counts near 2^31 times the record sizes would not fit in 32.
  const std::uint64_t stored = std::uint64_t{static_cast<std::uint32_t>(counts[0])} * PlantCylinder::kStoredSize +
                               std::uint64_t{static_cast<std::uint32_t>(counts[1])} * PlantParaboloid::kStoredSize +
                               std::uint64_t{static_cast<std::uint32_t>(counts[2])} * PlantSphere::kStoredSize;
  const std::uint64_t total = kStoredBoxSize + stored + 4 + TPlant::kSpeciesFileSize;
  if (!CountFits(stream, 1, total) || !TakeBytes(stream, static_cast<std::size_t>(total), bytes)) return nullptr;
  // This one reader runs from the box through the parts to the name, so the steps below must stay
  // in stored order.
  ByteReader r(bytes);
  ReadStoredBox(r, plant->box);
  plant->cylinderCount = static_cast<std::uint32_t>(counts[0]);
  plant->paraboloidCount = static_cast<std::uint32_t>(counts[1]);
  plant->sphereCount = static_cast<std::uint32_t>(counts[2]);
  // GetBlockSize takes no arguments, so the counts must be set in the plant before it is called.
  // The arrays can be filled after the allocation, under the lock.
  if (plant->GetBlockSize() > MemoryBlock::kMaxSize || !plant->block.Allocate(plant->GetBlockSize())) return nullptr;
  {
    PlantLock lock(*plant);
    if (!lock.Valid()) return nullptr;
    for (std::uint32_t i = 0; i < plant->cylinderCount; ++i) plant->cylinders[i] = PlantCylinder::Read(r);
    for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i) {
      PlantParaboloid& leaf = plant->paraboloids[i] = PlantParaboloid::Read(r);
      // Later divisions by the two coefficients must stay defined.
      if (!(std::fabs(leaf.a) >= 1e-10f)) leaf.a = 1e-10f;
      // Written as a negated comparison so that a NaN is replaced too. The sign goes with the
      // replaced value: -1e-12 becomes 1e-10, while -2e-10 is large enough to stay.
      if (!(std::fabs(leaf.b) >= 1e-10f)) leaf.b = 1e-10f;
    }
    for (std::uint32_t i = 0; i < plant->sphereCount; ++i) plant->spheres[i] = PlantSphere::Read(r);
  }
  plant->reserved = r.F32();
  r.Bytes(plant->speciesFile, TPlant::kSpeciesFileSize);
  // The name fills a field of fixed size. Without a zero byte inside it, later use as a C string
  // would run past its end.
  if (r.Failed() || std::memchr(plant->speciesFile, 0, TPlant::kSpeciesFileSize) == nullptr) return nullptr;
  return plant;
}

// Cameras.

namespace {

// Key sizes include an 8-byte head, the time and one more word: a float key is 8 + 4 = 12, a
// matrix key 8 + 60 = 68.
constexpr std::size_t kPositionKeySize = 172, kMatrixKeySize = 68, kFloatKeySize = 12;
constexpr std::size_t kLensSize = 16;
// Three floats, four one-byte flags, the height, the orientation mode and the vehicle: 28 bytes.
constexpr std::size_t kVehicleSettingsSize = 4 * 3 + 4 + 4 + 4 + 4;

bool ValidRepeatMode(std::int32_t mode) { return mode >= kRepeatOnce && mode <= kRepeatPendular; }

// Writes the count, then for each key its time, a zero word and whatever the callback adds. The
// callback must write as many bytes as the key size given to ReadKeys, less 8.
template <class List, class WriteValue>
void WriteKeys(ByteWriter& w, const List& list, WriteValue&& value) {
  w.I32(list.GetKeyCount());
  for (const auto& key : list.Keys()) {
    w.F32(key.time);
    w.U32(0);
    value(key.value);
  }
}

// Reads the count and the keys of one list into keys, checking the times:
// accepted and strictly ascending.
template <class List, class ReadValue>
bool ReadKeys(TDataStream& stream, List& list, std::size_t keySize, ReadValue&& value) {
  Bytes bytes;
  if (!TakeBytes(stream, 4, bytes)) return false;
  const std::int32_t count = ByteReader(bytes).I32();
  if (count < 0 || !CountFits(stream, static_cast<std::uint64_t>(count), keySize) ||
      !TakeBytes(stream, keySize * static_cast<std::size_t>(count), bytes))
    return false;
  ByteReader r(bytes);
  // Drops the keys a new camera starts with. A failure further down leaves the list partly filled,
  // so the caller has to discard it.
  list.Keys().Flush();
  float previous = -std::numeric_limits<float>::infinity();
  for (std::int32_t i = 0; i < count; ++i) {
    typename List::TTimeParam key;
    key.time = r.F32();
    r.U32();
    value(r, key.value);
    // Starting from minus infinity lets the first accepted time pass. The negated test refuses
    // equal times as well as descending ones.
    if (!IsAcceptedKeyTime(key.time) || !(key.time > previous)) return false;
    previous = key.time;
    list.Keys().Add(key);
  }
  return !r.Failed();
}

bool ReadRepeatMode(TDataStream& stream, std::int32_t& mode) {
  Bytes bytes;
  if (!TakeBytes(stream, 4, bytes)) return false;
  mode = ByteReader(bytes).I32();
  return ValidRepeatMode(mode);
}

template <class List>
bool ReadFloatKeys(TDataStream& stream, List& list) {
  std::int32_t mode = 0;
  if (!ReadKeys(stream, list, kFloatKeySize, [](ByteReader& r, auto& v) { v.value = r.F32(); }) ||
      !ReadRepeatMode(stream, mode))
    return false;
  list.SetRepeatMode(mode);
  return true;
}

// Reads the keys, the rate, the table when there is one, the ease flag and the repeat mode, as
// WriteCameraPart stores them.
bool ReadPositionKeys(TDataStream& stream, TPositionList& list) {
  if (!ReadKeys(stream, list, kPositionKeySize, [](ByteReader& r, TPositionFrame& v) {
        Read(r, v.position);
        for (VECTEUR& p : v.controlPoints) Read(r, p);
        for (float& k : v.knots) k = r.F32();
        v.framesPerSecond = r.I32();
        r.U32();  // the list's table: installed below
        v.keyTime = r.F32();
      }))
    return false;
  Bytes bytes;
  if (!TakeBytes(stream, 4, bytes)) return false;
  const std::int32_t fps = ByteReader(bytes).I32();
  if (fps < kMinFramesPerSecond || fps > kMaxFramesPerSecond) return false;
  // Has to come before ExpectedFrameTableLength, which depends on the rate: a path of 2 seconds at
  // 15 frames per second needs 2 x 15 + 2 = 32 entries.
  list.SetFramesPerSecond(static_cast<float>(fps));
  // The table's length is not stored. Reader and writer both derive it, and both leave the table
  // out for fewer than two keys.
  if (list.GetKeyCount() > 1) {
    const int length = list.ExpectedFrameTableLength();
    if (length < 2 || !CountFits(stream, static_cast<std::uint64_t>(length), 4) ||
        !TakeBytes(stream, 4 * static_cast<std::size_t>(length), bytes))
      return false;
    ByteReader r(bytes);
    FrameTable table(static_cast<std::size_t>(length));
    for (float& u : table) u = r.F32();
    if (!list.SetFrameTable(std::move(table))) return false;
    // Hands the installed table on to the keys, whose own stored word for it was skipped above.
    list.TransferUTableToValueList();
  }
  if (!TakeBytes(stream, 5, bytes)) return false;
  ByteReader r(bytes);
  const std::uint8_t ease = r.U8();
  const std::int32_t mode = r.I32();
  if (ease > 1 || !ValidRepeatMode(mode)) return false;
  list.SetSpeedMode(ease);
  list.SetRepeatMode(mode);
  return true;
}

}  // namespace

// Versions other than 25 end after the four lens floats. From there on the order must match
// ReadCameraPart, down to the focal, blur and focus lists at the end.
bool WriteCameraPart(ByteWriter& w, TCamera& camera, int version) {
  w.F32(camera.keepLevel ? 1.0f : 0.0f);
  w.F32(camera.focal);
  w.F32(camera.blur);
  w.F32(camera.focus);
  if (version != 25) return true;
  w.F32(camera.rollSensitivity);
  w.F32(camera.accelerationSensitivity);
  w.F32(camera.liftAngle);
  w.U8(camera.alignToGround);
  w.U8(camera.alignToGroundEnabled);
  w.U8(camera.reservedFlag);
  w.U8(camera.keepHeight);
  w.F32(camera.heightAboveGround);
  w.I32(camera.orientationMode);
  w.I32(camera.vehicle);

  TPositionList& path = camera.positionKeys;
  const bool table = path.GetKeyCount() > 1;
  // A table can be missing or out of step with the keys and the rate. ComputeSpline then gets one
  // chance to rebuild it, and the test is repeated on the result.
  if (table && (!path.GetFrameTable() ||
                static_cast<int>(path.GetFrameTable()->size()) != path.ExpectedFrameTableLength()))
    path.ComputeSpline();
  if (table && (!path.GetFrameTable() ||
                static_cast<int>(path.GetFrameTable()->size()) != path.ExpectedFrameTableLength()))
    return false;  // a path the list cannot tabulate cannot be stored
  // The list's rate is repeated in each key, and a zero stands where the key refers to the table.
  WriteKeys(w, path, [&](const TPositionFrame& v) {
    Write(w, v.position);
    for (const VECTEUR& p : v.controlPoints) Write(w, p);
    for (float k : v.knots) w.F32(k);
    w.I32(path.GetFramesPerSecond());
    w.U32(0);
    w.F32(v.keyTime);
  });
  w.I32(path.GetFramesPerSecond());
  if (table)
    for (float u : *path.GetFrameTable()) w.F32(u);
  w.U8(path.GetSpeedMode() ? 1 : 0);
  w.I32(path.GetRepeatMode());
  WriteKeys(w, camera.orientationKeys, [&](const TMatrixFrame& v) { Write(w, v.value); });
  w.I32(camera.orientationKeys.GetRepeatMode());
  const auto floatValue = [&](const TFloatFrame& v) { w.F32(v.value); };
  WriteKeys(w, camera.focalKeys, floatValue);
  w.I32(camera.focalKeys.GetRepeatMode());
  WriteKeys(w, camera.blurKeys, floatValue);
  w.I32(camera.blurKeys.GetRepeatMode());
  WriteKeys(w, camera.focusKeys, floatValue);
  w.I32(camera.focusKeys.GetRepeatMode());
  return true;
}

// Fills the camera as it goes, so after false it holds a mix of read and default values and must
// not be used.
bool ReadCameraPart(TDataStream& stream, TCamera& camera, int version) {
  Bytes bytes;
  if (!TakeBytes(stream, kLensSize, bytes)) return false;
  ByteReader lens(bytes);
  camera.keepLevel = lens.F32() != 0;
  camera.focal = lens.F32();
  camera.blur = lens.F32();
  camera.focus = lens.F32();
  if (version != 25) {
    // Such a part holds no keys, so the lists are set to those of a new camera.
    const TCamera fresh;
    camera.positionKeys = fresh.positionKeys;
    camera.orientationKeys = fresh.orientationKeys;
    camera.focalKeys = fresh.focalKeys;
    camera.blurKeys = fresh.blurKeys;
    camera.focusKeys = fresh.focusKeys;
    return true;
  }
  if (!TakeBytes(stream, kVehicleSettingsSize, bytes)) return false;
  ByteReader r(bytes);
  camera.rollSensitivity = r.F32();
  camera.accelerationSensitivity = r.F32();
  camera.liftAngle = r.F32();
  camera.alignToGround = r.U8() != 0;
  camera.alignToGroundEnabled = r.U8() != 0;
  camera.reservedFlag = r.U8() != 0;
  camera.keepHeight = r.U8() != 0;
  camera.heightAboveGround = r.F32();
  const std::int32_t mode = r.I32(), vehicle = r.I32();
  // Both numbers are checked before the casts below, so the enum fields receive just values in
  // range.
  if (mode < TCamera::FreeOrientation || mode > TCamera::LookAtTarget || vehicle < 0 ||
      vehicle >= TCamera::kVehicleCount)
    return false;
  camera.orientationMode = static_cast<TCamera::EOrientationMode>(mode);
  camera.vehicle = static_cast<TCamera::ESelectedVehicle>(vehicle);
  std::int32_t repeat = 0;
  if (!ReadPositionKeys(stream, camera.positionKeys)) return false;
  if (!ReadKeys(stream, camera.orientationKeys, kMatrixKeySize, [](ByteReader& k, TMatrixFrame& v) { Read(k, v.value); }) ||
      !ReadRepeatMode(stream, repeat))
    return false;
  camera.orientationKeys.SetRepeatMode(repeat);
  // The && runs the reads from left to right and stops at the first failure, which keeps them in
  // the order the writer used.
  return ReadFloatKeys(stream, camera.focalKeys) && ReadFloatKeys(stream, camera.blurKeys) &&
         ReadFloatKeys(stream, camera.focusKeys);
}
