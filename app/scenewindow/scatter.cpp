/*
 * Proposes bounds from a selection, converts the dialog's fields to and from text, and carries out
 * the scatter. ScatterSelection stores the settings, copies the selected objects into the scene,
 * selects the copies, then passes originals and copies one by one to Scatter. Scatter draws from
 * one shared random sequence, so the order of objects, quantities and axes decides which object
 * gets which value.
 */
#include "app/scenewindow/scatter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/platform/c_locale.h"
#include "app/platform/message_box.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/copy_object.h"
#include "runtime/kor_random.h"

namespace {

// Starting values for the search in SelectionBounds: the minimum starts high and the maximum low,
// so that ordinary values replace both.
constexpr double kNoMinimum = 1e8, kNoMaximum = -1e8;
constexpr std::size_t kFieldCharacters = 19;
// One step of the shared sequence over its range.
constexpr double kRandomScale = 0.0000305185;

bool IsCamera(const BasicObject* object) { return object && object->type == BasicObject::TypeCamera; }

struct Transform {
  VECTEUR rotation, size;
  float slant[3] = {0, 0, 0};
};

Transform TransformOf(BasicObject& object) {
  Transform t;
  object.GetTransformParameters(t.rotation, t.size, t.slant[0], t.slant[1], t.slant[2]);
  return t;
}

std::array<double, 3> Axes(const VECTEUR& v) { return {v.x, v.y, v.z}; }

// One draw of the shared sequence between the bounds.
double Between(double minimum, double maximum) { return minimum + KorRand() * kRandomScale * (maximum - minimum); }

// Equal bounds give exactly that value, yet still use up one draw of the sequence.
double Draw(const ScatterBounds& b, ScatterQuantity q, int axis) {
  const auto i = static_cast<std::size_t>(axis);
  return Between(b.minimum[q][i], b.maximum[q][i]);
}

void Scatter(BasicObject& object, const ScatterRequest& request, TDrawInfo* info) {
  const ScatterBounds& b = request.bounds;
  const auto& on = request.settings.enabled;
  if (on[kScatterPosition]) {
    // Separate declarations fix the order of the draws as z, y, x. Drawn inside the MoveTo call,
    // they would come in an order C++ leaves unspecified.
    const double z = Draw(b, kScatterPosition, 2), y = Draw(b, kScatterPosition, 1), x = Draw(b, kScatterPosition, 0);
    object.MoveTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), info);
  }
  if (on[kScatterAngle]) {
    const double z = Draw(b, kScatterAngle, 2), y = Draw(b, kScatterAngle, 1), x = Draw(b, kScatterAngle, 0);
    object.Rotate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), info, true);
  }
  if (on[kScatterSize]) {
    // Scale takes factors, so the drawn size is divided by the current one: a size of 2 and a draw
    // of 5 give 2.5.
    const std::array<double, 3> size = Axes(TransformOf(object).size);
    std::array<float, 3> factor{1, 1, 1};
    for (int axis = 0; axis < 3; ++axis) {
      const auto i = static_cast<std::size_t>(axis);
      if (size[i] == 0) continue;  // nothing drawn: a flat axis stays flat
      factor[i] = static_cast<float>(Draw(b, kScatterSize, axis) / size[i]);
      // A factor of zero would flatten the axis, so the axis keeps its present size instead.
      if (factor[i] == 0) factor[i] = 1;
    }
    object.Scale(factor[0], factor[1], factor[2], info, false);
  }
  if (on[kScatterTwist]) {
    // Read afresh, after the steps above have acted on the object. Slant is given the difference
    // from the present angle: a slant of 10 and a draw of 25 give 15.
    const Transform t = TransformOf(object);
    std::array<float, 3> twist{};
    for (int axis = 2; axis >= 0; --axis) {
      const auto i = static_cast<std::size_t>(axis);
      twist[i] = static_cast<float>(Draw(b, kScatterTwist, axis) - t.slant[i]);
    }
    object.Slant(twist[0], twist[1], twist[2], info);
  }
}

}  // namespace

