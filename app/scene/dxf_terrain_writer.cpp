/*
 * Turns a terrain into DXF text inside the callback given to SaveFile, whose result decides the
 * return value. Fixed head lines, two faces per block and fixed tail lines go through one buffer
 * that reaches the stream in chunks. A failed write does not stop the walk over the grid; it is
 * remembered and reported by Finish, which must come last because it also sends what is still
 * buffered.
 */
#include "app/scene/dxf_terrain_writer.h"

#include <algorithm>
#include <cstring>

#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/progress.h"
#include "app/scene/data_stream.h"
#include "app/scene/dxf_export_options.h"
#include "app/scene/fixed_text.h"
#include "app/scene/save_file.h"
#include "engine/geometry/terrain.h"

namespace {

// Collects the text and hands it to the stream in large pieces; the first
// failed write sticks.
class DxfText {
 public:
  explicit DxfText(TDataStream& stream) : stream_(stream) {}

  void Add(const char* text) { Add(text, std::strlen(text)); }
  void Add(const std::string& text) { Add(text.data(), text.size()); }
  // Each "\n" of the DXF text goes out as CR LF.
  void Line(const char* text) {
    Add(text);
    Add("\r\n", 2);
  }
  void Line(const std::string& text) {
    Add(text);
    Add("\r\n", 2);
  }
  void Number(int value) { Line(std::to_string(value)); }

  bool Finish() {
    Flush();
    return ok_;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  void Add(const char* text, std::size_t size) {
    buffer_.append(text, size);
    if (buffer_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (ok_ && !buffer_.empty()) {
      const auto size = static_cast<std::int32_t>(buffer_.size());
      ok_ = stream_.Write(buffer_.data(), size) == size;
    }
    // Dropped even after a failure, which keeps memory bounded while the remaining faces are still
    // being produced.
    buffer_.clear();
  }

  TDataStream& stream_;
  std::string buffer_;
  bool ok_ = true;
};

struct Corner {
  int x, y;
};

// The grid answers up to the border's last line (width + 1, height + 1);
// a corner past it takes that line's altitude and keeps its own indices.
double CornerAltitude(Terrain& terrain, Corner c, float unit) {
  const int x = std::min(c.x, terrain.width + 1);
  const int y = std::min(c.y, terrain.height + 1);
  return static_cast<double>(static_cast<float>(terrain.GetAltitude(x, y)) * unit);
}

void WriteFace(DxfText& out, Terrain& terrain, const std::string& layer, const Corner (&corners)[4], float unit) {
  out.Line("0");
  out.Line("3DFACE");
  out.Line("8");
  out.Line(layer);
  for (int i = 0; i < 4; ++i) {
    // Corner 2, for example, has its x, y and altitude under the group codes 12, 22 and 32.
    out.Number(10 + i);
    out.Number(corners[i].x);
    out.Number(20 + i);
    out.Number(corners[i].y);
    out.Number(30 + i);
    out.Line(FixedText(CornerAltitude(terrain, corners[i], unit), 3));
  }
}

}  // namespace

bool WriteDxfTerrain(Terrain& terrain, int step, const std::string& path) {
  const int s = UsableDxfStep(step);
  const float unit = TerrainAltitudeUnit();
  // The name may fill its array with no terminator; strnlen keeps the read inside it.
  const std::string layer(terrain.name, strnlen(terrain.name, sizeof terrain.name));
  const SaveResult result = SaveFile(path, [&](TDataStream& stream, int) {
    TProgres progress(static_cast<float>(terrain.width), "Writing DXF terrain");
    DxfText out(stream);
    for (const char* line : {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"})
      out.Line(line);
    terrain.Lock();
    for (int x = 0; x < terrain.width; x += s) {
      progress.SetProgress(static_cast<float>(x));
      for (int y = 0; y < terrain.height; y += s) {
        // A 3DFACE has four corners, so a triangle repeats its third. Both triangles share the
        // diagonal from (x, y) to (x + s, y + s) and run counter-clockwise with x to the right and
        // y up.
        WriteFace(out, terrain, layer, {{x + s, y + s}, {x, y + s}, {x, y}, {x, y}}, unit);
        WriteFace(out, terrain, layer, {{x, y}, {x + s, y}, {x + s, y + s}, {x + s, y + s}}, unit);
      }
    }
    terrain.Unlock();
    for (const char* line : {"0", "ENDSEC", "0", "EOF"}) out.Line(line);
    return out.Finish();
  });
  return result == SaveResult::kSaved;
}
