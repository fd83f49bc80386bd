/*
 * Turns picture points into scene rays and points, then finds or selects objects with them. The
 * two orthographic conversions share UsableViewScale and AxesOf, so one undoes the other while no
 * result is held at the limit. BuildPickRay serves both picks: ObjectsAtPoint walks the scene's
 * list with one ray and fills a list, while PickObjects tests object centres against four corner
 * rays and selects through the owner. The view's TDrawInfo is shared state: BuildPickRay and
 * ScreenToWorld prepare it, OrthoPicturePoint reads one already prepared.
 */
#include "app/views/view_picking.h"

#include <algorithm>
#include <cmath>

#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/render/camera_rays.h"

namespace {
// Counted from kRayStart down the depth axis this reaches -100000, so orthographic picks cover
// both sides of zero evenly.
constexpr double kPickDistance = 200000.0;
constexpr double kRayStart = 100000.0;

// The world point of a picture point on the view's two axes.
void OrthoWorldPoint(const TDrawInfo& info, EViewType kind, double px, double py, VECTEUR& v) {
  // A usable scale is above 0, so the divisions below are defined; at scale 40 and centre 200, px
  // 240 gives 1 scene unit.
  const double s = UsableViewScale(info.viewScale);
  const ViewAxes a = AxesOf(kind);
  Axis(v, a.horizontal) = (px - info.centreX) / s;
  Axis(v, a.vertical) = (info.centreY - py) / s;
}
}  // namespace

float UsableViewScale(float s) { return std::isfinite(s) && s > 0 ? s : 1.0f; }

// Only NaN differs from itself; std::clamp would hand it back unchanged, while infinities land on
// the ends of the range.
float ClampViewScale(float s) { return s == s ? std::clamp(s, kMinViewScale, kMaxViewScale) : 1.0f; }

// Clamping comes before the cast, since converting a double outside int's range is undefined.
int ClampedPixel(double v) { return v == v ? static_cast<int>(std::clamp(v, -kFarPixel, kFarPixel)) : 0; }

ViewAxes AxesOf(int kind) {
  switch (kind) {
    case ViewFront:
      return {0, 2, 1};
    case ViewSide:
      return {1, 2, 0};
    default:
      return {0, 1, 2};
  }
}

