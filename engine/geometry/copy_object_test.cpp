/*
 * Checks CopyObject and the assignments behind it. Kinds supplies a maker for each copyable type,
 * Answer records what an object replies to a fixed set of rays and how it draws, and comparing two
 * such records shows whether a copy matches its source or was disturbed by it. Further tests cover
 * data that rays cannot show, sources that give no copy, aggregate and volume assignment, and
 * failing allocations.
 */
#include "engine/geometry/copy_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/bounding_volume.h"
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
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/solid_fixtures.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/wireframe_capture.h"
#include "runtime/kor_message.h"

namespace {
int messages = 0;
void CountMessage(const char*, const char*, KorMessageKind) { ++messages; }

// Gives the object a scale, rotation, position and material unlike the defaults, so a copy that
// lost one of them would differ from its source. The caller owns the result.
template <class T>
BasicObject* Placed(T* o) {
  o->Scale(1.5f, 1.5f, 1.5f, nullptr, false);
  o->Rotate(20, 30, 40, nullptr, true);
  o->MoveTo(1, 2, 3, nullptr);
  o->material = 2;
  return o;
}

BasicObject* MakePlant() {
  auto* p = new TPlant(2);
  p->AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 3, 0.5f, 1));
  p->AddCylinder(MakeSegment(PlantVec(0, 0, 3), PlantVec(0.6, 0, 0.8), 2, 0.3f, 2));
  p->AddParaboloid(MakeLeaf(PlantVec(1, 0, 4), 0.3f, 0.2f, -1, 1, -1, 1, 0.5, 0));
  p->Smooth(45);
  p->BuildBox();
  p->SetSpeciesFile("fir.esp");
  return Placed(p);
}

// Nests a group and a difference beside a plain cube, so copying has to recurse through two
// aggregate classes. The release calls pass each child to g.
BasicObject* MakeGroup() {
  auto inner = Of<Group>({SphereAt(VECTEUR{0, 0, 4}, 1)});
  auto csg = Of<TCSGDifference>({SphereAt(VECTEUR{3, 0, 0}, 1.5), SphereAt(VECTEUR{3.5, 0, 0}, 1)});
  auto* g = new Group(nullptr);
  g->Add(inner.release(), kAppend);
  g->Add(csg.release(), kAppend);
  g->Add(Placed(new TCube(1)), kAppend);
  return g;
}

// The type number is written out rather than taken from the enum, so renumbering the enum fails
// the test. Each call of make returns a new object that the caller owns.
struct Kind {
  int type;
  std::function<BasicObject*()> make;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {1, [] { return Placed(new InfinitePlane(0)); }},
      {2, [] { return Placed(new TPlane(0)); }},
      {3, [] { return Placed(new Cyl(0)); }},
      {4, [] { return Placed(new Sph(0)); }},
      {5, [] { return Placed(new TCube(0)); }},
      {6, [] { return Placed(new TCone(0)); }},
      {7, [] { return Placed(new TPyramide(0)); }},
      {8, [] { return static_cast<BasicObject*>(FlatTerrain(8, 6, 300).release()); }},
      {9,
       [] {
         auto* m = new TMesh(2);
         MakeCubeMesh(*m, 1.5);
         PrepareForTracing(*m);
         return Placed(m);
       }},
      {10, MakePlant},
      {11, [] { return Of<TCSGUnion>({SphereAt(0, 1), SphereAt(1, 1)}).release(); }},
      {12, [] { return Of<TCSGIntersection>({SphereAt(0, 1), SphereAt(1, 1)}).release(); }},
      {13, [] { return Of<TCSGDifference>({SphereAt(0, 1), SphereAt(1, 1)}).release(); }},
      {14, MakeGroup},
      {15, [] { return Placed(new TDirectionLight()); }},
      {16, [] { return Placed(new TPointLight()); }},
      {17, [] { return Placed(new TSpotLight()); }},
      {18, [] { return Placed(new TLaserLight()); }},
      {19, [] { return Placed(new TCamera(nullptr)); }},
  };
  return kinds;
}

// What the queries answer: for rays aimed at the object from all around,
// the nearest hit and the intervals.
struct Answers {
  // A ray that hits and has one interval adds 12 values: the hit flag, seven for distance, point
  // and normal, the texture, the interval count and two ends. A miss with an empty list adds two
  // zeros.
  std::vector<double> values;
  std::vector<VECTEUR> segments;
  // Compares exactly, without a tolerance: a faithful copy does the same arithmetic on the same
  // numbers.
  bool operator==(const Answers&) const = default;
};

