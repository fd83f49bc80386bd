#pragma once
// The node of the tree through which a render finds the nearest hit: its
// children are the scene's own objects (not owned) and nested volumes
// (owned). After SeparateUnboundeds the leaf children come first.
#include <vector>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/group.h"

class TBoundingVolume;

struct KayKajiyaNode {
  TBoundingVolume* volume;
  float distance;  // where the ray enters the volume's box; 0 from inside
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

 private:
  void ReleaseNestedVolumes();
};

// The nodes on the calling thread's search stack: 0 whenever no search runs.
std::size_t SearchStackSize();
