/*
 * Finds the stretches of a ray that lie inside an object, choosing the query by the object's type
 * number and exact class. Objects that match a table entry answer straight into the thread's
 * scratch memory; the rest go through their virtual query, whose list is copied there and freed.
 * The other functions build on this choice: they copy the spans into a list that outlives the
 * scratch scope, or send a vertical probe to test a point.
 */
#include "engine/geometry/interval_queries.h"

#include <memory>
#include <typeinfo>

#include "engine/foundation/ray.h"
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
#include "engine/geometry/plant.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/primitive_queries.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {
using Intervals = SpanRun (*)(BasicObject*, Ray*, TDrawInfo*);

SpanRun Convex(BasicObject* o, Ray* ray, TDrawInfo* info) { return ConvexIntervals(o, ray, info); }
SpanRun Plane(BasicObject* o, Ray* ray, TDrawInfo* info) { return PlaneIntervals(static_cast<TPlane*>(o), ray, info); }
SpanRun HalfSpace(BasicObject* o, Ray* ray, TDrawInfo*) {
  return InfinitePlaneIntervals(static_cast<InfinitePlane*>(o), ray);
}
// One adapter for all the aggregates: the class tells where the children are, and Merge tells how
// their spans combine.
template <class Aggregate, SpanRun (*Merge)(ObjectsList*, Ray*, TDrawInfo*)>
SpanRun Children(BasicObject* o, Ray* ray, TDrawInfo* info) {
  return Merge(static_cast<Aggregate*>(o)->children, ray, info);
}
SpanRun Mesh(BasicObject* o, Ray* ray, TDrawInfo* info) { return MeshIntervals(static_cast<TMesh*>(o), ray, info); }
SpanRun Plant(BasicObject* o, Ray* ray, TDrawInfo* info) { return PlantIntervals(static_cast<TPlant*>(o), ray, info); }
// Lights and cameras enclose no space, so they answer with no spans.
SpanRun Nothing(BasicObject*, Ray*, TDrawInfo*) { return {}; }
SpanRun Relief(BasicObject* o, Ray* ray, TDrawInfo* info) { return static_cast<Terrain*>(o)->Intervals(ray, info); }

// By object type: the engine's class of that type and its query. The type
// names the kind, but only an object of exactly that class answers here (a
// derived class may override FindAllIntersections); the others, and the
// kinds without an entry, answer through the virtual query.
struct Kind {
  // Null for type numbers beyond the filled rows, which sends those objects to the virtual query.
  const std::type_info* exactly;
  Intervals intervals;
};
// Indexed by the object's type number, so the rows must keep the order of those numbers. A
// misplaced row fails the class check and falls back to the slower virtual query, so the cast in
// its adapter is not reached.
const Kind kKinds[BasicObject::kObjectTypeCount] = {
    {&typeid(TBoundingVolume), Children<TBoundingVolume, UnionOfChildren>},
    {&typeid(InfinitePlane), HalfSpace},
    {&typeid(TPlane), Plane},
    {&typeid(Cyl), Convex},
    {&typeid(Sph), Convex},
    {&typeid(TCube), Convex},
    {&typeid(TCone), Convex},
    {&typeid(TPyramide), Convex},
    {&typeid(Terrain), Relief},
    {&typeid(TMesh), Mesh},
    {&typeid(TPlant), Plant},
    {&typeid(TCSGUnion), Children<TCSGUnion, UnionOfChildren>},
    {&typeid(TCSGIntersection), Children<TCSGIntersection, IntersectionOfChildren>},
    {&typeid(TCSGDifference), Children<TCSGDifference, DifferenceOfChildren>},
    {&typeid(Group), Children<Group, UnionOfChildren>},
    {&typeid(TDirectionLight), Nothing},
    {&typeid(TPointLight), Nothing},
    {&typeid(TSpotLight), Nothing},
    {&typeid(TLaserLight), Nothing},
    {&typeid(TCamera), Nothing},
};

SpanRun ThroughVirtualQuery(BasicObject* object, Ray* ray, TDrawInfo* info) {
  const std::unique_ptr<SPANLIST> list(object->FindAllIntersections(ray, info));
  // The spans are copied before list frees them on return; a null list counts as no spans.
  return list ? CopyToScratch(list->Data(), list->Count()) : SpanRun{};
}
}  // namespace

SpanRun IntervalsOf(BasicObject* o, Ray* ray, TDrawInfo* info) {
  // As unsigned, a negative type becomes a huge number, so the one comparison below guards both
  // ends of the table.
  const auto type = static_cast<unsigned int>(o->type);
  if (type < static_cast<unsigned int>(BasicObject::kObjectTypeCount)) {
    const Kind& kind = kKinds[type];
    // typeid looks at the object's real class, which is what makes the static casts in the
    // adapters valid. The object must not be null.
    if (kind.exactly && typeid(*o) == *kind.exactly) return kind.intervals(o, ray, info);
  }
  return ThroughVirtualQuery(o, ray, info);
}

void FindIntervals(BasicObject* object, Ray* ray, TDrawInfo* info, SPANLIST& out) {
  ScratchScope scope;
  // The run lives in scratch memory that the scope gives back on return, so it has to be copied
  // into out before then.
  const SpanRun run = IntervalsOf(object, ray, info);
  out.Flush();
  for (const SPAN& s : run) out.Add(s);
}

SpanRun ProbeIntervals(BasicObject* object, const VECTEUR& p, TDrawInfo* info) {
  // No scope is opened here, because the answer would be lost with it; the caller must hold one
  // while it reads the spans.
  Ray probe;
  probe.origin = p;
  probe.direction = {0, 0, 1};
  return IntervalsOf(object, &probe, info);
}

bool ProbeStartsInside(BasicObject* object, const VECTEUR& p, TDrawInfo* info) {
  ScratchScope scope;
  const SpanRun run = ProbeIntervals(object, p, info);
  // An exact comparison works because tIn is set to this very constant, not computed. Later spans
  // are not looked at.
  return !run.IsEmpty() && run[0].tIn == kStartedInside;
}

SPANLIST* NewSpanList(const SpanRun& run) {
  // An empty run still gives a list, with no spans in it, and the caller has to delete it.
  auto* list = new SPANLIST;
  for (const SPAN& s : run) list->Add(s);
  return list;
}
