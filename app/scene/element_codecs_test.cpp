// The element codecs' rules and limits, case by case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "app/platform/ui_context.h"
#include "app/scene/saved_options.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/test_support/scripted_answerer.h"
#include "engine/foundation/engine_link.h"
#include "engine/materials/function_options.h"
#include "engine/materials/material_options.h"

namespace {

using namespace element_test;

// Checks the element codecs mostly on bytes in memory: Written turns an object into its stored
// body, the test compares, cuts or patches that body at fixed offsets, and ReadFrom tries to read
// the result. Put32, PutFloat, Slice and Concat build the damaged or older bodies, so the offsets
// hold only while the stored layout does. A refused write is expected to give no bytes and a false
// flag, and a refused read to leave the target as it was. The saved-options switch and the engine
// link's deleters are shared by the whole program, so the tests that set them reset them at their
// end.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the float's bits with memcpy, since a cast would convert the value; even a NaN can be
// placed in a body this way.
void PutFloat(Bytes& bytes, std::size_t at, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(bytes, at, u);
}
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// Takes the half-open range from..to, so Slice(b, 0, at) and Slice(b, at, b.size()) join back to
// b. Nothing is clamped: from must not pass to, nor to pass b.size().
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// Other tests patch bodies at offsets counted from these sizes, such as 208 for a procedural
// layer, so when a size changes here those offsets have to be checked too.
TEST(ElementCodecs, StoredSizesPinTheLayout) {
  ProgramFolderFixture home;
  FiltreNumerique filter;
  FNCT procedural;
  FNCT picture;
  // Kind 1 makes it a picture layer, which stores 101 bytes more than the procedural one (309 -
  // 208).
  picture.kind = 1;
  picture.picture.SetName(home.PicturePath().c_str());
  TurbParams turbulence = FNCT().turbulence;
  struct Case {
    const char* what;
    std::size_t size, expected;
  } cases[] = {{"new filter", Written(WriteFilter, filter).size(), 53},
               {"turbulence", Written(WriteTurbulence, turbulence).size(), kTurbulenceBlockSize},
               {"procedural layer", Written(WriteFunctionLayer, procedural).size(), 208},
               {"picture layer", Written(WriteFunctionLayer, picture).size(), 309}};
  for (const Case& c : cases) EXPECT_EQ(c.size, c.expected) << c.what;
}

// The turbulence block's older form: the noise kind as it is, no mode, no
// closing byte, and the enclosing body goes on at once.
Bytes OldTurbulence(const Bytes& current) {
  // Bytes 0 to 13 are the same in both forms; the noise kind follows at 14 as a 32-bit value.
  Bytes old = Slice(current, 0, 14);
  Bytes noise = Slice(current, 14, 18);
  // The current form stores the kind plus 1000, so the older one is made by taking 1000 off: a
  // stored 1003 becomes 3. Only the two low bytes are used, which is enough while the stored value
  // stays below 65536.
  Put32(noise, 0, static_cast<std::uint32_t>(noise[0] | noise[1] << 8) - 1000);
  return Concat({old, noise});
}

TEST(ElementCodecs, TurbulenceReadsBothForms) {
  TurbParams written{0.75f, 2.5f, 0.375f, 5, 3, 2};
  const Bytes current = Written(WriteTurbulence, written);
  // 14 bytes of leading fields, 4 for the noise kind, 4 for the mode and 1 closing byte make 23;
  // the older form ends after the first 18.
  ASSERT_EQ(current.size(), 23u);
  TurbParams read;
  std::int32_t consumed = 0;
  ASSERT_TRUE(ReadFrom(ReadTurbulence, read, current, &consumed));
  EXPECT_EQ(read, written);
  EXPECT_EQ(consumed, 23);

  // These four bytes stand right behind the 18-byte older block; finding them still unread proves
  // that the reader took nothing past the noise kind.
  const Bytes next = {0x78, 0x56, 0x34, 0x12};
  MemoryBlock block(18 + 4);
  {
    const Bytes both = Concat({OldTurbulence(current), next});
    // The inner scope ends the lock before the stream is attached to the block.
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), both.data(), both.size());
  }
  TDataStream stream;
  stream.AttachMemory(&block);
  // Nines in every field show that the reader sets them all, the mode included: the older form
  // stores none, so it must come back as 0.
  TurbParams old{9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(ReadTurbulence(old, stream));
  EXPECT_EQ(old, (TurbParams{0.75f, 2.5f, 0.375f, 5, 3, 0}));
  std::uint8_t after[4];
  ASSERT_EQ(stream.Read(after, 4), 4);
  EXPECT_EQ(Bytes(after, after + 4), next);

  // Kinds that cannot be told apart from the older form are refused both
  // ways: the block written must read back as written.
  for (std::int32_t kind : {-1, -1000, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max() - 999}) {
    // -1 plus 1000 gives 999, which would pass for an older block's kind, and max - 999 plus 1000
    // goes past the 32-bit range by one.
    TurbParams odd = written;
    odd.noise = kind;
    bool ok = true;
    EXPECT_TRUE(Written(WriteTurbulence, odd, &ok).empty()) << kind;
    EXPECT_FALSE(ok) << kind;
    Bytes oldForm = OldTurbulence(current);
    Put32(oldForm, 14, static_cast<std::uint32_t>(kind));
    // Only the negative kinds are tried in the older form. The huge one, stored as it is, lies
    // above 1000, where the current form's values are.
    if (kind < 0) {
      TurbParams read;
      EXPECT_FALSE(ReadFrom(ReadTurbulence, read, oldForm)) << kind;
    }
  }
  TurbParams largest = written;
  // The top of the range: max - 1000 plus 1000 is exactly max and still fits.
  largest.noise = std::numeric_limits<std::int32_t>::max() - 1000;
  TurbParams back;
  ASSERT_TRUE(ReadFrom(ReadTurbulence, back, Written(WriteTurbulence, largest)));
  EXPECT_EQ(back, largest);

  // Layers with the older block: 203 and 304 bytes, read whole.
  ProgramFolderFixture home;
  FNCT procedural, picture;
  picture.kind = 1;
  picture.picture.SetName(home.PicturePath().c_str());
  for (FNCT* layer : {&procedural, &picture}) {
    const Bytes bytes = Written(WriteFunctionLayer, *layer);
    const std::size_t at = 116;  // the turbulence block
    // Only bytes 116 to 138 are replaced. The rest of the layer follows at once, so a reader that
    // misjudged the block's length would read everything behind it out of step.
    const Bytes shorter = Concat({Slice(bytes, 0, at), OldTurbulence(Slice(bytes, at, at + 23)),
                                  Slice(bytes, at + 23, bytes.size())});
    EXPECT_EQ(shorter.size(), bytes.size() - 5);
    FNCT back;
    ASSERT_TRUE(ReadFrom(ReadFunctionLayer, back, shorter, &consumed)) << layer->kind;
    EXPECT_EQ(consumed, static_cast<std::int32_t>(shorter.size()));
    EXPECT_EQ(back.turbulence.combination, 0);
    EXPECT_EQ(back.turbulence.noise, layer->turbulence.noise);
  }
}

