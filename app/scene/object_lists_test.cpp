#include "app/scene/object_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/object_records.h"
#include "app/test_support/record_bytes.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/value_records.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using namespace record_bytes;

std::string Script() { return RecordsScript(); }

// The stand-in body: a 16-bit length, then what the material's equality
// looks at in these tests.
bool StandInWrite(Texture& m, TDataStream& stream) {
  // The length counts only what follows it: 4 bytes of scale and two flags of 1 byte make 6. With
  // its own 2 bytes the body is 8 bytes long.
  ByteWriter w;
  w.U16(6);
  w.F32(m.scale);
  w.U8(m.castShadows);
  w.U8(m.oneSided);
  return stream.Write(w.Data().data(), 8) == 8;
}
// Takes back exactly the 8 bytes StandInWrite puts out. A short stream, or a length other than 6,
// returns false before a field of m is touched.
bool StandInRead(Texture& m, TDataStream& stream) {
  std::uint8_t b[8];
  if (stream.Read(b, 8) != 8) return false;
  ByteReader r(b, 8);
  if (r.U16() != 6) return false;
  m.scale = r.F32();
  m.castShadows = r.U8();
  m.oneSided = r.U8();
  return true;
}

class ObjectLists : public ::testing::Test {
 protected:
  ObjectLists() : saved_(SetMaterialBodyCodec({StandInWrite, StandInRead})) {}
  ~ObjectLists() override { SetMaterialBodyCodec(saved_); }

  // A scene of count materials, material i of scale i + 1, named "m<i>".
  static void AddMaterials(TPaysage& scene, int count, float first = 1) {
    for (int i = 0; i < count; ++i) {
      auto* m = new Texture;
      std::snprintf(m->name, sizeof m->name, "m%d", i);
      // Scales within a set differ, which keeps its materials unequal: a read that merges equal
      // materials can't fold two of them into one. With first = 3, material 0 has scale 3 and
      // material 2 has scale 5.
      m->scale = first + static_cast<float>(i);
      scene.materials->Add(m);
    }
  }

  // A failed write is recorded here but doesn't stop the calling test, which goes on with the
  // bytes the stream got.
  static Bytes ListBytes(const TPaysage& scene, const ObjectsList& objects) {
    TDataStream stream;
    stream.CreateMemory();
    EXPECT_TRUE(WriteObjectList(stream, scene, objects));
    return Written(stream);
  }

  // The version is the caller's to give. 25 serves the lists ListBytes writes; the camera test
  // passes 20 because it splices in a record made in that form.
  static bool ReadList(const Bytes& bytes, TPaysage& scene, ObjectsList& out, int version = 25) {
    BytesStream stream(bytes);
    return ReadObjectList(*stream, scene, out, version);
  }

