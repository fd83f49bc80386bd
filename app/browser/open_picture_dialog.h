#pragma once
// "Open a picture": the picture files of the "Bitmaps" folder with a
// preview of the picture under the cursor, loaded into the caller's picture
// while browsing (the heights flag keeps a DEM's raw altitudes, and the
// preview then shows them grey).
class Image;
class QImage;
class TWindow;

// True when the user confirmed a file and it loaded into picture; false
// when cancelled or when the confirmed file cannot be loaded (50100), the
// picture then as it was before the dialog.
bool OpenPictureDialog(TWindow* window, Image& picture, bool heights);

// The preview of picture in a W x H display: black, the picture stretched
// into the centred rectangle of its aspect (a grey copy for heights).
QImage PicturePreview(const Image& picture, int width, int height, bool heights);
