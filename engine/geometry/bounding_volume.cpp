#include "engine/geometry/bounding_volume.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"

namespace {
// Inlined in both callers: out of line it costs the twin scene's search.
[[gnu::always_inline]] inline void AskEveryLeaf(BasicObject** child, int leaves, Ray* ray, TDrawInfo* info,
                                                double& t, VECTEUR& point, VECTEUR& normal, TObject3D*& hit) {
  for (int i = 0; i < leaves; ++i)
    if (BasicObject* r = child[i]->FindNearestIntersection(ray, info, t, point, normal))
      hit = static_cast<TObject3D*>(r);
}

// The ordered lists of every level of one search share this stack, so a
// search allocates only while the stack grows past its largest size so far.
std::vector<KayKajiyaNode>& SearchStack() {
  thread_local std::vector<KayKajiyaNode> stack __attribute__((tls_model("initial-exec")));
  return stack;
}
}  // namespace

TBoundingVolume::TBoundingVolume(ObjectsList* list) : Group(nullptr) {
  type = TypeBoundingVolume;
  if (!list) return;
  for (BasicObject* o : *list) children->Add(o);
  for (BasicObject* o : *children) o->IncludeObjectInBox(*static_cast<TBoundingBox*>(this), false, true);
}

TBoundingVolume::~TBoundingVolume() {
  if (!children || ownsChildren) return;
  ReleaseNestedVolumes();
}

void TBoundingVolume::ReleaseNestedVolumes() {
  for (BasicObject* o : *children)
    if (o && o->type == TypeBoundingVolume) delete static_cast<TBoundingVolume*>(o);
  children->Flush();
}

TBoundingVolume& TBoundingVolume::operator=(const TBoundingVolume& src) {
  if (this == &src) return *this;
  ChildCopies copies = CopiesOfChildren(src);
  const TBoundingBox bounds = src;
  AssignOwnFields(src);
  if (children) {
    if (ownsChildren)
      ReleaseChildren(children);
    else
      ReleaseNestedVolumes();
  }
  // src may be gone from here on.
  unboundedCount = static_cast<int>(copies.size());
  Adopt(copies);
  ownsChildren = true;
  leafBoxes_.clear();
  TBoundingBox::operator=(bounds);
  return *this;
}

void TBoundingVolume::SeparateUnboundeds() {
  leafBoxes_.clear();
  if (!children) return;
  std::stable_partition(children->begin(), children->end(),
                        [](BasicObject* o) { return o->type != TypeBoundingVolume; });
  unboundedCount = 0;
  for (BasicObject* o : *children) {
    if (o->type != TypeBoundingVolume)
      ++unboundedCount;
    else
      static_cast<TBoundingVolume*>(o)->SeparateUnboundeds();
  }
}

void TBoundingVolume::FindNearestBoundedIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                                     VECTEUR& normal, TObject3D*& hit) {
  if (!children) return;
  const int count = children->GetItemsInContainer();
  const int leaves = std::min(unboundedCount, count);
  BasicObject** child = children->Data();
  if (!leafBoxes_.empty() && boxedLeaves_ == leaves)
    AskBoxedLeaves(ray, info, t, point, normal, hit);
  else
    AskEveryLeaf(child, leaves, ray, info, t, point, normal, hit);
  if (leaves != count) AskNestedVolumes(leaves, ray, info, t, point, normal, hit);
}

