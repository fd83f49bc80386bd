#include "app/render/render_file_row_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/render/render_companion.h"
#include "app/render/render_file_writer.h"
#include "app/render/render_test_host.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"

namespace {

// The job's disk rows go through the render-to-file writer.
class FileHost final : public TestRenderHost {
 public:
  std::unique_ptr<RenderRowWriter> OpenRowWriter(const RowWriterRequest& request) override {
    writerRequests.push_back(request);
    return OpenRenderFileWriter(request);
  }
};

class DiskRenderToFile : public RenderJobFixture {
 protected:
  DiskRenderToFile() {
    if (const char* old = std::getenv("KOR2_HOME")) oldHome_ = old;
    setenv("KOR2_HOME", folder_.Path().c_str(), 1);
    Env().SavePicture = 1;
    Env().OutputWidth = 23, Env().OutputHeight = 17;
  }
  ~DiskRenderToFile() override {
    if (oldHome_)
      setenv("KOR2_HOME", oldHome_->c_str(), 1);
    else
      unsetenv("KOR2_HOME");
  }
  // A render of the scene into path; stops at the Escape poll number stopAt
  // (0: never).
  void Render(const std::string& path, int stopAt, FormulaSampler& sampler) {
    std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", path.c_str());
    FileHost h;
    int polls = 0;
    h.keys = [&](Key key) { return key == Key::Escape && stopAt > 0 && ++polls == stopAt; };
    RenderJob job(h, scene, sampler, 0, 0, true);
    job.Run();
    EXPECT_EQ(job.Stopped(), stopAt > 0);
  }

  TempFolder folder_;
  std::optional<std::string> oldHome_;
};

TEST_F(DiskRenderToFile, AnEscapedRenderLeavesItsPictureAndResumesFromIt) {
  const std::string out = folder_.File("stopped.bmp"), whole = folder_.File("whole.bmp");
  FormulaSampler first;
  // Rows of 23 pixels: stopped while sampling row 9, rows 0..7 written.
  Render(out, 23 * 9 + 5, first);
  EXPECT_EQ(CurrentLastRenderState().resumable, 1);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"stopped.bmp"}));
  Ppm ppm;
  ASSERT_TRUE(DecodeWithImageMagick(out, ppm));
  ASSERT_EQ(ppm.width, 23);
  ASSERT_EQ(ppm.height, 17);
  int written = 0;
  for (int r = 0; r < 17; ++r) {
    bool rowWritten = true;
    for (int x = 0; x < 23; ++x) {
      const Bgr& got = ppm.pixels[static_cast<std::size_t>((16 - r) * 23 + x)];
      const CLR e = first.Expected(x, r);
      rowWritten = rowWritten && got == Bgr{e.b, e.g, e.r};
      if (r >= 8) {
        EXPECT_EQ(got, Bgr{}) << x << "," << r;  // never written: black
      }
    }
    written += rowWritten;
  }
  EXPECT_EQ(written, 8);

  // The resume starts from the picture and samples the rows it lacks.
  FormulaSampler second;
  Render(out, 0, second);
  EXPECT_EQ(CurrentLastRenderState().resumable, 0);
  EXPECT_LE(second.calls, 23 * (17 - 7));
  CurrentLastRenderState() = LastRenderState{};
  FormulaSampler third;
  Render(whole, 0, third);
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(whole));
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"stopped.bmp", "whole.bmp"}));
}

TEST_F(DiskRenderToFile, AWriterThatCannotStartRefusesTheRender) {
  FormulaSampler sampler;
  std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", folder_.File("no/such/p.bmp").c_str());
  answerer.ExpectBox(kIdOk);
  FileHost h;
  RenderJob job(h, scene, sampler, 0, 0, true);
  job.Run();
  EXPECT_EQ(sampler.calls, 0);
  EXPECT_EQ(job.CloseCode(), 2);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Unable to create file " + folder_.File("no/such/p.bmp") + ".");
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
