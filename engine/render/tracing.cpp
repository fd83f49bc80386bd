/*
 * Sends a ray to the function that a table holds for the current tracing mode. Both dispatchers
 * look the table up from the render state at each call, so a renderer's own entries take the place
 * of the engine's with no change here. A ray with zero blur goes on to the mode dispatcher, and a
 * needed entry that is empty ends the process.
 */
#include "engine/render/tracing.h"

#include <cstdio>
#include <cstdlib>

#include "engine/foundation/global_info.h"
#include "engine/geometry/distributed_rays.h"
#include "engine/render/preview_tracing.h"
#include "engine/render/ray_shading.h"

// Positional: the order must follow the members of TracingTable, since the first three share one
// type and a swap would still compile.
const TracingTable tracing_detail::engineTable{TraceSceneRay, ExtraireRay, ExtraireRayObject, SampleBlurredRay};

namespace {

[[noreturn]] void EmptyEntry(const char* name) {
  std::fprintf(stderr, "Korvandelmir engine: the tracing function %s is missing\n", name);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

const TracingTable& EngineTracingTable() { return tracing_detail::engineTable; }

void TraceRayByMode(Ray* ray, TDrawInfo* info, float maxDistance, CLRINT& colour, TGlobalInfo* global) {
  const TracingTable& table = TracingTableOf(global);
  TraceFunction trace = nullptr;
  const char* name = "";
  // A null global counts as mode 0; an unknown mode returns with colour untouched.
  switch (global ? global->mode : 0) {
    case 0:
      trace = table.processARay, name = "ProcessARay";
      break;
    case 1:
      trace = table.extraireRay, name = "ExtraireRay";
      break;
    case 2:
      trace = table.extraireRayObject, name = "ExtraireRayObject";
      break;
    default:
      return;
  }
  if (!trace) EmptyEntry(name);
  trace(ray, info, maxDistance, colour, global);
}

void SampleBlurredRayByMode(Ray* ray, float blur, const VECTEUR& normal, CLRINT& colour, TGlobalInfo* global,
                            TDrawInfo* info) {
  if (blur == 0) {
    TraceRayByMode(ray, info, kSecondaryRayDistance, colour, global);
    return;
  }
  const BlurredRayFunction sample = TracingTableOf(global).sampleBlurredRay;
  if (!sample) EmptyEntry("SampleBlurredRay");
  sample(ray, blur, normal, colour, global, info);
}
