/*
 * Turns scene objects into byte records and byte records back into objects. Writing collects the
 * whole record in a memory buffer: WriteRecord calls WriteTypePart, which returns to WriteRecord
 * for the children of an aggregate, and the buffer goes to the stream at the end. Reading runs the
 * same chain directly on the stream and checks a terrain's size and an aggregate's child count
 * against the bytes left before going on. Both directions share the type tests at the top and must
 * keep the same field order, so a field added to one side has to be added to the other.
 */
#include "app/scene/object_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "app/scene/data_stream.h"
#include "app/scene/record_parts.h"
#include "app/scene/type_records.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/value_records.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {

using Type = BasicObject::ObjectType;

// These tests compare type numbers, so they depend on the order of the ids in ObjectType. Both
// directions ask them which parts a record has; a type that moves into or out of a range changes
// the layout for writer and reader alike.
bool IsLight(int t) { return t >= BasicObject::TypeDirectionalLight && t <= BasicObject::TypeLaserLight; }
bool IsAggregate(int t) { return t >= BasicObject::TypeUnion && t <= BasicObject::TypeGroup; }
// No upper bound is needed: WriteRecord and ReadRecord have already turned away numbers above 19
// through IsStored.
bool HasPlanarPart(int t) { return t == BasicObject::TypeInfinitePlane || t >= BasicObject::TypeDirectionalLight; }
bool HasTransformPart(int t) { return (t >= 1 && t <= 10) || t >= BasicObject::TypeDirectionalLight; }
bool IsStored(int t) { return t >= 1 && t <= 19; }

constexpr std::size_t kBoxSize = kStoredBoxSize;
// Flags, the 24-byte name and the size, 32 bytes together. They close the flat form and come
// before the tail of the full one.
constexpr std::size_t kCommonSize = 4 + 24 + 4;

void WriteBox(ByteWriter& w, const TBoundingBox& box) { WriteStoredBox(w, box); }
void ReadBox(ByteReader& r, TBoundingBox& box) { ReadStoredBox(r, box); }
bool Take(TDataStream& stream, std::size_t n, std::vector<std::uint8_t>& bytes) { return TakeBytes(stream, n, bytes); }

// A camera is stored as it stands at time 0 and put back as it was
// afterwards, including what its assignment leaves alone.
class CameraAtTimeZero {
 public:
  explicit CameraAtTimeZero(BasicObject* object)
      : camera_(object->type == BasicObject::TypeCamera ? static_cast<TCamera*>(object) : nullptr) {
    // For other types camera_ is null, and constructor and destructor both leave the object alone.
    if (!camera_) return;
    // The copy has to be taken before GetObjectAtTime overwrites the camera's state.
    saved_ = std::make_unique<TCamera>(*camera_);
    vehicle_ = camera_->vehicle;
    liftStart_ = camera_->liftStartAngle;
    liftFull_ = camera_->liftFullAngle;
    target_ = camera_->target;
    parent_ = camera_->parent;
    camera_->GetObjectAtTime(nullptr, 0);
  }
  // Runs on every way out of WriteRecord, so a camera whose record fails half way is put back too.
  // The members kept apart are set after the assignment, so that they have the last word.
  ~CameraAtTimeZero() {
    if (!camera_) return;
    *camera_ = *saved_;
    camera_->vehicle = vehicle_;
    camera_->liftStartAngle = liftStart_;
    camera_->liftFullAngle = liftFull_;
    camera_->target = target_;
    camera_->parent = parent_;
  }
  // Two guards holding the same camera would put it back twice, so copying is barred.
  CameraAtTimeZero(const CameraAtTimeZero&) = delete;
  CameraAtTimeZero& operator=(const CameraAtTimeZero&) = delete;

 private:
  TCamera* camera_;
  std::unique_ptr<TCamera> saved_;
  TCamera::ESelectedVehicle vehicle_ = TCamera::Airplane;
  float liftStart_ = 0, liftFull_ = 0;
  BasicObject* target_ = nullptr;
  BasicObject* parent_ = nullptr;
};

