/*
 * Stores a list of objects with the materials they use, and rebuilds it in a scene. Writing copies
 * the objects, flattens their trees into one array, numbers the materials by first use, then
 * writes the materials followed by the entries. Reading merges the materials into the scene first,
 * since that gives the map from list positions to scene numbers which the entries need. It then
 * reads and checks the entries, and links children to parents last. Material bodies go through one
 * installed codec shared by all lists, and the memory functions wrap the same two routines around
 * a memory stream.
 */
#include "app/scene/object_lists.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/file_header.h"
#include "app/scene/material_codec.h"
#include "app/scene/object_records.h"
#include "app/scene/preview_picture.h"
#include "app/scene/record_parts.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/image.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {

// Shared by every list in the program and used without a lock, so it should not be replaced while
// a list is being read or written.
MaterialBodyCodec installedCodec{WriteMaterial, ReadMaterial};

// Relies on the aggregate types being numbered without a gap from TypeUnion to TypeGroup. The
// answer also decides the layout of an entry's tail, so the writer and reader must agree on it.
bool IsAggregate(const BasicObject* o) { return o->type >= BasicObject::TypeUnion && o->type <= BasicObject::TypeGroup; }

// The smallest stored material file (a header with empty texts and a preview's
// two sizes) and list entry (a flat record of a sphere and its material).
constexpr std::uint64_t kSmallestMaterial = 13 + 14 + 3 + 2 + 2 + 8;
constexpr std::uint64_t kSmallestEntry = 96 + 4;

// Material previews: a picture of the material's preview rows, black when it
// has none.
bool PreviewImage(const TDib24& dib, Image& out) {
  // A picture with no pixels or an empty side counts as none. The stored preview then takes
  // kPreviewSize for both sides, so a material file has a preview in either case.
  const bool has = dib.HasPixels() && dib.Width() > 0 && dib.Height() > 0;
  const int w = has ? dib.Width() : Texture::kPreviewSize, h = has ? dib.Height() : Texture::kPreviewSize;
  if (!out.Allocate(w, h, kColourImage)) return false;
  if (!has) return true;
  ImagePixels to(out);
  AccesDib24 from(dib);
  if (!to.Rows() || !from.GetBits()) return false;
  // Copied row by row because the two pictures may space their rows differently. A width of 50
  // moves 150 bytes a row, and any padding up to Stride() is left out.
  for (int r = 0; r < h; ++r)
    std::memcpy(to.Row(r), from.GetBits() + static_cast<std::ptrdiff_t>(r) * dib.Stride(), static_cast<std::size_t>(w) * 3);
  return true;
}

void PreviewFromImage(const Image& image, TDib24& dib) {
  // Filled apart from dib, so when the pixels cannot be reached dib keeps the picture it had.
  TDib24 fresh(image.width, image.height);
  {
    // The inner block ends the access to both pictures before fresh is assigned to dib.
    ImagePixels from(image);
    AccesDib24 to(fresh);
    if (!from.Rows() || !to.GetBits()) return;
    for (int r = 0; r < image.height; ++r)
      std::memcpy(to.GetBits() + static_cast<std::ptrdiff_t>(r) * fresh.Stride(), from.Row(r),
                  static_cast<std::size_t>(image.width) * 3);
  }
  dib = fresh;
}

// The order is header, preview, body, and ReadListMaterial takes them in that order. The name is
// measured with strnlen because a full array may have no terminating zero.
bool WriteListMaterial(TDataStream& stream, Texture& material) {
  if (!installedCodec.write) return false;
  std::string description;
  const std::string name(material.name, strnlen(material.name, sizeof material.name));
  if (WriteFileHeader(stream, "mat", &description, &name, 20) < 0) return false;
  Image preview;
  return PreviewImage(material.preview, preview) && WritePreviewPicture(preview, stream) &&
         installedCodec.write(material, stream);
}

bool ReadListMaterial(TDataStream& stream, Texture& material) {
  if (!installedCodec.read) return false;
  std::string name;
  if (ReadFileHeader(stream, "mat", nullptr, &name) == 0) return false;
  Image preview;
  if (!ReadPreviewPicture(preview, stream) || !installedCodec.read(material, stream)) return false;
  // The name and preview are set after the body on purpose: the body carries a name of its own,
  // which the header's replaces, and reading the body resets the preview.
  SetFixedName(material.name, name.c_str());
  PreviewFromImage(preview, material.preview);
  return true;
}

