/*
 * Checks the record format byte by byte and by round trips. Record turns an object into bytes and
 * ReadRecord turns bytes back, so a test can look at offsets, change or cut the bytes, and compare
 * a second writing with the first. The early tests fix the layout of solids, lights, terrains and
 * groups in the full and flat forms. The later ones feed in cut, damaged, oversized and too deeply
 * nested records and expect a refusal with no object left behind. Expected sizes are written as
 * sums of the parts, in record order.
 */
#include "app/scene/object_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/test_support/record_bytes.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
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
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {

using namespace record_bytes;

// Gives the stored fields values that differ from one another, so that a field written at the
// wrong offset shows up. Position and material appear in the full form alone.
void Place(Obj& o, float x, float y, float z) {
  o.Rotate(10, 20, 30, nullptr, true);
  o.MoveTo(x, y, z, nullptr);
  o.SetName("Thing");
  o.flags = 0x2 | (3u << BasicObject::kLayerShift);
  o.material = 5;
  o.size = 7.5f;
}

// The offsets are type id 0, transform 4 to 63, flags 64, name 68, size 92, material 96, point 98
// and closing mark 110. The transform is 15 floats: nine of the matrix row by row, three rotations
// and three slants.
TEST(ObjectRecords, ASphereLaysOutItsPartsAtTheirOffsets) {
  Sph sphere(0);
  Place(sphere, 1.5f, -2, 3.25f);
  const Bytes full = Record(&sphere, false);
  ASSERT_EQ(full.size(), 111u);
  EXPECT_EQ(U32At(full, 0), 4u);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(F32At(full, 4 + 4 * (3 * row + col)), sphere.forward.m[row][col]);
  EXPECT_EQ(F32At(full, 40), sphere.forward.rotation[0]);
  EXPECT_EQ(F32At(full, 60), sphere.forward.slant[2]);
  EXPECT_EQ(U32At(full, 64), sphere.flags);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&full[68])), "Thing");
  EXPECT_EQ(F32At(full, 92), 7.5f);
  // The material is two bytes, low byte first.
  EXPECT_EQ(full[96] | full[97] << 8, 5);
  EXPECT_EQ(F32At(full, 98), 1.5f);
  EXPECT_EQ(F32At(full, 102), -2.0f);
  EXPECT_EQ(F32At(full, 106), 3.25f);
  EXPECT_EQ(full[110], '.');
  const Bytes flat = Record(&sphere, true);
  ASSERT_EQ(flat.size(), 96u);
  // The flat form is the full one without its last 15 bytes, so it must match the first 96
  // exactly.
  EXPECT_TRUE(std::equal(flat.begin(), flat.end(), full.begin()));

  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(full, back, false));
  ASSERT_EQ(back->type, BasicObject::TypeSphere);
  auto* s = static_cast<Sph*>(back.get());
  EXPECT_EQ(s->center.x, 1.5);
  EXPECT_EQ(s->center.z, 3.25);
  EXPECT_EQ(s->material, 5);
  // The inverse is rebuilt: forward times inverse is the identity.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Summed in double so that the tolerance covers the rounding of the stored floats and not
      // that of the sum.
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += static_cast<double>(s->forward.m[i][k]) * s->inverse.m[k][j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-5);
    }
}