double& Axis(VECTEUR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
double Axis(const VECTEUR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void OrthoPicturePoint(const TDrawInfo& info, const VECTEUR& p, double& x, double& y) {
  const ViewAxes a = AxesOf(info.viewType);
  const double s = UsableViewScale(info.viewScale);
  const auto held = [](double v) { return v == v ? std::clamp(v, -kFarPixel, kFarPixel) : kFarPixel; };
  x = held(info.centreX + s * Axis(p, a.horizontal));
  y = held(info.centreY - s * Axis(p, a.vertical));
}

void BuildPickRay(ViewCore& view, TPaysage& scene, double px, double py, Ray& ray) {
  TDrawInfo& info = view.PrepareGuiInfo(scene);
  if (view.Kind() == ViewCamera) {
    // The perspective projection maps x to cx + x (2 cx + 2) / width and
    // puts y one row higher: this ray is its exact inverse, so a click on a
    // drawn line meets its object. The render offsets optique adds are the
    // render's, not the view's.
    const double cx = info.centreX, cy = info.centreY;
    optique(static_cast<float>(px - cx - scene.renderOffsetX), static_cast<float>(cy - 1 - py - scene.renderOffsetY),
            static_cast<float>(2 * cx + 2), &ray, &info);
    return;
  }
  const ViewAxes a = AxesOf(view.Kind());
  VECTEUR origin;
  OrthoWorldPoint(info, view.Kind(), px, py, origin);
  Axis(origin, a.depth) = kRayStart;
  VECTEUR direction;
  Axis(direction, a.depth) = -1;
  ray = Ray();
  ray.origin = origin;
  ray.direction = direction;
  ray.contribution = 1.0f;
}

bool ScreenToWorld(ViewCore& view, TPaysage& scene, double px, double py, VECTEUR& v) {
  if (view.Kind() == ViewCamera) return false;
  OrthoWorldPoint(view.PrepareGuiInfo(scene), view.Kind(), px, py, v);
  return true;
}

void ObjectsAtPoint(ViewCore& view, TPaysage& scene, const ObjectsList& selection, ObjectsList& out, int keys,
                    int px, int py, bool withLocked) {
  Ray ray;
  BuildPickRay(view, scene, px, py, ray);
  // Read after BuildPickRay, which prepares this context for the scene.
  TDrawInfo& info = view.GuiInfo();
  const bool mainView = view.Kind() == ViewCamera;
  BasicObject* best = nullptr;
  double bestDistance = kPickDistance;
  if (!scene.objects) return;
  for (BasicObject* object : *scene.objects) {
    if (!object) continue;
    double t = kPickDistance;
    VECTEUR point, normal;
    // With locked objects the main view's infinite plane answers as in a
    // render (the tooltip names the ground under the pointer).
    const bool asRender = mainView && withLocked && object->type == BasicObject::TypeInfinitePlane;
    // The flag lives in the view's own context, so it is dropped right after the call, before a
    // continue can leave it set.
    info.rendering = asRender;
    const bool hit = object->FindNearestIntersection(&ray, &info, t, point, normal) != nullptr;
    info.rendering = false;
    if (!hit) continue;
    const std::int32_t status = scene.GetLayerStatus(object->GetLayer());
    if (status != TPaysage::kLayerNormal && !(withLocked && status == TPaysage::kLayerLocked)) continue;
    if (mainView && object->type == BasicObject::TypeCamera) continue;
    // A selected hit ends the walk whatever its distance and replaces all that out held, Ctrl hits
    // included; out must therefore not be the selection list itself.
    if (object->IsSelected() && !(keys & kKeyShift)) {
      out.Flush();
      for (BasicObject* selected : selection) out.Add(selected);
      return;
    }
    if (t < bestDistance) {
      // Keeping only the whole part lets the earlier object win ties: after 5.7 the bar is 5, so
      // 5.3 fails and 4.9 passes.
      bestDistance = std::trunc(t);
      best = object;
    }
    if (keys & kKeyCtrl) out.Add(object);
  }
  if (!(keys & kKeyCtrl) && best) out.Add(best);
}

bool PickObjects(ViewCore& view, ToolOwner& owner, TRect band) {
  TPaysage& scene = owner.ToolScene();
  const double left = std::min(band.left, band.right), right = std::max(band.left, band.right);
  const double top = std::min(band.top, band.bottom), bottom = std::max(band.top, band.bottom);
  // The order, clockwise from the top left, matters: the tests below take bounds from fixed rays
  // and planes from neighbouring ones.
  const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  Ray rays[4];
  for (int i = 0; i < 4; ++i) BuildPickRay(view, scene, corners[i][0], corners[i][1], rays[i]);
  if (!scene.objects) return false;

  const bool mainView = view.Kind() == ViewCamera;
  const ViewAxes a = AxesOf(view.Kind());
  VECTEUR normals[4];
  for (int i = 0; i < 4; ++i) normals[i] = Cross(rays[i].direction, rays[(i + 1) % 4].direction);
  const VECTEUR eye = rays[0].origin;
  const auto inside = [&](BasicObject& object) {
    const VECTEUR c = object.GetCenter();
    if (!mainView) {
      const double h = Axis(c, a.horizontal), v = Axis(c, a.vertical);
      // Picture y runs down while the scene's vertical axis runs up, so bottom-right ray 2 gives
      // the lower bound and top-right ray 1 the upper.
      return h >= Axis(rays[0].origin, a.horizontal) && h <= Axis(rays[1].origin, a.horizontal) &&
             v >= Axis(rays[2].origin, a.vertical) && v <= Axis(rays[1].origin, a.vertical);
    }
    if (object.type == BasicObject::TypeCamera) return false;
    for (const VECTEUR& n : normals)
      if (Dot(c - eye, n) < 0) return false;
    return true;
  };

  bool selected = false;
  for (BasicObject* object : *scene.objects) {
    // Skipping selected objects makes the result report new ones only; nothing is deselected here.
    if (!object || object->IsSelected()) continue;
    if (scene.GetLayerStatus(object->GetLayer()) != TPaysage::kLayerNormal || !inside(*object)) continue;
    owner.SetObjectSelected(object, true);
    selected = true;
  }
  if (selected) {
    owner.RedrawViews(false);
    owner.NotifyChange(1);
    owner.RefreshToolWindows();
  }
  return selected;
}
