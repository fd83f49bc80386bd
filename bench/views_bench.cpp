// A view's synchronous picture: the landscape demo scene plus 1,000
// primitives, in the main camera view and the top view, at 640 x 480 unless
// KOR_BENCH_FRAME gives another size ("64x48" in the test suite's brief run).
// The pointer's work over 10,000 primitives: a hover's hit test and a
// click's pick; and one move step of 1,000 selected objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/views/hit_codes.h"
#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_tools.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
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
// 10,000 primitives over a 100 x 100 grid, a camera looking across them and
// a 640 x 480 view of the kind; the first `selected` primitives selected.
struct PointerScene {
  PointerScene(EViewType kind, int selected) : view(kind) {
    auto* camera = new TCamera();
    AimCamera(*camera, {-200, -1200, 400}, {0, 0, 0});
    owner.Add(camera);
    for (int i = 0; i < 10000; ++i) {
      BasicObject* o = Primitive(i);
      o->MoveTo(static_cast<float>(i % 100) * 8 - 400, static_cast<float>(i / 100) * 8 - 400, 0, nullptr);
      o->SetLayer(0);
      owner.Add(o);
      if (i < selected) owner.selection.Add(o), o->Select(true);
    }
    owner.ComputeSelectionBox();
    owner.scene.viewScale = 0.8f;
    view.SetClientSize(640 + 2 * ViewCore::kFrameWidth, 480 + ViewCore::kCaptionHeight + ViewCore::kFrameWidth);
  }
  FakeToolOwner owner;
  ViewCore view;
};

void HoverHitTest(benchmark::State& state, EViewType kind) {
  PointerScene s(kind, 100);
  int x = 0;
  for (auto _ : state) {
    x = (x + 7) % 640;
    benchmark::DoNotOptimize(HitTest(s.view, s.owner, x, 240, true, false));
  }
}

void ClickPick(benchmark::State& state, EViewType kind) {
  PointerScene s(kind, 0);
  int x = 0;
  for (auto _ : state) {
    x = (x + 7) % 640;
    ObjectsList picked;
    ObjectsAtPoint(s.view, s.owner.scene, s.owner.selection, picked, 0, x, 240, false);
    benchmark::DoNotOptimize(picked.GetItemsInContainer());
  }
}

// One mouse move of a move drag: the temporary group, its move, the box.
void MoveStep(benchmark::State& state) {
  PointerScene s(ViewTop, 1000);
  ViewCore main(ViewCamera), front(ViewFront), side(ViewSide);
  ViewTools tools(s.owner, {&main, &s.view, &front, &side});
  tools.SetHitCode(s.view, kHitMove);
  tools.LeftDown(s.view, {320, 240, 0, false}, false);
  double x = 320;
  for (auto _ : state) {
    x = x == 330 ? 320 : 330;
    tools.Move(s.view, {x, 250, 0, false}, true);
  }
  tools.LeftUp(s.view, {x, 250, 0, false});
  state.counters["selected"] = s.owner.selection.GetItemsInContainer();
}
}  // namespace

BENCHMARK_CAPTURE(HoverHitTest, main_view, ViewCamera)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HoverHitTest, top_view, ViewTop)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClickPick, main_view, ViewCamera)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClickPick, top_view, ViewTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SynchronousPicture, main_view, ViewCamera)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SynchronousPicture, top_view, ViewTop)->Unit(benchmark::kMillisecond);