// The power comes right after the type id, then the light part of 16 bytes, the normal as three
// doubles from byte 24 and the transform from byte 48. That puts the normal's y at 24 + 8 = 32 and
// its z at 40.
TEST(ObjectRecords, LightsStoreTheirTypePartFirst) {
  TPointLight point;
  point.power = 42;
  point.colour = {0.25f, 0.5f, 0.75f};
  point.size = 0.125f;
  point.normal = {0, 0.6, -0.8};
  const Bytes p = Record(&point, true);
  ASSERT_EQ(p.size(), 4u + 4 + 16 + 24 + 60 + 32);
  EXPECT_EQ(F32At(p, 4), 42.0f);
  EXPECT_EQ(F32At(p, 8), 0.25f);
  EXPECT_EQ(F32At(p, 16), 0.75f);
  EXPECT_EQ(F32At(p, 20), 0.125f);
  EXPECT_EQ(F64At(p, 32), 0.6);
  EXPECT_EQ(F64At(p, 40), -0.8);
  EXPECT_EQ(F32At(p, 48), point.forward.m[0][0]);

  TLaserLight laser;
  // The two settings have different defaults, 0.1 and 10, so the checks below can tell that the
  // second one is written first.
  ASSERT_EQ(laser.firstSetting, 0.1f);
  const Bytes l = Record(&laser, false);
  EXPECT_EQ(F32At(l, 4), 10.0f);
  EXPECT_EQ(F32At(l, 8), 0.1f);
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(l, back, false));
  EXPECT_EQ(static_cast<TLaserLight*>(back.get())->firstSetting, 0.1f);
  EXPECT_EQ(static_cast<TLaserLight*>(back.get())->secondSetting, 10.0f);
}

// Every simple type written and read back, in both forms, gives the same
// record again; their sizes follow the parts each type has.
TEST(ObjectRecords, EveryStoredTypeComesBackAsWritten) {
  struct Case {
    std::function<std::unique_ptr<BasicObject>()> make;
    // The size of the flat record; the full form adds 15 bytes to it.
    std::size_t flatSize;
  };
  // Places the new object and takes ownership of it.
  auto obj = [](auto* o) {
    Place(*o, 4, 5, 6);
    return std::unique_ptr<BasicObject>(o);
  };
  const Case cases[] = {
      {[&] { return obj(new InfinitePlane(0)); }, 4 + 24 + 60 + 32},
      {[&] { return obj(new TPlane(0)); }, 4 + 60 + 32},
      {[&] { return obj(new Cyl(0)); }, 96},
      {[&] { return obj(new TCube(0)); }, 96},
      {[&] { return obj(new TCone(0)); }, 96},
      {[&] { return obj(new TPyramide(0)); }, 96},
      {[&] {
         auto* d = new TDirectionLight();
         d->pointsAtCamera = 1;
         return obj(d);
       },
       4 + 1 + 16 + 24 + 60 + 32},
      {[&] {
         auto* s = new TSpotLight();
         s->falloff = 0.3f;
         s->power = 7;
         return obj(s);
       },
       4 + 12 + 16 + 24 + 60 + 32},
  };
  for (const Case& c : cases) {
    for (bool flat : {false, true}) {
      std::unique_ptr<BasicObject> object = c.make();
      const Bytes bytes = Record(object.get(), flat);
      // The 15 bytes are the material 2, the point 12 and the closing mark 1.
      EXPECT_EQ(bytes.size(), c.flatSize + (flat ? 0 : 15)) << object->type;
      std::unique_ptr<BasicObject> back;
      // Starts at -1 so that a value the helper never set cannot pass for 0. A result of 0 means
      // the reader used up the whole record.
      std::int64_t left = -1;
      ASSERT_TRUE(ReadRecord(bytes, back, flat, nullptr, &left)) << object->type;
      EXPECT_EQ(left, 0);
      EXPECT_EQ(back->type, object->type);
      EXPECT_FALSE(back->IsSelected());
      // The flat form carries neither point nor material, so both are given back by hand before
      // the object is written again.
      if (flat) back->MoveTo(4, 5, 6, nullptr);
      static_cast<TObject3D*>(back.get())->material = 5;
      // Comparing the bytes of a second writing covers the stored fields of each type without
      // naming them.
      EXPECT_EQ(Record(back.get(), flat), bytes) << object->type;
    }
  }
}

