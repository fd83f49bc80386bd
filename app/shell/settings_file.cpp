/*
 * Stores the program's settings on an open descriptor and reads them back, as 23 fields in a fixed
 * order with nothing between them to mark where one starts. Writer and reader must therefore step
 * through the same sizes in the same order. Plain fields are packed in a byte buffer, while
 * element bodies go through the caller's codecs on a stream over the same descriptor, so each
 * buffer has to be written out before the next codec runs. The reader decodes a compound field
 * apart from the record, assigns it once it is whole, and stops at the first failure.
 */
#include "app/shell/settings_file.h"

#include <algorithm>
#include <cstring>

#include "app/editors/terrain/terrain_settings.h"
#include "app/scene/data_stream.h"
#include "app/shell/descriptor_io.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/paths.h"
#include "travo/avi_options.h"

namespace {

void PutRect(ByteWriter& out, const ScreenRect& r) {
  out.I32(r.left);
  out.I32(r.top);
  out.I32(r.right);
  out.I32(r.bottom);
}

// Each value is read in its own statement because the reader moves on with every call; the order
// here is the order in the file.
ScreenRect GetRect(ByteReader& in) {
  ScreenRect r;
  r.left = in.I32();
  r.top = in.I32();
  r.right = in.I32();
  r.bottom = in.I32();
  return r;
}

// Packs 21 bytes: 1 for visible, 4 for the location, 16 for the rectangle. ReadSettings takes
// blocks of exactly that size, so a change here must be made there too.
void PutBar(ByteWriter& out, const BarPlacement& bar) {
  out.U8(bar.visible);
  out.I32(bar.location);
  PutRect(out, bar.rect);
}

BarPlacement GetBar(ByteReader& in) {
  BarPlacement bar;
  bar.visible = in.U8();
  bar.location = in.I32();
  bar.rect = GetRect(in);
  return bar;
}

bool Put(int file, const ByteWriter& out) { return WriteAll(file, out.Data().data(), out.Size()); }

// Reads n bytes whole into a reader's buffer.
bool Take(int file, std::size_t n, std::vector<std::uint8_t>& bytes) {
  bytes.assign(n, 0);
  return ReadExact(file, bytes.data(), n);
}

}  // namespace

// The tab and the visible byte keep their zero defaults, so a panel hidden on tab 1 comes back
// hidden, on the right, with tab 0.
PanelPlacement HiddenPanelDefault() {
  PanelPlacement p;
  p.location = kDockRight;
  p.rect = {0, 100, 0, 100};
  return p;
}

void RepairReadEnvironment(TEnvironment& environment) {
  environment.Repair();
  RepairTerrainEditorSettings(environment);
  // Width and height are judged apart: 4096 by 512 becomes 128 by 512.
  if (environment.NewTerrainWidth < 1 || environment.NewTerrainWidth > 2048) environment.NewTerrainWidth = 128;
  if (environment.NewTerrainHeight < 1 || environment.NewTerrainHeight > 2048) environment.NewTerrainHeight = 128;
  // Duplicate makes that many copies of each selected object.
  if (environment.CopyCount > 10000) environment.CopyCount = 1;
}

