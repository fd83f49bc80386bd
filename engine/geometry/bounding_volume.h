#pragma once
// The node of the tree through which a render finds the nearest hit: its
// children are the scene's own objects (not owned) and nested volumes
// (owned). After SeparateUnboundeds the leaf children come first.
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/group.h"
#include "engine/geometry/primitive_queries.h"

class TBoundingVolume;

struct KayKajiyaNode {
  TBoundingVolume* volume;
  float distance;  // where the ray enters the volume's box; 0 from inside
};

// A node of the box tree over a volume's leaves (BoundLeaves), stored in
// the order of the search: a node, then the nodes below it.
struct LeafBoxNode {
  double lo[3], hi[3];
  int leaf;   // the leaf's index among the children; -1 over a run of leaves
  int next;   // the first node after this one and the nodes below it
  bool open;  // a leaf without a box: every ray asks it
  // The guards (LeafGuard) of the leaves below that are boxed only for the
  // directions their guard holds: they are the volume's [guardFirst, guardLast).
  int guardFirst, guardLast;
};

// For a cone: the directions for which its query's roots lie near the line
// (its leading coefficient well away from 0), as quadratic forms in scene
// axes on (dx^2, dy^2, dz^2, dx dy, dx dz, dy dz).
struct LeafGuard {
  double leading[6], length[6];
  // Twice the query's own bound, far above the rounding of both forms (the
  // cone's condition is kept below 1e3): where it holds, the query's leading
  // coefficient is over kConeBallMinLeading and its roots' rounding lies
  // within the box's margin. Inline: asked of every ray missing the box.
  bool Holds(const VECTEUR& d) const {
    const double p[6] = {d.x * d.x, d.y * d.y, d.z * d.z, d.x * d.y, d.x * d.z, d.y * d.z};
    const double a = leading[0] * p[0] + leading[1] * p[1] + leading[2] * p[2] + leading[3] * p[3] +
                     leading[4] * p[4] + leading[5] * p[5];
    const double l = length[0] * p[0] + length[1] * p[1] + length[2] * p[2] + length[3] * p[3] +
                     length[4] * p[4] + length[5] * p[5];
    return std::fabs(a) > 2 * kConeBallMinLeading * l;
  }
};

class TBoundingVolume : public Group, public TBoundingBox {
 public:
  int unboundedCount = 0;
  // Set on a volume that copied its children: it then releases them all.
  bool ownsChildren = false;

  explicit TBoundingVolume(ObjectsList* list = nullptr);
  // Frees the nested volumes only; the scene objects belong to the scene.
  ~TBoundingVolume() override;
  // Releases what this volume owns, then holds copies of src's scene
  // objects (not of its nested volumes), which it then owns, and src's box.
  TBoundingVolume& operator=(const TBoundingVolume& src);

  using TAggregate::GetCenter;
  using TAggregate::MoveOf;

  // Leaf children first, then the nested volumes (each reordered in turn),
  // both in their previous order.
  void SeparateUnboundeds();
  // The nearest hit below this node: t enters as the limit and leaves as the
  // nearest distance; hit is only ever set, never cleared.
  void FindNearestBoundedIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal,
                                      TObject3D*& hit);
  // After SeparateUnboundeds, here and in every nested volume: boxes around
  // the leaves that a ray must meet for the leaf to have a hit, which the
  // search then tests first, asking the leaves still in their order. For the
  // render's tree: its leaves must not move until the tree is rebuilt.
  void BoundLeaves();
  const std::vector<LeafBoxNode>& LeafBoxes() const { return leafBoxes_; }

 private:
  void ReleaseNestedVolumes();
  void AskBoxedLeaves(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal, TObject3D*& hit);
  // The nested volumes, children leaves .. end, nearest box first.
  void AskNestedVolumes(int leaves, Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal,
                        TObject3D*& hit);
  // Whether every guard of the leaves below node holds for direction d.
  bool GuardsHold(const LeafBoxNode& node, const VECTEUR& d) const {
    for (int g = node.guardFirst; g < node.guardLast; ++g)
      if (!leafGuards_[static_cast<std::size_t>(g)].Holds(d)) return false;
    return true;
  }

  std::vector<LeafBoxNode> leafBoxes_;
  std::vector<LeafGuard> leafGuards_;
  int boxedLeaves_ = 0;  // the leaves when BoundLeaves ran
};