// A terrain of 3 by 2 stores (3 + 3) * (2 + 3) = 30 samples. They run from -7000 to 22000, so both
// signs are covered and all fit in 16 bits.
TEST(ObjectRecords, ATerrainStoresItsGridWithBorders) {
  Terrain terrain(3, 2, 0);
  ASSERT_TRUE(terrain.HasGrid());
  terrain.Lock();
  for (int i = 0; i < 30; ++i) terrain.altitudes[i] = static_cast<std::int16_t>(i * 1000 - 7000);
  terrain.Unlock();
  terrain.clipAltitude = -12;
  terrain.maxAltitude = 3456;
  terrain.cubicSurface = 1;
  terrain.PrepareClusters();  // as reading does, which may renew the altitude range
  // Read back after PrepareClusters, so the record is compared with the value the terrain has now
  // and not with the -12 set above.
  const std::int16_t clip = terrain.clipAltitude;
  const Bytes bytes = Record(&terrain, true);
  // Type id 4, head 10, grid 60, transform 60, and flags, name and size 32 make 166 bytes.
  ASSERT_EQ(bytes.size(), 4u + 10 + 60 + 60 + 32);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 3);
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 2);
  EXPECT_EQ(static_cast<std::int16_t>(bytes[8] | bytes[9] << 8), clip);
  EXPECT_EQ(static_cast<std::int16_t>(bytes[10] | bytes[11] << 8), terrain.maxAltitude);
  EXPECT_EQ(bytes[12], 1);
  EXPECT_EQ(bytes[13], 0);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(static_cast<std::int16_t>(bytes[14 + 2 * i] | bytes[15 + 2 * i] << 8), i * 1000 - 7000);
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(bytes, back, true));
  auto* t = static_cast<Terrain*>(back.get());
  EXPECT_EQ(t->width, 3);
  EXPECT_TRUE(t->HasClusters());
  // Holds because the clusters were prepared before the first writing; otherwise reading could
  // change the altitude limits and the bytes would differ.
  EXPECT_EQ(Record(back.get(), true), bytes);
  // A grid lost to memory is stored flat, so that the scene around it saves.
  terrain.block.Free();
  ASSERT_FALSE(terrain.HasGrid());
  bool written = false;
  const Bytes lost = Record(&terrain, false, nullptr, 25, &written);
  EXPECT_TRUE(written);
  // The full form adds its 15 bytes. The grid keeps its place and length, with zeros for samples,
  // so the record can still be read.
  ASSERT_EQ(lost.size(), bytes.size() + 2 + 12 + 1);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(U16At(lost, 14 + 2 * static_cast<std::size_t>(i)), 0u) << i;
  ASSERT_TRUE(ReadRecord(lost, back, false));
  EXPECT_TRUE(static_cast<Terrain*>(back.get())->HasGrid());
}

// Two spheres centred on (-10, 0, 0) and (10, 4, 0). The material of 9 is there to show that
// writing the full form sets it to 0.
std::unique_ptr<Group> TwoSpheres() {
  auto group = std::make_unique<Group>();
  auto* a = new Sph(0);
  auto* b = new Sph(0);
  a->MoveTo(-10, 0, 0, nullptr);
  b->MoveTo(10, 4, 0, nullptr);
  group->Add(a, kAppend);
  group->Add(b, kAppend);
  group->material = 9;
  return group;
}