  // What the independent parser finds in the list, one fact a line.
  static std::vector<std::string> Parsed(const Bytes& bytes) {
    EXPECT_TRUE(ToolPresent(kRecordsPython));
    TempFolder folder;
    const std::string file = folder.File("list.bin");
    EXPECT_TRUE(WriteFileBytes(file, bytes));
    std::string out;
    EXPECT_EQ(RunProgram({kRecordsPython, Script(), "list", file}, &out, true), 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Objects of a scene, freed with the test.
  template <class T, class... A>
  T* Make(A&&... a) {
    // The returned pointer stays valid until the fixture is destroyed, since owned_ keeps the
    // object. Children passed to a group's Add are made with plain new instead: they belong to the
    // group, and a second owner here would free them twice.
    auto* o = new T(std::forward<A>(a)...);
    owned_.emplace_back(o);
    return o;
  }

 protected:
  std::vector<std::unique_ptr<BasicObject>> owned_;

 private:
  MaterialBodyCodec saved_;
};

// Frees the objects a read returned.
struct ReadObjects {
  ObjectsList list;
  ~ReadObjects() {
    // An ObjectsList doesn't free its items. Only top objects stand in the list, and their
    // children are freed with them.
    for (BasicObject* o : list) delete o;
  }
};

TEST_F(ObjectLists, TwoSpheresOfOneMaterialStoreItOnce) {
  TPaysage scene;
  AddMaterials(scene, 3);
  ObjectsList objects;
  for (int i = 0; i < 2; ++i) {
    Sph* s = Make<Sph>(1);
    s->MoveTo(static_cast<float>(i * 10), 0, 0, nullptr);
    objects.Add(s);
  }
  // Both spheres use material 1, so only m1 is stored. It becomes position 0 of the list's own
  // table, which is why both entries say 0 and not 1.
  const Bytes bytes = ListBytes(scene, objects);
  EXPECT_EQ(Parsed(bytes), (std::vector<std::string>{"M 1", "material 20 0 100100 m1 6", "N 2", "entry 4 0 ",
                                                      "entry 4 0 ", "left 0"}));
}

TEST_F(ObjectLists, AGroupComesFirstAndItsChildrenAfter) {
  TPaysage scene;
  AddMaterials(scene, 6);
  auto* group = Make<Group>();
  auto* sphere = new Sph(3);
  auto* cube = new TCube(5);
  sphere->MoveTo(-4, 0, 0, nullptr);
  cube->MoveTo(4, 2, 0, nullptr);
  group->Add(sphere, kAppend);
  group->Add(cube, kAppend);
  ObjectsList objects;
  objects.Add(group);
  // The group is entry 0 and its children are entries 1 and 2. The sphere's material 3 is met
  // first and becomes position 0, the cube's 5 becomes position 1; the other four materials stay
  // out.
  const Bytes bytes = ListBytes(scene, objects);
  EXPECT_EQ(Parsed(bytes), (std::vector<std::string>{"M 2", "material 20 0 100100 m3 6", "material 20 0 100100 m5 6",
                                                      "N 3", "entry 14 0 1 2", "entry 4 0 ", "entry 5 1 ", "left 0"}));
  // Read into a scene without materials: both added, in the list's order.
  TPaysage fresh;
  ReadObjects read;
  ASSERT_TRUE(ReadList(bytes, fresh, read.list));
  ASSERT_EQ(read.list.GetItemsInContainer(), 1);
  ASSERT_EQ(fresh.materials->GetItemsInContainer(), 2);
  // Position 0 is m3, made with scale 1 + 3 = 4.
  EXPECT_EQ((*fresh.materials)[0]->scale, 4.0f);
  EXPECT_STREQ((*fresh.materials)[1]->name, "m5");
  auto* g = static_cast<Group*>(read.list[0]);
  ASSERT_EQ(g->children->GetItemsInContainer(), 2);
  EXPECT_EQ((*g->children)[0]->type, BasicObject::TypeSphere);
  EXPECT_EQ(static_cast<TObject3D*>((*g->children)[1])->material, 1);
  EXPECT_EQ((*g->children)[1]->parent, g);
  EXPECT_EQ((*g->children)[1]->GetCenter(), (VECTEUR{4, 2, 0}));
  // A group's entry carries no centre, so this holds only if the children's places bring it back.
  EXPECT_EQ(g->GetCenter(), group->GetCenter());
}

TEST_F(ObjectLists, NestedGroupsComeBackAsOneTree) {
  TPaysage scene;
  AddMaterials(scene, 2);
  auto* outer = Make<Group>();
  auto* inner = new TCSGDifference();
  inner->Add(new Sph(0), kAppend);
  inner->Add(new TCube(1), kAppend);
  outer->Add(inner, kAppend);
  outer->Add(new TCone(1), kAppend);
  ObjectsList objects;
  objects.Add(outer);
  const Bytes bytes = ListBytes(scene, objects);
  const std::vector<std::string> parsed = Parsed(bytes);
  // Ten lines: the material count, two materials, the entry count, five entries and the closing
  // line. Entries run level by level: outer 0, inner 1, cone 2, then inner's sphere 3 and cube 4.
  ASSERT_EQ(parsed.size(), 10u);
  EXPECT_EQ(parsed[3], "N 5");
  EXPECT_EQ(parsed[4], "entry 14 0 1 2");
  EXPECT_EQ(parsed[5], "entry 13 0 3 4");
  // Materials in order of first use: the cone's 1 comes before the sphere's 0.
  EXPECT_EQ(parsed[6], "entry 6 0 ");
  EXPECT_EQ(parsed[7], "entry 4 1 ");
  EXPECT_EQ(parsed[8], "entry 5 0 ");
  TPaysage fresh;
  ReadObjects read;
  ASSERT_TRUE(ReadList(bytes, fresh, read.list));
  ASSERT_EQ(read.list.GetItemsInContainer(), 1);
  auto* g = static_cast<Group*>(read.list[0]);
  ASSERT_EQ(g->children->GetItemsInContainer(), 2);
  auto* d = static_cast<TAggregate*>((*g->children)[0]);
  EXPECT_EQ(d->type, BasicObject::TypeDifference);
  ASSERT_EQ(d->children->GetItemsInContainer(), 2);
  EXPECT_EQ((*d->children)[1]->type, BasicObject::TypeCube);
  EXPECT_EQ((*d->children)[1]->parent, d);
  EXPECT_EQ(d->parent, g);
}

TEST_F(ObjectLists, MaterialsMergeIntoEqualOnesAndNumbersAreRenumbered) {
  TPaysage scene;
  AddMaterials(scene, 8);
  auto* mesh = Make<TMesh>(7);
  // Faces have material numbers of their own beside the mesh's, so renumbering has to reach both.
  // Face 0 shares the mesh's 7, face 1 uses 2.
  ASSERT_TRUE(mesh->AddFace3(VECFLOAT{0, 0, 0}, VECFLOAT{1, 0, 0}, VECFLOAT{0, 1, 0}, 7));
  ASSERT_TRUE(mesh->AddFace3(VECFLOAT{0, 0, 1}, VECFLOAT{1, 0, 1}, VECFLOAT{0, 1, 1}, 2));
  auto* stray = Make<Sph>(40);  // not a scene material: written as 0
  ObjectsList objects;
  objects.Add(mesh);
  objects.Add(stray);
  const Bytes bytes = ListBytes(scene, objects);
  const std::vector<std::string> parsed = Parsed(bytes);
  ASSERT_GE(parsed.size(), 6u);
  EXPECT_EQ(parsed[0], "M 3");  // 7, 2, then 0
  EXPECT_EQ(parsed[5], "entry 9 0 ");
  EXPECT_EQ(parsed[6], "entry 4 2 ");
  {
    MeshLock s(*mesh);  // the given objects never change
    EXPECT_EQ(s->faces3[0].material, 7);
    EXPECT_EQ(s->faces3[1].material, 2);
  }
  EXPECT_EQ(stray->material, 40);

  // Into a fresh scene the materials come in order of first use.
  struct Case {
    int existing;  // materials the receiving scene has first, from the same set
    int mesh, face0, face1, sphere;
    int count;
  } const cases[] = {{0, 0, 0, 1, 2, 3}, {8, 7, 7, 2, 0, 8}};
  // In the empty scene materials 7, 2 and 0 are added as 0, 1 and 2. In the scene that already
  // holds all eight, each is matched to its equal, so the old numbers 7, 2 and 0 return and the
  // count stays 8. The stray sphere follows material 0 both times, to 2 and to 0.
  for (const Case& c : cases) {
    TPaysage target;
    AddMaterials(target, c.existing);
    ReadObjects read;
    ASSERT_TRUE(ReadList(bytes, target, read.list));
    ASSERT_EQ(read.list.GetItemsInContainer(), 2);
    auto* m = static_cast<TMesh*>(read.list[0]);
    EXPECT_EQ(m->material, c.mesh);
    MeshLock s(*m);
    EXPECT_EQ(s->faces3[0].material, c.face0);
    EXPECT_EQ(s->faces3[1].material, c.face1);
    EXPECT_EQ(static_cast<TObject3D*>(read.list[1])->material, c.sphere);
    EXPECT_EQ(target.materials->GetItemsInContainer(), c.count);
  }
}

TEST_F(ObjectLists, ASceneWithoutMaterialsGivesTheListADefaultOne) {
  TPaysage scene;
  ObjectsList objects;
  // The sphere asks for material 3 where there is none. The list still has to hold one material,
  // so that the entry's position 0 points at something.
  objects.Add(Make<Sph>(3));
  const Bytes bytes = ListBytes(scene, objects);
  const std::vector<std::string> parsed = Parsed(bytes);
  ASSERT_GE(parsed.size(), 4u);
  EXPECT_EQ(parsed[0], "M 1");
  EXPECT_EQ(parsed[3], "entry 4 0 ");
}

TEST_F(ObjectLists, AVersion20CameraReadFromAListKeepsItsPlace) {
  TPaysage scene;
  AddMaterials(scene, 1);
  ObjectsList objects;
  objects.Add(Make<Sph>(0));
  Bytes bytes = ListBytes(scene, objects);
  // The sphere's entry (flat record, material position, centre) becomes a
  // version-20 camera's.
  TCamera camera;
  camera.SelectOrientationMode(nullptr, TCamera::FreeOrientation);
  camera.Rotate(10, 0, 60, nullptr, true);
  camera.MoveTo(3, -9, 12, nullptr);
  constexpr std::size_t kSphereEntry = 96 + 4 + 24;
  ASSERT_GT(bytes.size(), kSphereEntry);
  // The sphere's 96 + 4 + 24 = 124 bytes end the list. Cutting them keeps the materials and the
  // entry count of 1, which the camera's entry then satisfies.
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(kSphereEntry), bytes.end());
  const Bytes record = Record(&camera, true, nullptr, 20);
  bytes.insert(bytes.end(), record.begin(), record.end());
  ByteWriter tail;
  // The same tail the sphere had: material position, then centre.
  tail.I32(0);
  Write(tail, camera.GetCenter());
  bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
  ReadObjects read;
  ASSERT_TRUE(ReadList(bytes, scene, read.list, 20));
  ASSERT_EQ(read.list.GetItemsInContainer(), 1);
  auto* c = static_cast<TCamera*>(read.list[0]);
  c->GetObjectAtTime(nullptr, 0);
  EXPECT_EQ(c->center, camera.center);
  EXPECT_EQ(c->normal, camera.normal);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c->forward.m[i][j], camera.forward.m[i][j]);
}

