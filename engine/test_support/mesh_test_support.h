#pragma once
// Meshes for tests and benchmarks, their sections filled directly as the
// importers fill them, then prepared for tracing (face normals, grid).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/vecteur.h"
#include "engine/geometry/mesh.h"

using Corners = std::array<int, 3>;

// Replaces the mesh's sections by these vertices and triangles (no lines),
// every triangle of material.
void FillMesh(TMesh& mesh, const std::vector<VECFLOAT>& vertices, const std::vector<Corners>& triangles,
              std::uint16_t material = 0);
// PrepareFaceNormals then SplitIntoBlocs.
void PrepareForTracing(TMesh& mesh);

// The closed cube [-half, half]^3: 8 vertices, 12 triangles.
void MakeCubeMesh(TMesh& mesh, double half = 1);
// A closed sphere of the given radius about the origin: `rings` bands from
// pole to pole, `segments` around, 2 x segments x (rings - 1) triangles.
void MakeSphereMesh(TMesh& mesh, int rings, int segments, double radius = 1);
// count loose triangles with corners in [-extent, extent]^3, sides below size.
void MakeTriangleSoup(TMesh& mesh, int count, unsigned seed, double extent = 10, double size = 3);

// The corners of triangle i (after any rewinding), as doubles.
std::array<VECTEUR, 3> TriangleCorners(TMesh& mesh, std::uint32_t i);

// The triangle an object-space ray meets first, found by testing every one
// (Moeller-Trumbore), and its distance; -1 when the nearest lies too close to
// an edge or to another triangle to tell which face a query should report.
int FirstTriangleHit(TMesh& mesh, const VECTEUR& origin, const VECTEUR& direction, double& distance);
