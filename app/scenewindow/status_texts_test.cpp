/*
 * Checks the status texts on scenes built in memory: wording, plurals, the limits of the warnings
 * and the two zoom forms. Each table holds the exact text expected, with values on both sides of
 * each limit.
 */
#include "app/scenewindow/status_texts.h"

#include <gtest/gtest.h>

#include <clocale>

#include "app/test_support/comma_locale.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/test_obj.h"

namespace {

// 200 and 201 objects, and 20 and 21 lights, pin the warning to the first count above the limit.
// The text is empty only when both counts are zero; otherwise a zero is written out.
TEST(StatusTexts, CountsWordsAndWarnings) {
  const struct {
    int spheres, lights;
    const char* text;
    bool warning;
  } cases[] = {
      {1, 1, "1 object - 1 light", false}, {0, 2, "0 object - 2 lights", false}, {0, 0, "", false},
      {2, 0, "2 objects - 0 light", false}, {200, 0, "200 objects - 0 light", false},
      {201, 0, "201 objects - 0 light", true}, {0, 20, "0 object - 20 lights", false},
      {0, 21, "0 object - 21 lights", true},
  };
  for (const auto& c : cases) {
    TPaysage scene;
    for (int i = 0; i < c.spheres; ++i) scene.objects->Add(new Sph(0));
    for (int i = 0; i < c.lights; ++i) scene.objects->Add(new TPointLight);
    // The main view counts as hidden here, so the zoom text has to stay empty.
    const StatusTexts texts = ComputeStatusTexts(scene, false);
    EXPECT_EQ(texts.objects, c.text);
    EXPECT_EQ(texts.objectsWarning, c.warning) << c.text;
    EXPECT_EQ(texts.zoom, "");
  }
}

TEST(StatusTexts, AGroupCountsItselfAndItsChildren) {
  TPaysage scene;
  ObjectsList children;
  children.Add(new Sph(0));
  children.Add(new Sph(0));
  auto* group = new Group(&children);
  scene.objects->Add(group);
  int objects = 0, lights = 0;
  // The expected numbers come from the group itself, so the test checks that its counts reach the
  // text unchanged. The fixed plural still requires more than one object.
  group->GetNumberOfObjects(objects, lights);
  const StatusTexts texts = ComputeStatusTexts(scene, true);
  EXPECT_EQ(texts.objects, std::to_string(objects) + " objects - 0 light");
  const int polygons = group->GetNumberOfPolygons();
  EXPECT_EQ(texts.polygons, polygons ? std::to_string(polygons) + " polygons" : "");
}

// Covers rounding, 0.004 giving 0% and 10.6 giving x11, and the switch between forms: 10 is still
// a percentage. Each value also goes through ComputeStatusTexts, which must use the same wording.
TEST(StatusTexts, ZoomInEitherFormWhateverTheLocale) {
  CommaLocale comma;  // a decimal comma must not show
  const struct {
    float zoom;
    const char* text;
  } cases[] = {{12.4f, "Zoom: x12"}, {10.0f, "Zoom: 1000%"}, {0.5f, "Zoom: 50%"}, {10.6f, "Zoom: x11"},
               {0.004f, "Zoom: 0%"}, {1.0f, "Zoom: 100%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomText(c.zoom), c.text);
    TPaysage scene;
    scene.viewScale = c.zoom;
    EXPECT_EQ(ComputeStatusTexts(scene, true).zoom, c.text);
  }
}

}  // namespace

namespace {

// Reports a chosen polygon count without geometry, so a million polygons cost nothing to test.
struct Polygons : TestObj {
  int count;
  explicit Polygons(int n) : count(n) {}
  int GetNumberOfPolygons() override { return count; }
};

// A million exactly does not warn, one more does. The word has no singular, hence "1 polygons",
// and zero leaves the text empty.
TEST(StatusTexts, PolygonsWarnAboveAMillion) {
  const struct {
    int count;
    const char* text;
    bool warning;
  } cases[] = {{0, "", false}, {1, "1 polygons", false}, {1000000, "1000000 polygons", false},
               {1000001, "1000001 polygons", true}};
  for (const auto& c : cases) {
    TPaysage scene;
    scene.objects->Add(new Polygons(c.count));
    const StatusTexts texts = ComputeStatusTexts(scene, false);
    EXPECT_EQ(texts.polygons, c.text);
    EXPECT_EQ(texts.polygonsWarning, c.warning) << c.count;
  }
}

}  // namespace