// Each child is a complete 111-byte record with its own closing mark, placed between the group's
// child count and its flags. The whole comes to 116 + 222 + 32 + 15 = 385 bytes.
TEST(ObjectRecords, AGroupNestsFullRecordsOfItsChildren) {
  std::unique_ptr<Group> group = TwoSpheres();
  BasicObject* first = (*group->children)[0];
  BasicObject* last = (*group->children)[1];
  // Moved after adding: the stored box and centre follow the children.
  last->MoveTo(30, 4, 0, nullptr);
  const Bytes bytes = Record(group.get(), false);
  // Type id, rotation, scale, two slants, box and child count: 116 bytes. The count fills the last
  // four, and the first child starts right after them.
  const std::size_t head = 4 + 24 + 24 + 4 + 4 + 52 + 4;
  ASSERT_EQ(bytes.size(), head + 2 * 111 + 32 + 15);
  EXPECT_EQ(U32At(bytes, head - 4), 2u);
  EXPECT_EQ(U32At(bytes, head), 4u);
  EXPECT_EQ(bytes[head + 110], '.');
  EXPECT_EQ(U32At(bytes, head + 111), 4u);
  EXPECT_EQ(bytes[head + 221], '.');
  EXPECT_EQ(U32At(bytes, 60), 0u);  // the box's reserved bytes
  // The box starts at byte 60 with 4 reserved bytes, then three minimum doubles from 64 and three
  // maximum doubles from 88. The sphere's centre is at 30, so its far side cannot lie below that.
  EXPECT_GE(F64At(bytes, 88), 30.0);  // maximum x reaches the moved child
  const std::size_t tail = head + 222 + 32;
  EXPECT_EQ(bytes[tail] | bytes[tail + 1] << 8, 0);  // material 0
  EXPECT_EQ(group->material, 0);
  EXPECT_FLOAT_EQ(F32At(bytes, tail + 2), 10.0f);  // (-10 + 30) / 2
  EXPECT_FLOAT_EQ(F32At(bytes, tail + 6), 2.0f);
  EXPECT_EQ(bytes.back(), '.');
  // Writing takes the last child out and adds it again. These checks make sure that the same two
  // children are there afterwards, in the same order.
  EXPECT_EQ(group->children->GetItemsInContainer(), 2);
  EXPECT_EQ((*group->children)[0], first);
  EXPECT_EQ((*group->children)[1], last);

  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(bytes, back, false));
  auto* g = static_cast<Group*>(back.get());
  ASSERT_EQ(g->children->GetItemsInContainer(), 2);
  EXPECT_EQ((*g->children)[0]->parent, g);
  EXPECT_EQ((*g->children)[1]->GetCenter().x, 30.0);
  EXPECT_EQ(g->slantZ, 0.0f);
}

// The indices 7 and 3 are neither sorted nor consecutive, so they show that the record follows the
// order of the children and takes the numbers from the map.
TEST(ObjectRecords, FlatChildrenTravelAsIndicesBesideTheObject) {
  std::unique_ptr<Group> group = TwoSpheres();
  FlatChildIndices indices{{(*group->children)[0], 7}, {(*group->children)[1], 3}};
  const Bytes bytes = Record(group.get(), true, &indices);
  ASSERT_EQ(bytes.size(), 4u + 24 + 24 + 8 + 52 + 4 + 8 + 32);
  EXPECT_EQ(U32At(bytes, 112), 2u);
  EXPECT_EQ(U32At(bytes, 116), 7u);
  EXPECT_EQ(U32At(bytes, 120), 3u);
  // The 99 must be gone afterwards: the reader clears the list before it adds to it.
  std::vector<std::int32_t> read{99};
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ReadRecord(bytes, back, true, &read));
  EXPECT_EQ(read, (std::vector<std::int32_t>{7, 3}));
  // The group comes back without children; joining them by index is the caller's task.
  EXPECT_EQ(static_cast<Group*>(back.get())->children->GetItemsInContainer(), 0);
  // A child without an index cannot be written.
  indices.erase((*group->children)[1]);
  TDataStream stream;
  stream.CreateMemory();
  EXPECT_FALSE(WriteObjectRecord(stream, group.get(), true, 25, &indices));
  // The first child did have an index, yet none of the record has reached the stream.
  EXPECT_EQ(stream.GetPosition(), 0);
}

