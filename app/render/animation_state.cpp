/*
 * Saves an interrupted animation render to a file and reads it back. The file is a packed header
 * followed by one to three raw pictures of equal size, with no counts stored: the frame numbers
 * give how many pictures there are and the display rectangle gives their size. Writing builds the
 * header in memory and then sends it and the pictures to the descriptor; reading loads the whole
 * file and hands it to ParseAnimationState, which checks it before giving anything out. Header and
 * ParseAnimationState must list the same fields in the same order.
 */
#include "app/render/animation_state.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "app/platform/message_box.h"
#include "app/render/display_picture.h"
#include "app/scene/save_file.h"

namespace {

void PutBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), b, b + size);
}
// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) { Put32(out, static_cast<std::uint32_t>(v)); }
void PutFloat(std::vector<std::uint8_t>& out, float v) {
  std::uint32_t bits;
  // Copies the bit pattern, so the value comes back exactly, with no rounding.
  std::memcpy(&bits, &v, 4);
  Put32(out, bits);
}

// Steps through the header with no bounds test of its own, so its user must check the length
// first, as ParseAnimationState does.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return data_[at_++]; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[at_++]) << (8 * i);
    return v;
  }
  std::int32_t Int() { return static_cast<std::int32_t>(U32()); }
  float Float() {
    const std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::size_t At() const { return at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Takes 23 bytes: 14 flags, two four-byte values and the motion blur byte. Fields go out one by
// one, so padding in the struct never reaches the file. GetQuality must keep the same order.
void PutQuality(std::vector<std::uint8_t>& out, const TRenderQuality& q) {
  const std::uint8_t flags[] = {q.optimizeLastPass,   q.antialiasStandard,   q.antialiasSuperior, q.subRays,
                                q.castShadows,        q.reflections,         q.transparency,      q.superSampling,
                                q.presetFlag,         q.blurredReflections,  q.blurredTransparency,
                                q.softShadows,        q.depthOfField,        q.applyMaterials};
  PutBytes(out, flags, sizeof flags);
  PutInt(out, q.samplesPerPass);
  PutFloat(out, q.threshold);
  out.push_back(q.motionBlur);
}

void GetQuality(Reader& in, TRenderQuality& q) {
  std::uint8_t* flags[] = {&q.optimizeLastPass,  &q.antialiasStandard,  &q.antialiasSuperior, &q.subRays,
                           &q.castShadows,       &q.reflections,        &q.transparency,      &q.superSampling,
                           &q.presetFlag,        &q.blurredReflections, &q.blurredTransparency,
                           &q.softShadows,       &q.depthOfField,       &q.applyMaterials};
  for (std::uint8_t* f : flags) *f = in.Byte();
  q.samplesPerPass = in.Int();
  q.threshold = in.Float();
  q.motionBlur = in.Byte();
}

std::vector<std::uint8_t> Header(const AnimationState& s) {
  std::vector<std::uint8_t> out;
  for (float v : {s.currentTime, s.animationStart, s.animationEnd, s.framesPerSecond, s.otherRate}) PutFloat(out, v);
  out.push_back(s.sequenceFlag);
  for (std::int32_t v : {s.frame, s.first, s.last}) PutInt(out, v);
  const LastRenderState& r = s.render;
  out.push_back(0);  // main view: never for an animation
  out.push_back(0);  // saved: never
  out.push_back(r.areaSet);
  for (std::int32_t v : {r.stopColumn, r.stopRow, r.passStep, r.pictureWidth, r.pictureHeight}) PutInt(out, v);
  for (std::int32_t v : r.area) PutInt(out, v);
  for (std::int32_t v : r.display) PutInt(out, v);
  PutQuality(out, r.quality);
  PutInt(out, r.elapsedSeconds);
  return out;
}

// Widened before subtracting, because corners read from a damaged file could overflow 32 bits.
std::int64_t DisplayWidth(const LastRenderState& r) { return static_cast<std::int64_t>(r.display[2]) - r.display[0]; }
std::int64_t DisplayHeight(const LastRenderState& r) {
  return static_cast<std::int64_t>(r.display[3]) - r.display[1];
}

}  // namespace

std::size_t AnimationState::ImageSize() const {
  const std::int64_t w = DisplayWidth(render), h = DisplayHeight(render);
  // 0 means no usable picture; both the writer and the parser refuse it. The limit of 32000 also
  // keeps the width within the 32-bit argument of RowBytes.
  if (w <= 0 || h <= 0 || w > 32000 || h > 32000) return 0;
  return static_cast<std::size_t>(DisplayPicture::RowBytes(static_cast<std::int32_t>(w))) * static_cast<std::size_t>(h);
}

// One picture at the first frame, two at the next, three from then on: with first 5, frame 5 gives
// 1, frame 6 gives 2, frame 7 or 9 gives 3.
int AnimationState::Pictures() const { return 1 + (frame > first ? 1 : 0) + (frame > first + 1 ? 1 : 0); }

bool WriteAnimationState(const std::string& path, const AnimationState& state,
                         const std::vector<const std::uint8_t*>& pictures) {
  const std::vector<std::uint8_t> header = Header(state);
  const std::size_t image = state.ImageSize();
  // Tested inside the save callback, so a wrong picture count ends in the same error box as a
  // failed write.
  const bool whole = image > 0 && static_cast<int>(pictures.size()) == state.Pictures();
  const SaveResult result = SaveFile(path, [&](TDataStream&, int descriptor) {
    if (!whole) return false;
    auto put = [descriptor](const std::uint8_t* data, std::size_t size) {
      // write may take only part of the data, so the loop goes on from where it stopped; an
      // interrupted call is simply repeated.
      while (size > 0) {
        const ssize_t n = ::write(descriptor, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
      }
      return true;
    };
    if (!put(header.data(), header.size())) return false;
    for (const std::uint8_t* p : pictures)
      if (!p || !put(p, image)) return false;
    return true;
  });
  if (result == SaveResult::kSaved) return true;
  MessageBoxResArg(50101, path.c_str(), kMbOk | kMbIconError);
  return false;
}

// Fills state and pictures only after every check has passed, so both keep their old contents when
// it answers false.
bool ParseAnimationState(const std::uint8_t* data, std::size_t size, AnimationState* state,
                         std::vector<std::vector<std::uint8_t>>* pictures) {
  if (!data || !state || !pictures || size < AnimationState::kHeaderSize) return false;
  Reader in(data, size);
  AnimationState s;
  s.currentTime = in.Float();
  s.animationStart = in.Float();
  s.animationEnd = in.Float();
  s.framesPerSecond = in.Float();
  s.otherRate = in.Float();
  s.sequenceFlag = in.Byte();
  s.frame = in.Int();
  s.first = in.Int();
  s.last = in.Int();
  LastRenderState& r = s.render;
  r.mainView = in.Byte();
  r.saved = in.Byte();
  r.areaSet = in.Byte();
  r.stopColumn = in.Int();
  r.stopRow = in.Int();
  r.passStep = in.Int();
  r.pictureWidth = in.Int();
  r.pictureHeight = in.Int();
  for (std::int32_t& v : r.area) v = in.Int();
  for (std::int32_t& v : r.display) v = in.Int();
  GetQuality(in, r.quality);
  r.elapsedSeconds = in.Int();
  // Catches a field added or removed here without kHeaderSize being changed to match.
  if (in.At() != AnimationState::kHeaderSize) return false;
  // Written as !(x > 0) so that NaN is refused too; isfinite then refuses infinity.
  if (!(s.framesPerSecond > 0) || !std::isfinite(s.framesPerSecond)) return false;
  if (s.first < 0 || s.frame < s.first || s.frame > s.last) return false;
  const std::size_t image = s.ImageSize();
  if (image == 0) return false;
  const auto count = static_cast<std::size_t>(s.Pictures());
  // The pictures must fill the rest exactly. With images of 100 bytes and a count of 3, 300 bytes
  // pass, while 350 also divide to 3 but leave 50 over and fail.
  if ((size - AnimationState::kHeaderSize) / image != count || (size - AnimationState::kHeaderSize) % image != 0)
    return false;
  pictures->clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + AnimationState::kHeaderSize + i * image;
    pictures->emplace_back(p, p + image);
  }
  // Not stored in the file: a state that parsed is what makes the render resumable.
  r.resumable = 1;
  *state = s;
  return true;
}

// A file that cannot be opened answers false silently; one that opens but cannot be read or parsed
// also shows an error box.
bool ReadAnimationState(const std::string& path, AnimationState* state,
                        std::vector<std::vector<std::uint8_t>>* pictures) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error must not pass for the end of the file, or a cut-off state would go on to the
    // parser.
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  if (ok && ParseAnimationState(bytes.data(), bytes.size(), state, pictures)) return true;
  MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
  return false;
}
