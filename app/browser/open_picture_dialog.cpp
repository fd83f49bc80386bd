/*
 * Lets the user pick a picture file while the highlighted one loads straight into the caller's
 * Image, and renders an aspect-fit thumbnail of it. OpenPictureDialog hands LoadPreviewForm two
 * callbacks: make creates the display and leaves it in shown, and read loads a file and paints
 * PicturePreview's result into that display. Both capture locals by reference, so they must not be
 * called after OpenPictureDialog returns. Browsing overwrites the picture, so a copy taken first
 * is put back on cancel or a failed load.
 */
#include "app/browser/open_picture_dialog.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>

#include "app/browser/description_dialogs.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/program_folder.h"
#include "app/scene/picture_by_path.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/raster_surface.h"

namespace {
constexpr int kPictureFilter = 15008;
constexpr int kPicturePreviewFlag = 4;
constexpr int kPlaceWidth = 174, kPlaceHeight = 137;  // 116 x 84 units

bool Load(Image& picture, const std::string& path, bool heights, bool report) {
  return LoadPictureByPath(picture, path.c_str(), kColourImage, false, report, heights, true);
}
}  // namespace

// The smaller of the two scales fills its axis and the other axis is centred: 64 x 48 in 100 x 100
// gives sx 1.5625, sy 2.083 and k 0.75, so top is 12 and bottom 87. Greying is done on a copy,
// which keeps the caller's heights intact.
QImage PicturePreview(const Image& source, int width, int height, bool heights) {
  Image picture = source;
  if (heights) ConvertPictureToGrey(picture);
  TDib24 dib(width, height);
  const float sx = picture.width ? static_cast<float>(width) / picture.width : 1.0f;
  const float sy = picture.height ? static_cast<float>(height) / picture.height : 1.0f;
  TRect target{0, 0, width, height};
  if (sx < sy) {
    const float k = sx / sy;
    target.top = static_cast<int>((1 - k) * static_cast<float>(height) * 0.5f);
    target.bottom = static_cast<int>((1 + k) * static_cast<float>(height) * 0.5f);
  } else {
    const float k = sy / sx;
    target.left = static_cast<int>((1 - k) * static_cast<float>(width) * 0.5f);
    target.right = static_cast<int>((1 + k) * static_cast<float>(width) * 0.5f);
  }
  {
    // The inner block ends the pixel access before dib goes to the display.
    AccesDib24 pixels(dib);
    RasterSurface surface(pixels.Buffer());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) surface.SetPixel(x, y, CLR{0, 0, 0});
    picture.Display(&surface, target);
  }
  TAffichageImage display(0, 0, width, height, 0, nullptr, 0);
  display.ShowPicture(dib);
  // A deep copy, since display is destroyed on return.
  return display.Picture().copy();
}

bool OpenPictureDialog(TWindow* window, Image& picture, bool heights) {
  const Image before = picture;
  std::uint8_t& flag = EngineEnvironment().BrowsePreview[kPicturePreviewFlag];
  TAffichageImage* shown = nullptr;
  LoadPreviewForm form;
  form.folder = ProgramFolder() + "/Bitmaps";
  form.groupTitle = "Picture preview";
  form.place = QSize(kPlaceWidth, kPlaceHeight);
  form.flag = &flag;
  form.texts = false;
  form.make = [&](QWidget* place) {
    shown = new TAffichageImage(0, 0, kPlaceWidth, kPlaceHeight, 0, nullptr, 0);
    shown->setParent(place);
    shown->move(0, 0);
    return shown;
  };
  form.read = [&](const std::string& file, std::string&, std::string&) {
    // With the preview off nothing loads while browsing; the confirmed file is then loaded after
    // the dialog.
    if (!flag) return false;
    if (file != picture.name && !Load(picture, file, heights, false)) return false;
    if (shown) {
      QPainter* painter = shown->BeginDraw();
      painter->drawImage(0, 0, PicturePreview(picture, shown->width(), shown->height(), heights));
      shown->EndDraw(painter);
    }
    return true;
  };
  std::string chosen = std::strcmp(picture.name, "None") == 0 ? std::string() : std::string(picture.name);
  if (!OpenFileWithPreview(window, "Open a picture", "bmp", kPictureFilter, chosen, form)) {
    picture = before;
    return false;
  }
  MakeAbsolutePath(chosen);
  // With the preview on, the picture may already hold the chosen file, and it is not read twice.
  // The comparison needs chosen in its absolute form.
  if ((flag && chosen == picture.name) || Load(picture, chosen, heights, true)) return true;
  // 50100 was shown: the layer keeps the picture it had.
  picture = before;
  return false;
}