bool WriteSettings(int file, const SettingsRecord& r, const SettingsCodecs& codecs) {
  TDataStream stream;
  stream.AttachFile(file);
  {
    ByteWriter out;  // 1, 2
    std::string folder = r.currentFolder;
    MakeRelativePath(folder);
    char field[kFolderFieldSize] = {};
    // The field is zero-filled and at most 259 bytes are copied, so a closing zero remains even
    // for a longer path: one of 300 bytes loses its last 41.
    std::memcpy(field, folder.data(), std::min<std::size_t>(folder.size(), kFolderFieldSize - 1));
    out.Bytes(field, sizeof field);
    out.U8(r.saveConfigurationOnExit);
    if (!Put(file, out)) return false;
  }
  if (!codecs.writeOptions || !codecs.writeOptions(stream, r.functionOptions) ||
      !codecs.writeOptions(stream, r.materialOptions))
    return false;
  {
    ByteWriter out;  // 5 to 8
    out.U8(r.overrideSavedOptions);
    out.I32(r.instantDrawQuality);
    out.I32(r.backgroundDrawQuality);
    // Field 8 goes out as zeros. The reader steps over it, but the 188 bytes must be there to keep
    // the later fields in place.
    const std::uint8_t reserved[kReservedFieldSize] = {};
    out.Bytes(reserved, sizeof reserved);
    if (!Put(file, out)) return false;
  }
  for (const BrowserKind& kind : r.collections)  // 9
    if (!WriteCollections(kind, file)) return false;
  // All three codecs are checked before field 10 is begun, so a missing one leaves the file ending
  // after field 9.
  if (!codecs.writeColourMap || !codecs.writeFilter || !codecs.writeFunction) return false;
  if (!codecs.writeColourMap(stream, r.terrainMapColours) || !codecs.writeFilter(stream, r.noiseDistributionFilter) ||
      !codecs.writeFilter(stream, r.altitudeDistributionFilter) || !codecs.writeFilter(stream, r.terrainFunctionFilter) ||
      !codecs.writeFunction(stream, r.terrainFunction))
    return false;
  {
    ByteWriter out;  // 15 to 21
    out.I32(r.frame.length);
    out.I32(r.frame.flags);
    out.I32(r.frame.showCommand);
    out.I32(r.frame.minX);
    out.I32(r.frame.minY);
    out.I32(r.frame.maxX);
    out.I32(r.frame.maxY);
    PutRect(out, r.frame.normal);
    PutBar(out, r.objectToolbar);
    PutBar(out, r.controlBar);
    // A panel is written as a bar so that GetBar can read it; only the attributes panel adds its
    // tab, which makes 25 bytes against the world browser's 21.
    PutBar(out, {r.properties.visible, r.properties.location, r.properties.rect});
    out.I32(r.properties.tab);
    PutBar(out, {r.worldBrowser.visible, r.worldBrowser.location, r.worldBrowser.rect});
    out.I32(static_cast<std::int32_t>(r.paletteMembers.size()));
    for (std::int32_t member : r.paletteMembers) out.I32(member);
    out.U8(r.mainViewGadgetUp);
    if (!Put(file, out)) return false;
  }
  if (r.environment.WriteEnvironment(file) != static_cast<int>(TEnvironment::kRecordSize)) return false;  // 22
  return WriteAVIOptions(file) == AviOptions::kBlockSize;                                                 // 23
}

