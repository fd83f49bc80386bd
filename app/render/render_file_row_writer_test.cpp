/*
 * Renders a small formula picture to disk and checks what is left behind when the render is
 * stopped, refused or killed. The stopped and killed cases are then resumed, and the result must
 * match, byte for byte, a picture rendered in one go. The kill case runs the render in a child
 * process and paces it row by row over two pipes, so the kill lands at a known row. The last
 * render state is shared by all renders in the process, so tests reset it before the comparison
 * render.
 */
#include "app/render/render_file_row_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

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
    Env().SavePicture = 1;
    Env().OutputWidth = 23, Env().OutputHeight = 17;
  }
  // A render of the scene into path; stops at the Escape poll number stopAt
  // (0: never).
  void Render(const std::string& path, int stopAt, FormulaSampler& sampler) {
    std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", path.c_str());
    FileHost h;
    int polls = 0;
    // The short circuit counts Escape polls only when a stop is wanted, and the key reads as
    // pressed for exactly one poll.
    h.keys = [&](Key key) { return key == Key::Escape && stopAt > 0 && ++polls == stopAt; };
    RenderJob job(h, scene, sampler, 0, 0, true);
    job.Run();
    EXPECT_EQ(job.Stopped(), stopAt > 0);
  }

  // Must be declared before home_, whose initialiser uses its path; members are built in
  // declaration order.
  TempFolder folder_;
  ProgramFolderOverride home_{folder_.Path()};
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
    // Adds one only when all 23 pixels of the row match the formula.
    written += rowWritten;
  }
  EXPECT_EQ(written, 8);

  // The resume starts from the picture and samples the rows it lacks.
  FormulaSampler second;
  Render(out, 0, second);
  EXPECT_EQ(CurrentLastRenderState().resumable, 0);
  // At most 230 samples, which is ten rows: the nine missing ones, 8 to 16, and one more that may
  // be sampled again.
  EXPECT_LE(second.calls, 23 * (17 - 7));
  // Without this reset the comparison render would begin with the state left by the previous one.
  CurrentLastRenderState() = LastRenderState{};
  FormulaSampler third;
  Render(whole, 0, third);
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(whole));
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"stopped.bmp", "whole.bmp"}));
}

TEST_F(DiskRenderToFile, AWriterThatCannotStartRefusesTheRender) {
  FormulaSampler sampler;
  std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", folder_.File("no/such/p.bmp").c_str());
  // Queued before Run, because the box is answered while the render tries to open its writer.
  answerer.ExpectBox(kIdOk);
  FileHost h;
  RenderJob job(h, scene, sampler, 0, 0, true);
  job.Run();
  // The refusal comes before any sampling, so no work is lost.
  EXPECT_EQ(sampler.calls, 0);
  EXPECT_EQ(job.CloseCode(), 2);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Unable to create file " + folder_.File("no/such/p.bmp") + ".");
  EXPECT_TRUE(folder_.Names().empty());
}

// Reports each row on a pipe once it is on disk, then waits for the parent's
// go-ahead: the parent kills the process between two rows.
class ReportingWriter final : public RenderRowWriter {
 public:
  ReportingWriter(std::unique_ptr<RenderRowWriter> inner, int report, int go) : inner_(std::move(inner)), report_(report), go_(go) {}
  std::int32_t Height() const override { return inner_->Height(); }
  void WriteRow(const CLR* pixels, std::int32_t index) override {
    // The row is handed on before the report, so the parent's count never runs ahead of the
    // writer. _exit skips destructors; a normal exit path could convert the work file into the
    // picture.
    inner_->WriteRow(pixels, index);
    char c = 'r';
    if (write(report_, &c, 1) != 1 || read(go_, &c, 1) != 1) _exit(3);
  }

 private:
  std::unique_ptr<RenderRowWriter> inner_;
  int report_, go_;
};

// Names the render beside its work file, as a disk render's host does.
class CompanionHost final : public TestRenderHost {
 public:
  std::unique_ptr<RenderRowWriter> OpenRowWriter(const RowWriterRequest& request) override {
    std::unique_ptr<RenderRowWriter> writer = OpenRenderFileWriter(request, &companion);
    // A negative report descriptor selects the plain writer, as the resuming render in the parent
    // does.
    if (writer && report >= 0) return std::make_unique<ReportingWriter>(std::move(writer), report, go);
    return writer;
  }
  RenderCompanion companion;
  int report = -1, go = -1;
};