// Out of line: the search above stays small for the volumes without nested
// volumes, most of the render's.
[[gnu::noinline]] void TBoundingVolume::AskNestedVolumes(int leaves, Ray* ray, TDrawInfo* info, double& t,
                                                         VECTEUR& point, VECTEUR& normal, TObject3D*& hit) {
  const int count = children->GetItemsInContainer();
  BasicObject** child = children->Data();
  // Every box of this node is tested before any child volume is searched.
  std::vector<KayKajiyaNode>& stack = SearchStack();
  const std::size_t base = stack.size();
  // However the search ends (a failed insert, a throwing nested search), this
  // level's nodes leave the stack, so that the next search starts clean.
  struct Restore {
    std::vector<KayKajiyaNode>& stack;
    std::size_t base;
    ~Restore() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end()); }
  } restore{stack, base};
  for (int i = leaves; i < count; ++i) {
    if (child[i]->type != TypeBoundingVolume) {
      // Only before SeparateUnboundeds: a leaf among the volumes is tested as a leaf.
      if (BasicObject* r = child[i]->FindNearestIntersection(ray, info, t, point, normal))
        hit = static_cast<TObject3D*>(r);
      continue;
    }
    auto* volume = static_cast<TBoundingVolume*>(child[i]);
    float d = static_cast<float>(t);
    if (!volume->HitBoundingBox(ray, d)) continue;
    // After every node of equal distance: equal entries keep their child order.
    auto at = std::upper_bound(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(), d,
                               [](float v, const KayKajiyaNode& n) { return v < n.distance; });
    stack.insert(at, KayKajiyaNode{volume, d});
  }
  const std::size_t end = stack.size();
  for (std::size_t k = base; k < end; ++k) {
    const KayKajiyaNode node = stack[k];  // nested searches may move the stack
    if (node.distance > t) break;
    node.volume->FindNearestBoundedIntersection(ray, info, t, point, normal, hit);
  }
}

std::size_t SearchStackSize() { return SearchStack().size(); }

// The leaves are asked in their own order, as without the boxes, and a box
// is passed by only when no hit of the leaves below it could be nearer than
// t: whichever leaf wins, and whichever wins a tie (the first asked, as
// every query takes only strictly nearer hits), stays the same.
// Inline in the search, the one caller: a call of its own cost every search
// its register saves.
[[gnu::always_inline]] inline void TBoundingVolume::AskBoxedLeaves(Ray* ray, TDrawInfo* info, double& t,
                                                                  VECTEUR& point, VECTEUR& normal, TObject3D*& hit) {
  BasicObject** child = children->Data();
  const LeafBoxNode* nodes = leafBoxes_.data();
  const int count = static_cast<int>(leafBoxes_.size());
  // Up to two open leaves that lead the list as its first leaves (a scene's
  // sea and terrain, say) are asked first, each from a call site of its
  // own: through the loop's one site the target changed on every call, and
  // its prediction with it. Any way below asks the others in their order.
  int k = 0;
  auto askLeadingOpen = [&] {
    if (k >= count || !nodes[k].open || nodes[k].leaf != k) return false;
    if (BasicObject* r = child[k]->FindNearestIntersection(ray, info, t, point, normal)) hit = static_cast<TObject3D*>(r);
    ++k;
    return true;
  };
  if (askLeadingOpen()) askLeadingOpen();
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  const double origin[3] = {o.x, o.y, o.z};
  const double inverse[3] = {1 / d.x, 1 / d.y, 1 / d.z};
  // The boxes' margins hold for rays starting within the reach only.
  if (!(std::fabs(o.x) <= kLeafBoxReach && std::fabs(o.y) <= kLeafBoxReach && std::fabs(o.z) <= kLeafBoxReach))
    return AskEveryLeaf(child + k, boxedLeaves_ - k, ray, info, t, point, normal, hit);
  // A run's nodes share their guards: the last range's answer is kept.
  int heldFirst = 0, heldLast = 0;
  bool held = true;
  auto guardsHold = [&](const LeafBoxNode& node) {
    // A node without guards keeps the last range's answer for the next.
    if (node.guardFirst >= node.guardLast) return true;
    if (node.guardFirst != heldFirst || node.guardLast != heldLast) {
      heldFirst = node.guardFirst;
      heldLast = node.guardLast;
      held = GuardsHold(node, d);
    }
    return held;
  };
  while (k < count) {
    const LeafBoxNode& node = nodes[k];
    if (!node.open && !RayMayMeetBox(node, origin, inverse, t) && guardsHold(node)) {
      k = node.next;
      continue;
    }
    if (node.leaf >= 0)
      if (BasicObject* r = child[node.leaf]->FindNearestIntersection(ray, info, t, point, normal))
        hit = static_cast<TObject3D*>(r);
    ++k;
  }
}