TEST_F(ObjectLists, CamerasKeepTheirVehicle) {
  TPaysage scene;
  AddMaterials(scene, 1);
  auto* camera = Make<TCamera>();
  camera->SetVehicleType(nullptr, TCamera::Helicopter);
  ObjectsList objects;
  objects.Add(camera);
  ReadObjects read;
  TPaysage target;
  ASSERT_TRUE(ReadList(ListBytes(scene, objects), target, read.list));
  EXPECT_EQ(static_cast<TCamera*>(read.list[0])->vehicle, TCamera::Helicopter);
}

// Lists made entry by entry: flat records with chosen child positions.
class HandMadeList {
 public:
  explicit HandMadeList(const Bytes& materialsPart) : bytes_(materialsPart) {}
  // Appends one entry: the flat record, material position k and, unless the object is an
  // aggregate, its centre. Slots are written unchecked, so broken positions can be made on
  // purpose; for an object that is not an aggregate they are ignored.
  void Entry(BasicObject* object, std::int32_t k, std::vector<std::int32_t> slots = {}) {
    FlatChildIndices indices;
    if (auto* a = dynamic_cast<TAggregate*>(object)) {
      // One stand-in child per slot, each mapped to its position.
      a->children->Flush();
      for (std::int32_t p : slots) {
        auto* child = new Sph(0);
        stand_.emplace_back(child);
        // The record looks up a child's position by its pointer, so each slot needs a separate
        // object, even when two slots name the same position.
        a->children->Add(child);
        indices[child] = p;
      }
    }
    entries_.push_back(Record(object, true, &indices));
    if (auto* a = dynamic_cast<TAggregate*>(object)) a->children->Flush();
    ByteWriter tail;
    tail.I32(k);
    if (!dynamic_cast<TAggregate*>(object)) Write(tail, object->GetCenter());
    entries_.back().insert(entries_.back().end(), tail.Data().begin(), tail.Data().end());
  }
  // Joins the parts in reading order. Entries keep the order of the Entry calls, and that order is
  // the numbering the slots refer to.
  Bytes Bytes_() const {
    Bytes all = bytes_;
    ByteWriter n;
    n.I32(static_cast<std::int32_t>(entries_.size()));
    all.insert(all.end(), n.Data().begin(), n.Data().end());
    for (const Bytes& e : entries_) all.insert(all.end(), e.begin(), e.end());
    return all;
  }