TEST_F(DiskRenderToFile, AKilledRenderResumesWithTheRowsItLacks) {
  const int width = 23, height = 17, killedAfter = 6;
  const std::string out = folder_.File("killed.bmp"), whole = folder_.File("whole.bmp");
  std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", out.c_str());
  RenderCompanion companion;
  companion.scenePath = "/scenes/valley.kor";
  companion.outputPath = out;
  companion.state.saved = 1;
  companion.state.pictureWidth = width, companion.state.pictureHeight = height;
  // The upper bounds are inclusive: 22 and 16 for a 23 by 17 picture.
  companion.state.area[2] = width - 1, companion.state.area[3] = height - 1;
  companion.state.quality = Env().userQuality;

  int report[2], go[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each process closes the pipe ends it does not use. Otherwise a read would wait for ever
    // after the other side died, since its own copy of the write end would keep the pipe open.
    close(report[0]);
    close(go[1]);
    CompanionHost h;
    h.companion = companion;
    h.report = report[1], h.go = go[0];
    FormulaSampler f;
    RenderJob job(h, scene, f, 0, 0, true);
    job.Run();
    // Leaves without returning into the test framework, which would run the fixture's teardown and
    // further tests in the child as well.
    _exit(0);
  }
  close(report[1]);
  close(go[0]);
  for (int i = 0; i < killedAfter; ++i) {
    char c;
    ASSERT_EQ(read(report[0], &c, 1), 1) << i;
    // Six reports are read but only five go-aheads sent. The child is therefore blocked after its
    // sixth row, with rows 0 to 5 handed to the writer, when the signal arrives.
    if (i + 1 < killedAfter) {
      ASSERT_EQ(write(go[1], "g", 1), 1);
    }
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waits for the child to be gone before its files are examined.
  waitpid(child, &status, 0);
  close(report[0]);
  close(go[1]);
  // Tells the kill apart from a child that finished or gave up with _exit(3).
  ASSERT_TRUE(WIFSIGNALED(status));
  // No killed.bmp yet: the picture is made from the work file only when the writer is closed.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"LASTDRAW.$$$", "LASTDRAW.job"}));
  const std::vector<std::uint8_t> atKill = ReadFileBytes(WorkFilePath());

  // The resume finds the companion and starts after the rows on disk.
  RenderCompanion found;
  std::int32_t kept = -1;
  ASSERT_TRUE(FindAdoptableRender(companion.scenePath, width, height, found, kept));
  EXPECT_EQ(kept, killedAfter);
  // Six kept rows must lead to sampling from row 6, which the row set below confirms.
  CurrentLastRenderState() = ResumeStateFromCompanion(found, kept);
  {
    CompanionHost h;
    h.companion = found;
    FormulaSampler second;
    second.onSample = [&](int, int) {
      // The rows present at the kill are unchanged while the render goes on.
      const std::vector<std::uint8_t> now = ReadFileBytes(WorkFilePath());
      // Guards the comparison below, which reads as many bytes from now as atKill holds.
      ASSERT_GE(now.size(), atKill.size());
      ASSERT_TRUE(std::equal(atKill.begin(), atKill.end(), now.begin()));
      // One passing check is enough; a failed assertion leaves the lambda earlier and keeps it
      // installed.
      second.onSample = nullptr;
    };
    RenderJob job(h, scene, second, 0, 0, true);
    job.Run();
    EXPECT_FALSE(job.Stopped());
    std::set<int> rows;
    // The key's second part is the row. First row 6, last row 16 and eleven distinct rows together
    // prove that none was skipped, and a count of 1 that no pixel was sampled twice.
    for (const auto& [pixel, count] : second.perPixel) {
      rows.insert(pixel.second);
      EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(*rows.begin(), killedAfter);
    EXPECT_EQ(*rows.rbegin(), height - 1);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(height - killedAfter));
  }
  // Finishing has removed both the work file and the companion.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"killed.bmp"}));
  CurrentLastRenderState() = LastRenderState{};
  FormulaSampler third;
  Render(whole, 0, third);
  const std::vector<std::uint8_t> resumed = ReadFileBytes(out);
  // Two empty results would compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(resumed.empty());
  EXPECT_EQ(resumed, ReadFileBytes(whole));
}

}  // namespace