// The table of a list's materials: scene numbers in order of first use.
class MaterialTable {
 public:
  explicit MaterialTable(int sceneCount) : sceneCount_(sceneCount) {}
  // The position of scene material number (0 for one the scene lacks).
  std::uint16_t Use(std::uint16_t& number) {
    // The parameter is a reference so that the caller's number is corrected too. A later
    // PositionOf with that number then finds the entry made here.
    if (number >= sceneCount_) number = 0;
    // The position is the size of the order before the number is added. Using 7, 3, 7 gives 0, 1,
    // 0 and the order 7, 3; try_emplace leaves the entry for the second 7 alone.
    const auto [at, added] = positions_.try_emplace(number, static_cast<std::uint16_t>(order_.size()));
    if (added) order_.push_back(number);
    return at->second;
  }
  std::uint16_t PositionOf(std::uint16_t number) const {
    const auto at = positions_.find(number);
    return at == positions_.end() ? 0 : at->second;
  }
  const std::vector<std::uint16_t>& Order() const { return order_; }

 private:
  int sceneCount_;
  std::unordered_map<std::uint16_t, std::uint16_t> positions_;
  std::vector<std::uint16_t> order_;
};

// The part and face materials of plants and meshes, mapped through map in
// place; false when one has no image under map.
template <class Map>
bool MapPartMaterials(BasicObject* o, Map&& map) {
  // Plants and meshes keep their parts behind a lock, which must be valid before the arrays are
  // touched. Mapping stops at the first refusal with earlier parts already changed, so callers
  // work on objects they can discard. Other types pass through unchanged.
  if (o->type == BasicObject::TypePlant) {
    auto* plant = static_cast<TPlant*>(o);
    PlantLock lock(*plant);
    if (!lock.Valid()) return false;
    for (std::uint32_t i = 0; i < plant->cylinderCount; ++i)
      if (!map(plant->cylinders[i].material)) return false;
    for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i)
      if (!map(plant->paraboloids[i].material)) return false;
    for (std::uint32_t i = 0; i < plant->sphereCount; ++i)
      if (!map(plant->spheres[i].material)) return false;
  } else if (o->type == BasicObject::TypeMesh) {
    auto* mesh = static_cast<TMesh*>(o);
    MeshLock s(*mesh);
    if (!s->valid) return false;
    for (std::uint32_t i = 0; i < mesh->face3Count; ++i)
      if (!map(s->faces3[i].material)) return false;
    for (std::uint32_t i = 0; i < mesh->face4Count; ++i)
      if (!map(s->faces4[i].material)) return false;
  }
  return true;
}

// CopyObject gives cameras the default vehicle: the copies take the
// originals' back, at every depth.
void KeepVehicles(BasicObject* original, BasicObject* copy) {
  // Walks the original and its copy in step, pairing children by position. It has to run on a
  // fresh copy, before anything changes the order or number of children; a pair of differing types
  // is left alone.
  if (!original || !copy || original->type != copy->type) return;
  if (original->type == BasicObject::TypeCamera) {
    auto* from = static_cast<TCamera*>(original);
    auto* to = static_cast<TCamera*>(copy);
    to->vehicle = from->vehicle;
    to->liftStartAngle = from->liftStartAngle;
    to->liftFullAngle = from->liftFullAngle;
  } else if (IsAggregate(original)) {
    ObjectsList& a = *static_cast<TAggregate*>(original)->children;
    ObjectsList& b = *static_cast<TAggregate*>(copy)->children;
    for (int i = 0; i < a.GetItemsInContainer() && i < b.GetItemsInContainer(); ++i) KeepVehicles(a[i], b[i]);
  }
}

// A short write counts as a failure, not just an error result.
bool WriteAll(TDataStream& stream, const ByteWriter& w) {
  return stream.Write(w.Data().data(), static_cast<std::int32_t>(w.Size())) == static_cast<std::int32_t>(w.Size());
}

}  // namespace

// Returning the earlier codec lets a caller put it back afterwards.
MaterialBodyCodec SetMaterialBodyCodec(MaterialBodyCodec codec) {
  const MaterialBodyCodec previous = installedCodec;
  installedCodec = codec;
  return previous;
}

