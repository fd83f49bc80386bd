// Records written by our codec equal those an independent script builds with
// python's struct from the format's tables and the objects' values, and read
// back into the same records.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene/object_records.h"
#include "app/test_support/record_bytes.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {

using namespace record_bytes;

std::string Script() { return RecordsScript(); }

// A JSON description of an object's stored values.
class Json {
 public:
  // The comma, if one is due, goes before the key; setting fresh_ again keeps one from landing
  // between the colon and the value.
  Json& Key(const char* k) {
    Sep();
    out_ << '"' << k << "\":";
    fresh_ = true;
    return *this;
  }
  // Nine significant digits bring a float back exactly when parsed, and the seventeen in D do the
  // same for a double.
  Json& F(float v) { return Raw(Format("%.9g", static_cast<double>(v))); }
  Json& D(double v) { return Raw(Format("%.17g", v)); }
  Json& I(long long v) { return Raw(std::to_string(v)); }
  Json& B(bool v) { return Raw(v ? "true" : "false"); }
  // Escapes the backslash and the quote only, which the plant's species path needs: its single
  // backslash goes out as two.
  Json& S(const char* s) {
    std::string text = "\"";
    for (; *s; ++s) {
      if (*s == '\\' || *s == '"') text += '\\';
      text += *s;
    }
    return Raw(text + "\"");
  }
  Json& Open(char c) {
    Sep();
    out_ << c;
    fresh_ = true;
    return *this;
  }
  // Clearing fresh_ gives the next sibling its comma, also after an empty list, where Open had
  // left it set.
  Json& Close(char c) {
    out_ << c;
    fresh_ = false;
    return *this;
  }
  Json& Vec(const VECTEUR& v) { return Open('[').D(v.x).D(v.y).D(v.z).Close(']'); }
  Json& Vecf(const VECFLOAT& v) { return Open('[').F(v.x).F(v.y).F(v.z).Close(']'); }
  // Six doubles in one flat list, the lower corner first; the script has to read them in this
  // order.
  Json& Box(const TBoundingBox& b) {
    return Open('[').D(b.min.x).D(b.min.y).D(b.min.z).D(b.max.x).D(b.max.y).D(b.max.z).Close(']');
  }
  // One flat list without inner brackets: the nine entries of m row by row, then rotation, then
  // slant.
  Json& Mat(const Matrix& m) {
    Open('[');
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) F(m.m[i][j]);
    for (float a : m.rotation) F(a);
    for (float a : m.slant) F(a);
    return Close(']');
  }
  std::string Text() const { return out_.str(); }

 private:
  // Always a JSON number of the float kind, so that -0 stays negative.
  static std::string Format(const char* f, double v) {
    char b[40];
    std::snprintf(b, sizeof b, f, v);
    std::string text = b;
    // A 5 becomes 5.0 and -0 becomes -0.0. Text with a point or an exponent is of the float kind
    // already, and the n catches nan and inf, which must not get a suffix.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
  }
  Json& Raw(const std::string& s) {
    Sep();
    out_ << s;
    return *this;
  }
  void Sep() {
    if (!fresh_) out_ << ',';
    fresh_ = false;
  }
  std::ostringstream out_;
  // True when the next item takes no comma: at the start, after an opening bracket and after a
  // key. Open('{').Key("a").I(1).Key("b").I(2).Close('}') thus gives {"a":1,"b":2}.
  bool fresh_ = true;
};

void Describe(Json& j, BasicObject* o, bool flat, int version, const FlatChildIndices* indices);

