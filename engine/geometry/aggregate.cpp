/*
 * Lets a tree of scene objects act as one: calls run over the child list, and nested aggregates
 * recurse through the same virtual methods. Turning, scaling and slanting pass the transform to
 * each child, then move its centre about the shared one, while the amounts accumulate in rotation,
 * scale and the slants. Those three leave the box as built, a move shifts it, and drawing applies
 * the accumulated matrix to it. Adding a child grows the box and recomputes the centre.
 */
#include "engine/geometry/aggregate.h"

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/wireframe_pen.h"

// Add is virtual, but while this constructor runs it resolves to TAggregate::Add, so an override
// in a derived class takes no part in filling the list.
TAggregate::TAggregate(ObjectsList* list) : TObject3D(0), children(new ObjectsList(1, 0, 1)) {
  if (!list) return;
  for (BasicObject* o : *list) Add(o, kAppend);
}

TAggregate::~TAggregate() {
  if (!children) return;
  ReleaseChildren(children);
  delete children;
}

void ReleaseChildren(ObjectsList* list) {
  if (!list) return;
  while (!list->IsEmpty()) {
    // The count tells whether the deleter removed the entry itself; if so, detaching again would
    // drop the next child unreleased.
    const int before = list->GetItemsInContainer();
    ReleaseListEntry(list, list->LowerBound());
    // A deleter that kept the entry must not make this loop forever.
    if (list->GetItemsInContainer() >= before) list->Detach(list->LowerBound());
  }
}

TAggregate::ChildCopies TAggregate::CopiesOfChildren(const TAggregate& src) {
  ChildCopies copies;
  if (!src.children) return copies;
  for (BasicObject* child : *src.children) {
    BasicObject* copy = nullptr;
    CopyObject(&copy, child);
    if (copy) copies.emplace_back(copy);  // nested volumes are not copied
  }
  return copies;
}

void TAggregate::AssignOwnFields(const TAggregate& src) {
  TObject3D::operator=(src);
  rotation = src.rotation;
  scale = src.scale;
  slantX = src.slantX;
  slantY = src.slantY;
  slantZ = src.slantZ;
  box = src.box;
}

// The box is not grown here, because AssignOwnFields has already copied src's.
void TAggregate::Adopt(ChildCopies& copies) {
  if (!children) children = new ObjectsList(1, 0, 1);
  for (auto& copy : copies) {
    copy->parent = this;
    children->Add(copy.release());
  }
  copies.clear();
}

TAggregate& TAggregate::operator=(const TAggregate& src) {
  if (this == &src) return *this;
  // Copies first: src may be one of the children released below.
  ChildCopies copies = CopiesOfChildren(src);
  AssignOwnFields(src);
  ReleaseChildren(children);  // src may be gone from here on
  Adopt(copies);
  return *this;
}

bool TAggregate::Add(BasicObject* child, unsigned int index) {
  if (!children || !child) return false;
  child->IncludeObjectInBox(box, false, true);
  return InsertChild(this, child, index);
}

bool InsertChild(TAggregate* self, BasicObject* child, unsigned int index) {
  ObjectsList& list = *self->children;
  // Past the count appends: inserting there would pad the list with null children.
  const bool append = index == kAppend || index >= static_cast<unsigned int>(list.GetItemsInContainer());
  // index counts from 0 whatever the list's lower bound is. With two children, index 1 goes to
  // LowerBound() + 1, while index 2 or 5 appends.
  const bool ok = append ? list.Add(child) : list.AddAt(child, static_cast<int>(index) + list.LowerBound());
  child->parent = self;
  FindBarycenter(self->center, self->children);
  return ok;
}

void TAggregate::BuildBox() {
  // A fresh box starts inverted, min above max, so the first child sets it; keeping the old box
  // would let it grow but never shrink.
  box = TBoundingBox();
  if (!children) return;
  for (BasicObject* o : *children) o->IncludeObjectInBox(box, false, true);
  FindBarycenter(center, children);
}

VECTEUR TAggregate::GetCenter() { return center; }

void TAggregate::GetTransformParameters(VECTEUR& r, VECTEUR& s, float& sx, float& sy, float& sz) {
  r = rotation;
  s = scale;
  sx = slantX;
  sy = slantY;
  sz = slantZ;
}

void TAggregate::MoveOf(float dx, float dy, float dz, TDrawInfo* info) {
  if (!children) return;
  for (BasicObject* o : *children) o->MoveOf(dx, dy, dz, info);
  center = center + VECTEUR{dx, dy, dz};
  box.MoveOf(dx, dy, dz);
}