TEST(ElementCodecs, FiltersEndAtTenThousand) {
  FiltreNumerique good;
  const Bytes bytes = Written(WriteFilter, good);
  struct Case {
    const char* what;
    std::int16_t lastX;
    std::int32_t count;
    bool reads;
  } cases[] = {{"last x 10000", 10000, 1, true},
               {"last x 9999", 9999, 1, false},
               {"last x 0", 0, 1, false},
               {"count 0", 10000, 0, false},
               {"negative count", 10000, -1, false},
               {"count past the data", 10000, 2, false},
               {"huge count", 10000, std::numeric_limits<std::int32_t>::max(), false}};
  for (const Case& c : cases) {
    Bytes damaged = bytes;
    // The x of the single point lies at offset 7, behind the 4-byte count at 3, low byte first:
    // 10000 is 0x2710 and is stored as 0x10, 0x27.
    damaged[7] = static_cast<std::uint8_t>(c.lastX & 0xff);
    damaged[8] = static_cast<std::uint8_t>(c.lastX >> 8);
    Put32(damaged, 3, static_cast<std::uint32_t>(c.count));
    FiltreNumerique read;
    // The 5 is a mark: a refused filter must leave the target's own values alone, so the reader
    // may not fill it field by field as it goes.
    read.smooth = 5;
    EXPECT_EQ(ReadFrom(ReadFilter, read, damaged), c.reads) << c.what;
    if (!c.reads) {
      EXPECT_EQ(read.smooth, 5) << c.what;
    }
  }
}

