/*
 * Holds the quality presets and the default settings, and converts the settings block to and from
 * its 193-byte record. VisitFields is the one field list for both directions: ToBytes runs it with
 * a Writer, FromBytes with a Reader, so its order is the file format. FromBytes decodes into a
 * copy, repairs that and assigns it last, so a refused record leaves the block alone.
 * WriteEnvironment and ReadEnvironment carry the same bytes through a file descriptor.
 */
#include "engine/foundation/environment.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/foundation/byte_stream.h"
#include "runtime/kor_random.h"

namespace {
// Built at compile time: the engine's block, a global of another file, copies
// a preset while the library loads.
constexpr TRenderQuality MakeQuality(std::initializer_list<std::uint8_t> flags, std::int32_t samples, float threshold,
                           std::uint8_t motionBlur) {
  TRenderQuality q;
  std::uint8_t* fields[14] = {&q.optimizeLastPass, &q.antialiasStandard, &q.antialiasSuperior, &q.subRays,
                              &q.castShadows,      &q.reflections,       &q.transparency,      &q.superSampling,
                              &q.presetFlag,       &q.blurredReflections, &q.blurredTransparency, &q.softShadows,
                              &q.depthOfField,     &q.applyMaterials};
  int i = 0;
  // A list of more than 14 flags would index past the table, which a constexpr initializer turns
  // into a compile error; a shorter one leaves the remaining flags at 0.
  for (std::uint8_t f : flags) *fields[i++] = f;
  q.samplesPerPass = samples;
  q.threshold = threshold;
  q.motionBlur = motionBlur;
  return q;
}

// Indexed by TWhichRenderSetting, 0 to 4; RenderUserSettings, 5, has no entry. Entry 3 differs
// from entry 2 in samples (9 for 3) and threshold (20 for 60), and entry 4 adds antialiasSuperior.
constexpr TRenderQuality kPresets[5] = {
    MakeQuality({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 2, 100.0f, 0),
    MakeQuality({1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}, 3, 60.0f, 0),
    MakeQuality({0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 60.0f, 1),
    MakeQuality({0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 20.0f, 1),
    MakeQuality({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 20.0f, 1),
};

// Emits 14 flag bytes, two 4-byte numbers and a last byte, 23 in all, field by field so that
// struct padding stays out of the record.
void WriteQuality(ByteWriter& w, const TRenderQuality& q) {
  w.U8(q.optimizeLastPass);
  w.U8(q.antialiasStandard);
  w.U8(q.antialiasSuperior);
  w.U8(q.subRays);
  w.U8(q.castShadows);
  w.U8(q.reflections);
  w.U8(q.transparency);
  w.U8(q.superSampling);
  w.U8(q.presetFlag);
  w.U8(q.blurredReflections);
  w.U8(q.blurredTransparency);
  w.U8(q.softShadows);
  w.U8(q.depthOfField);
  w.U8(q.applyMaterials);
  w.I32(q.samplesPerPass);
  w.F32(q.threshold);
  w.U8(q.motionBlur);
}

// Has to read in the order WriteQuality writes. The two lists are separate, and swapping two flags
// in one of them keeps the length right, so no read would fail.
void ReadQuality(ByteReader& r, TRenderQuality& q) {
  q.optimizeLastPass = r.U8();
  q.antialiasStandard = r.U8();
  q.antialiasSuperior = r.U8();
  q.subRays = r.U8();
  q.castShadows = r.U8();
  q.reflections = r.U8();
  q.transparency = r.U8();
  q.superSampling = r.U8();
  q.presetFlag = r.U8();
  q.blurredReflections = r.U8();
  q.blurredTransparency = r.U8();
  q.softShadows = r.U8();
  q.depthOfField = r.U8();
  q.applyMaterials = r.U8();
  q.samplesPerPass = r.I32();
  q.threshold = r.F32();
  q.motionBlur = r.U8();
}

// One list of the record's fields in order, for writing and reading alike.
template <class Env, class Io>
void VisitFields(Env& e, Io& io) {
  // Env is const when writing and plain when reading. The order of calls fixes the offsets: 4
  // bytes here and two blocks of 23 put RenderWhat at 50, and a line added or moved shifts what
  // follows it.
  io.I32(e.renderSetting);
  io.Quality(e.quality);
  io.Quality(e.userQuality);
  io.I32(e.RenderWhat);
  io.I32(e.RenderAreaLeft);
  io.I32(e.RenderAreaRight);
  io.I32(e.RenderAreaBottom);
  io.I32(e.RenderAreaTop);
  io.I32(e.OutputWidth);
  io.I32(e.OutputHeight);
  io.U8(e.FullScreen);
  io.U8(e.RenderIntoMainView);
  io.U8(e.SavePicture);
  io.I16(e.FractalSeed);
  for (auto& b : e.BrowsePreview) io.U8(b);
  io.I32(e.NewTerrainWidth);
  io.I32(e.NewTerrainHeight);
  io.U8(e.NewTerrainFractal);
  io.U8(e.TerrainMapShaded);
  io.I32(e.CopyCount);
  for (auto& b : e.Options102) io.U8(b);
  io.U8(e.AlwaysRenderLights);
  io.F64(e.GridStep.x);
  io.F64(e.GridStep.y);
  io.F64(e.GridStep.z);
  io.U8(e.Option131);
  io.U8(e.pointsAtCamera);
  io.F32(e.RockSoftness);
  io.I32(e.BrushRadius);
  io.I32(e.BrushValue);
  io.F32(e.BrushStrength);
  io.I32(e.BrushMode);
  io.U8(e.TerrainResampleOption);
  io.I32(e.TerrainEditorPage);
  io.F32(e.FunctionOnTerrainValue);
  io.F32(e.FunctionOnTerrainScale);
  io.I32(e.DxfExportStep);
  io.U8(e.GenerateMaterialMaps);
  io.U8(e.BakeMode);
  io.U8(e.ShowHelpAtLaunch);
  io.U8(e.SaveConfigurationOnExit);
  io.U8(e.SaveRenderPreview);
  io.U8(e.RenderObjectPreviews);
  io.U8(e.ClipMainViewOnly);
  io.U8(e.ClipUnderFirstPlane);
  io.U8(e.StopCameraAtClipPlane);
  io.U8(e.CenterOnBrowserSelection);
  io.U8(e.SelectByMaterial);
  io.U8(e.ResetRenderOnNew);
  io.U8(e.AutoNumberPrimitives);
  io.U8(e.FlashOnColorChange);
  io.U8(e.CenterZoomOnCursor);
  io.U8(e.Option185);
  io.U8(e.OffsetDuplicates);
  io.U8(e.UseBoundingVolumeHierarchy);
  io.U8(e.LockInfoPalettes);
  io.U8(e.BackupOnSave);
  io.U8(e.Option190);
  io.U8(e.PersistentCameraPath);
  // This byte lands at offset 192. A field added after it needs a larger kRecordSize, because
  // ToBytes copies and FromBytes decodes exactly that many bytes.
  io.U8(e.ShowWizardOnNewAnimation);
}

struct Writer {
  ByteWriter w;
  void U8(std::uint8_t v) { w.U8(v); }
  void I16(std::int16_t v) { w.I16(v); }
  void I32(std::int32_t v) { w.I32(v); }
  void I32(TWhichRenderSetting v) { w.I32(static_cast<std::int32_t>(v)); }
  void F32(float v) { w.F32(v); }
  void F64(double v) { w.F64(v); }
  void Quality(const TRenderQuality& q) { WriteQuality(w, q); }
};

struct Reader {
  ByteReader r;
  void U8(std::uint8_t& v) { v = r.U8(); }
  void I16(std::int16_t& v) { v = r.I16(); }
  void I32(std::int32_t& v) { v = r.I32(); }
  // An int32_t reference cannot bind to the enum, hence this overload. The cast keeps whatever
  // number was stored; Repair then replaces one outside 0..5.
  void I32(TWhichRenderSetting& v) { v = static_cast<TWhichRenderSetting>(r.I32()); }
  void F32(float& v) { v = r.F32(); }
  void F64(double& v) { v = r.F64(); }
  void Quality(TRenderQuality& q) { ReadQuality(r, q); }
};
}  // namespace

// Any number outside 0..4 yields Preview. That includes 5, so SetRenderSetting has to pick the
// user block itself.
const TRenderQuality& RenderPresetQuality(int preset) {
  return kPresets[preset >= 0 && preset < 5 ? preset : RenderPreview];
}

TEnvironment::TEnvironment()
    : renderSetting(RenderPreview),
      quality(kPresets[RenderPreview]),
      userQuality(kPresets[RenderPreview]),
      RenderWhat(3),
      RenderAreaLeft(0),
      RenderAreaRight(0),
      RenderAreaBottom(0),
      RenderAreaTop(0),
      OutputWidth(128),
      OutputHeight(96),
      FullScreen(0),
      RenderIntoMainView(1),
      SavePicture(0),
      FractalSeed(static_cast<std::int16_t>(KorRand())),
      BrowsePreview{1, 1, 1, 1, 1},
      NewTerrainWidth(128),
      NewTerrainHeight(128),
      NewTerrainFractal(1),
      TerrainMapShaded(1),
      CopyCount(1),
      Options102{1, 1, 1, 1},
      AlwaysRenderLights(1),
      GridStep{5.0, 5.0, 5.0},
      Option131(1),
      pointsAtCamera(1),
      RockSoftness(0.5f),
      BrushRadius(10),
      BrushValue(10),
      BrushStrength(0.3f),
      BrushMode(0),
      TerrainResampleOption(1),
      TerrainEditorPage(0),
      FunctionOnTerrainValue(30.0f),
      FunctionOnTerrainScale(20.0f),
      DxfExportStep(1),
      GenerateMaterialMaps(1),
      BakeMode(0),
      ShowHelpAtLaunch(1),
      SaveConfigurationOnExit(1),
      SaveRenderPreview(1),
      RenderObjectPreviews(1),
      ClipMainViewOnly(1),
      ClipUnderFirstPlane(0),
      StopCameraAtClipPlane(1),
      CenterOnBrowserSelection(1),
      SelectByMaterial(1),
      ResetRenderOnNew(1),
      AutoNumberPrimitives(1),
      FlashOnColorChange(1),
      CenterZoomOnCursor(0),
      Option185(1),
      OffsetDuplicates(1),
      UseBoundingVolumeHierarchy(1),
      LockInfoPalettes(1),
      BackupOnSave(1),
      Option190(1),
      PersistentCameraPath(1),
      ShowWizardOnNewAnimation(1) {
  // The one difference between the two default blocks; it shows up at record offset 28, the second
  // byte of the block at 27.
  userQuality.antialiasStandard = 1;
}

void TEnvironment::SetRenderSetting(TWhichRenderSetting preset) {
  // Copies by value, so later edits to userQuality do not reach the quality in force until this is
  // called again with RenderUserSettings.
  quality = preset == RenderUserSettings ? userQuality : RenderPresetQuality(preset);
  renderSetting = preset;
}

void TEnvironment::ToBytes(std::uint8_t (&out)[kRecordSize]) const {
  Writer writer;
  VisitFields(*this, writer);
  // Relies on VisitFields having produced at least kRecordSize bytes; fewer would make this copy
  // run past the writer's data.
  std::memcpy(out, writer.w.Data().data(), kRecordSize);
}

bool TEnvironment::FromBytes(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kRecordSize) return false;
  // Starting from a copy of this block, not a default one, spares a KorRand() draw that would
  // shift the random sequence for later callers.
  TEnvironment read(*this);
  Reader reader{ByteReader(data, kRecordSize)};
  VisitFields(read, reader);
  if (reader.r.Failed()) return false;
  read.Repair();
  *this = read;
  return true;
}

// Judges each listed field on its own, so one bad value does not cost the rest of the record: -5
// samples become 3 while a valid width stays as read.
void TEnvironment::Repair() {
  if (renderSetting < RenderSketch || renderSetting > RenderUserSettings) renderSetting = RenderPreview;
  if (quality.samplesPerPass < 1) quality.samplesPerPass = kPresets[RenderPreview].samplesPerPass;
  if (userQuality.samplesPerPass < 1) userQuality.samplesPerPass = kPresets[RenderPreview].samplesPerPass;
  if (OutputWidth < 1) OutputWidth = 128;
  if (OutputHeight < 1) OutputHeight = 96;
  if (NewTerrainWidth < 1) NewTerrainWidth = 128;
  if (NewTerrainHeight < 1) NewTerrainHeight = 128;
}

int TEnvironment::WriteEnvironment(int file) const {
  std::uint8_t bytes[kRecordSize];
  ToBytes(bytes);
  std::size_t done = 0;
  // One write may take fewer bytes than asked, so the loop resumes at the first unsent byte.
  while (done < kRecordSize) {
    ssize_t n = ::write(file, bytes + done, kRecordSize - done);
    // A signal arrived before anything was transferred; the same call is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int>(done);
}

int TEnvironment::ReadEnvironment(int file) {
  std::uint8_t bytes[kRecordSize];
  std::size_t done = 0;
  while (done < kRecordSize) {
    ssize_t n = ::read(file, bytes + done, kRecordSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // With fewer than 193 bytes FromBytes refuses and the block stays as it was. Its result is not
  // passed on, so callers recognise a short read by the returned count.
  FromBytes(bytes, done);
  return static_cast<int>(done);
}
