#pragma once
// For the tests of the version 1.2 readers: the bodies legacy_bodies12.py
// builds, each with the current-form body it must convert to, and the 1.2
// readers by kind name beside the current codecs of element_bodies_fixture.h.
#include "app/scene/colour_map12.h"
#include "app/scene/filter12.h"
#include "app/scene/function12.h"
#include "app/scene/material12.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/turbulence12.h"
#include "app/test_support/test_paths.h"

namespace legacy_test {

using element_test::Bytes;

inline const std::string kLegacyScript = SourcePath("app/scene/testdata/legacy_bodies12.py");

using LegacyReader = std::function<bool(void*, TDataStream&)>;

template <class T, class R>
LegacyReader Reader12(R read) {
  return [read](void* v, TDataStream& s) { return read(*static_cast<T*>(v), s); };
}

inline const std::map<std::string, LegacyReader>& Readers12() {
  static const std::map<std::string, LegacyReader> readers = {
      {"filter", Reader12<FiltreNumerique>(ReadFilter12)},
      {"colour_map", Reader12<TableDeCouleurs>(ReadColorMap12)},
      {"options", Reader12<Options>(ReadColorMapPair12)},
      // The block has no result of its own: a short one leaves the value.
      {"turbulence", Reader12<TurbParams>([](TurbParams& t, TDataStream& s) {
         ReadTurbulence12(t, s);
         return true;
       })},
      {"layer", Reader12<FNCT>(ReadFunctionLayer12)},
      {"function", Reader12<Fonction3D>(ReadFunction12)},
      {"specular", Reader12<SpecularParams>(ReadSpecular12)},
      {"transparency", Reader12<TransparencyParams>(ReadTransparency12)},
      {"reflection", Reader12<ReflexionParams>(ReadReflection12)},
      {"material", Reader12<Texture>(ReadMaterial12)},
  };
  return readers;
}

inline bool Read12(const std::string& kind, void* value, const Bytes& bytes, std::int32_t* consumed = nullptr) {
  return element_test::ReadFrom([&](void* v, TDataStream& s) { return Readers12().at(kind)(v, s); }, value, bytes,
                                consumed);
}

struct LegacyCase {
  std::string name, kind;
  bool good = true;
  Bytes legacy, current;  // current: empty for a bad case
};

inline std::vector<LegacyCase> LegacyBodies(const TempFolder& into) {
  std::vector<LegacyCase> cases;
  std::string output;
  EXPECT_EQ(RunProgram({kPython, kLegacyScript, "build", into.Path()}, &output, true), 0) << output;
  const Bytes listed = ReadFileBytes(into.File("manifest"));
  std::istringstream manifest(std::string(listed.begin(), listed.end()));
  std::string name, kind, verdict;
  while (manifest >> name >> kind >> verdict) {
    LegacyCase c{name, kind, verdict == "good", ReadFileBytes(into.File(name + ".v12")), {}};
    if (c.good) c.current = ReadFileBytes(into.File(name + ".cur"));
    cases.push_back(std::move(c));
  }
  EXPECT_FALSE(cases.empty());
  return cases;
}

}  // namespace legacy_test
