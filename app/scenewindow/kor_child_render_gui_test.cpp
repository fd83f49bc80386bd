#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform/command_enabler.h"
#include "app/platform/gui_thread.h"
#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/render_companion.h"
#include "app/render/render_job.h"
#include "app/render/render_options_dialog.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/quiet_scene_window_host.h"
#include "app/scenewindow/sunlit_sphere_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/quick_render.h"
#include "app/test_support/test_files.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"

namespace {

// The application as the render commands see it: it keeps "Last render"
// (the host's own slot) and records the render's status texts.
class RenderHostApp final : public QuietSceneWindowHost {
 public:
  void ShowRenderStatus(const std::string& text) override {
    status = text;
    ++statusCount;
    if (onStatus) onStatus(text);
  }

  std::string status;
  int statusCount = 0;
  std::function<void(const std::string&)> onStatus;
};

class Frame final : public TWindow {
 public:
  Frame() { SetMainWindow(this); }
  ~Frame() override { SetMainWindow(nullptr); }
};

// A camera at the origin looking at an orange sphere in the sun, written
// with the scene codec and read back into the scene window.
void WriteSmallScene(const std::string& path) {
  TPaysage scene;
  AddSunlitSphere(scene);
  const TDib24 preview(160, 120);
  std::string description;
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteSceneFile(scene, preview, s, &description, nullptr); }),
            SaveResult::kSaved);
}

// Once the pilot's render has returned: the first call runs as the pilot's
// modal loop starts, before the render's own queued start, and queues the
// second, which the render's message pumps hold back until it is over.
void AfterTheRender(std::function<void()> call) {
  PostToGui([call = std::move(call)]() mutable { PostToGui(std::move(call)); });
}

// A pixel of a bottom-up 24-bit picture, as 0xRRGGBB.
std::uint32_t PixelOf(const std::uint8_t* row, int x) {
  return (std::uint32_t{row[3 * x + 2]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
}

// A picture file as python3-pil reads it: width, height, then 0xRRGGBB per
// pixel from the top row; empty when PIL cannot read it.
struct ReadPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int yFromTop) const { return pixels[static_cast<std::size_t>(yFromTop) * width + x]; }
};
ReadPicture ReadWithPil(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
      "print(im.width, im.height); print(' '.join('%d' % ((r << 16) | (g << 8) | b) for r, g, b in im.getdata()))\" '" +
      path + "' 2>/dev/null";
  ReadPicture picture;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return picture;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  in >> picture.width >> picture.height;
  for (std::uint32_t p; in >> p;) picture.pixels.push_back(p);
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) picture = {};
  return picture;
}

// The scene window shows only its main view, 201 x 161, over the small scene.
class RenderCommands : public testing::Test {
 protected:
  RenderCommands()
      : saved_(EngineEnvironment()), savedLast_(CurrentLastRenderState()), savedDialog_(TKorChild::RenderOptionsDialog()) {
    TEnvironment& env = EngineEnvironment();
    UseQuickRender(env, false);
    env.RenderWhat = 3;
    env.OutputWidth = 120, env.OutputHeight = 90;
    CurrentLastRenderState() = LastRenderState{};
  }
  void SetUp() override {
    frame_.Create();
    const std::string path = folder_.File("small.kor");
    WriteSmallScene(path);
    window_ = std::make_unique<TKorChild>();
    ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadSceneFile(window_->Scene, s, nullptr, nullptr); }));
    ASSERT_TRUE(window_->Create());
    window_->Widget()->resize(201, 161);
    window_->ShowViews();
    gui::Pump();
  }
  ~RenderCommands() override {
    window_.reset();
    CurrentRenderPilot = nullptr;
    TKorChild::RenderOptionsDialog() = savedDialog_;
    EngineEnvironment() = saved_;
    CurrentLastRenderState() = savedLast_;
    ReleaseAllKeys();
  }
  TKorChild& W() { return *window_; }
  TKorWireFrame& MainView() { return *window_->Views[0]; }
  TDisplayDialog* Display() { return host_.RenderDisplayDialog(); }
  static std::string Text(QWidget* modal, int id) {
    auto* label = modal ? modal->findChild<QLabel*>(QString::number(id)) : nullptr;
    return label ? label->text().toStdString() : "";
  }

  Frame frame_;
  RenderHostApp host_;
  TempFolder folder_;
  std::unique_ptr<TKorChild> window_;

 private:
  TEnvironment saved_;
  LastRenderState savedLast_;
  std::function<int(TKorChild&)> savedDialog_;
};

