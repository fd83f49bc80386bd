/*
 * Checks the dispatch by mode with a RecordingTracer attached to the render state: it notes which
 * entry a ray reached and with what arguments, and hands back a preset colour. Other tests leave
 * the table pointer null, to see the engine's own entries chosen, or point it at an empty table,
 * to see the process stop. The last one traces a real ray through the engine's table.
 */
#include "engine/render/tracing.h"

#include <gtest/gtest.h>

#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/distributed_rays.h"
#include "engine/render/preview_tracing.h"
#include "engine/render/ray_shading.h"
#include "engine/test_support/recording_tracer.h"

namespace {

Ray TestRay() {
  Ray r;
  r.origin = {1, 2, 3};
  r.direction = {0, 0, 1};
  r.contribution = 1;
  return r;
}

TEST(TracingTable, EachModeReachesItsOwnEntryAndOtherModesTraceNothing) {
  struct Case {
    int mode;
    bool traced;
    TracedRay::Entry entry;
  };
  // 3 and -1 sit just outside the valid modes 0 to 2. The entry given for an untraced mode is a
  // filler that the loop does not read.
  const Case cases[] = {{0, true, TracedRay::Scene},        {1, true, TracedRay::PreviewShape},
                        {2, true, TracedRay::PreviewObject}, {3, false, TracedRay::Scene},
                        {-1, false, TracedRay::Scene},       {1000, false, TracedRay::Scene}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingTracer tracer;
    tracer.answer = {7, 8, 9};
    TGlobalInfo global;
    global.mode = c.mode;
    tracer.Attach(global);
    TDrawInfo info;
    Ray ray = TestRay();
    // Differs from the tracer's answer in each channel, so the checks can tell a colour left alone
    // (40, 50, 60) from one the entry wrote (7, 8, 9).
    CLRINT colour{40, 50, 60};
    TraceRayByMode(&ray, &info, 1234.5f, colour, &global);
    if (!c.traced) {
      EXPECT_TRUE(tracer.rays.empty());
      EXPECT_EQ(colour.r, 40);
      EXPECT_EQ(colour.g, 50);
      EXPECT_EQ(colour.b, 60);
      continue;
    }
    ASSERT_EQ(tracer.rays.size(), 1u);
    EXPECT_EQ(tracer.rays[0].entry, c.entry);
    EXPECT_EQ(tracer.rays[0].maxDistance, 1234.5f);
    EXPECT_EQ(tracer.rays[0].info, &info);
    EXPECT_EQ(tracer.rays[0].global, &global);
    EXPECT_EQ(tracer.rays[0].origin, (VECTEUR{1, 2, 3}));
    EXPECT_EQ(colour.r, 7);
    EXPECT_EQ(colour.g, 8);
    EXPECT_EQ(colour.b, 9);
  }
}

TEST(TracingTable, BlurredRaysUseTheirEntryAndAnUnblurredOneIsTracedOnceByMode) {
  for (const float blur : {0.0f, 0.05f, 1.0f}) {
    SCOPED_TRACE(blur);
    RecordingTracer tracer;
    TGlobalInfo global;
    // Mode 1 rather than 0, so that the zero-blur case proves the mode is obeyed: the ray must
    // arrive at PreviewShape, not at the scene.
    global.mode = 1;
    tracer.Attach(global);
    TDrawInfo info;
    Ray ray = TestRay();
    CLRINT colour;
    const VECTEUR normal{0, 1, 0};
    SampleBlurredRayByMode(&ray, blur, normal, colour, &global, &info);
    ASSERT_EQ(tracer.rays.size(), 1u);
    if (blur == 0) {
      EXPECT_EQ(tracer.rays[0].entry, TracedRay::PreviewShape);
      EXPECT_EQ(tracer.rays[0].maxDistance, kSecondaryRayDistance);
    } else {
      EXPECT_EQ(tracer.rays[0].entry, TracedRay::Blurred);
      EXPECT_EQ(tracer.rays[0].blur, blur);
      EXPECT_EQ(tracer.rays[0].normal, normal);
    }
  }
}

TEST(TracingTable, ARenderWideStateStartsOnTheEnginesOwnEntries) {
  const TGlobalInfo global;
  EXPECT_EQ(global.tracing, nullptr);
  // Addresses are compared, not contents: a copy of the table with equal entries would not pass.
  EXPECT_EQ(&TracingTableOf(&global), &EngineTracingTable());
  EXPECT_EQ(&TracingTableOf(nullptr), &EngineTracingTable());
}

// A call through an empty entry must not pass for a black ray.
TEST(TracingTableDeathTest, AnEmptyEntryStopsTheProcessInsteadOfTracingBlack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Value-initialised, so all four pointers are null.
  const TracingTable empty{};
  for (int mode = 0; mode < 3; ++mode) {
    TGlobalInfo global;
    global.mode = mode;
    global.tracing = &empty;
    TDrawInfo info;
    Ray ray = TestRay();
    CLRINT colour;
    // The dying call runs in a child process, so the loop lives on to try the next mode. The
    // pattern leaves the name open because it changes with the mode.
    EXPECT_DEATH(TraceRayByMode(&ray, &info, 200000, colour, &global), "tracing function .* missing");
    // The blur must not be 0 here: the call would then go to the mode's entry and the message
    // would name that one.
    EXPECT_DEATH(SampleBlurredRayByMode(&ray, 0.1f, VECTEUR{0, 0, 1}, colour, &global, &info),
                 "SampleBlurredRay is missing");
  }
}

TEST(TracingTable, TheEnginesOwnEntries) {
  const TracingTable& engine = EngineTracingTable();
  EXPECT_EQ(engine.processARay, &TraceSceneRay);
  EXPECT_EQ(engine.extraireRay, &ExtraireRay);
  EXPECT_EQ(engine.extraireRayObject, &ExtraireRayObject);
  EXPECT_EQ(engine.sampleBlurredRay, &SampleBlurredRay);
}

// Mode 0 on the engine's own table traces the scene: with nothing to hit, a
// shadow ray comes back white.
TEST(TracingTable, TheEnginesSceneEntryTracesTheRay) {
  TGlobalInfo global;
  TDrawInfo info;
  Ray ray = TestRay();
  ray.shadowRay = true;
  // Not white to begin with, so 255 in each channel must come from the trace.
  CLRINT colour{1, 2, 3};
  TraceRayByMode(&ray, &info, 200000, colour, &global);
  EXPECT_EQ(colour.r, 255);
  EXPECT_EQ(colour.g, 255);
  EXPECT_EQ(colour.b, 255);
}

}  // namespace