 private:
  Bytes bytes_;
  std::vector<Bytes> entries_;
  std::vector<std::unique_ptr<BasicObject>> stand_;
};

TEST_F(ObjectLists, ChildPositionsAreResolvedAgainstTheNumbersAsRead) {
  TPaysage scene;
  AddMaterials(scene, 1);
  // The materials part of a list: M = 1 and its material file.
  ObjectsList one;
  one.Add(Make<Sph>(0));
  const Bytes single = ListBytes(scene, one);
  // Cuts off the entry count and the sphere's entry, 4 + 124 = 128 bytes.
  const Bytes materials(single.begin(), single.end() - (4 + 96 + 4 + 24));

  Group g0, g1;
  Sph a(0);
  TCube b(0);
  TCone c(0);
  a.MoveTo(1, 0, 0, nullptr);
  b.MoveTo(2, 0, 0, nullptr);
  c.MoveTo(3, 0, 0, nullptr);
  // G0 {1, 4} and G1 {3} at 2: removing G1's child first would move 4.
  HandMadeList list(materials);
  // Positions follow the calls: g0 is 0, a is 1, g1 is 2, b is 3 and c is 4. So g0 should get the
  // sphere and the cone, g1 the cube, and only the two groups remain at the top.
  list.Entry(&g0, 0, {1, 4});
  list.Entry(&a, 0);
  list.Entry(&g1, 0, {3});
  list.Entry(&b, 0);
  list.Entry(&c, 0);
  TPaysage target;
  ReadObjects read;
  ASSERT_TRUE(ReadList(list.Bytes_(), target, read.list));
  ASSERT_EQ(read.list.GetItemsInContainer(), 2);
  auto* r0 = static_cast<TAggregate*>(read.list[0]);
  auto* r1 = static_cast<TAggregate*>(read.list[1]);
  ASSERT_EQ(r0->children->GetItemsInContainer(), 2);
  EXPECT_EQ((*r0->children)[0]->type, BasicObject::TypeSphere);
  EXPECT_EQ((*r0->children)[1]->type, BasicObject::TypeCone);
  ASSERT_EQ(r1->children->GetItemsInContainer(), 1);
  EXPECT_EQ((*r1->children)[0]->type, BasicObject::TypeCube);
  // The centre comes from its only child, the cube at (2, 0, 0).
  EXPECT_EQ(r1->GetCenter(), (VECTEUR{2, 0, 0}));

  // Damaged numbering fails whole: nothing comes out, nothing leaks.
  struct Case {
    const char* what;
    std::vector<std::int32_t> g0, g1;
    std::int32_t k;
  } const cases[] = {
      {"a child before its parent", {1, 4}, {1}, 0},
      {"a child claimed twice", {1, 3}, {3}, 0},
      {"a group as its own child", {0, 4}, {3}, 0},
      {"a position past the list", {1, 5}, {3}, 0},
      {"a negative position", {1, -1}, {3}, 0},
      {"a material position past the table", {1, 4}, {3}, 1},
      {"a negative material position", {1, 4}, {3}, -1},
  };
  // Each case alters the good list in g0's slots, g1's slots or the sphere's material position.
  // With five entries the last valid position is 4, so 5 is one too far; with one material only
  // position 0 exists.
  for (const Case& d : cases) {
    HandMadeList bad(materials);
    bad.Entry(&g0, 0, d.g0);
    bad.Entry(&a, d.k);
    bad.Entry(&g1, 0, d.g1);
    bad.Entry(&b, 0);
    bad.Entry(&c, 0);
    // A plain ObjectsList is enough here, because a failed read must leave nothing in it to free.
    ObjectsList out;
    EXPECT_FALSE(ReadList(bad.Bytes_(), target, out)) << d.what;
    EXPECT_TRUE(out.IsEmpty()) << d.what;
  }
  // Cut anywhere: the same.
  const Bytes whole = list.Bytes_();
  // Tries prefixes of 0, 5, 10 and so on, stopping short of the whole list, which is valid. Steps
  // of 5 shift against the 4-byte numbers, so cuts fall inside them as well as between them.
  for (std::size_t length = 0; length < whole.size(); length += 5) {
    ObjectsList out;
    EXPECT_FALSE(ReadList(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), target, out))
        << length;
    EXPECT_TRUE(out.IsEmpty());
  }
}

