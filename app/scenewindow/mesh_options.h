#pragma once
// The mesh options' sums without a window: the angle field's text and what
// OK writes back into the mesh (smoothing with its normal section, the
// double-sided flag, the largest smoothing angle) with the rebuild that
// follows a change of the normals.
#include <string>

class TMesh;

// The angle of the mesh's smoothing cosine as the field shows it: whole
// degrees and the degree sign, Latin-1 ("45\xB0").
std::string SmoothingAngleText(float cosine);

// The cosine the typed angle gives: at most 19 characters read as a number
// of degrees held to 0..180, then cos(angle * pi / 180) as a float.
float SmoothingCosineOf(const std::string& text);

struct MeshOptionsEdit {
  bool smooth = false;
  bool doubleSided = false;
  // What the angle field holds (Latin-1), and what the set-up wrote there:
  // an untouched field keeps the mesh's cosine, which whole degrees may not
  // show exactly.
  std::string angleText;
  std::string shownAngleText;
};

struct MeshOptionsOutcome {
  // The normal section could not be added or removed (the block is in use
  // or memory ran out, already said): smoothing and block as they were.
  bool smoothingRefused = false;
  // The blocks, face normals and vertex normals were computed again.
  bool rebuilt = false;
};

// OK of the mesh options. Switching smoothing on adds a zeroed normal
// section and rebuilds; switching it off drops the section and rebuilds
// nothing; a new cosine rebuilds; the double-sided flag alone never does.
MeshOptionsOutcome ApplyMeshOptions(TMesh& mesh, const MeshOptionsEdit& edit);