// The lock lasts for the whole function, since the section pointers are read up to the last
// triangle. The key names and the order inside each list are what the script goes by, so a change
// here needs the same change there.
void DescribeMesh(Json& j, TMesh& m) {
  MeshLock s(m);
  j.Key("vertices").Open('[');
  for (std::uint32_t i = 0; i < m.vertexCount; ++i) j.Vecf(s->vertices[i]);
  j.Close(']').Key("normals").Open('[');
  // A mesh that is not smooth still gets the key, with an empty list, so the script finds the same
  // keys for both kinds.
  if (m.smooth)
    for (std::uint32_t i = 0; i < m.vertexCount; ++i) j.Vecf(s->normals[i]);
  j.Close(']').Key("lines").Open('[');
  for (std::uint32_t i = 0; i < m.lineCount; ++i) j.Open('[').I(s->lines[i].first).I(s->lines[i].second).Close(']');
  j.Close(']').Key("triangles").Open('[');
  for (std::uint32_t i = 0; i < m.face3Count; ++i) {
    // Nine values in one flat list a triangle: three vertex indices, the smoothed value, the
    // normal's three parts, the material and the projection.
    const Face3& f = s->faces3[i];
    j.Open('[').I(f.vertexA).I(f.vertexB).I(f.vertexC).I(f.smoothed);
    j.F(f.normal.x).F(f.normal.y).F(f.normal.z).I(f.material).I(f.projection).Close(']');
  }
  j.Close(']');
  j.Key("smoothCosine").F(m.smoothingCosine).Key("doubleSided").I(m.doubleSided);
  j.Key("vertexBox").Box(m.vertexBox).Key("box").Box(m.box);
  j.Key("vectorA").Vec(m.auxVectorA).Key("vectorB").Vec(m.auxVectorB);
  j.Key("values").Open('[').F(m.auxValueA).F(m.auxValueB).Close(']');
}

// Cylinders, leaves and spheres become lists of objects with named values, in the order the plant
// holds them. The lock covers the reading of all three arrays.
void DescribePlant(Json& j, TPlant& p) {
  PlantLock lock(p);
  j.Key("box").Box(p.box).Key("cylinders").Open('[');
  for (std::uint32_t i = 0; i < p.cylinderCount; ++i) {
    const PlantCylinder& c = p.cylinders[i];
    j.Open('{').Key("material").I(c.material).Key("base").Vecf(c.base).Key("axis").Vecf(c.axis);
    j.Key("bottom").Vecf(c.bottomBend).Key("top").Vecf(c.topBend).Key("radius2").F(c.radius2);
    j.Key("length").F(c.length).Key("bark").F(c.barkOffset).Close('}');
  }
  j.Close(']').Key("leaves").Open('[');
  for (std::uint32_t i = 0; i < p.paraboloidCount; ++i) {
    const PlantParaboloid& l = p.paraboloids[i];
    j.Open('{').Key("material").I(l.material).Key("a").F(l.a).Key("b").F(l.b);
    j.Key("u").Open('[').F(l.uMin).F(l.uMax).Close(']').Key("v").Open('[').F(l.vMin).F(l.vMax).Close(']');
    j.Key("origin").Vecf(l.origin).Key("cos").F(l.cosAngle).Key("sin").F(l.sinAngle).Close('}');
  }
  j.Close(']').Key("spheres").Open('[');
  for (std::uint32_t i = 0; i < p.sphereCount; ++i) {
    const PlantSphere& s = p.spheres[i];
    j.Open('{').Key("material").I(s.material).Key("radius").F(s.radius).Key("centre").Vecf(s.centre).Close('}');
  }
  // The reserved value is described too, so that its bytes are compared like the others.
  j.Close(']').Key("word").F(p.reserved).Key("species").S(p.speciesFile);
}

// A template because the camera's key lists hold different frame types, TFloatFrame for the focal
// length and TLogFloatFrame for the focus; both keep their number in value, hence k.value.value. A
// list without keys still reports its repeat mode.
template <class List>
void DescribeFloatKeys(Json& j, const char* name, const List& list) {
  j.Key(name).Open('{').Key("keys").Open('[');
  for (const auto& k : list.Keys()) j.Open('[').F(k.time).F(k.value.value).Close(']');
  j.Close(']').Key("cycle").I(list.GetRepeatMode()).Close('}');
}