struct Writing {
  ByteWriter& w;
  bool flat;
  int version;
  // May be null in the full form, and in the flat form as long as no aggregate with children comes
  // up.
  const FlatChildIndices* indices;
};

// Declared ahead because aggregates and records call each other.
bool WriteRecord(Writing& out, BasicObject* object, int depth);

// The fixed part is 112 bytes: rotation 24, scale 24, two slants 8, box 52 and count 4. The
// children follow in list order. An empty aggregate writes a count of 0 and needs no index map,
// even in the flat form.
bool WriteAggregatePart(Writing& out, TAggregate* a, int depth) {
  ObjectsList& list = *a->children;
  if (!out.flat && !list.IsEmpty()) {
    // Re-adding the last child brings the stored box and centre up to date.
    const int last = list.UpperBound();
    BasicObject* child = list[last];
    // Taken from the end and added at the end, the child keeps its index. This has to happen
    // before WriteBox below, which would otherwise store the box from before a child moved.
    list.Detach(last);
    a->Add(child, kAppend);
  }
  ByteWriter& w = out.w;
  Write(w, a->rotation);
  Write(w, a->scale);
  w.F32(a->slantX);
  w.F32(a->slantY);
  WriteBox(w, a->box);
  // The count goes ahead of the children because the reader uses it to check that they can fit in
  // the bytes left.
  w.I32(list.GetItemsInContainer());
  for (BasicObject* child : list) {
    if (out.flat) {
      if (!out.indices) return false;
      const auto at = out.indices->find(child);
      if (at == out.indices->end()) return false;
      w.I32(at->second);
    } else if (!WriteRecord(out, child, depth + 1)) {
      return false;
    }
  }
  return true;
}

// Writes what a type has beyond the parts of its class. Plain solids have nothing here and fall
// through to true. ReadTypePart must take the same bytes in the same order.
bool WriteTypePart(Writing& out, BasicObject* object, int depth) {
  ByteWriter& w = out.w;
  switch (object->type) {
    case BasicObject::TypeTerrain: {
      auto* t = static_cast<Terrain*>(object);
      w.U16(t->width);
      w.U16(t->height);
      w.I16(t->clipAltitude);
      w.I16(t->maxAltitude);
      w.U8(t->cubicSurface);
      // A filler that brings the terrain's head to 10 bytes; the reader skips it.
      w.U8(0);
      // The grid has three more samples than the stated size in both directions: a terrain of 3 by
      // 2 has 6 * 5 = 30 values, or 60 bytes.
      const std::size_t count = static_cast<std::size_t>(t->width + 3) * (t->height + 3);
      // A terrain whose grid was lost to memory is stored flat, so that the
      // rest of its scene still saves.
      if (!t->HasGrid()) {
        for (std::size_t i = 0; i < count; ++i) w.U16(0);
        return true;
      }
      t->Lock();
      // The cast keeps the bits of negative altitudes: -7000 goes out as 58536, and I16 on reading
      // makes it -7000 again.
      for (std::size_t i = 0; i < count; ++i) w.U16(static_cast<std::uint16_t>(t->altitudes[i]));
      t->Unlock();
      return true;
    }
    case BasicObject::TypeMesh:
      return WriteMeshPart(w, *static_cast<TMesh*>(object));
    case BasicObject::TypePlant:
      return WritePlantPart(w, *static_cast<TPlant*>(object));
    case BasicObject::TypeCamera:
      return WriteCameraPart(w, *static_cast<TCamera*>(object), out.version);
    case BasicObject::TypeDirectionalLight:
      w.U8(static_cast<TDirectionLight*>(object)->pointsAtCamera);
      return true;
    case BasicObject::TypePointLight:
      w.F32(static_cast<TPointLight*>(object)->power);
      return true;
    case BasicObject::TypeSpotLight: {
      auto* s = static_cast<TSpotLight*>(object);
      w.F32(s->falloff);
      w.F32(s->coneCosine);
      w.F32(s->power);
      return true;
    }
    case BasicObject::TypeLaserLight: {
      auto* l = static_cast<TLaserLight*>(object);
      // The second setting stands first in the record, and ReadTypePart takes the two in that
      // order.
      w.F32(l->secondSetting);
      w.F32(l->firstSetting);
      return true;
    }
    default:
      if (IsAggregate(object->type)) return WriteAggregatePart(out, static_cast<TAggregate*>(object), depth);
      return true;
  }
}

