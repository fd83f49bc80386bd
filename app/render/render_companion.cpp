/*
 * Stores a render's record as one flat run of bytes and reads it back. The two functions must
 * agree on the order: tag, scene path, state bytes, motion blur, output path, format, depth,
 * quality, dither. Paths are a 32-bit length followed by their characters. Reading fills a local
 * record and hands it over only once everything has parsed.
 */
#include "app/render/render_companion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/platform/program_folder.h"
#include "app/scene/data_stream.h"
#include "app/scene/save_file.h"
#include "engine/foundation/byte_stream.h"

namespace {

constexpr char kTag[8] = {'K', 'O', 'R', 'J', 'O', 'B', '0', '1'};
constexpr std::uint32_t kLongestPath = 4096;

void PutText(ByteWriter& w, const std::string& text) {
  w.U32(static_cast<std::uint32_t>(text.size()));
  w.Bytes(text.data(), text.size());
}

bool GetText(ByteReader& r, std::string& text) {
  const std::uint32_t size = r.U32();
  // The length is checked before the resize, so a damaged file cannot demand a huge allocation.
  if (r.Failed() || size > kLongestPath || size > r.Remaining()) return false;
  text.resize(size);
  return r.Bytes(text.data(), size);
}

std::string InProgramFolder(const char* name) {
  const std::string folder = ProgramFolder();
  // A root folder already ends in a slash; adding another would give "//LASTDRAW.job".
  return folder == "/" ? folder + name : folder + "/" + name;
}

}  // namespace

std::string WorkFilePath() { return InProgramFolder("LASTDRAW.$$$"); }
std::string CompanionPath() { return InProgramFolder("LASTDRAW.job"); }

bool WriteRenderCompanion(const std::string& path, const RenderCompanion& record) {
  ByteWriter w;
  w.Bytes(kTag, sizeof kTag);
  PutText(w, record.scenePath);
  std::uint8_t state[LastRenderState::kSceneFormSize];
  record.state.ToSceneBytes(state);
  w.Bytes(state, sizeof state);
  w.U8(record.state.quality.motionBlur);
  PutText(w, record.outputPath);
  w.I32(record.format);
  w.I32(record.depth);
  w.I32(record.quality);
  w.U8(record.dither);
  const std::vector<std::uint8_t>& bytes = w.Data();
  return SaveFile(path, [&](TDataStream& stream, int) {
           // A short write counts as failure, so SaveFile does not report a partial record as
           // saved.
           return stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size())) ==
                  static_cast<std::int32_t>(bytes.size());
         }) == SaveResult::kSaved;
}

bool ReadRenderCompanion(const std::string& path, RenderCompanion& record) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  ssize_t got;
  // The cap is three times 4096, or 12288 bytes: two longest paths take 8192 and the rest is left
  // for the fixed fields. It bounds the memory spent on a large foreign file.
  while ((got = read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < 3 * kLongestPath)
    bytes.insert(bytes.end(), chunk, chunk + got);
  close(fd);
  if (got < 0) return false;

  ByteReader r(bytes);
  char tag[sizeof kTag];
  if (!r.Bytes(tag, sizeof tag) || std::memcmp(tag, kTag, sizeof tag) != 0) return false;
  RenderCompanion read;
  if (!GetText(r, read.scenePath)) return false;
  std::uint8_t state[LastRenderState::kSceneFormSize];
  if (!r.Bytes(state, sizeof state)) return false;
  read.state.FromSceneBytes(state);
  // Set after FromSceneBytes, so that the separately stored byte is the one that stays.
  read.state.quality.motionBlur = r.U8();
  if (!GetText(r, read.outputPath)) return false;
  read.format = r.I32();
  read.depth = r.I32();
  read.quality = r.I32();
  read.dither = r.U8();
  // The number reads return no status, so a file cut short among them is caught here.
  if (r.Failed()) return false;
  record = std::move(read);
  return true;
}

LastRenderState ResumeStateFromCompanion(const RenderCompanion& record, std::int32_t keptRows) {
  LastRenderState state = record.state;
  state.resumable = 1;
  // With area[1] at 0 and 6 rows kept, stopRow is 7 and sampling restarts at row 6.
  state.stopRow = state.area[1] + keptRows + 1;
  return state;
}