// Each early return gives the number of the field before the one that failed: a cut inside field 6
// answers 5. Fields already taken stay in the record, and the rest keep what the caller put there.
int ReadSettings(int file, SettingsRecord& r, const SettingsCodecs& codecs, int objectToolbarGadgets) {
  TDataStream stream;
  stream.AttachFile(file);
  std::vector<std::uint8_t> bytes;
  // 1, then 2 skipped (22 holds the same preference).
  if (!Take(file, kFolderFieldSize, bytes)) return 0;
  // The length stops at the field's end, so a folder that fills all 260 bytes without a zero is
  // not read past.
  std::string folder(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), kFolderFieldSize));
  MakeAbsolutePath(folder);
  r.currentFolder = folder;
  if (!Take(file, 1, bytes)) return 1;
  // 3, 4: both or neither.
  if (!codecs.readOptions) return 2;
  Options function, material;
  if (!codecs.readOptions(stream, function)) return 2;
  r.functionOptions = function;
  if (!codecs.readOptions(stream, material)) return 3;
  r.materialOptions = material;
  // 5, 6, 7, then 8 skipped.
  if (!Take(file, 1, bytes)) return 4;
  r.overrideSavedOptions = bytes[0];
  for (std::int32_t* field : {&r.instantDrawQuality, &r.backgroundDrawQuality}) {
    if (!Take(file, 4, bytes)) return field == &r.instantDrawQuality ? 5 : 6;
    *field = ByteReader(bytes).I32();
  }
  if (!Take(file, kReservedFieldSize, bytes)) return 7;
  // 9: the eight kinds whole, or none of them.
  KindTableType collections = r.collections;
  // The kinds are read into a copy of the record's table, so a failure at the sixth kind discards
  // the five before it.
  for (BrowserKind& kind : collections)
    if (!ReadCollections(kind, file)) return 8;
  r.collections = std::move(collections);
  // 10 to 14.
  if (!codecs.readColourMap || !codecs.readFilter || !codecs.readFunction) return 9;
  {
    TableDeCouleurs map;
    if (!codecs.readColourMap(stream, map)) return 9;
    r.terrainMapColours = map;
  }
  FiltreNumerique* filters[] = {&r.noiseDistributionFilter, &r.altitudeDistributionFilter, &r.terrainFunctionFilter};
  for (int i = 0; i < 3; ++i) {
    FiltreNumerique filter;
    // The first filter is field 11, so its failure answers 10; the third one's answers 12.
    if (!codecs.readFilter(stream, filter)) return 10 + i;
    *filters[i] = filter;
  }
  {
    Fonction3D function3d;
    if (!codecs.readFunction(stream, function3d)) return 13;
    r.terrainFunction = function3d;
  }
  // 15.
  if (!Take(file, 44, bytes)) return 14;
  {
    ByteReader in(bytes);
    FramePlacement p;
    p.length = in.I32();
    p.flags = in.I32();
    p.showCommand = in.I32();
    p.minX = in.I32();
    p.minY = in.I32();
    p.maxX = in.I32();
    p.maxY = in.I32();
    p.normal = GetRect(in);
    r.frame = p;
  }
  // 16, 17.
  for (BarPlacement* bar : {&r.objectToolbar, &r.controlBar}) {
    if (!Take(file, 21, bytes)) return bar == &r.objectToolbar ? 15 : 16;
    ByteReader in(bytes);
    *bar = GetBar(in);
  }
  // 18, 19: a panel hidden at exit starts from the default placement.
  if (!Take(file, 25, bytes)) return 17;
  {
    ByteReader in(bytes);
    const BarPlacement bar = GetBar(in);
    const std::int32_t tab = in.I32();
    r.properties = bar.visible ? PanelPlacement{bar.visible, bar.location, bar.rect, tab} : HiddenPanelDefault();
  }
  if (!Take(file, 21, bytes)) return 18;
  {
    ByteReader in(bytes);
    const BarPlacement bar = GetBar(in);
    r.worldBrowser = bar.visible ? PanelPlacement{bar.visible, bar.location, bar.rect, 0} : HiddenPanelDefault();
  }
  // 20: only for the bar it was written for; a file written before the bar
  // had gadgets holds none, which is no choice at all.
  if (!Take(file, 4, bytes)) return 19;
  const std::int32_t gadgets = ByteReader(bytes).I32();
  // The sign test still counts when the running count is itself negative and equal: it keeps a
  // negative number from being cast to a huge size below.
  if ((gadgets != objectToolbarGadgets && gadgets != 0) || gadgets < 0) return 19;
  if (!Take(file, 4 * static_cast<std::size_t>(gadgets), bytes)) return 19;
  {
    ByteReader in(bytes);
    std::vector<std::int32_t> members(static_cast<std::size_t>(gadgets));
    for (std::int32_t& member : members) member = in.I32();
    r.paletteMembers = std::move(members);
  }
  // 21.
  if (!Take(file, 1, bytes)) return 20;
  r.mainViewGadgetUp = bytes[0] ? 1 : 0;
  // 22.
  {
    // Read and repaired on a copy, so neither a short record nor unrepaired values reach the
    // caller's record.
    TEnvironment environment = r.environment;
    if (environment.ReadEnvironment(file) != static_cast<int>(TEnvironment::kRecordSize)) return 21;
    RepairReadEnvironment(environment);
    r.environment = environment;
  }
  // 23: the library gives its defaults for anything but its whole block.
  if (ReadAVIOptions(file) != AviOptions::kBlockSize) return 22;
  return kLastField;
}
