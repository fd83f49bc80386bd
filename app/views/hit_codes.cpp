/*
 * Finds the handle under a picture point, works out the marks that show the handles, and paints
 * them. In orthographic views the hit test and the marks take the same path: the selection's box
 * is projected, scaled about its barycentre by the drag's factors, widened to a minimum size and
 * kept inside the picture. They then part ways: the marks are turned forward by the drag's
 * rotation, while the hit test turns the mouse point back and compares it with the upright box.
 * Distances changed in one must be matched in the other, or the handles drawn and the handles felt
 * drift apart. The camera view has the render area's frame and a ray test instead.
 */
#include "app/views/hit_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/lower_object.h"

namespace {
constexpr int kMinBoxSize = 30;
constexpr int kHandleReach = 6;

// A range test: it relies on the light types being consecutive, from the directional light to the
// laser.
bool IsLight(int type) { return type >= BasicObject::TypeDirectionalLight && type <= BasicObject::TypeLaserLight; }

// Which handle sets a selection shows: a lone directional light or
// infinite plane has no corners; a lone camera, plane or light no middles.
struct HandleSets {
  bool corners = true, middles = true;
};
// Anything but exactly one object keeps both sets, so a directional light picked together with a
// cube shows corners and middles.
HandleSets HandlesOf(const ObjectsList& selection) {
  HandleSets sets;
  if (selection.GetItemsInContainer() != 1 || !selection.At(0)) return sets;
  const int type = selection.At(0)->type;
  sets.corners = type != BasicObject::TypeDirectionalLight && type != BasicObject::TypeInfinitePlane;
  sets.middles = type != BasicObject::TypeCamera && type != BasicObject::TypeInfinitePlane && !IsLight(type);
  return sets;
}

// The first selected object when it is a camera whose keys are shown.
TCamera* AnimatedCamera(const ObjectsList& selection) {
  BasicObject* first = selection.At(0);
  if (!first || first->type != BasicObject::TypeCamera || !first->IsAnimated()) return nullptr;
  return static_cast<TCamera*>(first);
}

// Key k's position, on the ground's height when the camera keeps it.
VECTEUR KeyPosition(TCamera& camera, TPaysage& scene, int k) {
  VECTEUR p = camera.positionKeys.Keys()[k].value.position;
  if (camera.keepHeight) {
    VECTEUR hit, normal;
    if (GetLowerObjectInformation(&scene, p, &hit, &normal)) p.z = hit.z + camera.heightAboveGround;
  }
  return p;
}

// The box corners scaled about B by the drag's factors, as picture
// offsets from B's picture point: left, right, top, bottom.
struct BoxOffsets {
  double left, right, top, bottom;
};
// The box minimum gives left and bottom, the maximum right and top, because picture y grows
// downwards. With bx = 100, a left edge at 80 and a factor of 2, left becomes -40.
BoxOffsets ScaledOffsets(const TDrawInfo& info, ToolOwner& owner, double bx, double by) {
  const TBoundingBox& box = owner.ToolSelectionBox();
  double lx, ty, rx, by2;
  OrthoPicturePoint(info, box.GetMin(), lx, by2);
  OrthoPicturePoint(info, box.GetMax(), rx, ty);
  const double kh = owner.ToolDragScale1(), kv = owner.ToolDragScale2();
  return {(lx - bx) * kh, (rx - bx) * kh, (ty - by) * kv, (by2 - by) * kv};
}

// The hit test and the marks both turn doubles into pixels here, so they round alike.
int Trunc(double v) { return ClampedPixel(v); }

bool Near(int a, int b) { return std::abs(a - b) <= kHandleReach; }
}  // namespace