ScatterBounds SelectionBounds(const ObjectsList& objects) {
  ScatterBounds b;
  for (auto& axes : b.minimum) axes.fill(kNoMinimum);
  for (auto& axes : b.maximum) axes.fill(kNoMaximum);
  for (BasicObject* object : objects) {
    if (!object) continue;
    const Transform t = TransformOf(*object);
    // The rows must stand in the order of ScatterQuantity, because Draw later looks the bounds up
    // by that index.
    const std::array<std::array<double, 3>, kScatterQuantities> values = {
        Axes(object->GetCenter()), Axes(t.rotation), Axes(t.size), {t.slant[0], t.slant[1], t.slant[2]}};
    for (std::size_t q = 0; q < values.size(); ++q)
      for (std::size_t i = 0; i < 3; ++i) {
        // Two independent tests, not an else: the first object's value has to become both minimum
        // and maximum.
        if (values[q][i] < b.minimum[q][i]) b.minimum[q][i] = values[q][i];
        if (values[q][i] > b.maximum[q][i]) b.maximum[q][i] = values[q][i];
      }
  }
  return b;
}

std::string ScatterFieldText(double value) {
  // Keeps the decimal sign a point whatever the user's locale, so that ReadScatterField can read
  // the text back.
  CNumericScope point;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double ReadScatterField(const std::string& text) {
  CNumericScope point;
  return std::atof(text.substr(0, kFieldCharacters).c_str());
}

long ReadCopyCount(const std::string& text) {
  // strtol is atol with a defined end for numbers beyond a long.
  return std::strtol(text.substr(0, kFieldCharacters).c_str(), nullptr, 10);
}

std::int32_t HeldCopyCount(long typed) {
  // For example, -5 becomes 0 and 20000 becomes 10000.
  if (typed < 0) return 0;
  return typed > kMostCopies ? kMostCopies : static_cast<std::int32_t>(typed);
}

ScatterSettings SavedScatterSettings() {
  const TEnvironment& environment = EngineEnvironment();
  ScatterSettings s;
  s.count = environment.CopyCount;
  for (std::size_t i = 0; i < s.enabled.size(); ++i) s.enabled[i] = environment.Options102[i] != 0;
  return s;
}

int ScatterSelection(SceneDocument& document, const ScatterRequest& request) {
  TEnvironment& environment = EngineEnvironment();
  const std::int32_t count = HeldCopyCount(request.settings.count);
  environment.CopyCount = count;
  for (std::size_t i = 0; i < request.settings.enabled.size(); ++i)
    environment.Options102[i] = request.settings.enabled[i] ? 1 : 0;
  const int copies = request.generate ? count : 0;

  // Taken before SetObjectsSelected changes the selection, since the originals are scattered too.
  // A camera stays in this list and is moved, but it is left out of the sources to copy.
  std::vector<BasicObject*> snapshot;
  for (BasicObject* object : *document.SelectedObjects)
    if (object) snapshot.push_back(object);
  std::vector<BasicObject*> sources;
  for (BasicObject* object : snapshot)
    if (!IsCamera(object)) sources.push_back(object);
  const int layer = document.Scene.activeLayer;
  // Checked only when copies would really be made; scattering the selection alone needs no active
  // layer.
  if (copies > 0 && !sources.empty() && (layer < 0 || layer >= TPaysage::kLayers)) {
    // Refused before anything moves: copies the scene cannot take would be
    // scattered without being in it.
    ShowMessage(ProgramTitle(), SceneDocument::kNoActiveLayerText, kMbOk | kMbIconError);
    return 0;
  }

  ObjectsList made;
  bool refused = false;
  for (int round = 0; round < copies && !refused && !sources.empty(); ++round)
    for (BasicObject* source : sources) {
      BasicObject* copy = nullptr;
      CopyObject(&copy, source);
      if (!copy) continue;
      // A copy the scene did not take is still owned here and is deleted. The break leaves only
      // the inner loop; the flag ends the rounds. Copies added earlier stay and are scattered.
      if (!document.AddObject(copy, -1, -1)) {
        delete copy;
        refused = true;
        break;
      }
      made.Add(copy);
    }
  document.SetObjectsSelected(made);

  CreationContext context(document.Scene);
  std::vector<BasicObject*> scattered = snapshot;
  for (BasicObject* copy : made) scattered.push_back(copy);
  for (BasicObject* object : scattered) Scatter(*object, request, &context.info);

  // Done once, after the last object has moved, so the box and the views show the final places.
  document.ComputeSelectionBox();
  document.RedrawViews(false);
  document.NotifyChange(1);
  document.RefreshToolWindows();
  document.Scene.modified = 1;
  // May be less than count times the sources, as null copies are skipped and a refusal stops the
  // rounds.
  return made.GetItemsInContainer();
}