// The outermost record has depth 0, so 63 is the deepest level taken. A false from any level
// passes straight up; the bytes gathered so far stay in the buffer and never reach the stream.
bool WriteRecord(Writing& out, BasicObject* object, int depth) {
  if (!object || !IsStored(object->type) || depth >= kMaxRecordNesting) return false;
  ByteWriter& w = out.w;
  const int type = object->type;
  // Has to live until the function returns: the type part, the transform and the centre below are
  // all read from the camera's state at time 0.
  const CameraAtTimeZero atTimeZero(object);
  w.I32(type);
  if (!WriteTypePart(out, object, depth)) return false;
  if (IsLight(type)) {
    auto* l = static_cast<TLight*>(object);
    Write(w, l->colour);
    w.F32(l->size);
  }
  if (HasPlanarPart(type)) Write(w, static_cast<Planar*>(object)->normal);
  if (HasTransformPart(type)) Write(w, static_cast<Obj*>(object)->forward);
  w.U32(object->flags);
  w.Bytes(object->name, BasicObject::kNameSize);
  w.F32(object->size);
  if (!out.flat) {
    auto* o = static_cast<TObject3D*>(object);
    if (IsAggregate(type)) o->material = 0;
    w.U16(o->material);
    // Asked for after the type part, because writing a full aggregate there renews its centre.
    VECTEUR c = object->GetCenter();
    if (type == BasicObject::TypeCamera) {
      // The camera's place is its path at time 0.
      TPositionFrame start;
      // When the path gives no value, the answer of GetCenter stands.
      if (static_cast<TCamera*>(object)->positionKeys.GetValue(0, start)) c = start.position;
    }
    w.F32(static_cast<float>(c.x));
    w.F32(static_cast<float>(c.y));
    w.F32(static_cast<float>(c.z));
    w.U8('.');
  }
  return true;
}

// Reading.

struct Reading {
  TDataStream& stream;
  bool flat;
  int version;
  // Grows by one entry for each flat child read. It must not be null when a flat aggregate comes
  // up.
  std::vector<std::int32_t>* indices;
};

bool ReadRecord(Reading& in, std::unique_ptr<BasicObject>& result, int depth);

// Gives null for terrains, meshes, plants and cameras, which ReadTypePart builds without coming
// here.
std::unique_ptr<BasicObject> Construct(int type) {
  switch (type) {
    case BasicObject::TypeInfinitePlane: return std::make_unique<InfinitePlane>(0);
    case BasicObject::TypePlane: return std::make_unique<TPlane>(0);
    case BasicObject::TypeCylinder: return std::make_unique<Cyl>(0);
    case BasicObject::TypeSphere: return std::make_unique<Sph>(0);
    case BasicObject::TypeCube: return std::make_unique<TCube>(0);
    case BasicObject::TypeCone: return std::make_unique<TCone>(0);
    case BasicObject::TypePyramid: return std::make_unique<TPyramide>(0);
    case BasicObject::TypeUnion: return std::make_unique<TCSGUnion>();
    case BasicObject::TypeIntersection: return std::make_unique<TCSGIntersection>();
    case BasicObject::TypeDifference: return std::make_unique<TCSGDifference>();
    case BasicObject::TypeGroup: return std::make_unique<Group>();
    case BasicObject::TypeDirectionalLight: return std::make_unique<TDirectionLight>();
    case BasicObject::TypePointLight: return std::make_unique<TPointLight>();
    case BasicObject::TypeSpotLight: return std::make_unique<TSpotLight>();
    case BasicObject::TypeLaserLight: return std::make_unique<TLaserLight>();
    default: return nullptr;
  }
}

