// Renders the demo landscape to a 24-bit BMP.
//   landscape [-x width] [-y height] [-q preset] [-o picture.bmp] [-s scene.kor]
//   landscape -d demo.kor
// The size defaults to 640 x 480; a size is taken when 0 < n < 32000. The
// preset is 0 Sketch .. 4 Ultra, 5 the user's settings. -s also saves the
// scene as a scene file. Progress goes to standard error, one line per band
// of rows. -d writes the demo scene alone (demo_scene.h) and renders nothing
// else.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "examples/landscape/demo_scene.h"
#include "examples/landscape/landscape_scene.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr, "landscape: %s\nusage: landscape [-x width] [-y height] [-q 0..5] [-o picture.bmp] [-s scene.kor]\n"
               "       landscape -d demo.kor\n",
               problem);
  return 2;
}

// The whole text as a decimal integer; false for anything else.
bool ReadInt(const char* text, long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 640, height = 480, preset = -1;
  std::string output = "landscape.bmp", sceneFile, demoFile;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] != '-' || !a[1] || a[2]) return Usage((std::string("unknown argument ") + a).c_str());
    if (i + 1 >= argc) return Usage((std::string("missing value after ") + a).c_str());
    const char* value = argv[++i];
    long n = 0;
    switch (a[1]) {
      case 'x':
      case 'y':
        if (!ReadInt(value, n)) return Usage("a size must be a whole number");
        if (n > 0 && n < 32000) (a[1] == 'x' ? width : height) = static_cast<int>(n);
        break;
      case 'q':
        if (!ReadInt(value, n) || n < 0 || n > 5) return Usage("the preset must be 0..5");
        preset = static_cast<int>(n);
        break;
      case 'o':
        output = value;
        break;
      case 's':
        sceneFile = value;
        break;
      case 'd':
        demoFile = value;
        break;
      default:
        return Usage((std::string("unknown option ") + a).c_str());
    }
  }

  LandscapeScene landscape;
  TEnvironment* env = nullptr;
  static bool flag = true;
  Connect(env, &landscape, &flag, nullptr, nullptr, nullptr, nullptr);
  if (!demoFile.empty()) {
    MakeDemo(landscape);
    if (WriteDemoScene(landscape, demoFile)) return 0;
    std::fprintf(stderr, "landscape: could not write %s\n", demoFile.c_str());
    return 1;
  }
  if (preset >= 0) env->SetRenderSetting(static_cast<TWhichRenderSetting>(preset));
  env->OutputWidth = width;
  env->OutputHeight = height;

  if (!sceneFile.empty()) {
    std::string description = "The demo landscape";
    const SaveResult saved = SaveFile(sceneFile, [&](TDataStream& stream, int) {
      return WriteSceneFile(landscape.scene, TDib24(100, 100), stream, &description, nullptr);
    });
    if (saved != SaveResult::kSaved) {
      std::fprintf(stderr, "landscape: could not write %s\n", sceneFile.c_str());
      return 1;
    }
  }

  Image picture;
  RenderStats stats;
  const bool rendered = RenderLandscape(
      landscape, picture,
      [height](int rows, double seconds) {
        std::fprintf(stderr, "rows %d of %d, %.1f s\n", rows, height, seconds);
      },
      stats);
  if (!rendered) {
    std::fprintf(stderr, "landscape: no memory for a %d x %d picture\n", width, height);
    return 1;
  }
  std::fprintf(stderr, "rendered %d x %d in %.2f s, %.0f rays/s\n", width, height, stats.seconds,
               stats.seconds > 0 ? static_cast<double>(stats.rays) / stats.seconds : 0.0);
  if (!WritePicture(picture, output.c_str(), 24, kFormatBmp, false, 85)) {
    std::fprintf(stderr, "landscape: could not write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
