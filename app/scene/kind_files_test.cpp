// The element kinds' files: header and preview around the bodies, the
// version rules, reads that fail change nothing, files by path.
#include "app/scene/kind_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/platform/ui_context.h"
#include "app/scene/file_header.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scene/species_file.h"
#include "app/scene/testdata/scene_fixture.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light_directional.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/kind_files_fixture.h"
#include "app/scene/testdata/legacy_bodies12_fixture.h"
#include "app/scene/legacy_preview12.h"
#include "app/scene/preview_picture.h"
#include "engine/foundation/image.h"
#include "engine/foundation/dib24.h"

namespace {

using namespace element_test;
using namespace kind_test;

// One kind of file over type-erased values, with the golden body kind that
// gives it a value far from the defaults.
struct KindFile {
  // bodyKind is the key into Codecs() and the golden cases. tag is the kind's text in the header,
  // and the path tests also use it as the file extension.
  std::string tag, bodyKind;
  // The void pointer must point at the value type that bodyKind's codec makes. The lambdas cast it
  // without a check, so a wrong pairing of tag and bodyKind is undefined behaviour, not a failed
  // test.
  std::function<bool(void*, TDataStream&, std::string*, const std::string*)> write;
  std::function<bool(void*, TDataStream&, std::string*, std::string*)> read;
  std::function<bool(void*, void*)> same;
};

// The order flt, clr, fnc, mat has no meaning for the tests, which pick special cases by tag. A
// kind added here joins every loop over this table, so it also needs a codec and golden bodies.
std::vector<KindFile> AllKinds() {
  // Static, so that the function writer's lambda can use it without a capture and it still exists
  // after this call returns. The walk test builds the same 40 x 30 picture again to compare with.
  static const TDib24 functionPicture = BlockPicture(40, 30, 1);
  return {
      {"flt", "filter",
       [](void* v, TDataStream& s, std::string* d, const std::string* n) {
         return WriteFilterFile(*static_cast<FiltreNumerique*>(v), s, d, n);
       },
       [](void* v, TDataStream& s, std::string* d, std::string* n) {
         return ReadFilterFile(*static_cast<FiltreNumerique*>(v), s, d, n);
       },
       [](void* a, void* b) { return *static_cast<FiltreNumerique*>(a) == *static_cast<FiltreNumerique*>(b); }},
      {"clr", "colour_map",
       [](void* v, TDataStream& s, std::string* d, const std::string* n) {
         return WriteColorMapFile(*static_cast<TableDeCouleurs*>(v), s, d, n);
       },
       [](void* v, TDataStream& s, std::string* d, std::string* n) {
         return ReadColorMapFile(*static_cast<TableDeCouleurs*>(v), s, d, n);
       },
       [](void* a, void* b) { return *static_cast<TableDeCouleurs*>(a) == *static_cast<TableDeCouleurs*>(b); }},
      {"fnc", "function",
       [](void* v, TDataStream& s, std::string* d, const std::string* n) {
         return WriteFunctionFile(*static_cast<Fonction3D*>(v), s, functionPicture, d, n);
       },
       [](void* v, TDataStream& s, std::string* d, std::string* n) {
         // The null picture makes the reader drop the stored preview, so tests through this table
         // see a function's value and texts but not its picture.
         return ReadFunctionFile(*static_cast<Fonction3D*>(v), s, nullptr, d, n);
       },
       [](void* a, void* b) { return *static_cast<Fonction3D*>(a) == *static_cast<Fonction3D*>(b); }},
      {"mat", "material",
       [](void* v, TDataStream& s, std::string* d, const std::string*) {
         // The name argument is ignored because a material file takes its header name from the
         // material. Tests that expect a given name must first copy it into the material.
         return WriteMaterialFile(*static_cast<Texture*>(v), s, d);
       },
       [](void* v, TDataStream& s, std::string* d, std::string* n) {
         return ReadMaterialFile(*static_cast<Texture*>(v), s, d, n);
       },
       [](void* a, void* b) { return *static_cast<Texture*>(a) == *static_cast<Texture*>(b); }},
  };
}

// A value of the kind read from the script's golden bodies: the last case
// of the kind, which the script builds furthest from the defaults.
std::shared_ptr<void> GoldenValue(const std::vector<GoldenCase>& golden, const std::string& kind) {
  // at() throws for a kind without a codec, so a misspelt bodyKind ends the test instead of giving
  // an empty value.
  const KindCodec& codec = Codecs().at(kind);
  std::shared_ptr<void> value = codec.make();
  // The loop below overwrites this at each match, so the last case of the kind wins. The pointer
  // leads into golden, which the caller must keep alive.
  const GoldenCase* last = nullptr;
  for (const GoldenCase& c : golden)
    if (c.kind == kind) last = &c;
  // A function that returns a value cannot use ASSERT, so the failure is only recorded here and
  // the check below keeps a null pointer from being followed. The caller then gets the value as
  // make() built it.
  EXPECT_NE(last, nullptr) << kind;
  if (last) {
    EXPECT_TRUE(codec.Read(value.get(), last->bytes)) << last->name;
  }
  return value;
}

// description is taken by value because the writers want a pointer to a string they may change.
// The copy lets callers pass a literal.
Bytes FileBytes(const KindFile& kind, void* value, std::string description, const std::string& name) {
  return Written([&](void* v, TDataStream& s) { return kind.write(v, s, &description, &name); }, value);
}

// Both text pointers go to the reader as they are, so a test can pass null to check that the texts
// may be left out.
bool ReadBytes(const KindFile& kind, void* value, const Bytes& bytes, std::string* description, std::string* name) {
  return ReadFrom([&](void* v, TDataStream& s) { return kind.read(v, s, description, name); }, value, bytes);
}

// What a header writes for kind at version, alone.
Bytes HeaderBytes(const char* kind, int version, const std::string& name) {
  // FileBytes callers that cut a file at the length of this header must use the same description,
  // "d", or the cut falls at the wrong byte.
  std::string description = "d";
  TDataStream stream;
  stream.CreateMemory();
  // A result of 0 or more counts as success here, unlike the bool of the kind writers.
  EXPECT_GE(WriteFileHeader(stream, kind, &description, &name, version), 0);
  // The position after the last write is the header's length. It is read before TakeBlock takes
  // the memory away from the stream, and it limits the copy below to the bytes written.
  const std::int32_t length = stream.GetPosition();
  auto block = stream.TakeBlock();
  // The lock must last until the bytes are copied. The return statement builds its vector before
  // the locals are destroyed, so the pointer is still good at that moment.
  BlockLock lock(*block);
  const auto* bytes = static_cast<const std::uint8_t*>(lock.Bytes());
  return Bytes(bytes, bytes + length);
}

// std::search gives the end when nothing matches. The bytes are compared raw, so zero bytes in the
// file do not end the search as they would with C string functions.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class KindFiles : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: golden needs scratch for its work, so
  // scratch must stay above it. home comes first and is destroyed last, so it surrounds both.
  ProgramFolderFixture home;
  TempFolder scratch;
  std::vector<GoldenCase> golden = GoldenBodies(scratch);
};

