/*
 * Builds test meshes from plain lists of vertices and corner indices, and finds the triangle a ray
 * should meet by trying them all. Each shape builder gathers its lists, hands them to FillMesh and
 * then to PrepareForTracing, which has to come second because it works on the sections just
 * filled. FirstTriangleHit reads the corners back from the mesh, so its indices follow the face
 * order stored at that moment.
 */
#include "engine/test_support/mesh_test_support.h"

#include <cmath>
#include <random>

void FillMesh(TMesh& mesh, const std::vector<VECFLOAT>& vertices, const std::vector<Corners>& triangles,
              std::uint16_t material) {
  // The loops below write by index and never grow a section, so the sizes are fixed first.
  mesh.AllocateSections(static_cast<std::uint32_t>(vertices.size()), 0, static_cast<std::uint32_t>(triangles.size()),
                        0);
  MeshLock s(mesh);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    s->vertices[i] = vertices[i];
    mesh.vertexBox.Include(vertices[i]);
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    Face3& f = s->faces3[i];
    f.vertexA = triangles[i][0];
    f.vertexB = triangles[i][1];
    f.vertexC = triangles[i][2];
    f.material = material;
  }
}

void PrepareForTracing(TMesh& mesh) {
  mesh.PrepareFaceNormals();
  mesh.SplitIntoBlocs();
}

void MakeCubeMesh(TMesh& mesh, double half) {
  std::vector<VECFLOAT> v;
  // Bits 0, 1 and 2 of i pick the sign of x, y and z: 5 is binary 101 and gives (half, -half,
  // half).
  for (int i = 0; i < 8; ++i)
    v.push_back({static_cast<float>((i & 1) ? half : -half), static_cast<float>((i & 2) ? half : -half),
                 static_cast<float>((i & 4) ? half : -half)});
  // Two triangles per face, split along a diagonal.
  const std::vector<Corners> t = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                  {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};
  FillMesh(mesh, v, t);
  PrepareForTracing(mesh);
}

void MakeSphereMesh(TMesh& mesh, int rings, int segments, double radius) {
  const double pi = std::acos(-1.0);
  std::vector<VECFLOAT> v;
  v.push_back({0, 0, static_cast<float>(-radius)});
  for (int r = 1; r < rings; ++r) {
    const double polar = pi * r / rings;
    for (int s = 0; s < segments; ++s) {
      const double azimuth = 2 * pi * s / segments;
      v.push_back({static_cast<float>(radius * std::sin(polar) * std::cos(azimuth)),
                   static_cast<float>(radius * std::sin(polar) * std::sin(azimuth)),
                   static_cast<float>(-radius * std::cos(polar))});
    }
  }
  v.push_back({0, 0, static_cast<float>(radius)});
  const int top = static_cast<int>(v.size()) - 1;
  // Index 0 is the lower pole, hence the 1 +; the modulo joins the last segment to the first. With
  // 4 segments, at(2, 4) is 1 + 4 + 0 = 5, the start of circle 2.
  auto at = [&](int ring, int s) { return 1 + (ring - 1) * segments + (s % segments); };
  std::vector<Corners> t;
  for (int s = 0; s < segments; ++s) {
    t.push_back({0, at(1, s + 1), at(1, s)});
    t.push_back({top, at(rings - 1, s), at(rings - 1, s + 1)});
    // With two rings there is a single circle and this loop adds nothing: the caps alone close the
    // sphere.
    for (int r = 1; r + 1 < rings; ++r) {
      t.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
      t.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
    }
  }
  FillMesh(mesh, v, t);
  PrepareForTracing(mesh);
}

void MakeTriangleSoup(TMesh& mesh, int count, unsigned seed, double extent, double size) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> place(-extent, extent), offset(-size / 2, size / 2);
  std::vector<VECFLOAT> v;
  std::vector<Corners> t;
  for (int i = 0; i < count; ++i) {
    // Declarators and braced lists are evaluated left to right, so a seed draws its numbers in a
    // fixed order.
    const double cx = place(random), cy = place(random), cz = place(random);
    for (int k = 0; k < 3; ++k)
      v.push_back({static_cast<float>(cx + offset(random)), static_cast<float>(cy + offset(random)),
                   static_cast<float>(cz + offset(random))});
    t.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  FillMesh(mesh, v, t);
  PrepareForTracing(mesh);
}

std::array<VECTEUR, 3> TriangleCorners(TMesh& mesh, std::uint32_t i) {
  MeshLock s(mesh);
  const Face3& f = s->faces3[i];
  auto at = [&](std::int32_t k) { return VECTEUR{s->vertices[k].x, s->vertices[k].y, s->vertices[k].z}; };
  return {at(f.vertexA), at(f.vertexB), at(f.vertexC)};
}

int FirstTriangleHit(TMesh& mesh, const VECTEUR& origin, const VECTEUR& direction, double& distance) {
  int best = -1;
  double nearest = 1e30, second = 1e30;
  bool nearEdge = false;
  for (std::uint32_t i = 0; i < mesh.face3Count; ++i) {
    const auto c = TriangleCorners(mesh, i);
    const VECTEUR e1 = c[1] - c[0], e2 = c[2] - c[0], p = Cross(direction, e2);
    const double det = Dot(e1, p);
    // A ray parallel to the plane has no crossing to divide for. The sign of det is not looked at,
    // so both sides of a triangle count.
    if (std::fabs(det) < 1e-12) continue;
    const VECTEUR q = origin - c[0];
    const double u = Dot(q, p) / det;
    const VECTEUR r = Cross(q, e1);
    const double v = Dot(direction, r) / det;
    const double d = Dot(e2, r) / det;
    if (u < 0 || v < 0 || u + v > 1 || d <= 1e-6) continue;
    const bool edge = u < 1e-4 || v < 1e-4 || u + v > 1 - 1e-4;
    // The runner-up is kept to detect ties: distances 5, 3, 4 leave nearest 3 and second 4.
    // nearEdge follows the nearest alone.
    if (d < nearest) {
      second = nearest;
      nearest = d;
      best = static_cast<int>(i);
      nearEdge = edge;
    } else if (d < second) {
      second = d;
    }
  }
  // Set even when the answer is -1; it is 1e30 when nothing was hit.
  distance = nearest;
  return best < 0 || nearEdge || second - nearest < 1e-6 ? -1 : best;
}