TEST(ElementCodecs, CountsBeyondTheDataFailBeforeAnyAllocation) {
  TableDeCouleurs map;
  Fonction3D function;
  const Bytes mapBytes = Written(WriteColorMap, map);
  const Bytes functionBytes = Written(WriteFunction, function);
  // Counted from the end: the 4-byte layer count is followed by one 208-byte layer and a closing
  // byte, so it starts 213 bytes before the end. This holds only while a new function has a single
  // procedural layer.
  const std::size_t layerCount = functionBytes.size() - 208 - 1 - 4;
  // 3 looks plausible but is more than the body holds. The largest value times an entry's size
  // does not fit in 32 bits, so a check built on such a product could wrap around and let it pass.
  for (std::int32_t count : {-1, -100000, 3, 1 << 20, std::numeric_limits<std::int32_t>::max()}) {
    Bytes damagedMap = mapBytes;
    Put32(damagedMap, 0, static_cast<std::uint32_t>(count));
    TableDeCouleurs readMap;
    EXPECT_FALSE(ReadFrom(ReadColorMap, readMap, damagedMap)) << count;
    Bytes damagedFunction = functionBytes;
    Put32(damagedFunction, layerCount, static_cast<std::uint32_t>(count));
    Fonction3D readFunction;
    EXPECT_FALSE(ReadFrom(ReadFunction, readFunction, damagedFunction)) << count;
  }
  // A count the data can hold is taken.
  Bytes two = Concat({Slice(mapBytes, 0, 9), Slice(mapBytes, 4, 9), Slice(mapBytes, 9, 10)});
  // The count takes bytes 0 to 3, the map's one entry 4 to 8 and the closing byte 9. With the
  // entry repeated the body has 4 + 5 + 5 + 1 = 15 bytes, just what a count of 2 needs.
  Put32(two, 0, 2);
  TableDeCouleurs readMap;
  EXPECT_TRUE(ReadFrom(ReadColorMap, readMap, two));
  EXPECT_EQ(readMap.Count(), 2);
}

TEST(ElementCodecs, LayersOfUnknownKindFail) {
  FNCT layer;
  Bytes bytes = Written(WriteFunctionLayer, layer);
  for (std::int32_t kind : {2, -1, 100}) {
    // The kind lies 12 bytes behind the turbulence block: 116 + 23 + 12 = 151.
    Put32(bytes, 151, static_cast<std::uint32_t>(kind));
    FNCT read;
    EXPECT_FALSE(ReadFrom(ReadFunctionLayer, read, bytes)) << kind;
    layer.kind = kind;
    // Starts as true, so that the false found below can only come from the refused write.
    bool written = true;
    EXPECT_TRUE(Written(WriteFunctionLayer, layer, &written).empty()) << kind;
    EXPECT_FALSE(written) << kind;
  }
}

// The shadow threshold is kept in range with its slope, whatever the file.
TEST(ElementCodecs, MaterialsKeepTheShadowThresholdInRange) {
  ProgramFolderFixture home;
  Texture material;
  const Bytes bytes = Written(WriteMaterial, material);
  // The material ends in a 3-byte tail, and right before it stand two floats, the threshold and
  // its slope, 8 bytes together.
  const std::size_t threshold = bytes.size() - 3 - 8;
  // A NaN fails every ordered comparison, so a plain clamp might let it through; it has to end at
  // the lower bound, 0.01, like the values that are too small.
  struct Case {
    float stored, threshold;
  } cases[] = {{0.95f, 0.9f}, {0.0f, 0.01f}, {0.5f, 0.5f}, {0.9f, 0.9f}, {-3.0f, 0.01f},
               {std::nanf(""), 0.01f}, {0.01f, 0.01f}, {0.3f, 0.3f}};
  for (const Case& c : cases) {
    Bytes damaged = bytes;
    PutFloat(damaged, threshold, c.stored);
    // No case has a slope of 77, so it shows that the stored slope is not used but worked out from
    // the corrected threshold: a stored 0.95 becomes 0.9 and the slope 1 / 0.9.
    PutFloat(damaged, threshold + 4, 77.0f);
    Texture read;
    ASSERT_TRUE(ReadFrom(ReadMaterial, read, damaged)) << c.stored;
    EXPECT_EQ(read.shadowThreshold, c.threshold) << c.stored;
    EXPECT_EQ(read.shadowSlope, 1.0f / c.threshold) << c.stored;
  }
}