int HitTest(ViewCore& view, ToolOwner& owner, int px, int py, bool active, bool shiftHeld) {
  if (!active || py < 0 || shiftHeld) return kHitNothing;
  TPaysage& scene = owner.ToolScene();
  ObjectsList& selection = owner.ToolSelection();
  const bool empty = selection.GetItemsInContainer() == 0;
  if (view.Kind() == ViewCamera) {
    const std::int32_t* a = scene.renderArea;
    const int l = a[0], t = a[1], r = a[2], b = a[3];
    if (scene.renderAreaSet && l < r && t < b) {
      // The frame can be grabbed from 8 pixels outside the area to 4 inside. For an area from 100
      // to 200, x from 92 to 207 is in reach and 104 to 195 is the free middle.
      const bool outer = px >= l - 8 && px < r + 8 && py >= t - 8 && py < b + 8;
      const int il = l + 4, it = t + 4, ir = r - 4, ib = b - 4;
      const bool inner = px >= il && px < ir && py >= it && py < ib;
      if (outer && !inner) {
        const int mx = (l + r) / 2, my = (t + b) / 2;
        if (px <= il) {
          if (py <= it) return kHitAreaTopLeft;
          if (py >= ib) return kHitAreaBottomLeft;
          if (std::abs(py - my) <= kHandleReach) return kHitAreaLeft;
        } else if (px >= ir) {
          if (py <= it) return kHitAreaTopRight;
          if (py >= ib) return kHitAreaBottomRight;
          if (std::abs(py - my) <= kHandleReach) return kHitAreaRight;
        } else if (std::abs(px - mx) <= kHandleReach) {
          if (py <= it) return kHitAreaTop;
          if (py >= ib) return kHitAreaBottom;
        }
        // On the frame but at no corner or middle: the whole area moves. For the same area, the
        // top edge's middle handle covers x from 144 to 156.
        return kHitAreaMove;
      }
    }
    // The frame was tried first, so it can be grabbed with nothing selected; what follows needs a
    // selection.
    if (empty) return kHitNothing;
    Ray ray;
    BuildPickRay(view, scene, px, py, ray);
    float distance = 200000.0f;
    return owner.ToolSelectionBox().HitBoundingBox(&ray, distance) ? kHitMove : kHitNothing;
  }

  if (empty) return kHitNothing;
  // The projections below read this info, so it has to be prepared for the scene first.
  const TDrawInfo& info = view.PrepareGuiInfo(scene);
  VECTEUR b;
  FindBarycenter(b, &selection);
  double bx, by;
  OrthoPicturePoint(info, b, bx, by);
  const BoxOffsets o = ScaledOffsets(info, owner, bx, by);
  int xl = Trunc(bx + o.left), xr = Trunc(bx + o.right), yt = Trunc(by + o.top), yb = Trunc(by + o.bottom);
  // Too small a box still gets a 30-pixel one: half the gap on each side,
  // added in floating point and then truncated, so an odd gap gives 30.
  if (xr - xl < kMinBoxSize) {
    // For edges at 10 and 35 the gap is 5 and d is 2.5; 7.5 and 37.5 are cut to 7 and 37, which is
    // 30 apart.
    const double d = (kMinBoxSize - (xr - xl)) / 2.0;
    const int l = Trunc(xl - d), r = Trunc(xr + d);
    xl = l, xr = r;
  }
  if (yb - yt < kMinBoxSize) {
    const double d = (kMinBoxSize - (yb - yt)) / 2.0;
    const int t = Trunc(yt - d), bottom = Trunc(yb + d);
    yt = t, yb = bottom;
  }
  const int w = view.PictureWidth(), h = view.PictureHeight();
  xl = std::max(xl, 5);
  // Leaves room for the trackballs: the small one reaches 28 + 8 = 36 pixels past the corner, so
  // before any rotation it ends at w - 5 and, with the bottom limit, at h - 1.
  xr = std::min(xr, w - 41);
  yt = std::max(yt, 5);
  yb = std::min(yb, h - 37);

  // The handles turn with the drag: the point turns back by its rotation.
  const double hx = Trunc(bx), iy = Trunc(by);
  const double r = owner.ToolDragRotation(), c = std::cos(r), s = std::sin(r);
  const double dx = px - hx, dy = py - iy;
  // The inverse of the turn in ComputeSelectionMarks. After a quarter turn, a handle ten pixels
  // right of the centre is drawn ten above it; dx = 0 and dy = -10 give back qx = hx + 10. Without
  // rotation the point is unchanged.
  const int qx = Trunc(hx + dx * c - dy * s), qy = Trunc(iy + dx * s + dy * c);

  const auto within = [&](int cx, int cy, int radius) {
    // Squared in 64 bits, as the square of a far-off distance would overflow an int.
    const long long ex = qx - cx, ey = qy - cy;
    return ex * ex + ey * ey <= static_cast<long long>(radius) * radius;
  };
  // The balls come before the box because the large one overlaps the bottom right corner handle.
  // At 4 pixels past the corner both ways the distance to its centre is about 11.3, so the ball
  // wins; at 3 pixels it is about 12.7, and the corner does.
  if (within(xr + kLargeBallCentre, yb + kLargeBallCentre, kLargeBallRadius)) return kHitRotateAxes;
  if (within(xr + 28, yb + 28, kSmallBallRadius)) return kHitRotateInView;

  if (qx >= xl - 6 && qx < xr + 6 && qy >= yt - 6 && qy < yb + 6) {
    // Moves the edges to the centres of the corner squares, which are drawn from the edge to 6
    // pixels outside it. The test above still limits how far out a handle can be felt.
    xl -= 3, xr += 3, yt -= 3, yb += 3;
    const HandleSets sets = HandlesOf(selection);
    if (sets.corners && (Near(qx, xl) || Near(qx, xr)) && (Near(qy, yt) || Near(qy, yb))) return kHitResizeBoth;
    if (sets.middles) {
      if (Near(qx, (xl + xr) / 2) && (Near(qy, yt) || Near(qy, yb))) return kHitResizeVertical;
      if (Near(qy, (yt + yb) / 2) && (Near(qx, xl) || Near(qx, xr))) return kHitResizeHorizontal;
    }
    return kHitMove;
  }

  // Reached only outside the box and the balls, so a key lying under them can't be picked. Where
  // keys overlap, the lowest index wins: key 3 gives 17 + 3 = 20.
  if (TCamera* camera = AnimatedCamera(selection)) {
    const int keys = camera->positionKeys.GetKeyCount();
    for (int k = 0; k < keys; ++k) {
      double x, y;
      OrthoPicturePoint(info, KeyPosition(*camera, scene, k), x, y);
      if (Near(qx, Trunc(x)) && Near(qy, Trunc(y))) return kHitKeyFrame + k;
    }
  }
  return kHitNothing;
}

