#pragma once
// Collects triangles given by their points and fills a mesh with them in
// one allocation: vertices merged as TMesh::AddFace3 merges them (the first
// one added within 0.00001 on every axis), the triangles' edges as lines,
// then the mesh prepared for tracing. Adding point by point copies the
// whole block each time, which a file of a million triangles cannot afford.
#include <cstdint>
#include <vector>

#include "engine/foundation/vecteur.h"

class TMesh;

class RawMeshBuilder {
 public:
  void Add(const VECFLOAT& a, const VECFLOAT& b, const VECFLOAT& c);
  bool Empty() const { return faces_.empty(); }
  std::size_t VertexCount() const { return vertices_.size(); }
  // Replaces mesh's sections (its own material on every triangle), prepares
  // its normals and grid and marks it as imported. False when out of memory.
  bool Fill(TMesh& mesh) const;

 private:
  std::uint32_t Index(const VECFLOAT& p);
  // The slot of key in the open-addressed cell table (its own or the empty
  // one where it would go).
  std::size_t Slot(std::uint64_t key) const;
  void Grow();
  std::vector<VECFLOAT> vertices_;
  std::vector<std::int32_t> faces_;  // three vertex indices a triangle
  // Cell table: a cell's key and its last vertex, whose chain (next_) runs
  // through the earlier vertices of the cell.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> heads_;
  std::size_t usedCells_ = 0;
  std::vector<std::uint32_t> next_;
};