// Writes a golden value with its texts, checks the shape of the bytes, then reads them into a new
// value and compares. The second read shows that leaving out the texts does not disturb the
// reading of the body.
TEST_F(KindFiles, RoundTripKeepsValueDescriptionAndName) {
  for (const KindFile& kind : AllKinds()) {
    SCOPED_TRACE(kind.tag);
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    // WriteMaterialFile has no name parameter, so the expected name has to be in the material
    // itself before the file is written.
    if (kind.tag == "mat") std::strcpy(static_cast<Texture*>(value.get())->name, "Granite");
    const std::string name = kind.tag == "mat" ? "Granite" : "Curve 7";
    const Bytes bytes = FileBytes(kind, value.get(), "Made for the test", name);
    // The header leads with the kind's tag and the 2.0 version text, then
    // the preview (where there is one) and exactly the body's bytes.
    EXPECT_TRUE(Contains(bytes, " Version 2.0  ")) << "version text";
    EXPECT_TRUE(Contains(bytes, kind.tag)) << "kind tag";
    // The codec writes the body alone. The same bytes must form the tail of the file, which shows
    // that the header and preview are put in front and nothing follows the body.
    const Bytes body = Codecs().at(kind.bodyKind).Write(value.get());
    // This must hold before the next line: with a file shorter than its body, stepping back from
    // the end would leave the vector.
    ASSERT_GE(bytes.size(), body.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), bytes.end() - static_cast<std::ptrdiff_t>(body.size())));

    // A new value from the codec, so that its equality with the written one has to come from the
    // file.
    std::shared_ptr<void> back = Codecs().at(kind.bodyKind).make();
    std::string description, readName;
    ASSERT_TRUE(ReadBytes(kind, back.get(), bytes, &description, &readName));
    EXPECT_TRUE(kind.same(value.get(), back.get()));
    EXPECT_EQ(description, "Made for the test");
    EXPECT_EQ(readName, name);
    // Null texts are read and dropped.
    std::shared_ptr<void> again = Codecs().at(kind.bodyKind).make();
    EXPECT_TRUE(ReadBytes(kind, again.get(), bytes, nullptr, nullptr));
  }
}

