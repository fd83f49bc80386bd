// The sun and light and the fog and haze windows without a window: their
// rows against the closed forms, the fog curve, the sun's creation and both
// Cancels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/editors/materials/atmosphere_core.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"

namespace {

double D(double p) { return p > 0 ? 1 / (220000 / p - 200) : 0; }

const ValueRow<TPaysage>& RowOfSlider(const std::vector<ValueRow<TPaysage>>& rows, int slider) {
  const ValueRow<TPaysage>* row = RowOf(rows, slider);
  EXPECT_TRUE(row) << slider;
  return *row;
}

// Every position of every slider of both windows: the field of its closed
// form, the edit's text, and a fill that puts the slider back where it was.
TEST(SunAndFogRows, EverySliderPositionGivesItsClosedFormAndReadsBack) {
  const CommaLocale comma;
  struct Form {
    const std::vector<ValueRow<TPaysage>>* rows;
    int slider, edit, maximum;
    double (*field)(int);
    std::string (*text)(int);
  };
  static const auto percent = [](double v) { return FormatValue("%.0f%%", v); };
  const Form forms[] = {
      {&FogRows(), 10081, 102, 1000, [](int p) { return D(p); }, [](int p) { return std::to_string(p); }},
      {&FogRows(), 10350, 10387, 1000, [](int p) { return (std::pow(10.0, 0.3 * p * 0.001) - 1) / 3; },
       [](int p) { return FormatValue("%.02f", p * 0.001); }},
      {&FogRows(), 10363, 10038, 100, [](int p) { return p * 2.5 - 50; }, [](int p) { return FormatValue("%.01f", p * 2.5 - 50); }},
      {&SunRows(), 10367, 10427, 100, [](int p) { return p * 0.01; }, [](int p) { return percent(p); }},
      {&LightRows(), 10120, 10119, 400, [](int p) { return p * 0.01 - 2; },
       [](int p) { return p == 200 ? std::string("None") : FormatValue("%+.2f diaph", p * 0.01 - 2); }},
      {&LightRows(), 10044, 10386, 200, [](int p) { return p * 0.01; },
       [](int p) { return percent(static_cast<float>(p * 0.01) * 50.0); }},
      {&LightRows(), 10285, 10387, 100, [](int p) { return p * 0.015; }, [](int p) { return percent(p); }},
  };
  for (const Form& f : forms) {
    const ValueRow<TPaysage>& row = RowOfSlider(*f.rows, f.slider);
    ASSERT_EQ(row.edit, f.edit);
    ASSERT_EQ(row.maximum, f.maximum);
    for (int p = 0; p <= f.maximum; ++p) {
      TPaysage scene;
      EXPECT_EQ(SlideRow(row, scene, p), f.text(p)) << f.slider << " at " << p;
      EXPECT_EQ(scene.*row.field, static_cast<float>(f.field(p))) << f.slider << " at " << p;
      const RowTexts filled = FillRow(row, scene);
      EXPECT_EQ(filled.position, p) << f.slider << " at " << p;
      EXPECT_EQ(filled.text, f.text(p)) << f.slider << " at " << p;
    }
  }
  const ValueRow<TPaysage>& haze = HazeRow();
  EXPECT_EQ(haze.slider, 10081);
  EXPECT_EQ(haze.edit, 10386);
  for (int p = 0; p <= 1000; ++p) {
    TPaysage scene;
    EXPECT_EQ(SlideRow(haze, scene, p), std::to_string(p));
    EXPECT_EQ(scene.HazeDensity, static_cast<float>(D(p)));
    EXPECT_EQ(FillRow(haze, scene).position, p);
  }
}

// The cases a user meets: what a new landscape shows, typed values, clamps.
TEST(SunAndFogRows, NewLandscapeAndTypedValues) {
  const CommaLocale comma;
  const TPaysage fresh;
  struct Shown {
    const ValueRow<TPaysage>* row;
    const char* text;
    int position;
  };
  const Shown shown[] = {
      {&FogRows()[0], "137", 137},          {&HazeRow(), "157", 157},          {&FogRows()[1], "0.00", 0},
      {&FogRows()[2], "0.0", 20},           {&SunRows()[0], "0%", 0},          {&SunRows()[1], "0%", 0},
      {&LightRows()[0], "None", 200},       {&LightRows()[1], "50%", 100},     {&LightRows()[2], "50%", 50},
  };
  for (const Shown& s : shown) {
    const RowTexts texts = FillRow(*s.row, fresh);
    EXPECT_EQ(texts.text, s.text) << s.row->slider;
    EXPECT_EQ(texts.position, s.position) << s.row->slider;
  }

  struct Typed {
    const ValueRow<TPaysage>* row;
    const char* text;
    float field;
    int position;
  };
  const Typed typed[] = {
      {&FogRows()[0], "1000", 0.05f, 1000},
      {&FogRows()[0], "0", 0, 0},
      {&FogRows()[0], "5000", 0.05f, 1000},
      {&HazeRow(), "123.4", static_cast<float>(D(123.4f)), 123},
      // The thickness edit takes up to 10 while its slider ends at 1.
      {&FogRows()[1], "5", static_cast<float>((std::pow(10.0, 1.5) - 1) / 3), 1000},
      {&FogRows()[2], "300", 300, 100},
      {&FogRows()[2], "-80", -80, 0},
      {&SunRows()[0], "30", 1 - 0.03f * 0.03f, 300},
      {&SunRows()[0], "200", static_cast<float>(1 - 0.2 * 0.2), 1000},
      {&SunRows()[1], "40%", 0.4f, 40},
      {&LightRows()[0], "-7", -7, 0},
      {&LightRows()[0], "0.5", 0.5f, 250},
      {&LightRows()[1], "75", 1.5f, 150},
      {&LightRows()[2], "40", 0.6f, 40},
  };
  for (const Typed& t : typed) {
    TPaysage scene;
    EXPECT_EQ(TypeRow(*t.row, scene, t.text), t.position) << t.row->edit << " " << t.text;
    EXPECT_FLOAT_EQ(scene.*t.row->field, t.field) << t.row->edit << " " << t.text;
  }
  TPaysage scene;
  TypeRow(LightRows()[0], scene, "-7");
  EXPECT_EQ(FillRow(LightRows()[0], scene).text, "-7.00 diaph");
  EXPECT_EQ(SlideRow(LightRows()[0], scene, 250), "+0.50 diaph");
  EXPECT_EQ(scene.exposure, 0.5f);
  EXPECT_EQ(SlideRow(LightRows()[2], scene, 100), "100%");
  EXPECT_EQ(scene.ambientLightBalance, 1.5f);
  // The thickness at its end: (10^0.3 - 1) / 3.
  SlideRow(FogRows()[1], scene, 1000);
  EXPECT_NEAR(scene.AltitudeFogFalloff, 0.3318, 1e-4);
}

// The size slider writes p x 0.1; its position reads back within one step
// (1 - s^2 in a float keeps few digits of s^2).
TEST(SunAndFogRows, TheSunSizeSlider) {
  const CommaLocale comma;
  EXPECT_EQ(SunSizePosition(1.0033333f), 0);
  EXPECT_EQ(SunSizePosition(1.0f), 0);
  for (int p = 0; p <= 1000; ++p) {
    const float cosine = SunDiscCosineOfPosition(p);
    EXPECT_EQ(cosine, static_cast<float>(1 - (p * 0.0001) * (p * 0.0001))) << p;
    EXPECT_NEAR(SunSizePosition(cosine), p, 1) << p;
    EXPECT_EQ(SunSizeText(p), FormatValue("%.0f%%", p * 0.1)) << p;
  }
  EXPECT_EQ(SunSizePosition(SunDiscCosineOfPosition(300)), 299);
}

TEST(SunAndFogRows, LightColoursAreTruncatedAndSaturatedBytes) {
  const CLR bytes = ColourBytes({1.0f, 0.5f, 240.0f / 255.0f});
  EXPECT_EQ(bytes.r, 255);
  EXPECT_EQ(bytes.g, 127);
  EXPECT_EQ(bytes.b, 240);  // the new landscape's blue comes back whole
  const CLR clipped = ColourBytes({2.5f, -0.3f, NAN});
  EXPECT_EQ(clipped.r, 255);
  EXPECT_EQ(clipped.g, 0);
  EXPECT_EQ(clipped.b, 0);
  const VECFLOAT back = ColourOfBytes(CLR{51, 102, 255});
  EXPECT_EQ(back.x, 1.0f);
  EXPECT_EQ(back.y, 102 / 255.0f);
  EXPECT_EQ(back.z, 51 / 255.0f);
}

// The fog curve of a 54 x 163 picture in the cases of a user's scene.
TEST(FogCurve, LinesFromAboveTheMiddleDownTheDensity) {
  constexpr int w = 54, h = 163;
  const CurvePoint start{w / 2, -100};
  // A new landscape: no altitude fog, a vertical line at 7 up from the bottom.
  TPaysage fresh;
  std::vector<CurvePoint> expected{start};
  for (int y = 1; y < h; ++y) expected.push_back({7, h - y});
  EXPECT_EQ(FogCurve(fresh, w, h), expected);

  // A uniform fog past the picture: one line to its right edge, then none.
  TPaysage thick;
  thick.FogDensity = 0.01f;
  EXPECT_EQ(FogCurve(thick, w, h), (std::vector<CurvePoint>{start, {w - 1, h - 1}}));
  // A density below zero draws at the left edge.
  TPaysage negative;
  negative.FogDensity = -0.001f;
  const std::vector<CurvePoint> left = FogCurve(negative, w, h);
  ASSERT_EQ(left.size(), static_cast<std::size_t>(h));
  for (std::size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i].x, 0) << i;