TEST(ElementCodecs, MaterialTails) {
  ProgramFolderFixture home;
  Texture material;
  material.colourTransmittedLight = 1;
  const Bytes bytes = Written(WriteMaterial, material);
  // Leaves off the ',', the flag byte and the '.', so each tail is tried on an otherwise whole
  // material.
  const Bytes head = Slice(bytes, 0, bytes.size() - 3);
  // Two tails are accepted: '.' alone, which gives a flag of 0, and ',' with the flag and '.'. One
  // that stops early or ends in another byte fails the whole material.
  struct Case {
    Bytes tail;
    bool reads;
    std::uint8_t transmitted;
  } cases[] = {{{'.'}, true, 0},      {{',', 1, '.'}, true, 1}, {{',', 0, '.'}, true, 0},
               {{',', 1, ','}, false, 0}, {{'x'}, false, 0},     {{0}, false, 0},
               {{',', 1}, false, 0},  {{','}, false, 0}};
  for (const Case& c : cases) {
    Texture read;
    read.SetName("Before");
    std::int32_t consumed = 0;
    const Bytes body = Concat({head, c.tail});
    EXPECT_EQ(ReadFrom(ReadMaterial, read, body, &consumed), c.reads) << int(c.tail[0]) << " " << c.tail.size();
    if (c.reads) {
      EXPECT_EQ(read.colourTransmittedLight, c.transmitted);
      EXPECT_EQ(consumed, static_cast<std::int32_t>(body.size()));
    } else {
      EXPECT_STREQ(read.name, "Before");
    }
  }
}

TEST(ElementCodecs, ACombinedFunctionNeedsItsClosingByte) {
  Fonction3D combined;
  combined.kind = 1;
  combined.subFunction1 = new Fonction3D();
  combined.subFunction2 = new Fonction3D();
  const Bytes bytes = Written(WriteFunction, combined);
  Fonction3D part;
  FiltreNumerique filter;
  // Adds up the layout before the closing byte: the head, two functions, two filters and 35 more
  // bytes. The test gives combined no filters, yet two are stored, with the length of new ones.
  const std::size_t closing = Written(WriteColorMapPair, combined.previewOptions).size() + 12 +
                              2 * Written(WriteFunction, part).size() + 2 * Written(WriteFilter, filter).size() +
                              20 + 12 + 3;
  // Confirms the sum before anything is damaged; with a wrong offset the failures below would
  // prove nothing about the closing byte.
  ASSERT_EQ(bytes[closing], '.');
  Fonction3D read;
  ASSERT_TRUE(ReadFrom(ReadFunction, read, bytes));
  ASSERT_NE(read.subFunction1, nullptr);
  EXPECT_EQ(read.subFunction1->previewRows, 100);
  ASSERT_NE(read.subFilter2, nullptr);
  // The first body lacks the closing byte, so all that follows moves up by one; the second keeps
  // its length but has another byte in that place.
  for (const Bytes& damaged :
       {Concat({Slice(bytes, 0, closing), Slice(bytes, closing + 1, bytes.size())}),
        Concat({Slice(bytes, 0, closing), Bytes{'x'}, Slice(bytes, closing + 1, bytes.size())})}) {
    Fonction3D failed;
    failed.amplitudeNorm = 9;
    EXPECT_FALSE(ReadFrom(ReadFunction, failed, damaged));
    // Both sub-functions come before the closing byte in the body, yet the target must not receive
    // them when the read fails after them.
    EXPECT_EQ(failed.amplitudeNorm, 9);
    EXPECT_EQ(failed.subFunction1, nullptr);
  }
}