// Cuts the file at each length from 0 up to one byte short of the whole. Cuts inside the body
// matter most: by then the header's texts have been read, so a reader has to hold them back until
// the body is complete.
TEST_F(KindFiles, EveryTruncatedPrefixFailsAndChangesNothing) {
  for (const KindFile& kind : AllKinds()) {
    SCOPED_TRACE(kind.tag);
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    const Bytes bytes = FileBytes(kind, value.get(), "Kept?", "No");
    const KindCodec& codec = Codecs().at(kind.bodyKind);
    // This value is compared with but not read into, so it shows what a target looked like before
    // its failed read.
    std::shared_ptr<void> untouched = codec.make();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      // A new target for each length, so a change made by one failed read cannot hide in the next.
      std::shared_ptr<void> target = codec.make();
      std::string description = "before", name = "before";
      // ASSERT stops at the first bad length and prints it. With EXPECT one fault could give a
      // message for thousands of prefixes.
      ASSERT_FALSE(ReadBytes(kind, target.get(), Bytes(bytes.begin(), bytes.begin() + length), &description, &name))
          << length;
      ASSERT_TRUE(kind.same(target.get(), untouched.get())) << length;
      ASSERT_EQ(description, "before");
      ASSERT_EQ(name, "before");
    }
  }
}

// Takes a good file apart, puts other headers in front of its preview and body, and checks which
// combinations read. Since the rest of the bytes stays the same, the header alone decides the
// result.
TEST_F(KindFiles, HeadersOfAnotherKindOrVersionAreRefused) {
  for (const KindFile& kind : AllKinds()) {
    SCOPED_TRACE(kind.tag);
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    // The material's name is what its header stores. It must be "n", as in HeaderBytes below, or
    // the measured header size would not fit this file.
    if (kind.tag == "mat") std::strcpy(static_cast<Texture*>(value.get())->name, "n");
    const Bytes file = FileBytes(kind, value.get(), "d", "n");
    // The header's length depends on its texts, so it is measured by writing the same one alone:
    // this tag, version 20, description "d" and name "n".
    const std::size_t headerSize = HeaderBytes(kind.tag.c_str(), 20, "n").size();
    const Bytes rest(file.begin() + static_cast<std::ptrdiff_t>(headerSize), file.end());
    struct Case {
      const char* tag;
      int version;
      bool reads;
    };
    // The first row rebuilds the original file and shows that the splice itself is sound. The
    // fourth takes a tag other than the kind's own, clr for filters and flt for the rest. The last
    // joins an accepted version to a tag that none of these readers take.
    const Case cases[] = {{kind.tag.c_str(), 20, true},
                          {kind.tag.c_str(), 25, true},
                          {kind.tag.c_str(), 12, false},  // a current body under a 1.2 header
                          {kind.tag == "flt" ? "clr" : "flt", 20, false},
                          {"psg", 25, false}};
    for (const Case& c : cases) {
      Bytes bytes = HeaderBytes(c.tag, c.version, "n");
      bytes.insert(bytes.end(), rest.begin(), rest.end());
      std::shared_ptr<void> target = Codecs().at(kind.bodyKind).make();
      std::shared_ptr<void> untouched = Codecs().at(kind.bodyKind).make();
      // Starts with a text that no header here holds, so a refused read that still stored the name
      // would show.
      std::string name = "before";
      EXPECT_EQ(ReadBytes(kind, target.get(), bytes, nullptr, &name), c.reads) << c.tag << " " << c.version;
      if (!c.reads) {
        EXPECT_TRUE(kind.same(target.get(), untouched.get()));
        EXPECT_EQ(name, "before");
      }
    }
  }
}