TEST_F(ObjectLists, HugeCountsAreRefusedBeforeAnythingIsAllocated) {
  TPaysage scene;
  // Eight zero bytes are no materials and no entries. Each value is tried first as the material
  // count, then as the entry count. 0x80000000 is negative as a signed 32-bit number, and 100000
  // is an ordinary count that so few bytes can't back.
  for (std::uint32_t m : {0x7fffffffu, 0x80000000u, 100000u}) {
    Bytes bytes(8, 0);
    Put32(bytes, 0, m);
    ObjectsList out;
    EXPECT_FALSE(ReadList(bytes, scene, out)) << m;
    Put32(bytes, 0, 0);
    Put32(bytes, 4, m);
    EXPECT_FALSE(ReadList(bytes, scene, out)) << m;
  }
  ObjectsList out;
  EXPECT_TRUE(ReadList(Bytes(8, 0), scene, out));  // an empty list
  EXPECT_TRUE(out.IsEmpty());
}

// Random trees of groups and boolean objects, several deep, over random
// materials: a fresh scene reads them back as they were, and writing what
// it read gives the same list again.
TEST_F(ObjectLists, RandomTreesComeBackObjectByObject) {
  // The fixed seed gives the same trees on each run, so a failing round can be repeated.
  std::mt19937 random(20261217);
  for (int round = 0; round < 12; ++round) {
    TPaysage scene;
    AddMaterials(scene, 9, static_cast<float>(round));
    std::function<BasicObject*(int)> make = [&](int depth) -> BasicObject* {
      // Kinds 0 to 2 are single objects, 3 to 6 groups and boolean objects. At depth 4 only the
      // first three can be drawn, which ends the recursion.
      const int kind = static_cast<int>(random() % (depth < 4 ? 7 : 3));
      const unsigned material = static_cast<unsigned>(random() % 11);  // 9 and 10 are not the scene's
      BasicObject* o = nullptr;
      switch (kind) {
        case 0: o = new Sph(material); break;
        case 1: o = new TCube(material); break;
        case 2: o = new TCone(material); break;
        default: {
          TAggregate* a = kind == 3 ? static_cast<TAggregate*>(new Group)
                          : kind == 4 ? static_cast<TAggregate*>(new TCSGUnion)
                          : kind == 5 ? static_cast<TAggregate*>(new TCSGIntersection)
                                      : static_cast<TAggregate*>(new TCSGDifference);
          const int children = 1 + static_cast<int>(random() % 3);
          for (int i = 0; i < children; ++i) a->Add(make(depth + 1), kAppend);
          return a;
        }
      }
      o->MoveTo(static_cast<float>(random() % 100), static_cast<float>(random() % 100), 0, nullptr);
      return o;
    };
    ObjectsList objects;
    const int tops = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < tops; ++i) {
      BasicObject* o = make(0);
      owned_.emplace_back(o);
      objects.Add(o);
    }
    const Bytes bytes = ListBytes(scene, objects);
    TPaysage fresh;
    ReadObjects read;
    ASSERT_TRUE(ReadList(bytes, fresh, read.list)) << round;
    ASSERT_EQ(read.list.GetItemsInContainer(), tops);
    // Walks both trees in step. Aggregates are compared by type, parent and children; single
    // objects also by centre and by the material itself, since the fresh scene numbers materials
    // by first use and the numbers need not agree.
    std::function<void(BasicObject*, BasicObject*)> same = [&](BasicObject* a, BasicObject* b) {
      ASSERT_EQ(a->type, b->type);
      EXPECT_EQ(b->parent == nullptr, a->parent == nullptr);
      if (auto* ag = dynamic_cast<TAggregate*>(a)) {
        auto* bg = static_cast<TAggregate*>(b);
        ASSERT_EQ(ag->children->GetItemsInContainer(), bg->children->GetItemsInContainer());
        for (int i = 0; i < ag->children->GetItemsInContainer(); ++i) {
          EXPECT_EQ((*bg->children)[i]->parent, bg);
          same((*ag->children)[i], (*bg->children)[i]);
        }
        return;
      }
      const unsigned ma = static_cast<TObject3D*>(a)->material;
      // Numbers 9 and 10 lie past the scene's nine materials, so material 0 is expected for them,
      // as for the stray sphere above.
      const Texture& expected = *(*scene.materials)[ma < 9 ? ma : 0];
      EXPECT_TRUE(*(*fresh.materials)[static_cast<TObject3D*>(b)->material] == expected);
      EXPECT_EQ(b->GetCenter(), a->GetCenter());
    };
    for (int i = 0; i < tops; ++i) same(objects[i], read.list[i]);
    // The fresh scene holds just the used materials, in list order, so a second write must arrive
    // at the same numbering and the same bytes.
    EXPECT_EQ(ListBytes(fresh, read.list), bytes) << round;
  }
}

