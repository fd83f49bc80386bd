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

// Replaces mesh's sections by these vertices and triangles (three vertex
// indices each, every one below the vertex count), the mesh's own material
// on every triangle, the triangles' edges as lines; then prepares its normals
// and grid and marks it as imported. False when out of memory.
bool FillMesh(TMesh& mesh, const std::vector<VECFLOAT>& vertices, const std::vector<std::int32_t>& faces);

class RawMeshBuilder {
 public:
  void Add(const VECFLOAT& a, const VECFLOAT& b, const VECFLOAT& c);
  // A point alone (AddPoint's index), and a triangle of such indices.
  std::uint32_t AddVertex(const VECFLOAT& p) { return Index(p); }
  void AddFace(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  const std::vector<VECFLOAT>& Vertices() const { return vertices_; }
  const std::vector<std::int32_t>& Faces() const { return faces_; }
  bool Empty() const { return faces_.empty(); }
  std::size_t VertexCount() const { return vertices_.size(); }
  // FillMesh with the points and triangles added.
  bool Fill(TMesh& mesh) const { return FillMesh(mesh, vertices_, faces_); }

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