// Covers what the table of kinds leaves out for functions: the stored picture read back, the
// preview rows after a read, and a picture that cannot be written.
TEST_F(KindFiles, FunctionFilesCarryTheCallersPictureAndAskForANewPreview) {
  Fonction3D function;
  const TDib24 picture = BlockPicture(60, 40, 3);
  std::string description = "f";
  const Bytes bytes = Written(
      [&](Fonction3D& f, TDataStream& s) { return WriteFunctionFile(f, s, picture, &description, nullptr); }, function);
  Fonction3D back;
  // Set to 0 so that the 100 expected below must come from the read and not from the constructor.
  back.previewRows = 0;
  // Starts at 1 x 1, so the reader has to give it the stored size of 60 x 40 as well as the
  // pixels.
  TDib24 into(1, 1);
  ASSERT_TRUE(ReadFrom([&](Fonction3D& f, TDataStream& s) { return ReadFunctionFile(f, s, &into, nullptr, nullptr); },
                       back, bytes));
  EXPECT_EQ(back.previewRows, 100);
  EXPECT_TRUE(SamePixels(into, picture));

  // A picture without pixels cannot be stored.
  const TDib24 empty(0, 0);
  // Starts as true, so the false expected below also proves that the writer ran. The lambda's
  // return both stores the result here and passes it to Written, whose bytes are not needed.
  bool ok = true;
  Written([&](Fonction3D& f, TDataStream& s) { return ok = WriteFunctionFile(f, s, empty, nullptr, nullptr); },
          function);
  EXPECT_FALSE(ok);
}

// The preview stands before the body in the file, so a reader has it in hand before it knows
// whether the body is good. The test checks that it reaches the material after the body, not
// before.
TEST_F(KindFiles, MaterialFilesGiveTheirPreviewOnSuccessOnly) {
  std::shared_ptr<void> golden_value = GoldenValue(golden, "material");
  Texture& material = *static_cast<Texture*>(golden_value.get());
  // Block sizes 5 here and 2 in before make two different pictures of the same dimensions, so a
  // swapped or leaked preview cannot go unnoticed.
  material.preview = BlockPicture(Texture::kPreviewSize, Texture::kPreviewSize, 5);
  const Bytes bytes = Written([](Texture& m, TDataStream& s) { return WriteMaterialFile(m, s, nullptr); }, material);

  const TDib24 before = BlockPicture(Texture::kPreviewSize, Texture::kPreviewSize, 2);
  // The body's last byte missing: the preview read, the body not.
  Texture failed;
  failed.preview = before;
  // One byte less leaves the header and the preview whole and breaks the body at its very end, the
  // latest point at which the read can still fail.
  EXPECT_FALSE(ReadFrom([](Texture& m, TDataStream& s) { return ReadMaterialFile(m, s, nullptr, nullptr); }, failed,
                        Bytes(bytes.begin(), bytes.end() - 1)));
  EXPECT_TRUE(SamePixels(failed.preview, before));

  Texture read;
  read.preview = before;
  std::string name;
  ASSERT_TRUE(
      ReadFrom([&](Texture& m, TDataStream& s) { return ReadMaterialFile(m, s, nullptr, &name); }, read, bytes));
  EXPECT_TRUE(SamePixels(read.preview, material.preview));
  EXPECT_EQ(name, std::string(material.name));
}

TEST_F(KindFiles, EveryWriteCounts) {
  // On Linux /dev/full can be opened for writing but refuses writes as if the disk were full. That
  // gives a real failing file without filling one.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const KindFile& kind : AllKinds()) {
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    TDataStream stream;
    // The same descriptor serves each kind in turn and is closed once, after the loop.
    stream.AttachFile(full);
    std::string description = "d";
    const std::string name = "n";
    EXPECT_FALSE(kind.write(value.get(), stream, &description, &name)) << kind.tag;
  }
  close(full);
}

