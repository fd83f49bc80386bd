#pragma once
// The base of every scene object. The program calls these operations through
// the virtual table, so their order is part of the interface between the two
// deliverables: append new operations only in derived classes.
#include <cstdint>

#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class Ray;
struct TDrawInfo;
struct SPANLIST;
class TBoundingBox;

class BasicObject {
 public:
  enum ObjectType : std::int32_t {
    TypeBoundingVolume = 0,
    TypeInfinitePlane = 1,
    TypePlane = 2,
    TypeCylinder = 3,
    TypeSphere = 4,
    TypeCube = 5,
    TypeCone = 6,
    TypePyramid = 7,
    TypeTerrain = 8,
    TypeMesh = 9,
    TypePlant = 10,
    TypeUnion = 11,
    TypeIntersection = 12,
    TypeDifference = 13,
    TypeGroup = 14,
    TypeDirectionalLight = 15,
    TypePointLight = 16,
    TypeSpotLight = 17,
    TypeLaserLight = 18,
    TypeCamera = 19,
  };
  static constexpr int kObjectTypeCount = 20;
  static constexpr int kNameSize = 24;

  // Bits of the flags word.
  static constexpr std::uint32_t kColourMask = 0x7;
  static constexpr std::uint32_t kSelectedBit = 1u << 3;
  static constexpr std::uint32_t kDroppedDownBit = 1u << 5;
  static constexpr std::uint32_t kBoxOnlyBit = 1u << 6;
  static constexpr int kLayerShift = 7;
  static constexpr std::uint32_t kLayerMask = 0x7u << kLayerShift;

  std::uint32_t flags;
  char name[kNameSize];
  ObjectType type;
  float size = 10.0f;
  BasicObject* parent = nullptr;

  // flags, name and type belong to the derived constructors; they start
  // zeroed here so that no field is ever read uninitialised.
  BasicObject() : flags(0), name{}, type(TypeBoundingVolume) {}
  BasicObject(const BasicObject& o) : BasicObject() { *this = o; }
  // A copy belongs to no aggregate.
  BasicObject& operator=(const BasicObject& o);

  // 1
  virtual ~BasicObject();
  // 2-4: the ray queries.
  virtual BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                               VECTEUR& normal) = 0;
  virtual SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) = 0;
  virtual bool IsInside(const VECTEUR& point, TDrawInfo* info) = 0;
  // 5-9: transforms (degrees).
  virtual void Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) = 0;
  virtual void MoveOf(float dx, float dy, float dz, TDrawInfo* info) = 0;
  virtual void MoveTo(float x, float y, float z, TDrawInfo* info) = 0;
  virtual void Scale(float a, float b, float c, TDrawInfo* info, bool inWorldAxes) = 0;
  virtual void Slant(float a, float b, float c, TDrawInfo* info) = 0;
  // 10-17
  virtual VECTEUR GetCenter() = 0;
  virtual void DrawWireFrame(TDrawInfo* info, bool ghost) = 0;
  // Grows box by the object's extent: its detailed box (the picking slab of a
  // plane) when detailed is set, placed at its centre when world is set.
  virtual void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) = 0;
  virtual void GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                                      float& slantZ) = 0;
  virtual int GetNumberOfChildren() = 0;
  virtual bool IsValidTexture() = 0;
  virtual void GetNumberOfObjects(int& objects, int& lights) = 0;
  virtual int GetNumberOfPolygons() = 0;
  // 18-20: material index.
  virtual void SetTexture(unsigned int index);
  virtual void DecrementTextureIfGT(unsigned int index);
  virtual unsigned int GetTexture();
  // 21-27: flags and layer.
  virtual void SetDroppedDown(bool dropped);
  virtual bool GetDroppedDown();
  virtual void Select(bool selected);
  virtual void SetWireFrameColor(unsigned char colour);
  virtual void ComputeObjectSize();
  // A child reports the layer of the aggregate that holds it.
  virtual unsigned int GetLayer();
  virtual void SetLayer(unsigned int layer);
  // 28-40: keyframe operations.
  virtual int CountAnimProperties();
  virtual void GetAnimPropertyName(int index, char* buffer, int size);
  virtual bool IsAnimated();
  virtual int GetAnimPropertyKeyFrames(int index, TArray<float>& times);
  virtual void GetAllKeyFrameList(TArray<float>& times);
  virtual void GetObjectAtTime(TDrawInfo* info, float time);
  virtual void SetObjectAtTime(TDrawInfo* info, float time, bool force);
  virtual void GetAnimPropertyAtTime(TDrawInfo* info, int index, float time);
  virtual void SetAnimPropertyAtTime(TDrawInfo* info, int index, float time, bool force);
  virtual void ChangeKeyFrameTime(float from, float to);
  virtual void ChangePropertyKeyFrameTime(int index, float from, float to);
  virtual void DeleteKeyFrame(float time);
  virtual void DeletePropertyKeyFrame(int index, float time);

  // Helpers of our own (not virtual).
  // Copies at most 23 characters and always terminates.
  void SetName(const char* text);
  unsigned int GetWireFrameColor() const { return flags & kColourMask; }
  bool IsSelected() const { return (flags & kSelectedBit) != 0; }
  bool IsBoxOnly() const { return (flags & kBoxOnlyBit) != 0; }
  // The object's own layer bits, whatever its parent says.
  unsigned int OwnLayer() const { return (flags & kLayerMask) >> kLayerShift; }
};

// The display name of an object type; an empty text outside 0..19.
const char* ObjectNames(BasicObject::ObjectType type);