TEST_F(ObjectLists, MemoryBlocksCarryTheListBothWays) {
  TPaysage scene;
  AddMaterials(scene, 2);
  ObjectsList objects;
  objects.Add(Make<TCube>(1));
  // Starts at -1, so a length that was never set can't pass for a real one.
  std::int32_t length = -1;
  std::unique_ptr<MemoryBlock> block = WriteObjectsToMemory(scene, objects, &length);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(block->Size(), 16384u);
  // The length is the list's own: the stream writer's bytes, not the block's.
  const Bytes written = ListBytes(scene, objects);
  ASSERT_EQ(length, static_cast<std::int32_t>(written.size()));
  {
    // The lock lasts for this block only and is gone before the memory is read as a list.
    BlockLock lock(*block);
    EXPECT_EQ(Bytes(lock.As<std::uint8_t>(), lock.As<std::uint8_t>() + length), written);
  }
  ReadObjects read;
  TPaysage target;
  ASSERT_TRUE(ReadObjectsFromMemory(block.get(), read.list, target));
  ASSERT_EQ(read.list.GetItemsInContainer(), 1);
  EXPECT_EQ(read.list[0]->type, BasicObject::TypeCube);
  EXPECT_FALSE(ReadObjectsFromMemory(nullptr, read.list, target));
  // Without a material codec nothing is written.
  const MaterialBodyCodec saved = SetMaterialBodyCodec({});
  EXPECT_EQ(WriteObjectsToMemory(scene, objects), nullptr);
  SetMaterialBodyCodec(saved);
}

}  // namespace