namespace {

double SurfaceOf(const LeafBoxNode& b) {
  const double x = b.hi[0] - b.lo[0], y = b.hi[1] - b.lo[1], z = b.hi[2] - b.lo[2];
  return x * y + y * z + z * x;
}

LeafBoxNode Union(const LeafBoxNode& a, const LeafBoxNode& b) {
  LeafBoxNode u{};
  for (int k = 0; k < 3; ++k) {
    u.lo[k] = std::min(a.lo[k], b.lo[k]);
    u.hi[k] = std::max(a.hi[k], b.hi[k]);
  }
  u.leaf = -1;
  // The guards are numbered in the leaves' order: a run's are consecutive.
  const bool aGuarded = a.guardFirst < a.guardLast, bGuarded = b.guardFirst < b.guardLast;
  u.guardFirst = aGuarded ? a.guardFirst : b.guardFirst;
  u.guardLast = bGuarded ? b.guardLast : a.guardLast;
  if (!aGuarded && !bGuarded) u.guardFirst = u.guardLast = 0;
  return u;
}

// The nodes over boxes [first, last), split where the two runs' surfaces
// weighed by their counts are least: a run never mixes its leaves' order.
void AppendRun(const std::vector<LeafBoxNode>& boxes, int first, int last, std::vector<LeafBoxNode>& out) {
  if (last - first == 1) {
    out.push_back(boxes[first]);
    out.back().next = static_cast<int>(out.size());
    return;
  }
  std::vector<LeafBoxNode> before(last - first);
  before[0] = boxes[first];
  for (int i = first + 1; i < last; ++i) before[i - first] = Union(before[i - first - 1], boxes[i]);
  LeafBoxNode after = boxes[last - 1];
  int split = last - 1;
  double best = SurfaceOf(before[last - 2 - first]) * (last - 1 - first) + SurfaceOf(after);
  for (int i = last - 2; i > first; --i) {
    after = Union(after, boxes[i]);
    const double cost = SurfaceOf(before[i - 1 - first]) * (i - first) + SurfaceOf(after) * (last - i);
    if (cost < best) best = cost, split = i;
  }
  const std::size_t at = out.size();
  out.push_back(before[last - 1 - first]);
  AppendRun(boxes, first, split, out);
  AppendRun(boxes, split, last, out);
  out[at].next = static_cast<int>(out.size());
}

// The box, in scene axes, around c + A [lo - e, hi + e] (A the inverse of the
// object's world-to-object matrix, worked out in double), for a query that
// maps the ray with ToObjectPoint and ToObjectDirection and finds no hit on
// a line that passes [lo, hi] by more than e. With r the largest object-space
// origin of a ray from within kLeafBoxReach, e = 1e-8 r + squared r^2 is wider
// than any rounding in that query (the points' rounding grows with r, the
// quadratics' cancellation with r^2), and the box grows again by more than
// the rounding of A, of the box itself and of RayMayMeetBox. A guard, when
// asked for, gets the cone's two quadratic forms of the direction.
bool ObjectSpaceBox(const Obj& object, const VECTEUR& lo, const VECTEUR& hi, double squared, double maxCondition,
                    LeafBoxNode& box, LeafGuard* guard) {
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = object.inverse.m[i][j];
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1], c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2],
               c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  if (!std::isfinite(det) || det == 0) return false;
  const double a[3][3] = {{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
                           (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
                          {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
                           (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
                          {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
                           (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}};
  double normM = 0, normA = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) normM += m[i][j] * m[i][j], normA += a[i][j] * a[i][j];
  normM = std::sqrt(normM);
  normA = std::sqrt(normA);
  const double condition = normM * normA;
  if (!(condition < maxCondition)) return false;
  const VECTEUR& c = object.center;
  const double centre = std::sqrt(Dot(c, c));
  const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  double extent = 1;
  for (int j = 0; j < 3; ++j) extent = std::max({extent, std::fabs(l[j]), std::fabs(h[j])});
  const double reach = normM * (std::sqrt(3.0) * kLeafBoxReach + centre) + extent;
  const double e = 1e-8 * reach + squared * reach * reach;
  const double cw[3] = {c.x, c.y, c.z};
  for (int i = 0; i < 3; ++i) {
    double middle = cw[i], half = 0, spread = 0;
    for (int j = 0; j < 3; ++j) {
      const double mid = (l[j] + h[j]) / 2;
      middle += a[i][j] * mid;
      half += std::fabs(a[i][j]) * ((h[j] - l[j]) / 2 + e);
      spread += std::fabs(a[i][j]) * (std::fabs(mid) + (h[j] - l[j]) / 2 + e);
    }
    half += 1e-12 * condition * spread + 1e-9 * (kLeafBoxReach + std::fabs(middle) + spread);
    box.lo[i] = middle - half;
    box.hi[i] = middle + half;
    if (!std::isfinite(box.lo[i]) || !std::isfinite(box.hi[i])) return false;
  }
  if (guard) {
    // The forms of (M d)^T diag(1, 1, -1/4) (M d) and |M d|^2.
    const double w[3] = {1, 1, -0.25};
    double q[3][3], g[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        q[i][j] = g[i][j] = 0;
        for (int k = 0; k < 3; ++k) {
          q[i][j] += w[k] * m[k][i] * m[k][j];
          g[i][j] += m[k][i] * m[k][j];
        }
      }
    const double lq[6] = {q[0][0], q[1][1], q[2][2], 2 * q[0][1], 2 * q[0][2], 2 * q[1][2]};
    const double lg[6] = {g[0][0], g[1][1], g[2][2], 2 * g[0][1], 2 * g[0][2], 2 * g[1][2]};
    std::copy(lq, lq + 6, guard->leading);
    std::copy(lg, lg + 6, guard->length);
    box.guardFirst = 0;
    box.guardLast = 1;
  }
  return true;
}

}  // namespace

namespace {

}  // namespace

bool LeafBoxOf(BasicObject* object, LeafBoxNode& box, LeafGuard& guard) {
  box = LeafBoxNode{};
  box.leaf = -1;
  if (!object) return false;
  // Exactly these classes: a class derived from them may answer otherwise.
  const std::type_info& type = typeid(*object);
  VECTEUR lo{-1, -1, -1}, hi{1, 1, 1};  // the unit solids lie in the unit cube
  if (type == typeid(TPlant)) {
    // A plant's query answers nothing to a ray that misses its box.
    const TBoundingBox& b = static_cast<TPlant*>(object)->box;
    if (!(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z)) return false;
    lo = b.min;
    hi = b.max;
  } else if (type == typeid(TCone)) {
    // Near a generator line the cone's roots can land anywhere: a guard.
    // Elsewhere its roots' rounding grows as |o|^2 / |a|, |a| > 1e-3.
    return ObjectSpaceBox(*static_cast<Obj*>(object), lo, hi, 1e-11, 1e3, box, &guard);
  } else if (type != typeid(Sph) && type != typeid(TCube) && type != typeid(Cyl)) {
    return false;
  }
  return ObjectSpaceBox(*static_cast<Obj*>(object), lo, hi, 1e-14, 1e6, box, nullptr);
}

void TBoundingVolume::BoundLeaves() {
  leafBoxes_.clear();
  leafGuards_.clear();
  boxedLeaves_ = 0;
  if (!children) return;
  const int count = children->GetItemsInContainer();
  const int leaves = std::min(unboundedCount, count);
  BasicObject** child = children->Data();
  for (int i = leaves; i < count; ++i)
    if (child[i]->type == TypeBoundingVolume) static_cast<TBoundingVolume*>(child[i])->BoundLeaves();
  std::vector<LeafBoxNode> boxes(leaves);
  std::vector<char> bounded(leaves);
  bool any = false;
  for (int i = 0; i < leaves; ++i) {
    // Parts may have been regrown since the last render.
    if (child[i]->type == TypePlant) static_cast<TPlant*>(child[i])->BoundParts();
    LeafGuard guard;
    bounded[i] = LeafBoxOf(child[i], boxes[i], guard);
    if (bounded[i] && boxes[i].guardLast > 0) {
      boxes[i].guardFirst = static_cast<int>(leafGuards_.size());
      boxes[i].guardLast = boxes[i].guardFirst + 1;
      leafGuards_.push_back(guard);
    }
    boxes[i].leaf = i;
    boxes[i].open = !bounded[i];
    any = any || bounded[i];
  }
  if (!any) return;
  for (int i = 0; i < leaves;) {
    int j = i + 1;
    if (bounded[i])
      while (j < leaves && bounded[j]) ++j;
    AppendRun(boxes, i, j, leafBoxes_);
    i = j;
  }
  boxedLeaves_ = leaves;
}
