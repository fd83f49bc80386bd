/*
 * Checks the primitives' ray queries against independent solvers and against fixed expectations. A
 * reference function returns the nearest accepted distance for a unit-space ray, and a table pairs
 * it with a factory for the engine's object. The random test scales, turns and moves that object,
 * takes the ray back through the object's inverse and compares the two distances. Later tests pin
 * exact points and normals, intervals, the inside test, material rejection, bounding boxes and the
 * ball test that spares the candidates. The generators have fixed seeds, so the same build repeats
 * the same rays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/primitive_queries.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

// Reference nearest hits, written from the solids' definitions: every surface
// piece gives its crossings of p(t) = o + t d in unit space (d not
// normalised, so t is already the caller's distance), kept when the point lies
// on the piece; the nearest crossing beyond the minimum distance wins.
struct Crossings {
  double limit;  // minimum accepted t, in the caller's units
  // Stays infinite when nothing is accepted, which the random test reads as a miss.
  double best = INFINITY;
  void Offer(double t, bool onPiece) {
    if (onPiece && t > limit && t < best) best = t;
  }
};

// Widens the piece tests so that a crossing on an edge shared by two pieces is not lost by both
// through rounding.
constexpr double kSlack = 1e-9;

VECTEUR At(const VECTEUR& o, const VECTEUR& d, double t) { return o + t * d; }

// Offers the real roots of a t² + b t + c. With a = 0 it solves the linear rest, and with b = 0 as
// well it offers nothing. For a negative a the larger root comes first, which does no harm because
// Offer keeps the smallest. The unit sphere seen from (-5, 0, 0) along +x gives a = 1, b = -10, c
// = 24, so disc = 4 and the roots are 4 and 6.
void QuadraticRoots(double a, double b, double c, const std::function<void(double)>& offer) {
  if (a == 0) {
    if (b != 0) offer(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  offer((-b - std::sqrt(disc)) / (2 * a));
  offer((-b + std::sqrt(disc)) / (2 * a));
}

void PlaneCrossing(const VECTEUR& n, double k, const VECTEUR& o, const VECTEUR& d,
                   const std::function<void(double)>& offer) {
  // The plane is Dot(n, p) = k, and n need not have unit length because its scale cancels when k
  // is scaled with it. A parallel ray, den = 0, offers nothing, even if it lies in the plane.
  const double den = Dot(n, d);
  if (den != 0) offer((k - Dot(n, o)) / den);
}

double RefSphere(const VECTEUR& o, const VECTEUR& d, double limit) {
  Crossings c{limit};
  QuadraticRoots(Dot(d, d), 2 * Dot(o, d), Dot(o, o) - 1, [&](double t) { c.Offer(t, true); });
  return c.best;
}

double RefCylinder(const VECTEUR& o, const VECTEUR& d, double limit) {
  Crossings c{limit};
  // The side is solved as an endless tube and then cut to |z| <= 1. For a ray along the axis a and
  // b are both 0, so only the two caps can answer.
  QuadraticRoots(d.x * d.x + d.y * d.y, 2 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - 1, [&](double t) {
    c.Offer(t, std::fabs(At(o, d, t).z) <= 1 + kSlack);
  });
  for (double k : {-1.0, 1.0})
    PlaneCrossing({0, 0, 1}, k, o, d, [&](double t) {
      const VECTEUR p = At(o, d, t);
      c.Offer(t, p.x * p.x + p.y * p.y <= 1 + kSlack);
    });
  return c.best;
}

double RefCube(const VECTEUR& o, const VECTEUR& d, double limit) {
  Crossings c{limit};
  for (int axis = 0; axis < 3; ++axis)
    for (double k : {-1.0, 1.0}) {
      VECTEUR n;
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = 1;
      PlaneCrossing(n, k, o, d, [&](double t) {
        const VECTEUR p = At(o, d, t);
        // The coordinate along the face's own axis is k only up to rounding, so it needs the slack
        // as much as the other two.
        c.Offer(t, std::fabs(p.x) <= 1 + kSlack && std::fabs(p.y) <= 1 + kSlack && std::fabs(p.z) <= 1 + kSlack);
      });
    }
  return c.best;
}

double RefCone(const VECTEUR& o, const VECTEUR& d, double limit) {
  Crossings c{limit};
  // x² + y² = ((1 - z) / 2)², below the apex.
  const double w = o.z - 1;
  // Putting z - 1 = w + t d.z into the equation gives these coefficients. The squared form also
  // describes a mirrored cone above the apex, which the z <= 1 test cuts away.
  QuadraticRoots(d.x * d.x + d.y * d.y - 0.25 * d.z * d.z, 2 * (o.x * d.x + o.y * d.y - 0.25 * w * d.z),
                 o.x * o.x + o.y * o.y - 0.25 * w * w, [&](double t) {
                   const double z = At(o, d, t).z;
                   c.Offer(t, z >= -1 - kSlack && z <= 1 + kSlack);
                 });
  PlaneCrossing({0, 0, 1}, -1, o, d, [&](double t) {
    const VECTEUR p = At(o, d, t);
    c.Offer(t, p.x * p.x + p.y * p.y <= 1 + kSlack);
  });
  return c.best;
}

double RefPyramid(const VECTEUR& o, const VECTEUR& d, double limit) {
  // z >= -1, 2|x| + z <= 1, 2|y| + z <= 1.
  auto inside = [](const VECTEUR& p) {
    return p.z >= -1 - kSlack && 2 * std::fabs(p.x) + p.z <= 1 + kSlack && 2 * std::fabs(p.y) + p.z <= 1 + kSlack;
  };
  Crossings c{limit};
  // The five planes are scaled to share k = 1. For example {2, 0, 1} is 2x + z = 1, which runs
  // from x = 1 at the base, z = -1, to x = 0 at the apex, z = 1. Testing a crossing against the
  // whole solid trims its plane to the face.
  const VECTEUR planes[5] = {{0, 0, -1}, {2, 0, 1}, {-2, 0, 1}, {0, 2, 1}, {0, -2, 1}};
  for (int i = 0; i < 5; ++i)
    PlaneCrossing(planes[i], 1, o, d, [&](double t) { c.Offer(t, inside(At(o, d, t))); });
  return c.best;
}

double RefPlane(const VECTEUR& o, const VECTEUR& d, double limit) {
  Crossings c{limit};
  PlaneCrossing({0, 0, 1}, 0, o, d, [&](double t) {
    const VECTEUR p = At(o, d, t);
    c.Offer(t, std::fabs(p.x) <= 22.5 + kSlack && std::fabs(p.y) <= 22.5 + kSlack);
  });
  return c.best;
}

struct Kind {
  const char* name;
  std::function<std::unique_ptr<Obj>()> make;
  double (*reference)(const VECTEUR&, const VECTEUR&, double);
  bool normalFacesRay;  // the pyramid's sloping faces report their outward normal
};

const Kind kKinds[] = {
    {"sphere", [] { return std::make_unique<Sph>(0); }, RefSphere, true},
    {"cylinder", [] { return std::make_unique<Cyl>(0); }, RefCylinder, true},
    {"cube", [] { return std::make_unique<TCube>(0); }, RefCube, true},
    {"cone", [] { return std::make_unique<TCone>(0); }, RefCone, true},
    {"pyramid", [] { return std::make_unique<TPyramide>(0); }, RefPyramid, false},
};
// The finite plane has no inside, so it is only in the nearest-hit check.
const Kind kPlaneKind = {"plane", [] { return std::make_unique<TPlane>(0); }, RefPlane, true};

TEST(Primitives, NearestHitMatchesClosedFormForRandomRays) {
  TestScene scene;
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<const Kind*> kinds = {&kPlaneKind};
  for (const Kind& kind : kKinds) kinds.push_back(&kind);
  for (const Kind* kindPtr : kinds) {
    const Kind& kind = *kindPtr;
    SCOPED_TRACE(kind.name);
    for (int shape = 0; shape < 4; ++shape) {
      std::unique_ptr<Obj> o = kind.make();
      // The factors lie between 0.5 and 2.5, so the object is never flattened or mirrored and its
      // matrix can be inverted.
      o->Scale(static_cast<float>(1.5 + u(gen)), static_cast<float>(1.5 + u(gen)), static_cast<float>(1.5 + u(gen)),
               nullptr, false);
      o->Rotate(static_cast<float>(180 * u(gen)), static_cast<float>(180 * u(gen)), static_cast<float>(180 * u(gen)),
                nullptr, true);
      o->MoveTo(static_cast<float>(5 * u(gen)), static_cast<float>(5 * u(gen)), static_cast<float>(5 * u(gen)), nullptr);
      int hits = 0;
      for (int i = 0; i < 500; ++i) {
        // Origins lie within 4 of the centre on each axis, so some rays can start inside the solid
        // and test the exit as well as the entry. Targets near the centre keep enough rays on the
        // object.
        const VECTEUR origin = o->center + VECTEUR{4 * u(gen), 4 * u(gen), 4 * u(gen)};
        const VECTEUR target = o->center + VECTEUR{u(gen), u(gen), u(gen)};
        // Directions of any length: distances are multiples of the direction.
        const VECTEUR dir = Normalized(target - origin) * (0.5 + 1.5 * (u(gen) + 1) / 2);
        Ray ray = MakeRay(origin, dir);
        // ld is left unnormalised on purpose: a point at t on the world ray is then at the same t
        // on the unit-space ray, and the two distances compare directly.
        const VECTEUR lo = o->inverse * (origin - o->center);
        const VECTEUR ld = o->inverse * dir;
        // The query applies its minimum to s = t * Length(ld), so the limit on t is divided by
        // that length. With a length of 2, hits up to t = 0.000005 are refused.
        const double ref = kind.reference(lo, ld, kMinHitDistance / Length(ld));

        double t = kFarDistance;
        VECTEUR p, n;
        BasicObject* r = o->FindNearestIntersection(&ray, &scene.info, t, p, n);
        // An assertion rather than an expectation, because the checks below need both sides to
        // agree that there is a hit.
        ASSERT_EQ(r != nullptr, std::isfinite(ref)) << "ray " << i << " ref " << ref << " t " << t;
        if (!r) continue;
        ++hits;
        EXPECT_EQ(r, o.get());
        // The tolerance is absolute up to a distance of 1 and relative beyond it: at ref = 8 it is
        // 0.0008.
        EXPECT_NEAR(t, ref, 1e-4 * std::max(1.0, ref)) << "ray " << i;
        // A ray steeper than the cone's side (a < 0) leaving it gets the outward
        // normal, as the side test always has.
        const VECTEUR un = Normalized(ld);
        // This is the leading coefficient of the cone's quadratic for the unit direction. Straight
        // along the axis it is -0.25, so steep; straight across it is 1.
        const bool steep = kind.reference == RefCone && un.x * un.x + un.y * un.y - 0.25 * un.z * un.z < 0;
        if (kind.normalFacesRay && !steep) {
          EXPECT_LT(Dot(n, ld), 0) << "ray " << i;
          // The reported point is in unit space, so it is compared on the unit-space ray and not
          // with the world position.
          EXPECT_LT(Length(p - (lo + t * ld)), 1e-4) << "ray " << i;
        }
      }
      // Guards against a run in which both sides agree only because nearly all of the rays miss.
      EXPECT_GT(hits, 100);
    }
  }
}

struct Case {
  const char* name;
  std::function<std::unique_ptr<Obj>()> make;
  // The objects are used as constructed, so the ray is given directly in the unit solid's
  // coordinates.
  VECTEUR origin, direction;
  double t;  // 0: no hit
  VECTEUR point, normal;
};

TEST(Primitives, NamedCases) {
  // These are 2/√5 and 1/√5, the parts of the normalised (2, 0, 1), which is normal to the sloping
  // side of both the cone and the pyramid.
  const double kSide = 0.894427191, kUp = 0.4472135955;
  // The cube-edge rows meet two faces at one distance and so pin which face is reported. In the
  // two rows that leave the pyramid by its side, the expected point is the hit minus (1, 0, -1):
  // the crossing at (0.5, 0, 0) is reported as (-0.5, 0, 1). The base row expects the plain hit
  // point.
  const Case cases[] = {
      {"sphere through the centre", [] { return std::make_unique<Sph>(0); }, {-5, 0, 0}, {1, 0, 0}, 4, {-1, 0, 0},
       {-1, 0, 0}},
      {"sphere: a hit at the incoming best distance is none", [] { return std::make_unique<Sph>(0); },
       {-5, 0, 0}, {2, 0, 0}, 0, {}, {}},
      {"cylinder along its axis meets the cap", [] { return std::make_unique<Cyl>(0); }, {0.5, 0, -5}, {0, 0, 1}, 4,
       {0.5, 0, -1}, {0, 0, -1}},
      {"cylinder from inside along the axis leaves by the cap", [] { return std::make_unique<Cyl>(0); },
       {0, 0.5, 0}, {0, 0, -1}, 1, {0, 0.5, -1}, {0, 0, 1}},
      {"cube edge: the z face wins", [] { return std::make_unique<TCube>(0); }, {-3, 0, -3}, {1, 0, 1}, 2,
       {-1, 0, -1}, {0, 0, -1}},
      {"cube edge: the y face beats the x face", [] { return std::make_unique<TCube>(0); }, {-3, -3, 0}, {1, 1, 0},
       2, {-1, -1, 0}, {0, -1, 0}},
      // It would cross the top face at 0.02, but runs within 0.00001 of parallel to it.
      {"cube: almost parallel to a face never hits it", [] { return std::make_unique<TCube>(0); },
       {-0.5, 0, 1 + 1e-7}, {1, 0, -0.000005}, 1.5, {1, 0, 1 + 1e-7 - 7.5e-6}, {-1, 0, 0}},
      {"cone entered at the apex", [] { return std::make_unique<TCone>(0); }, {0, 0, 3}, {0, 0, -1}, 2, {0, 0, 1},
       {0, 0, 1}},
      {"cone left through the base downwards", [] { return std::make_unique<TCone>(0); }, {0, 0, 0}, {0, 0, -1}, 1,
       {0, 0, -1}, {0, 0, 1}},
      {"cone left through the side", [] { return std::make_unique<TCone>(0); }, {0, 0, 0}, {1, 0, 0}, 0.5,
       {0.5, 0, 0}, {-kSide, 0, -kUp}},
      // (1, 0, 2)/√5 runs along a generator line (a = 0, one root): out through the side.
      {"cone parallel to a generator", [] { return std::make_unique<TCone>(0); }, {-0.5, 0, -0.99},
       {1 / std::sqrt(5.0), 0, 2 / std::sqrt(5.0)}, 0.7475 * std::sqrt(5.0), {0.2475, 0, 0.505}, {-kSide, 0, -kUp}},
      {"pyramid left through the apex", [] { return std::make_unique<TPyramide>(0); }, {0, 0, 0}, {0, 0, 1}, 1,
       {-1, 0, 2}, {kSide, 0, kUp}},
      {"pyramid left through a sloping face", [] { return std::make_unique<TPyramide>(0); }, {0, 0, 0}, {1, 0, 0},
       0.5, {-0.5, 0, 1}, {kSide, 0, kUp}},
      {"pyramid base from below", [] { return std::make_unique<TPyramide>(0); }, {0.2, 0.3, -4}, {0, 0, 1}, 3,
       {0.2, 0.3, -1}, {0, 0, -1}},
      {"plane while rendering", [] { return std::make_unique<TPlane>(0); }, {3, 4, 10}, {0, 0, -1}, 10, {3, 4, 0},
       {0, 0, 1}},
      {"plane past its edge", [] { return std::make_unique<TPlane>(0); }, {23, 0, 10}, {0, 0, -1}, 0, {}, {}},
  };
  TestScene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Obj> o = c.make();
    Ray ray = MakeRay(c.origin, c.direction);
    // This row is picked out by its text, so renaming it means changing this line too. Its hit
    // lies at exactly t = 2, since the direction has length 2, and the strict comparison in
    // Accepts refuses a candidate equal to the incoming limit.
    double t = c.name == std::string("sphere: a hit at the incoming best distance is none") ? 2 : kFarDistance;
    const double before = t;
    // The sevens are a marker no row expects, so any write to the outputs on a miss shows up.
    VECTEUR p{7, 7, 7}, n{7, 7, 7};
    BasicObject* r = o->FindNearestIntersection(&ray, &scene.info, t, p, n);
    if (c.t == 0) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(t, before);
      EXPECT_EQ(p, (VECTEUR{7, 7, 7}));
      continue;
    }
    ASSERT_EQ(r, o.get());
    EXPECT_NEAR(t, c.t, 1e-9);
    EXPECT_TRUE(p.ApproxEqual(c.point)) << p.x << " " << p.y << " " << p.z;
    EXPECT_TRUE(n.ApproxEqual(c.normal)) << n.x << " " << n.y << " " << n.z;
  }
}

TEST(Primitives, IntervalsAndInside) {
  TestScene scene;
  Sph sphere(0);
  // Through the centre: [4, 6 - 0.00001] with the entry and exit ends.
  Ray ray = MakeRay({-5, 0, 0}, {1, 0, 0});
  // The caller owns the returned list, hence the unique_ptr here and the resets further down.
  std::unique_ptr<SPANLIST> list(sphere.FindAllIntersections(&ray, &scene.info));
  ASSERT_EQ(list->Count(), 1);
  const SPAN s = (*list)[0];
  EXPECT_DOUBLE_EQ(s.tIn, 4);
  EXPECT_NEAR(s.tOut, 6 - kMinHitDistance, 1e-12);
  EXPECT_EQ(s.objIn, &sphere);
  EXPECT_EQ(s.objOut, &sphere);
  EXPECT_TRUE(s.nIn.ApproxEqual({-1, 0, 0}));
  EXPECT_TRUE(s.nOut.ApproxEqual({-1, 0, 0}));  // inward at the exit

  // From inside: the started-inside mark, both ends at the exit.
  Ray inner = MakeRay({0, 0, 0}, {0, 1, 0});
  list.reset(sphere.FindAllIntersections(&inner, &scene.info));
  ASSERT_EQ(list->Count(), 1);
  // The first query from the centre already finds the exit at 1, and the second, from just beyond
  // it, finds nothing. That failure is what selects the started-inside mark.
  EXPECT_EQ((*list)[0].tIn, kStartedInside);
  EXPECT_DOUBLE_EQ((*list)[0].tOut, 1);
  EXPECT_EQ((*list)[0].pIn, (*list)[0].pOut);
  EXPECT_EQ((*list)[0].nIn, (*list)[0].nOut);

  // Aimed away: nothing.
  Ray away = MakeRay({-5, 0, 0}, {-1, 0, 0});
  list.reset(sphere.FindAllIntersections(&away, &scene.info));
  EXPECT_TRUE(list->IsEmpty());

  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<Obj> o = kind.make();
    // Moved off the origin so that the inside test has to work relative to the centre.
    o->MoveTo(1, 2, 3, nullptr);
    EXPECT_TRUE(o->IsInside({1, 2, 3}, &scene.info));
    // These solids all reach from z = -1 to z = 1, so one pair of points just below and just above
    // serves for each of them.
    EXPECT_FALSE(o->IsInside({1, 2, 3 - 1.01}, &scene.info));
    EXPECT_FALSE(o->IsInside({1, 2, 3 + 1.01}, &scene.info));
  }

  // A finite plane: one interval 0.00001 thick, and no inside.
  TPlane plane(0);
  Ray down = MakeRay({0, 0, 5}, {0, 0, -1});
  list.reset(plane.FindAllIntersections(&down, &scene.info));
  ASSERT_EQ(list->Count(), 1);
  EXPECT_DOUBLE_EQ((*list)[0].tIn, 5);
  EXPECT_DOUBLE_EQ((*list)[0].tOut, 5 + kMinHitDistance);
  EXPECT_FALSE(plane.IsInside({0, 0, -1}, &scene.info));
  EXPECT_FALSE(plane.IsInside({0, 0, 0}, &scene.info));
}

TEST(Primitives, PlanePickedFromInsideItsBoxGivesZero) {
  TestScene scene;
  // Outside rendering the plane is picked by its bounding box, not by the square itself.
  scene.info.rendering = false;
  TPlane plane(0);
  plane.Rotate(30, 40, 0, nullptr, true);  // a tilted square has a box with volume
  double t = kFarDistance;
  VECTEUR p{7, 7, 7}, n{7, 7, 7};
  Ray ray = MakeRay({0.5, 0.5, 0.5}, {0, 0, 1});
  // The hit is reported through the return value and t = 0 alone; the point keeps its marker
  // values, so a caller must not read it in this case.
  EXPECT_EQ(plane.FindNearestIntersection(&ray, &scene.info, t, p, n), &plane);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(p, (VECTEUR{7, 7, 7}));
  // From outside the box: its entry distance.
  Ray outside = MakeRay({0, 0, 100}, {0, 0, -1});
  // t is also the incoming limit, and the first query left it at 0, so it has to be reset before
  // the next one.
  t = kFarDistance;
  ASSERT_EQ(plane.FindNearestIntersection(&outside, &scene.info, t, p, n), &plane);
  // A corner of the square is 22.5·√2, about 31.8, from the centre, so no tilt brings the box
  // nearer than about 68.2 to the origin of this ray. The upper bound shows that the box rises
  // above the centre.
  EXPECT_GT(t, 70);
  EXPECT_LT(t, 100);
}

// Skip list and shadow rays against the material flags, for a solid and for
// a bad material index.
TEST(Primitives, MaterialFlagsRejectHitsWithoutTouchingTheOutputs) {
  struct Row {
    const char* name;
    MaterialFlags flags;
    bool inSkipList, shadowRay;
    unsigned int material;  // index; 5 is outside the scene's list
    bool hit;
  };
  // Flags are written as {oneSided, castShadows}. The last row uses flags that would reject the
  // hit by either route, so getting a hit proves that the scene's entry was not used for the bad
  // index.
  const Row rows[] = {
      {"one-sided, in the skip list", {true, true}, true, false, 0, false},
      {"one-sided, not in the skip list", {true, true}, false, false, 0, true},
      {"two-sided, in the skip list", {false, true}, true, false, 0, true},
      {"no shadows, shadow ray", {false, false}, false, true, 0, false},
      {"no shadows, ordinary ray", {false, false}, false, false, 0, true},
      {"shadows, shadow ray", {false, true}, false, true, 0, true},
      {"bad index means defaults", {true, false}, true, true, 5, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestScene scene({row.flags});
    Sph sphere(row.material);
    Ray ray = MakeRay({0, 0, -5}, {0, 0, 1});
    ray.shadowRay = row.shadowRay;
    if (row.inSkipList) {
      ray.skipList = new TArray<TObject3D*>(1, 0, 1);
      ray.skipList->Add(&sphere);
    }
    double t = kFarDistance;
    VECTEUR p{7, 7, 7}, n{7, 7, 7};
    const bool hit = sphere.FindNearestIntersection(&ray, &scene.info, t, p, n) != nullptr;
    EXPECT_EQ(hit, row.hit);
    // The intervals are built from the nearest-hit query, so a rejected hit has to leave them
    // empty as well.
    std::unique_ptr<SPANLIST> list(sphere.FindAllIntersections(&ray, &scene.info));
    EXPECT_EQ(list->IsEmpty(), !row.hit);
    if (!hit) {
      // t, point and normal are written only after the material check, which is why a rejected hit
      // leaves the three of them alone.
      EXPECT_EQ(t, kFarDistance);
      EXPECT_EQ(p, (VECTEUR{7, 7, 7}));
      EXPECT_EQ(n, (VECTEUR{7, 7, 7}));
    }
  }
  // A null scene answers the defaults too.
  TDrawInfo bare;
  bare.rendering = true;
  EXPECT_TRUE(SceneMaterialFlags(&bare, 0).castShadows);
  EXPECT_FALSE(SceneMaterialFlags(nullptr, 0).oneSided);
}

TEST(Primitives, BoxesFollowTheMatrixAndCentre) {
  TCube cube(0);
  cube.Rotate(0, 0, 45, nullptr, true);
  cube.MoveTo(10, 0, 0, nullptr);
  TBoundingBox world, local;
  // Turned by 45 degrees about z, the corner (1, 1) lands at distance √2 along an axis, so x and y
  // reach √2 while z stays at 1. The last argument adds the centre, which moves the x range to 10
  // ± √2.
  cube.IncludeObjectInBox(world, false, true);
  cube.IncludeObjectInBox(local, false, false);
  const double r = std::sqrt(2.0);
  EXPECT_TRUE(world.min.ApproxEqual({10 - r, -r, -1}));
  EXPECT_TRUE(world.max.ApproxEqual({10 + r, r, 1}));
  EXPECT_TRUE(local.max.ApproxEqual({r, r, 1}));
  TPlane plane(0);
  TBoundingBox flat, slab;
  plane.IncludeObjectInBox(flat, false, true);
  // With the second argument set, the flat box is extended down to z = -3.
  plane.IncludeObjectInBox(slab, true, true);
  EXPECT_EQ(flat.max, (VECTEUR{22.5, 22.5, 0}));
  EXPECT_EQ(slab.min, (VECTEUR{-22.5, -22.5, -3}));
}

// The ball test before the candidates only skips rays the candidates would
// miss: rays passing each solid's farthest points (cube corners, the rims of
// the cylinder and the cone, the apex) just outside, from near and far, and
// random rays, each run through the candidates whenever the ball skips them.
TEST(Primitives, BallSkipsOnlyRaysTheCandidatesMiss) {
  struct Solid {
    const char* name;
    void (*candidates)(const VECTEUR&, const VECTEUR&, UnitHit&);
    // The squared distance of the farthest point from the origin: 1 + 1 + 1 for a cube corner, 1 +
    // 1 for a rim point of the cylinder or the cone.
    double radius2;
    bool cone;
    std::vector<VECTEUR> extremes;
  };
  std::vector<VECTEUR> corners, cylinderRim, coneRim{{0, 0, 1}};
  for (double x : {-1.0, 1.0})
    for (double y : {-1.0, 1.0})
      for (double z : {-1.0, 1.0}) corners.push_back({x, y, z});
  for (int k = 0; k < 16; ++k) {
    // The step is π/8, so 16 points go once round the rim.
    const double a = k * 0.392699081698724155;
    cylinderRim.push_back({std::cos(a), std::sin(a), -1});
    cylinderRim.push_back({std::cos(a), std::sin(a), 1});
    coneRim.push_back({std::cos(a), std::sin(a), -1});
  }
  const Solid solids[] = {{"cube", CubeCandidates, 3, false, corners},
                          {"cylinder", CylinderCandidates, 2, false, cylinderRim},
                          {"cone", ConeCandidates, 2, true, coneRim}};
  std::mt19937_64 rng(59);
  std::uniform_real_distribution<double> unit(-1, 1);
  auto normalised = [](const VECTEUR& v) { return v * (1.0 / Length(v)); };  // as the queries normalise
  auto randomUnit = [&] {
    VECTEUR v;
    // Very short vectors are drawn again, since normalising them would divide by a length close to
    // 0.
    do v = {unit(rng), unit(rng), unit(rng)};
    while (Length(v) < 0.1);
    return normalised(v);
  };
  for (const Solid& solid : solids) {
    int skipped = 0, grazingHits = 0;
    auto check = [&](const VECTEUR& o, const VECTEUR& d, bool grazing) {
      // For cone rays nearly parallel to a generator the ball is not asked, so a skip there is
      // neither counted nor checked.
      const bool guarded = !solid.cone || std::fabs(ConeLeading(d)) > kConeBallMinLeading;
      // 1e300 serves as an open limit and as the mark of a miss: it stays exactly as it is unless
      // a candidate is accepted.
      UnitHit hit{1e300, {}, {}};
      solid.candidates(o, d, hit);
      if (guarded && PassesOutsideBall(o, d, solid.radius2)) {
        ++skipped;
        EXPECT_EQ(hit.best, 1e300) << solid.name << " o " << o.x << ' ' << o.y << ' ' << o.z << " d " << d.x << ' '
                                   << d.y << ' ' << d.z;
      } else if (grazing && hit.best < 1e300) {
        ++grazingHits;
      }
    };
    for (const VECTEUR& e : solid.extremes) {
      const VECTEUR out = normalised(e);
      for (double gap : {-1e-3, -1e-9, 0.0, 1e-12, 1e-9, 1e-7, 3e-7, 1e-6, 1e-5, 1e-3, 0.1}) {
        // The foot lies at (1 + gap) times the extreme point's distance, so a negative gap cuts
        // into the ball and a positive one passes outside it. For a cube corner with back = 0.5
        // the margin is about 3.3e-6: a gap of 3e-7 adds 1.8e-6 and still reaches the candidates,
        // while 1e-6 adds 6e-6 and is skipped.
        const VECTEUR foot = e + out * (gap * Length(e));
        for (int n = 0; n < 12; ++n) {
          // The cross product is perpendicular to out, which makes the foot the point of the line
          // nearest the origin.
          const VECTEUR across = normalised(Cross(out, randomUnit()));
          // Stepping back along the line leaves its distance from the origin unchanged but raises
          // |o|², and the margin with it. From 1e5 away the margin is about 1000, so even a gap of
          // 0.1 is not skipped.
          for (double back : {0.5, 3.0, 40.0, 2000.0, 1e5}) check(foot - across * back, across, true);
        }
      }
    }
    for (int n = 0; n < 20000; ++n) {
      // One ray in four starts from a far larger region, to exercise the part of the margin that
      // grows with |o|².
      const double scale = n % 4 == 0 ? 1000 : 6;
      check(VECTEUR{unit(rng), unit(rng), unit(rng)} * scale, randomUnit(), false);
    }
    // Without enough skipped rays the check above would hardly run and the test would pass without
    // showing anything.
    EXPECT_GT(skipped, 8000) << solid.name;
    EXPECT_GT(grazingHits, 100) << solid.name;  // the near misses inside the margin still reach the candidates
  }
}

}  // namespace