namespace {

// With the element codec's material bodies, as the program stores them.
TEST(ObjectListMaterials, AMaterialTravelsWholeThroughTheElementCodec) {
  TPaysage scene;
  // The default material takes number 0 and granite number 1. The ball uses only granite, so that
  // alone travels, and it arrives in the fresh scene as number 0.
  scene.materials->Add(new Texture);
  auto* granite = new Texture;
  std::snprintf(granite->name, sizeof granite->name, "Granite");
  granite->scale = 2.5f;
  granite->oneSided = 1;
  scene.materials->Add(granite);
  Sph ball(1);
  ball.MoveTo(4, 5, 6, nullptr);
  ObjectsList objects;
  // The list only borrows the ball, which lives on the stack.
  objects.Add(&ball);
  std::unique_ptr<MemoryBlock> block = WriteObjectsToMemory(scene, objects);
  ASSERT_NE(block, nullptr);
  TPaysage fresh;
  ReadObjects read;
  ASSERT_TRUE(ReadObjectsFromMemory(block.get(), read.list, fresh));
  ASSERT_EQ(fresh.materials->GetItemsInContainer(), 1);
  const Texture& back = *(*fresh.materials)[0];
  EXPECT_TRUE(back == *granite);
  EXPECT_STREQ(back.name, "Granite");
  ASSERT_EQ(read.list.GetItemsInContainer(), 1);
  EXPECT_EQ(static_cast<TObject3D*>(read.list[0])->material, 0);
  EXPECT_EQ(read.list[0]->GetCenter(), (VECTEUR{4, 5, 6}));
  // Pasted again into the same scene: the equal material is reused.
  ReadObjects again;
  ASSERT_TRUE(ReadObjectsFromMemory(block.get(), again.list, fresh));
  EXPECT_EQ(fresh.materials->GetItemsInContainer(), 1);
}

}  // namespace