// F9 into "Last render": made once and kept, the pilot stays open with
// "Finished!" after the render until "Last render" is closed, which closes
// it. Render options answering 2 renders nothing; answering 1 renders.
TEST_F(RenderCommands, IntoLastRenderTheDisplayIsKeptAndClosingItEndsThePilot) {
  int asked = 0;
  TKorChild::RenderOptionsDialog() = [&](TKorChild&) { return ++asked, 2; };
  W().SendCommand(10088);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Display(), nullptr);
  EXPECT_EQ(host_.statusCount, 0);

  const struct {
    int command;
    const char* shot;
  } runs[] = {{10344, "last_render_after_f9"}, {10088, "last_render_after_ctrl_f9"}};
  TDisplayDialog* first = nullptr;
  TKorChild::RenderOptionsDialog() = [&](TKorChild&) { return ++asked, 1; };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.command);
    bool driven = false;
    AfterTheRender([&] {
      driven = true;
      QWidget* pilot = QApplication::activeModalWidget();
      EXPECT_FALSE(RenderInProgress);
      EXPECT_EQ(Text(pilot, 10387), "Finished!");
      EXPECT_EQ(Text(pilot, 10087), "Resolution : 120x90");
      ASSERT_TRUE(Display());
      EXPECT_TRUE(Display()->Visible());
      gui::Screenshot(Display()->Widget(), run.shot);
      Display()->SendCommand(2);  // closes "Last render", and with it the pilot
    });
    W().SendCommand(run.command);
    EXPECT_TRUE(driven);
    ASSERT_TRUE(Display());
    if (!first) first = Display();
    EXPECT_EQ(Display(), first);  // one window for every render
    EXPECT_FALSE(Display()->Visible());
    EXPECT_EQ(CurrentRenderPilot, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(host_.status, "Finished! - Render time: 0h00'00\"");
    // The sphere in the middle, the sky in the corner.
    DisplayPicture& picture = Display()->Picture;
    ASSERT_EQ(picture.Width(), 120);
    ASSERT_EQ(picture.Height(), 90);
    BlockLock lock(picture.Block());
    const auto* bits = lock.As<std::uint8_t>();
    const std::size_t stride = DisplayPicture::RowBytes(120);
    const std::uint32_t centre = PixelOf(bits + 45 * stride, 60), corner = PixelOf(bits + 2 * stride, 2);
    EXPECT_GT(centre >> 16, centre & 0xff) << std::hex << centre;  // orange: more red than blue
    EXPECT_NE(centre, corner);
  }
  EXPECT_EQ(asked, 2);
}