  // A low fog starts at the top, its thin end, and stops at the right edge
  // once it is denser than the picture is wide.
  TPaysage low;
  low.AltitudeFogFalloff = 0.3318f;
  low.AltitudeFogDensity = kAltitudeFogDensity;
  low.FogDensity = 0;
  const std::vector<CurvePoint> lowCurve = FogCurve(low, w, h);
  ASSERT_GT(lowCurve.size(), 2u);
  EXPECT_EQ(lowCurve[1], (CurvePoint{0, 1}));
  EXPECT_EQ(lowCurve.back().x, w - 1);
  for (std::size_t i = 1; i + 1 < lowCurve.size(); ++i) {
    const int y = h - lowCurve[i].y;
    const double z = -50 + 250.0 * y / h;
    const double x = kAltitudeFogDensity * std::exp(-z * 0.3318 * 3) * 10000;
    EXPECT_NEAR(lowCurve[i].x, std::trunc(x), 1) << i;
    EXPECT_EQ(lowCurve[i].y, static_cast<int>(i)) << i;
  }
  // The same fog gathering high starts at the bottom.
  low.AltitudeFogFalloff = -0.3318f;
  const std::vector<CurvePoint> highCurve = FogCurve(low, w, h);
  ASSERT_GT(highCurve.size(), 2u);
  EXPECT_EQ(highCurve[1], (CurvePoint{0, h - 1}));
  EXPECT_EQ(highCurve.back().x, w - 1);

