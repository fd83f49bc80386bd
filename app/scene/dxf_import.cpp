#include "app/scene/dxf_import.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/scene/object_records.h"
#include "app/scene/raw_mesh_builder.h"
#include "engine/foundation/paths.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"

namespace {

constexpr std::size_t kLayerKeyLength = 199;
constexpr std::size_t kMeshNameLength = 23;
constexpr int kCorners = 9;
// Lines between two progress steps.
constexpr std::uint32_t kProgressLines = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole number value, as a group code or flags carry it.
bool ParseInteger(std::string_view line, std::int64_t& value) {
  std::string_view s = Trimmed(line);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && !s.empty();
}

// A coordinate: the whole value a number, finite as a float.
bool ParseNumber(std::string_view line, double& value) {
  std::string_view s = Trimmed(line);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(static_cast<float>(value));
}

// Flags and vertex numbers: written as integers, sometimes with a fraction.
bool ParseWhole(std::string_view line, std::int64_t& value) {
  if (ParseInteger(line, value)) return true;
  double number = 0;
  if (!ParseNumber(line, number)) return false;
  value = static_cast<std::int64_t>(std::trunc(std::fmax(-9.0e18, std::fmin(9.0e18, number))));
  return true;
}

// 3DFACE corners lie on the 0.00001 grid, rounded down.
float RoundedCorner(double value) { return static_cast<float>(std::floor(value * 100000.0) * 0.00001); }

std::string LayerKey(std::string_view value) { return std::string(value.substr(0, kLayerKeyLength)); }

struct CornerKey {
  float x, y, z;
  bool operator==(const CornerKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CornerHash {
  std::size_t operator()(const CornerKey& k) const {
    // Equal floats must hash alike: -0 as +0.
    auto bits = [](float f) {
      std::uint32_t b;
      f = f == 0 ? 0.0f : f;
      std::memcpy(&b, &f, sizeof b);
      return static_cast<std::uint64_t>(b);
    };
    std::uint64_t h = bits(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= bits(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= bits(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

// The 3DFACE corners of one layer, every one kept; a face's corner takes the
// index of the first equal one.
struct FaceLayer {
  std::string name;
  std::vector<VECFLOAT> corners;
  std::unordered_map<CornerKey, std::int32_t, CornerHash> first;
  std::vector<std::int32_t> faces;

  std::int32_t Add(const VECFLOAT& p) {
    const auto index = static_cast<std::int32_t>(corners.size());
    corners.push_back(p);
    return first.try_emplace(CornerKey{p.x, p.y, p.z}, index).first->second;
  }
};

// The polyline vertices of one layer: merged points, and the 1-based
// numbering face records address them by.
struct PolyLayer {
  std::string name;
  RawMeshBuilder mesh;
  std::vector<std::uint32_t> numbering;
};

// A strip vertex: the mesh vertex and its layer.
struct StripVertex {
  int layer = -1;
  std::uint32_t index = 0;
};

class DxfText {
 public:
  explicit DxfText(std::string_view text) : text_(text) {}

  // The next line without its trailing CR and LF; false at the end. The
  // last line counts even without its line end.
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(at_, stop - at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return true;
  }
  std::size_t Position() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

class DxfImport {
 public:
  DxfImport(std::string_view text, TProgres& progress) : lines_(text), progress_(progress) {}

  bool Read() { return SkipToEntities() && ScanEntities(); }
  // The meshes built, polyline layers first; false when out of memory.
  bool Build(std::vector<std::unique_ptr<TMesh>>& meshes);

 private:
  bool Line(std::string_view& line) {
    if (++sinceProgress_ == kProgressLines) {
      sinceProgress_ = 0;
      progress_.SetProgress(static_cast<float>(lines_.Position()));
      PumpEvents();
    }
    return lines_.Next(line);
  }
  // One group code line (Escape checked first).
  bool Code(std::int64_t& code) {
    if (IsKeyDown(Key::Escape)) return false;
    std::string_view line;
    return Line(line) && ParseInteger(line, code);
  }
  // The group pairs of one entity, up to the next group 0, each handed to
  // onPair(code, value); false when a read or onPair fails.
  template <class OnPair>
  bool ReadPairs(OnPair&& onPair) {
    for (;;) {
      std::int64_t code = 0;
      std::string_view value;
      if (!Code(code)) return false;
      if (code == 0) return true;
      if (!Line(value) || !onPair(code, value)) return false;
    }
  }
  bool SkipToEntities();
  bool ScanEntities();
  bool ReadFace();
  bool ReadPolyline();
  bool ReadVertex(bool faceRecords);
  FaceLayer& FaceLayerOf(const std::string& name);
  int PolyLayerOf(const std::string& name);

  DxfText lines_;
  TProgres& progress_;
  std::uint32_t sinceProgress_ = 0;
  std::vector<FaceLayer> faceLayers_;
  std::vector<PolyLayer> polyLayers_;
  StripVertex previousButOne_, previous_;
};

// Group code and value pairs up to (2, ENTITIES) after (0, SECTION): the
// header, tables and blocks go by whatever their values hold.
bool DxfImport::SkipToEntities() {
  bool sectionStart = false;
  for (;;) {
    std::int64_t code = 0;
    std::string_view value;
    if (!Code(code) || !Line(value)) return false;
    const std::string_view word = Trimmed(value);
    if (sectionStart && code == 2 && word == "ENTITIES") return true;
    sectionStart = code == 0 && word == "SECTION";
  }
}

// Entity names are matched on any line, as the file's own readers did.
// POLYLINEs after a 3DFACE are read too: a drawing lists its entities in the
// order they were drawn, so a polyface mesh drawn after a face belongs to
// the model as much as one drawn before it.
bool DxfImport::ScanEntities() {
  std::string_view line;
  for (;;) {
    if (!Line(line)) return false;
    if (line.starts_with("3DFACE")) {
      if (!ReadFace()) return false;
    } else if (line.starts_with("POLYLINE")) {
      if (!ReadPolyline()) return false;
    } else if (line.starts_with("ENDSEC")) {
      return true;
    }
  }
}

FaceLayer& DxfImport::FaceLayerOf(const std::string& name) {
  for (FaceLayer& layer : faceLayers_)
    if (layer.name == name) return layer;
  faceLayers_.emplace_back().name = name;
  return faceLayers_.back();
}

int DxfImport::PolyLayerOf(const std::string& name) {
  for (std::size_t i = 0; i < polyLayers_.size(); ++i)
    if (polyLayers_[i].name == name) return static_cast<int>(i);
  polyLayers_.emplace_back().name = name;
  return static_cast<int>(polyLayers_.size() - 1);
}

bool DxfImport::ReadFace() {
  VECFLOAT corner[kCorners] = {};
  bool present[kCorners] = {};
  // DXF's default layer.
  std::string layer = "0";
  const bool read = ReadPairs([&](std::int64_t code, std::string_view value) {
    if (code == 8) {
      layer = LayerKey(value);
    } else if (code >= 10 && code <= 38 && code % 10 < kCorners) {
      double number = 0;
      if (!ParseNumber(value, number)) return false;
      const int c = static_cast<int>(code % 10);
      float& axis = code < 20 ? corner[c].x : code < 30 ? corner[c].y : corner[c].z;
      axis = RoundedCorner(number);
      present[c] = true;
    }
    return true;
  });
  if (!read || !present[0] || !present[1] || !present[2]) return false;
  if (present[3] && corner[3] == corner[2]) present[3] = false;
  int count = 0;
  while (count < kCorners && present[count]) ++count;
  FaceLayer& target = FaceLayerOf(layer);
  std::int32_t index[kCorners];
  for (int c = 0; c < count; ++c) index[c] = target.Add(corner[c]);
  for (int j = 0; j + 2 < count; ++j) {
    target.faces.push_back(index[0]);
    target.faces.push_back(index[j + 1]);
    target.faces.push_back(index[j + 2]);
  }
  return true;
}

bool DxfImport::ReadPolyline() {
  std::int64_t vertexRecords = 0, faceRecords = 0;
  const bool read = ReadPairs([&](std::int64_t code, std::string_view value) {
    if (code == 71 || code == 72) {
      std::int64_t n = 0;
      if (!ParseWhole(value, n)) return false;
      // A count below 0 counts 0; the sum cannot wrap before the file ends.
      if (n > 0) (code == 71 ? vertexRecords : faceRecords) += std::min<std::int64_t>(n, INT32_MAX);
    }
    return true;
  });
  if (!read) return false;
  previousButOne_ = previous_ = StripVertex{};
  for (std::int64_t i = 0; i < vertexRecords; ++i)
    if (!ReadVertex(false)) return false;
  for (std::int64_t i = 0; i < faceRecords; ++i)
    if (!ReadVertex(true)) return false;
  return true;
}

bool DxfImport::ReadVertex(bool faceRecords) {
  std::string_view line;
  do {
    if (!Line(line)) return false;
  } while (!line.starts_with("VERTEX"));
  VECFLOAT position{0, 0, 0};
  bool hasLayer = false, strip = false, face = false;
  std::string layer;
  std::int64_t number[3] = {0, 0, 0};
  const bool read = ReadPairs([&](std::int64_t code, std::string_view value) {
    if (code == 8) {
      layer = LayerKey(value);
      hasLayer = true;
    } else if (code == 10 || code == 20 || code == 30) {
      double v = 0;
      if (!ParseNumber(value, v)) return false;
      (code == 10 ? position.x : code == 20 ? position.y : position.z) = static_cast<float>(v);
    } else if (code == 70 || (code >= 71 && code <= 73)) {
      std::int64_t v = 0;
      if (!ParseWhole(value, v)) return false;
      if (code == 70) {
        strip = faceRecords && (v & 64) != 0;
      } else {
        number[code - 71] = v < 0 ? -v : v;
        face = true;
      }
    }
    return true;
  });
  // Skipping a layerless vertex would shift the numbering of the others.
  if (!read || !hasLayer) return false;
  const int which = PolyLayerOf(layer);
  PolyLayer& target = polyLayers_[which];
  if (face) {
    for (const std::int64_t n : number)
      if (n > static_cast<std::int64_t>(target.numbering.size())) return false;
    // A face number 0 addresses nothing: the face is dropped.
    if (number[0] == 0 || number[1] == 0 || number[2] == 0) return true;
    target.mesh.AddFace(target.numbering[number[0] - 1], target.numbering[number[1] - 1],
                        target.numbering[number[2] - 1]);
    return true;
  }
  const StripVertex added{which, target.mesh.AddVertex(position)};
  target.numbering.push_back(added.index);
  // A strip triangle takes mesh vertices of its own layer only.
  if (strip && previousButOne_.layer == which && previous_.layer == which)
    target.mesh.AddFace(previousButOne_.index, previous_.index, added.index);
  previousButOne_ = previous_;
  previous_ = added;
  return true;
}

// Centred on its vertices' mean, placed at ten times it and scaled by ten.
bool FinishMesh(TMesh& mesh, std::vector<VECFLOAT> vertices, const std::vector<std::int32_t>& faces) {
  double sum[3] = {0, 0, 0};
  for (const VECFLOAT& v : vertices) {
    sum[0] += v.x;
    sum[1] += v.y;
    sum[2] += v.z;
  }
  const double n = vertices.empty() ? 1.0 : static_cast<double>(vertices.size());
  const double centre[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
  for (VECFLOAT& v : vertices)
    v = {static_cast<float>(v.x - centre[0]), static_cast<float>(v.y - centre[1]), static_cast<float>(v.z - centre[2])};
  if (!FillMesh(mesh, vertices, faces)) return false;
  mesh.MoveOf(static_cast<float>(10 * centre[0]), static_cast<float>(10 * centre[1]),
              static_cast<float>(10 * centre[2]), nullptr);
  mesh.Scale(10, 10, 10, nullptr, false);
  mesh.needsPreparation = 1;
  return true;
}

bool DxfImport::Build(std::vector<std::unique_ptr<TMesh>>& meshes) {
  auto add = [&](const std::string& name, const std::vector<VECFLOAT>& vertices,
                 const std::vector<std::int32_t>& faces) {
    auto mesh = std::make_unique<TMesh>(0);
    mesh->SetName(name.substr(0, kMeshNameLength).c_str());
    if (!FinishMesh(*mesh, vertices, faces)) return false;
    meshes.push_back(std::move(mesh));
    return true;
  };
  for (const PolyLayer& layer : polyLayers_)
    if (!add(layer.name, layer.mesh.Vertices(), layer.mesh.Faces())) return false;
  for (const FaceLayer& layer : faceLayers_)
    if (!add(layer.name, layer.corners, layer.faces)) return false;
  return true;
}

}  // namespace

bool ReadDxfText(BasicObject** out, std::string_view text, const char* path) {
  TProgres progress(static_cast<float>(text.size()), "Importing DXF object");
  std::vector<std::unique_ptr<TMesh>> meshes;
  {
    DxfImport import(text, progress);
    if (!import.Read() || !import.Build(meshes) || meshes.empty()) return false;
  }
  if (meshes.size() == 1) {
    ObjectNameFromPath(*meshes.front(), path);
    *out = meshes.front().release();
    return true;
  }
  auto group = std::make_unique<Group>();
  // Add keeps the group's box and centre on its meshes and parents them.
  for (std::unique_ptr<TMesh>& mesh : meshes) group->Add(mesh.release(), kAppend);
  ObjectNameFromPath(*group, path);
  *out = group.release();
  return true;
}

bool ReadDxfFile(BasicObject** out, const char* path) {
  std::string real = path;
  ResolvePathCase(real);
  std::ifstream in(real, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return ReadDxfText(out, text, path);
}