// Counts the wait cursor's turns: on for the work, off again after.
class CursorCounter : public UiContext {
 public:
  // Message boxes are answered at once and no progress view is given, so that a reader or writer
  // cannot wait for a user during the test.
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox&) override { return nullptr; }
  // The conditional chooses one of the two counters itself, not a copy of it, so the increment
  // lands in the member.
  void ShowWaitCursor(bool wait) override { (wait ? on : off)++; }
  int on = 0, off = 0;
};

// Makes three calls per kind, one write, one good read and one failing read, and expects three
// turns on and three off. A path that returns early without restoring the cursor would leave off
// at 2.
TEST_F(KindFiles, WaitCursorAroundEveryReadAndWrite) {
  for (const KindFile& kind : AllKinds()) {
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    CursorCounter counter;
    // The counter is a local object, so the previous context must be put back before this turn of
    // the loop ends. Otherwise the installed pointer would lead to a destroyed object.
    UiContext* previous = InstallUiContext(&counter);
    const Bytes bytes = FileBytes(kind, value.get(), "d", "n");
    ReadBytes(kind, value.get(), bytes, nullptr, nullptr);
    // Three bytes are too few for the header, so this read ends early and has to turn the cursor
    // off on its failure path.
    ReadBytes(kind, value.get(), Bytes(bytes.begin(), bytes.begin() + 3), nullptr, nullptr);
    InstallUiContext(previous);
    EXPECT_EQ(counter.on, 3) << kind.tag;
    EXPECT_EQ(counter.off, 3) << kind.tag;
  }
}

// Saves under one spelling and opens under another, for example Saved.flt and SAVED.FLT. On a file
// system that tells cases apart, the second name matches only if the reader looks for it without
// regard to case.
TEST_F(KindFiles, FilesByPathOpenWhateverTheCase) {
  for (const KindFile& kind : AllKinds()) {
    SCOPED_TRACE(kind.tag);
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    const std::string path = scratch.File("Saved." + kind.tag);
    std::string description = "by path";
    const std::string name = "n";
    ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return kind.write(value.get(), s, &description, &name); }),
              SaveResult::kSaved);
    std::string upper = kind.tag;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::shared_ptr<void> back = Codecs().at(kind.bodyKind).make();
    std::string readDescription;
    ASSERT_TRUE(ReadKindFile(scratch.File("SAVED." + upper),
                             [&](TDataStream& s) { return kind.read(back.get(), s, &readDescription, nullptr); }));
    EXPECT_TRUE(kind.same(value.get(), back.get()));
    EXPECT_EQ(readDescription, "by path");
    // The callback would report success, so a false result can come only from the path that does
    // not exist.
    EXPECT_FALSE(ReadKindFile(scratch.File("missing." + kind.tag), [](TDataStream&) { return true; }));
  }
}