SelectionMarks ComputeSelectionMarks(ViewCore& view, ToolOwner& owner, bool materialDragOver) {
  SelectionMarks marks;
  ObjectsList& selection = owner.ToolSelection();
  const TBoundingBox& box = owner.ToolSelectionBox();
  if (view.Kind() == ViewCamera || materialDragOver || selection.GetItemsInContainer() == 0) return marks;
  // A minimum above its maximum marks a box that holds nothing, so there is nothing to frame.
  if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) return marks;
  TPaysage& scene = owner.ToolScene();
  const TDrawInfo& info = view.PrepareGuiInfo(scene);
  VECTEUR b;
  FindBarycenter(b, &selection);
  double bx, by;
  OrthoPicturePoint(info, b, bx, by);
  BoxOffsets o = ScaledOffsets(info, owner, bx, by);

  if (TCamera* camera = AnimatedCamera(selection)) {
    double lx, ty, rx, byy;
    OrthoPicturePoint(info, box.GetMin(), lx, byy);
    OrthoPicturePoint(info, box.GetMax(), rx, ty);
    for (int k = 0; k < camera->positionKeys.GetKeyCount(); ++k) {
      double x, y;
      OrthoPicturePoint(info, KeyPosition(*camera, scene, k), x, y);
      const int kx = Trunc(x), ky = Trunc(y);
      // Compared with the projected box before the drag's factors and the minimum size are
      // applied, with 6 pixels to spare on each side.
      const bool inside = x >= lx - 6 && x <= rx + 6 && y >= ty - 6 && y <= byy + 6;
      marks.keys.push_back({TRect{kx - 3, ky - 3, kx + 3, ky + 3}, inside});
    }
  }

  if (o.right - o.left < kMinBoxSize) {
    // The offsets stay doubles, so a width of 25 grows by exactly 2.5 on each side; pixels are
    // made later, in at.
    const double d = (kMinBoxSize - (o.right - o.left)) / 2;
    o.left -= d, o.right += d;
  }
  if (o.bottom - o.top < kMinBoxSize) {
    const double d = (kMinBoxSize - (o.bottom - o.top)) / 2;
    o.top -= d, o.bottom += d;
  }
  const int w = view.PictureWidth(), h = view.PictureHeight();
  // The marks keep 8 pixels on the left where the hit test keeps 5.
  o.left = std::max(o.left, 8 - bx);
  // The offsets count from the barycentre, so the picture's limits are shifted by bx and by as
  // well.
  o.right = std::min(o.right, w - 41 - bx);
  o.top = std::max(o.top, 5 - by);
  o.bottom = std::min(o.bottom, h - 37 - by);

  const double r = owner.ToolDragRotation(), c = std::cos(r), s = std::sin(r);
  // Turns an offset from the barycentre by the drag's rotation and gives the picture point.
  const auto at = [&](double u, double v) {
    return PicturePoint{Trunc(bx + u * c + v * s), Trunc(by - u * s + v * c)};
  };
  // Takes two opposite corners in either order, as the left and top handles run outwards to
  // smaller values, and sorts them after the turn.
  const auto square = [&](double u0, double v0, double u1, double v1) {
    const PicturePoint a = at(u0, v0), z = at(u1, v1);
    marks.squares.push_back(
        TRect{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)});
  };
  const HandleSets sets = HandlesOf(selection);
  const double ul = o.left, ur = o.right, vt = o.top, vb = o.bottom;
  if (sets.corners) {
    square(ur, vb, ur + 6, vb + 6);
    square(ul, vb, ul - 6, vb + 6);
    square(ur, vt, ur + 6, vt - 6);
    square(ul, vt, ul - 6, vt - 6);
  }
  if (sets.middles) {
    const double mu = (ul + ur) / 2, mv = (vt + vb) / 2;
    // The middles are 4 pixels square and stand 2 pixels off the edge, while the corner squares
    // touch the box.
    square(ul - 6, mv - 2, ul - 2, mv + 2);
    square(ur + 2, mv - 2, ur + 6, mv + 2);
    square(mu - 2, vt - 6, mu + 2, vt - 2);
    square(mu - 2, vb + 2, mu + 2, vb + 6);
  }
  const PicturePoint large = at(ur + 12, vb + 12), small = at(ur + 28, vb + 28);
  // The ball's centre turns with the box but its image stays upright, so the image's corner is
  // found from the turned centre. Without rotation the large image starts right at the box's
  // corner.
  marks.largeBall = {large.x - kLargeBallCentre, large.y - kLargeBallCentre};
  marks.smallBall = {small.x - kSmallBallCentre, small.y - kSmallBallCentre};
  marks.single = selection.GetItemsInContainer() == 1;
  // Set last: every early return above leaves shown false, and DrawSelectionMarks then paints
  // nothing.
  marks.shown = true;
  return marks;
}

