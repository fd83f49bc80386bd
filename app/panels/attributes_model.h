#pragma once
// The attributes panel without a window: the band's name and type texts,
// the rename, the edited-objects list, and for each tab what an update
// shows and how a typed value reaches every edited object. Texts are the
// system's Latin-1 bytes ("\xB0" the degree sign), printed in the C locale.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/foundation/colour.h"

class BasicObject;
class ObjectsList;
class SceneDocument;
class TCamera;
struct TDrawInfo;
struct TPaysage;

namespace attributes {

// What marks a value on which the objects differ.
inline constexpr double kMixed = 1e20;
inline constexpr int kNameLength = 23;   // name field, without terminator
inline constexpr int kFieldLength = 19;  // what a numeric field gives

// ---- The panel's band.
struct Band {
  bool any = false;
  std::string name;      // empty when the names differ
  std::string typeText;  // "Sphere (2)", "Mixed objects (2)"
  bool editObject = false;  // exactly one terrain or mesh
};
Band DescribeSelection(const ObjectsList& selection);
// Gives every selected object the name (cut to 23 bytes); the scene is
// marked modified (without a snapshot) and the object list told (19).
void RenameSelection(SceneDocument& document, std::string_view text);
// The panel's tips: 10199, 10389, and 0 for the panel-wide one.
std::string PanelTip(int id, bool anySelected, bool overTypeText);

// ---- The selection as a tab last took it.
class EditedObjects {
 public:
  // Refills from the selection, in its order, unless it holds the same
  // objects; true when it refilled.
  bool Take(const ObjectsList& selection);
  // The same count and every selected object listed.
  bool InStep(const ObjectsList& selection) const;
  const std::vector<BasicObject*>& Objects() const { return objects_; }
  bool Empty() const { return objects_.empty(); }

 private:
  std::vector<BasicObject*> objects_;
  std::unordered_set<const BasicObject*> members_;
};

// "%.<decimals>f" in the C locale.
std::string Fixed(double value, int decimals);

// ---- The Aspect tab.
enum Kind : int { kKindMixed = 0, kKindOrdinary = 1, kKindDirectional = 2, kKindPoint = 3, kKindSpot = 4, kKindCamera = 5 };
int KindOf(const BasicObject& object);
int SelectionKind(const std::vector<BasicObject*>& objects);

namespace aspect {
enum Id : int {
  kMaterial = 10202, kColourLabel = 10392, kCameras = 10199, kColour = 10103, kStoreCamera = 5001,
  kLabel1 = 10387, kField1 = 10129, kSpin1 = 10363, kKeepLevel = 10124,
  kLabel2 = 10390, kSpread = 10057, kSpin2 = 10364, kPointsAtCamera = 10352,
  kLabel3 = 10391, kField3 = 10245, kSpin3 = 10365,
  kLabel4 = 10389, kField4 = 10134, kSpin4 = 10366, kLoadButton = 10090,
  kWireColour = 10106, kBox = 1129,
};
}  // namespace aspect

struct SpinRange {
  const char* format;
  float step, minimum, maximum;
};

// Three-state check boxes.
enum Check : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

struct AspectView {
  int kind = kKindMixed;
  std::map<int, std::string> texts;   // the numeric fields the kind fills
  std::map<int, std::string> labels;  // the labels the kind writes
  std::map<int, SpinRange> spins;     // by spin control id
  std::vector<int> shown;             // every other control of the tab hidden
  int box = kUnchecked;
  int pointsAtCamera = kUnchecked;
  bool pointsAtCameraEnabled = true;  // false when no directional light is edited
  bool keepLevel = false;
  CLR colour;
  int wireColour = -1;                // -1: they differ
  int commonMaterial = -1;            // kind 1: the shared index, -1 when they differ
  std::vector<std::string> cameras;   // the stored cameras' names
  int cameraSelection = -1;
  std::string cameraText;
};

// The controls shown for a kind.
std::vector<int> ShownControls(int kind);
// What an update shows for the edited objects. Kind 5 first writes the
// scene camera back into the current stored camera (when the index names
// one).
AspectView ReadAspect(TPaysage& scene, const std::vector<BasicObject*>& objects);

// The first camera of the scene's object array, or null.
TCamera* SceneCamera(TPaysage& scene);
// The scene camera into the current stored camera, when there is one at an
// index below the count; false otherwise.
bool WriteBackStoredCamera(TPaysage& scene);

// Typed texts of the fields that differ from what the tab wrote, by id.
using Edits = std::map<int, std::string>;
// Kinds 2 to 4: softness, power, spread, falloff; an empty text changes
// nothing. True when a value was stored.
bool ApplyLightFields(const std::vector<BasicObject*>& objects, int kind, const Edits& edits);
// Each light's colour from the bytes, /255 per channel.
void ApplyLightColour(const std::vector<BasicObject*>& objects, const CLR& colour);
// Focal, focus and blur fields; true when a value was stored.
bool ApplyCameraFields(TCamera& camera, const Edits& edits);
// The directional lights' flag, the default of new ones, and a re-aim.
void SetPointsAtCamera(const std::vector<BasicObject*>& objects, bool on, TDrawInfo& info);
void SetBoxOnly(const ObjectsList& selection, bool on);
// Every selected object's wireframe colour, and the colour of new objects.
void SetWireColour(SceneDocument& document, int colour);
// The material the selection takes when its different materials are made
// one: that of the first selected object that is neither camera nor light
// (of an aggregate, its first solid child's, descending); 0 without one.
int FirstMaterialIndex(const ObjectsList& selection);
// The scale field's value for a material (range -1e9..1e9).
float ReadScale(std::string_view text);

// "%.2f\xB0" of asin(2 size), clamped.
std::string SoftnessText(float size);
std::string SpreadText(float coneCosine);
// The tips, by control and kind.
std::string AspectTip(int id, int kind);
// The eight wireframe colours of the list.
CLR WireColour(int n);

// ---- The Numerics tab.
namespace coords {
// In the order of the values: centre x y z, rotation x y z, size x y z,
// then the twist fields of slants 1, 2, 3.
inline constexpr std::array<int, 12> kIds = {10019, 10020, 10021, 10022, 10023, 10024,
                                             10025, 10026, 10027, 10068, 10069, 10070};
int IndexOf(int id);  // -1 for another id
}  // namespace coords

// The twelve values of an object: centre, rotation, size, slants.
std::array<double, 12> CoordValues(BasicObject& object);
// The running values over the objects (kMixed where they differ).
std::array<double, 12> RunningCoords(const std::vector<BasicObject*>& objects);
// The fields' texts: ten blanks for a mixed value.
std::array<std::string, 12> CoordTexts(const std::array<double, 12>& running);
// Applies a field's text to every object, each object's other values read
// just before; false (nothing changed) for an empty text or another id.
bool ApplyCoordField(int id, std::string_view text, const std::vector<BasicObject*>& objects, TDrawInfo& info);
// Keys every camera among the objects at the scene's time.
void KeyCameras(const std::vector<BasicObject*>& objects, TDrawInfo& info, float time);
std::string CoordTip(int id);

}  // namespace attributes
