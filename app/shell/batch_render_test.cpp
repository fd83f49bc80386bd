/*
 * Runs the progress echo into a memory stream and compares the exact bytes for a terminal and for
 * a plain stream, then checks which format and depth each named format yields. No render or signal
 * is involved.
 */
#include "app/shell/batch_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
// What the echo wrote for texts.
std::string Echoed(const std::vector<std::string>& texts, bool terminal) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    BatchProgressEcho echo(out, terminal);
    for (const std::string& text : texts) echo.Show(text);
    echo.End();
  }
  // open_memstream sets buffer and size when the stream is flushed or closed, so they are read
  // after this; the buffer is then ours to free.
  std::fclose(out);
  std::string written(buffer, size);
  std::free(buffer);
  return written;
}
}  // namespace

TEST(BatchProgressEcho, ANewLineOnlyWhenTheWholePercentChanges) {
  const std::vector<std::string> texts = {
      "",
      "Pass : 1 - Progress : 3% - Time left : 0h01' - Press Escape to stop rendering",
      "Pass : 1 - Progress : 3% - Time left : 0h00' - Press Escape to stop rendering",
      "Pass : 1 - Progress : 4% - Time left : 0h00' - Press Escape to stop rendering",
      "Pass : 2 - Progress : 4% - Time left : 0h00' - Press Escape to stop rendering",
      "Finished! - Render time: 0h00'01\"",
  };
  // texts[2] differs from texts[1] only after the '%' and is dropped; texts[5] has no '%' and is
  // compared whole.
  EXPECT_EQ(Echoed(texts, false),
            texts[1] + "\n" + texts[3] + "\n" + texts[4] + "\n" + texts[5] + "\n");
  EXPECT_EQ(Echoed(texts, true), "\r" + texts[1] + "\033[K\r" + texts[3] + "\033[K\r" + texts[4] + "\033[K\r" +
                                     texts[5] + "\033[K\n");
  // With no line open, End writes no line break.
  EXPECT_EQ(Echoed({}, true), "");
}

TEST(BatchRender, ThePictureNamedDecidesTheFormat) {
  // A depth of 16 is neither GIF's 8 nor JPEG's 24, so a forced depth shows.
  const PictureFileOptions scene{0, 16, 55, false};
  struct Case {
    int nameFormat;
    PictureFileOptions expected;
  } cases[] = {
      {-1, scene},             // unknown extension: the scene's
      {0, {0, 16, 55, false}},  // BMP keeps the scene's depth
      {1, {1, 8, 55, false}},
      {2, {2, 24, 55, false}},
      {3, {3, 16, 55, false}},
      {7, scene},
  };
  for (const Case& c : cases) {
    const PictureFileOptions o = OutputPictureOptions(c.nameFormat, scene);
    EXPECT_EQ((std::vector<int>{o.format, o.depth, o.quality, o.dither}),
              (std::vector<int>{c.expected.format, c.expected.depth, c.expected.quality, c.expected.dither}))
        << c.nameFormat;
  }
}