// Every kind through the path-level API: saved through the save helper,
// opened through ResolvePathCase under another case of its name (the
// object file's reader opens the path itself); what comes back writes the
// saved bytes again, texts included.
TEST_F(KindFiles, AllEightKindsSaveAndOpenByPath) {
  using Write = std::function<bool(TDataStream&, std::string* description, const std::string* name)>;
  // Unlike KindFile this holds no value pointer: the closures carry their own values, so kinds
  // with quite different types and arguments fit in one table.
  struct PathKind {
    std::string tag;
    Write write;
    // Opens the path and writes what it read into the stream.
    std::function<bool(const std::string& path, TDataStream& again)> reopen;
  };
  const auto kinds = AllKinds();
  // Turns a KindFile into a PathKind. The closures capture by copy, which copies the KindFile
  // behind the reference and shares the value, so they stay good after this lambda returns.
  auto elementKind = [&](const KindFile& kind) {
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    if (kind.tag == "mat") std::strcpy(static_cast<Texture*>(value.get())->name, "n");
    const std::string bodyKind = kind.bodyKind;
    return PathKind{kind.tag,
                    [=](TDataStream& s, std::string* d, const std::string* n) { return kind.write(value.get(), s, d, n); },
                    [=](const std::string& path, TDataStream& again) {
                      std::shared_ptr<void> back = Codecs().at(bodyKind).make();
                      std::string d, n;
                      // The second write runs only after a good read and passes on the texts just
                      // read. A lost description or name would therefore show up as different
                      // bytes.
                      return ReadKindFile(path, [&](TDataStream& s) { return kind.read(back.get(), s, &d, &n); }) &&
                             kind.write(back.get(), again, &d, &n);
                    }};
  };
  std::vector<PathKind> table;
  for (const KindFile& kind : kinds) table.push_back(elementKind(kind));

  // The readers called for scenes, atmospheres and species are not asked for the picture here, so
  // both writes use this one. Otherwise the previews would differ and the byte comparison would
  // fail.
  const TDib24 picture = BlockPicture(64, 48, 5);
  // std::function needs closures that can be copied. Holding the scene through a shared pointer
  // lets the copies share it, and it lives as long as the table does.
  auto scene = std::make_shared<TPaysage>();
  scene_test::FillScene(*scene);
  table.push_back({"kor", [=](TDataStream& s, std::string* d, const std::string* n) {
                     return WriteSceneFile(*scene, picture, s, d, n);
                   },
                   [=](const std::string& path, TDataStream& again) {
                     TPaysage back;
                     std::string d, n;
                     return ReadKindFile(path, [&](TDataStream& s) { return ReadSceneFile(back, s, &d, &n); }) &&
                            WriteSceneFile(back, picture, again, &d, &n);
                   }});

  auto source = std::make_shared<TPaysage>();
  auto* stone = new Texture();
  std::strcpy(stone->name, "Stone");
  source->materials->Add(stone);
  auto ball = std::make_shared<Sph>(0);
  // An object file is written without a name argument, so the object is given the name that the
  // loop below passes to the other kinds.
  ball->SetName("n");
  table.push_back({"vob", [=](TDataStream& s, std::string* d, const std::string*) {
                     return WriteObjectFile(*source, *ball, s, d);
                   },
                   [=](const std::string& path, TDataStream& again) {
                     TPaysage into;
                     std::unique_ptr<BasicObject> back;
                     std::string d;
                     // The second write takes into as its scene, the one the object was read into,
                     // because the first scene's materials do not belong to it. back is followed
                     // only after the read has succeeded.
                     return ReadObjectFile(into, back, path, &d, nullptr) && WriteObjectFile(into, *back, again, &d);
                   }});

  auto sky = std::make_shared<TPaysage>();
  auto* cloud = new CloudLayer();
  cloud->altitude = 1500;
  cloud->material = new Texture();
  sky->cloudLayers->Add(cloud);
  sky->AltitudeFogFalloff = -0.5f;
  auto sun = std::make_shared<TDirectionLight>();
  sun->pointsAtCamera = EngineEnvironment().pointsAtCamera;
  table.push_back({"atm", [=](TDataStream& s, std::string* d, const std::string* n) {
                     return WriteAtmosphereFile(*sky, sun.get(), s, picture, d, n);
                   },
                   [=](const std::string& path, TDataStream& again) {
                     TPaysage back;
                     std::unique_ptr<BasicObject> inserted;
                     std::string d, n;
                     // The reader hands over a raw pointer to the light it made. The callback
                     // keeps it in inserted, which deletes it at the end, and returns true to say
                     // that the light was taken.
                     const SunInserter keep = [&](BasicObject* o) {
                       inserted.reset(o);
                       return true;
                     };
                     // The check of inserted covers a reader that succeeds without calling the
                     // callback. The writer's argument would then be null.
                     return ReadKindFile(path, [&](TDataStream& s) { return ReadAtmosphereFile(back, keep, s, &d, &n); }) &&
                            inserted && WriteAtmosphereFile(back, inserted.get(), again, picture, &d, &n);
                   }});

  // Captured by value below, so the closure has its own copy and needs no shared pointer.
  Species species;
  species.speciesNumber = 3;
  species.materials.push_back({"Textures\\bark.mat", {0.25f, 0.75f, 0}});
  species.turtleState[7] = 9;
  table.push_back({"veg", [=](TDataStream& s, std::string* d, const std::string* n) {
                     return WriteSpeciesFile(species, s, picture, d, n);
                   },
                   [=](const std::string& path, TDataStream& again) {
                     Species back;
                     std::string d, n;
                     return ReadKindFile(path, [&](TDataStream& s) { return ReadSpeciesFile(back, s, &d, &n); }) &&
                            WriteSpeciesFile(back, again, picture, &d, &n);
                   }});

  // Four kinds from AllKinds and the four added above. The check stops a kind from dropping out of
  // the loop unnoticed.
  ASSERT_EQ(table.size(), 8u);
  for (const PathKind& kind : table) {
    SCOPED_TRACE(kind.tag);
    const std::string path = scratch.File("Saved." + kind.tag);
    std::string description = "by path";
    const std::string name = "n";
    ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return kind.write(s, &description, &name); }), SaveResult::kSaved);
    const Bytes saved = ReadFileBytes(path);
    // An empty file would make the comparison below prove nothing.
    ASSERT_FALSE(saved.empty());
    std::string upper = kind.tag;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    bool reopened = false;
    // Not const, since Written passes its value to the callback as a plain reference. Here that
    // value is the path, and the callback's result arrives in reopened.
    std::string otherCase = scratch.File("SAVED." + upper);
    const Bytes again =
        Written([&](std::string& p, TDataStream& s) { return kind.reopen(p, s); }, otherCase, &reopened);
    ASSERT_TRUE(reopened);
    // Equal bytes cover the value, both texts and the preview at once, without needing an equality
    // operator for each type.
    EXPECT_EQ(again, saved);
    // Has neither memory nor a file behind it. That is enough, because a failed open ends reopen
    // before its write.
    TDataStream unused;
    EXPECT_FALSE(kind.reopen(scratch.File("missing." + kind.tag), unused));
  }
}

}  // namespace