Answers Answer(BasicObject& o) {
  // Three materials give indices 0 to 2 an entry, which covers the 2 set by Placed and the 1 used
  // for recolouring.
  TestScene scene({{}, {}, {}});
  Answers a;
  const VECTEUR aim = o.GetCenter();
  for (int i = 0; i < 40; ++i) {
    // Theta runs from 0.3 to 2.4 in seven steps and then starts over, while phi keeps advancing to
    // 23.79, nearly four turns, so the rays come from well-spread directions.
    const double phi = i * 0.61, theta = 0.3 + (i % 7) * 0.35;
    const VECTEUR from = aim + 30.0 * VECTEUR{std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta),
                                             std::cos(theta)};
    // The targets are shifted a little from the centre so that the rays do not all cross at one
    // point.
    const VECTEUR to = aim + VECTEUR{0.3 * std::sin(i), 0.2 * std::cos(i), 0.1 * (i % 5)};
    Ray ray = MakeRay(from, Normalized(to - from));
    double t = 200000;
    VECTEUR p, n;
    const bool hit = o.FindNearestIntersection(&ray, &scene.info, t, p, n) != nullptr;
    a.values.push_back(hit);
    if (hit) {
      a.values.insert(a.values.end(), {t, p.x, p.y, p.z, n.x, n.y, n.z});
      a.values.push_back(o.GetTexture());
    }
    std::unique_ptr<SPANLIST> spans(o.FindAllIntersections(&ray, &scene.info));
    // The value -1 keeps a null list distinct from an empty one, which gives 0.
    a.values.push_back(spans ? spans->Count() : -1);
    if (spans)
      for (const SPAN& s : *spans) a.values.insert(a.values.end(), {s.tIn, s.tOut});
  }
  // The drawing is recorded too, so objects are still compared where the rays miss them.
  for (const auto& [first, second] : DrawWireframeForTest(o, 1).segments) {
    a.segments.push_back(first);
    a.segments.push_back(second);
  }
  return a;
}

// Children and their parents, checked down the tree: copies, not the
// source's own objects.
void ExpectCopiedTree(BasicObject* copy, BasicObject* source) {
  ASSERT_EQ(typeid(*copy), typeid(*source));
  EXPECT_NE(copy, source);
  auto* ca = dynamic_cast<TAggregate*>(copy);
  if (!ca) return;
  auto* sa = dynamic_cast<TAggregate*>(source);
  // Must hold before the loop, which uses one index for both child lists.
  ASSERT_EQ(ca->children->GetItemsInContainer(), sa->children->GetItemsInContainer());
  for (int i = 0; i < ca->children->GetItemsInContainer(); ++i) {
    BasicObject* c = (*ca->children)[i];
    EXPECT_EQ(c->parent, copy);
    ExpectCopiedTree(c, (*sa->children)[i]);
  }
}

// For each kind the steps are: compare the copy with its source, change the copy and check the
// source, then delete the source and check the copy. The order matters because the last step ends
// the source's life.
TEST(CopyObject, EveryTypeCopiesDeeplyAndIndependently) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.type);
    std::unique_ptr<BasicObject> source(k.make());
    ASSERT_EQ(source->type, k.type);
    Group holder(nullptr);
    // Sets the parent pointer alone, so that a copied parent would be noticed. The holder does not
    // get the source as a child and therefore does not own it.
    source->parent = &holder;
    const Answers before = Answer(*source);
    BasicObject* raw = nullptr;
    CopyObject(&raw, source.get());
    std::unique_ptr<BasicObject> copy(raw);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, source->type);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_STREQ(copy->name, source->name);
    auto* so = dynamic_cast<TObject3D*>(source.get());
    auto* co = dynamic_cast<TObject3D*>(copy.get());
    // The material checks and the later recolouring need both casts to succeed.
    ASSERT_TRUE(so && co);
    EXPECT_EQ(co->material, so->material);
    ExpectCopiedTree(copy.get(), source.get());
    EXPECT_EQ(Answer(*copy), before);

    // Moving and recolouring the copy leaves the source.
    copy->MoveOf(5, -3, 2, nullptr);
    copy->SetTexture(1);
    // Had the two objects shared a transform, material or child, the changes to the copy would
    // show here.
    EXPECT_EQ(Answer(*source), before);
    copy->MoveOf(-5, 3, -2, nullptr);
    // This is the last use of so, which points into the source deleted below.
    copy->SetTexture(so->material);
    // Moving there and back can leave rounding differences, so the copy is recorded afresh instead
    // of being held to the earlier answers.
    const Answers copied = Answer(*copy);
    // Destroying the source leaves the copy whole.
    source.reset();
    EXPECT_EQ(Answer(*copy), copied);
  }
}

