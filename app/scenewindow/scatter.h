#pragma once
// Scatter objects without a window: the bounds the dialog proposes, the
// settings the environment keeps, and OK's copies and random draws over the
// scene window's selection.
#include <array>
#include <cstdint>
#include <string>

class ObjectsList;
class SceneDocument;

// The four quantities of the dialog, in its order; each has x, y and z.
enum ScatterQuantity : int { kScatterPosition = 0, kScatterAngle = 1, kScatterSize = 2, kScatterTwist = 3 };
inline constexpr int kScatterQuantities = 4;

struct ScatterBounds {
  using Axes = std::array<double, 3>;
  std::array<Axes, kScatterQuantities> minimum{};
  std::array<Axes, kScatterQuantities> maximum{};
};

// The smallest and largest centre, rotation angles, sizes and slant angles
// over the objects; 1e8 and -1e8 where there is none.
ScatterBounds SelectionBounds(const ObjectsList& objects);

// A field's text ("%.2f") and a field read back as atof and atol read it
// (at most 19 characters), both in the C locale.
std::string ScatterFieldText(double value);
double ReadScatterField(const std::string& text);
long ReadCopyCount(const std::string& text);
// The typed count as it is kept and used: none for a negative one, at most
// as many as a settings file may hold.
std::int32_t HeldCopyCount(long typed);
inline constexpr std::int32_t kMostCopies = 10000;

struct ScatterSettings {
  std::int32_t count = 0;
  // Move, rotate, resize, twist.
  std::array<bool, kScatterQuantities> enabled{};
};
// What the environment keeps between uses.
ScatterSettings SavedScatterSettings();

struct ScatterRequest {
  bool generate = false;  // "Generate copies"
  ScatterSettings settings;
  ScatterBounds bounds;
};

// OK: the settings saved (the count whether or not copies are asked), the
// copies made of the selection as it stands (the camera never), then every
// selected object, copies last, drawn a place, turn, size and twist between
// the bounds. Copies with no active layer are refused before anything
// changes, with the scene window's message. Answers the copies made.
int ScatterSelection(SceneDocument& document, const ScatterRequest& request);