// F9 into the main view, with and without a render area: the pilot closes
// itself, "Last render" keeps the picture hidden, and the view keeps the
// render until the next change. While the render runs the view paints the
// display picture's rows over its own, pixel for pixel: columns left to
// right - 1, rows low to high with an area, else low + 1 to high.
TEST_F(RenderCommands, IntoTheMainViewTheRenderOverlaysAndThenStays) {
  EngineEnvironment().RenderIntoMainView = 1;
  const TRect draw = MainView().GetDrawRect();
  const struct {
    bool area;
    const char* shot;
  } cases[] = {{false, "main_view_after_render"}, {true, "main_view_after_area_render"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    W().Scene.renderAreaSet = c.area;
    const std::int32_t area[4] = {40, 30, 150, 110};  // left, top, right, bottom in view pixels
    std::copy(std::begin(area), std::end(area), std::begin(W().Scene.renderArea));
    W().RedrawViews(false);
    int compared = 0;
    host_.statusCount = 0;
    host_.onStatus = [&](const std::string&) {
      if (host_.statusCount != 8) return;
      EXPECT_TRUE(MainViewRenderShown);
      const QImage shown = MainView().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      if (!c.area) gui::Screenshot(MainView().Widget(), "main_view_mid_render");
      DisplayPicture& picture = Display()->Picture;
      const PictureRect& rect = picture.DisplayRect;
      BlockLock lock(picture.Block());
      const auto* bits = lock.As<std::uint8_t>();
      const std::size_t stride = DisplayPicture::RowBytes(picture.Width());
      for (int r = c.area ? rect.top : rect.top + 1; r < rect.bottom && r < draw.Height(); ++r)
        for (int x = rect.left; x < rect.right - 1 && x < draw.Width(); ++x, ++compared) {
          const QRgb p = shown.pixel(draw.left + x, draw.top + draw.Height() - 1 - r);
          ASSERT_EQ(p & 0xffffff, PixelOf(bits + r * stride, x)) << "row " << r << " column " << x;
        }
    };
    W().SendCommand(10344);
    host_.onStatus = nullptr;
    EXPECT_GT(compared, 0);
    EXPECT_FALSE(MainViewRenderShown);
    EXPECT_EQ(host_.status, "Finished! - Render time: 0h00'00\"");
    ASSERT_TRUE(Display());
    EXPECT_FALSE(Display()->Visible());
    // The picture is one column wider than the drawing area.
    EXPECT_EQ(Display()->Picture.Width(), draw.Width() + 1);

    gui::Pump();
    gui::Screenshot(MainView().Widget(), c.shot);
    const PictureBits kept = MainView().RenderPicture();
    ASSERT_TRUE(kept.bits);
    ASSERT_EQ(kept.width, draw.Width());
    ASSERT_EQ(kept.height, draw.Height());
    // The view shows the kept picture, which holds the render's rows.
    const QImage shown = MainView().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int cx = kept.width / 2, cy = kept.height / 2;
    const std::uint32_t centre = PixelOf(kept.Row(cy), cx);
    EXPECT_GT(centre >> 16, centre & 0xff) << std::hex << centre;
    EXPECT_EQ(shown.pixel(draw.left + cx, draw.top + kept.height - 1 - cy) & 0xffffff, centre);
    // The next change draws the view anew.
    W().RedrawViews(false);
    const QImage redrawn = MainView().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(redrawn.pixel(draw.left + cx, draw.top + kept.height - 1 - cy) & 0xffffff, centre);
  }
}

// Into a main view that does not show, the render goes to "Last render".
TEST_F(RenderCommands, AMainViewThatDoesNotShowRendersIntoLastRender) {
  EngineEnvironment().RenderIntoMainView = 1;
  W().Widget()->hide();
  bool shownAfter = false;
  AfterTheRender([&] {
    shownAfter = Display() && Display()->Visible();
    if (Display()) Display()->SendCommand(2);
  });
  W().SendCommand(10344);
  EXPECT_TRUE(shownAfter);
  ASSERT_TRUE(Display());
  EXPECT_EQ(Display()->Picture.Width(), 120);
  EXPECT_EQ(Display()->Picture.Height(), 90);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The frame still resizes during a render: the view smaller than the
// picture at the end gets the render's rows that fit, at their place.
TEST_F(RenderCommands, AViewResizedDuringTheRenderGetsTheRowsThatFit) {
  EngineEnvironment().RenderIntoMainView = 1;
  host_.onStatus = [&](const std::string&) {
    if (host_.statusCount == 3) W().Widget()->resize(151, 121);
  };
  W().SendCommand(10344);
  gui::Pump();
  const TRect draw = MainView().GetDrawRect();
  const PictureBits shown = MainView().RenderPicture();
  ASSERT_TRUE(shown.bits);
  ASSERT_EQ(shown.width, draw.Width());
  ASSERT_LT(shown.width, Display()->Picture.Width());
  DisplayPicture& picture = Display()->Picture;
  const PictureRect& rect = picture.DisplayRect;
  BlockLock lock(picture.Block());
  const auto* bits = lock.As<std::uint8_t>();
  const std::size_t stride = DisplayPicture::RowBytes(picture.Width());
  int compared = 0;
  for (int r = rect.top + 1; r < rect.bottom && r < shown.height; ++r)
    for (int x = rect.left; x < rect.right - 1 && x < shown.width; ++x, ++compared)
      ASSERT_EQ(PixelOf(shown.Row(r), x), PixelOf(bits + r * stride, x)) << "row " << r << " column " << x;
  EXPECT_GT(compared, 0);
}

// Escape pressed on the scene window once a row is done stops the render:
// the status bar says so with the render time and a resumable state is
// kept, which Resume render takes to its end.
TEST_F(RenderCommands, EscapeAfterARowStopsTheRenderAndResumeEndsIt) {
  EngineEnvironment().RenderIntoMainView = 1;
  QWidget* view = MainView().Widget();
  host_.onStatus = [&](const std::string& text) {
    if (host_.statusCount == 1) gui::WindowKey(view, Qt::Key_Escape, true);
    if (text.rfind("Stopped", 0) == 0) gui::WindowKey(view, Qt::Key_Escape, false);  // the clean-up waits for it
  };
  W().SendCommand(10344);
  host_.onStatus = nullptr;
  EXPECT_EQ(host_.status.rfind("Stopped! - Render time: ", 0), 0u) << host_.status;
  EXPECT_EQ(CurrentLastRenderState().resumable, 1);
  EXPECT_EQ(CurrentLastRenderState().mainView, 1);
  EXPECT_FALSE(IsKeyDown(Key::Escape));
  EXPECT_FALSE(RenderInProgress);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  W().SendCommand(2120);
  EXPECT_EQ(host_.status.rfind("Finished! - Render time: ", 0), 0u) << host_.status;
  EXPECT_FALSE(W().RenderStopped);
  EXPECT_EQ(CurrentLastRenderState().resumable, 0);
}

// F9 with "render to disk": the pilot closes itself once the picture is
// written, and neither the work file nor its companion stays. With
// "Standard" anti-aliasing only pixels near a contrast change: a pixel whose
// 5 x 5 neighbourhood is uniform in the plain render keeps its colour, and
// the sphere's rim does change.
TEST_F(RenderCommands, RenderToDiskWritesThePictureAndAntiAliasesOnlyEdges) {
  TEnvironment& env = EngineEnvironment();
  env.SavePicture = 1;
  W().Scene.pictureFormat = 0, W().Scene.pictureDepth = 24;  // BMP
  ReadPicture pictures[2];
  for (const int standard : {0, 1}) {
    SCOPED_TRACE(standard);
    const std::string out = folder_.File(standard ? "aliased.bmp" : "plain.bmp");
    std::snprintf(W().Scene.outputPicturePath, sizeof W().Scene.outputPicturePath, "%s", out.c_str());
    env.userQuality.antialiasStandard = static_cast<std::uint8_t>(standard);
    env.userQuality.samplesPerPass = 4;
    env.userQuality.threshold = 20;
    // While it writes, the companion names this scene and the picture.
    int companions = 0;
    host_.onStatus = [&](const std::string&) {
      RenderCompanion companion;
      if (!ReadRenderCompanion(CompanionPath(), companion)) return;
      ++companions;
      EXPECT_EQ(companion.scenePath, std::string(W().Scene.sceneFileName));
      EXPECT_EQ(companion.outputPath, out);
      EXPECT_EQ(companion.state.pictureWidth, 120);
      EXPECT_EQ(companion.state.area[3], 89);
    };
    W().SendCommand(10344);
    host_.onStatus = nullptr;
    EXPECT_GT(companions, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(RenderInProgress);
    EXPECT_FALSE(std::filesystem::exists(WorkFilePath()));
    EXPECT_FALSE(std::filesystem::exists(CompanionPath()));
    pictures[standard] = ReadWithPil(out);
    ASSERT_EQ(pictures[standard].width, 120);
    ASSERT_EQ(pictures[standard].height, 90);
    const std::uint32_t centre = pictures[standard].At(60, 45);
    EXPECT_GT(centre >> 16, centre & 0xff) << std::hex << centre;
  }
  const ReadPicture& plain = pictures[0];
  const ReadPicture& aliased = pictures[1];
  auto uniformAround = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int u = std::clamp(x + dx, 0, plain.width - 1), v = std::clamp(y + dy, 0, plain.height - 1);
        if (plain.At(u, v) != plain.At(x, y)) return false;
      }
    return true;
  };
  int changed = 0, uniform = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      const bool differs = aliased.At(x, y) != plain.At(x, y);
      changed += differs;
      if (uniformAround(x, y)) {
        ++uniform;
        EXPECT_FALSE(differs) << "column " << x << " row " << y;
      }
    }
  EXPECT_GT(changed, 0);
  EXPECT_GT(uniform, 0);
}