  // A steep fog just under its altitude: rows where the exponent reaches 40
  // draw nothing.
  TPaysage steep;
  steep.AltitudeFogFalloff = 100;
  steep.AltitudeFogAltitude = 197.1f;
  steep.AltitudeFogDensity = kAltitudeFogDensity;
  steep.FogDensity = 0.001f;
  const double topZ = -50 + 250.0 * (h - 1) / h;  // 198.47: e < 0
  ASSERT_LT(-(topZ - 197.1) * 300, 40);
  ASSERT_GE(-(-50 + 250.0 * (h - 2) / h - 197.1) * 300, 40);
  EXPECT_EQ(FogCurve(steep, w, h), (std::vector<CurvePoint>{start, {10, 1}}));
}

// A scene window with a sphere in layer 0, the views centred on (30, -20,
// 10) and layer 1 active; it counts its redraws.
struct Document : SceneDocument {
  Document() {
    Scene.viewOffset = {-30, -20, 10};
    EXPECT_TRUE(AddObject(new Sph(0), -1, 0));
    Scene.activeLayer = 1;
  }
  void RedrawViews(bool) override { ++redraws; }
  int Count() const { return Scene.objects->GetItemsInContainer(); }
  int redraws = 0;
};

class Sun : public testing::Test {
 protected:
  void SetUp() override { saved_ = EngineEnvironment().pointsAtCamera; }
  void TearDown() override { EngineEnvironment().pointsAtCamera = saved_; }
  std::uint8_t saved_ = 0;
};

