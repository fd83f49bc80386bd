#pragma once
// The table of tracing functions: how a ray is traced in each tracing mode,
// and how a blurred ray is sampled. A renderer points its TGlobalInfo at a
// table of its own, or leaves the pointer null for the engine's own entries.
// The shading below this layer reaches the table through tracing_calls.h.
#include "engine/foundation/global_info.h"
#include "engine/foundation/tracing_calls.h"

using TraceFunction = void (*)(Ray* ray, TDrawInfo* info, float maxDistance, CLRINT& colour, TGlobalInfo* global);
using BlurredRayFunction = void (*)(Ray* ray, float blur, const VECTEUR& normal, CLRINT& colour,
                                    TGlobalInfo* global, TDrawInfo* info);

struct TracingTable {
  TraceFunction processARay = nullptr;        // mode 0, the scene
  TraceFunction extraireRay = nullptr;        // mode 1, the preview shape
  TraceFunction extraireRayObject = nullptr;  // mode 2, the preview object
  BlurredRayFunction sampleBlurredRay = nullptr;
};

// The engine's own entries: the scene tracer (ProcessARay) for mode 0; the
// others are filled as the tracer is built. A call through an empty entry
// stops the process with a message (in every build): a ray silently left
// black would hide the fault.
const TracingTable& EngineTracingTable();
namespace tracing_detail {
extern const TracingTable engineTable;  // what EngineTracingTable returns
}  // namespace tracing_detail
// The table global designates: its own, or the engine's (inline: asked for
// every traced ray).
inline const TracingTable& TracingTableOf(const TGlobalInfo* global) {
  return global && global->tracing ? *global->tracing : tracing_detail::engineTable;
}