// F9 to disk over a file that exists: No opens "Save picture as" on the
// scene's output and, after its picture options, the render goes to the
// file chosen, which becomes the scene's; cancelling either dialog renders
// nothing and leaves the old file and the scene's output as they were.
TEST_F(RenderCommands, NoToOverwritingChoosesAnotherFileWithItsOptions) {
  TEnvironment& env = EngineEnvironment();
  env.SavePicture = 1;
  const std::string old = folder_.File("old.bmp");
  const std::vector<std::uint8_t> oldBytes = {'o', 'l', 'd'};
  const struct {
    const char* what;
    bool chooses;                 // the file dialog answers the new file
    std::optional<int> options;   // the button that ends the options dialog
  } cases[] = {
      {"another file, its options confirmed", true, kIdOk},
      {"file dialog cancelled", false, std::nullopt},
      {"options cancelled", true, kIdCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(old, oldBytes));
    const std::string fresh = folder_.File("fresh.jpg");
    std::filesystem::remove(fresh);
    std::snprintf(W().Scene.outputPicturePath, sizeof W().Scene.outputPicturePath, "%s", old.c_str());
    W().Scene.pictureFormat = 0, W().Scene.pictureDepth = 8;
    host_.status = "before";
    const std::size_t boxes = gui::Answers().Boxes().size();
    gui::Answers().ExpectBox(kIdNo);
    gui::Answers().ExpectFile(c.chooses ? std::optional<std::string>(fresh) : std::nullopt);
    bool optionsRan = false;
    if (c.options) {
      // Queued twice: the first runs as the pilot's loop starts, the second
      // in the options dialog's, which the render opens.
      PostToGui([&] {
        PostToGui([&] {
          QWidget* modal = QApplication::activeModalWidget();
          ASSERT_NE(modal, nullptr);
          optionsRan = true;
          EXPECT_EQ(modal->windowTitle().toStdString(), "Picture quality options");
          if (*c.options == kIdOk) gui::Screenshot(modal, "render_to_disk_picture_options");
          gui::Click(modal->findChild<QWidget*>(QString::number(*c.options)));
        });
      });
    }
    W().SendCommand(10344);
    gui::Pump();  // a driver left waiting runs now, while its case lives
    EXPECT_EQ(optionsRan, c.options.has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(RenderInProgress);
    ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
    EXPECT_EQ(gui::Answers().Boxes()[boxes].text, "File " + old + " already exists. Overwrite?");
    EXPECT_EQ(gui::Answers().Boxes()[boxes].flags, unsigned(kMbYesNoCancel | kMbIconQuestion));
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    const FileDialogRequest& asked = gui::Answers().FileDialogs().back();
    EXPECT_EQ(asked.title, "Save picture as");
    EXPECT_EQ(asked.file, old);
    EXPECT_EQ(ReadFileBytes(old), oldBytes);
    const bool rendered = c.options == kIdOk;
    if (rendered) {
      const std::vector<std::uint8_t> written = ReadFileBytes(fresh);
      ASSERT_GE(written.size(), 2u);
      EXPECT_EQ(written[0], 0xff);  // a JPEG, as its name says
      EXPECT_EQ(written[1], 0xd8);
      EXPECT_EQ(std::string(W().Scene.outputPicturePath), fresh);
      EXPECT_EQ(W().Scene.pictureFormat, 2);
      EXPECT_EQ(W().Scene.pictureDepth, 24);
      EXPECT_EQ(host_.status.rfind("Finished! - Render time: ", 0), 0u) << host_.status;
    } else {
      EXPECT_FALSE(std::filesystem::exists(fresh));
      EXPECT_EQ(std::string(W().Scene.outputPicturePath), old);
      EXPECT_EQ(W().Scene.pictureFormat, 0);
      EXPECT_EQ(host_.status, "");  // cleared by the preparation, nothing rendered
    }
  }
}

// Ctrl+F9 runs "Render options": Cancel renders nothing and puts the
// settings back; OK keeps them and renders (here into the main view, whose
// pilot closes itself).
TEST_F(RenderCommands, RenderOptionsCancelRendersNothingAndOkRenders) {
  EngineEnvironment().RenderIntoMainView = 1;
  const struct {
    int button;
    const char* shot;
  } cases[] = {{2, "render_options_from_scene_window"}, {1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    host_.statusCount = 0;
    bool ran = false;
    gui::OnNextModal([&](QWidget* modal) {
      ran = true;
      auto* standard = modal->findChild<QWidget*>(QString::number(TOptionsCalcul::kIdAntiAliasStandard));
      ASSERT_NE(standard, nullptr);
      gui::Click(standard);
      if (c.shot) gui::Screenshot(modal, c.shot);
      gui::Click(modal->findChild<QWidget*>(QString::number(c.button)));
    });
    W().SendCommand(10088);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(EngineEnvironment().userQuality.antialiasStandard, c.button == 1 ? 1 : 0);
    if (c.button == 2) {
      EXPECT_EQ(host_.statusCount, 0);
      EXPECT_EQ(Display(), nullptr);
    } else {
      EXPECT_EQ(host_.status, "Finished! - Render time: 0h00'00\"");
    }
  }
}

// A resume with no resumable state of its own adopts a killed disk render
// of this scene: the companion's state, restarting one row above the work
// file's complete rows. A companion of another scene or a work file of
// another size is ignored, and a resumable state of the process is kept.
TEST_F(RenderCommands, AResumeAdoptsTheKilledRenderOfThisSceneOnly) {
  const std::string scene = folder_.File("small.kor");
  std::snprintf(W().Scene.sceneFileName, sizeof W().Scene.sceneFileName, "%s", scene.c_str());
  const std::int32_t width = 120, height = 90, rowSize = 360, kept = 7;
  std::vector<std::uint8_t> work(8 + static_cast<std::size_t>(rowSize) * kept + 100, 0x40);  // and part of a row
  std::memcpy(work.data(), &width, 4);
  std::memcpy(work.data() + 4, &height, 4);
  struct Case {
    const char* what;
    std::string companionScene;
    std::int32_t outputWidth;
    bool ownResumable;
    bool adopted;
    std::int32_t stopRow;
  } cases[] = {
      {"this scene", scene, 120, false, true, kept + 1},
      {"another scene", folder_.File("other.kor"), 120, false, false, 0},
      {"another size", scene, 100, false, false, 0},
      {"own state resumable", folder_.File("other.kor"), 120, true, true, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(WorkFilePath(), work));
    RenderCompanion companion;
    companion.scenePath = c.companionScene;
    companion.state.pictureWidth = width, companion.state.pictureHeight = height;
    companion.state.area[2] = width - 1, companion.state.area[3] = height - 1;
    companion.state.saved = 1;
    ASSERT_TRUE(WriteRenderCompanion(CompanionPath(), companion));
    EngineEnvironment().OutputWidth = c.outputWidth, EngineEnvironment().OutputHeight = height;
    CurrentLastRenderState() = LastRenderState{};
    if (c.ownResumable) CurrentLastRenderState().resumable = 1, CurrentLastRenderState().stopRow = 33;
    EXPECT_EQ(W().AdoptKilledRender(), c.adopted);
    EXPECT_EQ(CurrentLastRenderState().resumable, c.adopted ? 1 : 0);
    EXPECT_EQ(CurrentLastRenderState().stopRow, c.stopRow);
    if (c.adopted && !c.ownResumable) {
      EXPECT_EQ(CurrentLastRenderState().saved, 1);
    }
    // Adopting reads only: the rows stay on disk for the writer.
    EXPECT_TRUE(std::filesystem::exists(WorkFilePath()));
    EXPECT_TRUE(std::filesystem::exists(CompanionPath()));
  }
  std::filesystem::remove(WorkFilePath());
  std::filesystem::remove(CompanionPath());
}

// Resume render in a process with no stopped render of its own takes up a
// killed one: the work file and companion as they stood a third of the way
// through a disk render (copied aside while it ran) give, once resumed, the
// very picture the whole render wrote, and neither file stays.
TEST_F(RenderCommands, ResumeRenderCompletesAKilledDiskRenderFromItsWorkFile) {
  TEnvironment& env = EngineEnvironment();
  env.SavePicture = 1;
  W().Scene.pictureFormat = 0, W().Scene.pictureDepth = 24;
  const std::string out = folder_.File("killed.bmp");
  std::snprintf(W().Scene.outputPicturePath, sizeof W().Scene.outputPicturePath, "%s", out.c_str());
  const std::string work = folder_.File("work"), companion = folder_.File("companion");
  const std::uintmax_t rows = 30, rowSize = 360;
  host_.onStatus = [&](const std::string&) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(WorkFilePath(), error);
    if (error || size < 8 + rows * rowSize || std::filesystem::exists(work)) return;
    std::filesystem::copy_file(WorkFilePath(), work, error);
    if (!error) std::filesystem::copy_file(CompanionPath(), companion, error);
  };
  W().SendCommand(10344);
  host_.onStatus = nullptr;
  ASSERT_TRUE(std::filesystem::exists(work));
  ASSERT_TRUE(std::filesystem::exists(companion));
  const std::vector<std::uint8_t> whole = ReadFileBytes(out);
  ASSERT_FALSE(whole.empty());

  std::filesystem::remove(out);
  std::filesystem::copy_file(work, WorkFilePath());
  std::filesystem::copy_file(companion, CompanionPath());
  CurrentLastRenderState() = LastRenderState{};
  env.SavePicture = 0;
  W().SendCommand(2120);
  EXPECT_FALSE(RenderInProgress);
  EXPECT_EQ(env.SavePicture, 1);
  EXPECT_FALSE(std::filesystem::exists(WorkFilePath()));
  EXPECT_FALSE(std::filesystem::exists(CompanionPath()));
  EXPECT_EQ(ReadFileBytes(out), whole);
}

// Both commands run while the main view shows, and only then.
TEST_F(RenderCommands, EnabledWhileTheMainViewShows) {
  for (const bool shown : {true, false}) {
    W().Widget()->setVisible(shown);
    for (const int id : {10344, 10088}) {
      TCommandEnabler enabler(id, TCommandEnabler::kNonSender);
      W().EnableCommand(enabler);
      EXPECT_EQ(enabler.Enabled(), shown) << id;
    }
  }
}

// The bytes of "Last render"'s render part, row by row.
std::vector<std::uint8_t> RenderPart(const DisplayPicture& display) {
  std::vector<std::uint8_t> bytes;
  const PictureRect r = display.DisplayRect;
  BlockLock lock(const_cast<MemoryBlock&>(display.Block()));
  const auto* rows = lock.As<const std::uint8_t>();
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * DisplayPicture::RowBytes(display.Width());
    bytes.insert(bytes.end(), row + 3 * r.left, row + 3 * r.right);
  }
  return bytes;
}

