#pragma once
// A scene object that owns other scene objects. Transforms of the whole are
// applied to every child about the aggregate's centre and accumulated in
// rotation, scale and the slants, so that the box built before them can still
// be drawn and picked in its transformed place.
#include <memory>
#include <vector>

#include "engine/foundation/matrix.h"
#include "engine/foundation/object3d.h"
#include "engine/geometry/bounding_box.h"

class ObjectsList;

class TAggregate : public TObject3D {
 public:
  ObjectsList* children;
  VECTEUR rotation;
  VECTEUR scale{1, 1, 1};
  float slantX = 0, slantY = 0, slantZ = 0;
  TBoundingBox box;

  explicit TAggregate(ObjectsList* list = nullptr);
  TAggregate(const TAggregate&) = delete;
  // Releases the children (through the list-entry deleter), then copies
  // src's transforms and box and a deep copy of each of its children, each
  // parented here. src may be one of this aggregate's own children.
  TAggregate& operator=(const TAggregate& src);
  // Releases every child still listed (through the list-entry deleter).
  ~TAggregate() override;

  void Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) override;
  void MoveOf(float dx, float dy, float dz, TDrawInfo* info) override;
  void MoveTo(float x, float y, float z, TDrawInfo* info) override;
  void Scale(float a, float b, float c, TDrawInfo* info, bool inWorldAxes) override;
  void Slant(float a, float b, float c, TDrawInfo* info) override;
  VECTEUR GetCenter() override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& b, bool detailed, bool worldPosition) override;
  void GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                              float& slantZ) override;
  int GetNumberOfChildren() override;
  bool IsValidTexture() override;
  void GetNumberOfObjects(int& objects, int& lights) override;
  int GetNumberOfPolygons() override;
  void SetTexture(unsigned int index) override;
  unsigned int GetTexture() override;
  void Select(bool selected) override;
  void SetWireFrameColor(unsigned char colour) override;
  void SetLayer(unsigned int layer) override;

  // Appended after the operations of BasicObject. index 0xFFFFFFFF appends.
  virtual bool Add(BasicObject* child, unsigned int index);
  virtual void BuildBox();

  ObjectsList* GetPointerToList() { return children; }
  // The matrix that carries the box built before the accumulated transforms.
  Matrix WireframeMatrix() const;

 protected:
  using ChildCopies = std::vector<std::unique_ptr<BasicObject>>;
  // Deep copies of src's children, nested volumes left out.
  static ChildCopies CopiesOfChildren(const TAggregate& src);
  // The object part, transforms and box of src.
  void AssignOwnFields(const TAggregate& src);
  // Appends the copies, each parented here.
  void Adopt(ChildCopies& copies);
};

inline constexpr unsigned int kAppend = 0xFFFFFFFFu;

// Puts child into self's children at index (appended for kAppend or an index
// past the count), makes self its parent and recomputes self's centre; what
// the insertion answers. The box is the caller's business.
// Empties list through the list-entry deleter (direct deletion without one).
void ReleaseChildren(ObjectsList* list);

bool InsertChild(TAggregate* self, BasicObject* child, unsigned int index);

// m (the identity on entry) becomes diag(scale) * R(-rotation) * S(slants).
void BuildAggregateMatrix(Matrix& m, const VECTEUR& rotation, const VECTEUR& scale, float slantX, float slantY,
                          float slantZ);

// Draws box b of object (built before the transforms in w) as its 12 edges.
void DrawBoxWireFrame(TDrawInfo* info, const Matrix& w, BasicObject* object, const TBoundingBox& b, bool ghost,
                      bool dotted);