void TAggregate::MoveTo(float x, float y, float z, TDrawInfo* info) {
  if (!children) return;
  const VECTEUR target{x, y, z};
  for (BasicObject* o : *children) {
    // center must stay the old one until the loop ends, since each offset is taken from it: with
    // the centre at x = 1, a child at 2 sent to target 11 lands at 12.
    const VECTEUR p = target + (o->GetCenter() - center);
    o->MoveTo(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), info);
  }
  const VECTEUR d = target - center;
  center = target;
  box.MoveOf(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
}

// An absolute request becomes the difference from the held angles, as children only get relative
// turns; a relative one is multiplied into the held rotation and read back as angles. The centre
// stays fixed.
void TAggregate::Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) {
  if (!children) return;
  float ia = a, ib = b, ic = c;
  Matrix q;
  if (absolute) {
    ia = static_cast<float>(a - rotation.x);
    ib = static_cast<float>(b - rotation.y);
    ic = static_cast<float>(c - rotation.z);
    rotation = {a, b, c};
    BuildRotationMatrix(q, ia, ib, ic);
  } else {
    BuildRotationMatrix(q, a, b, c);
    Matrix old;
    BuildRotationMatrix(old, static_cast<float>(rotation.x), static_cast<float>(rotation.y),
                        static_cast<float>(rotation.z));
    Matrix product = q;
    product *= old;
    float rx, ry, rz;
    GetRotationMatrixAngles(product, rx, ry, rz, slantX, slantY, slantZ);
    rotation = {rx, ry, rz};
  }
  const VECTEUR c0 = GetCenter();
  for (BasicObject* o : *children) {
    o->Rotate(ia, ib, ic, info, false);
    // The child's own turn comes first, then its centre swings about c0. With c0 at (1, 0, 0), 90
    // degrees about z takes a child from (2, 0, 0) to (1, 1, 0).
    const VECTEUR p = c0 + q * (o->GetCenter() - c0);
    o->MoveTo(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), info);
  }
}

void TAggregate::Scale(float a, float b, float c, TDrawInfo* info, bool inWorldAxes) {
  if (!children) return;
  scale = {scale.x * a, scale.y * b, scale.z * c};
  const VECTEUR c0 = GetCenter();
  for (BasicObject* o : *children) {
    o->Scale(a, b, c, info, inWorldAxes);
    const VECTEUR v = o->GetCenter() - c0;
    // The offset stretches along the world axes whatever inWorldAxes says; that flag is only
    // handed to the children.
    const VECTEUR p = c0 + VECTEUR{a * v.x, b * v.y, c * v.z};
    o->MoveTo(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), info);
  }
}

void TAggregate::Slant(float a, float b, float c, TDrawInfo* info) {
  if (!children) return;
  slantX += a;
  slantY += b;
  slantZ += c;
  const double cx = std::cos(a * kDegToRadSlant), sx = std::sin(a * kDegToRadSlant);
  const double cy = std::cos(b * kDegToRadSlant), sy = std::sin(b * kDegToRadSlant);
  const double cz = std::cos(c * kDegToRadSlant), sz = std::sin(c * kDegToRadSlant);
  const VECTEUR c0 = GetCenter();
  for (BasicObject* o : *children) {
    o->Slant(a, b, c, info);
    const VECTEUR v = o->GetCenter() - c0;
    // With a and b at 0 this reduces to x + sz * y, cz * y and an unchanged z, so a child level
    // with the centre in y stays put.
    const VECTEUR w{cy * v.x + sz * cx * v.y + sy * v.z, -sx * sy * v.x + cz * cx * v.y + sx * cy * v.z,
                    -sy * cx * v.x + sx * v.y + cx * cy * v.z};
    const VECTEUR p = c0 + w;
    o->MoveTo(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), info);
  }
}

void TAggregate::IncludeObjectInBox(TBoundingBox& b, bool detailed, bool worldPosition) {
  if (!children) return;
  for (BasicObject* o : *children) o->IncludeObjectInBox(b, detailed, worldPosition);
}

int TAggregate::GetNumberOfChildren() {
  if (!children) return 0;
  int n = 0;
  for (BasicObject* o : *children) n += o->GetNumberOfChildren();
  return n;
}

bool TAggregate::IsValidTexture() {
  if (!children) return true;
  for (BasicObject* o : *children)
    if (!o->IsValidTexture()) return false;
  return true;
}

