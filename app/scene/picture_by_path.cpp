/*
 * Gets a picture from the list of pictures in use or from its file, in colour or as stretched
 * grey. LoadPictureByPath looks in the list before it reads the file, and sends grey requests
 * through ConvertPictureToGrey. New pixels are built in local images and assigned to the caller's
 * picture last, so a failure on the way leaves that picture as it was.
 */
#include "app/scene/picture_by_path.h"

#include <algorithm>
#include <string>

#include "app/platform/message_box.h"
#include "app/render/load_picture.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/pictures_in_use.h"

bool ConvertPictureToGrey(Image& picture) {
  if (picture.type != kColourImage) return true;
  if (CheckIfPictureInUse(&picture, picture.name, kGreyPicture)) return true;

  const int width = picture.width, height = picture.height;
  Image grey;
  grey.SetName(picture.name);
  {
    ImagePixels source(picture);
    if (!source.Rows() || !grey.Allocate(width, height, kGreyPicture)) return false;
    // The weighted sum is made in double and kept in single precision: a
    // uniform grey then keeps its own level exactly.
    auto level = [](const std::uint8_t* p) {
      return static_cast<float>(0.5 * p[2] + 0.35 * p[1] + 0.15 * p[0]);
    };
    int low = 255, high = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = source.Row(y);
      for (int x = 0; x < width; ++x) {
        // The range is found in whole levels, so 1.85 counts as 1 here.
        const int g = std::clamp(static_cast<int>(level(row + 3 * x)), 0, 255);
        low = std::min(low, g);
        high = std::max(high, g);
      }
    }
    // A uniform picture has no range to divide by; 0..255 makes the stretch 1.
    if (low == high) {
      low = 0;
      high = 255;
    }
    // Levels 10 to 30 give a stretch of 12.75, so level 20 becomes 127.5 and is stored as 127.
    const float stretch = 255.0f / static_cast<float>(high - low);
    ImagePixels target(grey);
    if (!target.Rows()) return false;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = source.Row(y);
      std::uint8_t* out = target.Row(y);
      // A level a fraction above the whole maximum would stretch past 255.
      for (int x = 0; x < width; ++x)
        out[x] = static_cast<std::uint8_t>(
            std::clamp(static_cast<int>((level(row + 3 * x) - static_cast<float>(low)) * stretch), 0, 255));
    }
  }
  // Both ImagePixels ended with the scope above, before picture is replaced.
  picture = grey;
  StoreInPicturesInUse(&picture);
  return true;
}

bool LoadPictureByPath(Image& picture, const char* path, ImageType kind, bool progress, bool reportFailure,
                       bool rawDem, bool bypassList) {
  std::string absolute = path ? path : "";
  MakeAbsolutePath(absolute);
  const bool grey = kind != kColourImage;
  if (!bypassList) {
    if (CheckIfPictureInUse(&picture, absolute.c_str(), kind)) return true;
    Image colour;
    // colour is a local image, so its conversion leaves the list's colour picture alone; if that
    // fails, the file is read instead.
    if (grey && CheckIfPictureInUse(&colour, absolute.c_str(), kColourImage) && ConvertPictureToGrey(colour)) {
      picture = colour;
      return true;
    }
  }
  Image loaded;
  if (!LoadPicture(absolute, loaded, kind, progress, rawDem, bypassList)) {
    if (reportFailure) MessageBoxResArg(50100, absolute.c_str(), kMbOk | kMbIconWarning);
    return false;
  }
  if (grey) {
    if (!ConvertPictureToGrey(loaded)) return false;
  } else {
    loaded.type = kColourImage;
    StoreInPicturesInUse(&loaded);
  }
  picture = loaded;
  return true;
}