bool WriteObjectList(TDataStream& stream, const TPaysage& scene, const ObjectsList& objects) {
  // 1. Private deep copies, freed through the top-level ones.
  std::vector<std::unique_ptr<BasicObject>> copies;
  for (BasicObject* o : objects) {
    BasicObject* copy = nullptr;
    if (o) CopyObject(&copy, o);
    if (!copy) return false;
    KeepVehicles(o, copy);
    copies.emplace_back(copy);
  }
  // 2. Breadth first: each aggregate's children after every earlier entry.
  std::vector<BasicObject*> entries;
  for (auto& c : copies) entries.push_back(c.get());
  FlatChildIndices indices;
  // Runs by index because the body appends to entries, which may move the array, and because the
  // appended children must be visited too. With top-level A and B, where A holds x and a group G
  // holding y, the entries become A 0, B 1, x 2, G 3, y 4.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!IsAggregate(entries[i])) continue;
    auto* a = static_cast<TAggregate*>(entries[i]);
    ObjectsList& children = *a->children;
    if (!children.IsEmpty()) {
      const int last = children.UpperBound();
      BasicObject* child = children[last];
      // Taking out the last child and appending it again through the aggregate's own Add keeps the
      // order of the children.
      children.Detach(last);
      a->Add(child, kAppend);
    }
    for (BasicObject* child : children) {
      // Records the position the child is about to get, so it must come before the push_back.
      // WriteObjectRecord later receives these positions through indices.
      indices[child] = static_cast<std::int32_t>(entries.size());
      entries.push_back(child);
    }
  }
  // 3. The table of materials, in order of first use.
  const int sceneCount = scene.materials ? scene.materials->GetItemsInContainer() : 0;
  MaterialTable table(sceneCount);
  for (BasicObject* o : entries) {
    auto* object = static_cast<TObject3D*>(o);
    // Brings the numbers of aggregates into range as well, since they do not go through the table.
    if (object->material >= sceneCount) object->material = 0;
    if (!IsAggregate(o)) table.Use(object->material);
    // Part and face numbers in the copy become table positions here, while the object's own number
    // stays a scene number until the tail is written. A mesh of material 7 with faces of 3 and 7
    // gives the order 7, 3 and faces 1 and 0.
    if (!MapPartMaterials(o, [&](std::uint16_t& m) {
          m = table.Use(m);
          return true;
        }))
      return false;
  }
  // 4. The materials, each a material file.
  ByteWriter count;
  count.I32(static_cast<std::int32_t>(table.Order().size()));
  if (!WriteAll(stream, count)) return false;
  for (std::uint16_t number : table.Order()) {
    // The table has already turned unknown numbers into 0, so the range test fails only for a
    // scene with no materials. A null place in the scene's list also gets the default material.
    Texture* m = number < sceneCount ? (*scene.materials)[number] : nullptr;
    Texture fallback;
    if (!WriteListMaterial(stream, m ? *m : fallback)) return false;
  }
  // 5, 6. The entries.
  ByteWriter n;
  n.I32(static_cast<std::int32_t>(entries.size()));
  if (!WriteAll(stream, n)) return false;
  for (BasicObject* o : entries) {
    if (!WriteObjectRecord(stream, o, true, 25, &indices)) return false;
    ByteWriter tail;
    const bool aggregate = IsAggregate(o);
    // The tail is a material position, followed by the centre for anything but an aggregate.
    // ReadObjectList takes 4 or 28 bytes on the same test.
    tail.I32(aggregate ? 0 : table.PositionOf(static_cast<TObject3D*>(o)->material));
    if (!aggregate) Write(tail, o->GetCenter());
    if (!WriteAll(stream, tail)) return false;
  }
  return true;
}