TEST(ElementCodecs, PictureLayersWriteTheSameBytesTwice) {
  ProgramFolderFixture home;
  Fonction3D function;
  FNCT layer;
  layer.kind = 1;
  layer.picture.SetName(home.PicturePath().c_str());  // absolute, as a loaded picture holds it
  // A new function already has one layer, so the picture layers land at 1 and 2, and the count
  // read back is 3.
  function.Add(layer);
  function.Add(layer);
  const Bytes first = Written(WriteFunction, function);
  // Writing changes the object: the layer's absolute path becomes the relative one that is stored.
  // The second write starts from that relative name and must still give the same bytes.
  EXPECT_STREQ(function[1].picture.name, kGoldenPicture);
  EXPECT_STREQ(function[2].picture.name, kGoldenPicture);
  EXPECT_EQ(Written(WriteFunction, function), first);

  // Read back, the layers hold the picture in grey, by its absolute path.
  Fonction3D read;
  ASSERT_TRUE(ReadFrom(ReadFunction, read, first));
  ASSERT_EQ(read.Count(), 3);
  EXPECT_NE(read[1].picture.type, kColourImage);
  EXPECT_EQ(read[1].picture.width, 5);
  EXPECT_EQ(read[1].picture.height, 4);
  // Reading made the names absolute again, so this write has to bring them back to the same
  // relative form.
  EXPECT_EQ(Written(WriteFunction, read), first);

  // A path outside the program folder stays absolute.
  TempFolder elsewhere;
  const std::string outside = elsewhere.File("far.bmp");
  ASSERT_TRUE(WritePicture(MakePicture(2, 2, GoldenColour), outside.c_str(), 24, kFormatBmp, false, 90));
  FNCT far = layer;
  far.picture.SetName(outside.c_str());
  Written(WriteFunctionLayer, far);
  EXPECT_EQ(far.picture.name, outside);
  // Case kept: the stored path is the user's own.
  FNCT cased = layer;
  const std::string upper = home.Folder().File("Bitmaps/Golden.BMP");
  cased.picture.SetName(upper.c_str());
  Written(WriteFunctionLayer, cased);
  // Once the folder's part is taken off, only the separator changes, from a slash to a backslash.
  EXPECT_STREQ(cased.picture.name, "Bitmaps\\Golden.BMP");
}

TEST(ElementCodecs, OverrideSavedOptionsKeepsTheDefaults) {
  ProgramFolderFixture home;
  Fonction3D function;
  function.previewOptions.previewObject = 4;
  function.previewOptions.backgroundType = 0;
  Texture material;
  material.previewOptions.previewObject = 2;
  const Bytes functionBytes = Written(WriteFunction, function);
  const Bytes materialBytes = Written(WriteMaterial, material);
  Options functionDefaults, materialDefaults;
  GetDefaultOptions(functionDefaults, materialDefaults);
  // If a default equalled the stored value, the loop below could not tell which of the two the
  // read had taken.
  ASSERT_NE(functionDefaults.previewObject, 4);
  ASSERT_NE(materialDefaults.previewObject, 2);
  EXPECT_EQ(OverrideSavedOptions(), 0);  // off at start
  for (std::uint8_t on : {0, 1}) {
    SetOverrideSavedOptions(on);
    Fonction3D readFunction;
    // 3 differs from the stored 4 and 2, so a read that left the preview options alone would show
    // up in the first pass.
    readFunction.previewOptions.previewObject = 3;
    Texture readMaterial;
    readMaterial.previewOptions.previewObject = 3;
    EXPECT_TRUE(ReadFrom(ReadFunction, readFunction, functionBytes));
    EXPECT_TRUE(ReadFrom(ReadMaterial, readMaterial, materialBytes));
    EXPECT_EQ(readFunction.previewOptions.previewObject, on ? functionDefaults.previewObject : 4) << int(on);
    EXPECT_EQ(readFunction.previewOptions.backgroundType, on ? functionDefaults.backgroundType : 0) << int(on);
    EXPECT_EQ(readMaterial.previewOptions.previewObject, on ? materialDefaults.previewObject : 2) << int(on);
  }
  // Left on, the switch would replace the preview options in the reads of later tests.
  SetOverrideSavedOptions(0);
}