void TAggregate::GetNumberOfObjects(int& objects, int& lights) {
  // The aggregate counts itself, so a group holding a cube and a group of three cubes gives 6.
  objects = 1;
  lights = 0;
  if (!children) return;
  for (BasicObject* o : *children) {
    int co = 0, cl = 0;
    o->GetNumberOfObjects(co, cl);
    objects += co;
    lights += cl;
  }
}

int TAggregate::GetNumberOfPolygons() {
  if (!children) return 0;
  int n = 0;
  for (BasicObject* o : *children) n += o->GetNumberOfPolygons();
  return n;
}

void TAggregate::SetTexture(unsigned int index) {
  if (!children) return;
  material = static_cast<std::uint16_t>(index);
  for (BasicObject* o : *children) o->SetTexture(index);
}

// 0xFFFFFFFF stands for mixed textures or no list. A nested aggregate that answers it makes the
// result mixed too, either by differing from first or by being first.
unsigned int TAggregate::GetTexture() {
  if (!children) return 0xFFFFFFFFu;
  if (children->IsEmpty()) return 0;
  unsigned int first = children->At(children->LowerBound())->GetTexture();
  for (BasicObject* o : *children)
    if (o->GetTexture() != first) return 0xFFFFFFFFu;
  return first;
}

void TAggregate::Select(bool selected) {
  if (!children) return;
  for (BasicObject* o : *children) o->Select(selected);
}

void TAggregate::SetWireFrameColor(unsigned char colour) {
  if (!children) return;
  for (BasicObject* o : *children) o->SetWireFrameColor(colour);
}

void TAggregate::SetLayer(unsigned int layer) {
  // Unlike selection, the layer is also set on the aggregate itself, even when there is no list.
  BasicObject::SetLayer(layer);
  if (!children) return;
  for (BasicObject* o : *children) o->SetLayer(layer);
}

void BuildAggregateMatrix(Matrix& m, const VECTEUR& rotation, const VECTEUR& scale, float slantX, float slantY,
                          float slantZ) {
  // Only the diagonal is written, so other values left in m would survive into the product.
  m.m[0][0] = static_cast<float>(scale.x);
  m.m[1][1] = static_cast<float>(scale.y);
  m.m[2][2] = static_cast<float>(scale.z);
  Matrix r;
  BuildRotationMatrix(r, static_cast<float>(-rotation.x), static_cast<float>(-rotation.y),
                      static_cast<float>(-rotation.z));
  m *= r;
  const double ax = slantX * kDegToRadSlant, ay = slantY * kDegToRadSlant, az = slantZ * kDegToRadSlant;
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
               sz = std::sin(az);
  Matrix s;
  // With all slants at 0 this is the identity, and m stays scale times rotation.
  const double e[3][3] = {{cy, -sx * sy, sy * cx}, {sz * cx, cz * cx, sx}, {-sy, -sx * cy, cx * cy}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.m[i][j] = static_cast<float>(e[i][j]);
  m *= s;
}

Matrix TAggregate::WireframeMatrix() const {
  Matrix w;
  // BuildAggregateMatrix negates the angles, so they go in negated: a held 90 becomes -90 and then
  // 90 again.
  BuildAggregateMatrix(w, rotation * -1.0, scale, slantX, slantY, slantZ);
  return w;
}

void TAggregate::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!children) return;
  const Matrix w = WireframeMatrix();
  if (IsBoxOnly() || !info || info->detailLevel == 0) {
    DrawBoxWireFrame(info, w, this, box, ghost, false);
    return;
  }
  DrawBoxWireFrame(info, w, this, box, ghost, true);
  for (BasicObject* o : *children) o->DrawWireFrame(info, ghost);
}

void DrawBoxWireFrame(TDrawInfo* info, const Matrix& w, BasicObject* object, const TBoundingBox& b, bool ghost,
                      bool dotted) {
  const VECTEUR c = object->GetCenter();
  // w works about the origin, so the corners are taken relative to the centre, which is added back
  // after the transform.
  const VECTEUR lo = b.min - c, hi = b.max - c;
  VECTEUR corners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the high side in x, y and z; i = 5 gives hi.x, lo.y, hi.z.
    const VECTEUR k{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    corners[i] = w * k + c;
  }
  // Has to be a named local: a temporary would be destroyed at the semicolon, before the edges are
  // drawn.
  const PenScope chosen(info, WireframePenFor(object, ghost, dotted));
  DrawBoxEdges(info, corners);
}
