/*
 * Gives scene objects their shared state handling and the keyframe operations that act on a whole
 * object. Those operations ask CountAnimProperties for a count and pass each index to a
 * per-property virtual, so a derived class overrides the count and the per-property calls
 * together. Left alone, the defaults report no properties and the loops do nothing.
 */
#include "engine/foundation/basic_object.h"

#include <cstring>
#include <set>

#include "engine/foundation/fixed_name.h"

namespace {
// Rows follow the ObjectType values, which serve as indices; inserting one in the middle shifts
// the names after it.
constexpr char kObjectNames[BasicObject::kObjectTypeCount][BasicObject::kNameSize] = {
    "Bounding volume", "Infinite plane", "Plane",        "Cylinder",          "Sphere",
    "Cube",            "Cone",           "Pyramid",      "Terrain",           "3D Mesh",
    "Vegetation",      "Union",          "Intersection", "Difference",        "Group",
    "Directional light", "Point light",  "Spot light",   "Laser light",       "Camera",
};
}  // namespace

const char* ObjectNames(BasicObject::ObjectType type) {
  int i = static_cast<int>(type);
  if (i < 0 || i >= BasicObject::kObjectTypeCount) return "";
  return kObjectNames[i];
}

BasicObject& BasicObject::operator=(const BasicObject& o) {
  // Without this exit a self-assignment would reach the reset below and detach the object from its
  // parent.
  if (this == &o) return *this;
  type = o.type;
  flags = o.flags;
  size = o.size;
  std::memcpy(name, o.name, sizeof name);
  name[kNameSize - 1] = 0;
  parent = nullptr;
  return *this;
}

BasicObject::~BasicObject() = default;

void BasicObject::SetName(const char* text) {
  SetFixedName(name, text);
}

void BasicObject::SetTexture(unsigned int) {}
void BasicObject::DecrementTextureIfGT(unsigned int) {}
unsigned int BasicObject::GetTexture() { return 0; }

void BasicObject::SetDroppedDown(bool dropped) {
  if (dropped)
    flags |= kDroppedDownBit;
  else
    flags &= ~kDroppedDownBit;
}

bool BasicObject::GetDroppedDown() { return (flags & kDroppedDownBit) != 0; }
void BasicObject::Select(bool) {}
void BasicObject::SetWireFrameColor(unsigned char) {}
void BasicObject::ComputeObjectSize() {}

unsigned int BasicObject::GetLayer() {
  // Climbs through the virtual call until an object without a parent answers, so a nested child
  // shows the outermost layer.
  if (parent) return parent->GetLayer();
  return OwnLayer();
}

void BasicObject::SetLayer(unsigned int layer) {
  // Three bits are kept and the rest of the word is preserved: layer 12 is stored as 12 & 7 = 4.
  flags = (flags & ~kLayerMask) | ((layer & 7u) << kLayerShift);
}

int BasicObject::CountAnimProperties() { return 0; }
void BasicObject::GetAnimPropertyName(int, char*, int) {}
bool BasicObject::IsAnimated() { return false; }
int BasicObject::GetAnimPropertyKeyFrames(int, TArray<float>&) { return 0; }

void BasicObject::GetAllKeyFrameList(TArray<float>& times) {
  int n = CountAnimProperties();
  for (int i = 0; i < n; ++i) GetAnimPropertyKeyFrames(i, times);
  // Exact comparison: two keys a rounding apart stay two keys.
  std::set<float> ordered(times.begin(), times.end());
  // The set already holds the times that came in with the list as well as the gathered ones, so
  // emptying the list here loses nothing but repeats.
  times.Flush();
  for (float t : ordered) times.Add(t);
}

void BasicObject::GetObjectAtTime(TDrawInfo* info, float time) {
  int n = CountAnimProperties();
  for (int i = 0; i < n; ++i) GetAnimPropertyAtTime(info, i, time);
}

void BasicObject::SetObjectAtTime(TDrawInfo* info, float time, bool force) {
  int n = CountAnimProperties();
  for (int i = 0; i < n; ++i) SetAnimPropertyAtTime(info, i, time, force);
}

void BasicObject::GetAnimPropertyAtTime(TDrawInfo*, int, float) {}
void BasicObject::SetAnimPropertyAtTime(TDrawInfo*, int, float, bool) {}

void BasicObject::ChangeKeyFrameTime(float from, float to) {
  int n = CountAnimProperties();
  for (int i = 0; i < n; ++i) ChangePropertyKeyFrameTime(i, from, to);
}

void BasicObject::ChangePropertyKeyFrameTime(int, float, float) {}

void BasicObject::DeleteKeyFrame(float time) {
  int n = CountAnimProperties();
  for (int i = 0; i < n; ++i) DeletePropertyKeyFrame(i, time);
}

void BasicObject::DeletePropertyKeyFrame(int, float) {}