// Stopped through the key state, written with Save last render, kept in the
// scene file and read back: Resume render loads the picture into a display
// that lost it and renders on to the picture a whole render makes.
TEST_F(RenderCommands, AStoppedRenderSavedAndReopenedResumesFromItsPicture) {
  W().CloseRenderWhenDone = true;  // the pilot closes itself, as in a batch run
  bool pressed = false;
  host_.onStatus = [&](const std::string& text) {
    if (!pressed && text.rfind("Render in progress: ", 0) == 0) pressed = true, PressEscapeOnce();
  };
  W().SendCommand(10344);
  ASSERT_TRUE(W().RenderStopped) << host_.status;
  ASSERT_EQ(CurrentLastRenderState().resumable, 1);
  const std::string picture = folder_.File("part.bmp");
  ASSERT_TRUE(W().SaveLastRender(picture));
  EXPECT_EQ(std::string(CurrentLastRenderState().outputPath), picture);
  const std::vector<std::uint8_t> stopped = RenderPart(Display()->Picture);

  const std::string scene = folder_.File("again.kor");
  ASSERT_TRUE(W().SaveScene(scene, "", ""));
  Display()->Picture.FreePicture();
  CurrentLastRenderState() = LastRenderState{};
  ASSERT_TRUE(ReadKindFile(scene, [&](TDataStream& s) { return ReadSceneFile(W().Scene, s, nullptr, nullptr); }));
  ASSERT_EQ(CurrentLastRenderState().resumable, 1);

  W().PrepareResume();
  EXPECT_EQ(CurrentLastRenderState().resumable, 1);
  EXPECT_EQ(RenderPart(Display()->Picture), stopped);
  W().SendCommand(2120);
  EXPECT_FALSE(W().RenderStopped);
  EXPECT_EQ(host_.status.rfind("Finished! - Render time: ", 0), 0u) << host_.status;
  const std::vector<std::uint8_t> resumed = RenderPart(Display()->Picture);
  gui::Screenshot(Display()->Widget(), "last_render_resumed");
  W().SendCommand(10344);
  EXPECT_EQ(RenderPart(Display()->Picture), resumed);
  EXPECT_NE(resumed, stopped);
}

