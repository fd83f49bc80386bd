// "Open a picture": the answer, Cancel and a file that does not load, the
// aspect-fit preview, and Qt's running dialog previewing the file under
// the cursor.
#include "app/browser/open_picture_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/browser/description_dialogs.h"
#include "app/platform/answerer.h"
#include "app/scene/picture_by_path.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"

namespace open_picture_test {

// A 24-bit BMP of w x h: blue rising to the right, green upward.
std::string WriteBmp(const std::string& name, int w, int h) {
  // Creates the folder first, as fopen does not make missing folders.
  std::filesystem::create_directories(gui::HomeFile("Bitmaps"));
  const std::string path = gui::HomeFile("Bitmaps/" + name);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  // BMP rows are padded to a multiple of 4 bytes: w = 40 gives 123 / 4 * 4 = 120, w = 41 gives 126
  // / 4 * 4 = 124.
  const int row = (w * 3 + 3) / 4 * 4;
  std::uint8_t header[54] = {'B', 'M'};
  // Stores the low n bytes of v, lowest first, as BMP headers are little-endian whatever the host.
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) header[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  // File size, offset of the pixels (54), info header size (40), width, height, one plane, 24
  // bits. The positive height means the first row written is the bottom one.
  put(2, 54 + row * h, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
  std::fwrite(header, 1, 54, out);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(row), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Blue runs from 40 to below 240 and red stays at 60, so no pixel of the picture is black
      // and black can stand for the bars around it.
      bytes[x * 3] = static_cast<std::uint8_t>(40 + x * 200 / w);
      bytes[x * 3 + 1] = static_cast<std::uint8_t>(40 + y * 200 / h);
      bytes[x * 3 + 2] = 60;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  }
  std::fclose(out);
  return path;
}

TEST(OpenPictureDialog, TheAnswerLoadsCancelAndAFileThatDoesNotLoadRestore) {
  const std::string ramp = WriteBmp("ramp.bmp", 40, 20);
  Image picture;
  // The scripted answer takes the place of the file dialog and must be queued before the call that
  // consumes it.
  gui::Answers().ExpectFile(ramp);
  ASSERT_TRUE(OpenPictureDialog(nullptr, picture, false));
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.height, 20);
  EXPECT_EQ(std::string(picture.name), ramp);
  const Image loaded = picture;
  // An empty answer stands for Cancel.
  gui::Answers().ExpectFile(std::nullopt);
  EXPECT_FALSE(OpenPictureDialog(nullptr, picture, false));
  EXPECT_TRUE(picture == loaded);
  // Confirmed but unreadable: 50100, false, the picture as it was.
  const std::string broken = gui::HomeFile("Bitmaps/broken.bmp");
  std::ofstream(broken) << "BM no picture here";
  gui::Answers().ExpectFile(broken);
  // The failed load after confirming raises one message box, which needs its own answer.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(OpenPictureDialog(nullptr, picture, false));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_NE(gui::Answers().Boxes()[0].text.find("broken.bmp"), std::string::npos);
  EXPECT_TRUE(picture == loaded);
  EXPECT_EQ(picture.width, 40);
}

// The picture is 4:3, so the square case leaves bars above and below and the wide one bars left
// and right. The lit points (50, 13) and (61, 30) lie just inside the picture's edge, which
// catches a target rectangle shifted by a few pixels.
TEST(OpenPictureDialog, ThePreviewFitsThePictureInBlack) {
  const std::string ramp = WriteBmp("wide.bmp", 64, 48);
  Image picture;
  ASSERT_TRUE(LoadPictureByPath(picture, ramp.c_str(), kColourImage, false, false, false, true));
  struct Case {
    int w, h;
    QPoint black, lit;
  } const cases[] = {
      // 100 x 100: rows 12..86 hold the picture.
      {100, 100, {50, 5}, {50, 50}},
      {100, 100, {50, 90}, {50, 13}},
      // 200 x 60: columns 60..139.
      {200, 60, {30, 30}, {100, 30}},
      {200, 60, {170, 30}, {61, 30}},
  };
  for (const Case& c : cases) {
    const QImage preview = PicturePreview(picture, c.w, c.h, false);
    ASSERT_EQ(preview.size(), QSize(c.w, c.h));
    EXPECT_EQ(preview.pixelColor(c.black), QColor(Qt::black)) << c.w << " " << c.black.x() << "," << c.black.y();
    EXPECT_NE(preview.pixelColor(c.lit), QColor(Qt::black)) << c.w << " " << c.lit.x() << "," << c.lit.y();
  }
  // Heights: shown grey.
  const QImage grey = PicturePreview(picture, 100, 100, true);
  const QColor g = grey.pixelColor(50, 50);
  EXPECT_EQ(g.red(), g.green());
  EXPECT_EQ(g.green(), g.blue());
}

// Without an answerer Qt's dialog runs: the file under the cursor loads
// into the picture and shows in the preview.
TEST(OpenPictureDialog, TheRunningDialogPreviewsThePictureUnderTheCursor) {
  const std::string ramp = WriteBmp("ramp.bmp", 80, 40);
  // Index 4 is the flag OpenPictureDialog binds to the preview box; off, the read callback would
  // load nothing.
  EngineEnvironment().BrowsePreview[4] = 1;
  Image picture;
  // Removing the answerer makes the real dialog run; the previous one is kept and put back below
  // for later tests.
  Answerer* scripted = InstallAnswerer(nullptr);
  bool previewed = false;
  // Registered before the dialog opens, because OpenPictureDialog does not return until the dialog
  // is closed.
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Open a picture");
    ASSERT_NE(dialog->PreviewBox(), nullptr);
    EXPECT_TRUE(dialog->PreviewBox()->isChecked());
    dialog->SelectionChanged(QString::fromStdString(ramp));
    // Checked while the dialog is still open, as rejecting it restores the old picture and width
    // 80 would be gone.
    previewed = dialog->PreviewControl()->isVisibleTo(dialog) && picture.width == 80;
    dialog->resize(760, 520);
    gui::Screenshot(dialog, "open_picture_dialog");
    dialog->reject();
  });
  const bool chosen = OpenPictureDialog(nullptr, picture, false);
  InstallAnswerer(scripted);
  EXPECT_TRUE(previewed);
  // Cancel puts back the picture browsing replaced.
  EXPECT_FALSE(chosen);
  // Name "None" and width 1 are what the untouched Image started with.
  EXPECT_EQ(std::string(picture.name), "None");
  EXPECT_EQ(picture.width, 1);
}

}  // namespace open_picture_test
