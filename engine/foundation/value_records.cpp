/*
 * Turns the value records into stored bytes and back, one member at a time, so that padding in
 * memory never reaches a file. The stored layout is nothing but the order and width of these
 * calls: each Read takes the members exactly as its Write puts them, and a change to one side must
 * be made in the other and in the sizes of namespace record. Records made of other records call
 * the overloads of their parts.
 */
#include "engine/foundation/value_records.h"

void Write(ByteWriter& w, const VECFLOAT& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}
void Write(ByteWriter& w, const VECTEUR& v) {
  w.F64(v.x);
  w.F64(v.y);
  w.F64(v.z);
}
// The elements go row by row, then the two angle triples: 15 floats, 60 bytes.
void Write(ByteWriter& w, const Matrix& m) {
  for (auto& row : m.m)
    for (float e : row) w.F32(e);
  for (float a : m.rotation) w.F32(a);
  for (float a : m.slant) w.F32(a);
}
// Blue goes first here, while CLRINT starts with red; using one order for both would swap the two
// channels.
void Write(ByteWriter& w, const CLR& c) {
  w.U8(c.b);
  w.U8(c.g);
  w.U8(c.r);
}
void Write(ByteWriter& w, const CLRINT& c) {
  w.U16(c.r);
  w.U16(c.g);
  w.U16(c.b);
}
void Write(ByteWriter& w, const VALCLR& k) {
  w.I16(k.position);
  Write(w, k.colour);
}
void Write(ByteWriter& w, const FLTR& p) {
  w.I16(p.x);
  w.I16(p.y);
}
void Write(ByteWriter& w, const FLLISIBLE& f) {
  w.I16(f.xPrevious);
  w.I16(f.xKey);
  w.I16(f.yPrevious);
  w.I16(f.yKey);
  w.F32(f.slopePrevious);
  w.F32(f.slopeKey);
  w.U8(f.smoothJoint);
}
void Write(ByteWriter& w, const FLTRFLT& f) {
  w.I16(f.value);
  w.F32(f.factor);
}
void Write(ByteWriter& w, const FLTRLISSE& f) {
  w.I16(f.x0);
  w.F32(f.a);
  w.F32(f.b);
  w.F32(f.c);
  w.F32(f.d);
}
// The parts follow without gaps, so their order fixes the offsets 0, 4, 21 and 27 of a filter key.
void Write(ByteWriter& w, const FILTRE& f) {
  Write(w, f.point);
  Write(w, f.readable);
  Write(w, f.extra);
  Write(w, f.smooth);
}
void Write(ByteWriter& w, const TurbParams& t) {
  w.F32(t.amplitude);
  w.F32(t.frequency);
  w.F32(t.gain);
  w.I16(t.octaves);
  w.I32(t.noise);
  w.I32(t.combination);
}

void Read(ByteReader& r, VECFLOAT& v) {
  v.x = r.F32();
  v.y = r.F32();
  v.z = r.F32();
}
void Read(ByteReader& r, VECTEUR& v) {
  v.x = r.F64();
  v.y = r.F64();
  v.z = r.F64();
}
void Read(ByteReader& r, Matrix& m) {
  for (auto& row : m.m)
    for (float& e : row) e = r.F32();
  for (float& a : m.rotation) a = r.F32();
  for (float& a : m.slant) a = r.F32();
}
void Read(ByteReader& r, CLR& c) {
  c.b = r.U8();
  c.g = r.U8();
  c.r = r.U8();
}
void Read(ByteReader& r, CLRINT& c) {
  c.r = r.U16();
  c.g = r.U16();
  c.b = r.U16();
}
void Read(ByteReader& r, VALCLR& k) {
  k.position = r.I16();
  Read(r, k.colour);
}
void Read(ByteReader& r, FLTR& p) {
  p.x = r.I16();
  p.y = r.I16();
}
void Read(ByteReader& r, FLLISIBLE& f) {
  f.xPrevious = r.I16();
  f.xKey = r.I16();
  f.yPrevious = r.I16();
  f.yKey = r.I16();
  f.slopePrevious = r.F32();
  f.slopeKey = r.F32();
  f.smoothJoint = r.U8();
}
void Read(ByteReader& r, FLTRFLT& f) {
  f.value = r.I16();
  f.factor = r.F32();
}
void Read(ByteReader& r, FLTRLISSE& f) {
  f.x0 = r.I16();
  f.a = r.F32();
  f.b = r.F32();
  f.c = r.F32();
  f.d = r.F32();
}
// Each part starts where the previous one stopped; reading them in another order would misread all
// that follows.
void Read(ByteReader& r, FILTRE& f) {
  Read(r, f.point);
  Read(r, f.readable);
  Read(r, f.extra);
  Read(r, f.smooth);
}
void Read(ByteReader& r, TurbParams& t) {
  t.amplitude = r.F32();
  t.frequency = r.F32();
  t.gain = r.F32();
  t.octaves = r.I16();
  t.noise = r.I32();
  t.combination = r.I32();
}