// A picture written of a stopped render that cannot be loaded back (gone,
// or no picture at all) gives "Unable to resume render." and ends Resume
// render: no render runs over a "Last render" that does not hold the stop,
// and the settings, the scene's area and the record stay as they were.
TEST_F(RenderCommands, UnableToResumeRenderEndsTheCommand) {
  const std::string damaged = folder_.File("damaged.bmp");
  ASSERT_TRUE(WriteFileBytes(damaged, std::vector<std::uint8_t>(64, 'x')));
  W().CloseRenderWhenDone = true;  // a render that ran anyway would not wait for its pilot to be closed
  TEnvironment& env = EngineEnvironment();
  // What the resume would change: it goes on in "Last render", not saved, without an area.
  env.RenderIntoMainView = 1, env.SavePicture = 1;
  W().Scene.renderAreaSet = 1;
  const std::int32_t area[4] = {10, 20, 90, 70};
  std::copy(std::begin(area), std::end(area), W().Scene.renderArea);
  for (const std::string& picture : {folder_.File("gone.bmp"), damaged}) {
    SCOPED_TRACE(picture);
    // A 120 x 90 render into "Last render" stopped in its coarse pass.
    LastRenderState record;
    record.resumable = 1;
    record.pictureWidth = 120, record.pictureHeight = 90;
    record.area[2] = 119, record.area[3] = 89;
    record.display[2] = 120, record.display[3] = 90;
    record.passStep = 16, record.stopRow = 89 - 16;
    std::snprintf(record.outputPath, sizeof record.outputPath, "%s", picture.c_str());
    CurrentLastRenderState() = record;
    const std::size_t asked = gui::Answers().Boxes().size();
    gui::Answers().ExpectBox(kIdOk);
    W().SendCommand(2120);
    ASSERT_EQ(gui::Answers().Boxes().size(), asked + 1);
    EXPECT_EQ(gui::Answers().Boxes().back().text, "Unable to resume render.");
    EXPECT_EQ(host_.statusCount, 0);
    EXPECT_FALSE(RenderInProgress);
    EXPECT_EQ(Display(), nullptr);
    EXPECT_EQ(env.RenderIntoMainView, 1);
    EXPECT_EQ(env.SavePicture, 1);
    EXPECT_EQ(W().Scene.renderAreaSet, 1);
    EXPECT_TRUE(std::equal(std::begin(area), std::end(area), W().Scene.renderArea));
    EXPECT_EQ(CurrentLastRenderState(), record);
  }
}

