/*
 * Builds the status bar's texts in one pass over the scene's objects, which sums objects, lights
 * and polygons. An empty string means there is nothing to show, and the warning flags are set
 * apart from the wording.
 */
#include "app/scenewindow/status_texts.h"

#include <charconv>
#include <cmath>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

namespace {

// %.0f without the process locale.
std::string WholeNumber(double value) {
  // A float zoom times 100 has at most 41 digits before the point, so 64 characters are enough.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

// Zero takes the singular, as in "0 object - 2 lights".
const char* Plural(int count) { return count > 1 ? "s" : ""; }

}  // namespace

std::string ZoomText(float zoom) {
  // Exactly 10 still reads as "1000%"; 10.6 rounds to "x11".
  if (zoom > 10) return "Zoom: x" + WholeNumber(zoom);
  return "Zoom: " + WholeNumber(static_cast<double>(zoom) * 100) + "%";
}

StatusTexts ComputeStatusTexts(TPaysage& scene, bool mainViewShown) {
  int objects = 0, lights = 0;
  long long polygons = 0;
  if (scene.objects)
    for (BasicObject* object : *scene.objects) {
      if (!object) continue;
      int ownObjects = 0, ownLights = 0;  // each object gives its own counts
      object->GetNumberOfObjects(ownObjects, ownLights);
      objects += ownObjects;
      lights += ownLights;
      polygons += object->GetNumberOfPolygons();
    }
  StatusTexts texts;
  if (objects != 0 || lights != 0)
    texts.objects = std::to_string(objects) + " object" + Plural(objects) + " - " + std::to_string(lights) +
                    " light" + Plural(lights);
  // The limits themselves do not warn: 200 objects or 20 lights are still fine, 201 or 21 are not.
  texts.objectsWarning = objects > 200 || lights > 20;
  if (polygons != 0) texts.polygons = std::to_string(polygons) + " polygons";
  texts.polygonsWarning = polygons > 1000000;
  if (mainViewShown) texts.zoom = ZoomText(scene.viewScale);
  return texts;
}