// Plain settings come first, then the position path with its control points and knots, then the
// orientation keys and the three lists of single numbers. Each list has its own repeat mode,
// called a cycle in the JSON.
void DescribeCamera(Json& j, TCamera& c) {
  j.Key("keepLevel").B(c.keepLevel).Key("focal").F(c.focal).Key("blur").F(c.blur).Key("focus").F(c.focus);
  j.Key("roll").F(c.rollSensitivity).Key("acceleration").F(c.accelerationSensitivity).Key("lift").F(c.liftAngle);
  j.Key("switches").Open('[').I(c.alignToGround).I(c.alignToGroundEnabled).I(c.reservedFlag).I(c.keepHeight).Close(']');
  j.Key("height").F(c.heightAboveGround).Key("orientationMode").I(c.orientationMode).Key("vehicle").I(c.vehicle);
  const TPositionList& path = c.positionKeys;
  j.Key("fps").I(path.GetFramesPerSecond()).Key("positions").Open('[');
  for (const auto& k : path.Keys()) {
    j.Open('{').Key("time").F(k.time).Key("position").Vec(k.value.position).Key("controls").Open('[');
    for (const VECTEUR& p : k.value.controlPoints) j.Vec(p);
    j.Close(']').Key("knots").Open('[');
    for (float u : k.value.knots) j.F(u);
    j.Close(']').Close('}');
  }
  j.Close(']').Key("table").Open('[');
  // The path may have no frame table; the JSON then carries an empty list.
  if (path.GetFrameTable())
    for (float u : *path.GetFrameTable()) j.F(u);
  j.Close(']').Key("ease").I(path.GetSpeedMode()).Key("positionCycle").I(path.GetRepeatMode());
  j.Key("orientations").Open('[');
  // Each key is a pair of the time and the flat matrix list that Mat writes.
  for (const auto& k : c.orientationKeys.Keys()) j.Open('[').F(k.time).Mat(k.value.value).Close(']');
  j.Close(']').Key("orientationCycle").I(c.orientationKeys.GetRepeatMode());
  DescribeFloatKeys(j, "focals", c.focalKeys);
  DescribeFloatKeys(j, "blurs", c.blurKeys);
  DescribeFloatKeys(j, "focuses", c.focusKeys);
}

// Writes what all objects share, then the fields of the type, then the keys chosen by ranges of
// type numbers. The casts are unchecked and rest on o->type alone, so the type must match the
// object's real class.
void Describe(Json& j, BasicObject* o, bool flat, int version, const FlatChildIndices* indices) {
  const int t = o->type;
  j.Open('{').Key("type").I(t).Key("flags").I(o->flags).Key("name").S(o->name).Key("size").F(o->size);
  j.Key("material").I(static_cast<TObject3D*>(o)->material);
  // This is the centre for every type but the camera, which may replace it below before it is
  // written.
  VECTEUR centre = o->GetCenter();
  switch (t) {
    case BasicObject::TypeTerrain: {
      auto* tr = static_cast<Terrain*>(o);
      j.Key("width").I(tr->width).Key("height").I(tr->height).Key("lowest").I(tr->clipAltitude);
      j.Key("highest").I(tr->maxAltitude).Key("surface").I(tr->cubicSurface).Key("altitudes").Open('[');
      tr->Lock();
      // The grid has three more points than the terrain's size in each direction: a 3 by 2 terrain
      // has 6 * 5 = 30 altitudes.
      for (int i = 0; i < (tr->width + 3) * (tr->height + 3); ++i) j.I(tr->altitudes[i]);
      tr->Unlock();
      j.Close(']');
      break;
    }
    case BasicObject::TypeMesh: DescribeMesh(j, *static_cast<TMesh*>(o)); break;
    case BasicObject::TypePlant: DescribePlant(j, *static_cast<TPlant*>(o)); break;
    case BasicObject::TypeGroup: {
      auto* a = static_cast<TAggregate*>(o);
      j.Key("rotation").Vec(a->rotation).Key("scale").Vec(a->scale);
      j.Key("slants").Open('[').F(a->slantX).F(a->slantY).Close(']').Key("box").Box(a->box);
      j.Key("children").Open('[');
      for (BasicObject* child : *a->children) {
        // In the flat form a child is only its index, looked up in indices, which must then be
        // given. In the full form the child's whole description is nested here, and no index is
        // needed further down.
        if (flat) j.I(indices->at(child));
        else Describe(j, child, false, version, nullptr);
      }
      j.Close(']');
      break;
    }
    case BasicObject::TypePointLight: j.Key("power").F(static_cast<TPointLight*>(o)->power); break;
    case BasicObject::TypeLaserLight: {
      auto* l = static_cast<TLaserLight*>(o);
      j.Key("first").F(l->firstSetting).Key("second").F(l->secondSetting);
      break;
    }
    case BasicObject::TypeCamera: {
      auto* c = static_cast<TCamera*>(o);
      DescribeCamera(j, *c);
      TPositionFrame start;
      // A camera with a path takes its centre from the path's position at time 0; if the path
      // gives none, GetCenter's answer stays.
      if (c->positionKeys.GetValue(0, start)) centre = start.position;
      break;
    }
    default: break;
  }
  // This range is closed at the laser light, while the two tests below have no upper end and so
  // take in any type numbered after the lights. Renumbering the types changes both the keys
  // written and the casts made.
  if (t >= BasicObject::TypeDirectionalLight && t <= BasicObject::TypeLaserLight) {
    auto* l = static_cast<TLight*>(o);
    j.Key("colour").Vecf(l->colour).Key("lightSize").F(l->size);
  }
  if (t == BasicObject::TypeInfinitePlane || t >= BasicObject::TypeDirectionalLight)
    j.Key("direction").Vec(static_cast<Planar*>(o)->normal);
  if (t <= BasicObject::TypePlant || t >= BasicObject::TypeDirectionalLight)
    j.Key("matrix").Mat(static_cast<Obj*>(o)->forward);
  // Narrowed to float, the same width in which the test hands the centre to PlaceReadObject.
  j.Key("centre").Open('[').F(static_cast<float>(centre.x)).F(static_cast<float>(centre.y));
  j.F(static_cast<float>(centre.z)).Close(']');
  j.Key("flat").B(flat).Key("version").I(version).Close('}');
}