// The box (in scene axes) that every hit of object's nearest-hit query lies
// in, the search's margins included, for a ray starting within
// kLeafBoxReach of the scene's origin on every axis; false for an object
// whose query gives no such bound. A box with a guard (guardLast 1) holds
// only for the directions guard holds for.
bool LeafBoxOf(BasicObject* object, LeafBoxNode& box, LeafGuard& guard);
inline constexpr double kLeafBoxReach = 100000;
// Whether the ray o + s d, 0 <= s <= limit, may meet the box from lo to hi
// (inverse: 1 / d by axis). Never false for a ray that meets it.
inline bool RayMayMeetBox(const double lo[3], const double hi[3], const double o[3], const double inverse[3],
                          double limit) {
  // x and y side by side in one register, z alone; each step as the scalar
  // form: in = s1 < s2 ? s1 : s2, out = s1 < s2 ? s2 : s1, near = v > near ?
  // v : near, far = v < far ? v : far. Parallel to an axis the distances are
  // infinite; on a face's plane one is NaN, and the other face alone decides
  // (that plane lies in the margin).
#if defined(__SSE2__)
  // MINPD a, b is a < b ? a : b and MAXPD a, b is a > b ? a : b, lane by
  // lane, NaN or not: the selects above in one instruction each.
  const __m128d po = _mm_loadu_pd(o), pi = _mm_loadu_pd(inverse);
  const __m128d s1 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(lo), po), pi);
  const __m128d s2 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(hi), po), pi);
  const __m128d in = _mm_min_pd(s1, s2), out = _mm_max_pd(s2, s1);
  // z in the low lanes of loads (MOVSD clears the high lane itself; a
  // scalar put in a register with _mm_set_sd cost a MOVQ each).
  const __m128d oz = _mm_load_sd(o + 2), iz = _mm_load_sd(inverse + 2);
  const __m128d z1 = _mm_mul_sd(_mm_sub_sd(_mm_load_sd(lo + 2), oz), iz);
  const __m128d z2 = _mm_mul_sd(_mm_sub_sd(_mm_load_sd(hi + 2), oz), iz);
  __m128d near = _mm_max_sd(in, _mm_setzero_pd()), far = _mm_min_sd(out, _mm_set_sd(limit));
  near = _mm_max_sd(_mm_unpackhi_pd(in, in), near);
  far = _mm_min_sd(_mm_unpackhi_pd(out, out), far);
  near = _mm_max_sd(_mm_min_sd(z1, z2), near);
  far = _mm_min_sd(_mm_max_sd(z2, z1), far);
  return _mm_cvtsd_f64(near) <= _mm_cvtsd_f64(far);
#else
  using Pair = double __attribute__((vector_size(16)));
  Pair l, h, po, pi;
  __builtin_memcpy(&l, lo, sizeof l);
  __builtin_memcpy(&h, hi, sizeof h);
  __builtin_memcpy(&po, o, sizeof po);
  __builtin_memcpy(&pi, inverse, sizeof pi);
  const Pair s1 = (l - po) * pi, s2 = (h - po) * pi;
  const Pair in = s1 < s2 ? s1 : s2, out = s1 < s2 ? s2 : s1;
  const double z1 = (lo[2] - o[2]) * inverse[2], z2 = (hi[2] - o[2]) * inverse[2];
  const double zin = z1 < z2 ? z1 : z2, zout = z1 < z2 ? z2 : z1;
  double near = 0, far = limit;
  near = in[0] > near ? in[0] : near;
  far = out[0] < far ? out[0] : far;
  near = in[1] > near ? in[1] : near;
  far = out[1] < far ? out[1] : far;
  near = zin > near ? zin : near;
  far = zout < far ? zout : far;
  return near <= far;
#endif
}
inline bool RayMayMeetBox(const LeafBoxNode& b, const double o[3], const double inverse[3], double limit) {
  return RayMayMeetBox(b.lo, b.hi, o, inverse, limit);
}

// The nodes on the calling thread's search stack: 0 whenever no search runs.
std::size_t SearchStackSize();
