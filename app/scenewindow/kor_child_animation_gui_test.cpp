#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/animation/picture_sequence.h"
#include "app/platform/gui_thread.h"
#include "app/render/animation_output.h"
#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/render_job.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/quiet_scene_window_host.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/quick_render.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"
#include "travo/avi_options.h"
#include "travo/avi_output.h"

namespace {

class MainFrame final : public TWindow {
 public:
  MainFrame() { SetMainWindow(this); }
  ~MainFrame() override { SetMainWindow(nullptr); }
};

std::string LabelText(QWidget* modal, int id) {
  auto* label = modal ? modal->findChild<QLabel*>(QString::number(id)) : nullptr;
  return label ? label->text().toStdString() : "";
}

// The horizontal centre of what is not black in a top-down bgr24 picture.
double LitColumn(const std::uint8_t* pixels, int width, int height) {
  double sum = 0, count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = pixels + 3 * (static_cast<std::size_t>(y) * width + x);
      if (p[0] + p[1] + p[2] > 60) sum += x, ++count;
    }
  return count ? sum / count : -1;
}

// Each frame of a file as ffmpeg decodes it.
std::vector<std::vector<std::uint8_t>> DecodedFrames(const std::string& path, int width, int height) {
  std::string out;
  RunProgram({"/usr/bin/ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"}, &out);
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + size <= out.size(); at += size) frames.emplace_back(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + size));
  return frames;
}

// A camera keyed to move sideways from 0 to 1 s, a sphere ahead of it in
// the sun, 15 frames a second, 64 x 48.
class AnimationPilot : public testing::Test {
 protected:
  AnimationPilot() : saved_(EngineEnvironment()), savedLast_(CurrentLastRenderState()) {
    TEnvironment& env = EngineEnvironment();
    UseQuickRender(env, false);
    env.RenderWhat = 3;
    env.OutputWidth = 64, env.OutputHeight = 48;
    CurrentLastRenderState() = LastRenderState{};
  }
  void SetUp() override {
    frame_.Create();
    window_ = std::make_unique<TKorChild>();
    TPaysage& scene = window_->Scene;
    auto* material = new Texture;
    MakeOneColour(*material, Rgb(230, 140, 60));
    scene.materials->Add(material);
    auto* camera = new TCamera(nullptr);
    // The view keeps its key; only the position moves.
    camera->SelectOrientationMode(nullptr, TCamera::FreeOrientation);
    camera->positionKeys.SetValue(0, TPositionFrame(VECTEUR{0, 0, 0}));
    camera->positionKeys.SetValue(1, TPositionFrame(kShift * camera->SideAxis()));
    scene.objects->Add(camera);
    auto* sphere = new Sph(0);
    sphere->Scale(kRadius, kRadius, kRadius, nullptr, false);
    sphere->center = kDistance * camera->ViewAxis();
    scene.objects->Add(sphere);
    auto* sun = new TDirectionLight;
    sun->colour = {1.0f, 0.95f, 0.85f};
    sun->normal = Normalized(VECTEUR{0.5, -0.6, 1});
    scene.objects->Add(sun);
    scene.frameRate = 15;
    ASSERT_TRUE(window_->Create());
    window_->Widget()->resize(201, 161);
    window_->ShowViews();
    gui::Pump();
  }
  ~AnimationPilot() override {
    window_.reset();
    ClearAnimationCallbacks();
    InitAVIOptions();
    EngineEnvironment() = saved_;
    CurrentLastRenderState() = savedLast_;
  }
  // Runs frames first..last; once the render is over the pilot's texts are
  // read, a screenshot taken and the pilot closed.
  void Render(int first, int last, const std::string& shot) {
    bool driven = false;
    PostToGui([&] {
      PostToGui([&] {
        driven = true;
        QWidget* pilot = QApplication::activeModalWidget();
        EXPECT_EQ(LabelText(pilot, 10085), "Finished!");
        EXPECT_EQ(LabelText(pilot, 120).rfind("Render time: ", 0), 0u);
        if (!shot.empty()) gui::Screenshot(pilot, shot);
        window_->RenderDisplayWindow()->SendCommand(2);
      });
    });
    window_->RunAnimationPilot(first, last);
    EXPECT_TRUE(driven);
    EXPECT_EQ(CurrentRenderPilot, nullptr);
    EXPECT_EQ(AnimationFrameCallback, nullptr);
    EXPECT_FALSE(RenderInProgress);
  }