TEST(ElementCodecs, CreatedMaterialsBelongToTheirHolder) {
  ProgramFolderFixture home;
  Texture mix;
  mix.kind = Texture::KindMixed;
  mix.material1 = new Texture();
  // The rows 3 here and 7 below are marks: the parts read back have 100, so these preview rows do
  // not travel in the bytes.
  mix.material1->previewRows = 3;
  mix.material1->transparency.underlyingMaterial = new Texture();
  mix.material1->transparency.underlyingMaterial->previewRows = 7;
  const Bytes bytes = Written(WriteMaterial, mix);  // the second part written new
  Texture read;
  ASSERT_TRUE(ReadFrom(ReadMaterial, read, bytes));
  ASSERT_NE(read.material1, nullptr);
  ASSERT_NE(read.material2, nullptr);
  EXPECT_EQ(read.material1->owner, &read);
  EXPECT_EQ(read.material2->owner, &read);
  EXPECT_EQ(read.material1->previewRows, 100);
  Texture* under = read.material1->transparency.underlyingMaterial;
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->owner, read.material1);
  EXPECT_EQ(under->previewRows, 100);
  // The second part was never set and was written as a new material, which has none under it.
  EXPECT_EQ(read.material2->transparency.underlyingMaterial, nullptr);

  TransparencyParams block;
  Texture holder;
  // A block read by itself cannot know which material it is part of; ownerMaterial tells the
  // reader who is to own the one it creates.
  block.ownerMaterial = &holder;
  const Bytes blockBytes = Written(WriteTransparency, mix.material1->transparency);
  ASSERT_TRUE(ReadFrom(ReadTransparency, block, blockBytes));
  ASSERT_NE(block.underlyingMaterial, nullptr);
  EXPECT_EQ(block.underlyingMaterial->owner, &holder);
  // The holder was declared after the block and is destroyed before it, so the block's pointer is
  // cleared while both still exist.
  block.ownerMaterial = nullptr;
}

// The deleters get nothing but the object to release, so their counts are kept here; a test must
// set both to zero before it counts.
int releasedMaterials = 0, releasedFunctions = 0;
// It has to delete as well as count: once linked, it is what releases the material, and counting
// alone would leak it.
void CountMaterial(Texture* material) {
  ++releasedMaterials;
  delete material;
}
void CountFunction(Fonction3D* function) {
  ++releasedFunctions;
  delete function;
}

