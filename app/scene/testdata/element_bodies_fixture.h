#pragma once
// For the tests of the element codecs and of the bodies built from them: a
// program folder with a picture the golden bodies name, memory streams in
// and out, the codecs by kind name, and the independent parser of the
// stored form (element_bodies.py beside this file).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/load_picture.h"
#include "app/render/picture_writer.h"
#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/scene/filter_codec.h"
#include "app/scene/function_codec.h"
#include "app/scene/material_codec.h"
#include "app/scene/turbulence_codec.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/turbulence.h"
#include "engine/materials/fnct.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/material_params.h"
#include "engine/materials/texture.h"
#include "app/test_support/test_paths.h"

namespace element_test {

using Bytes = std::vector<std::uint8_t>;

inline const std::string kScript = SourcePath("app/scene/testdata/element_bodies.py");
inline const char* kGoldenPicture = "Bitmaps\\golden.bmp";

inline Bgr GoldenColour(int x, int y) {
  return {static_cast<std::uint8_t>(20 * x), static_cast<std::uint8_t>(30 * y), static_cast<std::uint8_t>(90 + x * y)};
}

// The engine's base folder and KOR2_HOME point at a fresh folder holding
// Bitmaps/golden.bmp (5 x 4) for the test's lifetime.
class ProgramFolderFixture {
 public:
  ProgramFolderFixture() : oldBase_(GetCheminInEngine()) {
    if (const char* old = std::getenv("KOR2_HOME")) oldHome_ = old;
    setenv("KOR2_HOME", folder_.Path().c_str(), 1);
    SetCheminInEngine(folder_.Path());
    mkdir(folder_.File("Bitmaps").c_str(), 0755);
    SetLastBrowserItemFile("");
    EXPECT_TRUE(WritePicture(MakePicture(5, 4, GoldenColour), PicturePath().c_str(), 24, kFormatBmp, false, 90));
  }
  ~ProgramFolderFixture() {
    SetCheminInEngine(oldBase_);
    if (oldHome_)
      setenv("KOR2_HOME", oldHome_->c_str(), 1);
    else
      unsetenv("KOR2_HOME");
  }
  ProgramFolderFixture(const ProgramFolderFixture&) = delete;
  ProgramFolderFixture& operator=(const ProgramFolderFixture&) = delete;

  const TempFolder& Folder() const { return folder_; }
  std::string PicturePath() const { return folder_.File("Bitmaps/golden.bmp"); }

 private:
  TempFolder folder_;
  std::string oldBase_;
  std::optional<std::string> oldHome_;
};

// The bytes a writer puts into a new memory stream; ok tells its answer.
template <class T, class Writer>
Bytes Written(Writer write, T& value, bool* ok = nullptr) {
  TDataStream stream;
  stream.CreateMemory();
  const bool answer = write(value, stream);
  if (ok) *ok = answer;
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  Bytes bytes(static_cast<std::size_t>(length));
  if (block && length > 0) {
    BlockLock lock(*block);
    std::memcpy(bytes.data(), lock.Bytes(), bytes.size());
  }
  return bytes;
}

// Reads value from a block holding exactly bytes; *consumed, when given,
// gets how many the reader took.
template <class T, class Reader>
bool ReadFrom(Reader read, T& value, const Bytes& bytes, std::int32_t* consumed = nullptr) {
  MemoryBlock block(bytes.size());
  if (!bytes.empty()) {
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), bytes.data(), bytes.size());
  }
  TDataStream stream;
  stream.AttachMemory(&block);
  const bool answer = read(value, stream);
  if (consumed) *consumed = stream.GetPosition();
  return answer;
}

// One kind of body: a new value of it, its writer and reader.
struct KindCodec {
  std::function<std::shared_ptr<void>()> make;
  std::function<bool(void*, TDataStream&)> write;
  std::function<bool(void*, TDataStream&)> read;

  Bytes Write(void* value, bool* ok = nullptr) const {
    return Written([this](void* v, TDataStream& s) { return write(v, s); }, value, ok);
  }
  bool Read(void* value, const Bytes& bytes, std::int32_t* consumed = nullptr) const {
    return ReadFrom([this](void* v, TDataStream& s) { return read(v, s); }, value, bytes, consumed);
  }
};

template <class T, class W, class R>
KindCodec MakeCodec(W write, R read) {
  return {[] { return std::static_pointer_cast<void>(std::make_shared<T>()); },
          [write](void* v, TDataStream& s) { return write(*static_cast<T*>(v), s); },
          [read](void* v, TDataStream& s) { return read(*static_cast<T*>(v), s); }};
}

inline const std::map<std::string, KindCodec>& Codecs() {
  static const std::map<std::string, KindCodec> codecs = {
      {"filter", MakeCodec<FiltreNumerique>(WriteFilter, ReadFilter)},
      {"colour_map", MakeCodec<TableDeCouleurs>(WriteColorMap, ReadColorMap)},
      {"turbulence", MakeCodec<TurbParams>(WriteTurbulence, ReadTurbulence)},
      {"layer", MakeCodec<FNCT>(WriteFunctionLayer, ReadFunctionLayer)},
      {"options", MakeCodec<Options>(WriteColorMapPair, ReadColorMapPair)},
      {"function", MakeCodec<Fonction3D>(WriteFunction, ReadFunction)},
      {"specular", MakeCodec<SpecularParams>(WriteSpecular, ReadSpecular)},
      {"transparency", MakeCodec<TransparencyParams>(WriteTransparency, ReadTransparency)},
      {"reflection", MakeCodec<ReflexionParams>(WriteReflection, ReadReflection)},
      {"material", MakeCodec<Texture>(WriteMaterial, ReadMaterial)},
  };
  return codecs;
}

struct GoldenCase {
  std::string name, kind;
  Bytes bytes;
};

// The golden bodies the independent script builds.
inline std::vector<GoldenCase> GoldenBodies(const TempFolder& into) {
  std::vector<GoldenCase> cases;
  std::string output;
  EXPECT_EQ(RunProgram({kPython, kScript, "build", into.Path()}, &output, true), 0) << output;
  const Bytes listed = ReadFileBytes(into.File("manifest"));
  std::istringstream manifest(std::string(listed.begin(), listed.end()));
  std::string name, kind;
  while (manifest >> name >> kind) cases.push_back({name, kind, ReadFileBytes(into.File(name + ".bin"))});
  EXPECT_FALSE(cases.empty());
  return cases;
}

// What the script makes of a body: its fields by path, or nothing when it
// calls the body bad.
inline std::optional<std::map<std::string, std::string>> ParseWithScript(const TempFolder& folder,
                                                                          const std::string& kind,
                                                                          const Bytes& bytes) {
  const std::string file = folder.File("parsed.bin");
  EXPECT_TRUE(WriteFileBytes(file, bytes));
  std::string output;
  if (RunProgram({kPython, kScript, "parse", kind, file}, &output) != 0) return std::nullopt;
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) fields[line.substr(0, space)] = line.substr(space + 1);
  }
  return fields;
}

// The offsets of a body's closing bytes, as the script finds them.
inline std::vector<std::size_t> ClosingsByScript(const TempFolder& folder, const std::string& kind,
                                                 const Bytes& bytes) {
  const std::string file = folder.File("closings.bin");
  EXPECT_TRUE(WriteFileBytes(file, bytes));
  std::string output;
  EXPECT_EQ(RunProgram({kPython, kScript, "closings", kind, file}, &output), 0);
  std::vector<std::size_t> offsets;
  std::istringstream in(output);
  for (std::size_t at; in >> at;) offsets.push_back(at);
  return offsets;
}

}  // namespace element_test
