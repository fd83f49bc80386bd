#include "engine/geometry/bounding_volume.h"

#include <algorithm>

#include "engine/foundation/objects_list.h"

namespace {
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
  TBoundingBox::operator=(bounds);
  return *this;
}

void TBoundingVolume::SeparateUnboundeds() {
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
  for (int i = 0; i < leaves; ++i)
    if (BasicObject* r = child[i]->FindNearestIntersection(ray, info, t, point, normal))
      hit = static_cast<TObject3D*>(r);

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