// Describes the object as JSON, has the script turn that into a record and returns its bytes. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value; a failure
// shows the program's output.
Bytes Golden(BasicObject* o, bool flat, int version, const FlatChildIndices* indices) {
  Json j;
  Describe(j, o, flat, version, indices);
  TempFolder folder;
  const std::string file = folder.File("object.json");
  const std::string text = j.Text();
  EXPECT_TRUE(WriteFileBytes(file, Bytes(text.begin(), text.end())));
  std::string hex;
  EXPECT_EQ(RunProgram({kRecordsPython, Script(), "golden", file}, &hex, true), 0) << hex;
  Bytes bytes;
  // Two hex digits make a byte, up to the end of the line: "0a19" followed by a newline gives 0x0a
  // and 0x19. Writing i + 1 < size also copes with empty output, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Gives the shared fields values that are easy to tell apart, with a different angle on each axis,
// so that swapped or dropped fields change the bytes.
void Place(Obj& o, const char* name, float x, float y, float z) {
  o.Rotate(15, -30, 45, nullptr, true);
  o.MoveTo(x, y, z, nullptr);
  o.SetName(name);
  // Bit 0 together with the number 2 in the layer bits, so both parts of the word are non-zero.
  o.flags = 0x1 | (2u << BasicObject::kLayerShift);
  o.size = 3.5f;
}

// One object to check. make returns a new object that the caller owns; flat and version go
// unchanged to our codec, the script's description and the reader, so all three work on the same
// form.
struct Case {
  const char* what;
  std::function<BasicObject*()> make;
  bool flat;
  int version;
};

// Each case is encoded twice, by our codec and by the script, and the bytes must agree. The
// script's bytes are then read into a new object, which must encode to those bytes again.
TEST(RecordGolden, OurRecordsEqualTheTablesBytesAndReadBack) {
  ASSERT_TRUE(ToolPresent(kRecordsPython));
  // Owns the made objects until the test ends.
  std::vector<std::unique_ptr<BasicObject>> keep;
  const Case cases[] = {
      {"sphere, full", [] { auto* s = new Sph(5); Place(*s, "Ball", 1.5f, -2, 3.25f); return s; }, false, 25},
      {"sphere, flat", [] { auto* s = new Sph(5); Place(*s, "Ball", 1.5f, -2, 3.25f); return s; }, true, 25},
      {"point light", [] {
         auto* l = new TPointLight;
         l->power = 42;
         l->colour = {0.25f, 0.5f, 0.75f};
         l->size = 0.125f;
         // Of unit length: 0.36 + 0.64 = 1.
         l->normal = {0, 0.6, -0.8};
         Place(*l, "Lamp", 9, 8, 7);
         return l;
       }, true, 25},
      {"laser", [] { auto* l = new TLaserLight; Place(*l, "Beam", 0, 0, 40); return l; }, false, 25},
      {"group of two spheres", [] {
         // Only the group is handed to the test; the spheres are reached through it, A before B.
         auto* g = new Group;
         auto* a = new Sph(1);
         auto* b = new Sph(2);
         Place(*a, "A", -10, 0, 0);
         Place(*b, "B", 10, 4, 0);
         g->Add(a, kAppend);
         g->Add(b, kAppend);
         g->SetName("Pair");
         return g;
       }, false, 25},
      {"terrain", [] {
         auto* t = new Terrain(3, 2, 4);
         t->Lock();
         // Thirty altitudes for a 3 by 2 terrain, from -9000 to 29 * 997 - 9000 = 19913: both
         // signs occur and all fit 16 bits.
         for (int i = 0; i < 30; ++i) t->altitudes[i] = static_cast<std::int16_t>(i * 997 - 9000);
         t->Unlock();
         t->cubicSurface = 1;
         t->PrepareClusters();
         Place(*t, "Hill", 0, 0, 0);
         return t;
       }, true, 25},
      {"mesh, smooth, 16-bit", [] {
         // The triangles share two corners, which AddFace3 merges, so six corners give four
         // vertices.
         auto* m = new TMesh(3);
         m->AddFace3(VECFLOAT{0, 0, 0}, VECFLOAT{4, 0, 0}, VECFLOAT{0, 4, 1}, 3);
         m->AddFace3(VECFLOAT{4, 0, 0}, VECFLOAT{4, 4, 2}, VECFLOAT{0, 4, 1}, 6);
         m->GetLinesFromFaces();
         m->PrepareFaceNormals();
         m->SplitIntoBlocs();
         m->PrepareNormals();
         Place(*m, "Sheet", 1, 1, 1);
         return m;
       }, false, 25},
      {"mesh, flat faces, 32-bit", [] {
         auto* m = new TMesh(0);
         m->SetSmooth(false);
         // 65536 vertices are one more than a 16-bit count can express, while the highest index,
         // 65535, still fits 16 bits. The case thus sits right at the border between the two
         // widths.
         m->AllocateSections(65536, 1, 2, 0);
         {
           MeshLock s(*m);
           // A 256 by 256 grid in the plane z = 0: vertex 256 is (0, 1, 0) and vertex 65535 is
           // (255, 255, 0).
           for (std::uint32_t i = 0; i < 65536; ++i)
             s->vertices[i] = {static_cast<float>(i % 256), static_cast<float>(i / 256), 0};
           // The line and both triangles use the highest index, so a wrong index width shows in
           // the bytes.
           s->lines[0] = {0, 65535};
           s->faces3[0] = {0, 1, 65535, 0, {0, 0, 1}, 1, ProjectXY};
           s->faces3[1] = {65535, 256, 0, 5, {0, 0, -1}, 2, ProjectXY};
           // The sections are filled directly, so the box has to be extended by hand, while the
           // lock still holds.
           for (std::uint32_t i = 0; i < 65536; ++i) m->vertexBox.Include(s->vertices[i]);
         }
         m->SplitIntoBlocs();
         m->MoveTo(-30, 12, 4, nullptr);
         return m;
       }, true, 25},
      {"plant", [] {
         // One part of each kind, so that none of the three lists is empty.
         auto* p = new TPlant(2);
         PlantCylinder c;
         c.material = 2;
         c.base = {0, 0, 0};
         c.axis = {0, 0, 1};
         c.topBend = {0.1f, 0, 1};
         c.radius2 = 0.04f;
         c.length = 3;
         c.barkOffset = 1.5f;
         PlantParaboloid l;
         l.material = 4;
         l.a = 0.3f;
         l.b = -0.2f;
         l.uMin = -1;
         l.uMax = 1;
         l.vMax = 2;
         l.origin = {0, 0, 3};
         // A matching cosine and sine, as 0.36 + 0.64 = 1.
         l.cosAngle = 0.6f;
         l.sinAngle = 0.8f;
         PlantSphere s;
         s.material = 7;
         s.radius = 0.25f;
         s.centre = {0, 0, 3.2f};
         p->AddCylinder(c);
         p->AddParaboloid(l);
         p->AddSphere(s);
         // Comes after the parts are added, since the box has to enclose them and is itself
         // compared.
         p->BuildBox();
         p->SetSpeciesFile("Plants\\birch.veg");
         Place(*p, "Birch", 5, 5, 0);
         return p;
       }, true, 25},
      {"camera, version 20", [] {
         auto* c = new TCamera;
         c->SelectOrientationMode(nullptr, TCamera::FreeOrientation);
         c->Rotate(10, 0, 30, nullptr, true);
         c->MoveTo(3, -40, 12, nullptr);
         c->focal = 24;
         c->keepLevel = false;
         // Called after the pose and settings above, so that what it takes at time 0 is their
         // final state.
         c->SetObjectAtTime(nullptr, 0, true);
         return c;
       }, false, 20},
      {"camera, version 25", [] {
         auto* c = new TCamera;
         c->SetVehicleType(nullptr, TCamera::Automobile);
         c->MoveTo(3, -40, 12, nullptr);
         c->positionKeys.SetValue(1, TPositionFrame(VECTEUR{50, 10, 12}));
         c->positionKeys.SetValue(2, TPositionFrame(VECTEUR{80, 60, 14}));
         // Times 1 and 2 are used unevenly: positions have keys at both, the focal length is set
         // at 2 and the focus at 1, so mixed-up lists differ.
         c->focalKeys.SetValue(2, TFloatFrame(30));
         c->focusKeys.SetValue(1, TLogFloatFrame(500));
         // Sets a repeat mode on the blur list alone, so that its cycle can be told from those of
         // the other lists.
         c->blurKeys.SetRepeatMode(kRepeatPendular);
         c->GetObjectAtTime(nullptr, 0);
         return c;
       }, false, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keep.emplace_back(c.make());
    BasicObject* o = keep.back().get();
    FlatChildIndices indices;
    // Has to run before Golden, which describes the object as this call leaves it.
    const Bytes ours = Record(o, c.flat, &indices, c.version);  // refreshes a group's box first
    const Bytes golden = Golden(o, c.flat, c.version, &indices);
    // Sizes first, so the loop below cannot run past the shorter record. ASSERT ends the test at
    // the first differing byte, with its offset, and later cases are not run.
    ASSERT_EQ(ours.size(), golden.size());
    for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], golden[i]) << "byte " << i;
    std::unique_ptr<BasicObject> back;
    // Starts at -1 so that a reader that never sets it fails the check for 0 bytes left.
    std::int64_t left = -1;
    ASSERT_TRUE(ReadRecord(golden, back, c.flat, nullptr, &left, c.version));
    EXPECT_EQ(left, 0);
    if (c.flat) {  // the list carries these beside the record
      const VECTEUR centre = o->GetCenter();
      PlaceReadObject(*back, static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z));
      static_cast<TObject3D*>(back.get())->material = static_cast<TObject3D*>(o)->material;
    }
    // Encoding the object that was read shows any field the reader lost or changed. For a flat
    // record this works only after the centre and material are put back above.
    EXPECT_EQ(Record(back.get(), c.flat, &indices, c.version), golden);
  }
}

}  // namespace
