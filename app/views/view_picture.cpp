/*
 * Paints into a 24-bit picture what surrounds the objects, then draws the objects layer by layer
 * from the scene's table of layer starts. Both fills clip to the picture, so callers may pass
 * rectangles that hang over its edges. The background has to come first, since it overwrites the
 * whole picture. Its zoom result rests on the same comparison that places the grey bands, so
 * projection and bands agree.
 */
#include "app/views/view_picture.h"

#include <algorithm>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

namespace {
// Right and bottom are exclusive. A rectangle wholly outside the picture ends with left >= right
// or top >= bottom after clipping, so nothing is written.
void FillRect(const PixelBuffer24& picture, int left, int top, int right, int bottom, std::uint8_t red,
              std::uint8_t green, std::uint8_t blue) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, picture.width);
  bottom = std::min(bottom, picture.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      std::uint8_t* p = picture.PixelAt(x, y);
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
}

// A black "/" hatch on an 8-pixel grid fixed to the picture, its gaps white:
// a hatched brush as an opaque device context paints it.
void HatchRect(const PixelBuffer24& picture, int left, int top, int right, int bottom) {
  for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x) {
      // Counting from the picture's corner, not the band's, makes the stripes of neighbouring
      // bands join.
      const std::uint8_t v = (x + y) % 8 == 7 ? 0 : 255;
      std::uint8_t* p = picture.PixelAt(x, y);
      p[0] = p[1] = p[2] = v;
    }
}
}  // namespace

float ViewZoomFactor(int w, int h, EViewType kind, float aspect) {
  // The negated test also turns away a NaN aspect. For 400 x 300, aspect 1 gives 1 / 1.333 = 0.75,
  // while aspect 2 takes the next line and gives 1.
  if (w <= 0 || h <= 0 || kind != ViewCamera || !(aspect > 0)) return 1.0f;
  if (static_cast<double>(h) / w > 1.0 / aspect) return 1.0f;
  return static_cast<float>(aspect / (static_cast<double>(w) / h));
}

float DrawViewBackground(const PixelBuffer24& picture, EViewType kind, float aspect) {
  const int w = picture.width, h = picture.height;
  if (!picture.bits || w <= 0 || h <= 0) return 1.0f;
  FillRect(picture, 0, 0, w, h, 255, 255, 255);
  if (kind != ViewCamera || !(aspect > 0)) return 1.0f;
  constexpr std::uint8_t kGrey = 192;
  // At 400 x 300, aspect 2 leaves 0.5 * (300 - 200) = 50 rows above and below; aspect 1 leaves 50
  // columns at each side.
  if (static_cast<double>(h) / w > 1.0 / aspect) {
    const int band = static_cast<int>(0.5 * (h - w / static_cast<double>(aspect)));
    FillRect(picture, 0, 0, w, band, kGrey, kGrey, kGrey);
    FillRect(picture, 0, h - band, w, h, kGrey, kGrey, kGrey);
  } else {
    const int band = static_cast<int>(0.5 * (w - h * static_cast<double>(aspect)));
    FillRect(picture, 0, 0, band, h, kGrey, kGrey, kGrey);
    FillRect(picture, w - band, 0, w, h, kGrey, kGrey, kGrey);
  }
  return ViewZoomFactor(w, h, kind, aspect);
}

void DrawRenderArea(const PixelBuffer24& picture, TRect a) {
  if (!picture.bits || a.left >= a.right || a.top >= a.bottom) return;
  const int l = a.left, t = a.top, r = a.right, b = a.bottom;
  HatchRect(picture, l - 4, t - 4, r + 4, t);
  HatchRect(picture, l - 4, b, r + 4, b + 4);
  HatchRect(picture, l - 4, t, l, b);
  HatchRect(picture, r, t, r + 4, b);
  const int mx = (l + r) / 2, my = (t + b) / 2;
  const TRect handles[] = {{l - 4, t - 4, l, t},      {r, b, r + 4, b + 4},      {l - 4, b, l, b + 4},
                           {r, t - 4, r + 4, t},      {mx - 2, t - 4, mx + 2, t}, {mx - 2, b, mx + 2, b + 4},
                           {l - 4, my - 2, l, my + 2}, {r, my - 2, r + 4, my + 2}};
  // Drawn after the hatch, which would otherwise cover the squares.
  for (const TRect& h : handles) FillRect(picture, h.left, h.top, h.right, h.bottom, 0, 0, 0);
}

bool DrawObjectByLayer(BasicObject& object, TDrawInfo& info, const TPaysage& scene) {
  const std::int32_t status = scene.GetLayerStatus(object.GetLayer());
  if (status == TPaysage::kLayerHidden) return false;
  object.DrawWireFrame(&info, status == TPaysage::kLayerLocked);
  return true;
}

void DrawObjectsByLayer(TDrawInfo& info, const TPaysage& scene) {
  const int count = scene.objects ? scene.objects->GetItemsInContainer() : 0;
  for (int layer = 0; layer < TPaysage::kLayers; ++layer) {
    if (scene.GetLayerStatus(static_cast<unsigned>(layer)) == TPaysage::kLayerHidden) continue;
    // Starts beyond the list are cut to its length, and an end before its start gives an empty
    // range, so the index below stays within the list.
    const int from = std::clamp(scene.layerStart[layer], 0, count);
    const int to = std::clamp(scene.layerStart[layer + 1], from, count);
    for (int i = from; i < to; ++i)
      if (BasicObject* object = (*scene.objects)[i]) DrawObjectByLayer(*object, info, scene);
  }
}