// Every cut fails. Only a full record that lacks nothing but its own closing
// mark, cut off or another byte, still gives its object, whole; a child
// without its mark fails its group and gives nothing.
TEST(ObjectRecords, EveryCutRecordFailsAndOnlyTheClosingMarkLeavesTheObject) {
  std::unique_ptr<Group> group = TwoSpheres();
  Terrain terrain(4, 3, 0);
  terrain.PrepareClusters();  // as reading does
  TSpotLight spot;
  Sph sphere(2);
  Place(sphere, 4, 5, 6);
  // The list holds plain pointers; the group and the three local objects keep their owners.
  for (BasicObject* object : std::vector<BasicObject*>{group.get(), &terrain, &spot, &sphere}) {
    SCOPED_TRACE(object->type);
    const Bytes bytes = Record(object, false);
    Bytes otherMark = bytes;
    otherMark.back() = ',';
    // Goes one step past the cuts: at length equal to the record's size, the whole record is used
    // with a comma for its mark.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      const bool markOnly = length == bytes.size();
      const Bytes cut = markOnly ? otherMark : Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      // Starts with an object in it, so that a null afterwards proves that the reader emptied it.
      std::unique_ptr<BasicObject> back = std::make_unique<Sph>(0);
      EXPECT_FALSE(ReadRecord(cut, back, false)) << length;
      if (markOnly || length == bytes.size() - 1) {
        ASSERT_NE(back, nullptr) << length;
        // Writing the object again gives the original bytes with the right mark, which shows that
        // nothing but the mark was lost.
        EXPECT_EQ(Record(back.get(), false), bytes) << length;
      } else {
        EXPECT_EQ(back, nullptr) << length;
      }
    }
  }
  // The first sphere's own mark, inside the group.
  Bytes bytes = Record(group.get(), false);
  // The group's fixed part is 116 bytes and the sphere's record 111, so the child ends at 227 and
  // its mark is byte 226.
  const std::size_t firstChildEnd = 4 + 24 + 24 + 8 + 52 + 4 + 111;
  ASSERT_EQ(bytes[firstChildEnd - 1], '.');
  bytes[firstChildEnd - 1] = ',';
  std::unique_ptr<BasicObject> back;
  EXPECT_FALSE(ReadRecord(bytes, back, false));
  EXPECT_EQ(back, nullptr);
}