bool ReadObjectList(TDataStream& stream, TPaysage& scene, ObjectsList& objectsOut, int version) {
  if (!objectsOut.IsEmpty()) return false;
  std::vector<std::uint8_t> bytes;
  // 1. The materials, merged into the scene.
  if (!TakeBytes(stream, 4, bytes)) return false;
  const std::int32_t m = ByteReader(bytes).I32();
  // The count comes from the stream, so it is checked against the smallest size of a material
  // before the loop relies on it.
  if (m < 0 || !CountFits(stream, static_cast<std::uint64_t>(m), kSmallestMaterial)) return false;
  std::vector<std::uint16_t> map;
  for (std::int32_t i = 0; i < m; ++i) {
    Texture material;
    if (!ReadListMaterial(stream, material)) return false;
    const int number = scene.FindOrAddMaterial(material);
    if (number < 0) return false;
    // The index in map is the position in the list and the value is the scene's number. With map
    // holding 5 and 2, a stored position of 1 becomes material 2.
    map.push_back(static_cast<std::uint16_t>(number));
  }
  const auto mapped = [&](std::uint16_t& k) {
    if (k >= map.size()) return false;
    k = map[k];
    return true;
  };
  // 2. The entries, each checked.
  if (!TakeBytes(stream, 4, bytes)) return false;
  const std::int32_t n = ByteReader(bytes).I32();
  // Must come before slots is sized, or a wrong count could ask for a huge allocation.
  if (n < 0 || !CountFits(stream, static_cast<std::uint64_t>(n), kSmallestEntry)) return false;
  std::vector<std::unique_ptr<BasicObject>> read;
  std::vector<std::vector<std::int32_t>> slots(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    std::unique_ptr<BasicObject> object;
    if (!ReadObjectRecord(stream, object, true, version, &slots[static_cast<std::size_t>(i)])) return false;
    const bool aggregate = IsAggregate(object.get());
    if (!TakeBytes(stream, aggregate ? 4 : 4 + 24, bytes)) return false;
    ByteReader r(bytes);
    const std::int32_t k = r.I32();
    auto* o = static_cast<TObject3D*>(object.get());
    if (aggregate) {
      // An aggregate's stored position is read but not used. The map can be empty when the list
      // holds nothing but aggregates, since those add no material to the table.
      o->material = map.empty() ? 0 : map[0];
    } else {
      // Checked as a signed number against the count of materials, before it is used as an index.
      if (k < 0 || k >= m) return false;
      o->material = map[static_cast<std::size_t>(k)];
      VECTEUR centre;
      Read(r, centre);
      PlaceReadObject(*object, static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z));
    }
    if (!MapPartMaterials(object.get(), mapped)) return false;
    read.push_back(std::move(object));
  }
  // 3. Every child position names a later entry that no other slot claims.
  std::vector<bool> claimed(static_cast<std::size_t>(n), false);
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t p : slots[static_cast<std::size_t>(i)]) {
      // A child must come later than its parent, which rules out loops and an object inside
      // itself. The claimed test gives it one parent at most: if entries 0 and 1 both name 2, the
      // second claim fails the list.
      if (p <= i || p >= n || claimed[static_cast<std::size_t>(p)]) return false;
      claimed[static_cast<std::size_t>(p)] = true;
    }
  // Linking cannot fail: children first, from the last entry back.
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const auto& childSlots = slots[static_cast<std::size_t>(i)];
    if (childSlots.empty()) continue;
    auto* a = static_cast<TAggregate*>(read[static_cast<std::size_t>(i)].get());
    for (std::int32_t p : childSlots) {
      BasicObject* child = read[static_cast<std::size_t>(p)].release();
      child->parent = a;
      a->children->Add(child);
    }
    // Safe to index because entries without child slots were skipped. The first child is taken out
    // and put back at 0 through the aggregate's own Add, so the order stays as written.
    BasicObject* first = (*a->children)[0];
    a->children->Detach(0);
    a->Add(first, 0);
  }
  // Entries nobody claimed are the top-level objects. This is the first change to objectsOut,
  // after the last check, so a failed read leaves it empty.
  for (std::int32_t i = 0; i < n; ++i)
    if (!claimed[static_cast<std::size_t>(i)]) objectsOut.Add(read[static_cast<std::size_t>(i)].release());
  return true;
}

std::unique_ptr<MemoryBlock> WriteObjectsToMemory(const TPaysage& scene, const ObjectsList& objects,
                                                  std::int32_t* length) {
  TDataStream stream;
  stream.CreateMemory();
  if (!stream.IsAttached() || !WriteObjectList(stream, scene, objects)) return nullptr;
  // Taken while the stream still has the block; the position after the last write is the number of
  // bytes used. On failure length is not set.
  if (length) *length = stream.GetPosition();
  return stream.TakeBlock();
}

bool ReadObjectsFromMemory(MemoryBlock* block, ObjectsList& objectsOut, TPaysage& scene) {
  if (!block) return false;
  TDataStream stream;
  stream.AttachMemory(block);
  // The version is the same 25 that WriteObjectList gives to WriteObjectRecord, so the two must be
  // changed together.
  return ReadObjectList(stream, scene, objectsOut, 25);
}
