// A view's synchronous picture: the landscape demo scene plus 1,000
// primitives, in the main camera view and the top view, at 640 x 480 unless
// KOR_BENCH_FRAME gives another size ("64x48" in the test suite's brief run).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/views/view_core.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/sphere.h"
#include "examples/landscape/landscape_scene.h"

namespace {
void PictureSize(int& width, int& height) {
  width = 640;
  height = 480;
  if (const char* size = std::getenv("KOR_BENCH_FRAME")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
  }
}

BasicObject* Primitive(int i) {
  BasicObject* o = nullptr;
  switch (i % 4) {
    case 0:
      o = new Sph(0);
      break;
    case 1:
      o = new TCube(0);
      break;
    case 2:
      o = new Cyl(0);
      break;
    default:
      o = new TCone(0);
      break;
  }
  o->Scale(3, 3, 3, nullptr, false);
  o->MoveTo(static_cast<float>(i % 40) * 20 - 400, static_cast<float>(i / 40) * 20 - 250, 30, nullptr);
  o->SetWireFrameColor(static_cast<unsigned char>(i % 8));
  o->SetLayer(static_cast<unsigned>(i % 8));
  return o;
}

void SynchronousPicture(benchmark::State& state, EViewType kind) {
  LandscapeScene landscape;
  TPaysage& scene = landscape.scene;
  for (int i = 0; i < 1000; ++i) scene.objects->Add(Primitive(i));
  SortByLayer(scene);
  scene.viewScale = 0.5f;
  int width = 0, height = 0;
  PictureSize(width, height);
  ViewCore view(kind);
  view.SetClientSize(width + 2 * ViewCore::kFrameWidth, height + ViewCore::kCaptionHeight + ViewCore::kFrameWidth);
  for (auto _ : state) {
    std::unique_ptr<TDib24> picture = view.PaintPicture(scene);
    benchmark::DoNotOptimize(picture.get());
  }
  state.counters["objects"] = scene.objects->GetItemsInContainer();
}
}  // namespace

BENCHMARK_CAPTURE(SynchronousPicture, main_view, ViewCamera)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SynchronousPicture, top_view, ViewTop)->Unit(benchmark::kMillisecond);