// Nothing to resume: Resume render does nothing.
TEST_F(RenderCommands, ResumeWithoutARecordDoesNothing) {
  W().SendCommand(2120);
  EXPECT_EQ(Display(), nullptr);
  EXPECT_EQ(host_.statusCount, 0);
}

// Ctrl+F8 asks for the file and its options, and only a confirmed choice
// writes the picture and becomes the scene's; F8 shows "Last render" again.
TEST_F(RenderCommands, SaveLastRenderAsksThenWritesTheDisplayedRender) {
  W().CloseRenderWhenDone = true;
  W().SendCommand(10344);
  ASSERT_TRUE(Display());
  Display()->Show(false);
  W().SendCommand(10483);
  EXPECT_TRUE(Display()->Visible());

  const std::string before = W().Scene.outputPicturePath;
  const std::string chosen = folder_.File("saved.jpg");
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::optional<int> options;
    bool written;
  } cases[] = {
      {"file dialog cancelled", std::nullopt, std::nullopt, false},
      {"options cancelled", chosen, kIdCancel, false},
      {"confirmed", chosen, kIdOk, true},
  };
  for (const Case& c : cases) {
    gui::Answers().ExpectFile(c.file);
    if (c.options)
      gui::OnNextModal([&](QWidget* modal) { gui::Click(modal->findChild<QWidget*>(QString::number(*c.options))); });
    W().SendCommand(33333);
    EXPECT_EQ(std::filesystem::exists(chosen), c.written) << c.what;
    EXPECT_EQ(std::string(W().Scene.outputPicturePath), c.written ? chosen : before) << c.what;
    EXPECT_EQ(W().Scene.pictureFormat, c.written ? 2 : 0) << c.what;
  }
  const std::vector<std::uint8_t> bytes = ReadFileBytes(chosen);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xff);  // a JPEG
  EXPECT_EQ(bytes[1], 0xd8);
  EXPECT_EQ(std::string(CurrentLastRenderState().outputPath), chosen);
}

}  // namespace