bool ReadTerrain(Reading& in, std::unique_ptr<BasicObject>& object) {
  std::vector<std::uint8_t> bytes;
  if (!Take(in.stream, 4, bytes)) return false;
  ByteReader size(bytes);
  const unsigned width = size.U16(), height = size.U16();
  // Two sides of 65535 give 65538 * 65538 = 4295229444 samples, more than 32 bits hold, so the
  // product is taken in std::size_t.
  const std::size_t count = static_cast<std::size_t>(width + 3) * (height + 3);
  // The grid, then at least the smallest rest of a record, must be there.
  if (width < 2 || height < 2 || static_cast<std::int64_t>(6 + 2 * count) > in.stream.BytesLeft()) return false;
  auto terrain = std::make_unique<Terrain>(width, height, 0);
  // Without memory for the grid, reading fails, whereas writing a terrain in that state stores
  // zeros.
  if (!terrain->HasGrid()) return false;
  // The 6 bytes are the two altitude limits, the surface byte and the filler; the grid comes with
  // them in one piece.
  if (!Take(in.stream, 6 + 2 * count, bytes)) return false;
  ByteReader r(bytes);
  terrain->clipAltitude = r.I16();
  terrain->maxAltitude = r.I16();
  const std::uint8_t surface = r.U8();
  if (surface > 1) return false;
  terrain->cubicSurface = surface;
  r.U8();
  terrain->Lock();
  for (std::size_t i = 0; i < count; ++i) terrain->altitudes[i] = r.I16();
  terrain->Unlock();
  // Comes after the samples and both limits are in place, since it may renew the altitude range.
  terrain->PrepareClusters();
  object = std::move(terrain);
  return true;
}

// Fills an aggregate that is already constructed. In the full form the children are read and added
// here; in the flat form their indices go to the caller and the aggregate stays without children.
bool ReadAggregatePart(Reading& in, TAggregate* a, int depth) {
  std::vector<std::uint8_t> bytes;
  if (!Take(in.stream, 24 + 24 + 4 + 4 + kBoxSize + 4, bytes)) return false;
  ByteReader r(bytes);
  Read(r, a->rotation);
  Read(r, a->scale);
  a->slantX = r.F32();
  a->slantY = r.F32();
  // The record holds two slants, so the third is set here.
  a->slantZ = 0;
  ReadBox(r, a->box);
  const std::int32_t count = r.I32();
  // A flat child is 4 bytes; a full one at least a sphere's 111.
  const std::int64_t smallest = in.flat ? 4 : 4 + 60 + kCommonSize + 2 + 12 + 1;
  // The product is 64 bits wide and cannot overflow. For two spheres whose count is changed to 3,
  // 3 * 111 = 333 bytes are asked for but 222 + 32 + 15 = 269 are left, so the record is refused.
  if (count < 0 || count * smallest > in.stream.BytesLeft()) return false;
  if (in.flat) {
    // Fails without an index list even when the count is 0.
    if (!in.indices || !Take(in.stream, 4 * static_cast<std::size_t>(count), bytes)) return false;
    ByteReader list(bytes);
    for (std::int32_t i = 0; i < count; ++i) in.indices->push_back(list.I32());
    return true;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<BasicObject> child;
    // A child that lacks its closing mark comes back whole but with false. That fails the
    // aggregate as well, and the child is freed on return.
    if (!ReadRecord(in, child, depth + 1)) return false;
    // Ownership goes over to the aggregate, so the children already added are freed with it if a
    // later one fails.
    BasicObject* raw = child.release();
    a->Add(raw, kAppend);
  }
  return true;
}