TEST(ObjectRecords, DamagedFieldsAreRefused) {
  Sph sphere(0);
  const Bytes good = Record(&sphere, false);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The numbers 0 and 20 lie just outside the stored range of 1 to 19, and 0xffffffff reads as -1.
  // The last case fills all 24 bytes of the name, leaving no zero in the field.
  const Case cases[] = {
      {"type 0", [](Bytes& b) { Put32(b, 0, 0); }},
      {"type 20", [](Bytes& b) { Put32(b, 0, 20); }},
      {"type -1", [](Bytes& b) { Put32(b, 0, 0xffffffff); }},
      {"name without its end", [](Bytes& b) { std::memset(&b[68], 'a', 24); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    std::unique_ptr<BasicObject> back;
    EXPECT_FALSE(ReadRecord(bad, back, false)) << c.what;
    EXPECT_EQ(back, nullptr);
  }
  // A name of 23 characters ends by byte 23 and is taken.
  Bytes longest = good;
  std::memset(&longest[68], 'a', 23);
  // The field starts at byte 68, so its last byte is 68 + 23 = 91.
  longest[91] = 0;
  std::unique_ptr<BasicObject> back;
  EXPECT_TRUE(ReadRecord(longest, back, false));
}

TEST(ObjectRecords, HugeCountsAreRefusedBeforeAnythingIsAllocated) {
  // A terrain of 65535 x 65535 points would need 8 GB: the record is 100 bytes.
  Terrain small(2, 2, 0);
  Bytes terrain = Record(&small, false);
  // Bytes 4 to 7 are width and height. Set to 65535 each, they ask for 65538 * 65538 samples of 2
  // bytes, which the reader compares with the bytes left before it builds the terrain.
  terrain[4] = terrain[5] = terrain[6] = terrain[7] = 0xff;
  std::unique_ptr<BasicObject> back;
  EXPECT_FALSE(ReadRecord(terrain, back, false));
  std::unique_ptr<Group> group = TwoSpheres();
  const std::size_t countAt = 4 + 24 + 24 + 8 + 52;
  // 0x80000000 reads as a negative count. A count of 3 is the near miss: in the full form it needs
  // 333 bytes where 269 are left. In the flat form its 12 bytes do fit in the 40 left, but then 28
  // remain for the 32 of flags, name and size.
  for (std::uint32_t count : {0x7fffffffu, 0x80000000u, 3u, 1000000u}) {
    Bytes bytes = Record(group.get(), false);
    Put32(bytes, countAt, count);
    EXPECT_FALSE(ReadRecord(bytes, back, false)) << count;
    FlatChildIndices indices{{(*group->children)[0], 0}, {(*group->children)[1], 1}};
    Bytes flat = Record(group.get(), true, &indices);
    Put32(flat, countAt, count);
    std::vector<std::int32_t> read;
    EXPECT_FALSE(ReadRecord(flat, back, true, &read)) << count;
    // With a count of 3, indices had already been taken when the record failed, so this also
    // checks that they are dropped.
    EXPECT_TRUE(read.empty());
  }
}

TEST(ObjectRecords, NestingIsCappedBothWays) {
  // Groups nested one inside another, as deep as allowed and one deeper.
  for (int depth : {kMaxRecordNesting, kMaxRecordNesting + 1}) {
    std::unique_ptr<BasicObject> inner = std::make_unique<Sph>(0);
    // The sphere counts as a level, so depth - 1 groups go around it. At the cap of 64 the sphere
    // is written at depth 63; one group more puts it at 64, which is refused.
    for (int i = 1; i < depth; ++i) {
      auto g = std::make_unique<Group>();
      g->Add(inner.release(), kAppend);
      inner = std::move(g);
    }
    TDataStream stream;
    stream.CreateMemory();
    EXPECT_EQ(WriteObject(inner.get(), stream, 25), depth <= kMaxRecordNesting) << depth;
  }
  // A reader meets the same cap on hand-made bytes: each level a group
  // header with one child.
  auto levels = [](int depth) {
    Sph sphere(0);
    Bytes leaf = Record(&sphere, false);
    Group empty;
    Bytes groupRecord = Record(&empty, false);  // header, count 0, tail
    const std::size_t countAt = 4 + 24 + 24 + 8 + 52;
    Bytes head(groupRecord.begin(), groupRecord.begin() + static_cast<std::ptrdiff_t>(countAt + 4));
    // The head comes from an empty group, so its count of 0 has to become 1 for the next level to
    // be read as its child.
    Put32(head, countAt, 1);
    const Bytes tail(groupRecord.begin() + static_cast<std::ptrdiff_t>(countAt + 4), groupRecord.end());
    Bytes all;
    for (int i = 1; i < depth; ++i) all.insert(all.end(), head.begin(), head.end());
    all.insert(all.end(), leaf.begin(), leaf.end());
    for (int i = 1; i < depth; ++i) all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  std::unique_ptr<BasicObject> back;
  EXPECT_TRUE(ReadRecord(levels(kMaxRecordNesting), back, false));
  EXPECT_FALSE(ReadRecord(levels(kMaxRecordNesting + 1), back, false));
  EXPECT_EQ(back, nullptr);
}

// Covers both kinds of separator, also mixed in one path, a name with two dots, which is cut at
// the first, and a path that ends in a separator and leaves no name. The 26 letters come down to
// 23, ending in w.
TEST(ObjectRecords, ObjectsAreNamedAfterTheirFile) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"TREE.DXF", "Tree"},
      {"C:\\Objects\\TREE.DXF", "Tree"},
      {"/home/u/objects/TREE.DXF", "Tree"},
      {"a\\b/rOCK.tar.gz", "Rock"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.dxf", "Abcdefghijklmnopqrstuvw"},
      {"folder\\", ""},
  };
  for (const auto& c : cases) {
    Sph sphere(0);
    ObjectNameFromPath(sphere, c.path);
    EXPECT_STREQ(sphere.name, c.name) << c.path;
  }
}

}  // namespace
