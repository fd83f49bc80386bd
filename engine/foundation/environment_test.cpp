/*
 * Checks the settings block against a record assembled by hand from byte offsets, then its
 * presets, round trips, refusal of short input, repair of bad values and file transfer. Layout and
 * DefaultRecord build the expected bytes without calling ToBytes, so a slip in the field order
 * appears as a mismatch at a named offset. Fresh reseeds the random generator before it constructs
 * a block, which makes FractalSeed, and with it whole blocks, repeatable.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/environment.h"
#include "engine/foundation/engine_link.h"
#include "runtime/kor_random.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record laid out from the table of offsets, independently of the code.
class Layout {
 public:
  // Starting from zeros lets DefaultRecord leave out fields whose default is 0, such as
  // RenderAreaLeft at 54 or BakeMode at 171.
  Layout() : b_(193, 0) {}
  void U8(int at, std::uint8_t v) { b_.at(at) = v; }
  void I32(int at, std::int32_t v) { Put(at, &v, 4); }
  void I16(int at, std::int16_t v) { Put(at, &v, 2); }
  void F32(int at, float v) { Put(at, &v, 4); }
  void F64(int at, double v) { Put(at, &v, 8); }
  // Expects 14 flags, which fill at to at + 13. For the block at 27 the samples go to 41, the
  // threshold to 45 and the motion byte to 49, right before RenderWhat at 50.
  void Quality(int at, std::initializer_list<std::uint8_t> flags, std::int32_t samples, float threshold,
               std::uint8_t motion) {
    int i = at;
    for (auto f : flags) U8(i++, f);
    I32(at + 14, samples);
    F32(at + 18, threshold);
    U8(at + 22, motion);
  }
  const Bytes& bytes() const { return b_; }

 private:
  void Put(int at, const void* v, int n) {  // the machine is little-endian, as the files are
    // A failed ASSERT returns from Put alone: the copy is skipped and the test marked as failed,
    // but the caller carries on with the next field.
    ASSERT_LE(at + n, 193);
    std::memcpy(b_.data() + at, v, static_cast<std::size_t>(n));
  }
  Bytes b_;
};

Bytes DefaultRecord() {
  Layout l;
  l.I32(0, 1);
  l.Quality(4, {1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}, 3, 60.0f, 0);
  l.Quality(27, {1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}, 3, 60.0f, 0);
  l.I32(50, 3);
  l.I32(70, 128);
  l.I32(74, 96);
  l.U8(79, 1);
  // The first KorRand() draw after KorSrand(1), which Fresh uses. 346 is 0x015A, stored low byte
  // first as 5A 01.
  l.I16(81, 346);
  for (int i = 83; i <= 87; ++i) l.U8(i, 1);
  l.I32(88, 128);
  l.I32(92, 128);
  l.U8(96, 1);
  l.U8(97, 1);
  l.I32(98, 1);
  for (int i = 102; i <= 106; ++i) l.U8(i, 1);
  for (int i = 0; i < 3; ++i) l.F64(107 + 8 * i, 5.0);
  l.U8(131, 1);
  l.U8(132, 1);
  l.F32(133, 0.5f);
  l.I32(137, 10);
  l.I32(141, 10);
  l.F32(145, 0.3f);
  l.U8(153, 1);
  l.F32(158, 30.0f);
  l.F32(162, 20.0f);
  l.I32(166, 1);
  l.U8(170, 1);
  // The two preferences that start switched off are ClipUnderFirstPlane at 177 and
  // CenterZoomOnCursor at 184.
  for (int i = 172; i <= 192; ++i) l.U8(i, i == 177 || i == 184 ? 0 : 1);
  return l.bytes();
}

Bytes Record(const TEnvironment& e) {
  std::uint8_t out[TEnvironment::kRecordSize];
  e.ToBytes(out);
  return Bytes(out, out + sizeof out);
}

TEnvironment Fresh() {
  KorSrand(1);
  return TEnvironment();
}

TEST(TEnvironment, DefaultRecordByteForByte) {
  const Bytes got = Record(Fresh());
  const Bytes expected = DefaultRecord();
  ASSERT_EQ(got.size(), 193u);
  for (int i = 0; i < 193; ++i) EXPECT_EQ(got[i], expected[i]) << "offset " << i;
  EXPECT_EQ(got[81], 0x5A);
  EXPECT_EQ(got[82], 0x01);
}

TEST(TEnvironment, FreshBlockValues) {
  const TEnvironment e = Fresh();
  EXPECT_EQ(e.renderSetting, RenderPreview);
  EXPECT_EQ(e.quality.samplesPerPass, 3);
  EXPECT_EQ(e.quality.threshold, 60.0f);
  EXPECT_EQ(e.OutputWidth, 128);
  EXPECT_EQ(e.OutputHeight, 96);
  TRenderQuality user = e.userQuality;
  EXPECT_EQ(user.antialiasStandard, 1);
  // Evens out the one expected difference so that the whole-block comparison proves there is no
  // other.
  user.antialiasStandard = e.quality.antialiasStandard;
  EXPECT_TRUE(user == e.quality);  // only byte 1 differs
}

// The engine's block as the library's loading left it: built from the
// presets, which lie in another file of the library, so they must exist
// before any code runs.
const TRenderQuality kQualityAtLoad = EngineEnvironment().quality;

// Looks at the copy taken during static initialization. Asking for the engine's block here would
// show its state after loading, when presets that were built too late might already be in place.
TEST(TEnvironment, TheEnginesBlockStartsWithThePreviewPreset) {
  EXPECT_TRUE(kQualityAtLoad == RenderPresetQuality(RenderPreview));
  EXPECT_EQ(kQualityAtLoad.applyMaterials, 1);
  EXPECT_EQ(kQualityAtLoad.samplesPerPass, 3);
}

TEST(TEnvironment, PresetsAndTheUserBlock) {
  TEnvironment e = Fresh();
  // No preset holds 7 in this flag, so finding it in quality proves that it came from the user
  // block, and finding it in userQuality at the end proves that choosing a preset left that block
  // alone.
  e.userQuality.blurredReflections = 7;
  e.SetRenderSetting(RenderUserSettings);
  EXPECT_EQ(e.quality.blurredReflections, 7);
  EXPECT_EQ(e.renderSetting, RenderUserSettings);
  e.SetRenderSetting(RenderFinal);
  EXPECT_TRUE(e.quality == RenderPresetQuality(RenderFinal));
  EXPECT_EQ(e.quality.blurredReflections, 1);
  EXPECT_EQ(e.userQuality.blurredReflections, 7);

  const struct {
    int preset;
    std::uint8_t superior;
    std::int32_t samples;
    float threshold;
  } table[] = {{0, 0, 2, 100.0f}, {1, 0, 3, 60.0f}, {2, 0, 3, 60.0f}, {3, 0, 9, 20.0f}, {4, 1, 9, 20.0f}};
  for (const auto& t : table) {
    e.SetRenderSetting(static_cast<TWhichRenderSetting>(t.preset));
    EXPECT_EQ(e.renderSetting, t.preset);
    EXPECT_EQ(e.quality.antialiasSuperior, t.superior);
    EXPECT_EQ(e.quality.samplesPerPass, t.samples);
    EXPECT_EQ(e.quality.threshold, t.threshold);
  }
  // Outside 0..5: Preview's quality, the value itself kept.
  for (int odd : {-1, 6, 1000}) {
    // The enum has a fixed underlying type, so casting a number without an enumerator is well
    // defined and keeps its value.
    e.SetRenderSetting(static_cast<TWhichRenderSetting>(odd));
    EXPECT_TRUE(e.quality == RenderPresetQuality(RenderPreview)) << odd;
    EXPECT_EQ(e.renderSetting, odd);
  }
}

TEST(TEnvironment, RecordRoundTrip) {
  TEnvironment e = Fresh();
  e.SetRenderSetting(RenderUltra);
  e.RenderWhat = 0;
  e.RenderAreaRight = 639;
  e.RenderAreaTop = 479;
  e.OutputWidth = 640;
  e.OutputHeight = 480;
  e.FractalSeed = -1234;
  e.GridStep = {0.25, 1e10, -3};
  e.BrushStrength = 0.75f;
  e.BakeMode = 1;
  e.CenterZoomOnCursor = 1;
  e.ShowWizardOnNewAnimation = 0;
  // A different seed for the receiving block, so that the FractalSeed of -1234 has to come from
  // the record.
  KorSrand(99);
  TEnvironment back;
  ASSERT_TRUE(back.FromBytes(Record(e).data(), 193));
  EXPECT_TRUE(back == e);
}

TEST(TEnvironment, ShortRecordChangesNothing) {
  TEnvironment e = Fresh();
  // Differs from the 128 in the other record, so even a partly applied read would show up in the
  // comparison.
  e.OutputWidth = 777;
  const TEnvironment before = e;
  Bytes other = Record(Fresh());
  // One byte short of a record; the next call has the full size but no data, which tests the
  // pointer check separately.
  EXPECT_FALSE(e.FromBytes(other.data(), 192));
  EXPECT_FALSE(e.FromBytes(nullptr, 193));
  EXPECT_TRUE(e == before);
}

TEST(TEnvironment, OutOfRangeValuesTakeTheDefaults) {
  Bytes record = Record(Fresh());
  auto put32 = [&record](int at, std::int32_t v) { std::memcpy(record.data() + at, &v, 4); };
  put32(0, 9);         // preset
  put32(4 + 14, 0);    // samples in force
  put32(27 + 14, -5);  // user samples
  put32(70, 0);
  put32(74, -1);
  put32(88, 0);
  put32(92, -128);
  put32(54, 12);  // an ordinary value, kept
  TEnvironment e = Fresh();
  ASSERT_TRUE(e.FromBytes(record.data(), record.size()));
  EXPECT_EQ(e.renderSetting, RenderPreview);
  EXPECT_EQ(e.quality.samplesPerPass, 3);
  EXPECT_EQ(e.userQuality.samplesPerPass, 3);
  EXPECT_EQ(e.OutputWidth, 128);
  EXPECT_EQ(e.OutputHeight, 96);
  EXPECT_EQ(e.NewTerrainWidth, 128);
  EXPECT_EQ(e.NewTerrainHeight, 128);
  EXPECT_EQ(e.RenderAreaLeft, 12);
}

TEST(TEnvironment, FileRoundTripAtTheCurrentPosition) {
  char path[] = "/tmp/kor_environment_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Puts the record at offset 4, so code that wrote or read from the start of the file would fail
  // here.
  ASSERT_EQ(write(fd, "head", 4), 4);
  TEnvironment e = Fresh();
  e.CopyCount = 17;
  EXPECT_EQ(e.WriteEnvironment(fd), 193);
  ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
  TEnvironment back = Fresh();
  EXPECT_EQ(back.ReadEnvironment(fd), 193);
  EXPECT_TRUE(back == e);
  // At the end of the file: nothing read, nothing changed.
  back.CopyCount = 3;
  EXPECT_EQ(back.ReadEnvironment(fd), 0);
  EXPECT_EQ(back.CopyCount, 3);
  close(fd);
  std::remove(path);
}

}  // namespace
