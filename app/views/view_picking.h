#pragma once
// Where a view's picture points lie in the scene: the pick ray, the
// orthographic conversions both ways, the click pick and the rubber band.
// Picture points are client points less (3, 19). Each call prepares the
// view's GUI context as a paint does, so a ray meets what the picture shows.
#include "engine/foundation/rect.h"
#include "engine/foundation/vecteur.h"

class ObjectsList;
class Ray;
class ToolOwner;
class ViewCore;
struct TDrawInfo;
struct TPaysage;

// The orthographic zoom s (pixels per scene unit): the zoom tools keep it
// in this range; the views take anything not above 0 or not finite as 1.
inline constexpr float kMinViewScale = 0.0001f;
inline constexpr float kMaxViewScale = 10000.0f;
float UsableViewScale(float s);
// Into [kMinViewScale, kMaxViewScale]; 1 for what is not a number.
float ClampViewScale(float s);

// The mouse message's key flags.
inline constexpr int kKeyShift = 4;
inline constexpr int kKeyCtrl = 8;

// A picture coordinate far outside every view: conversions hold their
// results to +-kFarPixel, so far offsets never overflow an int.
inline constexpr double kFarPixel = 1e6;
int ClampedPixel(double v);

// The view's horizontal and vertical scene axes (top x, y; front x, z;
// side y, z) and the third, the depth; 0, 1, 2 for x, y, z.
struct ViewAxes {
  int horizontal, vertical, depth;
};
ViewAxes AxesOf(int viewKind);
double& Axis(VECTEUR& v, int axis);
double Axis(const VECTEUR& v, int axis);

// The picture point of a world point in a prepared orthographic context, in
// floating point, each coordinate held to +-kFarPixel.
void OrthoPicturePoint(const TDrawInfo& info, const VECTEUR& p, double& x, double& y);

// The ray through picture point (px, py): in the main view the camera ray
// that the drawn projection inverts exactly, in an orthographic view a ray
// from 100000 along the depth axis through the point, in floating point.
void BuildPickRay(ViewCore& view, TPaysage& scene, double px, double py, Ray& ray);
// Orthographic views: the view's two axes of v from the point, true; the
// main view: false, v unchanged.
bool ScreenToWorld(ViewCore& view, TPaysage& scene, double px, double py, VECTEUR& v);

// Appends the objects under the point. Normal layers only, locked ones too
// with withLocked; cameras never in the main view. A hit on a selected object
// without Shift makes the list the whole selection. Of two hits whose
// distances share their whole part, the earlier in the scene's list wins;
// with Ctrl every hit is appended, else the best one.
void ObjectsAtPoint(ViewCore& view, TPaysage& scene, const ObjectsList& selection, ObjectsList& out, int keys,
                    int px, int py, bool withLocked);

// Selects through the owner every object of a normal layer whose centre
// lies inside the band (corners in any order; main view: not a camera, in
// front of the camera within the four corner rays). When anything was
// selected the views redraw, change kind 1 is notified and the tool windows
// refreshed. True when anything was selected.
bool PickObjects(ViewCore& view, ToolOwner& owner, TRect band);