namespace {

// The walker reads our files from the format's tables: the header's texts,
// the preview's size and GIF, and a body that ends with the file.
TEST_F(KindFiles, TheIndependentWalkFindsHeaderPreviewAndBody) {
  // Must be built with the same arguments as the picture inside AllKinds, which cannot be reached
  // from here.
  const TDib24 functionPicture = BlockPicture(40, 30, 1);
  for (const KindFile& kind : AllKinds()) {
    SCOPED_TRACE(kind.tag);
    std::shared_ptr<void> value = GoldenValue(golden, kind.bodyKind);
    if (kind.tag == "mat") {
      Texture& material = *static_cast<Texture*>(value.get());
      // Sets the name and preview in the material because its writer takes both from there.
      // FileBytes passes "Slate" too, so one expected name fits the four kinds.
      std::strcpy(material.name, "Slate");
      material.preview = BlockPicture(Texture::kPreviewSize, Texture::kPreviewSize, 4);
    }
    const Bytes bytes = FileBytes(kind, value.get(), "walked", "Slate");
    const auto fields = WalkWithScript(scratch, bytes);
    // The walk gives no fields when it fails. This check must come before they are used.
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("kind"), kind.tag);
    EXPECT_EQ(fields->at("version"), "20");
    EXPECT_EQ(fields->at("description"), "walked");
    EXPECT_EQ(fields->at("name"), "Slate");
    if (kind.tag == "fnc") {
      EXPECT_EQ(fields->at("preview"), "40x30");
      EXPECT_TRUE(PillowSeesUpsideDown(scratch, functionPicture));
    } else if (kind.tag == "mat") {
      EXPECT_EQ(fields->at("preview"), "100x100");
      EXPECT_TRUE(PillowSeesUpsideDown(scratch, static_cast<Texture*>(value.get())->preview));
    } else {
      // Filters and colour maps have no preview, so the field must be missing altogether, not
      // empty.
      EXPECT_EQ(fields->count("preview"), 0u);
    }
  }
}