// Terrains, meshes and plants come from readers of their own, which return a finished object;
// aggregates and lights are constructed first and filled afterwards. On failure object may be null
// or partly filled, and ReadRecord drops it either way.
bool ReadTypePart(Reading& in, int type, std::unique_ptr<BasicObject>& object, int depth) {
  if (type == BasicObject::TypeTerrain) return ReadTerrain(in, object);
  if (type == BasicObject::TypeMesh) {
    object = ReadMeshPart(in.stream);
    return object != nullptr;
  }
  if (type == BasicObject::TypePlant) {
    object = ReadPlantPart(in.stream);
    return object != nullptr;
  }
  if (type == BasicObject::TypeCamera) {
    auto camera = std::make_unique<TCamera>();
    if (!ReadCameraPart(in.stream, *camera, in.version)) return false;
    object = std::move(camera);
    return true;
  }
  object = Construct(type);
  if (!object) return false;
  if (IsAggregate(type)) return ReadAggregatePart(in, static_cast<TAggregate*>(object.get()), depth);
  std::vector<std::uint8_t> bytes;
  switch (type) {
    case BasicObject::TypeDirectionalLight: {
      if (!Take(in.stream, 1, bytes)) return false;
      static_cast<TDirectionLight*>(object.get())->pointsAtCamera = bytes[0];
      return true;
    }
    case BasicObject::TypePointLight: {
      if (!Take(in.stream, 4, bytes)) return false;
      ByteReader r(bytes);
      static_cast<TPointLight*>(object.get())->power = r.F32();
      return true;
    }
    case BasicObject::TypeSpotLight: {
      if (!Take(in.stream, 12, bytes)) return false;
      ByteReader r(bytes);
      auto* s = static_cast<TSpotLight*>(object.get());
      s->falloff = r.F32();
      s->coneCosine = r.F32();
      s->power = r.F32();
      return true;
    }
    case BasicObject::TypeLaserLight: {
      if (!Take(in.stream, 8, bytes)) return false;
      ByteReader r(bytes);
      auto* l = static_cast<TLaserLight*>(object.get());
      l->secondSetting = r.F32();
      l->firstSetting = r.F32();
      return true;
    }
    default:
      return true;
  }
}

// Builds in a local object and hands it to result near the end, so a failure on the way leaves
// result empty. The type id decides how many bytes each following step takes.
bool ReadRecord(Reading& in, std::unique_ptr<BasicObject>& result, int depth) {
  result.reset();
  if (depth >= kMaxRecordNesting) return false;
  std::vector<std::uint8_t> bytes;
  if (!Take(in.stream, 4, bytes)) return false;
  const std::int32_t type = ByteReader(bytes).I32();
  if (!IsStored(type)) return false;
  std::unique_ptr<BasicObject> object;
  if (!ReadTypePart(in, type, object, depth)) return false;
  // After the type part the length follows from the type, so the rest is taken at once, without
  // the closing mark. A full sphere needs 60 + 32 + 14 = 106 bytes here; with the 4 of its id and
  // the mark that makes 111.
  const std::size_t classBytes = (IsLight(type) ? 16 : 0) + (HasPlanarPart(type) ? 24 : 0) +
                                 (HasTransformPart(type) ? 60 : 0) + kCommonSize + (in.flat ? 0 : 2 + 12);
  if (!Take(in.stream, classBytes, bytes)) return false;
  ByteReader r(bytes);
  if (IsLight(type)) {
    auto* l = static_cast<TLight*>(object.get());
    Read(r, l->colour);
    l->size = r.F32();
  }
  if (HasPlanarPart(type)) Read(r, static_cast<Planar*>(object.get())->normal);
  if (HasTransformPart(type)) {
    auto* o = static_cast<Obj*>(object.get());
    Read(r, o->forward);
    // The inverse is not stored. It is worked out from the forward transform, which must have been
    // read by now.
    o->inverse = o->forward;
    o->inverse.Invert();
  }
  if (type == BasicObject::TypeCamera && in.version != 25) {
    // Records before key lists: the stored state becomes the keys at time 0.
    static_cast<TCamera*>(object.get())->SetObjectAtTime(nullptr, 0, false);
  }
  object->flags = r.U32();
  r.Bytes(object->name, BasicObject::kNameSize);
  object->size = r.F32();
  // Looks at the 24 bytes of the field and no further: 23 characters and a zero pass, 24
  // characters without one fail.
  if (std::find(object->name, object->name + BasicObject::kNameSize, '\0') == object->name + BasicObject::kNameSize)
    return false;  // a name must end inside its field
  // No point is stored in this form, so the object is not moved; placing it is left to the caller.
  if (in.flat) {
    if (r.Failed()) return false;
    result = std::move(object);
    return true;
  }
  static_cast<TObject3D*>(object.get())->material = r.U16();
  const float x = r.F32(), y = r.F32(), z = r.F32();
  if (r.Failed()) return false;
  PlaceReadObject(*object, x, y, z);
  // An object fresh from a record starts unselected, whatever its state when it was stored.
  object->Select(false);
  // Without its closing mark the record fails but its object is whole.
  const bool closed = Take(in.stream, 1, bytes) && bytes[0] == '.';
  result = std::move(object);
  return closed;
}

}  // namespace