namespace {
void Put(const PixelBuffer24& p, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Points outside the picture are dropped here, so the shapes below need no clipping of their
  // own.
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  std::uint8_t* px = p.PixelAt(x, y);
  // The bytes of a pixel lie in the order blue, green, red.
  px[0] = blue, px[1] = green, px[2] = red;
}

// A rectangle as a device context draws it: the pen on its border, the
// fill inside, right and bottom exclusive.
void Square(const PixelBuffer24& p, const TRect& r, std::uint8_t pen, std::uint8_t fillRed, std::uint8_t fillGreen,
            std::uint8_t fillBlue) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const bool border = x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1;
      if (border)
        Put(p, x, y, pen, pen, pen);
      else
        Put(p, x, y, fillRed, fillGreen, fillBlue);
    }
}

// The trackball: a black ring on its hit circle and a cross of its axes.
void Ball(const PixelBuffer24& p, PicturePoint corner, int centre, int radius) {
  const int cx = corner.x + centre, cy = corner.y + centre;
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) {
      const int d = x * x + y * y;
      // Keeps a ring about one pixel wide: for radius 12 the squared distance must be above 121
      // and at most 144, so (8, 8) with 128 is drawn and (11, 0) with 121 is not.
      if (d <= radius * radius && d > (radius - 1) * (radius - 1)) Put(p, cx + x, cy + y, 0, 0, 0);
    }
  for (int i = -radius / 2; i <= radius / 2; ++i) {
    Put(p, cx + i, cy, 0, 0, 0);
    Put(p, cx, cy + i, 0, 0, 0);
  }
}
// A picture at its top-left corner, its red pixels left out.
void Blit(const PixelBuffer24& p, PicturePoint corner, const PixelBuffer24& image) {
  if (!image.bits) return;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* px = image.PixelAt(x, y);
      // Only pure red is left out; a red of 254 is still painted.
      if (px[2] == 255 && px[1] == 0 && px[0] == 0) continue;
      Put(p, corner.x + x, corner.y + y, px[2], px[1], px[0]);
    }
}
}  // namespace

void DrawSelectionMarks(const PixelBuffer24& picture, const SelectionMarks& marks, const TrackBallPictures* balls) {
  if (!marks.shown || !picture.bits) return;
  for (const SelectionMarks::KeyMark& key : marks.keys) {
    // g serves as both green and blue: a key inside the box gets 192, 192, 192, one outside 255,
    // 0, 0.
    const std::uint8_t g = key.insideBox ? 192 : 0;
    Square(picture, key.square, 255, key.insideBox ? 192 : 255, g, g);
  }
  const std::uint8_t pen = marks.single ? 255 : 0, fill = marks.single ? 0 : 255;
  for (const TRect& r : marks.squares) Square(picture, r, pen, fill, fill, fill);
  if (balls) {
    Blit(picture, marks.largeBall, balls->large);
    Blit(picture, marks.smallBall, balls->small);
    return;
  }
  Ball(picture, marks.largeBall, kLargeBallCentre, kLargeBallRadius);
  Ball(picture, marks.smallBall, kSmallBallCentre, kSmallBallRadius);
}
