/*
 * Reduces a selection of scene objects to the texts, control lists and check states the panel
 * shows, and carries typed values back into the objects. The read side compares the objects and
 * gives one value or a marker for "they differ"; the apply side parses a text once and stores the
 * result in each object it suits. On the Aspect tab the kind, computed from the object types,
 * decides what a control means, so one id can be a focus distance, a light's power or a material's
 * scale. Reading is not free of side effects: for a camera, ReadAspect first updates the current
 * stored camera.
 */
#include "app/panels/attributes_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

#include "app/platform/text_to_float.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/materials/texture.h"

namespace attributes {

namespace {

// Rounded a little below pi/180, while the text functions convert back with std::numbers::pi. A
// typed angle therefore comes back the same only to the printed decimals, not bit for bit.
constexpr double kDegToRad = 0.0174532925;
constexpr const char* kDegree = "\xB0";
// Ten spaces and not an empty text, which ApplyCoordField takes as no edit. A number typed behind
// the blanks is still parsed.
const std::string kBlank(10, ' ');

// strnlen stops at the array's end, so a name that fills it without a terminator is not read past
// it.
std::string NameOf(const BasicObject& object) {
  return std::string(object.name, strnlen(object.name, sizeof object.name));
}

// Clamped so that a stored value outside -1..1 never prints "nan".
double Unit(double v) { return std::clamp(v, -1.0, 1.0); }

// A missing id and an empty text both give null, so the appliers have a single "no edit" case. The
// pointer leads into the map and is good only while that entry stays in it.
const std::string* EditOf(const Edits& edits, int id) {
  const auto it = edits.find(id);
  return it == edits.end() || it->second.empty() ? nullptr : &it->second;
}

// Truncates, it does not round: 0.5 gives 127.5 and so 127. The negated test also turns NaN into
// 0, and both limits are checked before the cast because converting an out-of-range float to an
// integer is undefined.
std::uint8_t Byte(float channel) {
  const float v = channel * 255.0f;
  if (!(v > 0)) return 0;
  return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

}  // namespace

std::string Fixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so this holds any finite value with a few
  // decimals. If a request does not fit, to_chars reports an error and the result is an empty
  // text.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return {};
  std::string text(buffer, result.ptr);
  // Tests the printed text and not the value, since rounding can make the zero: -0.004 with two
  // decimals prints "-0.00" and becomes "0.00", while "-0.05" keeps its sign because of the 5.
  if (text == "-0" || (text.rfind("-0.", 0) == 0 && text.find_first_not_of("-0.") == std::string::npos))
    text.erase(0, 1);  // printf keeps the sign of a negative zero; the fields never showed it
  return text;
}

// ---- The band.

Band DescribeSelection(const ObjectsList& selection) {
  Band band;
  const int n = selection.GetItemsInContainer();
  if (n == 0) return band;
  band.any = true;
  BasicObject* first = selection.At(0);
  band.name = NameOf(*first);
  bool mixed = false;
  for (int k = 1; k < n; ++k) {
    BasicObject* o = selection.At(k);
    // Each object is compared with the first object's own name and not with band.name, so a name
    // once cleared cannot come back through a later match.
    if (std::strncmp(o->name, first->name, BasicObject::kNameSize) != 0) band.name.clear();
    // Exact types count here, unlike in KindOf: a directional light beside a laser light reads
    // "Mixed objects" although both have the same Aspect kind.
    if (o->type != first->type) mixed = true;
  }
  band.typeText = std::string(mixed ? "Mixed objects" : ObjectNames(first->type)) + " (" + std::to_string(n) + ")";
  band.editObject = n == 1 && (first->type == BasicObject::TypeTerrain || first->type == BasicObject::TypeMesh);
  return band;
}

void RenameSelection(SceneDocument& document, std::string_view text) {
  // Cuts by bytes; substr accepts a shorter text as it is. The copy also supplies the terminator
  // that c_str() needs and a string_view does not promise.
  const std::string name(text.substr(0, kNameLength));
  for (BasicObject* o : *document.SelectedObjects) o->SetName(name.c_str());
  // The list's rename marks the scene too: without it the names are lost at close.
  document.Scene.modified = 1;
  // Sent last, so that whoever reads the names in answer to it finds the new ones.
  document.NotifyChange(19);
}

// The ids are local to the band: 10199 and 10389 also occur among the Aspect tab's controls with
// other meanings, so a tip has to be asked from the function of the right tab.
std::string PanelTip(int id, bool anySelected, bool overTypeText) {
  switch (id) {
    case 10199: return "Name of selected objects";
    case 10389: return "Edit selected object";
    case 0:
      if (!anySelected) return "No objects selected";
      return overTypeText ? "Type of selected objects [number]" : "";
    default: return "";
  }
}

// ---- Edited objects.

bool EditedObjects::InStep(const ObjectsList& selection) const {
  const int n = selection.GetItemsInContainer();
  // With equal counts, finding each selected object in the set proves both hold the same objects,
  // provided the selection lists none twice. Only addresses are compared; the objects themselves
  // are not read.
  if (static_cast<std::size_t>(n) != objects_.size()) return false;
  for (BasicObject* o : selection)
    if (!members_.count(o)) return false;
  return true;
}

// The list and the set must always be refilled together, because InStep takes the count from one
// and the membership from the other. Neither owns the objects. A mere change of selection order
// does not refill, so the first object, which several readers use as reference, stays the same.
bool EditedObjects::Take(const ObjectsList& selection) {
  if (InStep(selection)) return false;
  objects_.assign(selection.begin(), selection.end());
  members_.clear();
  members_.insert(objects_.begin(), objects_.end());
  return true;
}

// ---- The Aspect tab.

int KindOf(const BasicObject& object) {
  // Looks at the type field alone, whereas the readers and appliers select by dynamic_cast. A
  // laser light is thus of the directional kind without having to be a TDirectionLight.
  switch (object.type) {
    case BasicObject::TypePointLight: return kKindPoint;
    case BasicObject::TypeSpotLight: return kKindSpot;
    case BasicObject::TypeCamera: return kKindCamera;
    case BasicObject::TypeDirectionalLight:
    case BasicObject::TypeLaserLight: return kKindDirectional;
    default: return kKindOrdinary;
  }
}

int SelectionKind(const std::vector<BasicObject*>& objects) {
  // No objects and differing kinds give the same answer, so a caller that must tell them apart has
  // to test for empty itself, as ReadAspect does.
  if (objects.empty()) return kKindMixed;
  const int kind = KindOf(*objects.front());
  for (const BasicObject* o : objects)
    if (KindOf(*o) != kind) return kKindMixed;
  return kind;
}

std::vector<int> ShownControls(int kind) {
  using namespace aspect;
  // Wire colour applies to any object, so it is the one control left for a mixed selection.
  std::vector<int> shown = {kWireColour};
  const auto add = [&](std::initializer_list<int> ids) { shown.insert(shown.end(), ids); };
  // Relies on the three light kinds being consecutive in the enum (2, 3, 4). ReadAspect uses the
  // same range, so a new kind must not be put between them.
  const bool light = kind >= kKindDirectional && kind <= kKindSpot;
  if (kind == kKindOrdinary) add({kMaterial, kLoadButton, kBox});
  if (light) add({kColourLabel, kColour});
  if (kind == kKindCamera) add({kCameras, kStoreCamera, kKeepLevel});
  if (light || kind == kKindCamera) add({kLabel1, kField1, kSpin1});
  if (kind == kKindSpot) add({kLabel2, kSpread, kSpin2});
  if (kind == kKindDirectional) add({kPointsAtCamera});
  if (kind == kKindSpot || kind == kKindCamera) add({kLabel3, kField3, kSpin3});
  // Row 4 is shared: scale for ordinary objects, power for point and spot lights, focus for a
  // camera. The directional kind has no use for it.
  if (kind == kKindOrdinary || kind == kKindPoint || kind == kKindSpot || kind == kKindCamera)
    add({kLabel4, kField4, kSpin4});
  return shown;
}

TCamera* SceneCamera(TPaysage& scene) {
  if (!scene.objects) return nullptr;
  // Both the type field and the cast must agree; an object that merely carries the camera type is
  // passed over and the search goes on.
  for (BasicObject* o : *scene.objects)
    if (o->type == BasicObject::TypeCamera)
      if (auto* camera = dynamic_cast<TCamera*>(o)) return camera;
  return nullptr;
}

bool WriteBackStoredCamera(TPaysage& scene) {
  TCamera* camera = SceneCamera(scene);
  if (!camera || !scene.storedCameras) return false;
  // Unsigned, as the activation reads it: -1 after a Delete names none.
  const auto index = static_cast<unsigned>(scene.activeStoredCamera);
  // As unsigned, -1 becomes the largest value and fails the same test as an index past the end; an
  // empty list fails for every index. The assignment that follows replaces the whole entry, its
  // name included.
  if (index >= static_cast<unsigned>(scene.storedCameras->GetItemsInContainer())) return false;
  (*scene.storedCameras)[static_cast<int>(index)] = *camera;
  return true;
}

// Undoes the conversion in ApplyLightFields, which stores half the sine: a size of 0.1 is
// asin(0.2), shown as 11.54 degrees. A size of 0.7 would ask for asin(1.4) and is clamped to 90.
std::string SoftnessText(float size) {
  return Fixed(std::asin(Unit(2.0 * size)) * 180.0 / std::numbers::pi, 2) + kDegree;
}

// The light keeps the cosine, not the angle: 0.866 shows as 30.00 degrees.
std::string SpreadText(float coneCosine) { return Fixed(std::acos(Unit(coneCosine)) * 180.0 / std::numbers::pi, 2) + kDegree; }

namespace {

// A float field over the objects: the first value, or mixed.
template <class T, class Get>
bool Common(const std::vector<T*>& objects, Get get, float& value) {
  if (objects.empty()) return false;
  // Stored before the comparison, so after a false result value may hold the first object's number
  // and must not be used. The comparison is exact, and a NaN differs even from itself, which makes
  // the field read as mixed.
  value = get(*objects.front());
  for (T* o : objects)
    if (get(*o) != value) return false;
  return true;
}

// Keeps the order and drops what is not a T, so the appliers can be handed a list with other
// objects in it.
template <class T>
std::vector<T*> OfType(const std::vector<BasicObject*>& objects) {
  std::vector<T*> out;
  for (BasicObject* o : objects)
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
  return out;
}

template <class Get>
int CheckOf(const std::vector<BasicObject*>& objects, Get get) {
  // Empty reads as unchecked; ReadAspect counts on this when the directional kind holds lasers
  // only.
  if (objects.empty()) return kUnchecked;
  const bool first = get(*objects.front());
  for (BasicObject* o : objects)
    if (get(*o) != first) return kIndeterminate;
  return first ? kChecked : kUnchecked;
}

}  // namespace

AspectView ReadAspect(TPaysage& scene, const std::vector<BasicObject*>& objects) {
  using namespace aspect;
  AspectView view;
  // The view stays at its defaults, with not even the wire colour listed. From here on
  // objects.front() exists.
  if (objects.empty()) return view;
  view.kind = SelectionKind(objects);
  view.shown = ShownControls(view.kind);
  view.box = CheckOf(objects, [](BasicObject& o) { return o.IsBoxOnly(); });
  const auto text = [&](int id, std::string value) { view.texts[id] = std::move(value); };
  // "%.0f%%": the system's "%.0f%", a number and a lone percent sign.
  if (view.kind == kKindCamera) {
    view.labels = {{kLabel1, "Focal"}, {kLabel4, "Focus"}, {kLabel3, "Blur"}};
    // Each entry is format, step, minimum, maximum. These limits are separate from those for typed
    // text: the focus spin ends at 10000, while ApplyCameraFields accepts up to 100000.
    view.spins = {{kSpin1, {"%.0fmm", 1, 8, 5000}},
                  {kSpin4, {"%.2f", 10, 0, 10000}},
                  {kSpin3, {"%.0f%%", 10, 0, 100}},
                  {kSpin2, {"%.2f\xB0", 1, -90, 90}}};
    // With several cameras selected the fields show the first one's values; cameras are not
    // compared.
    if (auto* camera = dynamic_cast<TCamera*>(objects.front())) {
      // The stored focal is half the shown one: 17.5 shows as 35mm, and ApplyCameraFields halves
      // it again. Blur is halved too and shown in percent, so 0.1 reads 20.00%.
      text(kField1, Fixed(2.0 * camera->focal, 0) + "mm");
      text(kField4, Fixed(camera->focus, 2));
      text(kField3, Fixed(200.0 * camera->blur, 2) + "%");
      view.keepLevel = camera->keepLevel;
    }
    // Must come before the names are collected, because it can rename the current entry to the
    // scene camera's name. Done later, the list and the search below would work with the old name.
    WriteBackStoredCamera(scene);
    if (scene.storedCameras)
      for (int k = 0; k < scene.storedCameras->GetItemsInContainer(); ++k)
        view.cameras.push_back(NameOf((*scene.storedCameras)[k]));
    const TCamera* sceneCamera = SceneCamera(scene);
    view.cameraText = sceneCamera ? NameOf(*sceneCamera) : std::string();
    // The entry named as the scene camera, else the current one; none when empty.
    const auto named = std::find(view.cameras.begin(), view.cameras.end(), view.cameraText);
    // The first entry of that name wins, even over the active index. The null check keeps the
    // empty cameraText from matching a stored camera without a name.
    if (sceneCamera && named != view.cameras.end()) view.cameraSelection = static_cast<int>(named - view.cameras.begin());
    else if (static_cast<unsigned>(scene.activeStoredCamera) < view.cameras.size())
      view.cameraSelection = scene.activeStoredCamera;
  } else if (view.kind >= kKindDirectional && view.kind <= kKindSpot) {
    view.labels = {{kLabel1, "Softness"}, {kLabel4, "Power"}, {kLabel2, "Spread"}, {kLabel3, "Falloff"}};
    view.spins = {{kSpin1, {"%.2f\xB0", 1, 0, 10}},
                  {kSpin4, {"%.0f", 5, 0.01f, 10000}},
                  {kSpin2, {"%.2f\xB0", 5, 0, 90}},
                  {kSpin3, {"%.0f%%", 10, 0, 100}}};
    const std::vector<TLight*> lights = OfType<TLight>(objects);
    // This grey stays when any channel differs or no light is found. CLR is filled in the order
    // blue, green, red, hence the reversed arguments below.
    view.colour = CLR{192, 192, 192};
    float r, g, b, value;
    if (Common(lights, [](TLight& l) { return l.colour.x; }, r) &&
        Common(lights, [](TLight& l) { return l.colour.y; }, g) &&
        Common(lights, [](TLight& l) { return l.colour.z; }, b))
      view.colour = CLR{Byte(b), Byte(g), Byte(r)};
    // Differing sizes give an empty text, which EditOf reads as no edit, so a mixed field left
    // untouched changes nothing when applied.
    text(kField1, Common(lights, [](TLight& l) { return l.size; }, value) ? SoftnessText(value) : "");
    if (view.kind == kKindDirectional) {
      std::vector<BasicObject*> directional;
      // Only real TDirectionLight objects enter this list, which is what makes the static_cast in
      // the lambda valid. With none, the box is disabled and unchecked.
      for (TDirectionLight* l : OfType<TDirectionLight>(objects)) directional.push_back(l);
      view.pointsAtCameraEnabled = !directional.empty();
      view.pointsAtCamera = CheckOf(directional, [](BasicObject& o) {
        return static_cast<TDirectionLight&>(o).pointsAtCamera != 0;
      });
    }
    if (view.kind == kKindPoint) {
      const auto points = OfType<TPointLight>(objects);
      text(kField4, Common(points, [](TPointLight& l) { return l.power; }, value) ? Fixed(value, 0) : "");
    }
    if (view.kind == kKindSpot) {
      const auto spots = OfType<TSpotLight>(objects);
      text(kField4, Common(spots, [](TSpotLight& l) { return l.power; }, value) ? Fixed(value, 0) : "");
      text(kSpread, Common(spots, [](TSpotLight& l) { return l.coneCosine; }, value) ? SpreadText(value) : "");
      text(kField3, Common(spots, [](TSpotLight& l) { return l.falloff; }, value) ? Fixed(100.0 * value, 0) + "%" : "");
    }
  } else if (view.kind == kKindOrdinary) {
    view.labels = {{kLabel4, "Scale"}};
    view.spins = {{kSpin4, {"%.2f", 0.1f, -20, 20}}};
    const unsigned first = objects.front()->GetTexture();
    view.commonMaterial = static_cast<int>(first);
    for (BasicObject* o : objects)
      if (o->GetTexture() != first) view.commonMaterial = -1;
    const int count = scene.materials ? scene.materials->GetItemsInContainer() : 0;
    // An index beyond the material list, or a missing list with its count of 0, is handled like
    // differing materials, so the lookup below stays in bounds.
    if (view.commonMaterial >= count) view.commonMaterial = -1;
    // The scale is the shared material's, not the object's.
    text(kField4, view.commonMaterial >= 0 ? Fixed((*scene.materials)[view.commonMaterial]->scale, 2) : "");
  }
  view.wireColour = static_cast<int>(objects.front()->GetWireFrameColor());
  for (BasicObject* o : objects)
    if (static_cast<int>(o->GetWireFrameColor()) != view.wireColour) view.wireColour = -1;
  return view;
}

// The softness field is common to all light kinds and needs no check of kind. The others do,
// because the same ids stand for something else elsewhere. The value is parsed once, so all lights
// get an identical float and the field no longer reads as mixed.
bool ApplyLightFields(const std::vector<BasicObject*>& objects, int kind, const Edits& edits) {
  using namespace aspect;
  bool stored = false;
  if (const std::string* t = EditOf(edits, kField1)) {
    // Half the sine, the inverse of SoftnessText: 10 degrees gives 0.0868, and the range 0 to 90
    // maps to sizes 0 to 0.5.
    const float size = static_cast<float>(0.5 * std::sin(TextToFloat(*t, 0, 90) * kDegToRad));
    for (TLight* l : OfType<TLight>(objects)) l->size = size;
    stored = true;
  }
  if (kind == kKindPoint || kind == kKindSpot)
    if (const std::string* t = EditOf(edits, kField4)) {
      const float power = TextToFloat(*t, 0, 1e9f);
      for (TPointLight* l : OfType<TPointLight>(objects)) l->power = power;
      for (TSpotLight* l : OfType<TSpotLight>(objects)) l->power = power;
      stored = true;
    }
  if (kind == kKindSpot) {
    if (const std::string* t = EditOf(edits, kSpread)) {
      // The limit just under 90 keeps the cosine above zero; 30 degrees stores about 0.866.
      const float cosine = static_cast<float>(std::cos(TextToFloat(*t, 0, 89.99999f) * kDegToRad));
      for (TSpotLight* l : OfType<TSpotLight>(objects)) l->coneCosine = cosine;
      stored = true;
    }
    if (const std::string* t = EditOf(edits, kField3)) {
      const float falloff = TextToFloat(*t, 0, 100) * 0.01f;
      for (TSpotLight* l : OfType<TSpotLight>(objects)) l->falloff = falloff;
      stored = true;
    }
  }
  return stored;
}

void ApplyLightColour(const std::vector<BasicObject*>& objects, const CLR& colour) {
  for (TLight* l : OfType<TLight>(objects)) l->colour = VECFLOAT{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
}

bool ApplyCameraFields(TCamera& camera, const Edits& edits) {
  using namespace aspect;
  bool stored = false;
  if (const std::string* t = EditOf(edits, kField4)) {
    camera.focus = TextToFloat(*t, 0, 100000);
    stored = true;
  }
  if (const std::string* t = EditOf(edits, kField1)) {
    // The limits apply to the typed focal, before halving: 50 stores 25, and 2 is raised to 8 and
    // stores 4.
    camera.focal = TextToFloat(*t, 8, 5000) / 2;
    stored = true;
  }
  if (const std::string* t = EditOf(edits, kField3)) {
    float blur = TextToFloat(*t, 0.00001f, 1e9f) * 0.01f;
    // Values near nothing or absurdly large switch blur off. A typed 0 is raised to 0.00001,
    // becomes 0.0000001 after the percent step and ends as 0; 1e9 becomes 1e7 and also ends as 0;
    // 20 becomes 0.2 and stores 0.1. The negated test catches NaN as well.
    if (!(blur > 0.00001f) || blur > 1000) blur = 0;
    camera.blur = blur / 2;
    stored = true;
  }
  return stored;
}

void SetPointsAtCamera(const std::vector<BasicObject*>& objects, bool on, TDrawInfo& info) {
  for (TDirectionLight* l : OfType<TDirectionLight>(objects)) {
    // Inside the loop on purpose of effect: the default for new lights changes only if the list
    // holds at least one directional light.
    EngineEnvironment().pointsAtCamera = on ? 1 : 0;
    l->pointsAtCamera = on ? 1 : 0;
    // A move by nothing, made so that the light is aimed again; the flag has to be stored before
    // it.
    l->MoveOf(0, 0, 0, &info);
  }
}

void SetBoxOnly(const ObjectsList& selection, bool on) {
  for (BasicObject* o : selection) {
    if (on) o->flags |= BasicObject::kBoxOnlyBit;
    else o->flags &= ~BasicObject::kBoxOnlyBit;
  }
}

void SetWireColour(SceneDocument& document, int colour) {
  // Keeps the low three bits, so any number lands on one of the eight colours of WireColour: 13
  // becomes 5.
  const int n = colour & 7;
  for (BasicObject* o : *document.SelectedObjects) o->SetWireFrameColor(static_cast<unsigned char>(n));
  // Set even when nothing is selected.
  document.Scene.currentWireframeColour = n;
}

int FirstMaterialIndex(const ObjectsList& selection) {
  for (BasicObject* o : selection) {
    if (o->type == BasicObject::TypeCamera || dynamic_cast<TLight*>(o)) continue;
    BasicObject* solid = o;
    // Goes down one level per turn, always into the first solid child, until it meets an object
    // that is not an aggregate. A group whose first child is a group holding material 3 therefore
    // gives 3.
    while (auto* aggregate = dynamic_cast<TAggregate*>(solid)) {
      BasicObject* first = nullptr;
      if (ObjectsList* children = aggregate->GetPointerToList())
        for (BasicObject* child : *children)
          if (dynamic_cast<TObject3D*>(child)) {
            first = child;
            break;
          }
      // An aggregate without a solid child settles the answer as 0; the objects selected after it
      // are not tried.
      if (!first) return 0;
      solid = first;
    }
    return static_cast<int>(solid->GetTexture());
  }
  return 0;
}

float ReadScale(std::string_view text) { return TextToFloat(text, -1e9f, 1e9f); }

std::string AspectTip(int id, int kind) {
  using namespace aspect;
  // Rows 1, 3 and 4 serve several kinds, so their tips depend on the kind; a field and its spin
  // share one tip.
  const bool camera = kind == kKindCamera, ordinary = kind == kKindOrdinary;
  switch (id) {
    case kStoreCamera: return camera ? "Store camera settings" : "Edit object";
    case kField1:
    case kSpin1: return camera ? "Camera focal length" : "Cast shadows softness";
    case kField4:
    case kSpin4: return camera ? "Distance to focus plane" : ordinary ? "Scale of material" : "Light power";
    case kField3:
    case kSpin3: return camera ? "Depth of field" : "Transition to shadow softness";
    case kMaterial: return "Material of selected objects";
    case kCameras: return "Active camera settings";
    case kColour: return "Color of selected lights";
    case kSpread:
    case kSpin2: return "Spread of light cone";
    case kLoadButton: return "Change material";
    case kWireColour: return "Wireframe display color";
    case kBox: return "Draw as a box";
    case kKeepLevel: return "Always keep level";
    default: return "";
  }
}

CLR WireColour(int n) {
  // Channels are in the order blue, green, red: entry 1, {0, 127, 255}, is an orange with red 255.
  static constexpr CLR kColours[8] = {{0, 0, 0},     {0, 127, 255},   {75, 150, 75},  {213, 117, 54},
                                      {0, 198, 255}, {148, 106, 194}, {255, 216, 131}, {175, 218, 153}};
  // The mask keeps the index within the table for negative numbers too: -1 gives entry 7.
  return kColours[n & 7];
}

// ---- The Numerics tab.

int coords::IndexOf(int id) {
  // The position in kIds is also the position in the twelve-value arrays. ApplyCoordField derives
  // group and axis from it: 10026 is index 7, the size group, axis 1. Reordering kIds would send
  // edits to the wrong component.
  const auto it = std::find(kIds.begin(), kIds.end(), id);
  return it == kIds.end() ? -1 : static_cast<int>(it - kIds.begin());
}

std::array<double, 12> CoordValues(BasicObject& object) {
  const VECTEUR c = object.GetCenter();
  VECTEUR rotation, size;
  float s1 = 0, s2 = 0, s3 = 0;
  // The slants are returned with the engine's sign; the change of sign for the twist fields
  // belongs to CoordTexts and ApplyCoordField.
  object.GetTransformParameters(rotation, size, s1, s2, s3);
  return {c.x, c.y, c.z, rotation.x, rotation.y, rotation.z, size.x, size.y, size.z, s1, s2, s3};
}

std::array<double, 12> RunningCoords(const std::vector<BasicObject*>& objects) {
  // Without objects the result is twelve zeros, not the mixed marker.
  std::array<double, 12> running{};
  if (objects.empty()) return running;
  running = CoordValues(*objects.front());
  for (std::size_t k = 1; k < objects.size(); ++k) {
    const std::array<double, 12> v = CoordValues(*objects[k]);
    // A component once marked stays marked, since ordinary values differ from the marker and set
    // it again. The slants get the marker by way of float, which is slightly above 1e20.
    for (int i = 0; i < 12; ++i)
      if (v[i] != running[i]) running[i] = i >= 9 ? static_cast<double>(static_cast<float>(kMixed)) : kMixed;
  }
  return running;
}

std::array<std::string, 12> CoordTexts(const std::array<double, 12>& running) {
  std::array<std::string, 12> texts;
  for (int i = 0; i < 12; ++i) {
    // At or above, not equal, because the marker rounded to float is a little larger than kMixed.
    // This must come before the slant's sign is turned, or the marker would become a large
    // negative number.
    if (running[i] >= kMixed) texts[i] = kBlank;
    else if (i < 3 || (i >= 6 && i < 9)) texts[i] = Fixed(running[i], 2);
    else texts[i] = Fixed(i >= 9 ? -running[i] : running[i], 1) + kDegree;
  }
  return texts;
}

bool ApplyCoordField(int id, std::string_view text, const std::vector<BasicObject*>& objects, TDrawInfo& info) {
  const int index = coords::IndexOf(id);
  if (index < 0 || text.empty()) return false;
  const int axis = index % 3;
  float value;
  if (index < 3 || (index >= 6 && index < 9)) value = TextToFloat(text, -1e9f, 1e9f);
  else value = TextToFloat(text, -1e6f, 1e6f);
  // A size of 0 would flatten the object, and later edits of that axis would skip it because there
  // is no size to scale from.
  if (index >= 6 && index < 9 && value == 0) value = 1;
  // The field shows the negated slant, so typing 10 asks for a slant of -10.
  if (index >= 9) value = -value;
  for (BasicObject* o : objects) {
    if (index < 3) {
      const VECTEUR c = o->GetCenter();
      double p[3] = {c.x, c.y, c.z};
      p[axis] = value;
      o->MoveTo(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), &info);
      continue;
    }
    VECTEUR rotation, size;
    float s[3] = {0, 0, 0};
    // Read anew for each object, so that each keeps its own values in the components not typed.
    o->GetTransformParameters(rotation, size, s[0], s[1], s[2]);
    if (index < 6) {
      double r[3] = {rotation.x, rotation.y, rotation.z};
      r[axis] = value;
      o->Rotate(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), &info, true);
    } else if (index < 9) {
      const double current = axis == 0 ? size.x : axis == 1 ? size.y : size.z;
      if (current == 0) continue;  // nothing to scale along that axis
      float f[3] = {1, 1, 1};
      // Scale takes factors, not sizes: going from 2 to 6 passes 3 for that axis and 1 for the
      // other two.
      f[axis] = static_cast<float>(value / current);
      o->Scale(f[0], f[1], f[2], &info, false);
    } else if (dynamic_cast<TAggregate*>(o)) {
      // An aggregate adds its slants: only the edited angle's change.
      float d[3] = {0, 0, 0};
      // With a slant of 4 and a wanted -10 this passes -14, and zeros for the other two angles.
      d[axis] = value - s[axis];
      o->Slant(d[0], d[1], d[2], &info);
    } else {
      // Other objects take the slants as totals, so the two unedited ones are passed on as read.
      s[axis] = value;
      o->Slant(s[0], s[1], s[2], &info);
    }
  }
  return true;
}

void KeyCameras(const std::vector<BasicObject*>& objects, TDrawInfo& info, float time) {
  // Goes by the type field and skips everything else, so the whole edited list can be passed in.
  for (BasicObject* o : objects)
    if (o->type == BasicObject::TypeCamera) o->SetObjectAtTime(&info, time, false);
}

std::string CoordTip(int id) {
  // Built on the first call and kept; an id outside the Numerics fields gives an empty tip.
  static const std::map<int, const char*> kTips = {
      {10019, "Position along X (Latitude)"}, {10020, "Position along Y (Longitude)"},
      {10021, "Position along Z (Altitude)"}, {10022, "Pitch angle"},
      {10023, "Roll angle"},                   {10024, "Yaw angle"},
      {10025, "Size along X (Width)"},         {10026, "Size along Y (Depth)"},
      {10027, "Size along Z (Height)"},        {10068, "Twist angle Z towards Y"},
      {10069, "Twist angle Z towards X"},      {10070, "Twist angle Y towards X"},
  };
  const auto it = kTips.find(id);
  return it == kTips.end() ? std::string() : it->second;
}

}  // namespace attributes