bool WriteObjectRecord(TDataStream& stream, BasicObject* object, bool flat, int version,
                       const FlatChildIndices* childIndices) {
  // A child that fails deep down leaves the stream's position unchanged, because the stream is
  // first touched after WriteRecord succeeds. A short write counts as a failure too.
  ByteWriter w;
  Writing out{w, flat, version, childIndices};
  if (!WriteRecord(out, object, 0)) return false;
  return stream.Write(w.Data().data(), static_cast<std::int32_t>(w.Size())) == static_cast<std::int32_t>(w.Size());
}

bool WriteObject(BasicObject* object, TDataStream& stream, int version) {
  return WriteObjectRecord(stream, object, false, version);
}

bool ReadObjectRecord(TDataStream& stream, std::unique_ptr<BasicObject>& result, bool flat, int version,
                      std::vector<std::int32_t>* childIndices) {
  if (childIndices) childIndices->clear();
  Reading in{stream, flat, version, childIndices};
  const bool ok = ReadRecord(in, result, 0);
  // A record can fail after some indices were taken; the caller must not be left with part of a
  // list.
  if (!ok && childIndices) childIndices->clear();
  return ok;
}

bool ReadObject(std::unique_ptr<BasicObject>& result, TDataStream& stream, int version) {
  return ReadObjectRecord(stream, result, false, version);
}

void PlaceReadObject(BasicObject& object, float x, float y, float z) {
  // A mesh's vertex box travels where the mesh stood: moving the mesh from
  // the origin must not carry it a second time.
  auto* mesh = object.type == BasicObject::TypeMesh ? static_cast<TMesh*>(&object) : nullptr;
  // If a mesh stood at x = 10 with a stored box from 9 to 11, MoveTo from the origin would shift
  // the box to 19 to 21. The copy taken here undoes that.
  const TBoundingBox stored = mesh ? mesh->vertexBox : TBoundingBox();
  object.MoveTo(x, y, z, nullptr);
  if (mesh) mesh->vertexBox = stored;
}

// A null path gives an empty name, and so does a path that ends in a separator or a file name that
// starts with a dot.
void ObjectNameFromPath(BasicObject& object, const char* path) {
  std::string name = path ? path : "";
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // With the closing zero, 23 characters fill the 24-byte name field.
  if (name.size() > 23) name.resize(23);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  // The cast to unsigned char is required: tolower and toupper are undefined for negative values,
  // which a plain char above 127 can have.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  object.SetName(name.c_str());
}