  // The sphere is large enough for the progressive render's first samples,
  // 16 pixels apart, to find it wherever it stands.
  static constexpr double kShift = 4, kDistance = 20, kRadius = 5;
  MainFrame frame_;
  QuietSceneWindowHost host_;
  std::unique_ptr<TKorChild> window_;

 private:
  TEnvironment saved_;
  LastRenderState savedLast_;
};

TEST_F(AnimationPilot, AviFilesOfBothCompressionsAndABmpSequence) {
  ASSERT_TRUE(ToolPresent("/usr/bin/ffprobe"));
  const std::string out = gui::HomeFile("animation");
  std::filesystem::create_directories(out);
  TPaysage& scene = window_->Scene;
  for (AviCompression compression : {AviCompression::Uncompressed, AviCompression::MotionJpeg}) {
    SCOPED_TRACE(static_cast<int>(compression));
    CurrentAviOptions() = {compression, 80};
    const std::string path = out + (compression == AviCompression::MotionJpeg ? "/flight_mjpeg.avi" : "/flight.avi");
    ASSERT_TRUE(InitAVISave(path.c_str(), &scene, &EngineEnvironment(), 0, 15, &AnimationFrameCallback,
                            &AnimationEndCallback));
    Render(0, 15, compression == AviCompression::MotionJpeg ? "animation_pilot_finished" : "");
    std::string probe;
    RunProgram({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", path},
               &probe);
    EXPECT_EQ(probe, std::string("codec_name=") + (compression == AviCompression::MotionJpeg ? "mjpeg" : "rawvideo") +
                         "\nwidth=64\nheight=48\nr_frame_rate=15/1\nnb_read_frames=16\n");
    // The camera moves to its left, so the sphere drifts right, from the
    // view's axis (column w / 2 + 1) at 0 s to the middle of its image at
    // 1 s: the extremes of a sphere seen at angle t off the axis with
    // angular radius a lie at tan(t - a) and tan(t + a), times the focal
    // length (2 x 17.5 mm) over 18 mm of film across 32 columns.
    const std::vector<std::vector<std::uint8_t>> frames = DecodedFrames(path, 64, 48);
    ASSERT_EQ(frames.size(), 16u);
    std::vector<double> columns;
    for (const auto& f : frames) columns.push_back(LitColumn(f.data(), 64, 48));
    const double t = std::atan(kShift / kDistance), a = std::asin(kRadius / std::hypot(kShift, kDistance));
    const double middle = 33, end = middle + 35.0 * 32 / 18 * (std::tan(t - a) + std::tan(t + a)) / 2;
    EXPECT_NEAR(columns.front(), middle, 0.5);
    EXPECT_NEAR(columns.back(), end, 0.5);
    for (std::size_t i = 1; i < frames.size(); ++i) {
      EXPECT_GE(columns[i], columns[i - 1] - 0.05) << i;
      EXPECT_NE(frames[i], frames[i - 1]) << i;
    }
  }
  const std::string sequence = out + "/flight.bmp";
  scene.pictureFormat = 0, scene.pictureDepth = 24;
  InstallPictureSequenceCallbacks(sequence.c_str(), &EngineEnvironment());
  Render(0, 15, "");
  std::vector<double> columns;
  for (int f : {0, 14, 15}) {
    Ppm read;
    ASSERT_TRUE(DecodeWithPil(*MakeSequenceFrameName(15, f, sequence), read)) << f;
    EXPECT_EQ(read.width, 64);
    EXPECT_EQ(read.height, 48);
    static_assert(sizeof(Bgr) == 3);
    columns.push_back(LitColumn(reinterpret_cast<const std::uint8_t*>(read.pixels.data()), 64, 48));
  }
  EXPECT_LT(columns[0], columns[1]);
  EXPECT_LE(columns[1], columns[2]);
  EXPECT_FALSE(std::filesystem::exists(out + "/flight_0001-01.bmp"));  // nothing past the last frame
  EXPECT_TRUE(AnimationOutputExists(sequence));
  // Kept for a look.
  const char* keep = std::getenv("KOR_TEST_OUTPUT");
  if (keep) {
    std::filesystem::create_directories(std::string(keep) + "/animation");
    for (const auto& entry : std::filesystem::directory_iterator(out))
      std::filesystem::copy_file(entry.path(), std::string(keep) + "/animation/" + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