// Looks at fields that the ray answers do not reveal, such as the species file of a plant and the
// focal value of a camera.
TEST(CopyObject, AssignmentCopiesEachKindsOwnData) {
  TPlant plant;
  plant.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 1));
  plant.SetSpeciesFile("ash.esp");
  plant.reserved = 4;
  BasicObject* raw = nullptr;
  CopyObject(&raw, &plant);
  std::unique_ptr<BasicObject> copy(raw);
  auto* p = dynamic_cast<TPlant*>(copy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->speciesFile, "ash.esp");
  EXPECT_EQ(p->reserved, 4);
  EXPECT_EQ(p->cylinderCount, 1u);

  TCamera camera(nullptr);
  camera.vehicle = static_cast<TCamera::ESelectedVehicle>(2);
  camera.focal = 77;
  // The pointer still holds the plant's copy, which another owner will delete. Without the reset,
  // a call that made no copy would leave two owners for one object.
  raw = nullptr;
  CopyObject(&raw, &camera);
  std::unique_ptr<BasicObject> cameraCopy(raw);
  auto* c = dynamic_cast<TCamera*>(cameraCopy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->focal, 77);
  // The camera's assignment carries focal over but not vehicle, so the copy has 0 although the
  // source has 2.
  EXPECT_EQ(static_cast<int>(c->vehicle), 0);
}

// The pointer starts at a sentinel instead of null, because a null result could not tell an
// untouched pointer from one that was cleared.
TEST(CopyObject, NoCopyOfVolumesUnknownTypesOrMismatchedClasses) {
  Sph sentinel(0);
  TBoundingVolume volume;
  Sph sphere(0);
  for (int type : {0, 20, -1, 255}) {
    sphere.type = static_cast<BasicObject::ObjectType>(type);
    BasicObject* copy = &sentinel;
    // Type 0 uses a real volume; the other numbers are put on a sphere. The cast gives both
    // branches a common pointer type.
    CopyObject(&copy, type == 0 ? static_cast<BasicObject*>(&volume) : &sphere);
    EXPECT_EQ(copy, &sentinel) << type;
  }
  // A sphere claiming to be a mesh is not viewed as one.
  sphere.type = BasicObject::TypeMesh;
  BasicObject* copy = &sentinel;
  CopyObject(&copy, &sphere);
  EXPECT_EQ(copy, &sentinel);
}

// A group assigned from its own child group must copy before it releases.
TEST(CopyObject, AnAggregateAssignedFromItsOwnChildCopiesFirst) {
  std::unique_ptr<Group> outer = Of<Group>({SphereAt(0, 1)});
  auto inner = Of<Group>({SphereAt(5, 1), SphereAt(7, 1)});
  // Kept because release hands the group over to outer, and the assignment below still has to name
  // it.
  Group* child = inner.get();
  outer->Add(inner.release(), kAppend);
  *outer = *child;  // child is released on the way
  ASSERT_EQ(outer->children->GetItemsInContainer(), 2);
  // The copied spheres must belong to outer and not to the child group they were copied from.
  for (BasicObject* c : *outer->children) EXPECT_EQ(c->parent, outer.get());
  // Self-assignment keeps everything.
  Group& alias = *outer;
  *outer = alias;
  // An assignment that emptied its own list before reading the source would leave 0 here.
  EXPECT_EQ(outer->children->GetItemsInContainer(), 2);
}

// A volume copies the scene objects it lists (not its nested volumes), then
// owns those copies; the originals stay with their owner.
TEST(CopyObject, AVolumeAssignmentCopiesItsSceneObjectsAndOwnsThem) {
  // These two pointers keep ownership of the spheres; the list and the source volume just refer to
  // them.
  std::unique_ptr<Sph> a(SphereAt(0, 1)), b(SphereAt(4, 1));
  ObjectsList list;
  list.Add(a.get());
  list.Add(b.get());
  TBoundingVolume source(&list);
  source.children->Add(new TBoundingVolume(&list));  // nested: owned by source
  TBoundingVolume target(&list);
  target = source;
  EXPECT_TRUE(target.ownsChildren);
  // The source also lists the nested volume, so a count of 2 shows that it was left out.
  ASSERT_EQ(target.children->GetItemsInContainer(), 2);
  for (BasicObject* c : *target.children) {
    EXPECT_NE(c, a.get());
    EXPECT_NE(c, b.get());
    EXPECT_EQ(c->type, BasicObject::TypeSphere);
  }
  EXPECT_EQ(target.GetMin(), source.GetMin());
  EXPECT_EQ(target.GetMax(), source.GetMax());
}

// Replaces the message handler with a counter while the copy fails, and puts the previous handler
// back before checking.
TEST(CopyObject, OutOfMemoryLeavesNoCopyAndTellsOnce) {
  std::unique_ptr<BasicObject> group(MakeGroup());
  const KorMessageHandler previous = KorSetMessageHandler(&CountMessage);
  messages = 0;
  // Starts at a real object, so the null expected below must have been written by CopyObject.
  BasicObject* copy = group.get();
  {
    // The braces end the failure before the expectations run, as those may need memory themselves.
    FailedAllocations failing;
    CopyObject(&copy, group.get());
  }
  KorSetMessageHandler(previous);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(messages, 1);
}
}  // namespace