TEST_F(Sun, ANewSunStandsAtTheViewsCentreOrAboveTheCameraItPointsAt) {
  for (std::uint8_t pointsAtCamera : {0, 1}) {
    SCOPED_TRACE(int{pointsAtCamera});
    EngineEnvironment().pointsAtCamera = pointsAtCamera;
    Document d;
    auto* camera = new TCamera(nullptr);
    {
      CreationContext context(d.Scene);
      camera->MoveTo(100, -250, 40, &context.info);
    }
    ASSERT_TRUE(d.AddObject(camera, -1, 0));
    TDirectionLight* sun = CreateSun(d);
    ASSERT_TRUE(sun);
    EXPECT_EQ(SceneSun(d.Scene), sun);
    EXPECT_STREQ(sun->name, "Sun light");
    EXPECT_EQ(sun->GetWireFrameColor(), 4u);
    EXPECT_EQ(sun->OwnLayer(), 1u);
    EXPECT_EQ(d.redraws, 1);
    EXPECT_NEAR(sun->normal.x, 0, 1e-6);
    EXPECT_NEAR(sun->normal.y, 0, 1e-6);
    EXPECT_NEAR(sun->normal.z, -1, 1e-6);
    const VECTEUR centre{30, -20, 10}, k = camera->GetCenter();
    if (!pointsAtCamera) {
      EXPECT_EQ(sun->center, centre);
    } else {
      // r above the camera, r its distance from the views' centre.
      const double r = std::sqrt((centre.x - k.x) * (centre.x - k.x) + (centre.y - k.y) * (centre.y - k.y) +
                                 (centre.z - k.z) * (centre.z - k.z));
      EXPECT_NEAR(sun->center.x, k.x, 1e-4);
      EXPECT_NEAR(sun->center.y, k.y, 1e-4);
      EXPECT_NEAR(sun->center.z, k.z + r, 1e-4);
    }
    const SunAngles angles = SunAnglesOf(*sun);
    EXPECT_NEAR(angles.pitch, 90, 1e-4);
  }
}

TEST_F(Sun, WithoutAnActiveLayerNoSunIsMade) {
  RecordingUi ui;
  Document d;
  d.Scene.activeLayer = -1;
  EXPECT_EQ(CreateSun(d), nullptr);  // AddressSanitizer: the refused light is gone
  EXPECT_EQ(SceneSun(d.Scene), nullptr);
  EXPECT_EQ(d.Count(), 1);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, SceneDocument::kNoActiveLayerText);
}

