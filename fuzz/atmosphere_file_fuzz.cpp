// Any bytes as an atmosphere file read into a new scene: refused with no
// sun handed over, or settings, cloud layers and a sun that write a file
// which reads.
#include <memory>

#include "app/scene/atmosphere_file.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"
#include "fuzz/kind_file_fuzzing.h"

namespace {
struct SunRelease {
  void operator()(BasicObject* object) const { ReleaseObject(object); }
};
struct Atmosphere {
  TPaysage scene;
  std::unique_ptr<BasicObject, SunRelease> sun;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TDib24 preview(20, 10);
  return FuzzKindFile<Atmosphere>(
      data, size,
      [](Atmosphere& v, TDataStream& s) {
        bool handed = false;
        const bool read = ReadAtmosphereFile(v.scene, [&](BasicObject* sun) {
          handed = true;
          v.sun.reset(sun);
          return true;
        }, s, nullptr, nullptr);
        if (handed && !read) __builtin_trap();
        return read;
      },
      [](Atmosphere& v, TDataStream& s) {
        return WriteAtmosphereFile(v.scene, v.sun.get(), s, preview, nullptr, nullptr);
      });
}