// What a read creates is released through the engine link's deleters, as
// the program's own materials and functions are: after a read, the
// temporary's parts; with the target, its copies; after a failed read,
// whatever had been built.
TEST(ElementCodecs, CreatedPartsGoThroughTheDeleters) {
  ProgramFolderFixture home;
  Texture mix;
  mix.kind = Texture::KindMixed;
  mix.material1 = new Texture();
  mix.material1->transparency.underlyingMaterial = new Texture();
  mix.material2 = new Texture();
  mix.colourFunction.kind = 1;
  mix.colourFunction.subFunction1 = new Fonction3D();
  mix.colourFunction.subFunction2 = new Fonction3D();
  const Bytes bytes = Written(WriteMaterial, mix);
  TEnvironment* environment = nullptr;
  // From here on releases are counted. The parts of mix stay out of the counts, since mix lives
  // until after the Connect at the end.
  Connect(environment, nullptr, nullptr, nullptr, nullptr, CountMaterial, CountFunction);
  releasedMaterials = releasedFunctions = 0;
  {
    Texture read;
    ASSERT_TRUE(ReadFrom(ReadMaterial, read, bytes));
    // material1, the one under it and material2 make 3, the two sub-functions 2. This is the
    // temporary's set; the target still holds its own copies.
    EXPECT_EQ(releasedMaterials, 3);
    EXPECT_EQ(releasedFunctions, 2);
  }
  // The end of the target releases the second set: 3 + 3 materials and 2 + 2 functions.
  EXPECT_EQ(releasedMaterials, 6);
  EXPECT_EQ(releasedFunctions, 4);
  releasedMaterials = releasedFunctions = 0;
  {
    Texture failed;
    // With only the last byte missing, the read fails after all five parts have been built, so all
    // five must be released on the way out.
    ASSERT_FALSE(ReadFrom(ReadMaterial, failed, Slice(bytes, 0, bytes.size() - 1)));
  }
  EXPECT_EQ(releasedMaterials, 3);
  EXPECT_EQ(releasedFunctions, 2);
  Connect(environment, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A chain of mixes (or of combined functions) one level past the limit
// neither writes nor reads; at the limit both work.
TEST(ElementCodecs, NestingIsCapped) {
  ProgramFolderFixture home;
  // Hangs the given number of materials below the top one, each as material1 of the one before.
  // The unique_ptr holds only the top; each further link belongs to its parent.
  auto mixChain = [](int links) {
    auto top = std::make_unique<Texture>();
    Texture* at = top.get();
    for (int i = 0; i < links; ++i) {
      at->kind = Texture::KindMixed;
      at->material1 = new Texture();
      at = at->material1;
    }
    return top;
  };
  auto limit = mixChain(16);
  bool ok = false;
  const Bytes chain = Written(WriteMaterial, *limit, &ok);
  EXPECT_TRUE(ok);
  Texture read;
  EXPECT_TRUE(ReadFrom(ReadMaterial, read, chain));
  auto deeper = mixChain(17);
  EXPECT_TRUE(Written(WriteMaterial, *deeper, &ok).empty());
  EXPECT_FALSE(ok);
  // One more level around the chain, built by hand.
  Texture one;
  one.kind = Texture::KindMixed;
  Texture plain;
  const Bytes plainBytes = Written(WriteMaterial, plain);
  const Bytes wrapper = Written(WriteMaterial, one);
  // A mix stores its two parts from offset 77 on, so other bodies can be put in their place. The
  // writer refuses a chain this deep, hence the splice: the wrapper adds one link to the 16 and
  // makes 17.
  const std::size_t head = 77;
  const Bytes crafted = Concat({Slice(wrapper, 0, head), chain, plainBytes,
                                Slice(wrapper, head + 2 * plainBytes.size(), wrapper.size())});
  Texture tooDeep;
  EXPECT_FALSE(ReadFrom(ReadMaterial, tooDeep, crafted));
  // The same splice with two plain parts must read, which shows that the refusal above comes from
  // the depth and not from a wrong offset.
  EXPECT_TRUE(ReadFrom(ReadMaterial, tooDeep, Concat({Slice(wrapper, 0, head), plainBytes, plainBytes,
                                                      Slice(wrapper, head + 2 * plainBytes.size(), wrapper.size())})));

  auto functionChain = [](int links) {
    auto top = std::make_unique<Fonction3D>();
    Fonction3D* at = top.get();
    for (int i = 0; i < links; ++i) {
      at->kind = 1;
      at->subFunction1 = new Fonction3D();
      at = at->subFunction1;
    }
    return top;
  };
  auto functions = functionChain(16);
  const Bytes functionBytes = Written(WriteFunction, *functions, &ok);
  EXPECT_TRUE(ok);
  Fonction3D readFunction;
  EXPECT_TRUE(ReadFrom(ReadFunction, readFunction, functionBytes));
  // The chain is a temporary that lives until the whole expression ends, long enough for the write
  // to use it.
  EXPECT_TRUE(Written(WriteFunction, *functionChain(17), &ok).empty());
  EXPECT_FALSE(ok);
  Fonction3D plainFunction;
  const Bytes plainFunctionBytes = Written(WriteFunction, plainFunction);
  Fonction3D oneFunction;
  oneFunction.kind = 1;
  const Bytes functionWrapper = Written(WriteFunction, oneFunction);
  // The 38 bytes of the colour map pair and 12 more come before the first sub-function, the same
  // head that the closing byte test adds up.
  const std::size_t functionHead = 38 + 12;
  const Bytes tail = Slice(functionWrapper, functionHead + 2 * plainFunctionBytes.size(), functionWrapper.size());
  EXPECT_FALSE(ReadFrom(ReadFunction, readFunction,
                        Concat({Slice(functionWrapper, 0, functionHead), functionBytes, plainFunctionBytes, tail})));
  // The target still holds the 16-link chain read earlier, as the refused read left it alone, so
  // this read must also replace parts that are already there.
  EXPECT_TRUE(ReadFrom(ReadFunction, readFunction,
                       Concat({Slice(functionWrapper, 0, functionHead), plainFunctionBytes, plainFunctionBytes, tail})));
}

TEST(ElementCodecs, TextsStayWithinTheirFields) {
  ProgramFolderFixture home;
  Texture material;
  std::memset(material.name, 'B', sizeof material.name);  // no NUL at all
  Bytes bytes = Written(WriteMaterial, material);
  // The stored name takes 24 bytes, and the last is kept for the NUL, so only 23 letters are
  // written.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 24), std::string(23, 'B').append(1, '\0'));
  std::memset(bytes.data(), 'C', 24);  // a stored name without its NUL
  Texture read;
  ASSERT_TRUE(ReadFrom(ReadMaterial, read, bytes));
  // The last stored letter has to give way to the NUL; otherwise using the name as text would run
  // on past its field.
  EXPECT_EQ(std::string(read.name), std::string(23, 'C'));
}

// A stream that takes fewer bytes than written fails every writer.
TEST(ElementCodecs, WritersReportAShortWrite) {
  ProgramFolderFixture home;
  // On Linux /dev/full fails writes for lack of space, which gives a short write without filling a
  // disk.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // Goes through the whole codec table, so a kind added there is tried here as well.
  for (const auto& [kind, codec] : Codecs()) {
    auto value = codec.make();
    TDataStream stream;
    stream.AttachFile(full);
    EXPECT_FALSE(codec.write(value.get(), stream)) << kind;
  }
  close(full);
}

TEST(ElementCodecs, PictureMaterialsGoThroughTheMissingFileQuestions) {
  ProgramFolderFixture home;
  // A new material is in picture mode with no picture: it round-trips.
  Texture fresh;
  const Bytes none = Written(WriteMaterial, fresh);
  {
    ScriptedAnswerer answers;  // no box may come
    Texture read;
    ASSERT_TRUE(ReadFrom(ReadMaterial, read, none));
    EXPECT_STREQ(read.picture.name, "None");
    EXPECT_EQ(Written(WriteMaterial, read), none);
  }

  Texture photo;
  photo.picture.SetName("Old\\golden.bmp");  // not there; Bitmaps holds one
  const Bytes found = Written(WriteMaterial, photo);
  // The bytes in found are already taken, so the same object can carry the second name.
  photo.picture.SetName("Gone\\missing.bmp");  // nowhere
  const Bytes lost = Written(WriteMaterial, photo);
  // The width tells which picture came of it: 5 is the golden one found in Bitmaps, 1 what is left
  // when the read goes on without it.
  struct Case {
    const char* what;
    const Bytes* body;
    int answer;
    bool reads;
    int width;
  } cases[] = {{"50103 OK", &lost, kIdOk, true, 1},          {"50103 Cancel", &lost, kIdCancel, false, 0},
               {"50200 No", &found, kIdNo, true, 1},         {"50200 Yes", &found, kIdYes, true, 5},
               {"50200 Cancel", &found, kIdCancel, false, 0}};
  for (const Case& c : cases) {
    ScriptedAnswerer answers;
    // One answer is queued and exactly one box must come, whichever way the read ends.
    answers.ExpectBox(c.answer);
    Texture read;
    read.SetName("Before");
    EXPECT_EQ(ReadFrom(ReadMaterial, read, *c.body), c.reads) << c.what;
    ASSERT_EQ(answers.Boxes().size(), 1u) << c.what;
    if (!c.reads) {
      EXPECT_STREQ(read.name, "Before") << c.what;
      continue;
    }
    EXPECT_EQ(read.picture.width, c.width) << c.what;
    // The stored name stays, unless the found file replaced it.
    if (c.answer != kIdYes) {
      EXPECT_EQ(Written(WriteMaterial, read), *c.body) << c.what;
    }
  }

  // A function layer's picture fails the function the same way.
  Fonction3D function;
  FNCT layer;
  layer.kind = 1;
  layer.picture.SetName("Gone\\missing.bmp");
  function.Add(layer);
  const Bytes layered = Written(WriteFunction, function);
  ScriptedAnswerer answers;
  answers.ExpectBox(kIdCancel);
  Fonction3D read;
  EXPECT_FALSE(ReadFrom(ReadFunction, read, layered));
  // The body holds two layers, the new function's own and the picture's; the target must keep just
  // the one it started with.
  EXPECT_EQ(read.Count(), 1);
}

}  // namespace