TEST_F(Sun, CancelGivesBackTheLightValuesAndTheSunOfTheOpening) {
  EngineEnvironment().pointsAtCamera = 0;
  struct Case {
    const char* what;
    bool sunAtOpening;
    void (*meanwhile)(Document& d, TDirectionLight* sun);
    bool changed;
  };
  const Case cases[] = {
      {"nothing changed", true, [](Document&, TDirectionLight*) {}, false},
      {"the sun turned and selected, in another layer",
       true,
       [](Document& d, TDirectionLight* sun) {
         CreationContext context(d.Scene);
         SetSunPitch(*sun, 30, &context.info);
         sun->SetLayer(2);
         d.SetObjectSelected(sun, true);
       },
       true},
      {"the sun deleted", true,
       [](Document& d, TDirectionLight* sun) {
         d.RemoveObject(sun);
         delete sun;
       },
       true},
      {"a sun made", false, [](Document& d, TDirectionLight*) { d.SetObjectSelected(CreateSun(d), true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    TDirectionLight* sun = c.sunAtOpening ? CreateSun(d) : nullptr;
    if (sun) {
      CreationContext context(d.Scene);
      TurnSunToAzimuth(*sun, 45.6, &context.info);
    }
    TDirectionLight held;
    if (sun) held = *sun;
    d.Scene.exposure = 0.5f;
    d.Scene.lightColour = {0.1f, 0.2f, 0.3f};
    d.Scene.SunDiscCosine = 0.99f;
    SunSnapshot snapshot;
    snapshot.Take(d.Scene);
    EXPECT_EQ(snapshot.HadSun(), c.sunAtOpening);
    c.meanwhile(d, sun);
    d.Scene.exposure = -1;
    d.Scene.lightColour = {1, 1, 1};
    d.Scene.ambientLightBalance = 0;
    d.Scene.attachSunToCamera = true;
    d.Scene.SunDiscCosine = 0.5f;
    d.Scene.sunMaskedByClouds = 0.7f;
    const std::uint32_t selectedBefore = sun && SceneSun(d.Scene) == sun ? sun->flags & BasicObject::kSelectedBit : 0;
    EXPECT_EQ(snapshot.Restore(d), c.changed);
    EXPECT_EQ(d.Scene.exposure, 0.5f);
    EXPECT_EQ(d.Scene.lightColour, (VECFLOAT{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(d.Scene.ambientLightBalance, 0.75f);
    EXPECT_FALSE(d.Scene.attachSunToCamera);
    EXPECT_EQ(d.Scene.SunDiscCosine, 0.99f);
    EXPECT_EQ(d.Scene.sunMaskedByClouds, 0);
    TDirectionLight* now = SceneSun(d.Scene);
    if (!c.sunAtOpening) {
      // Taken out, deselected and deleted (AddressSanitizer watches the leak).
      EXPECT_EQ(now, nullptr);
      EXPECT_EQ(d.Count(), 1);
      EXPECT_TRUE(d.SelectedObjects->IsEmpty());
      continue;
    }
    ASSERT_TRUE(now);
    EXPECT_EQ(now->center, held.center);
    EXPECT_EQ(now->forward, held.forward);
    EXPECT_STREQ(now->name, "Sun light");
    EXPECT_NEAR(SunAnglesOf(*now).azimuth, 45.6, 1e-3);
    // The live light keeps its layer and its selection.
    EXPECT_EQ(now->OwnLayer(), std::string(c.what).find("another layer") != std::string::npos ? 2u : 1u);
    EXPECT_EQ(now->flags & BasicObject::kSelectedBit, selectedBefore);
  }
}

TEST_F(Sun, ASunThatCancelCannotPutBackIsDeleted) {
  RecordingUi ui;
  Document d;
  TDirectionLight* sun = CreateSun(d);
  SunSnapshot snapshot;
  snapshot.Take(d.Scene);
  d.RemoveObject(sun);
  delete sun;
  d.Scene.activeLayer = -1;
  EXPECT_FALSE(snapshot.Restore(d));
  EXPECT_EQ(SceneSun(d.Scene), nullptr);
  EXPECT_EQ(d.Count(), 1);
}

// Cancel of the fog and haze window gives back the altitude fog's density
// too, which every change of the fog page writes.
TEST(FogSnapshot, CancelGivesBackTheSevenValues) {
  TPaysage scene;
  scene.FogColor = CLR{1, 2, 3};
  scene.AltitudeFogFalloff = -0.2f;
  FogSnapshot snapshot;
  snapshot.Take(scene);
  const TPaysage opened;  // a new landscape's values
  scene.FogColor = CLR{9, 9, 9};
  scene.HazeColor = CLR{8, 8, 8};
  scene.FogDensity = scene.HazeDensity = 0.05f;
  scene.AltitudeFogFalloff = 0.3f;
  scene.AltitudeFogAltitude = 120;
  scene.AltitudeFogDensity = kAltitudeFogDensity;
  snapshot.Restore(scene);
  EXPECT_EQ(scene.FogColor, (CLR{1, 2, 3}));
  EXPECT_EQ(scene.HazeColor, opened.HazeColor);
  EXPECT_EQ(scene.FogDensity, opened.FogDensity);
  EXPECT_EQ(scene.HazeDensity, opened.HazeDensity);
  EXPECT_EQ(scene.AltitudeFogFalloff, -0.2f);
  EXPECT_EQ(scene.AltitudeFogAltitude, 0);
  EXPECT_EQ(scene.AltitudeFogDensity, 0);
}

}  // namespace