// A 1.2 file: its header, for functions and materials a bare GIF of
// 100 x 100, then the 1.2 body. Each kind reads as its body alone converts,
// and its preview is the GIF's picture.
TEST_F(KindFiles, Version12FilesConvertTheirBodies) {
  // Draws blocks of 10 x 10 pixels in eight colours, where each bit of corner sets one channel
  // high or low. At x 35, y 20 the corner is 3 + 2 = 5, bits 1 and 4, which gives 252, 2, 252.
  const Image picture = MakePicture(Texture::kPreviewSize, Texture::kPreviewSize, [](int x, int y) {
    const int corner = (x / 10 + y / 10) % 8;
    return Bgr{static_cast<std::uint8_t>(corner & 1 ? 252 : 4), static_cast<std::uint8_t>(corner & 2 ? 254 : 2),
               static_cast<std::uint8_t>(corner & 4 ? 252 : 4)};
  });
  // The current preview form is the 1.2 one behind its two sizes.
  Bytes gif = Written([](const Image& p, TDataStream& st) { return WritePreviewPicture(p, st); }, picture);
  // The first eight bytes hold the two sizes. What is left is the bare GIF that a 1.2 file stores.
  gif.erase(gif.begin(), gif.begin() + 8);
  // The expected picture is what the 1.2 preview reader makes of this GIF, not the drawn one, so
  // the test does not depend on the GIF keeping each colour exactly.
  TDib24 expected(Texture::kPreviewSize, Texture::kPreviewSize);
  ASSERT_TRUE(ReadFrom([](TDib24& p, TDataStream& st) { return ReadPreviewPicture12(p, st); }, expected, gif));

  const std::map<std::string, std::string> tags = {
      {"filter", "flt"}, {"colour_map", "clr"}, {"function", "fnc"}, {"material", "mat"}};
  // Counts the cases read for each tag. The loop at the end looks up each tag, and one that had no
  // case gives 0 and fails, so a missing kind cannot pass by being skipped.
  std::map<std::string, int> read;
  const std::vector<KindFile> kinds = AllKinds();
  TempFolder work;
  for (const legacy_test::LegacyCase& c : legacy_test::LegacyBodies(work)) {
    // The script also makes bodies that are parts of others, such as transparency blocks. They
    // have no file of their own and are not in tags.
    if (!c.good || !tags.count(c.kind)) continue;
    SCOPED_TRACE(c.name);
    const std::string& tag = tags.at(c.kind);
    const KindFile* kind = nullptr;
    for (const KindFile& k : kinds)
      if (k.tag == tag) kind = &k;
    ASSERT_NE(kind, nullptr);
    // The parts follow in the order the reader expects: the 1.2 header, the GIF for functions and
    // materials, then the body.
    Bytes file = HeaderBytes(tag.c_str(), 12, "");
    if (tag == "fnc" || tag == "mat") file.insert(file.end(), gif.begin(), gif.end());
    file.insert(file.end(), c.legacy.begin(), c.legacy.end());

    const KindCodec& codec = Codecs().at(c.kind);
    // alone gets the bare body through the 1.2 body reader and whole gets the complete file.
    // Written in the current form, both must give the same bytes.
    std::shared_ptr<void> alone = codec.make(), whole = codec.make();
    ASSERT_TRUE(legacy_test::Read12(c.kind, alone.get(), c.legacy));
    // name holds a text beforehand, so the empty one expected below shows that a good read clears
    // it and does not just leave it alone.
    std::string description, name = "before";
    ASSERT_TRUE(ReadBytes(*kind, whole.get(), file, &description, &name));
    EXPECT_EQ(description, "d");
    EXPECT_EQ(name, "");  // a 1.2 header holds no name
    EXPECT_EQ(codec.Write(whole.get()), codec.Write(alone.get()));
    if (tag == "mat") {
      // Checked for materials only, because the table's function reader passes no picture and so
      // drops the preview.
      EXPECT_TRUE(SamePixels(static_cast<Texture*>(whole.get())->preview, expected));
    }
    ++read[tag];

    // Without its preview a function or material file fails, changing nothing.
    if (tag == "fnc" || tag == "mat") {
      // The body now stands where the GIF should start, so the read has to fail at the preview.
      Bytes bare = HeaderBytes(tag.c_str(), 12, "");
      bare.insert(bare.end(), c.legacy.begin(), c.legacy.end());
      std::shared_ptr<void> target = codec.make(), untouched = codec.make();
      EXPECT_FALSE(ReadBytes(*kind, target.get(), bare, nullptr, nullptr));
      EXPECT_TRUE(kind->same(target.get(), untouched.get()));
    }
  }
  for (const auto& [kindName, tag] : tags) EXPECT_GT(read[tag], 0) << tag;
}

}  // namespace
